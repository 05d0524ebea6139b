#pragma once
// The transaction an edit's saves go into: the caller's, until it ends with
// the connection while the edit is open; then transactions of the record's
// own on the connection made again. The caller's transaction, gone with
// the connection, takes no more saves.

class TIBTransaction;

class TEditTransaction {
public:
    // A transaction not running here is used as it is.
    explicit TEditTransaction(TIBTransaction* tr = nullptr);

    // Null once the caller's transaction went: the record's own per save.
    TIBTransaction* Get() const { return tr_; }
    // Whether the caller's transaction went since the last call; from then
    // on Get() gives null.
    bool Gone();

private:
    TIBTransaction* tr_;
    bool running_;
};
