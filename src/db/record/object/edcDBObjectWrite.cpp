// Inserting, updating and deleting a record's row, the administration
// update and the refresh of the datasets that show the table.

#include <optional>
#include <vector>

#include "db/record/blob/BlobColumn.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/keys/KeyState.h"
#include "db/record/statement/LockConflictRetry.h"
#include "db/record/messages/MissingRow.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/keys/SurrogateKeys.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/conflict/UpdateCheck.h"
#include "db/record/saves/UpdateImage.h"
#include "db/record/saves/WriteAttempt.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBCustomDataSet.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

namespace {

// What the row held before an insert: nothing.
const std::vector<TRowImage::TColumn> kKeineZeile;

void BindValue(TIBXSQLParams& params, const TEigenschaft& e)
{
    RecordParam(params, e.asParametername)->SetValue(e.vWert);
}

// Binds the blob's column form: reference, archive or content.
void BindBlob(TIBXSQLParams& params, TEigenschaft& e)
{
    struct ArchiveGone {
        TEigenschaft& e;
        ~ArchiveGone() { e.DeleteZipFile(); }
    } archiveGone{e};
    RecordParam(params, e.asParametername)->LoadFromStream(*BlobColumnSource(e));
}

// An update or delete that met no row has not done its work.
void CheckRowHit(TIBSQL& q, const TDBObject& r, bool write)
{
    if (q.RowsAffected() == 0)
        throw EDatensatzFehlt(MissingRowText(r, write));
}

// Calls f with a one-entry list holding dataset, or with no list.
template <class F>
bool WithOneDataset(TIBCustomDataSet* dataset, F f)
{
    if (!dataset)
        return f(nullptr);
    TDataSetList one{dataset};
    return f(&one);
}

}  // namespace

void TDBObject::BindWriteParams(TIBSQL& q, bool bInsert)
{
    TIBXSQLParams& params = q.Params();
    BindValue(params, *ePK);
    for (int i = 0; i < elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *elEigenschaften->EigenschaftAt(i);
        if (!bInsert && e.bNoUpdate)
            continue;
        if (e.bBlob)
            BindBlob(params, e);
        else
            BindValue(params, e);
    }
    if (bInsert)
        for (int i = 0; i < elForeignKeys->Count(); ++i)
            BindValue(params, *elForeignKeys->EigenschaftAt(i));
}

TIBTransaction* TDBObject::CheckCreateIBTransaction(TIBDatabase* db, TIBTransaction* tr,
                                                    bool& bCreated)
{
    bCreated = false;
    if (!db)
        return nullptr;
    if (tr)
        return tr;
    try {
        TIBTransaction* created = NewRecordTransaction(*db).release();
        bCreated = true;
        return created;
    } catch (const std::exception&) {
        return db->DefaultTransaction();
    }
}

TIBStoredProc* TDBObject::GetibspGetSurMul()
{
    return dmPat ? dmPat->SurrogateKeyProcedure() : nullptr;
}

