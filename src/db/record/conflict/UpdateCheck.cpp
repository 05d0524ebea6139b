#include "db/record/conflict/UpdateCheck.h"

#include <string>

#include "db/record/blob/BlobColumn.h"
#include "db/record/blob/ColumnContent.h"
#include "db/record/conflict/ConflictText.h"
#include "db/record/conflict/OthersValues.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/MissingRow.h"
#include "db/record/conflict/RowImage.h"
#include "db/record/saves/UpdateImage.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/conflict/UpdatedRow.h"
#include "db/record/saves/WriteAttempt.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

using TColumn = TRowImage::TColumn;

// What column i of the row holds, in the image's form.
TColumn RowHolds(TUpdatedRow& row, std::size_t i)
{
    TEigenschaft& e = row.Property(i);
    if (e.bBlob)
        return {&e, Variant(), row.Blob(i).Digest(), Variant()};
    return {&e, row.Value(i), {}, Variant()};
}

void TakeRowValue(TEigenschaft& e, TUpdatedRow& row, std::size_t i)
{
    if (!e.bBlob) {
        e.vWert = row.Value(i);
        return;
    }
    TIBXSQLVAR& column = row.Column(i);
    LoadBlobColumn(e, column.BlobSize(), [&](TStream& s) { column.SaveToStream(s); });
}

void AddConflict(TConflictMessage& message, TUpdatedRow& row, std::size_t i, const TColumn& there)
{
    TEigenschaft& e = *there.e;
    if (e.bBlob)
        message.AddBlob(e, row.Blob(i));
    else
        message.AddValue(e, there.value);
}

void NoteTold(std::vector<TColumn>& told, const TColumn& there)
{
    for (TColumn& c : told)
        if (c.e == there.e) {
            c = there;
            return;
        }
    told.push_back(there);
}

// Whether column i of the row holds what the record holds: a value as the
// engine compares it with the bound one, a blob by its digest.
bool RowHoldsRecordValue(const TUpdatedRow& row, std::size_t i, const TColumn& here,
                         const TColumn& there)
{
    return here.e->bBlob ? here.digest == there.digest : row.HoldsWritten(i);
}

// The record's value of column i is the one it held when the image was
// taken, or one the column keeps as the row kept it then (82.1 shown and
// read back where a float column kept 82.0999984741211): the user left it
// as it was.
bool LeftAsItWas(const TUpdatedRow& row, std::size_t i, const TColumn& here, const TColumn& seen)
{
    return UnchangedSince(here, seen) ||
           (!here.e->bBlob && SameColumnValue(row.Kept(i, here.value), seen.value));
}

// Settles each column another workstation changed since the image; raises
// where the record changed it too, having taken nothing.
std::vector<TEigenschaft*> SettleWithImage(TDBObject& record, const TRowImage& image,
                                           TUpdatedRow& row, const std::vector<TColumn>& held,
                                           const TIBTransaction& tr)
{
    std::vector<std::size_t> take;
    std::vector<std::size_t> conflicts;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const TColumn& there = held[i];
        TEigenschaft& e = *there.e;
        const TColumn* seen = ImageColumn(image.columns, e);
        if (!seen)
            continue;
        const TColumn* before = UncommittedBefore(image, e);
        const TColumn* told = ImageColumn(record.toldRowValues, e);
        if (SameColumn(there, *seen) || (before && SameColumn(there, *before)) ||
            (told && SameColumn(there, *told)))
            continue;
        // Unchanged here since the image: the other workstation's value stays.
        const TColumn here = HeldByRecord(e);
        if (!before && LeftAsItWas(row, i, here, *seen))
            take.push_back(i);
        else if (!RowHoldsRecordValue(row, i, here, there))
            conflicts.push_back(i);
    }
    // Refused, the record takes none of the other workstation's values; a
    // dialog shown again does (OthersValues.h).
    NoteOthersValues(record, row, conflicts.empty() ? std::vector<std::size_t>() : take, held);
    if (!conflicts.empty()) {
        TConflictMessage message(RecordKindWords(record));
        for (const std::size_t i : conflicts) {
            AddConflict(message, row, i, held[i]);
            NoteTold(record.toldRowValues, held[i]);
        }
        throw EAenderungskonflikt(message.Text(), message.Details());
    }
    std::vector<TEigenschaft*> taken;
    for (const std::size_t i : take) {
        TEigenschaft& e = *held[i].e;
        TakeRowValue(e, row, i);
        TColumn column = held[i];
        column.held = column.value;
        NoteRowColumn(record, column);
        TWriteAttempt::Took(record, column, tr);
        taken.push_back(&e);
    }
    return taken;
}

}  // namespace

std::optional<int64_t> UnchangedRowVersion(const TDBObject& record, TIBDatabase& db,
                                           const TIBTransaction& tr)
{
    if (TUpdateImage::For(tr))
        return std::nullopt;
    const TRowImage* image = RowImageFor(record, RawFileDatabaseMark(db));
    return image ? CertainRowVersion(*image, db.Attachment()) : std::nullopt;
}

std::string UnchangedRowVersionLine()
{
    return std::string("and rdb$record_version = :") + kRowVersionColumn;
}

void BindUnchangedRowVersion(TIBSQL& q, int64_t version)
{
    RecordParam(q.Params(), kRowVersionColumn)->SetAsInt64(version);
}

TRowBeforeUpdate RowAtImageVersion(const TDBObject& record)
{
    return {true, record.rowImage->columns, {}};
}

TRowBeforeUpdate CheckRowBeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr,
                                      std::unique_ptr<TIBSQL>& slot)
{
    TRowBeforeUpdate result;
    TUpdateImage* noting = TUpdateImage::For(tr);
    const TRowImage* image = RowImageFor(record, RawFileDatabaseMark(db));
    if (!image && !noting)
        return result;
    TUpdatedRow row(record, db, tr, true, image != nullptr, slot);
    if (!row.Found())
        throw EDatensatzFehlt(MissingRowText(record, true));
    result.read = true;
    for (std::size_t i = 0; i < row.Count(); ++i)
        result.held.push_back(RowHolds(row, i));
    if (image)
        result.taken = SettleWithImage(record, *image, row, result.held, tr);
    // What the record derives from the values it took (a blob's list or
    // structure, written again by BeforeWrite) follows them.
    if (!result.taken.empty())
        record.AfterRead(&db, &tr);
    if (noting)
        noting->Note(record, row, result.taken);
    return result;
}
