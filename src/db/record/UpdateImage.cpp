/*
 * Records what updates change in a transaction and later finds out whether they reached the
 * database. While an image lives, BeforeUpdate finds it through a thread-local chain and Note
 * reads the row, keeping the former content of the columns about to change. Settle reads the rows
 * again and weighs each kept column against the written and the former value. It takes the written
 * values from the records themselves, which are held by pointer, so they must still exist then and
 * hold what was written.
 */
#include "db/record/UpdateImage.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "db/record/ColumnContent.h"
#include "db/record/RecordStatement.h"
#include "db/record/StoredRows.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

// The innermost image of this thread; previous_ links to those outside it. Images must therefore
// end in the reverse order of their creation, on the thread that made them.
thread_local TUpdateImage* gAktiv = nullptr;

// Where a property's column and, for a value, the flag "holds the written
// value" stand in the select.
struct TSpalte {
    TEigenschaft* e;
    int column;
    int flag;  // -1 for a blob
};

// The row of the record's key with the columns of props; a value column is
// followed by its flag, the engine comparing it with the bound value as the
// update's statement binds it.
std::string RowSelect(TDBObject& r, const std::vector<TEigenschaft*>& props,
                      std::vector<TSpalte>& spalten)
{
    // The key first: a row is found also where no column is asked for.
    std::string list = r.ePK->asFeldname;
    // Column 0 is the key. For a value, a blob and another value the numbers are 1 with flag 2, 3
    // without a flag, and 4 with flag 5.
    int n = 1;
    for (TEigenschaft* e : props) {
        list += ", " + e->asFeldname;
        TSpalte s{e, n++, -1};
        if (!e->bBlob) {
            // "is not distinct from" counts two nulls as equal, where "=" would yield null and so
            // flag 0.
            list += ", case when " + e->asFeldname +
                    " is not distinct from :" + e->asParametername + " then 1 else 0 end";
            s.flag = n++;
        }
        spalten.push_back(s);
    }
    return "select " + list + " from " + r.asTabellenname + " where " + r.ePK->asFeldname +
           " = :" + r.ePK->asParametername;
}

void BindRow(TIBSQL& q, TDBObject& r, const std::vector<TSpalte>& spalten)
{
    RecordParam(q.Params(), r.ePK->asParametername)->SetValue(r.ePK->vWert);
    for (const TSpalte& s : spalten)
        if (!s.e->bBlob)
            RecordParam(q.Params(), s.e->asParametername)->SetValue(s.e->vWert);
}

// The properties the update statement writes.
std::vector<TEigenschaft*> Geschrieben(TDBObject& r)
{
    std::vector<TEigenschaft*> props;
    for (int i = 0; i < r.elEigenschaften->Count(); ++i)
        if (TEigenschaft* e = r.elEigenschaften->EigenschaftAt(i); !e->bNoUpdate)
            props.push_back(e);
    return props;
}

}  // namespace

TUpdateImage::TUpdateImage(const TIBTransaction& tr) : tr_(tr), previous_(gAktiv)
{
    gAktiv = this;
}

TUpdateImage::~TUpdateImage()
{
    gAktiv = previous_;
}

void TUpdateImage::BeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr)
{
    // Only the innermost image for tr notes the update; images of other transactions are passed
    // over.
    for (TUpdateImage* image = gAktiv; image; image = image->previous_)
        if (&image->tr_ == &tr) {
            image->Note(record, db, tr);
            return;
        }
}

void TUpdateImage::Note(TDBObject& record, TIBDatabase& db, TIBTransaction& tr)
{
    std::vector<TSpalte> spalten;
    const std::string sql = RowSelect(record, Geschrieben(record), spalten);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(&tr);
    q->SQL().SetText(sql);
    BindRow(*q, record, spalten);
    q->ExecQuery();
    // Kept even without changes, so that Noted knows the record and SettleRow still asks whether
    // its row is there.
    TRow row{&record, {}};
    // Without a row the update fails on its own.
    for (const TSpalte& s : q->Eof() ? std::vector<TSpalte>() : spalten) {
        TIBXSQLVAR& col = *q->Fields(s.column);
        if (!s.e->bBlob) {
            if (q->Fields(s.flag)->AsInteger() == 0)
                row.changes.push_back({s.e, col.AsVariant(), {}});
            continue;
        }
        TBlobColumnContent vorher(col, s.e->nMaxMemoryStreamSize);
        if (!vorher.Holds(*s.e))
            row.changes.push_back({s.e, Variant(), vorher.Digest()});
    }
    q->Close();
    // When a column goes from 1 to 2 and then to 3, it keeps 1 as its former value; a column that
    // only the second write changes is added with what it held then.
    const auto noted = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const TRow& r) { return r.record == &record; });
    if (noted == rows_.end()) {
        rows_.push_back(std::move(row));
        return;
    }
    // A record written again keeps what its row held before the first
    // write; a column it changes only now held then what it holds now.
    for (TChange& c : row.changes)
        if (std::none_of(noted->changes.begin(), noted->changes.end(),
                         [&](const TChange& n) { return n.e == c.e; }))
            noted->changes.push_back(std::move(c));
}

TUpdateOutcome TUpdateImage::SettleRow(TIBDatabase& db, TRow& row)
{
    // The select follows the order of row.changes, so spalten[i] and row.changes[i] below speak of
    // the same column.
    std::vector<TEigenschaft*> props;
    for (const TChange& c : row.changes)
        props.push_back(c.e);
    std::vector<TSpalte> spalten;
    const std::string sql = RowSelect(*row.record, props, spalten);
    std::optional<TUpdateOutcome> outcome;
    AskStoredRows(
        db, sql,
        [&](TIBSQL& q) {
            // The binding runs again when the question is repeated after a lost connection, and an
            // answer from the broken attempt must not remain.
            outcome.reset();
            BindRow(q, *row.record, spalten);
        },
        [&](TIBSQL& q) {
            outcome = TUpdateOutcome::Stored;
            for (std::size_t i = 0; i < spalten.size(); ++i) {
                const TSpalte& s = spalten[i];
                const TChange& c = row.changes[i];
                TIBXSQLVAR& col = *q.Fields(s.column);
                // The former value counts only where the written one is not found, so a column
                // written back to what it once held is taken as stored.
                bool geschrieben = false, vorher = false;
                if (s.e->bBlob) {
                    TBlobColumnContent jetzt(col, s.e->nMaxMemoryStreamSize);
                    geschrieben = jetzt.Holds(*s.e);
                    vorher = !geschrieben && jetzt.Digest() == c.digest;
                } else {
                    geschrieben = q.Fields(s.flag)->AsInteger() == 1;
                    vorher = !geschrieben && SameColumnValue(c.before, col.AsVariant());
                }
                // With 1 before and 2 written, reading 2 leaves Stored, 1 ends as NotStored and 9
                // gives Undetermined. The loop goes on after a third value, since a later column
                // may still show its former one.
                if (vorher) {
                    outcome = TUpdateOutcome::NotStored;
                    return;
                }
                if (!geschrieben)
                    outcome = TUpdateOutcome::Undetermined;
            }
        });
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
        // One row not stored outweighs undetermined ones before it, so the remaining rows need not
        // be asked.
        if (r == TUpdateOutcome::NotStored)
            return r;
        if (r == TUpdateOutcome::Undetermined)
            outcome = r;
    }
    return outcome;
}