AnsiString TDBObject::InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    if (!db)
        return "";
    AnsiString result;
    TUnsettledRow earlier = TUnsettledRow::None;
    {
        TRecordTransaction t(*this, db, tr);
        TWriteAttempt::BeforeWrite({this}, t.Get());
        const Variant keyBefore = ePK->vWert;
        const bool neu = bNeu;
        const bool marked = InsertUnsettled(*this);
        // The image the insert takes before its commit, put back when nothing is stored.
        const std::optional<TRowImage> imageBefore = rowImage;
        const std::vector<TRowImage::TColumn> toldBefore = toldRowValues;
        // What a lost commit answer of its own transaction puts back.
        std::optional<KeyState> before;
        if (t.Private())
            before.emplace(std::vector<TDBObject*>{this});
        TIBStoredProc* keySource = GetibspGetSurMul();
        bool drawn = false;
        const bool ok = t.Run(
            qInsert_, db, *slInsertSQL,
            [&](TIBSQL& q) {
                earlier = UnsettledInsertRow(*this, *db, *t.Get());
                if (earlier == TUnsettledRow::Stored)
                    return;
                // A lost commit answer of its own transaction is settled by the row.
                if (before)
                    t.CommitsInserts({this}, *before);
                BeforeWrite(db, t.Get());
                // Drawn inside the write transaction: a rolled-back insert uses no
                // key. An insert that may be stored keeps the key it drew.
                if (keySource && earlier == TUnsettledRow::None) {
                    ePK->vWert = Variant(DrawSurrogateKeys(*keySource, db, t.Get(), 1).front());
                    drawn = true;
                } else if (!keySource && earlier == TUnsettledRow::None &&
                           KeyFromOtherDatabase(*this, *db)) {
                    // Another database's key: the trigger makes one here.
                    ePK->vWert = Variant("NEWSUR");
                }
                BindWriteParams(q, true);
                q.Prepare();
                RunWithLockConflictRetry(nLockConflictRetrySleep, nLockConflictRetries,
                                         [&] { q.ExecQuery(); });
                // The insert trigger replaces "NEWSUR" by a key of its own.
                ePK->vWert = Variant(q.Fields(0)->AsString());
                const TReturnedRow returned = WrittenRow(q, *this);
                AfterWrite(db, t.Get());
                // Taken before the commit: one whose answer is lost may keep it.
                TakeStoredRowImage(*this, RawFileDatabaseMark(*db), t, &kKeineZeile, returned);
            },
            "returning " + ePK->asFeldname);
        if (ok) {
            bNeu = false;
            if (earlier != TUnsettledRow::Stored && !rowImage->database.empty())
                InsertSettled(*this, rowImage->database);
            result = VarToStr(ePK->vWert);
        } else if (!t.CommitAnswerLost()) {
            rowImage = imageBefore;
            toldRowValues = toldBefore;
            // A new record keeps the key it drew; a marked one, or one that
            // was stored, the key it had (a key from the trigger went with
            // the rollback). A lost commit answer settled it already.
            if (!drawn || !neu || marked)
                ePK->vWert = keyBefore;
        }
    }
    // Stored by the insert whose answer was lost: the row takes the values
    // the record holds now (its lookup wrote nothing, so a transaction of
    // the call's own may have ended before).
    if (!result.empty() && earlier == TUnsettledRow::Stored && !UpdateInDB(db, nullptr, tr))
        result.clear();
    UpdateOther(datasets);
    return result;
}

bool TDBObject::InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    return !InsertIntoDBSur(db, datasets, tr).empty();
}

bool TDBObject::UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    if (!db)
        return false;
    bool ok = false;
    {
        TRecordTransaction t(*this, db, tr);
        TWriteAttempt::BeforeWrite({this}, t.Get());
        std::string database;
        TRowBeforeUpdate before;
        TReturnedRow returned;
        // Where the row is still as the record's image has it, the update
        // alone; otherwise the row is read first.
        const std::optional<int64_t> version =
            t.Get() ? UnchangedRowVersion(*this, *db, *t.Get()) : std::nullopt;
        // Whether the statement met the row.
        const auto exec = [&](TIBSQL& q) {
            q.ExecQuery();
            if (q.RowsAffected() == 0)
                return false;
            returned = WrittenRow(q, *this);
            return true;
        };
        ok = t.Run(
            version ? qUpdateUnchanged_ : qUpdate_, db, *slUpdateSQL,
            [&](TIBSQL& first) {
                RunWithLockConflictRetry(
                    nLockConflictRetrySleep, nLockConflictRetries,
                    [&] {
                        CheckKeyDatabase(*this, *db);
                        BeforeWrite(db, t.Get());
                        // Bound first: a value its column cannot hold names its
                        // field, also when the read of the row meets it.
                        BindWriteParams(first, false);
                        first.Prepare();
                        if (version) {
                            BindUnchangedRowVersion(first, *version);
                            if (exec(first)) {
                                before = RowAtImageVersion(*this);
                                return;
                            }
                        }
                        TIBSQL& q =
                            version ? RecordStatement(qUpdate_, db, t.Get(), *slUpdateSQL) : first;
                        if (version) {
                            BindWriteParams(q, false);
                            q.Prepare();
                        }
                        before = CheckRowBeforeUpdate(*this, *db, *t.Get(), qRowSelect_);
                        if (!before.taken.empty())
                            BindWriteParams(q, false);
                        if (!exec(q))
                            throw EDatensatzFehlt(MissingRowText(*this, true));
                    },
                    [&] {
                        first.Unprepare();
                        if (qUpdate_)
                            qUpdate_->Unprepare();
                    });
                AfterWrite(db, t.Get());
                database = RawFileDatabaseMark(*db);
            },
            version ? UnchangedRowVersionLine() : std::string());
        if (ok) {
            bNeu = false;
            TakeStoredRowImage(*this, database, t, before.read ? &before.held : nullptr, returned);
        }
    }
    UpdateOther(datasets);
    return ok;
}

