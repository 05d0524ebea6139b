#pragma once
// A savepoint in a transaction that someone else ends: a save that fails
// half-way leaves nothing of itself there, so that saving again after the
// user's correction does not store the first attempt's rows as well; the
// records it wrote are as before it (WriteAttempt.h).

#include <functional>
#include <optional>
#include <string>

#include "db/record/WriteAttempt.h"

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

    // Keeps what was written since the savepoint.
    void Release() noexcept;

private:
    TIBTransaction* tr_ = nullptr;
    std::string name_;
    std::optional<TWriteAttempt> attempt_;
};

// Runs save under a savepoint in tr: false or an exception undo its writes.
bool SaveUndoneOnFailure(TIBTransaction* tr, const std::function<bool()>& save);
