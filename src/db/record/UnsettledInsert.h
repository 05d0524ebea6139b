#pragma once
// A record's insert whose commit answer was lost while its row could not be
// looked up may be stored. The record keeps the key it drew and is marked
// (TDBObject::unsettledInsert) with that key and the database the key came
// from, so that its next insert into that database looks for that row
// first and inserts, if at all, under the same key. Into any other database
// it inserts under a key of that database.

#include <string>

class TDBObject;
class TIBDatabase;
class TIBTransaction;

// Which database an insert's key came from (DatabaseMark.h), asked of the
// connection that drew it before its commit; "" when it cannot be asked.
std::string InsertDatabase(TIBDatabase& db);

// Marks the record under the key it holds now, drawn from database (the
// answer of InsertDatabase); unmarks it.
void MarkInsertUnsettled(TDBObject& record, const std::string& database);
void ClearInsertUnsettled(TDBObject& record);
// The record is marked and still holds the key it was marked under.
bool InsertUnsettled(const TDBObject& record);

// What a record's insert into db finds of an earlier insert whose answer
// was lost.
enum class TUnsettledRow {
    None,       // not marked for db's database: the insert draws a key of db
    Stored,     // its row is there: settled as stored (no longer new, unmarked)
    NotStored,  // marked for db's database, no row: the insert keeps its key
};
// Asked in tr (started when idle). The database's mark is asked only of a
// marked record, the row only in the marked database; a mark of another
// database stays until an insert succeeds.
TUnsettledRow UnsettledInsertRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr);
