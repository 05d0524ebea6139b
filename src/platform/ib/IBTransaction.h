#pragma once

#include <ibase.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ib/IBClient.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class IBStatus;
class TIBDatabase;

enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

// A transaction on one database. Params lines: "read_committed",
// "rec_version", "no_rec_version", "nowait", "wait", "concurrency",
// "consistency", "read", "write" (an "isc_tpb_" prefix is allowed). Without
// params: concurrency, wait, write.
class TIBTransaction : public TComponent {
public:
    explicit TIBTransaction(TComponent* owner);
    // An active transaction ends with its DefaultAction; errors are dropped.
    ~TIBTransaction() override;

    TIBDatabase* DefaultDatabase() const { return database_; }
    void SetDefaultDatabase(TIBDatabase* db);
    TStringList& Params() { return params_; }
    TTransactionAction DefaultAction() const { return defaultAction_; }
    void SetDefaultAction(TTransactionAction a) { defaultAction_ = a; }

    bool InTransaction() const { return handle_ != 0; }
    bool Active() const { return InTransaction(); }
    void SetActive(bool on);
    void StartTransaction();
    // A commit trigger that meets a row another transaction is committing
    // just then fails the commit with a lock conflict and leaves this
    // transaction active: the commit is tried again for up to 2 s. A commit
    // whose connection breaks raises EIBCommitUnknown: the server may have
    // committed.
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();
    // Ends the transaction with the given action (used on close).
    void EndTransaction(TTransactionAction action);
    void CheckInTransaction() const;

    isc_tr_handle* Handle() { return &handle_; }
    // The server's number of the running transaction, which every row
    // version it writes carries (rdb$record_version); asked once per
    // transaction.
    int64_t Id();

    // Runs action once, right after the server confirmed the next commit
    // (or commit retaining) of this transaction. A rollback, a new start, a
    // lost connection or a commit whose answer is lost drops it; a commit
    // that fails and leaves the transaction active keeps it. The action
    // must not raise.
    void AfterCommit(std::function<void()> action);

    void AddClient(IBClient* client);
    void RemoveClient(IBClient* client);
    // Drops the handle of a transaction whose connection was lost.
    void ForgetHandle();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string BuildTpb() const;
    void NotifyEnding();
    IBStatus CommitAnswer(bool retaining);
    void RunAfterCommit();

    TIBDatabase* database_ = nullptr;
    TStringList params_;
    TTransactionAction defaultAction_ = TACommit;
    isc_tr_handle handle_ = 0;
    int64_t id_ = 0;  // 0: not asked yet
    std::vector<IBClient*> clients_;
    std::vector<std::function<void()>> afterCommit_;
};

// For tests, a commit whose answer is lost: when set, the seam is asked
// before each commit. LostAfterCommit commits and then reports a lost
// connection, LostBeforeCommit rolls back and reports one; the connection
// is dropped as after a real loss.
enum class TCommitFault { None, LostAfterCommit, LostBeforeCommit };
std::function<TCommitFault(const TIBTransaction&)>& CommitFaultSeam();

// Starts tr unless it is null or active (datasets and procedures do so).
void StartTransactionIfIdle(TIBTransaction* tr);

// Starts the transaction unless it is active. What it started and was not
// committed through it (an exception passed) is rolled back on destruction.
class TIBTransactionGuard {
public:
    explicit TIBTransactionGuard(TIBTransaction& tr);
    ~TIBTransactionGuard();
    TIBTransactionGuard(const TIBTransactionGuard&) = delete;
    TIBTransactionGuard& operator=(const TIBTransactionGuard&) = delete;

    // Commits when this guard started the transaction.
    void Commit();
    bool Started() const { return started_; }

private:
    TIBTransaction& tr_;
    bool started_ = false;
};
