/*
 * Decides what a commit with a lost answer did and turns that into either a normal return or
 * EInsertUnsettled. The commit wrappers catch the lost answer and, like both single-record forms,
 * end in SettleLostInserts, which looks for the first record's row. A found row counts as success;
 * otherwise the records are put back from the KeyState taken before the insert, and the exception
 * carries the text for the outcome. The records must still hold the keys the insert gave them when
 * settling starts.
 */
#include "db/record/saves/LostInsert.h"

#include <optional>
#include <string>
#include <vector>

#include "db/record/keys/KeyState.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/messages/MissingRow.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/saves/StoredRows.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"

std::string LostInsertText(const std::string& databaseName, const std::string& what, bool several,
                           TLostInsert outcome)
{
    // Nothing was stored, so the plain text of an interrupted connection suffices; what and
    // several are not used.
    if (outcome == TLostInsert::NotStored)
        return InterruptedConnectionText(databaseName);
    std::string text = InterruptedConnectionLead(databaseName) + " ";
    const std::string wurde = several ? " wurden" : " wurde";
    text += "Ob " + KindInSentence(what) + " gespeichert" + wurde +
            ", lässt sich nicht feststellen, solange die Datenbank nicht erreichbar ist.";
    if (outcome == TLostInsert::Unknown)
        return text;
    // Only UnknownMarked gets this far: the promise not to store twice rests on the mark set in
    // SettleLostInserts.
    const std::string pronoun = several ? "sie" : KindPronoun(what, true);
    return text + " Erneutes Speichern legt " + pronoun + " nicht doppelt an.";
}

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                      const std::string& database)
{
    SettleLostInserts(db, {&record}, before, database);
}

void SettleLostInserts(TIBDatabase& db, const std::vector<TDBObject*>& records,
                       const KeyState& before, const std::string& database)
{
    // Copied before anything is restored, because restoring may take the insert's keys out of the
    // records while the marks below still need them. The list must hold at least one record, since
    // the first is read unconditionally.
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
    const bool several = records.size() > 1;
    const std::string what = several ? "Die Datensätze" : RecordKindWords(*records.front());
    // An answer of false does not come here: the row is known to be absent, so saving again needs
    // no search.
    if (!gespeichert && schluessel(keys.front()) && !database.empty()) {
        // The next insert into that database looks for the row of each key
        // before it inserts, and compares a row it finds with what this one
        // wrote there.
        before.RestoreKeepingInsertedRows();
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (!schluessel(keys[i]))
                continue;
            // bNeu is read after the restore, so it tells whether the record was new before the
            // insert.
            if (records[i]->bNeu)
                records[i]->ePK->vWert = Variant(keys[i]);
            MarkInsertUnsettled(*records[i], keys[i], database);
        }
        throw EInsertUnsettled(
            LostInsertText(db.DatabaseName(), what, several, TLostInsert::UnknownMarked));
    }
    before.Restore();
    // gespeichert is now false or empty, as true has returned above.
    throw EInsertUnsettled(
        LostInsertText(db.DatabaseName(), what, several,
                       gespeichert ? TLostInsert::NotStored : TLostInsert::Unknown));
}

void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const std::string& database)
{
    // The record as it was: new, under keyBefore.
    const Variant key = record.ePK->vWert;
    const bool neu = record.bNeu;
    record.ePK->vWert = keyBefore;
    record.bNeu = true;
    // KeyState is built from the record's present values, so the old ones are put in for a moment;
    // the insert's key must be back before settling, which searches by it.
    const KeyState before({&record});
    record.ePK->vWert = key;
    record.bNeu = neu;
    SettleLostInsert(db, record, before, database);
}

void CommitRecordInsert(TIBDatabase& db, TDBObject& record, const KeyState& before,
                        const std::function<void()>& commit)
{
    CommitRecordInserts(db, {&record}, before, commit);
}

void CommitRecordInserts(TIBDatabase& db, const std::vector<TDBObject*>& records,
                         const KeyState& before, const std::function<void()>& commit)
{
    // Fetched before the commit, as the handler runs when the connection has already broken.
    const std::string database = InsertDatabase(db);
    try {
        commit();
    } catch (const EIBCommitUnknown&) {
        // Returning from here means the row was found, and the caller goes on as after an ordinary
        // commit. Other commit errors are not caught and leave the records as they are.
        SettleLostInserts(db, records, before, database);
    }
}
