#pragma once
// What issues a record's new keys: the data module's procedure
// "SPGETSURMUL_", which the record layer reaches through this interface.

class TIBStoredProc;

class IKeySource {
public:
    // The procedure, or null: the insert trigger makes the key.
    virtual TIBStoredProc* SurrogateKeyProcedure() const = 0;

protected:
    ~IKeySource() = default;
};
