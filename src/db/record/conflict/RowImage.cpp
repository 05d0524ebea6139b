/*
 * Builds and keeps a record's image of its row, and answers whether that image may still be used.
 * A statement's result becomes a TReturnedRow, which TakeRowImage or TakeStoredRowImage combines
 * with the record's own values. Later lookups check the image against the record's current key,
 * and RowImageFor also against the database. After a store in the caller's transaction, a flag
 * shared with the commit callback decides whether the earlier row values still matter.
 */
#include "db/record/conflict/RowImage.h"

#include <algorithm>

#include "db/record/blob/ColumnContent.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

using TColumn = TRowImage::TColumn;

// The image's columns: each value as the row returned it, beside the
// record's.
std::vector<TColumn> ColumnsOf(const TDBObject& record, TReturnedRow row)
{
    const std::vector<TEigenschaft*> props = UpdatedProperties(record);
    std::vector<TColumn> columns;
    columns.reserve(props.size());
    // The values come in the order of the properties, some left out.
    auto returned = row.values.begin();
    // One pass suffices because ReturnedRow and WrittenRow walk the same property list and skip
    // blobs too. With properties A, B, C and values for A and C only, B does not match the waiting
    // C and takes the record's value, then C matches. Values in another order would be passed
    // over.
    for (TEigenschaft* e : props) {
        if (e->bBlob) {
            columns.push_back(HeldByRecord(*e));
            continue;
        }
        TColumn& c = columns.emplace_back(TColumn{e, {}, {}, e->vWert});
        if (returned != row.values.end() && returned->first == e)
            c.value = std::move((returned++)->second);
        else
            c.value = c.held;
    }
    return columns;
}

// What the row held before the update that wrote columns, for the columns it
// changed, while no commit confirmed an earlier update: from before that one.
std::shared_ptr<TRowImage::TUncommitted> Before(const TDBObject& record,
                                                const std::string& database,
                                                const std::vector<TColumn>& columns,
                                                const std::vector<TColumn>* held)
{
    // Keeps the oldest value across several updates in one open transaction. If a column goes from
    // 5 to 6 and then to 7, the second update finds 5 already noted and does not add 6. A column
    // that only the second update changes is added with what that update read.
    auto before = std::make_shared<TRowImage::TUncommitted>();
    const TRowImage* earlier = RowImageFor(record, database);
    const bool earlierOpen = earlier && earlier->uncommitted && !earlier->uncommitted->committed;
    before->beforeKnown = held && (!earlierOpen || earlier->uncommitted->beforeKnown);
    if (!before->beforeKnown)
        return before;
    if (earlierOpen)
        before->before = earlier->uncommitted->before;
    for (const TColumn& c : columns) {
        const TColumn* h = ImageColumn(*held, *c.e);
        if (h && !SameColumn(*h, c) && !ImageColumn(before->before, *c.e))
            before->before.push_back(*h);
    }
    return before;
}

}  // namespace

const char* const kRowVersionColumn = "ZEILENVERSION_";

TColumn HeldByRecord(TEigenschaft& e)
{
    if (e.bBlob)
        return {&e, Variant(), BlobDigest(e), Variant()};
    return {&e, e.vWert, {}, e.vWert};
}

// The property of a decides between digest and value, so both columns must belong to the same
// property.
bool SameColumn(const TColumn& a, const TColumn& b)
{
    return a.e->bBlob ? a.digest == b.digest : SameColumnValue(a.value, b.value);
}

// Compares with held, not with the row's value: a field still at 82.1 matches the 82.1 held then,
// though the row keeps 82.0999984741211.
bool UnchangedSince(const TColumn& here, const TColumn& seen)
{
    return here.e->bBlob ? here.digest == seen.digest : SameColumnValue(here.value, seen.held);
}

std::vector<TEigenschaft*> UpdatedProperties(const TDBObject& record)
{
    std::vector<TEigenschaft*> props;
    for (int i = 0; i < record.elEigenschaften->Count(); ++i)
        if (TEigenschaft* e = record.elEigenschaften->EigenschaftAt(i); !e->bNoUpdate)
            props.push_back(e);
    return props;
}

// A row last written by transaction 120 gives 120 when read in 125, but null when read in 120
// itself, where later writes would not change the number.
std::string RowVersionColumn()
{
    return std::string(
               "case when rdb$record_version = current_transaction then null else "
               "rdb$record_version end as ") +
           kRowVersionColumn;
}

