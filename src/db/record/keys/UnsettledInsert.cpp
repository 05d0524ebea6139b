/*
 * Tracks, on the record itself, inserts whose outcome is unknown. Two lists carry the state,
 * unsettledInserts and missingRowsTold, and the code here keeps at most one mark per database in
 * each. MarkInsertUnsettled adds a mark; at the next insert UnsettledInsertRow looks for the row
 * by the mark's key and then settles the mark, refuses the save or lets the insert reuse the key.
 * InsertSettled and ClearInsertUnsettled take marks away again.
 */
#include "db/record/keys/UnsettledInsert.h"

#include <algorithm>

#include "db/record/keys/DatabaseMark.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/keys/ParentRows.h"
#include "db/record/messages/MissingRow.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"

namespace {

using TMarks = std::vector<TDBObject::TDatabaseKey>;

// The mark of that database among marks (a record's or its told ones).
template <class Marks>
auto MarkOf(Marks& marks, const std::string& database)
{
    return std::find_if(marks.begin(), marks.end(),
                        [&](const auto& mark) { return mark.database == database; });
}

void ForgetMissingRowTold(TDBObject& record, const std::string& database)
{
    TMarks& told = record.missingRowsTold;
    if (const auto mark = MarkOf(told, database); mark != told.end())
        told.erase(mark);
}

bool MissingRowTold(const TDBObject& record, const TDBObject::TDatabaseKey& mark)
{
    // The key has to match as well as the database: a row told missing under key "A" says nothing
    // of a later mark with key "B" in the same database.
    const auto told = MarkOf(record.missingRowsTold, mark.database);
    return told != record.missingRowsTold.end() && told->key == mark.key;
}

}  // namespace

std::string InsertDatabase(TIBDatabase& db)
{
    // A connection lost before the commit is not attached again here.
    if (!db.Connected())
        return "";
    // Failing to read the mark must not stop the insert, so a database error becomes the same ""
    // as a lost connection.
    try {
        return RawFileDatabaseMark(db);
    } catch (const EIBError&) {
        return "";
    }
}

void MarkInsertUnsettled(TDBObject& record, const AnsiString& key, const std::string& database)
{
    // A fresh mark starts the telling afresh. Were the old note kept, a missing row under the same
    // key would pass as told already, and the next save would insert without refusing first.
    ForgetMissingRowTold(record, database);
    if (const auto mark = MarkOf(record.unsettledInserts, database);
        mark != record.unsettledInserts.end())
        mark->key = key;
    else
        record.unsettledInserts.push_back({key, database});
}

void ClearInsertUnsettled(TDBObject& record)
{
    record.unsettledInserts.clear();
    record.missingRowsTold.clear();
}

bool InsertUnsettled(const TDBObject& record, const std::string& database)
{
    return MarkOf(record.unsettledInserts, database) != record.unsettledInserts.end();
}

bool InsertUnsettled(const TDBObject& record)
{
    return !record.unsettledInserts.empty();
}

void InsertSettled(TDBObject& record, const std::string& database)
{
    const auto mark = MarkOf(record.unsettledInserts, database);
    // Only the key the record holds now is settled. With a mark for "A" and the record stored
    // under "B", the insert under "A" stays open.
    if (mark != record.unsettledInserts.end() && mark->key == VarToStr(record.ePK->vWert))
        record.unsettledInserts.erase(mark);
    NoteKeyDatabase(record, database);
}

bool SavedAsInsert(const TDBObject& record, TIBDatabase& db)
{
    const std::string origin = KeyDatabase(record);
    // Without a known origin the comparison below would take the key as foreign, so an empty one
    // answers false.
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
    const auto mark = MarkOf(record.unsettledInserts, database);
    if (mark == record.unsettledInserts.end())
        return TUnsettledRow::None;
    // Set before the lookup, so the record keeps the mark's key even when one of the throws below
    // ends the save.
    record.ePK->vWert = Variant(mark->key);
    StartTransactionIfIdle(&tr);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText("select 1 from " + record.asTabellenname +
                     " where vcSurrogat_ = :vcSurrogat_");
    q->ParamByName("vcSurrogat_")->SetAsString(mark->key);
    q->ExecQuery();
    // At the end right after ExecQuery means that no row has this key.
    const bool stored = !q->Eof();
    q->Close();
    if (!stored) {
        // A row it refers to gone as well: no save stores it, each is told so.
        if (const auto parent = MissingParentTable(record, db, tr))
            throw EDatensatzFehlt(UnsettledRowParentMissingText(record, *parent));
        // Reached only when no parent row is missing. The first save with a given mark finds no
        // note and throws below; the second finds it and may insert under the same key.
        if (MissingRowTold(record, *mark))
            return TUnsettledRow::NotStored;
        // Told once; the attempt undone, the note stays.
        ForgetMissingRowTold(record, database);
        record.missingRowsTold.push_back(*mark);
        throw EDatensatzFehlt(UnsettledRowMissingText(record));
    }
    record.bNeu = false;
    // ePK was given the mark's key above, so InsertSettled finds the two equal and erases the
    // mark. The iterator must not be used after this call.
    InsertSettled(record, database);
    return TUnsettledRow::Stored;
}
