/*
 * Keeps a fitness examination and its four child records together for storing, reading, updating
 * and deleting. The constructor creates the children, registers each under its name and gives two
 * of them a pointer back to the examination. Insert, read and update each fill a plan and hand it
 * to a shared Composite function. The read and update plans name the children themselves, so a new
 * child has to be entered there as well as in the constructor.
 */
#include "abpm_fitness/edcIPN.h"

#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "db/datamodule/eddmPatient.h"
#include "records/UntersuchungsArt.h"
#include "records/edcUTrDat.h"
#include "records/edcblob.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextIPNTest);
}

}  // namespace

TIPNTest::TIPNTest(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      ipnParAufn(std::make_unique<TIPNParAufn>()),
      ipnParAusw(std::make_unique<TIPNParAusw>()),
      bdRoh(std::make_unique<TBlobDaten>()),
      utrTrend(std::make_unique<TUTrDat>())
{
    EsName("Ereignis")->vWert = Variant("UIPN");
    AddChild(ipnParAufn.get(), "UIPNPARAUFN");
    ipnParAufn->ipnTest = this;
    AddChild(ipnParAusw.get(), "UIPNPARAUSW");
    ipnParAusw->ipnTest = this;
    AddChild(bdRoh.get(), "UIPNROH");
    AddChild(utrTrend.get(), "UIPNTREND");
}

TIPNTest::~TIPNTest()
{
    // Releases the children in declaration order while the base part still exists; left to
    // themselves the members would go in reverse order.
    ipnParAufn.reset();
    ipnParAusw.reset();
    bdRoh.reset();
    utrTrend.reset();
}

AnsiString TIPNTest::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nErster = 0;
    p.nNachSchluesseln = 5;
    p.nVorEreignis = 10;
    p.nNachZeile = {15, 20, 35, 50, 80};
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TIPNTest::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TIPNTest::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    // Without a data module the plan carries a null procedure instead of dereferencing the module
    // here.
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetIPNSur : nullptr;
    p.nErster = 0;
    p.nNachStart = 5;
    p.nVorEreignis = 10;
    p.nNachEreignis = 15;
    p.schritte = {{ipnParAufn.get(), "VCIPNPARAUFNSUR_", false, 20, 50, false},
                  {bdRoh.get(), "VCIPNDATSUR_", true, 45, kKeinSchritt, false},
                  {utrTrend.get(), "VCIPNTRENDSUR_", true, 65, kKeinSchritt, false},
                  {ipnParAusw.get(), "VCIPNPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TIPNTest::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    // Entries with a null record carry only a number, those with a child carry kKeinSchritt. bdRoh
    // is left out on purpose of the plan, so changed raw data does not reach the database this
    // way.
    p.schritte = {{nullptr, 5},  {ipnParAufn.get(), kKeinSchritt},
                  {nullptr, 30}, {ipnParAusw.get(), kKeinSchritt},
                  {nullptr, 60}, {utrTrend.get(), kKeinSchritt},
                  {nullptr, 90}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TIPNTest::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TIPNTest::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(
        db, tr, {ipnParAufn.get(), ipnParAusw.get(), bdRoh.get(), utrTrend.get()});
}
