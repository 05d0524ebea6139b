/*
 * Keeps, with a record, the database its key came from, and compares that with the mark of a
 * connected database. NoteKeyDatabase stores key and mark as a pair, and the two checks read it
 * through KeyDatabase, which ignores a pair noted for another key.
 */
#include "db/record/keys/KeyOrigin.h"

#include <algorithm>

#include "db/record/keys/DatabaseMark.h"
#include "db/record/object/edcDBObject.h"

void NoteKeyDatabase(TDBObject& record, const std::string& database)
{
    record.keyOrigin = TDBObject::TDatabaseKey{VarToStr(record.ePK->vWert), database};
}

std::string KeyDatabase(const TDBObject& record)
{
    const auto& origin = record.keyOrigin;
    // Noted under key A1, the origin no longer counts once the record holds B2, so changing the
    // key needs no clearing here.
    return origin && origin->key == VarToStr(record.ePK->vWert) ? origin->database : "";
}

void CheckKeyDatabase(const TDBObject& record, TIBDatabase& db)
{
    const std::string database = KeyDatabase(record);
    // An unknown origin passes, and the database is not asked for its mark.
    if (database.empty() || database == RawFileDatabaseMark(db))
        return;
    throw EAndereDatenbank("Der Datensatz " + VarToStr(record.ePK->vWert) + " der Tabelle " +
                           record.asTabellenname +
                           " wurde in einer anderen Datenbank gespeichert oder aus ihr gelesen. "
                           "In dieser Datenbank wird er nicht geändert, damit kein anderer "
                           "Datensatz mit demselben Schlüssel überschrieben wird.");
}

bool KeyFromOtherDatabase(const TDBObject& record, TIBDatabase& db)
{
    // A key goes with the database it came from: one noted for db is db's,
    // whatever another database holds or may hold under it.
    if (const std::string origin = KeyDatabase(record); !origin.empty())
        return origin != RawFileDatabaseMark(db);
    const AnsiString key = VarToStr(record.ePK->vWert);
    const auto& marks = record.unsettledInserts;
    // The mark is asked for only where an entry has the record's key; without such an entry the
    // answer is false.
    return std::any_of(marks.begin(), marks.end(), [&](const TDBObject::TDatabaseKey& mark) {
        return mark.key == key && mark.database != RawFileDatabaseMark(db);
    });
}
