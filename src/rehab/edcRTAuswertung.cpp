// The evaluation's record: construction, the composite operations and the
// three ways of creating one.

#include "rehab/edcRTAuswertung.h"

#include <cmath>
#include <memory>

#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "records/edcblob.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"
#include "training/edcRTAuswBef.h"

namespace {

constexpr const char* kCode = "URTRAINAUSW";
constexpr double kTagesEnde = 0.999988425925926;  // 23:59:59
constexpr const char* kModusAuto = "<Modus>AUTO</Modus>";

AnsiString Name()
{
    return kCode;
}

}  // namespace

// The parameters get this object as owner while it is still being constructed. That works because
// the TUntersuchung part is complete by then and their constructor merely stores the pointer.
TRTAuswertung::TRTAuswertung(const AnsiString& patAnzeigeName, const AnsiString& patientKey,
                             TdmPat* dm)
    : TUntersuchung(patientKey, dm),
      RTAuswPar(std::make_unique<TRTAuswPar>(this, patAnzeigeName)),
      RTADaten(std::make_unique<TBlobDaten>()),
      RTAuswBef(std::make_unique<TRTAuswBef>())
{
    EsName("Ereignis")->vWert = Variant(kCode);
    RTAuswPar->RTAuswertung = this;
    AddChild(RTAuswPar.get(), "URTAUSWPAR");
    AddChild(RTAuswBef.get(), "URTAUSWBEF");
    AddChild(RTADaten.get(), "URTAUSWDAT");
}

TRTAuswertung::~TRTAuswertung()
{
    // Emptied before the children go, so that the list holds no pointer to a destroyed one when
    // the base destructors run.
    lDBObjects.clear();
    RTAuswPar.reset();
    RTADaten.reset();
    RTAuswBef.reset();
}

AnsiString TRTAuswertung::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                                          TIBTransaction* tr)
{
    TUEinfuegePlan p;
    p.nLetzter = kKeinSchritt;
    return CompositeInsert(db, datasets, tr, Name(), p);
}

bool TRTAuswertung::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // An empty key is the sign of a failed insert.
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TRTAuswertung::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    TULesePlan p;
    // Without a data module there is no procedure to take, and the plan carries null.
    p.spSchluessel = dmUntersuchung ? dmUntersuchung->ibspGetURTAuswSur : nullptr;
    p.nLetzter = kKeinSchritt;
    p.schritte = {{RTAuswPar.get(), "VCRTAPARSUR_", false, kKeinSchritt, kKeinSchritt, true},
                  {RTADaten.get(), "VCRTADATSUR_", false, kKeinSchritt, kKeinSchritt, true},
                  {RTAuswBef.get(), "VCRTABEFSUR_", false, kKeinSchritt, kKeinSchritt, true}};
    return CompositeRead(db, tr, Name(), p);
}

bool TRTAuswertung::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    TUAenderPlan p;
    p.nLetzter = kKeinSchritt;
    // The evaluation's own row comes first, followed by its three children.
    p.schritte = {{this, kKeinSchritt},
                  {RTAuswPar.get(), kKeinSchritt},
                  {RTADaten.get(), kKeinSchritt},
                  {RTAuswBef.get(), kKeinSchritt}};
    return CompositeUpdate(db, datasets, tr, Name(), p);
}

bool TRTAuswertung::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    return CompositeChangeCreateUserDate(db, tr,
                                         {RTAuswPar.get(), RTADaten.get(), RTAuswBef.get()});
}

int TRTAuswertung::Edit()
{
    return RTAuswBef ? RTAuswBef->Edit() : 0;
}

bool TRTAuswertung::DatenBauenUndSpeichern(TIBDatabase* db, TIBTransaction* tr)
{
    // Building and updating are separate steps so that the update runs even after a failed build.
    // With the operands of the && below swapped, a failed build would skip it.
    const bool gebaut = DatenZusammenstellen(db, tr);
    return UpdateInDB(db, nullptr, tr) && gebaut;
}

bool TRTAuswertung::ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr)
{
    // Cancelling or a failed save ends here, before anything is built or updated.
    if (!RTAuswPar->EditAndSaveToDB(db, static_cast<TDataSetList*>(nullptr), tr, false))
        return false;
    return DatenBauenUndSpeichern(db, tr);
}