bool TDBObject::SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    // A record stored elsewhere whose insert here is unsettled is settled by it.
    if (bNeu || (db && SavedAsInsert(*this, *db)))
        return InsertIntoDB(db, datasets, tr);
    return UpdateInDB(db, datasets, tr);
}

bool TDBObject::SaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr)
{
    return WithOneDataset(dataset, [&](TDataSetList* list) { return SaveToDB(db, list, tr); });
}

bool TDBObject::SaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr)
{
    return SaveToDB(db, static_cast<TDataSetList*>(nullptr), tr);
}

bool TDBObject::EditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                                bool bReadFirst)
{
    return WithOneDataset(
        dataset, [&](TDataSetList* list) { return EditAndSaveToDB(db, list, tr, bReadFirst); });
}

bool TDBObject::EditAndSaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr,
                                bool bReadFirst)
{
    return EditAndSaveToDB(db, static_cast<TDataSetList*>(nullptr), tr, bReadFirst);
}

bool TDBObject::DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    if (!db)
        return false;
    // A failure rolls back only what this call started; a caller's
    // transaction is the caller's to end.
    TRecordTransaction t(*this, db, tr);
    const bool ok = t.Run(qDelete_, db, *slDeleteSQL, [&](TIBSQL& q) {
        BindValue(q.Params(), *ePK);
        q.Prepare();
        q.ExecQuery();
        CheckRowHit(q, *this, false);
    });
    UpdateOther(datasets);
    return ok;
}

bool TDBObject::DeleteFromDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr)
{
    return WithOneDataset(dataset, [&](TDataSetList* list) { return DeleteFromDB(db, list, tr); });
}

bool TDBObject::DeleteFromDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr)
{
    return DeleteFromDB(db, static_cast<TDataSetList*>(nullptr), tr);
}

bool TDBObject::ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    TRecordTransaction t(*this, db, tr);
    return t.Run(qVFUpdate_, db, *slVFUpdateSQL, [&](TIBSQL& q) {
        RunWithLockConflictRetry(
            nLockConflictRetrySleep, nLockConflictRetries,
            [&] {
                TIBXSQLParams& params = q.Params();
                BindValue(params, *ePK);
                for (int i = 0; i < elVerwaltungsfelder->Count(); ++i) {
                    TEigenschaft& e = *elVerwaltungsfelder->EigenschaftAt(i);
                    if (!e.bMussfeld)
                        continue;
                    if (e.bBlob) {
                        e.stmAktuell->SetPosition(0);
                        RecordParam(params, e.asParametername)->LoadFromStream(*e.stmAktuell);
                    } else {
                        BindValue(params, e);
                    }
                }
                q.Prepare();
                q.ExecQuery();
                CheckRowHit(q, *this, true);
            },
            [&] { q.Unprepare(); });
    });
}

bool TDBObject::UpdateOther(TDataSetList* datasets)
{
    if (!datasets)
        return true;
    try {
        for (TIBCustomDataSet* ds : *datasets)
            if (ds) {
                ds->Close();
                ds->Open();
            }
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

bool TDBObject::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    return true;
}
bool TDBObject::AfterWrite(TIBDatabase*, TIBTransaction*)
{
    return true;
}
