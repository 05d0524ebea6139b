#pragma once
// A record's insert whose commit answer was lost while its row could not be
// looked up may be stored. The record keeps the key it drew and is marked
// here under that key, so that its next insert looks for that row first
// and inserts, if at all, under the same key.

class TDBObject;
class TIBDatabase;
class TIBTransaction;

// Marks the record under the key it holds now; unmarks it.
void MarkInsertUnsettled(const TDBObject& record);
void ClearInsertUnsettled(const TDBObject& record);
// The record is marked and still holds the key it was marked under.
bool InsertUnsettled(const TDBObject& record);

// For a marked record: whether the row of its key is in its table, asked in
// tr (started when idle). A row there settles the record as stored (no
// longer new, unmarked). An unmarked record: false, nothing asked.
bool UnsettledInsertStored(TDBObject& record, TIBDatabase& db, TIBTransaction& tr);
