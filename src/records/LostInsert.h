#pragma once
// A record's insert whose commit answer was lost (the connection broke
// before the server's answer came): settled by the record's row.

#include <string>

#include "platform/rtl/Exception.h"

class TDBObject;
class TIBDatabase;
class Variant;

// A write whose commit answer was lost: it was not stored, or whether it
// was cannot be told.
ORVANO_DECLARE_EXCEPTION(ECommitUnsettled, Exception);
// The same for an insert.
ORVANO_DECLARE_EXCEPTION(EInsertUnsettled, ECommitUnsettled);

// After the commit answer of record's insert, which gave it a key, was
// lost: passes when the record's row is in db once connected again.
// Otherwise the record is new again and EInsertUnsettled tells whether it
// was stored. Not stored, it has keyBefore, the key it had before; when that
// cannot be told it keeps its key and is marked with database, the database
// the key came from (UnsettledInsert.h), so that saving it once more there
// looks for that row first and stores it once. Without that database ("")
// it is not marked and has keyBefore.
void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const std::string& database);
