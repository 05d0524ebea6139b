/*
 * Treats a training event and its six child records as one unit: insert, read and update each fill
 * in a plan and pass it to a shared composite function. The constructor creates the children and
 * registers them by name; the unique pointers own them, and lDBObjects only refers to them. The
 * edited results and trends can be reset from the recorded ones unless their keep flags, which
 * SetbSaveAsItIs sets together, forbid it.
 */
#include "training/edcRehaTraining.h"

#include "db/datamodule/eddmPatient.h"
#include "records/edcblob.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edcUTrTrDat.h"

namespace {

constexpr const char* kCode = "URTRAIN";

// The training reports no progress: its operations only name it.
AnsiString Name()
{
    return kCode;
}

}  // namespace

TRehaTraining::TRehaTraining(const AnsiString& patientKey, TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      TrKDaten(std::make_unique<TUTrKDat>()),
      ErgebnisDaten(std::make_unique<TUTrEDat>()),
      TrendDaten(std::make_unique<TUTrTrDat>()),
      EditErgebnisDaten(std::make_unique<TUTrEDat>()),
      EditTrendDaten(std::make_unique<TUTrTrDat>()),
      EKGDaten(std::make_unique<TBlobDaten>())
{
    EsName("Ereignis")->vWert = Variant(kCode);
    // This order is the list order. It differs from the read plan: the edited results come
    // directly after the recorded ones here.
    AddChild(TrKDaten.get(), "URTRAINKDAT");
    AddChild(ErgebnisDaten.get(), "URTRAINEDAT");
    AddChild(EditErgebnisDaten.get(), "URTRAINEDEDAT");
    AddChild(TrendDaten.get(), "URTRAINTRDAT");
    AddChild(EditTrendDaten.get(), "URTRAINEDTRDAT");
    AddChild(EKGDaten.get(), "URTRAINEKG");
}

TRehaTraining::~TRehaTraining()
{
    // The list is emptied first so that it never refers to a child already freed below.
    lDBObjects.clear();
    TrKDaten.reset();
    ErgebnisDaten.reset();
    TrendDaten.reset();
    EditErgebnisDaten.reset();
    EditTrendDaten.reset();
    EKGDaten.reset();
}

AnsiString TRehaTraining::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                          TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nLetzter = kKeinSchritt;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TRehaTraining::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // An empty key is the sign of failure.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TRehaTraining::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetURTrainSur : nullptr;
    p.nLetzter = kKeinSchritt;
    // Each child is paired with its own key name. Recorded and edited children share a type, so
    // swapped names would still compile but load the wrong rows.
    p.schritte = {
        {TrKDaten.get(), "VCRTRKDATSUR_", false, kKeinSchritt, kKeinSchritt, true},
        {ErgebnisDaten.get(), "VCRTREDATSUR_", false, kKeinSchritt, kKeinSchritt, true},
        {TrendDaten.get(), "VCRTRTRDATSUR_", false, kKeinSchritt, kKeinSchritt, true},
        {EditErgebnisDaten.get(), "VCRTREDEDATSUR_", false, kKeinSchritt, kKeinSchritt, true},
        {EditTrendDaten.get(), "VCRTREDTRDATSUR_", false, kKeinSchritt, kKeinSchritt, true},
        {EKGDaten.get(), "VCRTREKGDATSUR_", false, kKeinSchritt, kKeinSchritt, true}};
    return CompositeRead(db, tr, Name(), p);
}

bool TRehaTraining::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nLetzter = kKeinSchritt;
    p.schritte = {{EditErgebnisDaten.get(), kKeinSchritt}, {EditTrendDaten.get(), kKeinSchritt}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TRehaTraining::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr, lDBObjects);
}

bool TRehaTraining::ResetEditTrendDaten()
{
    // The flag is tested first, so a kept record is not touched at all.
    return !bKeepEditTrendDaten && EditTrendDaten->CopyFrom(TrendDaten.get(), false, false);
}

bool TRehaTraining::ResetEditErgebnisDaten()
{
    return !bKeepEditErgebnisDaten &&
           EditErgebnisDaten->CopyFrom(ErgebnisDaten.get(), false, false);
}

// Passing false also clears keep flags that were set one by one.
void TRehaTraining::SetbSaveAsItIs(bool value)
{
    bSaveAsItIs = value;
    bKeepEditTrendDaten = value;
    bKeepEditErgebnisDaten = value;
    if (TrKDaten)
        TrKDaten->bFromStream = value;
}
