#include "db/record/keys/ParentRows.h"

#include <strings.h>

#include <functional>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Strings.h"

namespace {

// A column of the table and the column of the row it names.
struct TReference {
    std::string column;
    std::string parentTable;
    std::string parentColumn;
};

// The foreign keys of one column each of the table (its name as the
// database keeps it); a key over several columns names no row by one.
constexpr const char* kReferences =
    "select trim(s.rdb$field_name), trim(p.rdb$relation_name), trim(ps.rdb$field_name) "
    "from rdb$relation_constraints c "
    "join rdb$ref_constraints r on r.rdb$constraint_name = c.rdb$constraint_name "
    "join rdb$relation_constraints p on p.rdb$constraint_name = r.rdb$const_name_uq "
    "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
    "join rdb$index_segments ps on ps.rdb$index_name = p.rdb$index_name "
    "where c.rdb$constraint_type = 'FOREIGN KEY' and c.rdb$relation_name = :tabelle "
    "and not exists (select 1 from rdb$index_segments x "
    "where x.rdb$index_name = c.rdb$index_name and x.rdb$field_position > 0)";

void ForEachRow(TIBDatabase& db, TIBTransaction& tr, const std::string& sql,
                const std::function<void(TIBSQL&)>& bind, const std::function<void(TIBSQL&)>& read)
{
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText(sql);
    bind(*q);
    for (q->ExecQuery(); !q->Eof(); q->Next())
        read(*q);
    q->Close();
}

std::vector<TReference> References(const std::string& table, TIBDatabase& db, TIBTransaction& tr)
{
    std::vector<TReference> references;
    ForEachRow(
        db, tr, kReferences,
        [&](TIBSQL& q) { q.ParamByName("tabelle")->SetAsString(AsciiUpperCase(table)); },
        [&](TIBSQL& q) {
            references.push_back(
                {q.Fields(0)->AsString(), q.Fields(1)->AsString(), q.Fields(2)->AsString()});
        });
    return references;
}

// The value of the record's foreign key on that column; "" where it has none.
std::string KeyValue(const TDBObject& record, const std::string& column)
{
    for (int i = 0; i < record.elForeignKeys->Count(); ++i) {
        const TEigenschaft& key = *record.elForeignKeys->EigenschaftAt(i);
        if (strcasecmp(key.asFeldname.c_str(), column.c_str()) == 0)
            return VarToStr(key.vWert);
    }
    return "";
}

// Names from the database's own tables, quoted as it keeps them.
std::string Quoted(const std::string& name)
{
    return "\"" + name + "\"";
}

bool RowThere(const TReference& reference, const std::string& value, TIBDatabase& db,
              TIBTransaction& tr)
{
    bool there = false;
    ForEachRow(
        db, tr,
        "select 1 from " + Quoted(reference.parentTable) + " where " +
            Quoted(reference.parentColumn) + " = :wert",
        [&](TIBSQL& q) { q.ParamByName("wert")->SetAsString(value); },
        [&](TIBSQL&) { there = true; });
    return there;
}

}  // namespace

std::optional<std::string> MissingParentTable(const TDBObject& record, TIBDatabase& db,
                                              TIBTransaction& tr)
{
    for (const TReference& reference : References(record.asTabellenname, db, tr)) {
        const std::string value = KeyValue(record, reference.column);
        if (!value.empty() && !RowThere(reference, value, db, tr))
            return reference.parentTable;
    }
    return std::nullopt;
}
