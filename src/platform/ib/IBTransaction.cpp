/*
 * Runs one client-library transaction on a TIBDatabase: parameter lines become the parameter
 * block, StartTransaction obtains the handle, and the four ways of ending it meet in
 * EndTransaction. Commits pass through CommitAnswer, which retries on lock conflicts, and actions
 * queued with AfterCommit run only once a commit has succeeded. Registered clients are told before
 * a full commit or rollback, but not before a retaining one. TIBTransactionGuard ends only a
 * transaction it started itself.
 */
#include "platform/ib/IBTransaction.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBStatus.h"
#include "platform/rtl/Strings.h"

namespace {

// How long a commit waits for a row another transaction is committing.
constexpr int kCommitLockAttempts = 200;
constexpr std::chrono::milliseconds kCommitLockPause{10};

// Repeats the commit only on a lock conflict; success or another error returns at once. With 200
// attempts and 10 ms between them, the calling thread sleeps 199 times, about two seconds, before
// the conflict is handed back. Each round uses a fresh status, and the last one is returned
// unchecked.
IBStatus CommitWaitingForLocks(TIBDatabase* db, isc_tr_handle& handle, bool retaining)
{
    for (int attempt = 1;; ++attempt) {
        IBStatus st(db);
        if (retaining)
            isc_commit_retaining(&st, &handle);
        else
            isc_commit_transaction(&st, &handle);
        if (!st.LockConflict() || attempt >= kCommitLockAttempts)
            return st;
        std::this_thread::sleep_for(kCommitLockPause);
    }
}

// Case, outer blanks and the isc_tpb_ prefix (8 characters) do not matter: " ISC_TPB_NOWAIT" and
// "nowait" give the same code. Unknown words raise, so a misspelt option cannot silently change
// how the transaction behaves.
char TpbCode(const std::string& line)
{
    std::string name = LowerCase(Trim(line));
    if (name.rfind("isc_tpb_", 0) == 0)
        name.erase(0, 8);
    static const struct {
        const char* name;
        char code;
    } codes[] = {
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"nowait", isc_tpb_nowait},
        {"wait", isc_tpb_wait},
        {"concurrency", isc_tpb_concurrency},
        {"consistency", isc_tpb_consistency},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
    };
    for (const auto& c : codes)
        if (name == c.name)
            return c.code;
    throw EIBClientError("Unbekannter Transaktionsparameter: " + line);
}

}  // namespace

TIBTransaction::TIBTransaction(TComponent* owner) : TComponent(owner) {}

TIBTransaction::~TIBTransaction()
{
    // A retaining default action is turned into its full form here, since a retaining one would
    // leave the transaction running without an owner. Errors are swallowed because a destructor
    // must not throw.
    if (InTransaction()) {
        try {
            EndTransaction(defaultAction_ == TACommit || defaultAction_ == TACommitRetaining
                               ? TACommit
                               : TARollback);
        } catch (...) {
        }
    }
    if (database_)
        database_->RemoveTransaction(this);
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* db)
{
    if (db == database_)
        return;
    if (InTransaction())
        throw EIBClientError(
            "Die Datenbank einer laufenden Transaktion kann nicht geändert werden.");
    if (database_) {
        database_->RemoveTransaction(this);
        database_->RemoveFreeNotification(this);
    }
    database_ = db;
    if (db) {
        db->AddTransaction(this);
        db->FreeNotification(this);
    }
}

void TIBTransaction::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The database is going away, so the handle is dropped without a call to the server. Clearing
    // the pointer keeps the destructor from using a destroyed object.
    if (operation == opRemove && component == database_) {
        ForgetHandle();
        database_ = nullptr;
    }
}

// One version byte, then one byte per non-blank line in list order: "read", "", "nowait" gives
// three bytes. An empty list sends the version alone, which leaves the choice of options to the
// engine.
std::string TIBTransaction::BuildTpb() const
{
    std::string tpb(1, static_cast<char>(isc_tpb_version3));
    for (int i = 0; i < params_.Count(); ++i)
        if (!Trim(params_[i]).empty())
            tpb += TpbCode(params_[i]);
    return tpb;
}

void TIBTransaction::SetActive(bool on)
{
    if (on && !InTransaction())
        StartTransaction();
    else if (!on && InTransaction())
        EndTransaction(defaultAction_);
}

void TIBTransaction::StartTransaction()
{
    if (!database_)
        throw EIBClientError("Die Transaktion hat keine Datenbank.");
    if (InTransaction())
        throw EIBClientError("Die Transaktion läuft bereits.");
    // Reconnecting comes first, so that CheckActive judges the renewed connection.
    database_->ReconnectIfLost();
    database_->CheckActive();
    // Actions queued before the start are dropped here; AfterCommit has to be called while the
    // transaction runs.
    afterCommit_.clear();
    id_ = 0;
    const std::string tpb = BuildTpb();
    IBStatus st(database_);
    isc_start_transaction(&st, &handle_, 1, database_->Handle(),
                          static_cast<unsigned short>(tpb.size()), tpb.data());
    // Cleared before Check raises, so that a failed start leaves no handle behind.
    if (st.Failed())
        handle_ = 0;
    st.Check();
}

void TIBTransaction::CheckInTransaction() const
{
    if (!InTransaction())
        throw EIBClientError("Die Transaktion läuft nicht.");
}

