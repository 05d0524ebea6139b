#pragma once
// A record's insert whose commit answer was lost while its row could not be
// looked up may be stored. The record is marked (TDBObject::unsettledInserts)
// with the key it stored under and the database that key came from, and it
// keeps its image of the row that insert wrote (RowImage.h, not confirmed by
// a commit), so that its next insert into that database looks for that row
// first: found, the record's values go into it as an update's do, keeping
// what another workstation changed since. A row missing then was never
// stored or was deleted since at another workstation, which nothing tells
// apart: that save is refused and told, and the one after it inserts under
// the same key. Where a row it refers to (its patient) is gone as well,
// every save is refused and told so. Into any other database it inserts
// under a key of that database; the mark stays until its own database
// settles it.

#include <string>

#include "platform/rtl/Strings.h"

class TDBObject;
class TIBDatabase;
class TIBTransaction;

// Which database an insert's key came from (DatabaseMark.h), asked of the
// connection that drew it before its commit; "" when it cannot be asked.
std::string InsertDatabase(TIBDatabase& db);

// Marks the record's insert into database (the answer of InsertDatabase)
// under key, in place of an earlier mark of that database (and of a missing
// row told of it).
void MarkInsertUnsettled(TDBObject& record, const AnsiString& key, const std::string& database);
// Unmarks it in every database.
void ClearInsertUnsettled(TDBObject& record);
// The record is marked for that database, or (without one) for any.
bool InsertUnsettled(const TDBObject& record, const std::string& database);
bool InsertUnsettled(const TDBObject& record);

// After the record's insert into database stored it under the key it holds,
// or a read found its row there under that key: the key came from there,
// and an earlier insert there under that key is settled.
void InsertSettled(TDBObject& record, const std::string& database);

// Whether a save of the stored record into db inserts it there: its key
// came from another database, and its insert into db is unsettled. False
// when db cannot be asked.
bool SavedAsInsert(const TDBObject& record, TIBDatabase& db);

// What a record's insert into db finds of an earlier insert whose answer
// was lost.
enum class TUnsettledRow {
    None,       // not marked for db's database: the insert draws a key of db
    Stored,     // its row is there: settled as stored (no longer new, unmarked there)
    NotStored,  // marked for db's database, no row, which an earlier save told of:
                // the insert takes the mark's key
};
// Asked in tr (started when idle), only of a record marked for db's
// database, and there by the mark's key, which the record then holds. A
// row missing that no save told of yet raises EDatensatzFehlt
// (UnsettledRowMissingText), noted as told; one missing where a row the
// record refers to is gone too raises it at each save
// (UnsettledRowParentMissingText), for no insert can store it.
TUnsettledRow UnsettledInsertRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr);
