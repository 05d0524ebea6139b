/*
 * Answers yes-or-no questions about stored rows by running one select per question. Ask does the
 * database work, while each question hands it one function that binds the parameters and one that
 * looks at a row. The answer lives in a local of the question, captured by reference, and starts
 * as false, so a select without rows answers no.
 */
#include "db/record/StoredRows.h"

#include <functional>
#include <memory>

#include "db/record/RawFileRef.h"
#include "db/record/RecordTransaction.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

namespace {

// Runs the select with its parameters bound by bind; read gets each row.
void Ask(TIBDatabase& db, const char* sql, const std::function<void(TIBSQL&)>& bind,
         const std::function<void(TIBSQL&)>& read)
{
    // The lost connection is attached again before CheckActive looks at it and before a
    // transaction is made on it.
    db.ReconnectIfLost();
    db.CheckActive();
    const std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(db);
    TIBTransactionGuard guard(*tr);
    // Declared after the transaction and its guard, the query is destroyed before them, also when
    // bind or read throws.
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SQL().SetText(sql);
    bind(*q);
    for (q->ExecQuery(); !q->Eof(); q->Next())
        read(*q);
    q->Close();
}

}  // namespace

bool EventRowStored(TIBDatabase& db, const std::string& eventKey)
{
    bool found = false;
    Ask(
        db, "select 1 from tbPatEreignis_ where vcSurrogat_ = :vcSurrogat_",
        [&](TIBSQL& q) { q.ParamByName("vcSurrogat_")->SetAsString(eventKey); },
        [&](TIBSQL&) { found = true; });
    return found;
}

bool RawFileNamedByRow(TIBDatabase& db, const std::string& rawFileName)
{
    // The reference record a row naming the file holds, byte for byte.
    TMemoryStream expected;
    try {
        WriteRawFileRef(expected, rawFileName);
    } catch (const EConvertError&) {
        return false;  // no row can carry such a name
    }
    const std::string reference = expected.Bytes();
    bool found = false;
    // The length condition keeps blobs of another size from being loaded; equal length proves
    // nothing yet, so the bytes are compared below.
    Ask(
        db,
        "select blInhalt_ from tbBlobs_ where vcEreignis_ = 'ULZEKGSIGNAL' "
        "and octet_length(blInhalt_) = :nLaenge",
        [&](TIBSQL& q) { q.ParamByName("nLaenge")->SetAsInteger(int32_t(reference.size())); },
        [&](TIBSQL& q) {
            TMemoryStream content;
            q.FieldByName("blInhalt_")->SaveToStream(content);
            found = found || content.Bytes() == reference;
        });
    return found;
}

bool SysParBlobHolds(TIBDatabase& db, const std::array<std::string, 5>& keys, const std::string& bytes)
{
    bool holds = false;
    Ask(
        db,
        "select first 1 blInhalt_ from tbSystem_ where vcKey1_ = :k1 and vcKey2_ = :k2 "
        "and vcKey3_ = :k3 and vcKey4_ = :k4 and vcKey5_ = :k5 order by vcSurrogat_",
        [&](TIBSQL& q) {
            for (std::size_t i = 0; i < keys.size(); ++i)
                q.ParamByName("k" + std::to_string(i + 1))->SetAsString(keys[i]);
        },
        [&](TIBSQL& q) {
            TMemoryStream content;
            // A null blob leaves content empty and so equals an empty bytes, while a missing row
            // does not get here and answers false.
            if (!q.FieldByName("blInhalt_")->IsNull())
                q.FieldByName("blInhalt_")->SaveToStream(content);
            holds = content.Bytes() == bytes;
        });
    return holds;
}
