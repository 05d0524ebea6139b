// The patient list's actions on the selected patient: edit, new, delete,
// training parameters, chip card, parameter export and ECG assignment. Each works on a patient record of its
// own in the database's default transaction and brings the list back.

#include <memory>
#include <string>
#include <vector>

#include "db/record/keys/SurrogateKeys.h"
#include "db/datamodule/eddmPatient.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"
#include "records/edcPatient.h"
#include "training/edcpattrkdat.h"

namespace {

// Dialogs and events without a host that places them: centred.
constexpr int kOhnePosition = -999999;

}  // namespace

// The record is empty and belongs to the caller, who must set ePK before reading or deleting.
// Without the facade flag, no facade is handed to it.
std::unique_ptr<TPatient> TfrPatVerw::Patient(bool gen, bool facade)
{
    auto p = std::make_unique<TPatient>(awTyp, dmPat, gen);
    if (facade)
        p->SetedbAkt(dmPat->Facade());
    return p;
}

// Even when null comes back, the default transaction has been started, so callers finish with
// Beenden(false, key) to roll back and show the list again.
std::unique_ptr<TPatient> TfrPatVerw::Gelesen(const std::string& key, bool facade)
{
    std::unique_ptr<TPatient> p = Patient(false, facade);
    p->ePK->vWert = Variant(key);
    StartDefaultTransaction();
    // A read that failed has shown its box; what it left is no patient
    // (its records, saved, would be stored anew).
    if (!p->ReadFromDB(dmPat->ibdbQuillstore, nullptr))
        return nullptr;
    return p;
}

// The list runs in the same default transaction as the changes, so it has to be closed and
// reopened around their end. nachSchliessen runs after the commit or rollback and before the
// reopening: it finds the change settled, and what it alters itself still shows up in the new
// list.
void TfrPatVerw::Beenden(bool ok, const std::string& key,
                         const std::function<void()>& nachSchliessen)
{
    DefaultBeenden(ok);
    Schliessen();
    if (nachSchliessen)
        nachSchliessen();
    StartDefaultTransaction();
    Oeffnen(false, key);
}

QPoint TfrPatVerw::Position() const
{
    return DialogOrt ? DialogOrt() : QPoint(kOhnePosition, kOhnePosition);
}

void TfrPatVerw::Platzieren(TDBObject& record) const
{
    const QPoint ort = Position();
    record.nDlgLeft = ort.x();
    record.nDlgTop = ort.y();
}

void TfrPatVerw::Bearbeiten(bool gen, bool facade, bool platzieren)
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    const std::unique_ptr<TPatient> p = Patient(gen, facade);
    p->ePK->vWert = Variant(key);
    if (platzieren)
        Platzieren(*p);
    TIBDatabase* db = dmPat->ibdbQuillstore;
    // A read that failed has shown its box: a patient saved from what it
    // left would be stored anew. The list is shown again.
    if (!p->ReadFromDB(db, nullptr)) {
        Beenden(false, key);
        return;
    }
    StartDefaultTransaction();
    // The answer of the dialog and save decides between commit and rollback; either way the list
    // returns to the same patient.
    Beenden(p->EditAndSaveToDB(db, dmPat->ibquPatList, dmPat->ibtaDefault, false), key);
}

void TfrPatVerw::Neu(bool gen, bool platzieren)
{
    // The row to go back to if the new patient is not saved.
    const std::string before = AktuellerSchluessel();
    const std::unique_ptr<TPatient> p = Patient(gen, true);
    if (platzieren)
        Platzieren(*p);
    TIBStoredProc& keys = *dmPat->ibspGetSurMul;
    // Two keys in one draw: neu[0] for the patient, neu[1] for its training record, which also
    // gets neu[0] as foreign key. Without a training record the second key stays unused.
    const std::vector<std::string> neu =
        DrawSurrogateKeys(keys, keys.Database(), keys.Transaction(), 2);
    p->ePK->vWert = Variant(neu[0]);
    if (TPatTrKDat* parameter = PatTrKDatVon(*p)) {
        parameter->ePK->vWert = Variant(neu[1]);
        parameter->FKName("FKPatient")->vWert = Variant(neu[0]);
    }
    StartDefaultTransaction();
    // Taken before the dialog and the save, so that EinfuegenBeenden receives the starting key
    // along with the record. It runs only if the save succeeded, and its failure also leads to the
    // rollback.
    const Variant keyBefore = p->ePK->vWert;
    const bool ok =
        p->EditAndSaveToDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault, false) &&
        EinfuegenBeenden(*p, keyBefore);
    Beenden(ok, ok ? VarToStr(p->ePK->vWert) : before);
}