bool TRTAuswertung::ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr, TDateTime beginn,
                                      TDateTime ende, const AnsiString& arten, bool bAuto)
{
    RTAuswPar->EsName("RTArten")->vWert = Variant(arten);
    // Times in the arguments are cut off first: a begin of 05/03 14:30 becomes 05/03 00:00:00, and
    // an end of 07/03 09:00 becomes 07/03 23:59:59 instead of running into 08/03.
    RTAuswPar->EsName("ABeginn")->vWert = Variant(TDateTime(std::trunc(double(beginn))));
    RTAuswPar->EsName("AEnde")->vWert = Variant(TDateTime(std::trunc(double(ende)) + kTagesEnde));
    // Needs the three parameters set above, as they choose the trainings to gather.
    const bool gebaut = DatenZusammenstellen(db, tr);
    // The result is not looked at, so a failed marking does not change what the caller gets.
    if (bAuto)
        ArchivModusAuto(db, tr);
    return UpdateInDB(db, nullptr, tr) && gebaut;
}

bool TRTAuswertung::ArchivModusAuto(TIBDatabase* db, TIBTransaction* tr)
{
    // A reference, so the property itself gets the marker, even when there is no database to store
    // it in. Text already there stays in front of it.
    Variant& archiv = VFName("Archiv")->vWert;
    archiv = Variant(VarToStr(archiv) + kModusAuto);
    if (!db)
        return false;
    // Key and value travel as parameters.
    TStringList lines;
    lines.Add("update tbPatEreignis_ set vcArchiv_ = :Archiv where vcSurrogat_ = :Sur");
    TRecordTransaction t(*this, db, tr);
    std::unique_ptr<TIBSQL> statement;
    try {
        TIBSQL& q = RecordStatement(statement, db, t.Get(), lines);
        t.Start();
        q.ParamByName("Archiv")->SetAsString(VarToStr(archiv));
        q.ParamByName("Sur")->SetAsString(VarToStr(ePK->vWert));
        // A key that matches no row is no error in SQL: the statement then changes nothing and the
        // method still returns true.
        q.ExecQuery();
        ReleaseStatement(q);
        t.Commit();
        return true;
    } catch (const std::exception&) {
        // Marking is best effort: the evaluation is complete without it.
        t.Rollback();
        return false;
    }
}

bool TRTAuswertung::ErzeugeAuswertungFrame(TIBDatabase* db, TIBTransaction* tr,
                                           QPointer<TfrRTAuswPar>& frame, QWidget* parent, int left,
                                           int top, TRTAErzeugtEvent onErzeugt)
{
    // The frame's buttons are pressed after this method has returned, so callback, database and
    // transaction are kept for FrRTAEditFinished. The last two must stay valid until then.
    FOnRTAErzeugt = std::move(onErzeugt);
    ibdbErzeugen = db;
    ibtaErzeugen = tr;
    // Capturing this is sound because the callback is stored in RTAuswPar, which this object owns.
    if (!RTAuswPar->EditFrameAnzeigen(frame, parent, left, top, [this](TObject* sender, int code) {
            FrRTAEditFinished(sender, code);
        }))
        return false;
    // Nothing is read first, so the frame shows the values the parameter record holds now.
    return RTAuswPar->FrameEditAndSaveToDB(db, nullptr, false, tr);
}

void TRTAuswertung::RTAErzeugt(bool ok)
{
    if (FOnRTAErzeugt)
        FOnRTAErzeugt(this, this, ok);
}

void TRTAuswertung::FrRTAEditFinished(TObject*, int code)
{
    if (code == 1) {
        const bool ok = DatenBauenUndSpeichern(ibdbErzeugen, ibtaErzeugen);
        // A temporary evaluation is deleted after a successful build too, but ok stays true: the
        // host is told of success and finds the data in this object, no longer in the database.
        if (!ok || bTemporaer)
            TDBObject::DeleteFromDB(ibdbErzeugen, static_cast<TDataSetList*>(nullptr),
                                    ibtaErzeugen);
        RTAErzeugt(ok);
    } else if (code == 2) {
        // Cancelled parameters leave no evaluation behind. The deletion comes before the report,
        // so the host's callback runs after it.
        TDBObject::DeleteFromDB(ibdbErzeugen, static_cast<TDataSetList*>(nullptr), ibtaErzeugen);
        RTAErzeugt(false);
    }
}
