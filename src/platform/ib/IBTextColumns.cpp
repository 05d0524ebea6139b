#include "platform/ib/IBTextColumns.h"

#include <algorithm>
#include <memory>

#include "platform/ib/IBClient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBSqlda.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

namespace {

using TColumns = std::map<std::string, int>;

// What one connection has read; emptied when the connection closes or is
// lost. An entry outlives its connection and serves the next one at the
// same address, which registers it again.
class TConnectionColumns : public IBClient {
public:
    std::map<std::string, TColumns> tables;
    void DatabaseClosing() override { tables.clear(); }
};

std::map<const TIBDatabase*, std::unique_ptr<TConnectionColumns>>& Connections()
{
    static std::map<const TIBDatabase*, std::unique_ptr<TConnectionColumns>> connections;
    return connections;
}

bool PlainIdentifier(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
}

TColumns Describe(TIBDatabase& db, const std::string& table)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->SetDefaultAction(TARollback);
    for (const char* param : {"read", "read_committed", "rec_version", "nowait"})
        tr->Params().Add(param);
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SQL().SetText("select * from " + table);
    TIBTransactionGuard running(*tr);
    q->Prepare();
    TColumns columns;
    for (int i = 0; i < q->FieldCount(); ++i)
        if (const int characters = SqlVarCharLength(q->OutVar(i)); characters > 0)
            columns[AsciiUpperCase(q->Fields(i)->Name())] = characters;
    q->Unprepare();
    return columns;
}

}  // namespace

TColumns TextColumnLengths(TIBDatabase& db, const std::string& table)
{
    const std::string name = AsciiUpperCase(table);
    if (!PlainIdentifier(name))
        throw EIBClientError("Ungültiger Tabellenname: " + table);
    db.CheckActive();
    auto& entry = Connections()[&db];
    if (!entry)
        entry = std::make_unique<TConnectionColumns>();
    db.AddClient(entry.get());
    if (const auto known = entry->tables.find(name); known != entry->tables.end())
        return known->second;
    TColumns columns = Describe(db, name);
    entry->tables[name] = columns;
    return columns;
}
