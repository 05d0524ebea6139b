/*
 * Puts the key state of written records back when their write is undone. Attempts form a chain per
 * thread through previous_; BeforeWrite and Took look up the innermost one of their transaction
 * and add to its notes. The destructor restores from these notes or, after Keep, passes them
 * outwards.
 */
#include "db/record/saves/WriteAttempt.h"

#include <algorithm>

namespace {
thread_local TWriteAttempt* gAktiv = nullptr;
}

TWriteAttempt::TWriteAttempt(const TIBTransaction& tr) : tr_(tr), previous_(gAktiv)
{
    gAktiv = this;
}

TWriteAttempt::~TWriteAttempt()
{
    gAktiv = previous_;
    if (!kept_) {
        for (const TNote& n : notes_)
            n.Restore();
        return;
    }
    // The search starts at previous_, since this attempt would otherwise find itself.
    TWriteAttempt* outer = previous_ ? previous_->Enclosing(tr_) : nullptr;
    if (!outer)
        return;
    for (const TNote& n : notes_) {
        // The outer note is the older one, so its key state stands and just the taken columns are
        // appended, in the order they were taken.
        if (TNote* earlier = outer->NoteOf(n.record))
            earlier->taken.insert(earlier->taken.end(), n.taken.begin(), n.taken.end());
        else
            outer->notes_.push_back(n);
    }
}

void TWriteAttempt::TNote::Restore() const
{
    before.Restore();
    // These follow the restored key state so that the values taken from the row remain in the
    // record's image.
    for (const TRowImage::TColumn& c : taken)
        NoteRowColumn(*record, c);
}

TWriteAttempt* TWriteAttempt::Enclosing(const TIBTransaction& tr)
{
    for (TWriteAttempt* attempt = this; attempt; attempt = attempt->previous_)
        if (&attempt->tr_ == &tr)
            return attempt;
    return nullptr;
}

void TWriteAttempt::BeforeWrite(const std::vector<TDBObject*>& records, const TIBTransaction* tr)
{
    TWriteAttempt* attempt = gAktiv && tr ? gAktiv->Enclosing(*tr) : nullptr;
    if (!attempt)
        return;
    // Checking before each push also means a record listed twice is noted once.
    for (TDBObject* record : records)
        if (!attempt->Noted(record))
            attempt->notes_.push_back({record, KeyState({record}), {}});
}

void TWriteAttempt::Took(TDBObject& record, const TRowImage::TColumn& column,
                         const TIBTransaction& tr)
{
    if (TWriteAttempt* attempt = gAktiv ? gAktiv->Enclosing(tr) : nullptr)
        if (TNote* note = attempt->NoteOf(&record))
            note->taken.push_back(column);
}

bool TWriteAttempt::Noted(const TDBObject* record) const
{
    return std::any_of(notes_.begin(), notes_.end(),
                       [&](const TNote& n) { return n.record == record; });
}

TWriteAttempt::TNote* TWriteAttempt::NoteOf(const TDBObject* record)
{
    const auto n = std::find_if(notes_.begin(), notes_.end(),
                                [&](const TNote& n) { return n.record == record; });
    return n == notes_.end() ? nullptr : &*n;
}
