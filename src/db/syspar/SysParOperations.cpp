/*
 * Reads and writes single system parameters, each call as one unit of work in the data module's
 * system transaction. InSysTransaction carries the work: it sees to the connection, runs a
 * callback, commits or rolls back, and turns exceptions into an error box and false. Reads reach
 * it through ReadParameter, plain setters through WriteParameter, and guarded changes through
 * LockedRowStep, which locks the row before loading it. In each path LookUpKey comes first,
 * because a row is loaded by the key it returns, with "*" meaning that there is no row.
 */
#include "db/syspar/SysParOperations.h"

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/statement/LockConflictRetry.h"
#include "db/record/saves/StoredRows.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/syspar/edcSysPar.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/Application.h"

namespace {

// The record layer has shown its own error box; only roll back.
struct ERecordFailed {};

// Opens a closed connection for the scope and closes it again.
class TConnectionScope {
public:
    explicit TConnectionScope(TIBDatabase& db) : db_(db)
    {
        // A lost connection is the session's own: attached again and kept.
        if (db_.ConnectionLost()) {
            // opened_ stays false on this path, so the destructor leaves the reattached connection
            // open.
            db_.ReconnectIfLost();
            return;
        }
        if (!db_.Connected()) {
            db_.Open();
            // Set only once Open has returned. If Open throws, the object was never completed, so
            // its destructor does not run and nothing is closed.
            opened_ = true;
        }
    }
    ~TConnectionScope()
    {
        // Closes only what this scope opened. An exception leaving a destructor would end the
        // program, so a failing Close is swallowed.
        if (opened_) {
            try {
                db_.Close();
            } catch (...) {
            }
        }
    }
    // A copy would close the same connection a second time.
    TConnectionScope(const TConnectionScope&) = delete;
    TConnectionScope& operator=(const TConnectionScope&) = delete;

private:
    TIBDatabase& db_;
    bool opened_ = false;
};

// Called from the catch handlers of InSysTransaction. An exception escaping here would replace the
// error being handled and skip its message.
void RollbackQuietly(TIBTransaction& tr)
{
    try {
        if (tr.InTransaction())
            tr.Rollback();
    } catch (...) {
    }
}

TEigenschaft& Content(TSysPar& row, const char* name)
{
    // The name must be one that the row defines, since the result is dereferenced without a check.
    return *row.EsName(name);
}

// The whole blob content, "" for a null blob.
std::string BlobBytes(TSysPar& row)
{
    TEigenschaft& blob = Content(row, "BlobInhalt");
    TMemoryStream bytes;
    // A count of 0 asks for the whole source, as in the VCL's TStream, not for zero bytes.
    if (blob.stmAktuell)
        bytes.CopyFrom(*blob.stmAktuell, 0);
    return bytes.Bytes();
}

// Replaces the blob content by the whole source.
void LoadBlob(TSysPar& row, TMemoryStream& source)
{
    // A blob read from a large row lives in a file: back to memory first.
    TEigenschaft& blob = Content(row, "BlobInhalt");
    blob.ResetStream();
    blob.stmMemory->LoadFromStream(source);
    // Rewound so that the next reader of the stream starts at its first byte.
    blob.stmMemory->SetPosition(0);
}

// What became of a commit whose answer was lost, as far as it is known.
struct ECommitOutcome : Exception {
    using Exception::Exception;
};

// A commit on db whose answer was lost: passes when stored() finds the
// write, else raises what is known (without stored nothing is).
void SettleLostCommit(TIBDatabase& db, const std::function<bool()>& stored)
{
    // Three outcomes: true returns normally and the commit counts as done, false raises the
    // interrupted-connection text, and no value raises the text that the result cannot be told.
    // The empty case must be tested before the value is used.
    const std::optional<bool> found = stored ? AnswerIfKnown(stored) : std::nullopt;
    if (!found)
        throw ECommitOutcome(InterruptedConnectionLead(db.DatabaseName()) +
                             " Ob der Systemparameter gespeichert wurde, lässt sich nicht "
                             "feststellen.");
    if (!*found)
        throw ECommitOutcome(InterruptedConnectionText(db.DatabaseName()));
}

// A content the row holds as null reads as the caller's default.
template <class R, class Convert>
R ValueOr(TSysPar& row, const char* name, const R& def, Convert convert)
{
    const Variant& v = Content(row, name).vWert;
    // Only null or empty falls back: with def 7 a null content gives 7, while a stored 0 gives 0.
    return v.IsEmptyOrNull() ? def : convert(v);
}

}  // namespace

