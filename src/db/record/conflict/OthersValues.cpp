/*
 * Keeps on the record the row values that a refused update found changed by others.
 * NoteOthersValues fills othersRowValues and leaves the properties alone. TakeOthersValues later
 * moves the values into the properties and the row image, then calls AfterRead once for all of
 * them.
 */
#include "db/record/conflict/OthersValues.h"

#include "db/record/blob/BlobColumn.h"
#include "db/record/conflict/UpdatedRow.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/saves/WriteAttempt.h"
#include "platform/ib/IBXSQLVar.h"

void NoteOthersValues(TDBObject& record, TUpdatedRow& row, const std::vector<std::size_t>& others,
                      const std::vector<TRowImage::TColumn>& held)
{
    record.othersRowValues.clear();
    for (const std::size_t i : others) {
        TOthersValue& v = record.othersRowValues.emplace_back(TOthersValue{held[i], nullptr});
        // Taken, the record holds what the row holds.
        v.column.held = v.column.value;
        if (!v.column.e->bBlob)
            continue;
        // The bytes go into a property of their own, so the record's blob stays as it is until the
        // values are taken.
        v.blob = std::make_shared<TEigenschaft>();
        v.blob->nMaxMemoryStreamSize = v.column.e->nMaxMemoryStreamSize;
        TIBXSQLVAR& stored = row.Column(i);
        LoadBlobBytes(*v.blob, stored.BlobSize(), [&](TStream& s) { stored.SaveToStream(s); });
    }
}

void ForgetOthersValues(TDBObject& record)
{
    record.othersRowValues.clear();
}

bool TakeOthersValues(TDBObject& record, TIBDatabase* db, TIBTransaction* tr)
{
    if (record.othersRowValues.empty())
        return false;
    // The list is emptied before any value is applied, so a second call returns false.
    const std::vector<TOthersValue> values = std::move(record.othersRowValues);
    record.othersRowValues.clear();
    for (const TOthersValue& v : values) {
        TEigenschaft& e = *v.column.e;
        if (v.blob) {
            TStream& stored = *v.blob->stmAktuell;
            stored.SetPosition(0);
            LoadBlobColumn(e, stored, stored.Size());
        } else {
            e.vWert = v.column.value;
        }
        // Value and held are equal here, so UnchangedSince counts a value column just taken as
        // untouched by the user.
        NoteRowColumn(record, v.column);
        if (tr)
            TWriteAttempt::Took(record, v.column, *tr);
    }
    // What the record derives from the values follows them.
    record.AfterRead(db, tr);
    return true;
}
