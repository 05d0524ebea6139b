#pragma once
// A savepoint in a transaction that someone else ends: a save that fails
// half-way leaves nothing of itself there, so that saving again after the
// user's correction does not store the first attempt's rows as well; the
// records it wrote are as before it (WriteAttempt.h).

#include <functional>
#include <optional>
#include <string>

#include "db/record/saves/WriteAttempt.h"

class TIBDatabase;
class TIBTransaction;

class TSavepoint {
public:
    // Set only when tr is active; otherwise the object does nothing.
    explicit TSavepoint(TIBTransaction* tr);
    // Unless released: rolls back to the savepoint and puts the records
    // written since back as they were. Never raises.
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    // Keeps what was written since the savepoint. A release that fails
    // (the connection lost, and the transaction with it) keeps nothing: the
    // error passes, and the destructor undoes the attempt.
    void Release();

private:
    TIBTransaction* tr_ = nullptr;
    std::string name_;
    std::optional<TWriteAttempt> attempt_;
};

// Runs save under a savepoint in tr: false, an exception or a release that
// fails undo its writes. A failed release is shown in one box, saying that
// the change is not stored, and gives false. Where the save fails with the
// connection to db interrupted, one box says so in place of its boxes
// (InterruptedConnection.h).
bool SaveUndoneOnFailure(TIBDatabase* db, TIBTransaction* tr, const std::function<bool()>& save);
