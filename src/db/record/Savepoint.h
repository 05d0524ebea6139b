#pragma once
// A savepoint in a transaction that someone else ends: a save that fails
// half-way leaves nothing of itself there, so that saving again after the
// user's correction does not store the first attempt's rows as well.

#include <functional>
#include <string>

class TIBTransaction;

class TSavepoint {
public:
    // Set only when tr is active; otherwise the object does nothing.
    explicit TSavepoint(TIBTransaction* tr);
    // Rolls back to the savepoint unless Release was called. Never raises.
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    // Keeps what was written since the savepoint.
    void Release() noexcept;

private:
    TIBTransaction* tr_ = nullptr;
    std::string name_;
};

// Runs save under a savepoint in tr: false or an exception undo its writes.
bool SaveUndoneOnFailure(TIBTransaction* tr, const std::function<bool()>& save);
