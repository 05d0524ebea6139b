// Generic record operations of the facade: edit, save, read and insert any
// record inside the facade's connection and transaction handling; loading,
// counting and deleting patients and examinations.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/datamodule/eddmPatient.h"
#include "db/edit/EditDatabase.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/saves/UpdateImage.h"
#include "db/record/saves/WriteAttempt.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBErrorText.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/DebugTrace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalResult.h"
#include "records/edcPatient.h"
#include "records/CompositeSteps.h"
#include "db/record/saves/LostInsert.h"
#include "records/edcUntersuchung.h"

namespace {

// A patient read or deleted by the facade gets the facade's data module.
void SetPatientModule(TDBObject* record, TdmPat* dm)
{
    if (auto* patient = dynamic_cast<TPatient*>(record))
        patient->dmPatient = dm;
}

// What a record was before its edit-and-save loop, to tell afterwards
// which write its save was.
struct TGespeichert {
    TGespeichert(TDBObject& record, TIBDatabase& db)
        : neu(record.bNeu || SavedAsInsert(record, db)),
          key(record.ePK->vWert),
          hier(InsertDatabase(db)),
          markiert(InsertUnsettled(record, hier))
    {
    }
    // To be inserted before and stored now: inserted when the insert gave
    // it a key or settled the key of its mark here without a row there.
    // Otherwise it was updated, as a record stored here always is: a first
    // read found its row, or the insert found the row its lost answer left
    // and wrote the record's values into it (the image noted that update).
    bool Eingefuegt(const TDBObject& record, const TUpdateImage& image) const
    {
        return neu && !record.bNeu && !image.Noted(record) &&
               (VarToStr(record.ePK->vWert) != VarToStr(key) ||
                (markiert && !InsertUnsettled(record, hier)));
    }

    bool neu;
    Variant key;
    std::string hier;  // the database's mark, "" when it cannot be asked
    bool markiert;
};

}  // namespace

TIBDatabase* TZuzOV::MainDatabase()
{
    CreateDataModule();
    return dmPat_->ibdbQuillstore;
}

int TZuzOV::Edit(TDBObject* record)
{
    if (!record)
        return 0;
    const TEditDatabase editiert(dmPat_ ? dmPat_->ibdbQuillstore : nullptr);
    const int result = record->Edit();
    if (result == mrOk)
        DBObjectChanged(record);
    return result;
}

void TZuzOV::DBObjectChanged(TDBObject* record)
{
    if (OnDBObjectChanged)
        OnDBObjectChanged(this, record);
}

bool TZuzOV::EditAndSaveToDB(TDBObject* record, TIBTransaction* tr, bool bReadFirst)
{
    TAktivBracket aktiv(*this, TAktivBracket::OnSuccess);
    if (!aktiv.Ok() || !record)
        return false;
    std::string fehler;
    try {
        const auto edit = [&](TIBTransaction& t) {
            return record->EditAndSaveToDB(MainDatabase(), nullptr, &t, bReadFirst);
        };
        if (tr) {
            // The caller's transaction keeps its context.
            return EditAndSaveIn(
                {record}, *tr, edit, [tr] { tr->CommitRetaining(); },
                [tr] { tr->RollbackRetaining(); });
        }
        TDefaultTransactionBracket ta(DefaultTransaction(), true);
        return EditAndSaveIn(
            {record}, *ta.Transaction(), edit, [&ta] { ta.Finish(true); },
            [&ta] { ta.Finish(false); });
    } catch (const ECommitUnsettled& e) {
        fehler = WriteFailureText(*this, e);
    } catch (const EIBError& e) {
        fehler = WriteFailureText(*this, e);
    }
    // The caller's transaction keeps nothing of a save that failed.
    try {
        if (tr && tr->Active())
            tr->RollbackRetaining();
    } catch (const std::exception&) {
        // the connection went; the transaction with it
    }
    ShowFacadeError(fehler);
    return false;
}