std::string TSysParOperations::LookUpKey(const TSysParKeys& keys)
{
    // The procedure component belongs to the data module and is used again by each lookup, so all
    // five parameters are set every time. Otherwise a value from the previous lookup would remain.
    TIBStoredProc& sp = *dm_.ibspGetSysParSur;
    sp.ParamByName("VCPKEY1_")->SetAsString(keys.k1);
    sp.ParamByName("VCPKEY2_")->SetAsString(keys.k2);
    sp.ParamByName("VCPKEY3_")->SetAsString(keys.k3);
    sp.ParamByName("VCPKEY4_")->SetAsString(keys.k4);
    sp.ParamByName("VCPKEY5_")->SetAsString(keys.k5);
    sp.ExecProc();
    return sp.ParamByName("VCSYSPARSUR_")->AsString();
}

template <class R, class Read>
std::optional<R> TSysParOperations::ReadParameter(const TSysParKeys& keys, R def, Read read)
{
    std::optional<R> result;
    const bool ok = InSysTransaction(
        [&](TIBTransaction& tr) {
            // Set before the lookup, so a missing row ends as a successful read of the default and
            // not as an error.
            result = def;
            const std::string key = LookUpKey(keys);
            if (key != "*") {
                TSysPar row;
                row.SetedbAkt(facade_);
                row.ePK->vWert = Variant(key);
                if (!row.ReadFromDB(dm_.ibdbQuillstore, &tr))
                    throw ERecordFailed{};
                result = read(row);
            }
            return true;
        },
        // The commit of a read changes nothing: its answer lost, what was
        // read stands.
        [] { return true; }, false);
    // The flag decides, not result: when the commit fails after the read, result already holds a
    // value although the call has failed.
    if (!ok)
        return std::nullopt;
    // Runs only after InSysTransaction has returned, so an event handler that reads a parameter in
    // turn does not land in the middle of this transaction.
    ProcessMessages();
    return result;
}

bool TSysParOperations::InSysTransaction(const std::function<bool(TIBTransaction&)>& work,
                                         const std::function<bool()>& stored, bool writes)
{
    TIBTransaction& tr = *dm_.ibtaSys;
    try {
        // Lives inside the try block: on an exception, a connection opened here is closed again
        // before a handler runs. RollbackQuietly copes with that by testing for a transaction and
        // swallowing errors.
        TConnectionScope connection(*dm_.ibdbQuillstore);
        StartTransactionIfIdle(&tr);
        if (!work(tr)) {
            // Declined work is not a failure and also gives true. A caller that must tell the two
            // apart keeps its own flag, as ReplaceBlob does.
            tr.Rollback();
            return true;
        }
        try {
            tr.Commit();
        } catch (const EIBCommitUnknown&) {
            // Returning normally means the write was found, and the call succeeds. Otherwise
            // ECommitOutcome leaves for the handler below.
            SettleLostCommit(*dm_.ibdbQuillstore, stored);
        }
        return true;
    } catch (const ERecordFailed&) {
        RollbackQuietly(tr);
    } catch (const ECommitOutcome& e) {
        // Handled apart from other exceptions so that its own text is shown, even if the
        // connection is still interrupted and the general handler would choose the standard
        // wording.
        RollbackQuietly(tr);
        ShowErrorBox(e);
    } catch (const std::exception& e) {
        // Rolled back before the box appears, so no row lock is held while the message waits for
        // the user.
        RollbackQuietly(tr);
        const TIBDatabase* db = dm_.ibdbQuillstore;
        ShowErrorBox(writes && ConnectionInterrupted(db)
                         ? InterruptedConnectionText(db->DatabaseName())
                         : std::string(e.what()));
    }
    return false;
}

template <class Write>
void TSysParOperations::WriteParameter(const TSysParKeys& keys, Write write)
{
    // No stored check is passed, so a commit whose answer is lost ends in the message that the
    // outcome cannot be told. Unlike LockedRowStep, this path takes no explicit row lock.
    InSysTransaction([&](TIBTransaction& tr) {
        const std::string key = LookUpKey(keys);
        TSysPar row;
        row.SetedbAkt(facade_);
        if (key != "*") {
            // An existing row is loaded first so that saving keeps its other contents. For "*" the
            // primary key is left unset and the save inserts a row.
            row.ePK->vWert = Variant(key);
            if (!row.ReadFromDB(dm_.ibdbQuillstore, &tr))
                throw ERecordFailed{};
        }
        // For a row that was found these repeat its keys; for a new one they are what later
        // lookups find it by.
        row.EsName("Key1")->vWert = Variant(keys.k1);
        row.EsName("Key2")->vWert = Variant(keys.k2);
        row.EsName("Key3")->vWert = Variant(keys.k3);
        row.EsName("Key4")->vWert = Variant(keys.k4);
        row.EsName("Key5")->vWert = Variant(keys.k5);
        // Applied after the load, which would otherwise overwrite the new value.
        write(row);
        if (!row.SaveToDB(dm_.ibdbQuillstore, nullptr, &tr))
            throw ERecordFailed{};
        return true;
    });
}

