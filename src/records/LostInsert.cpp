#include "records/LostInsert.h"

#include <optional>
#include <string>

#include "db/record/StoredRows.h"
#include "db/record/UnsettledInsert.h"
#include "db/record/edcDBObject.h"
#include "records/CompositeSteps.h"
#include "records/edcPatient.h"

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                      const std::string& database)
{
    const AnsiString key = VarToStr(record.ePK->vWert);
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
    before.Restore();
    if (!gespeichert && schluessel && !database.empty()) {
        // The next insert into that database looks for the row of this key
        // before it inserts.
        if (record.bNeu)
            record.ePK->vWert = Variant(key);
        MarkInsertUnsettled(record, key, database);
        throw EInsertUnsettled(abgebrochen + "Ob der " + was +
                               " gespeichert wurde, lässt sich nicht feststellen, solange die "
                               "Datenbank nicht erreichbar ist. Erneutes Speichern legt ihn "
                               "nicht doppelt an.");
    }
    if (!gespeichert)
        throw EInsertUnsettled(abgebrochen + "Ob der " + was +
                               " gespeichert wurde, lässt sich nicht feststellen, solange die "
                               "Datenbank nicht erreichbar ist.");
    throw EInsertUnsettled(abgebrochen + "Der " + was + " wurde nicht gespeichert.");
}

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const std::string& database)
{
    // The record as it was: new, under keyBefore.
    const Variant key = record.ePK->vWert;
    const bool neu = record.bNeu;
    record.ePK->vWert = keyBefore;
    record.bNeu = true;
    const KeyState before({&record});
    record.ePK->vWert = key;
    record.bNeu = neu;
    SettleLostInsert(db, record, before, database);
}
