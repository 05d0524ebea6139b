/*
 * Finds out which columns of a table hold text or numbers, and how much each can hold, by
 * preparing a select on the table and reading the described output variables. Both public
 * functions go through Described, which answers from a per-connection store and calls Describe
 * only for a table not yet in it. The store is a static map without a lock, emptied per connection
 * by DatabaseClosing. Callers get copies, so clearing it does not touch their results.
 */
#include "platform/ib/IBTextColumns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/ib/IBClient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBSqlda.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

namespace {

using TColumns = std::map<std::string, int>;
using TNumbers = std::map<std::string, TNumberColumn>;

struct TTableColumns {
    TColumns text;
    TNumbers numbers;
};

// What one connection has read; emptied when the connection closes or is
// lost. An entry outlives its connection and serves the next one at the
// same address, which registers it again.
class TConnectionColumns : public IBClient {
public:
    std::map<std::string, TTableColumns> tables;
    void DatabaseClosing() override { tables.clear(); }
};

std::map<const TIBDatabase*, std::unique_ptr<TConnectionColumns>>& Connections()
{
    static std::map<const TIBDatabase*, std::unique_ptr<TConnectionColumns>> connections;
    return connections;
}

// Describe puts the name unquoted into its SQL text, so only letters, digits, _ and $ may pass.
// Described upper-cases first, which is why lower-case letters are not listed here.
bool PlainIdentifier(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
}

// A whole-number storage of the given range, scaled by the column's scale.
TNumberColumn Scaled(double min, double max, short scale)
{
    // The scale is zero or negative for a stored decimal: -2 gives a divisor of 100, so a SMALLINT
    // storage ranges from -327.68 to 327.67 and is not whole.
    const double teiler = std::pow(10.0, -scale);
    return {scale >= 0, min / teiler, max / teiler};
}

std::optional<TNumberColumn> NumberKind(const XSQLVAR& v)
{
    using std::numeric_limits;
    // The lowest bit of sqltype only marks the column as nullable; masking it lets both forms meet
    // the same case.
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
        return Scaled(numeric_limits<int16_t>::min(), numeric_limits<int16_t>::max(), v.sqlscale);
    case SQL_LONG:
        return Scaled(numeric_limits<int32_t>::min(), numeric_limits<int32_t>::max(), v.sqlscale);
    case SQL_INT64:
        return Scaled(double(numeric_limits<int64_t>::min()),
                      double(numeric_limits<int64_t>::max()), v.sqlscale);
    case SQL_FLOAT:
        // The lower limit is the negated maximum, because numeric_limits<float>::min() is the
        // smallest positive normal value.
        return TNumberColumn{false, -numeric_limits<float>::max(), numeric_limits<float>::max()};
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TNumberColumn{false, -numeric_limits<double>::max(), numeric_limits<double>::max()};
    default: return std::nullopt;
    }
}

// Uses a read-only transaction of its own, so the caller's transaction is neither needed nor
// ended. The query is only prepared, never executed, and no rows are fetched. The guard is
// declared last and thus destroyed first: it rolls back while the query and transaction objects
// still exist, also when Prepare raises.
TTableColumns Describe(TIBDatabase& db, const std::string& table)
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
    TTableColumns columns;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const std::string name = AsciiUpperCase(q->Fields(i)->Name());
        if (const int characters = SqlVarCharLength(q->OutVar(i)); characters > 0)
            columns.text[name] = characters;
        if (const std::optional<TNumberColumn> kind = NumberKind(q->OutVar(i)))
            columns.numbers[name] = *kind;
    }
    q->Unprepare();
    return columns;
}

const TTableColumns& Described(TIBDatabase& db, const std::string& table)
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
    // Described into a local first, so an exception leaves no empty entry that later calls would
    // take for the answer.
    TTableColumns columns = Describe(db, name);
    return entry->tables[name] = std::move(columns);
}

}  // namespace

TColumns TextColumnLengths(TIBDatabase& db, const std::string& table)
{
    return Described(db, table).text;
}

TNumbers NumberColumns(TIBDatabase& db, const std::string& table)
{
    return Described(db, table).numbers;
}
