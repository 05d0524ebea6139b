/*
 * Compares a row with the image the record has of it before an update, and merges or refuses.
 * CheckRowBeforeUpdate reads the row, settles differences against the image, lets the record
 * derive its data again and last hands the row to the transaction's update image, if there is one.
 * The UnchangedRowVersion functions serve a shorter way: the update carries the image's row
 * version as a condition, and RowAtImageVersion supplies the result from the image instead of from
 * a read.
 */
#include "db/record/UpdateCheck.h"

#include <string>

#include "db/edit/EditBinding.h"
#include "db/record/BlobColumn.h"
#include "db/record/ColumnContent.h"
#include "db/record/DatabaseMark.h"
#include "db/record/FieldLabel.h"
#include "db/record/MissingRow.h"
#include "db/record/RowImage.h"
#include "db/record/UpdateImage.h"
#include "db/record/RecordStatement.h"
#include "db/record/UpdatedRow.h"
#include "db/record/WriteAttempt.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

using TColumn = TRowImage::TColumn;

// Counted in bytes, before the ellipsis and the quotes are added.
constexpr std::size_t kShownLength = 60;

// What column i of the row holds, in the image's form.
TColumn RowHolds(TUpdatedRow& row, std::size_t i)
{
    TEigenschaft& e = row.Property(i);
    if (e.bBlob)
        return {&e, Variant(), row.Blob(i).Digest()};
    return {&e, row.Value(i), {}};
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

// A value as the user's dialog shows it, on one line and not too long.
std::string Shown(const TEigenschaft& e, const Variant& v)
{
    // One boolean side is enough, so that a value held in another type on the other side is still
    // shown as ja or nein; null falls through to ValueText.
    const bool flag = e.vWert.VarType() == varBoolean || v.VarType() == varBoolean;
    std::string text = flag && !v.IsEmptyOrNull()
                           ? (SameColumnValue(v, Variant(true)) ? "ja" : "nein")
                           : ValueText(e, v);
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    if (text.empty())
        return "(leer)";
    if (text.size() > kShownLength) {
        // text[cut] is the first byte dropped. With a two-byte character at 59 and 60, byte 60 is
        // a continuation byte, so cut moves to 59 and the whole character goes.
        std::size_t cut = kShownLength;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a UTF-8 character
        text = text.substr(0, cut) + "…";
    }
    return "„" + text + "“";
}

std::string ConflictLine(const TEigenschaft& e, const TColumn& there)
{
    if (e.bBlob)
        return FieldLabel(e) + ": dort und hier geändert";
    return FieldLabel(e) + ": dort " + Shown(e, there.value) + ", hier " + Shown(e, e.vWert);
}

void NoteTold(std::vector<TColumn>& told, const TColumn& there)
{
    // One entry per property: a later conflict replaces the value told before, so only the latest
    // one counts as known to the user.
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

// Settles each column another workstation changed since the image; raises
// where the record changed it too, having taken nothing.
std::vector<TEigenschaft*> SettleWithImage(TDBObject& record, const TRowImage& image,
                                           TUpdatedRow& row, const std::vector<TColumn>& held,
                                           const TIBTransaction& tr)
{
    // Columns are only sorted into the two lists at first, so that a conflict in the last column
    // still finds the record's values untouched.
    std::vector<std::size_t> take;
    std::vector<TColumn> conflicts;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const TColumn& there = held[i];
        TEigenschaft& e = *there.e;
        const TColumn* seen = ImageColumn(image.columns, e);
        if (!seen)
            continue;
        const TColumn* before = UncommittedBefore(image, e);
        const TColumn* told = ImageColumn(record.toldRowValues, e);
        // With 5 in the image and 7 in the row, a record holding 5 takes 7 and one holding 8 is
        // refused. The 7 is then noted as told, so the next save passes here and 8 replaces it; if
        // the row holds 9 by then, the save is refused again.
        if (SameColumn(there, *seen) || (before && SameColumn(there, *before)) ||
            (told && SameColumn(there, *told)))
            continue;
        // Unchanged here since the image: the other workstation's value stays.
        const TColumn here = HeldByRecord(e);
        // A column with a value from UncommittedBefore is not taken even if the record still
        // matches the image; it is a conflict unless the row holds the record's value.
        if (!before && UnchangedSince(here, *seen))
            take.push_back(i);
        else if (!RowHoldsRecordValue(row, i, here, there))
            conflicts.push_back(there);
    }
    if (!conflicts.empty()) {
        std::string text =
            RecordKindWords(record) + " wurde inzwischen an einem anderen Arbeitsplatz geändert:";
        for (const TColumn& there : conflicts) {
            text += "\n" + ConflictLine(*there.e, there);
            NoteTold(record.toldRowValues, there);
        }
        throw EAenderungskonflikt(text +
                                  "\nIhre Änderungen wurden nicht gespeichert. Speichern Sie "
                                  "erneut (OK), ersetzen Ihre Werte die des anderen "
                                  "Arbeitsplatzes; mit Abbrechen bleiben dessen Werte erhalten.");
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
    // An update image of tr needs the row's content from before the update, so the row has to be
    // read and the shorter way is closed.
    if (!HasRowImage(record) || TUpdateImage::For(tr))
        return std::nullopt;
    const TRowImage* image = RowImageFor(record, RawFileDatabaseMark(db));
    return image ? CertainRowVersion(*image) : std::nullopt;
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
    // The record must have an image, as rowImage is used unchecked. read is true although held
    // comes from the image and not from a select.
    return {true, record.rowImage->columns, {}};
}

TRowBeforeUpdate CheckRowBeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr,
                                      std::unique_ptr<TIBSQL>& slot)
{
    TRowBeforeUpdate result;
    TUpdateImage* noting = TUpdateImage::For(tr);
    const TRowImage* image =
        HasRowImage(record) ? RowImageFor(record, RawFileDatabaseMark(db)) : nullptr;
    if (!image && !noting)
        return result;
    TUpdatedRow row(record, db, tr, true, image != nullptr, slot);
    if (!row.Found())
        throw EDatensatzFehlt(MissingRowText(record, true));
    result.read = true;
    for (std::size_t i = 0; i < row.Count(); ++i)
        result.held.push_back(RowHolds(row, i));
    // Settling may change the record's values, so AfterRead and Note come after it; on a conflict
    // neither runs.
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
