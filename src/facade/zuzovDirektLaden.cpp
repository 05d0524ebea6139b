// Examinations of a list row: loaded as a record of their class, printed,
// sent to the practice system, their findings printed or edited.
#include <memory>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/UntersuchungsKlassen.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ui/Cursor.h"
#include "records/edcPatient.h"
#include "records/edcSpirometrie.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcRTAuswBef.h"

namespace {

// The findings record a kind's findings are edited in.
struct TBefundRecord {
    // Borrowed from the examination and not freed here. When it is null, ohneBefund decides the
    // answer.
    TDBObject* record = nullptr;
    bool ohneBefund = false;  // the kind answers true without one
};

// AuswertungsRecord is asked first, so a kind it covers never reaches the casts below. The record
// can still be null where the class's own pointer is empty.
TBefundRecord BefundRecord(TUntersuchung* u)
{
    if (TDBObject* auswertung = AuswertungsRecord(u))
        return {auswertung};
    if (auto* t = dynamic_cast<TRehaTraining*>(u))
        return {t->EditErgebnisDaten.get()};
    if (auto* a = dynamic_cast<TRTAuswertung*>(u))
        return {a->RTAuswBef.get()};
    if (auto* i = dynamic_cast<TIPNTest*>(u))
        return {i->ipnParAusw.get()};
    if (dynamic_cast<TSpirometrie*>(u))
        return {nullptr, true};
    return {};
}

}  // namespace

// The caller owns the returned record. Null comes back when the load is refused, the kind has no
// class, or the row cannot be read.
TUntersuchung* TZuzOV::UntersuchungDirektLaden(const std::string& key, const std::string& ereignis,
                                               bool bOhneBlobDaten)
{
    bool bCanLoad = true;
    DBUntersuchungLaden(key, bCanLoad);
    if (!bCanLoad)
        return nullptr;
    TCursorGuard wait(crSQLWait);
    const TUntersuchungsFabrik fabrik = UntersuchungsKlasse(awTyp, ereignis);
    if (!fabrik)
        return nullptr;
    TIBDatabase* db = MainDatabase();
    std::unique_ptr<TUntersuchung> u =
        fabrik(TUntersuchungsKontext{dmPat_, bLZEKGStatOrgSave, bLZEKGEStatOrgSave});
    // The key and the settings go in before ReadFromDB, which is handed no key and can only use
    // what the record already holds.
    u->ePK->vWert = Variant(key);
    u->edbProgress = this;
    u->SetedbAkt(this);
    u->nSleepTime = nSleepTime;
    u->bNurBefund = bOhneBlobDaten;
    // A row deleted meanwhile gives nothing rather than an empty record.
    if (!u->ReadFromDB(db, nullptr) || u->bNeu)
        return nullptr;
    return u.release();
}

// The record lives only for the handler's call, so the handler must not keep the pointer. After a
// failed load it gets null.
void TZuzOV::UntersuchungDrucken(const std::string& key, const std::string& ereignis)
{
    const std::unique_ptr<TUntersuchung> u(UntersuchungDirektLaden(key, ereignis, false));
    bool bHandled = false;
    if (OnUntersuchungDrucken)
        OnUntersuchungDrucken(this, u.get(), bHandled);
}

void TZuzOV::UntersuchungXDTExportieren(const std::string& key, const std::string& ereignis)
{
    std::unique_ptr<TUntersuchung> u(UntersuchungDirektLaden(key, ereignis, false));
    bool bHandled = false;
    // Unlike in UntersuchungDrucken, the handler takes over the record and must free it. With no
    // handler set, it is freed here.
    if (OnUntersuchungXDTExportieren)
        OnUntersuchungXDTExportieren(this, u.release(), bHandled);
}

void TZuzOV::BefundDrucken(const std::string& patientKey, TUntersuchung* examination)
{
    if (!OnBefundDrucken)
        return;
    // Read only once a handler is known, and freed after its call; the examination stays the
    // caller's.
    const std::unique_ptr<TPatient> patient(LadePatient(patientKey));
    OnBefundDrucken(this, patient.get(), examination);
}

bool TZuzOV::UntersuchungKommentieren(TUntersuchung* examination, TIBTransaction* tr,
                                      bool bReadFirst)
{
    const TBefundRecord befund = BefundRecord(examination);
    // Nothing is edited or saved here: the answer is true for a TSpirometrie and false for the
    // other kinds.
    if (!befund.record)
        return befund.ohneBefund;
    return EditAndSaveToDB(befund.record, tr, bReadFirst);
}
