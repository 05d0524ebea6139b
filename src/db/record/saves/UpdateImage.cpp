/*
 * Remembers what updates in a transaction changed and later reads the rows back to tell whether a
 * commit took effect. Live images form a chain per thread through previous_, in which For finds
 * the innermost one for a transaction. Note adds each written record to its rows_; Settle then
 * passes these to SettleRow, which compares every noted column with the written value and with the
 * earlier one. Records and properties are held as plain pointers, so they must still exist when
 * Settle runs.
 */
#include "db/record/saves/UpdateImage.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "db/record/blob/ColumnContent.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/conflict/UpdatedRow.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

thread_local TUpdateImage* gAktiv = nullptr;

}  // namespace

TUpdateImage::TUpdateImage(const TIBTransaction& tr) : tr_(tr), previous_(gAktiv)
{
    gAktiv = this;
}

TUpdateImage::~TUpdateImage()
{
    // Images have to go in the reverse order of their making and on the same thread, or gAktiv
    // would be left pointing at one that is gone.
    gAktiv = previous_;
}

TUpdateImage* TUpdateImage::For(const TIBTransaction& tr)
{
    for (TUpdateImage* image = gAktiv; image; image = image->previous_)
        if (&image->tr_ == &tr)
            return image;
    return nullptr;
}

void TUpdateImage::Note(TDBObject& record, TUpdatedRow& row,
                        const std::vector<TEigenschaft*>& taken)
{
    TRow noted{&record, {}};
    // Without a row the update fails on its own.
    for (std::size_t i = 0; row.Found() && i < row.Count(); ++i) {
        TEigenschaft& e = row.Property(i);
        if (std::find(taken.begin(), taken.end(), &e) != taken.end())
            continue;
        // A column whose row already holds the value to be written is left out: finding that value
        // later could not tell a commit from a rollback.
        if (!e.bBlob) {
            if (!row.HoldsWritten(i))
                noted.changes.push_back({&e, row.Value(i), {}});
            continue;
        }
        TBlobColumnContent& vorher = row.Blob(i);
        if (!vorher.Holds(e))
            noted.changes.push_back({&e, Variant(), vorher.Digest()});
    }
    // Say a first write takes A from 1 to 2 and a second takes A to 3 and B from 5 to 6: the image
    // keeps A with 1 and gains B with 5.
    const auto earlier = std::find_if(rows_.begin(), rows_.end(),
                                      [&](const TRow& r) { return r.record == &record; });
    // The record is added even when it has no changes, so that Noted finds it and Settle still
    // asks for its row.
    if (earlier == rows_.end()) {
        rows_.push_back(std::move(noted));
        return;
    }
    // A record written again keeps what its row held before the first
    // write; a column it changes only now held then what it holds now.
    for (TChange& c : noted.changes)
        if (std::none_of(earlier->changes.begin(), earlier->changes.end(),
                         [&](const TChange& n) { return n.e == c.e; }))
            earlier->changes.push_back(std::move(c));
}

TUpdateOutcome TUpdateImage::SettleRow(TIBDatabase& db, TRow& row)
{
    std::vector<TEigenschaft*> props;
    for (const TChange& c : row.changes)
        props.push_back(c.e);
    std::vector<TRowColumn> spalten;
    // The loop below pairs spalten[i] with row.changes[i], so the columns must come back in the
    // order of props.
    const std::string sql = RowSelect(*row.record, props, true, false, spalten);
    std::optional<TUpdateOutcome> outcome;
    AskStoredRows(
        db, sql,
        [&](TIBSQL& q) {
            // Binding can happen again when the question is repeated, so the result of a pass that
            // broke off is dropped first.
            outcome.reset();
            BindRowSelect(q, *row.record, spalten);
        },
        [&](TIBSQL& q) {
            outcome = TUpdateOutcome::Stored;
            for (std::size_t i = 0; i < spalten.size(); ++i) {
                const TRowColumn& s = spalten[i];
                const TChange& c = row.changes[i];
                TIBXSQLVAR& col = *q.Fields(s.column);
                // With 5 noted before and 7 written, a column holding 7 counts as written, 5 as
                // not stored, and 9 leaves the outcome undetermined.
                bool geschrieben = false, vorher = false;
                if (s.e->bBlob) {
                    TBlobColumnContent jetzt(col, s.e->nMaxMemoryStreamSize);
                    geschrieben = jetzt.Holds(*s.e);
                    vorher = !geschrieben && jetzt.Digest() == c.digest;
                } else {
                    geschrieben = q.Fields(s.flag)->AsInteger() == 1;
                    vorher = !geschrieben && SameColumnValue(c.before, col.AsVariant());
                }
                // One column with its earlier value decides the whole row, even after another
                // column made it undetermined.
                if (vorher) {
                    outcome = TUpdateOutcome::NotStored;
                    return;
                }
                if (!geschrieben)
                    outcome = TUpdateOutcome::Undetermined;
            }
        });
    // No row came back, so the outcome was never set.
    return outcome.value_or(TUpdateOutcome::NotStored);
}

bool TUpdateImage::Noted(const TDBObject& record) const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const TRow& r) { return r.record == &record; });
}

TUpdateOutcome TUpdateImage::Settle(TIBDatabase& db)
{
    TUpdateOutcome outcome = TUpdateOutcome::Stored;
    for (TRow& row : rows_) {
        const TUpdateOutcome r = SettleRow(db, row);
        if (r == TUpdateOutcome::NotStored)
            return r;
        // The loop goes on, because a later row may still prove that nothing was stored.
        if (r == TUpdateOutcome::Undetermined)
            outcome = r;
    }
    return outcome;
}
