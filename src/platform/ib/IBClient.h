#pragma once

// Something that holds server resources of a connection or a transaction and
// must let them go before the connection closes or the transaction ends.
class IBClient {
public:
    virtual void DatabaseClosing() {}
    // Before a hard commit or rollback (not the "retaining" forms).
    virtual void TransactionEnding() {}

protected:
    ~IBClient() = default;
};