bool TZuzOV::EditAndSaveIn(const std::vector<TDBObject*>& records, TIBTransaction& tr,
                           const std::function<bool(TIBTransaction&)>& edit,
                           const std::function<void()>& commit,
                           const std::function<void()>& rollback)
{
    TIBDatabase& db = *MainDatabase();
    std::vector<TGespeichert> vorher;
    for (TDBObject* r : records)
        vorher.emplace_back(*r, db);
    const KeyState stand(records);
    TUpdateImage image(tr);
    if (!edit(tr)) {
        if (tr.Active())
            rollback();
        return false;
    }
    std::vector<TDBObject*> eingefuegt;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (vorher[i].Eingefuegt(*records[i], image))
            eingefuegt.push_back(records[i]);
    // A commit whose answer is lost is settled by the rows, and so is a
    // transaction that ended with the connection before its commit.
    const auto festschreiben = [&] {
        if (!tr.Active())
            throw EIBCommitUnknown(LostConnectionText(db.DatabaseName()), "", 0, 0, {});
        commit();
    };
    if (!eingefuegt.empty())
        CommitRecordInserts(db, eingefuegt, stand, festschreiben);
    else
        CommitUpdates(db, image, festschreiben);
    return true;
}

template <class R, class Fn>
R TZuzOV::InDefaultTransaction(TDBObject* record, R failed, bool restart, Fn&& operation,
                               TSchreiben schreiben)
{
    TAktivBracket aktiv(*this, TAktivBracket::OnSuccess);
    if (!aktiv.Ok())
        return failed;
    TCursorGuard wait(crSQLWait);
    if (!record)
        return failed;
    const KeyState before({record});
    TDefaultTransactionBracket ta(DefaultTransaction(), restart);
    std::optional<TUpdateImage> image;
    if (schreiben != TSchreiben::Nichts)
        image.emplace(*ta.Transaction());
    // What the rollback of a failed operation takes back, its records forget.
    TWriteAttempt attempt(*ta.Transaction());
    const auto run = [&] { return operation(ta.Transaction()); };
    R result =
        schreiben == TSchreiben::Nichts ? run() : WritesBeforeCommit(MainDatabase(), failed, run);
    if (result != failed)
        attempt.Keep();
    // A commit whose answer is lost is settled by the rows: an insert that
    // found the row of its lost answer and wrote into it, as an update.
    if (result == failed || schreiben == TSchreiben::Nichts)
        ta.Finish(result != failed);
    else if (schreiben == TSchreiben::Einfuegen && !image->Noted(*record))
        ta.FinishRecordInsert(*MainDatabase(), *record, before);
    else
        ta.FinishUpdate(*MainDatabase(), *image);
    return result;
}

bool TZuzOV::SaveToDB(TDBObject* record)
{
    return TellInterruptedWrite(*this, false, [&] { return Speichern(record); });
}

bool TZuzOV::Speichern(TDBObject* record)
{
    try {
        // Whether the record's save inserts is asked of the connected database.
        TAktivBracket aktiv(*this, TAktivBracket::OnSuccess);
        if (!aktiv.Ok())
            return false;
        const TSchreiben schreiben =
            record && (record->bNeu || SavedAsInsert(*record, *MainDatabase()))
                ? TSchreiben::Einfuegen
                : TSchreiben::Aendern;
        return InDefaultTransaction(
            record, false, true,
            [&](TIBTransaction* tr) { return record->SaveToDB(MainDatabase(), nullptr, tr); },
            schreiben);
    } catch (const ECommitUnsettled& e) {
        RollbackDefaultTransaction(*this);
        ShowFacadeError(e.Message());
        return false;
    }
}

bool TZuzOV::ReadFromDB(TDBObject* record)
{
    return InDefaultTransaction(record, false, true, [&](TIBTransaction* tr) {
        SetPatientModule(record, dmPat_);
        return record->ReadFromDB(MainDatabase(), tr);
    });
}

std::string TZuzOV::InsertIntoDBSur(TDBObject* record)
{
    return RunGuardedWrite(*this, std::string(), [&] {
        return InDefaultTransaction(
            record, std::string(), false,
            [&](TIBTransaction* tr) {
                SetPatientModule(record, dmPat_);
                return std::string(record->InsertIntoDBSur(MainDatabase(), nullptr, tr));
            },
            TSchreiben::Einfuegen);
    });
}

