#pragma once
// The transaction of one record operation: the caller's, used as it is, or a
// private one that this object starts, ends and deletes.

#include <functional>
#include <memory>
#include <optional>
#include <exception>
#include <string>
#include <vector>

class KeyState;
class TDBObject;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TStringList;

// A new "read_committed", "rec_version", "nowait" transaction on db whose
// default action is commit; not started.
std::unique_ptr<TIBTransaction> NewRecordTransaction(TIBDatabase& db);
// A new "concurrency", "nowait" transaction on db (with "read" when
// readOnly) whose default action is commit; not started. What it reads is
// one state of the database: a row's blobs stay as the row held them when
// it was fetched, whatever other workstations store meanwhile.
std::unique_ptr<TIBTransaction> NewRecordReadTransaction(TIBDatabase& db, bool readOnly);

// What a record operation's private transaction is made for.
enum class TRecordUse {
    Write,     // NewRecordTransaction
    Read,      // NewRecordReadTransaction: a read that may add rows it misses
    ReadOnly,  // NewRecordReadTransaction, read-only
};

class TRecordTransaction {
public:
    // Takes the transaction from the record's CheckCreateIBTransaction; for
    // a read without tr, a private one of NewRecordReadTransaction.
    TRecordTransaction(TDBObject& record, TIBDatabase* db, TIBTransaction* tr,
                       TRecordUse use = TRecordUse::Write);
    // A private transaction still active is rolled back.
    ~TRecordTransaction();
    TRecordTransaction(const TRecordTransaction&) = delete;
    TRecordTransaction& operator=(const TRecordTransaction&) = delete;

    TIBTransaction* Get() const { return tr_; }
    bool Private() const { return owned_ != nullptr; }
    // These act on a private transaction only.
    void Start();
    void Commit();
    // From now on the private commit holds the inserts of these records:
    // one whose answer is lost is settled by their rows (LostInsert.h),
    // before holding the records as they were; EInsertUnsettled then tells
    // the outcome.
    void CommitsInserts(std::vector<TDBObject*> records, const KeyState& before);
    // Whether the private commit's answer was lost: the records are then as
    // its settling left them.
    bool CommitAnswerLost() const { return answerLost_; }
    // Never raises.
    void Rollback() noexcept;

    // Runs body on the record's statement in slot (see RecordStatement) in
    // this transaction: a private one is started before and committed after.
    // An error releases the statement, rolls back what this object started
    // and is shown in the error box (an engine error with the record's table
    // and the field it failed on; a write that met the connection
    // interrupted in the words of InterruptedConnectionText); the result is
    // then false.
    bool Run(std::unique_ptr<TIBSQL>& slot, TIBDatabase* db, const TStringList& lines,
             const std::function<void(TIBSQL&)>& body, const std::string& extraLine = "");
    // What the user is told of an error raised in this transaction (by the
    // statement q, where given), as Run tells it; none where the error's own
    // box tells it (ShowErrorBox(e): a commit whose answer was lost, say).
    std::optional<std::string> FailureText(const std::exception& e, TIBSQL* q = nullptr) const;
    // Shows that box.
    static void ShowFailure(const std::exception& e, const std::optional<std::string>& text);

private:
    const TDBObject& record_;
    const TRecordUse use_;
    TIBTransaction* tr_ = nullptr;
    std::unique_ptr<TIBTransaction> owned_;
    std::vector<TDBObject*> inserted_;
    const KeyState* before_ = nullptr;
    bool answerLost_ = false;
};
