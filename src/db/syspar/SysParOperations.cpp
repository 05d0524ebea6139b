#include "db/syspar/SysParOperations.h"

#include "db/record/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/syspar/edcSysPar.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/Application.h"

namespace {

// The record layer has shown its own error box; only roll back.
struct ERecordFailed {};

// Opens a closed connection for the scope and closes it again.
class TConnectionScope {
public:
    explicit TConnectionScope(TIBDatabase& db) : db_(db)
    {
        if (!db_.Connected()) {
            db_.Open();
            opened_ = true;
        }
    }
    ~TConnectionScope()
    {
        if (opened_) {
            try {
                db_.Close();
            } catch (...) {
            }
        }
    }
    TConnectionScope(const TConnectionScope&) = delete;
    TConnectionScope& operator=(const TConnectionScope&) = delete;

private:
    TIBDatabase& db_;
    bool opened_ = false;
};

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
    return *row.EsName(name);
}

// A content the row holds as null reads as the caller's default.
template <class R, class Convert>
R ValueOr(TSysPar& row, const char* name, const R& def, Convert convert)
{
    const Variant& v = Content(row, name).vWert;
    return v.IsEmptyOrNull() ? def : convert(v);
}

} // namespace

std::string TSysParOperations::LookUpKey(const TSysParKeys& keys)
{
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
    TIBTransaction& tr = *dm_.ibtaSys;
    try {
        TConnectionScope connection(*dm_.ibdbQuillstore);
        StartTransactionIfIdle(&tr);
        R result = def;
        const std::string key = LookUpKey(keys);
        if (key != "*") {
            TSysPar row;
            row.SetedbAkt(facade_);
            row.ePK->vWert = Variant(key);
            if (!row.ReadFromDB(dm_.ibdbQuillstore, &tr))
                throw ERecordFailed{};
            result = read(row);
        }
        tr.Commit();
        ProcessMessages();
        return result;
    } catch (const ERecordFailed&) {
        RollbackQuietly(tr);
    } catch (const std::exception& e) {
        RollbackQuietly(tr);
        ShowErrorBox(e);
    }
    return std::nullopt;
}

template <class Write>
void TSysParOperations::WriteParameter(const TSysParKeys& keys, Write write)
{
    TIBTransaction& tr = *dm_.ibtaSys;
    try {
        TConnectionScope connection(*dm_.ibdbQuillstore);
        StartTransactionIfIdle(&tr);
        const std::string key = LookUpKey(keys);
        TSysPar row;
        row.SetedbAkt(facade_);
        if (key != "*") {
            row.ePK->vWert = Variant(key);
            if (!row.ReadFromDB(dm_.ibdbQuillstore, &tr))
                throw ERecordFailed{};
        }
        row.EsName("Key1")->vWert = Variant(keys.k1);
        row.EsName("Key2")->vWert = Variant(keys.k2);
        row.EsName("Key3")->vWert = Variant(keys.k3);
        row.EsName("Key4")->vWert = Variant(keys.k4);
        row.EsName("Key5")->vWert = Variant(keys.k5);
        write(row);
        if (!row.SaveToDB(dm_.ibdbQuillstore, nullptr, &tr))
            throw ERecordFailed{};
        tr.Commit();
    } catch (const ERecordFailed&) {
        RollbackQuietly(tr);
    } catch (const std::exception& e) {
        RollbackQuietly(tr);
        ShowErrorBox(e);
    }
}

int TSysParOperations::GetInt(const TSysParKeys& keys, int def)
{
    return ReadParameter(keys, def, [def](TSysPar& row) {
        return ValueOr(row, "IntegerInhalt", def, [](const Variant& v) { return int(v.AsInteger()); });
    }).value_or(def);
}

std::string TSysParOperations::GetString(const TSysParKeys& keys, const std::string& def)
{
    return ReadParameter(keys, def, [&def](TSysPar& row) {
        return ValueOr(row, "StringInhalt", def, [](const Variant& v) { return v.AsString(); });
    }).value_or(def);
}

double TSysParOperations::GetDouble(const TSysParKeys& keys, double def)
{
    return ReadParameter(keys, def, [def](TSysPar& row) {
        return ValueOr(row, "DoubleInhalt", def, [](const Variant& v) { return v.AsDouble(); });
    }).value_or(def);
}

bool TSysParOperations::GetBlob(const TSysParKeys& keys, TMemoryStream* target)
{
    if (!target)
        return false;
    const bool read = ReadParameter(keys, true, [target](TSysPar& row) {
        TEigenschaft& blob = Content(row, "BlobInhalt");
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
    WriteParameter(keys, [&value](TSysPar& row) { Content(row, "StringInhalt").vWert = Variant(value); });
}

void TSysParOperations::SetDouble(const TSysParKeys& keys, double value)
{
    WriteParameter(keys, [value](TSysPar& row) { Content(row, "DoubleInhalt").vWert = Variant(value); });
}

void TSysParOperations::SetBlob(const TSysParKeys& keys, TMemoryStream* source)
{
    WriteParameter(keys, [source](TSysPar& row) {
        if (!source)
            return;  // the row is saved with its keys, a stored blob stays
        // A blob read from a large row lives in a file: back to memory first.
        TEigenschaft& blob = Content(row, "BlobInhalt");
        blob.ResetStream();
        blob.stmMemory->LoadFromStream(*source);
        blob.stmMemory->SetPosition(0);
    });
}
