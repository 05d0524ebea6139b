// The patient list's actions on the selected patient: edit, new, delete,
// parameter export and ECG assignment. Each works on a patient record of its
// own in the database's default transaction and brings the list back.

#include <memory>

#include "db/SurrogateKeys.h"
#include "db/eddmPatient.h"
#include "db/MLRIBDatabaseStartUnit.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"
#include "records/edcPatient.h"

namespace {

// Dialogs and events without an occupancy form as host.
constexpr int kOhnePosition = -999999;

}  // namespace

std::unique_ptr<TPatient> TfrPatVerw::Patient(bool gen, bool facade)
{
    auto p = std::make_unique<TPatient>(awTyp, dmPat, gen);
    if (facade)
        p->SetedbAkt(dmPat->Facade());
    return p;
}

void TfrPatVerw::Beenden(bool ok, const std::string& key)
{
    TIBTransaction* tr = dmPat->ibtaDefault;
    if (tr->InTransaction()) {
        if (ok)
            tr->Commit();
        else
            tr->Rollback();
    }
    Schliessen();
    StartDefaultTransaction();
    Oeffnen(false, key);
}

void TfrPatVerw::Bearbeiten(bool gen, bool facade)
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    const std::unique_ptr<TPatient> p = Patient(gen, facade);
    p->ePK->vWert = Variant(key);
    TIBDatabase* db = dmPat->ibdbQuillstore;
    p->ReadFromDB(db, nullptr);
    StartDefaultTransaction();
    Beenden(p->EditAndSaveToDB(db, dmPat->ibquPatList, dmPat->ibtaDefault, false), key);
}

void TfrPatVerw::Neu(bool gen)
{
    const std::string before = AktuellerSchluessel();
    const std::unique_ptr<TPatient> p = Patient(gen, true);
    TIBStoredProc& keys = *dmPat->ibspGetSurMul;
    p->ePK->vWert = Variant(DrawSurrogateKeys(keys, keys.Database(), keys.Transaction(), 2).front());
    StartDefaultTransaction();
    const bool ok = p->EditAndSaveToDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault, false);
    Beenden(ok, ok ? VarToStr(p->ePK->vWert) : before);
}

void TfrPatVerw::Loeschen(bool facade)
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    if (MessageBox(LoadStr(15117), "Bestätigen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::unique_ptr<TPatient> p = Patient(false, facade);
    p->ePK->vWert = Variant(key);
    StartDefaultTransaction();
    Beenden(p->DeleteFromDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault), "");
}

void TfrPatVerw::acEditPatExecute() { Bearbeiten(bGenExtId, false); }
void TfrPatVerw::bbtnEditClick() { Bearbeiten(false, false); }
void TfrPatVerw::dbgPatListDblClick() { Bearbeiten(false, true); }
void TfrPatVerw::acNewPatExecute() { Neu(bGenExtId); }
void TfrPatVerw::bbtnPatNeuClick() { Neu(false); }
void TfrPatVerw::acDelPatExecute() { Loeschen(false); }
void TfrPatVerw::bbtnPatDelClick() { Loeschen(true); }

void TfrPatVerw::acParamExportExecute()
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    if (IZuzOV* facade = GetedbOwner())
        facade->TrainingsDatenExport(key);
}

void TfrPatVerw::acVrennZuordnenExecute()
{
    const std::string key = AktuellerSchluessel();
    if (key.empty())
        return;
    StartDefaultTransaction();
    const std::unique_ptr<TPatient> p = Patient(false, false);
    p->ePK->vWert = Variant(key);
    p->ReadFromDB(dmPat->ibdbQuillstore, nullptr);
    if (IZuzOV* facade = GetedbOwner())
        facade->EKGZuordnen(p->GetasAnzeigeName(), VarToStr(p->ePK->vWert), 0, kOhnePosition,
                            kOhnePosition);
}
