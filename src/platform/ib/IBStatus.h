#pragma once

#include <ibase.h>

#include <string_view>

class TIBDatabase;

// Status vector of one client-library call; Check raises EIBInterBaseError.
// A status of a call on a connection (owner) that failed because the
// connection is gone drops that connection (TIBDatabase::DropLostConnection)
// before it raises, and its message names the connection.
class IBStatus {
public:
    IBStatus() = default;
    explicit IBStatus(TIBDatabase* owner) : owner_(owner) {}

    ISC_STATUS* operator&() { return vec_; }
    ISC_STATUS* Vec() { return vec_; }
    bool Failed() const { return vec_[0] == 1 && vec_[1] != 0; }
    // The first error code, 0 on success.
    ISC_STATUS Code() const { return Failed() ? vec_[1] : 0; }
    // Raises EIBInterBaseError when the call failed.
    void Check() const;
    // As Check, but maps a refused or failed network connection to "unavailable".
    void CheckAttach() const;
    // As Check, for a commit: one whose connection was lost raises
    // EIBCommitUnknown.
    void CheckCommit() const;
    // The call failed because the connection to the server is gone: one of
    // the client library's network or shutdown codes.
    bool ConnectionLost() const;
    // The call failed on a lock another transaction holds (lock, update or
    // read conflict).
    bool LockConflict() const;
    // Sets what the client library reports when the connection breaks while
    // it waits for an answer.
    void ReportLostConnection();

private:
    enum class TCall { Other, Attach, Commit };
    [[noreturn]] void Raise(TCall call) const;
    ISC_STATUS_ARRAY vec_{};
    TIBDatabase* owner_ = nullptr;
};
