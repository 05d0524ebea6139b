#pragma once
// The facade's system-parameter operations: rows of tbSystem_ addressed by
// five key strings, read and written through the data module's main
// connection and its system transaction. The facade forwards its
// GetSysPar... and SetSysPar... operations here.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IZuzOV;
class TdmPat;
class TIBSQL;
class TIBTransaction;
class TMemoryStream;
class TSysPar;

// The five key strings of a parameter; "*" stands for an unused key.
struct TSysParKeys {
    std::string k1, k2, k3, k4, k5;
};

// What a guarded replacement of a stored blob did: replaced it, found it
// changed by another writer (nothing written), or failed (error shown).
enum class TBlobErsetzung { Ersetzt, Veraendert, Fehler };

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
    // Replaces the blob by `bytes` only when it still holds `expected` (no
    // row and a null blob hold ""); without `expected` whatever it holds.
    // The row is locked in the writing transaction before it is compared,
    // so two writers cannot both find the blob they expect. A missing row
    // is inserted under newRowKey first: two writers that find none meet on
    // that key. A lock held elsewhere is retried as a record's write is.
    // A commit whose answer is lost is settled by the blob once connected
    // again: replaced when it holds `bytes`; otherwise the error says that
    // nothing was stored, or that this cannot be told.
    TBlobErsetzung ReplaceBlob(const TSysParKeys& keys, const std::string& newRowKey,
                               const std::optional<std::string>& expected,
                               const std::string& bytes);
    // Runs step on the row of the keys, read in the system transaction with
    // the row locked (inserted under newRowKey when missing); when step
    // answers true the row is saved and committed, else everything is
    // rolled back. Errors are rolled back, shown and give false.
    bool WithLockedRow(const TSysParKeys& keys, const std::string& newRowKey,
                       const std::function<bool(TSysPar& row)>& step);

private:
    // The value read; nothing after an error (shown).
    template <class R, class Read>
    std::optional<R> ReadParameter(const TSysParKeys& keys, R def, Read read);
    template <class Write>
    void WriteParameter(const TSysParKeys& keys, Write write);
    // Runs work in the system transaction on the opened connection and
    // commits, or rolls back when work answers false; an error is rolled
    // back, shown and gives false (work that writes and meets the connection
    // interrupted: in the words of InterruptedConnectionText). A commit whose
    // answer is lost counts as done when stored (asked once connected again)
    // answers true.
    bool InSysTransaction(const std::function<bool(TIBTransaction&)>& work,
                          const std::function<bool()>& stored = {}, bool writes = true);
    // WithLockedRow, its commit settled by stored as InSysTransaction does.
    bool LockedRowStep(const TSysParKeys& keys, const std::string& newRowKey,
                       const std::function<bool(TSysPar& row)>& step,
                       const std::function<bool()>& stored);
    // A statement on the main connection in the system transaction.
    std::unique_ptr<TIBSQL> SysStatement(const std::string& sql);
    // The row's key, "*" when there is none.
    std::string LookUpKey(const TSysParKeys& keys);
    // Inserts an empty row with the keys under rowKey; false when a row with
    // that key exists (another writer's).
    bool InsertRow(const TSysParKeys& keys, const std::string& rowKey);
    // The key of the row of the keys (inserted under newRowKey when there is
    // none), locked until the system transaction ends. A lock held
    // elsewhere is retried; when it outlasts the retries the error says so.
    std::string LockRow(const TSysParKeys& keys, const std::string& newRowKey, int retrySleep,
                        int retries);

    TdmPat& dm_;
    IZuzOV* facade_;
};
