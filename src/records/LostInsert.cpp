/*
 * Settles what became of inserted records when the connection broke before the outcome of their
 * commit was known. It asks the database for the first record's row: if it is there, the records
 * stay as the insert left them. Otherwise their earlier key state is restored and EInsertUnsettled
 * raised, with a text that depends on whether the row is known to be absent or nothing could be
 * found out. In the second case the keys tried are marked for the next insert to check.
 */
#include "records/LostInsert.h"

#include <optional>
#include <string>
#include <vector>

#include "db/record/messages/InterruptedConnection.h"
#include "platform/ib/IBDatabase.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/object/edcDBObject.h"
#include "records/CompositeSteps.h"
#include "records/edcPatient.h"

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                      const std::string& database)
{
    SettleLostInserts(db, {&record}, before, database);
}

void SettleLostInserts(TIBDatabase& db, const std::vector<TDBObject*>& records,
                       const KeyState& before, const std::string& database)
{
    // Copied before Restore, which may put other keys back. The list must not be empty, as its
    // first record stands for all.
    std::vector<AnsiString> keys;
    for (const TDBObject* r : records)
        keys.push_back(VarToStr(r->ePK->vWert));
    // A key the insert trigger replaces names no row to look for.
    const auto schluessel = [](const AnsiString& key) { return !key.empty() && key != "NEWSUR"; };
    // One commit stores all of them or none: the first row tells.
    const std::optional<bool> gespeichert = schluessel(keys.front()) ? AnswerIfKnown([&] {
        return RecordRowStored(db, records.front()->asTabellenname, keys.front());
    })
                                                                     : std::nullopt;
    if (gespeichert && *gespeichert)
        return;
    before.Restore();
    const bool einer = records.size() == 1;
    const std::string wer = !einer                                           ? "die Datensätze"
                            : dynamic_cast<const TPatient*>(records.front()) ? "der Patient"
                                                                             : "der Datensatz";
    const std::string ob = "Ob " + wer + (einer ? " gespeichert wurde" : " gespeichert wurden") +
                           ", lässt sich nicht feststellen, solange die Datenbank nicht "
                           "erreichbar ist.";
    const std::string unterbrochen = InterruptedConnectionLead(db.DatabaseName()) + " ";
    // No answer, though there was a key to ask for; without a database name nothing can be marked,
    // and the plainer text below is raised.
    if (!gespeichert && schluessel(keys.front()) && !database.empty()) {
        // The next insert into that database looks for the row of each key
        // before it inserts.
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!schluessel(keys[i]))
                continue;
            // A record that is new again takes the tried key back, so that saving again uses the
            // key whose row may already exist.
            if (records[i]->bNeu)
                records[i]->ePK->vWert = Variant(keys[i]);
            MarkInsertUnsettled(*records[i], keys[i], database);
        }
        throw EInsertUnsettled(unterbrochen + ob + " Erneutes Speichern legt " +
                               (einer ? "ihn" : "sie") + " nicht doppelt an.");
    }
    if (!gespeichert)
        throw EInsertUnsettled(unterbrochen + ob);
    // Reached when the database answered that the row is absent, so the text leaves no doubt about
    // the outcome.
    throw EInsertUnsettled(InterruptedConnectionText(db.DatabaseName()));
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
    // The snapshot is taken; the tried key has to be back in place, as the call below looks for
    // the row under it.
    record.ePK->vWert = key;
    record.bNeu = neu;
    SettleLostInsert(db, record, before, database);
}
