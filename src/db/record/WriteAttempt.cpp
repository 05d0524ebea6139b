/*
 * Remembers the key state of records before a write and puts it back when the attempt ends without
 * being kept. Attempts nest per thread through gAktiv and previous_, so they must end in reverse
 * order of creation. A note goes to the innermost attempt on the same transaction.
 */
#include "db/record/WriteAttempt.h"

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
            n.before.Restore();
        return;
    }
    // The outer attempt's own note is older and wins: it must restore to before its first write.
    if (TWriteAttempt* outer = previous_ ? previous_->Enclosing(tr_) : nullptr)
        for (const TNote& n : notes_)
            if (!outer->Noted(n.record))
                outer->notes_.push_back(n);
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
    for (TDBObject* record : records)
        if (!attempt->Noted(record))
            attempt->notes_.push_back({record, KeyState({record})});
}

bool TWriteAttempt::Noted(const TDBObject* record) const
{
    return std::any_of(notes_.begin(), notes_.end(),
                       [&](const TNote& n) { return n.record == record; });
}