// A column missing from q adds no pair, and ColumnsOf then falls back to the record's value. The
// pairs must stay in property order for that.
TReturnedRow ReturnedRow(TIBSQL& q, const TDBObject& record)
{
    TReturnedRow row;
    int hint = -1;
    for (const TEigenschaft* e : UpdatedProperties(record))
        if (!e->bBlob)
            if (TIBXSQLVAR* col = RecordColumn(q, e->asFeldname, hint))
                row.values.emplace_back(e, col->AsVariant());
    row.version = RowVersion(q);
    return row;
}

TReturnedRow WrittenRow(TIBSQL& q, const TDBObject& record)
{
    TReturnedRow row;
    int hint = -1;
    for (const TEigenschaft* e : UpdatedProperties(record))
        if (!e->bBlob)
            row.values.emplace_back(e, q.KeptParamValue(e->asParametername, hint));
    return row;
}

std::optional<TRowVersion> RowVersion(TIBSQL& q)
{
    // The hint stands one before the last column: 3 for five columns with indexes 0 to 4.
    int hint = q.FieldCount() - 2;
    TIBXSQLVAR* col = RecordColumn(q, kRowVersionColumn, hint);
    if (!col || col->IsNull() || !q.Database())
        return std::nullopt;
    return TRowVersion{col->AsInt64(), q.Database()->Attachment()};
}

// The key is copied as text from the record, so it must already be the row's key; once it changes,
// HasRowImage is false. With no uncommitted part, the image counts as committed.
void TakeRowImage(TDBObject& record, const std::string& database, const TReturnedRow& row)
{
    record.rowImage =
        TRowImage{VarToStr(record.ePK->vWert), database, ColumnsOf(record, row), {}, row.version};
    record.toldRowValues.clear();
}

void TakeStoredRowImage(TDBObject& record, const std::string& database, const TRecordTransaction& t,
                        const std::vector<TColumn>* held, const TReturnedRow& row)
{
    if (t.Private()) {
        TakeRowImage(record, database, row);
        return;
    }
    std::vector<TColumn> columns = ColumnsOf(record, row);
    // Must run before the new image is assigned below, because Before reads the earlier one from
    // the record.
    std::shared_ptr<TRowImage::TUncommitted> before = Before(record, database, columns, held);
    // The weak pointer keeps nothing alive: if the image was replaced or the record is gone by the
    // commit, the callback does nothing. Until it runs, committed stays false.
    t.Get()->AfterCommit([confirmed = std::weak_ptr<TRowImage::TUncommitted>(before)] {
        if (const auto u = confirmed.lock())
            u->committed = true;
    });
    record.rowImage = TRowImage{VarToStr(record.ePK->vWert), database, std::move(columns),
                                std::move(before), row.version};
    record.toldRowValues.clear();
}

void NoteRowColumn(TDBObject& record, const TColumn& column)
{
    if (!HasRowImage(record))
        return;
    // Only a column already in the image is replaced, together with its held value; what was noted
    // from before an open update stays.
    TRowImage& image = *record.rowImage;
    // The row no longer holds the image at its version.
    image.version.reset();
    for (TColumn& c : image.columns)
        if (c.e == column.e)
            c = column;
}

const TRowImage* RowImageFor(const TDBObject& record, const std::string& database)
{
    if (!HasRowImage(record) || record.rowImage->database != database)
        return nullptr;
    // An image stored in a transaction still open, without the row read before, is withheld until
    // the commit is confirmed.
    const auto& u = record.rowImage->uncommitted;
    return !u || u->committed || u->beforeKnown ? &*record.rowImage : nullptr;
}

bool HasRowImage(const TDBObject& record)
{
    return record.rowImage && !record.rowImage->database.empty() &&
           record.rowImage->key == VarToStr(record.ePK->vWert);
}

bool HasCommittedRowImage(const TDBObject& record)
{
    return HasRowImage(record) &&
           (!record.rowImage->uncommitted || record.rowImage->uncommitted->committed);
}

// A version read on attachment 3 yields nothing for attachment 4, even if the numbers are equal.
std::optional<int64_t> CertainRowVersion(const TRowImage& image, uint64_t attachment)
{
    if (!image.version || image.version->attachment != attachment)
        return std::nullopt;
    return image.version->number;
}

// Properties match by address, so a property of another record object finds nothing. The result
// points into columns and is valid only while that vector is unchanged.
const TColumn* ImageColumn(const std::vector<TColumn>& columns, const TEigenschaft& e)
{
    const auto c =
        std::find_if(columns.begin(), columns.end(), [&](const TColumn& c) { return c.e == &e; });
    return c == columns.end() ? nullptr : &*c;
}

const TColumn* UncommittedBefore(const TRowImage& image, const TEigenschaft& e)
{
    const auto& u = image.uncommitted;
    return u && !u->committed ? ImageColumn(u->before, e) : nullptr;
}