bool TSysParOperations::InsertRow(const TSysParKeys& keys, const std::string& rowKey)
{
    auto q = SysStatement(
        "insert into TBSYSTEM_ (VCSURROGAT_, VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_) "
        "values (:SUR, :K1, :K2, :K3, :K4, :K5)");
    q->ParamByName("SUR")->SetAsString(rowKey);
    q->ParamByName("K1")->SetAsString(keys.k1);
    q->ParamByName("K2")->SetAsString(keys.k2);
    q->ParamByName("K3")->SetAsString(keys.k3);
    q->ParamByName("K4")->SetAsString(keys.k4);
    q->ParamByName("K5")->SetAsString(keys.k5);
    try {
        q->ExecQuery();
        return true;
    } catch (const EIBError& e) {
        // Only a duplicate key is an expected result here; every other error goes on to the
        // caller.
        if (e.SQLCode() != kSqlCodeUniqueViolation)
            throw;
        // The failed insert undoes only itself, so the transaction remains usable for another
        // attempt.
        return false;
    }
}

std::string TSysParOperations::LockRow(const TSysParKeys& keys, const std::string& newRowKey,
                                       int retrySleep, int retries)
{
    // Prepared once and used by every attempt. In Firebird "with lock" holds the row until the
    // transaction ends, so the lock covers the later read and save.
    auto lock =
        SysStatement("select VCSURROGAT_ from TBSYSTEM_ where VCSURROGAT_ = :SUR with lock");
    std::string key;
    const auto attempt = [&] {
        // Looked up afresh in each attempt, because the row may have been created or deleted by
        // another writer in the meantime.
        key = LookUpKey(keys);
        // A row under the new key that cannot be seen yet is another
        // writer's, not yet committed: waited for as a lock.
        if (key == "*" && !InsertRow(keys, newRowKey))
            throw EIBError("Der Systemparameter wird an einem anderen Arbeitsplatz angelegt.",
                           kSqlCodeLockConflict);
        if (key == "*")
            key = newRowKey;
        lock->ParamByName("SUR")->SetAsString(key);
        lock->ExecQuery();
        // Eof has to be read before the statement is closed. No record means the row vanished
        // after the lookup; raising a lock conflict makes this a case for the retry, whose next
        // lookup may lead to an insert.
        const bool found = !lock->Eof();
        lock->Close();
        if (!found)
            throw EIBError("Der Systemparameter wird an einem anderen Arbeitsplatz gelöscht.",
                           kSqlCodeLockConflict);
    };
    try {
        // The last argument closes the lock statement, which an attempt that threw may have left
        // open.
        RunWithLockConflictRetry(retrySleep, retries, attempt, [&] { lock->Close(); });
    } catch (const EIBError& e) {
        if (e.SQLCode() != kSqlCodeLockConflict)
            throw;
        // Puts a readable sentence before the database's message but keeps both error codes, so
        // callers can still recognise a lock conflict.
        throw EIBError(
            "Der Systemparameter wird gerade an einem anderen Arbeitsplatz gespeichert. "
            "Bitte versuchen Sie es noch einmal.\n" +
                e.Message(),
            e.SQLCode(), e.IBErrorCode());
    }
    return key;
}

std::unique_ptr<TIBSQL> TSysParOperations::SysStatement(const std::string& sql)
{
    // The statement neither starts nor ends a transaction; it is meant for work running inside
    // InSysTransaction.
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(dm_.ibdbQuillstore);
    q->SetTransaction(dm_.ibtaSys);
    q->SQL().SetText(sql);
    return q;
}

bool TSysParOperations::WithLockedRow(const TSysParKeys& keys, const std::string& newRowKey,
                                      const std::function<bool(TSysPar& row)>& step)
{
    // With no stored check, a lost commit answer is reported as unknown and gives false. A step
    // that declines gives true, so callers who need to know must record it themselves.
    return LockedRowStep(keys, newRowKey, step, {});
}

