#include "records/LostInsert.h"

#include <optional>
#include <string>

#include "db/record/StoredRows.h"
#include "db/record/UnsettledInsert.h"
#include "db/record/edcDBObject.h"
#include "records/edcPatient.h"

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const std::string& database)
{
    const std::string key = VarToStr(record.ePK->vWert);
    const std::string was = dynamic_cast<const TPatient*>(&record) ? "Patient" : "Datensatz";
    const std::string abgebrochen =
        "Die Verbindung zur Datenbank ist beim Speichern abgebrochen.\n";
    // A key the insert trigger replaces names no row to look for.
    const bool schluessel = !key.empty() && key != "NEWSUR";
    const std::optional<bool> gespeichert =
        schluessel ? AnswerIfKnown([&] { return RecordRowStored(db, record.asTabellenname, key); })
                   : std::nullopt;
    if (gespeichert && *gespeichert)
        return;
    record.bNeu = true;
    if (!gespeichert && schluessel && !database.empty()) {
        // The next insert into that database looks for the row of this key
        // before it inserts.
        MarkInsertUnsettled(record, database);
        throw EInsertUnsettled(abgebrochen + "Ob der " + was +
                               " gespeichert wurde, lässt sich nicht feststellen, solange die "
                               "Datenbank nicht erreichbar ist. Erneutes Speichern legt ihn "
                               "nicht doppelt an.");
    }
    record.ePK->vWert = keyBefore;
    if (!gespeichert)
        throw EInsertUnsettled(abgebrochen + "Ob der " + was +
                               " gespeichert wurde, lässt sich nicht feststellen, solange die "
                               "Datenbank nicht erreichbar ist.");
    throw EInsertUnsettled(abgebrochen + "Der " + was + " wurde nicht gespeichert.");
}
