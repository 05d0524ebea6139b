/*
 * Takes a snapshot of the records' key data on construction and writes it back on request. It
 * holds plain pointers, so the records must outlive it.
 */
#include "db/record/keys/KeyState.h"

#include <memory>

KeyState::KeyState(const std::vector<TDBObject*>& records, bool bFK)
{
    for (TDBObject* r : records) {
        Entry& e = saved_.emplace_back(
            Entry{r, r->ePK->vWert, r->bNeu, r->keyOrigin, r->unsettledInserts, r->rowImage, {}});
        // Without bFK the list stays empty, and Restore leaves the foreign keys alone.
        for (int i = 0; bFK && i < r->elForeignKeys->Count(); ++i)
            e.fks.push_back(r->elForeignKeys->EigenschaftAt(i)->vWert);
    }
}

void KeyState::Restore() const
{
    for (const Entry& s : saved_)
        Restore(s);
}

void KeyState::RestoreKeepingInsertedRows() const
{
    for (const Entry& s : saved_) {
        TDBObject& r = *s.record;
        // Worked out before Restore puts the old key and flag back, as afterwards the keys would
        // always agree.
        const bool inserted = s.neu || VarToStr(s.key) != VarToStr(r.ePK->vWert);
        std::optional<TRowImage> written;
        if (inserted && HasRowImage(r)) {
            // Before the insert the row held nothing.
            written = r.rowImage;
            written->uncommitted =
                std::make_shared<TRowImage::TUncommitted>(TRowImage::TUncommitted{false, true, {}});
            // Without a version, a later update cannot go by the version alone and has to compare
            // the row.
            written->version.reset();
        }
        Restore(s);
        // Set after Restore, which has just put the earlier image back.
        if (written)
            r.rowImage = std::move(written);
    }
}

void KeyState::Restore(const Entry& s)
{
    s.record->ePK->vWert = s.key;
    s.record->bNeu = s.neu;
    s.record->keyOrigin = s.origin;
    s.record->unsettledInserts = s.unsettled;
    s.record->rowImage = s.image;
    // Matched by position, so the foreign key list must keep its order between snapshot and
    // restore.
    for (std::size_t i = 0; i < s.fks.size(); ++i)
        s.record->elForeignKeys->EigenschaftAt(static_cast<int>(i))->vWert = s.fks[i];
}
