#include "records/CompositeSteps.h"

#include "db/record/ErrorBox.h"
#include "db/record/RecordTransaction.h"
#include "db/record/edcDBObject.h"

EKindFehler::EKindFehler(const TDBObject& child, const char* what)
    : Exception("Ein Datensatz der Tabelle " + child.asTabellenname + " " + what)
{
}

KeyState::KeyState(const std::vector<TDBObject*>& records, bool bFK)
{
    for (TDBObject* r : records) {
        Entry& e = saved_.emplace_back(
            Entry{r, r->ePK->vWert, r->bNeu, r->keyOrigin, r->unsettledInserts, {}});
        for (int i = 0; bFK && i < r->elForeignKeys->Count(); ++i)
            e.fks.push_back(r->elForeignKeys->EigenschaftAt(i)->vWert);
    }
}

void KeyState::Restore() const
{
    for (const Entry& s : saved_) {
        s.record->ePK->vWert = s.key;
        s.record->bNeu = s.neu;
        s.record->keyOrigin = s.origin;
        s.record->unsettledInserts = s.unsettled;
        for (std::size_t i = 0; i < s.fks.size(); ++i)
            s.record->elForeignKeys->EigenschaftAt(static_cast<int>(i))->vWert = s.fks[i];
    }
}

void ReadRow(TDBObject& r, const std::function<bool()>& read)
{
    r.bNeu = true;
    if (!read())
        throw EKindFehler(r, "konnte nicht gelesen werden.");
    if (r.bNeu)
        throw Exception("Der Datensatz " + VarToStr(r.ePK->vWert) + " ist in der Tabelle " +
                        r.asTabellenname + " nicht vorhanden.");
}

void Abandon(TRecordTransaction& t, const std::exception& e)
{
    t.Rollback();
    if (!dynamic_cast<const EKindFehler*>(&e))
        ShowErrorBox(e);
}

bool RunOrAbandon(TRecordTransaction& t, const std::function<void()>& steps)
{
    try {
        steps();
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        Abandon(t, e);
        return false;
    }
}
