#pragma once
// A record's insert whose commit answer was lost (the connection broke
// before the server's answer came): settled by the record's row. Every
// path that inserts in a transaction it commits (a record's own, the
// facade's, a list's) settles so and tells the outcome in the same words.

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

class KeyState;
class TDBObject;
class TIBDatabase;
class Variant;

// A write whose commit answer was lost: it was not stored, or whether it
// was cannot be told.
ORVANO_DECLARE_EXCEPTION(ECommitUnsettled, Exception);
// The same for an insert.
ORVANO_DECLARE_EXCEPTION(EInsertUnsettled, ECommitUnsettled);

// What became of an insert whose commit answer was lost.
enum class TLostInsert {
    NotStored,      // its row is not there
    Unknown,        // the database cannot be asked
    UnknownMarked,  // the same; saved again, it looks for its row first
};
// The box's words for it, after the connection to the database of that
// name broke (InterruptedConnection.h: not stored, the text of an
// interrupted connection). what names what was inserted as
// RecordKindWords does ("Der Patient"); several: it names them all ("Die
// Datensätze").
std::string LostInsertText(const std::string& databaseName, const std::string& what, bool several,
                           TLostInsert outcome);

// After the commit answer of record's insert, which gave it a key, was
// lost: passes when the record's row is in db once connected again.
// Otherwise the record is as before the insert (before) and
// EInsertUnsettled tells whether it was stored. When that cannot be told
// it is marked with the key the insert gave it and database, the database
// the key came from (UnsettledInsert.h), so that saving it once more there
// looks for that row first and stores it once; a new record then keeps
// that key, and each record the insert wrote its image of the row
// (KeyState::RestoreKeepingInsertedRows). Without that database ("") it is
// not marked.
void SettleLostInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                      const std::string& database);
// The same for the inserts of several records committed together; before
// holds them all.
void SettleLostInserts(TIBDatabase& db, const std::vector<TDBObject*>& records,
                       const KeyState& before, const std::string& database);
// The same for a record that was new before its insert under keyBefore.
void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const std::string& database);

// Commits a record's insert that gave it a key by commit (any commit of
// the insert's transaction); one whose answer is lost is settled as
// SettleLostInsert does, EInsertUnsettled telling the outcome.
void CommitRecordInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                        const std::function<void()>& commit);
// The same for the inserts of several records in one commit (along with
// updates of others); before holds them all.
void CommitRecordInserts(TIBDatabase& db, const std::vector<TDBObject*>& records,
                         const KeyState& before, const std::function<void()>& commit);
