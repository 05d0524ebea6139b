#include "db/record/keys/UnsettledInsert.h"

#include <algorithm>

#include "db/record/keys/DatabaseMark.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"

namespace {

using TMarks = std::vector<TDBObject::TDatabaseKey>;

TMarks::iterator MarkOf(TDBObject& record, const std::string& database)
{
    TMarks& marks = record.unsettledInserts;
    return std::find_if(marks.begin(), marks.end(),
                        [&](const auto& mark) { return mark.database == database; });
}

}  // namespace

std::string InsertDatabase(TIBDatabase& db)
{
    // A connection lost before the commit is not attached again here.
    if (!db.Connected())
        return "";
    try {
        return RawFileDatabaseMark(db);
    } catch (const EIBError&) {
        return "";
    }
}

void MarkInsertUnsettled(TDBObject& record, const AnsiString& key, const std::string& database)
{
    if (const auto mark = MarkOf(record, database); mark != record.unsettledInserts.end())
        mark->key = key;
    else
        record.unsettledInserts.push_back({key, database});
}

void ClearInsertUnsettled(TDBObject& record)
{
    record.unsettledInserts.clear();
}

bool InsertUnsettled(const TDBObject& record, const std::string& database)
{
    const TMarks& marks = record.unsettledInserts;
    return std::any_of(marks.begin(), marks.end(),
                       [&](const auto& mark) { return mark.database == database; });
}

bool InsertUnsettled(const TDBObject& record)
{
    return !record.unsettledInserts.empty();
}

void InsertSettled(TDBObject& record, const std::string& database)
{
    const auto mark = MarkOf(record, database);
    if (mark != record.unsettledInserts.end() && mark->key == VarToStr(record.ePK->vWert))
        record.unsettledInserts.erase(mark);
    NoteKeyDatabase(record, database);
}

bool SavedAsInsert(const TDBObject& record, TIBDatabase& db)
{
    const std::string origin = KeyDatabase(record);
    if (record.bNeu || origin.empty() || record.unsettledInserts.empty())
        return false;
    try {
        const std::string here = RawFileDatabaseMark(db);
        return origin != here && InsertUnsettled(record, here);
    } catch (const std::exception&) {
        return false;
    }
}

TUnsettledRow UnsettledInsertRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr)
{
    if (record.unsettledInserts.empty())
        return TUnsettledRow::None;
    const std::string database = RawFileDatabaseMark(db);
    const auto mark = MarkOf(record, database);
    if (mark == record.unsettledInserts.end())
        return TUnsettledRow::None;
    record.ePK->vWert = Variant(mark->key);
    StartTransactionIfIdle(&tr);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText("select 1 from " + record.asTabellenname +
                     " where vcSurrogat_ = :vcSurrogat_");
    q->ParamByName("vcSurrogat_")->SetAsString(mark->key);
    q->ExecQuery();
    const bool stored = !q->Eof();
    q->Close();
    if (!stored)
        return TUnsettledRow::NotStored;
    record.bNeu = false;
    InsertSettled(record, database);
    return TUnsettledRow::Stored;
}