void TfrPatVerw::Loeschen(bool facade)
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    // Asked before the record is created and the transaction started, so a No leaves everything as
    // it was.
    if (MessageBox(LoadStr(15117), "Bestätigen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::unique_ptr<TPatient> p = Patient(false, facade);
    p->ePK->vWert = Variant(key);
    StartDefaultTransaction();
    // The deleted row cannot be found again; the empty key reopens the list on its first row.
    Beenden(p->DeleteFromDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault), "");
}

void TfrPatVerw::acEditPatExecute()
{
    // The ways into Bearbeiten differ in their flags: the action uses bGenExtId and places the
    // dialog at DialogOrt, the button handler does neither, and the double click hands over the
    // facade.
    Bearbeiten(bGenExtId, false, true);
}
void TfrPatVerw::bbtnEditClick()
{
    Bearbeiten(false, false, false);
}
void TfrPatVerw::dbgPatListDblClick()
{
    Bearbeiten(false, true, false);
}
void TfrPatVerw::acNewPatExecute()
{
    Neu(bGenExtId, true);
}
void TfrPatVerw::bbtnPatNeuClick()
{
    Neu(false, false);
}
void TfrPatVerw::acDelPatExecute()
{
    Loeschen(false);
}
void TfrPatVerw::bbtnPatDelClick()
{
    Loeschen(true);
}

void TfrPatVerw::acParameterExecute()
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    const std::unique_ptr<TPatient> p = Gelesen(key, false);
    if (!p) {
        Beenden(false, key);
        return;
    }
    TPatTrKDat* parameter = PatTrKDatVon(*p);
    // Stays false without a training record, so the transaction is rolled back and the facade
    // hears nothing.
    bool ok = false;
    if (parameter) {
        Platzieren(*parameter);
        ok = parameter->EditAndSaveToDB(dmPat->ibdbQuillstore, dmPat->ibquPatList,
                                        dmPat->ibtaDefault, false);
    }
    // Capturing by reference works because Beenden calls the function before it returns, while p,
    // to which parameter belongs, is still alive.
    Beenden(ok, key, [&] {
        if (IZuzOV* facade = ok ? GetedbOwner() : nullptr)
            facade->TrainingsDatenChanged(key, parameter);
    });
}

void TfrPatVerw::ChipKarte(bool facade)
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    const std::unique_ptr<TPatient> p = Gelesen(key, facade);
    if (!p) {
        Beenden(false, key);
        return;
    }
    TPatTrKDat* parameter = PatTrKDatVon(*p);
    // 0 stands for "no number", whether the training record is missing or none could be drawn. A
    // number other than 0 therefore also means that parameter is not null.
    const int nummer = parameter ? dmPat->GetNewCCID() : 0;
    bool ok = false;
    if (nummer != 0) {
        parameter->EsName("ChipKartenID")->vWert = Variant(int32_t(nummer));
        ok = parameter->SaveToDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault);
    }
    Beenden(ok, key);
    // The card is written only after the number is committed and the list is open again, so a
    // rolled back number does not reach a card.
    if (IZuzOV* owner = ok ? GetedbOwner() : nullptr)
        owner->ChipKarteSchreiben(p->GetasAnzeigeName(), key, unsigned(nummer), Position().x(),
                                  Position().y());
}

void TfrPatVerw::acChipCardExecute()
{
    ChipKarte(false);
}
void TfrPatVerw::bbtnChipCardClick()
{
    ChipKarte(true);
}

void TfrPatVerw::acParamExportExecute()
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    // Needs only the key: no record is read, and transaction and list stay untouched.
    if (IZuzOV* facade = GetedbOwner())
        facade->TrainingsDatenExport(key);
}

void TfrPatVerw::acVrennZuordnenExecute()
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    const std::unique_ptr<TPatient> p = Gelesen(key, false);
    if (!p) {
        Beenden(false, key);
        return;
    }
    // Nothing is saved here, so the list is not closed and reopened; Beenden is needed only after
    // a failed read.
    if (IZuzOV* facade = GetedbOwner())
        facade->EKGZuordnen(p->GetasAnzeigeName(), VarToStr(p->ePK->vWert), 0, Position().x(),
                            Position().y());
}
