// The examination's own row: construction, status update, progress, keys
// of a new examination, delete and creator change.

#include "records/edcUntersuchung.h"

#include <memory>

#include "db/record/statement/LockConflictRetry.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/object/ZuzOVIntf.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/System.h"
#include "platform/ui/Application.h"
#include "records/ChildColumns.h"

TUntersuchung::TUntersuchung(const AnsiString& patientKey, TdmPat* dm)
    : TDBObject(nullptr), dmUntersuchung(dm)
{
    asTabellenname = "tbPatEreignis_";
    // AddChild and CompositeInsert copy this key into the children, so it has to be right before
    // either runs.
    AddForeignKey(NeueSpalte("FKPatient", "vcPatSur_", false, Variant(patientKey)));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueBlobSpalte("Divers", "blDivers_"));
    BuildQuerySQL();
}

TUntersuchung::~TUntersuchung() = default;

void TUntersuchung::DBProgress(const AnsiString& action, const AnsiString& object,
                               const AnsiString& detail, int percent)
{
    if (edbProgress)
        edbProgress->DBProgress(action, object, detail, percent);
    // Runs even without a receiver. Pending window messages are handled here, so their handlers
    // can run in the middle of a store or read.
    ProcessMessages();
    if (nSleepTime > 0)
        Sleep(static_cast<unsigned>(nSleepTime));
    else
        YieldToMessageLoop();
}

void TUntersuchung::Report(const AnsiString& action, const AnsiString& name, int percent)
{
    // A step marked kKeinSchritt is skipped whole: no report, no message handling, no pause.
    if (percent != kKeinSchritt)
        DBProgress(action, name, "", percent);
}

bool TUntersuchung::UpdateStatus(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    TRecordTransaction t(*this, db, tr);
    std::unique_ptr<TIBSQL> statement;
    // The status is bound, not spliced into the text.
    TStringList lines;
    lines.Add("update " + asTabellenname);
    lines.Add("set vcStatus_ = :Status ");
    lines.Add("where " + ePK->asFeldname + " =  :Sur");
    const bool ok = t.Run(statement, db, lines, [&](TIBSQL& q) {
        // Both parameters are bound inside the repeated step, so an attempt that follows Unprepare
        // sets them again.
        RunWithLockConflictRetry(
            nLockConflictRetrySleep, nLockConflictRetries,
            [&] {
                q.ParamByName("Status")->SetAsString(VarToStr(VFName("Status")->vWert));
                q.ParamByName("Sur")->SetAsString(VarToStr(ePK->vWert));
                q.ExecQuery();
            },
            [&] { q.Unprepare(); });
    });
    if (ok)
        bNeu = false;
    return ok;
}

void TUntersuchung::MakeNew()
{
    ePK->vWert = Variant("NEWSUR");
    bNeu = true;
    // Without this, CompositeInsert could still find an earlier unsettled insert and update that
    // row, or reuse its key, instead of storing a new examination.
    ClearInsertUnsettled(*this);
    for (TDBObject* child : lDBObjects) {
        child->ePK->vWert = Variant("NEWSUR");
        child->bNeu = true;
    }
}

// The child must already have declared FKPatient and Ereignis. The order of the calls fixes which
// drawn key a child gets on insert: keys[0] is meant for the event row, so the first child added
// takes keys[1].
void TUntersuchung::AddChild(TDBObject* child, const AnsiString& code)
{
    child->FKName("FKPatient")->vWert = FKName("FKPatient")->vWert;
    child->EsName("Ereignis")->vWert = Variant(code);
    lDBObjects.push_back(child);
}

bool TUntersuchung::CompositeDelete(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                    const AnsiString& name)
{
    const AnsiString action = LoadStr(15135);
    DBProgress(action, name, "", 30);
    // Named with its class so that a kind's own override, which may call this method, is not
    // entered again. The 100 percent report follows on failure too; only the result tells the
    // outcome.
    const bool ok = TDBObject::DeleteFromDB(db, datasets, tr);
    DBProgress(action, name, "", 100);
    return ok;
}

bool TUntersuchung::CompositeChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr,
                                                  const std::vector<TDBObject*>& order)
{
    // The event row goes first, again by the base version. No transaction is opened here to span
    // the records, so after a false the changes already made are not taken back here.
    if (!TDBObject::ChangeCreateUserDate(db, tr))
        return false;
    for (TDBObject* record : order)
        if (!record->ChangeCreateUserDate(db, tr))
            return false;
    return true;
}
