/*
 * Stores a rhythm ECG as one event row plus six child records that the examination owns. The
 * constructor registers the children under their event codes. The database methods then describe
 * their work as a plan or list of children and progress marks and hand it to the shared Composite
 * functions. A new child therefore has to be entered in the constructor and again in each plan or
 * list that should handle it.
 */
#include "records/edcRhythmusEKG.h"

#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Resources.h"
#include "records/UntersuchungsArt.h"

namespace {

AnsiString Name()
{
    return ArtName(kTextRhythmusEKG);
}

}  // namespace

TRhythmusEKG::TRhythmusEKG(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      uparAufn(std::make_unique<TUParAufn>()),
      uparAusw(std::make_unique<TUParAusw>()),
      bdSignal(std::make_unique<TBlobDaten>()),
      bdIKGSignal(std::make_unique<TBlobDaten>()),
      utrTrend(std::make_unique<TUTrDat>()),
      bdVerm(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant("URYEKG");
    // AddChild gets raw pointers; ownership stays with the unique_ptr members.
    AddChild(uparAufn.get(), "URYEKGPARAUFN");
    AddChild(uparAusw.get(), "URYEKGPARAUSW");
    AddChild(bdSignal.get(), "URYEKGSIGN");
    AddChild(bdIKGSignal.get(), "URYIKGSIGN");
    AddChild(utrTrend.get(), "URYEKGTREND");
    AddChild(bdVerm.get(), "URYEKGVERM");
}

TRhythmusEKG::~TRhythmusEKG()
{
    // The explicit resets free the children in declaration order; implicit member destruction
    // would take them in reverse.
    uparAufn.reset();
    uparAusw.reset();
    bdSignal.reset();
    bdIKGSignal.reset();
    utrTrend.reset();
    bdVerm.reset();
}

AnsiString TRhythmusEKG::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                         TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nErster = 0;
    p.nNachSchluesseln = 5;
    p.nVorEreignis = 10;
    // Seven marks for seven rows: the event row and its six children.
    p.nNachZeile = {15, 20, 35, 50, 65, 80, 95};
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TRhythmusEKG::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // A non-empty key is the sign of success, so an insert that fails has to answer an empty
    // string.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TRhythmusEKG::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    // The check keeps a missing data module from being dereferenced; the plan then carries a null
    // procedure.
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetURYEKGSur : nullptr;
    p.nErster = 0;
    p.nNachStart = 5;
    p.nVorEreignis = 10;
    p.nNachEreignis = 15;
    p.schritte = {{uparAufn.get(), "VCUPARAUFNSUR_", false, 20, 35, false},
                  {utrTrend.get(), "VCTRENDSUR_", false, 30, 65, false},
                  {bdSignal.get(), "VCEKGSIGNALSUR_", true, 40, kKeinSchritt, false},
                  {bdIKGSignal.get(), "VCIKGSIGNALSUR_", true, 60, kKeinSchritt, false},
                  {bdVerm.get(), "VCVERMSUR_", true, 80, kKeinSchritt, false},
                  {uparAusw.get(), "VCUPARAUSWSUR_", false, 95, 95, false}};
    return CompositeRead(db, tr, Name(), p);
}

bool TRhythmusEKG::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nErster = 0;
    // Entries with a null object only mark progress, and entries with an object carry kKeinSchritt
    // instead of a mark. The list has no entry for this, so the event row is not rewritten, unlike
    // in TRuheEKG.
    p.schritte = {{nullptr, 5},  {uparAusw.get(), kKeinSchritt},
                  {nullptr, 55}, {utrTrend.get(), kKeinSchritt},
                  {nullptr, 75}, {bdVerm.get(), kKeinSchritt},
                  {nullptr, 90}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TRhythmusEKG::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return CompositeDelete(db, datasets, tr, Name());
}

bool TRhythmusEKG::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr,
                                         {uparAufn.get(), uparAusw.get(), bdSignal.get(),
                                          bdIKGSignal.get(), utrTrend.get(), bdVerm.get()});
}