void TIBTransaction::NotifyEnding()
{
    // Iterates over a copy, because a client may add or remove itself in clients_ while it is
    // being told.
    for (IBClient* c : std::vector<IBClient*>(clients_))
        c->TransactionEnding();
}

void TIBTransaction::EndTransaction(TTransactionAction action)
{
    CheckInTransaction();
    // Retaining, it goes on under a number of its own.
    id_ = 0;
    IBStatus st(database_);
    switch (action) {
    case TACommit:
        NotifyEnding();
        // When the commit fails, CheckCommit raises and the queued actions do not run. They stay
        // queued until a later commit succeeds, or a rollback or new start discards them.
        CommitAnswer(false).CheckCommit();
        RunAfterCommit();
        return;
    case TARollback:
        afterCommit_.clear();
        NotifyEnding();
        isc_rollback_transaction(&st, &handle_);
        // With the connection the server has dropped the transaction too.
        if (st.ConnectionLost()) {
            handle_ = 0;
            // A rollback on a lost connection counts as done: the connection is dropped and
            // nothing is raised. A retaining rollback has no such exception and reports the loss
            // through Check.
            if (database_)
                database_->DropLostConnection();
            return;
        }
        break;
    case TACommitRetaining:
        CommitAnswer(true).CheckCommit();
        RunAfterCommit();
        return;
    case TARollbackRetaining:
        afterCommit_.clear();
        isc_rollback_retaining(&st, &handle_);
        break;
    }
    st.Check();
}

void TIBTransaction::AfterCommit(std::function<void()> action)
{
    afterCommit_.push_back(std::move(action));
}

void TIBTransaction::RunAfterCommit()
{
    // The list is moved out first, so an action may queue another or start a transaction, which
    // clears afterCommit_, without disturbing this loop. If an action throws, the rest are
    // dropped, but the commit stands.
    const std::vector<std::function<void()>> actions = std::move(afterCommit_);
    afterCommit_.clear();
    for (const auto& action : actions)
        action();
}

void TIBTransaction::ForgetHandle()
{
    handle_ = 0;
    id_ = 0;
    afterCommit_.clear();
}

// The number is asked for once and kept; 0 means not asked yet. EndTransaction resets it, so after
// a retaining commit the server is asked again.
int64_t TIBTransaction::Id()
{
    CheckInTransaction();
    if (id_ != 0)
        return id_;
    const char items[] = {isc_info_tra_id};
    char result[32] = {};
    IBStatus st(database_);
    isc_transaction_info(&st, &handle_, sizeof items, items, sizeof result, result);
    st.Check();
    if (result[0] != isc_info_tra_id)
        throw EIBClientError("Der Server nennt die Nummer der Transaktion nicht.");
    // The answer is the item byte, a two-byte length with the low byte first, then the number.
    // Length bytes 4, 0 followed by 42, 0, 0, 0 give len 4 and the number 42.
    const short len = static_cast<short>(isc_vax_integer(result + 1, 2));
    id_ = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(result + 3), len);
    return id_;
}

// An empty seam means a plain commit. LostBeforeCommit rolls back instead, so nothing is stored;
// another fault lets the commit go through. Both then report a lost connection, so CheckCommit
// raises EIBCommitUnknown whichever outcome is real. A genuine failure keeps its own status.
IBStatus TIBTransaction::CommitAnswer(bool retaining)
{
    const auto& seam = CommitFaultSeam();
    const TCommitFault fault = seam ? seam(*this) : TCommitFault::None;
    IBStatus st(database_);
    if (fault == TCommitFault::LostBeforeCommit)
        isc_rollback_transaction(&st, &handle_);
    else
        st = CommitWaitingForLocks(database_, handle_, retaining);
    if (fault != TCommitFault::None && !st.Failed())
        st.ReportLostConnection();
    return st;
}

// Returned by reference so that a function can be assigned to it; it applies to every transaction
// in the process.
std::function<TCommitFault(const TIBTransaction&)>& CommitFaultSeam()
{
    static std::function<TCommitFault(const TIBTransaction&)> seam;
    return seam;
}

void TIBTransaction::Commit()
{
    EndTransaction(TACommit);
}

void TIBTransaction::CommitRetaining()
{
    EndTransaction(TACommitRetaining);
}

void TIBTransaction::Rollback()
{
    EndTransaction(TARollback);
}

void TIBTransaction::RollbackRetaining()
{
    EndTransaction(TARollbackRetaining);
}

void TIBTransaction::AddClient(IBClient* client)
{
    // A client registered twice is kept once, and so is told once.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void TIBTransaction::RemoveClient(IBClient* client)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void StartTransactionIfIdle(TIBTransaction* tr)
{
    if (tr && !tr->InTransaction())
        tr->StartTransaction();
}

// A transaction already running belongs to someone else: started_ stays false, and neither Commit
// nor the destructor touches it.
TIBTransactionGuard::TIBTransactionGuard(TIBTransaction& tr) : tr_(tr)
{
    if (!tr_.InTransaction()) {
        tr_.StartTransaction();
        started_ = true;
    }
}

TIBTransactionGuard::~TIBTransactionGuard()
{
    // Reached without a successful Commit, for instance while an exception unwinds, this rolls
    // back; a second exception must not escape then.
    if (started_ && tr_.InTransaction()) {
        try {
            tr_.Rollback();
        } catch (...) {
        }
    }
}

void TIBTransactionGuard::Commit()
{
    if (started_ && tr_.InTransaction())
        tr_.Commit();
}
