#pragma once
// Which database (DatabaseMark.h) a record's key came from: the one that
// issued it, or the one it was inserted into or read from under that key.
// Another database may hold a row of another record under the same key
// (two databases made alike issue the same keys), so a key is known by key
// and database together, and the record's row is changed only where its
// key came from.

#include <string>

#include "platform/rtl/Exception.h"

class TDBObject;
class TIBDatabase;

// An update refused: the record's key came from another database.
ORVANO_DECLARE_EXCEPTION(EAndereDatenbank, Exception);

// After database issued the key the record holds, or its row was stored
// or found there under that key.
void NoteKeyDatabase(TDBObject& record, const std::string& database);
// The database the key the record holds came from; "" when unknown (a key
// set by hand, or a record never stored or read).
std::string KeyDatabase(const TDBObject& record);
// Raises EAndereDatenbank when the record's key came from a database other
// than db (EIBError when db cannot be asked).
void CheckKeyDatabase(const TDBObject& record, TIBDatabase& db);
// Whether the key the record holds belongs to a database other than db: it
// came from there, or (where its origin is not known) an unsettled insert
// into there holds it.
bool KeyFromOtherDatabase(const TDBObject& record, TIBDatabase& db);
