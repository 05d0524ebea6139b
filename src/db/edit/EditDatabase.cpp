#include "db/edit/EditDatabase.h"

#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/rtl/Strings.h"

namespace {

thread_local TIBDatabase* current = nullptr;

}  // namespace

TEditDatabase::TEditDatabase(TIBDatabase* db) : previous_(current)
{
    current = db;
}

TEditDatabase::~TEditDatabase()
{
    current = previous_;
}

namespace {

// What the current edit's database describes of the record's table; empty
// outside an edit or where it cannot tell. It only spares the user a
// refused save; the save itself reports a database it cannot reach.
template <class Columns>
Columns Described(const TDBObject& record, Columns (*describe)(TIBDatabase&, const std::string&))
{
    if (current == nullptr || !current->Connected())
        return {};
    try {
        return describe(*current, record.asTabellenname);
    } catch (const EIBError&) {
        return {};
    }
}

}  // namespace

std::map<std::string, int> EditColumnLengths(const TDBObject& record)
{
    return Described(record, &TextColumnLengths);
}

std::optional<TNumberColumn> EditNumberColumn(const TDBObject& record, const std::string& column)
{
    const auto numbers = Described(record, &NumberColumns);
    const auto found = numbers.find(AsciiUpperCase(column));
    if (found == numbers.end())
        return std::nullopt;
    return found->second;
}
