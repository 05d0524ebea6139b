/*
 * Describes one examination with three child records as plans of numbered steps, and leaves the
 * database work to the inherited Composite methods. The constructor registers the children; each
 * override then fills in or fetches its plan and passes it on with the shared name kName. Insert,
 * read and update each have their own step numbers, while delete needs no plan.
 */
#include "TestEKG.h"

#include "db/datamodule/eddmPatient.h"

namespace {

const char kName[] = "Test-EKG";

TUEinfuegePlan InsertPlan()
{
    TUEinfuegePlan p;
    p.nMitDB = 0;
    p.nNachSchluesseln = 5;
    p.nNachEigenemStart = 7;
    p.nNachZeile = {15, 35, 55, 75};
    p.nNachEigenemCommit = 95;
    return p;
}

}  // namespace

TTestEKG::TTestEKG(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant("UREKG");
    // The unique_ptr members own the children; AddChild gets only raw pointers.
    AddChild(uparAufn.get(), "UREKGPARAUFN");
    AddChild(uparAusw.get(), "UREKGPARAUSW");
    AddChild(bdSignal.get(), "UREKGSIGN");
}

TTestEKG::~TTestEKG() = default;

AnsiString TTestEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    return CompositeInsert(db, ds, tr, kName, InsertPlan());
}

bool TTestEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    // Success is read off the returned key: an empty one means false.
    return !InsertIntoDBSur(db, ds, tr).empty();
}

bool TTestEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    // Without a data module the key lookup stays null.
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetUREKGSur : nullptr;
    p.nMitDB = 0;
    p.nNachStart = 5;
    p.nNachEreignis = 15;
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 35, 55, false},
                  {bdSignal.get(), "VCSIGNALSUR_", true, 65, kKeinSchritt, true},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, kName, p);
}

bool TTestEKG::UpdateInDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nMitDB = 0;
    // Entries without a record carry only a number, so 70 falls between uparAufn and uparAusw.
    p.schritte = {{nullptr, 45}, {this, kKeinSchritt},           {uparAufn.get(), kKeinSchritt},
                  {nullptr, 70}, {uparAusw.get(), kKeinSchritt}, {nullptr, 95}};
    return CompositeUpdate(db, ds, tr, kName, p);
}

bool TTestEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* ds, TIBTransaction* tr)
{
    return CompositeDelete(db, ds, tr, kName);
}

bool TTestEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    // The children are listed by hand, so one added in the constructor must be added here too.
    return CompositeChangeCreateUserDate(db, tr, {uparAufn.get(), uparAusw.get(), bdSignal.get()});
}