TPatient* TZuzOV::LadePatient(const std::string& patientKey)
{
    DebugTrace("In LadePatient");
    const std::string dbName = MainDatabase()->DatabaseName();
    if (patientKey.empty()) {
        DebugTrace("PPK leer, DB: %s", dbName.c_str());
        return nullptr;
    }
    TCursorGuard wait(crSQLWait);
    try {
        auto patient = std::make_unique<TPatient>(awTyp, dmPat_, false);
        patient->SetedbAkt(this);
        patient->ePK->vWert = Variant(patientKey);
        // A read that failed has shown its box; what it left in the object
        // is no patient (saved, it would be stored as a second one).
        if (!patient->ReadFromDB(MainDatabase(), nullptr)) {
            DebugTrace("Patientendatensatz nicht gelesen, DB: %s, PPK: %s", dbName.c_str(),
                       patientKey.c_str());
            return nullptr;
        }
        if (VarToStr(patient->EsName("Name")->vWert).empty())
            DebugTrace("Patientendatensatz nicht korrekt gelesen, DB: %s, PPK: %s", dbName.c_str(),
                       patientKey.c_str());
        else
            DebugTrace("Patientendatensatz  gelesen, DB: %s, PPK: %s, AN: %s", dbName.c_str(),
                       patientKey.c_str(), patient->GetasAnzeigeName().c_str());
        return patient.release();
    } catch (const Exception& e) {
        DebugTrace("%s", e.Message().c_str());
        MessageBox(e.Message(), LoadStr(15101), MB_OK | MB_ICONERROR);
        return nullptr;
    } catch (...) {
        DebugTrace("In Catch (...)");
        return nullptr;
    }
}

TPatient* TZuzOV::LadePatientCCID(unsigned int nCCID)
{
    if (nCCID == 0)
        return nullptr;
    return LadePatient(GetPKPatientCCID(nCCID));
}

std::string TZuzOV::GetPKPatientCCID(unsigned int nCCID)
{
    CreateDataModule();
    return dmPat_->GetPKPatientCCID(nCCID);
}

std::string TZuzOV::GetPKTrPatBeginn(const std::string& patientKey, TDateTime beginn)
{
    CreateDataModule();
    return dmPat_->GetPKTrainingPatBeginn(patientKey, beginn);
}

bool TZuzOV::UntersuchungLoeschen(const std::string& key)
{
    return RunGuardedWrite(*this, false, [&] {
        TUntersuchung examination("0", nullptr);
        examination.SetedbAkt(this);
        examination.ePK->vWert = Variant(key);
        return examination.DeleteFromDB(MainDatabase(), static_cast<TDataSetList*>(nullptr),
                                        nullptr);
    });
}

bool TZuzOV::PatientLoeschen(const std::string& patientKey)
{
    return RunGuardedWrite(*this, false, [&] {
        TPatient patient(awTyp, dmPat_, false);
        patient.SetedbAkt(this);
        patient.ePK->vWert = Variant(patientKey);
        return patient.DeleteFromDB(MainDatabase(), static_cast<TDataSetList*>(nullptr), nullptr);
    });
}

int TZuzOV::UntersuchungsAnzahl(const std::string& patientKey)
{
    if (patientKey.empty())
        return -1;
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok())
        return -2;
    if (!dmPat_)
        return -4;
    TIBQuery& q = *dmPat_->ibquUCount;
    int count = -3;
    try {
        q.ParamByName("vcSelPatSur_")->SetAsString(patientKey);
        q.Open();
        count = q.Fields(0)->AsInteger();
        DebugTrace("UA: %s %i", patientKey.c_str(), count);
    } catch (const std::exception&) {
        count = -3;
    }
    try {
        q.Close();
    } catch (const std::exception&) {
        // the count stands
    }
    return count;
}

bool TZuzOV::UntersuchungPatientLoeschen(const std::string& key, const std::string& patientKey,
                                         int mode)
{
    const char* uk = key.c_str();
    const char* pk = patientKey.c_str();
    DebugTrace("UPL: %s %s %i", uk, pk, mode);
    return RunGuardedWrite(*this, false, [&] {
        switch (mode) {
        case 1: {
            const bool ok = UntersuchungLoeschen(key);
            DebugTrace("UPL1: %s %s %i", uk, pk, mode);
            return ok;
        }
        case 2: {
            const bool ok = UntersuchungLoeschen(key);
            DebugTrace("UPL2: %s %s %i", uk, pk, mode);
            if (!ok)
                return false;
            const int count = UntersuchungsAnzahl(patientKey);
            if (count != 0) {
                DebugTrace("UPL2 0: %s %i", pk, count);
                return false;
            }
            DebugTrace("UPL2 1: %s %i", pk, count);
            return PatientLoeschen(patientKey);
        }
        case 3: return PatientLoeschen(patientKey);
        default: return false;
        }
    });
}
