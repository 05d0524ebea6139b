#pragma once
// The facade's system-parameter operations: rows of tbSystem_ addressed by
// five key strings, read and written through the data module's main
// connection and its system transaction. The facade forwards its
// GetSysPar... and SetSysPar... operations here.

#include <optional>
#include <string>

class IZuzOV;
class TdmPat;
class TMemoryStream;

// The five key strings of a parameter; "*" stands for an unused key.
struct TSysParKeys {
    std::string k1, k2, k3, k4, k5;
};

class TSysParOperations {
public:
    // facade is handed to the records (may be null).
    TSysParOperations(TdmPat& dm, IZuzOV* facade) : dm_(dm), facade_(facade) {}

    // Each opens the main connection for the call when it is closed and
    // closes it again afterwards. A missing row gives the default; an error
    // is shown in the error box "Fehler" and gives the default as well.
    int GetInt(const TSysParKeys& keys, int def);
    std::string GetString(const TSysParKeys& keys, const std::string& def);
    double GetDouble(const TSysParKeys& keys, double def);
    // Replaces target's content by the blob and positions it at its start;
    // without a row (or on an error) only positions it. False after an
    // error (shown) and for a null target, which is left alone.
    bool GetBlob(const TSysParKeys& keys, TMemoryStream* target);

    // Update the row when it exists (its other contents stay), else insert
    // one with the five keys. Errors are rolled back and shown. A null blob
    // source saves the row and leaves its blob as it is.
    void SetInt(const TSysParKeys& keys, int value);
    void SetString(const TSysParKeys& keys, const std::string& value);
    void SetDouble(const TSysParKeys& keys, double value);
    void SetBlob(const TSysParKeys& keys, TMemoryStream* source);

private:
    // The value read; nothing after an error (shown).
    template <class R, class Read>
    std::optional<R> ReadParameter(const TSysParKeys& keys, R def, Read read);
    template <class Write>
    void WriteParameter(const TSysParKeys& keys, Write write);
    // The row's key, "*" when there is none.
    std::string LookUpKey(const TSysParKeys& keys);

    TdmPat& dm_;
    IZuzOV* facade_;
};
