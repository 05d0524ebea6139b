/*
 * Gives a record operation its transaction and brings it to an end. The constructor takes the
 * caller's transaction or holds a private one in owned_; Start, Commit and Rollback do nothing
 * without owned_, so a caller's transaction is never ended here. Run joins the steps: statement,
 * start, body and commit, or after an exception the message, release, rollback and box.
 * CommitsInserts has to come before Commit to have an effect.
 */
#include "db/record/statement/RecordTransaction.h"

#include <initializer_list>
#include <utility>

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/saves/LostInsert.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

namespace {

std::unique_ptr<TIBTransaction> NewTransaction(TIBDatabase& db,
                                               std::initializer_list<const char*> params)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->SetDefaultAction(TACommit);
    tr->Params().Clear();
    for (const char* param : params)
        tr->Params().Add(param);
    return tr;
}

}  // namespace

std::unique_ptr<TIBTransaction> NewRecordTransaction(TIBDatabase& db)
{
    return NewTransaction(db, {"read_committed", "rec_version", "nowait"});
}

std::unique_ptr<TIBTransaction> NewRecordReadTransaction(TIBDatabase& db, bool readOnly)
{
    if (readOnly)
        return NewTransaction(db, {"concurrency", "nowait", "read"});
    return NewTransaction(db, {"concurrency", "nowait"});
}

TRecordTransaction::TRecordTransaction(TDBObject& record, TIBDatabase* db, TIBTransaction* tr,
                                       TRecordUse use)
    : record_(record), use_(use)
{
    // Only a read that has a database but no transaction is served here; every other case is left
    // to the record, whose created flag then decides who owns the result.
    if (use != TRecordUse::Write && db && !tr) {
        owned_ = NewRecordReadTransaction(*db, use == TRecordUse::ReadOnly);
        tr_ = owned_.get();
        return;
    }
    bool created = false;
    tr_ = record.CheckCreateIBTransaction(db, tr, created);
    if (created)
        owned_.reset(tr_);
}

TRecordTransaction::~TRecordTransaction()
{
    Rollback();
}

void TRecordTransaction::Start()
{
    if (owned_ && !owned_->InTransaction())
        owned_->StartTransaction();
}

void TRecordTransaction::Commit()
{
    // The transaction may already have been ended by the body, and then there is nothing left to
    // commit.
    if (!owned_ || !owned_->InTransaction())
        return;
    if (inserted_.empty()) {
        owned_->Commit();
        return;
    }
    try {
        CommitRecordInserts(*owned_->DefaultDatabase(), inserted_, *before_,
                            [this] { owned_->Commit(); });
    } catch (const ECommitUnsettled&) {
        // Remembered before the error goes on, so that a caller can ask CommitAnswerLost after Run
        // has turned the error into false.
        answerLost_ = true;
        throw;
    }
}

void TRecordTransaction::CommitsInserts(std::vector<TDBObject*> records, const KeyState& before)
{
    inserted_ = std::move(records);
    // Only the address is kept, so before must live until the commit is done.
    before_ = &before;
}

void TRecordTransaction::Rollback() noexcept
{
    if (!owned_ || !owned_->InTransaction())
        return;
    try {
        owned_->Rollback();
    } catch (...) {
        // A lost connection takes the transaction along.
        owned_->ForgetHandle();
    }
}

bool TRecordTransaction::Run(std::unique_ptr<TIBSQL>& slot, TIBDatabase* db,
                             const TStringList& lines, const std::function<void(TIBSQL&)>& body,
                             const std::string& extraLine)
{
    // Stays null when RecordStatement itself throws; the handler then has no statement to ask or
    // release.
    TIBSQL* q = nullptr;
    try {
        q = &RecordStatement(slot, db, tr_, lines, extraLine);
        Start();
        body(*q);
        Commit();
        return true;
    } catch (const std::exception& e) {
        // The text is made before the release and the rollback, while the statement and the
        // connection can still tell what failed.
        const std::optional<std::string> text = FailureText(e, q);
        if (q)
            ReleaseStatement(*q);
        Rollback();
        // The box comes last, so that no private transaction stays open with its locks while the
        // user reads it.
        ShowFailure(e, text);
        return false;
    }
}

std::optional<std::string> TRecordTransaction::FailureText(const std::exception& e, TIBSQL* q) const
{
    // A commit whose answer was lost tells what became of it.
    if (dynamic_cast<const ECommitUnsettled*>(&e))
        return std::nullopt;
    const TIBDatabase* db = tr_ ? tr_->DefaultDatabase() : nullptr;
    // A read that met the interruption goes on instead to RecordErrorText, which returns the
    // error's own message in that case.
    if (use_ == TRecordUse::Write && ConnectionInterrupted(db))
        return InterruptedConnectionText(db->DatabaseName());
    if (q)
        return RecordErrorText(e, *q, record_);
    return std::nullopt;
}

void TRecordTransaction::ShowFailure(const std::exception& e,
                                     const std::optional<std::string>& text)
{
    if (text)
        ShowErrorBox(*text, BoxDetails(e));
    else
        ShowErrorBox(e);
}
