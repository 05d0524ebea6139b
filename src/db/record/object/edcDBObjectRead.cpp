// Reading a record's row by its key.

#include "db/record/blob/BlobColumn.h"
#include "db/record/statement/ChangedWhileRead.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/conflict/RowImage.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

void TDBObject::ReadProgress(const AnsiString& s1, const AnsiString& s2, const AnsiString& s3,
                             int nProzent)
{
    if (bDBProgress)
        DBProgress(s1, s2, s3, nProzent);
}

// Needs q to stand on a row. If a column fails to read, the values filled before it stay, while
// bNeu and the row image are not touched.
void TDBObject::FillFromRow(TIBSQL& q)
{
    // The values as read: the record's.
    const TReturnedRow row{{}, RowVersion(q)};
    int hint = -1;
    const auto Column = [&](TIBSQL& q, const TEigenschaft& e) {
        return RecordColumn(q, e.asFeldname, hint);
    };
    for (int i = 0; i < elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *elEigenschaften->EigenschaftAt(i);
        ReadProgress(e.asFeldname, "", "Eigenschaft", 0);
        TIBXSQLVAR* col = Column(q, e);
        // A property without a column in the result keeps its value, as do foreign keys below; an
        // administration field is emptied instead.
        if (!col)
            continue;
        if (e.bBlob) {
            // LoadBlobColumn supplies the stream and the lambda writes the column into it, so the
            // first progress report comes before the blob is finished and the second after.
            LoadBlobColumn(e, col->BlobSize(), [&](TStream& target) {
                col->SaveToStream(target);
                ReadProgress(e.asFeldname, "gelesen und in Stream geschrieben", "EBlob", 100);
            });
            ReadProgress(e.asFeldname, "nach Unzip", "EBlob", 100);
        } else {
            e.vWert = col->AsVariant();
            ReadProgress(e.asFeldname, "gelesen", "Enormal", 100);
        }
    }
    for (int i = 0; i < elForeignKeys->Count(); ++i) {
        TEigenschaft& e = *elForeignKeys->EigenschaftAt(i);
        if (TIBXSQLVAR* col = Column(q, e)) {
            e.vWert = col->AsVariant();
            ReadProgress(e.asFeldname, "", "FK", 100);
        }
    }
    for (int i = 0; i < elVerwaltungsfelder->Count(); ++i) {
        TEigenschaft& e = *elVerwaltungsfelder->EigenschaftAt(i);
        TIBXSQLVAR* col = Column(q, e);
        if (!col) {
            e.vWert = Variant("");
        } else {
            e.vWert = col->AsVariant();
            ReadProgress(e.asFeldname, "gelesen", "VFnormal", 100);
            // Administration fields hold "" in place of NULL, as the constructor's text fields do.
            // Properties and foreign keys keep NULL.
            if (e.vWert.IsNull())
                e.vWert = Variant("");
        }
        ReadProgress(e.asFeldname, "", "VF", 0);
    }
    bNeu = false;
    // Comes last, when the record holds all values of the row. The row version in it was taken
    // before the first column was read.
    TakeRowImage(*this, RawFileDatabaseMark(*q.Database()), row);
}

// True means the read ran without an error, not that a row was found. With no row for the key, the
// values and bNeu stay as they were, so a new record is still new.
bool TDBObject::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    bool result = false;
    TRecordTransaction t(*this, db, tr, TRecordUse::ReadOnly);
    // Declared outside the try so that the handler can release the statement. It is still null if
    // RecordStatement itself threw.
    TIBSQL* q = nullptr;
    try {
        q = &RecordStatement(qRead_, db, t.Get(), *slReadSQL);
        t.Start();
        ReadProgress("Vor Before Read", "", "", 0);
        // Runs inside the started transaction and before the key is bound, so a key changed by an
        // override is the one searched for.
        BeforeRead(db, t.Get());
        ReadProgress("Nach Before Read", "", "", 100);
        RecordParam(q->Params(), ePK->asParametername)->SetAsString(VarToStr(ePK->vWert));
        ReadProgress("Vor Prepare", "", "", 0);
        q->Prepare();
        ReadProgress("Nach Prepare vor Open", "", "", 100);
        // Execute, fill and close stand together, so each run of the lambda queries afresh and
        // fills the record from that result.
        ReadAgainIfChanged([&] {
            q->ExecQuery();
            ReadProgress("Nach Open", "", "", 100);
            if (!q->Eof()) {
                FillFromRow(*q);
                // The row is there: an insert of it whose answer was lost is settled.
                InsertSettled(*this, RawFileDatabaseMark(*db));
            }
            q->Close();
        });
        result = true;
    } catch (const std::exception& e) {
        if (q)
            ReleaseStatement(*q);
        ShowReadError(e, *this);
    }
    // Also runs after a failed read or one without a row, so an override must not take the record
    // as filled. An exception from it leaves ReadFromDB before the commit.
    AfterRead(db, t.Get());
    try {
        t.Commit();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        // The record keeps the values it read, although the caller gets false.
        result = false;
    }
    return result;
}

bool TDBObject::BeforeRead(TIBDatabase*, TIBTransaction*)
{
    return true;
}
bool TDBObject::AfterRead(TIBDatabase*, TIBTransaction*)
{
    return true;
}
