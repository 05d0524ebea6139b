/*
 * Loads twenty numbered profile rows into fixed slots, saves them as a group and runs the modal
 * dialog that edits them. The constructor fills the slots with fresh profiles, lets the table rows
 * replace them and then creates the dialog. The EditAndSaveToDB overloads put the database, data
 * sets and transaction into members before they hand over to the base class, and
 * EditFelderZuweisen copies these members to the dialog. Slots and dialog frames share one index,
 * so profile i is edited in frame i.
 */
#include "training/edcLastprofile.h"

#include <thread>

#include "db/record/blob/BlobColumn.h"
#include "db/record/statement/ChangedWhileRead.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/conflict/RowImage.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalResult.h"
#include "training/LastProfilBindung.h"
#include "training/edcLastprofil.h"
#include "training/edflastprofil.h"
#include "training/edfrLP.h"

namespace {

// The window stays responsive between the profiles.
void Yield()
{
    ProcessMessages();
    std::this_thread::yield();
}

std::unique_ptr<TLastProfil> NeuesProfil(int nummer)
{
    auto p = std::make_unique<TLastProfil>();
    p->EsName("Nummer")->vWert = Variant(int32_t(nummer));
    return p;
}

// The row's values into the profile: blobs into their streams, other
// values unless NULL; the administration fields stay.
void ZeileLesen(TIBSQL& q, TDBObject& p)
{
    int hint = -1;
    if (TIBXSQLVAR* col = RecordColumn(q, p.ePK->asFeldname, hint))
        p.ePK->vWert = col->AsVariant();
    // Own properties come first, then foreign keys. A property whose column the query did not
    // return is skipped and keeps its value.
    for (TEigenschaftsListe* liste : {p.elEigenschaften.get(), p.elForeignKeys.get()})
        for (int i = 0; i < liste->Count(); ++i) {
            TEigenschaft& e = *liste->EigenschaftAt(i);
            TIBXSQLVAR* col = RecordColumn(q, e.asFeldname, hint);
            if (!col)
                continue;
            // Blobs are loaded without a NULL test; only the other branch asks for NULL.
            if (e.bBlob) {
                LoadBlobColumn(e, col->BlobSize(), [&](TStream& s) { col->SaveToStream(s); });
                // Writing the blob leaves the stream at its end, so it is rewound for the next
                // reader.
                if (e.stmAktuell)
                    e.stmAktuell->SetPosition(0);
            } else if (!col->IsNull()) {
                // The caller passes a newly made profile, so a NULL column leaves its initial
                // value, not one from an earlier row.
                e.vWert = col->AsVariant();
            }
        }
}

}  // namespace

// The table name is taken from the first profile before the read, because ReadFromDB builds its
// SQL from it. Without dm the database is null, the read returns false and the fresh profiles
// stay. A failed read does not stop the construction.
TLastProfile::TLastProfile(TdmPat* dm) : TDBObject(nullptr), dmPatLP(dm)
{
    for (int i = 0; i < Anzahl; ++i)
        lLastProfile.push_back(NeuesProfil(i + 1));
    asTabellenname = lLastProfile.front()->asTabellenname;
    TIBDatabase* db = dm ? dm->ibdbQuillstore : nullptr;
    ReadFromDB(db, db ? db->DefaultTransaction() : nullptr);
    fmLastProfile = std::make_unique<TfmLastProfile>();
}

// Members would otherwise be destroyed in reverse order of declaration, the dialog before the
// profiles. The explicit clear releases the profiles first.
TLastProfile::~TLastProfile()
{
    lLastProfile.clear();
    fmLastProfile.reset();
}

bool TLastProfile::ReadFromDB(TIBDatabase* db, TIBTransaction* tr)
{
    if (!db)
        return false;
    TRecordTransaction t(*this, db, tr, TRecordUse::ReadOnly);
    // Declared outside the guarded block so that the statement can still be released after an
    // error inside it.
    std::unique_ptr<TIBSQL> q;
    const bool ok = ShownErrors([&] {
        q = std::make_unique<TIBSQL>(nullptr);
        q->SetDatabase(db);
        q->SetTransaction(t.Get());
        // With two rows of the same number the one read later ends up in the slot.
        q->SQL().SetText("Select " + asTabellenname + ".*, " + RowVersionColumn() + " from " +
                         asTabellenname + " order by nNummer_;");
        t.Start();
        StartTransactionIfIdle(t.Get());  // as a dataset does with the caller's
        q->Prepare();
        // The whole pass from ExecQuery to Close is handed over as one unit, so a repetition
        // starts again at the first row and replaces the slots anew.
        ReadAgainIfChanged([&] {
            for (q->ExecQuery(); !q->Eof(); q->Next()) {
                // The row is read into a new object first; an error while reading it leaves the
                // slot's present profile alone.
                auto p = std::make_unique<TLastProfil>();
                ZeileLesen(*q, *p);
                p->bNeu = false;
                // Each profile keeps its image of its row, as a read of one does.
                TakeRowImage(*p, RawFileDatabaseMark(*db), ReturnedRow(*q, *p));
                const Variant& nummer = p->EsName("Nummer")->vWert;
                // A number that is not numeric counts as 0 and is dropped by the range test, as 21
                // would be. Number 3 goes to slot 2.
                const int n = nummer.IsNumeric() ? nummer.AsInteger() : 0;
                if (n < 1 || n > Anzahl)
                    continue;
                // The reference is taken before the move, since p is null afterwards while the
                // object itself stays where it is.
                TLastProfil& neu = *p;
                lLastProfile[std::size_t(n - 1)] = std::move(p);
                neu.AfterRead(db, t.Get());
                // Cleared with the first row that reaches a slot; a table without usable rows
                // leaves the flag as it was.
                bNeu = false;
            }
            q->Close();
        });
        t.Commit();
    });
    if (q)
        ReleaseStatement(*q);
    return ok;
}

