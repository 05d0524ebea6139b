#include "db/edit/EditDatabase.h"

#include "db/record/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTextColumns.h"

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

std::map<std::string, int> EditColumnLengths(const TDBObject& record)
{
    if (current == nullptr || !current->Connected())
        return {};
    try {
        return TextColumnLengths(*current, record.asTabellenname);
    } catch (const EIBError&) {
        // The limits only spare the user a refused save; the save itself
        // reports a database it cannot reach.
        return {};
    }
}