bool TSysParOperations::LockedRowStep(const TSysParKeys& keys, const std::string& newRowKey,
                                      const std::function<bool(TSysPar& row)>& step,
                                      const std::function<bool()>& stored)
{
    return InSysTransaction(
        [&](TIBTransaction& tr) {
            TSysPar row;
            row.SetedbAkt(facade_);
            // The lock comes before the read. In the reverse order another writer could change the
            // row in between, and step would judge outdated contents. The row object exists
            // already because it supplies the retry settings.
            row.ePK->vWert = Variant(
                LockRow(keys, newRowKey, row.nLockConflictRetrySleep, row.nLockConflictRetries));
            if (!row.ReadFromDB(dm_.ibdbQuillstore, &tr))
                throw ERecordFailed{};
            // Declined: even the lock (a new version of the row) is undone.
            if (!step(row))
                return false;
            if (!row.SaveToDB(dm_.ibdbQuillstore, nullptr, &tr))
                throw ERecordFailed{};
            return true;
        },
        stored);
}

int TSysParOperations::GetInt(const TSysParKeys& keys, int def)
{
    // With def 5 there are three ways to 5: a missing row through ReadParameter, a null content
    // through ValueOr, and an error through value_or.
    return ReadParameter(keys, def,
                         [def](TSysPar& row) {
                             return ValueOr(row, "IntegerInhalt", def,
                                            [](const Variant& v) { return int(v.AsInteger()); });
                         })
        .value_or(def);
}

std::string TSysParOperations::GetString(const TSysParKeys& keys, const std::string& def)
{
    return ReadParameter(keys, def,
                         [&def](TSysPar& row) {
                             return ValueOr(row, "StringInhalt", def,
                                            [](const Variant& v) { return v.AsString(); });
                         })
        .value_or(def);
}

double TSysParOperations::GetDouble(const TSysParKeys& keys, double def)
{
    return ReadParameter(keys, def,
                         [def](TSysPar& row) {
                             return ValueOr(row, "DoubleInhalt", def,
                                            [](const Variant& v) { return v.AsDouble(); });
                         })
        .value_or(def);
}

bool TSysParOperations::GetBlob(const TSysParKeys& keys, TMemoryStream* target)
{
    if (!target)
        return false;
    // The default true is only a placeholder; has_value tells success from error. A missing row
    // therefore gives true as well.
    const bool read = ReadParameter(keys, true, [target](TSysPar& row) {
                          TEigenschaft& blob = Content(row, "BlobInhalt");
                          // Cleared only when a row was read: a null blob empties target, while a
                          // missing row leaves its old content.
                          target->Clear();
                          if (blob.stmAktuell)
                              target->CopyFrom(*blob.stmAktuell, 0);
                          return true;
                      }).has_value();
    target->SetPosition(0);
    return read;
}

void TSysParOperations::SetInt(const TSysParKeys& keys, int value)
{
    WriteParameter(keys, [value](TSysPar& row) {
        Content(row, "IntegerInhalt").vWert = Variant(int32_t(value));
    });
}

void TSysParOperations::SetString(const TSysParKeys& keys, const std::string& value)
{
    WriteParameter(keys,
                   [&value](TSysPar& row) { Content(row, "StringInhalt").vWert = Variant(value); });
}

void TSysParOperations::SetDouble(const TSysParKeys& keys, double value)
{
    WriteParameter(keys,
                   [value](TSysPar& row) { Content(row, "DoubleInhalt").vWert = Variant(value); });
}

void TSysParOperations::SetBlob(const TSysParKeys& keys, TMemoryStream* source)
{
    // With a null source the row is still saved, so a missing parameter is created without a blob.
    WriteParameter(keys, [source](TSysPar& row) {
        if (source)
            LoadBlob(row, *source);  // without one the row keeps its blob
    });
}

TBlobErsetzung TSysParOperations::ReplaceBlob(const TSysParKeys& keys, const std::string& newRowKey,
                                              const std::optional<std::string>& expected,
                                              const std::string& bytes)
{
    // Kept outside the step because LockedRowStep returns true for a declined step too.
    bool veraendert = false;
    const auto step = [&](TSysPar& row) {
        // A missing row has just been inserted and holds "". Expecting "" it is filled; expecting
        // "A" it counts as changed, and the rollback removes the inserted row again.
        if (expected && BlobBytes(row) != *expected) {
            veraendert = true;
            return false;
        }
        TMemoryStream source(bytes);
        LoadBlob(row, source);
        return true;
    };
    // Asked only after a lost commit answer. It compares the stored blob with the new bytes, since
    // the transaction can no longer tell.
    const auto stored = [&] {
        return SysParBlobHolds(*dm_.ibdbQuillstore, {keys.k1, keys.k2, keys.k3, keys.k4, keys.k5},
                               bytes);
    };
    const bool ok = LockedRowStep(keys, newRowKey, step, stored);
    // Failure is tested first: if the rollback after a mismatch itself fails, veraendert is set
    // but the result is still Fehler.
    return !ok          ? TBlobErsetzung::Fehler
           : veraendert ? TBlobErsetzung::Veraendert
                        : TBlobErsetzung::Ersetzt;
}