bool TLastProfile::SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr)
{
    bool alle = true;
    // The call stands left of && so that it runs whatever alle holds. With alle in front, a
    // failure in slot 4 would leave slots 5 to 19 unsaved.
    for (const auto& p : lLastProfile)
        alle = p->SaveToDB(db, datasets, tr) && alle;
    return alle;
}

bool TLastProfile::DeleteFromDB(TIBDatabase*, TDataSetList*, TIBTransaction*)
{
    return false;
}

// Both lookups use at(), so an index without a slot or frame throws; a negative one becomes a huge
// unsigned value and throws too.
void TLastProfile::Binden(int i)
{
    LastProfilBinden(Profil(i), *fmLastProfile->lFrames.at(std::size_t(i)), true);
}

void TLastProfile::EditFelderZuweisen()
{
    if (!fmLastProfile)
        fmLastProfile = std::make_unique<TfmLastProfile>();
    fmLastProfile->ibdbLP = ibdbEdit;
    fmLastProfile->ibtaLP = ibtaEdit;
    fmLastProfile->lDataSetsLP = lEditDataSets;
    // The result is not used: an error ends the remaining bindings, but the method returns
    // normally.
    ShownErrors([&] {
        for (int i = 0; i < Anzahl; ++i) {
            Yield();
            Binden(i);
        }
    });
}

int TLastProfile::Edit()
{
    // The caller gets mrNone when an error ends the preparation before the dialog has been shown.
    int result = mrNone;
    ShownErrors([&] {
        EditFelderZuweisen();
        for (int i = 0; i < Anzahl; ++i) {
            Yield();
            Binden(i);
            Profil(i).EditFelderFuellen();
            fmLastProfile->lFrames.at(std::size_t(i))->KontrollenAnpassen();
        }
        // The count only goes to the dialog; all twenty profiles are bound, filled and read back
        // whatever it is.
        fmLastProfile->SetnAnzahl(nAnzahl);
        fmLastProfile->SetnAktuell(nAktuell);
        for (;;) {
            result = fmLastProfile->ShowModal();
            if (result != mrOk)
                break;
            // Asked before any profile is read, so unreadable input reopens the dialog with no
            // profile changed in this round.
            if (!fmLastProfile->FelderLesbar())
                continue;
            bool alle = true;
            // Each profile reads its controls even after another has failed. Those that succeeded
            // already hold the new values when the dialog opens again.
            for (const auto& p : lLastProfile)
                alle = p->EditFelderLesen() && alle;
            if (alle)
                break;
        }
    });
    return result;
}

bool TLastProfile::EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                   bool bReadFirst)
{
    ibdbEdit = db;
    lEditDataSets = datasets;
    ibtaEdit = tr;
    return TDBObject::EditAndSaveToDB(db, datasets, tr, bReadFirst);
}

bool TLastProfile::EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                   int count, int preselected)
{
    // Both values must be set before the call, because Edit passes them to the dialog. The false
    // means that the profiles are edited as they stand, without a read first.
    nAnzahl = count;
    nAktuell = preselected;
    return EditAndSaveToDB(db, datasets, tr, false);
}

bool TLastProfile::EditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                                   int count, int preselected)
{
    TDataSetList list{dataset};
    // A null data set is passed on as no list, not as a list holding a null.
    return EditAndSaveToDB(db, dataset ? &list : nullptr, tr, count, preselected);
}

// A literal nullptr would fit the list and the data set overload equally well and be ambiguous;
// this overload takes it and chooses the list form.
bool TLastProfile::EditAndSaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr, int count,
                                   int preselected)
{
    return EditAndSaveToDB(db, static_cast<TDataSetList*>(nullptr), tr, count, preselected);
}
