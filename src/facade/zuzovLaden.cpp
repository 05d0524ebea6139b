// Loading a stored examination of any kind by its key, with all its
// children, into an object the caller passes or a new one.

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/Cursor.h"
#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "holter/edcLZEKG.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"

namespace {

// Commits what the default transaction holds and starts it afresh.
void Erneuern(TIBTransaction& tr)
{
    if (tr.Active())
        tr.Commit();
    tr.StartTransaction();
}

// Starts the default transaction again after a failed load once the
// database answers; its error has been shown.
void NeuBeginnen(TIBTransaction& tr) noexcept
{
    try {
        if (!tr.Active())
            tr.StartTransaction();
    } catch (const std::exception&) {
    }
}

template <class T>
std::unique_ptr<TUntersuchung> Neu(TdmPat* dm)
{
    return std::make_unique<T>("", dm);
}

std::unique_ptr<TUntersuchung> NeueSpirometrie(TdmPat* dm)
{
    return std::make_unique<TSpirometrie>("", dm, pcpSpirometrie);
}

std::unique_ptr<TUntersuchung> NeueArchivUntersuchung(TdmPat* dm)
{
    return std::make_unique<TArchivUntersuchung>("", dm, "");
}

std::unique_ptr<TUntersuchung> NeueAuswertung(TdmPat* dm)
{
    return std::make_unique<TRTAuswertung>("", "", dm);
}

std::unique_ptr<TUntersuchung> NeuesLangzeitEKG(TdmPat* dm)
{
    return std::make_unique<TLangzeitEKG>("", dm, nullptr, false);
}

}  // namespace

TUntersuchung* TZuzOV::Lade(const std::string& key, TUntersuchung* given, TNeueUntersuchung neu)
{
    if (key.empty())
        return nullptr;  // the given object stays the caller's
    std::unique_ptr<TUntersuchung> u(given);
    TIBDatabase* db = dmPat_->ibdbQuillstore;
    TIBTransaction& tr = *DefaultTransaction();
    TCursorGuard wait(crSQLWait);
    // A read that failed has shown its error; the commit after it holds
    // nothing but the read.
    bool gemeldet = false;
    try {
        if (!u)
            u = neu(dmPat_);
        u->ePK->vWert = Variant(key);
        u->edbProgress = this;
        u->SetedbAkt(this);
        u->nSleepTime = nSleepTime;
        Erneuern(tr);
        gemeldet = !u->ReadFromDB(db, &tr);
        Erneuern(tr);
        if (gemeldet)
            u.reset();
    } catch (const std::exception& e) {
        // Also a commit whose answer is lost: what was read is not handed on.
        u.reset();
        if (!gemeldet)
            ShowFacadeError(e.what());
        NeuBeginnen(tr);
    } catch (...) {
        u.reset();
        NeuBeginnen(tr);
    }
    return u.release();
}

TRuheEKG* TZuzOV::LadeRuheEKG(std::string key, TRuheEKG* bekgDaten)
{
    std::unique_ptr<TUntersuchung> u(Lade(key, bekgDaten, Neu<TRuheEKG>));
    // An imported resting ECG is loaded as what it is.
    if (u && VarToStr(u->EsName("Ereignis")->vWert) == "UREKGNK") {
        u.reset();
        return LadeRuheEKGNK(key, nullptr);
    }
    return static_cast<TRuheEKG*>(u.release());
}

TRuheEKGNK* TZuzOV::LadeRuheEKGNK(std::string key, TRuheEKGNK* rekgnkDaten)
{
    return static_cast<TRuheEKGNK*>(Lade(key, rekgnkDaten, Neu<TRuheEKGNK>));
}

TRehaTraining* TZuzOV::LadeRehaTraining(std::string key, TRehaTraining* rtrDaten)
{
    return static_cast<TRehaTraining*>(Lade(key, rtrDaten, Neu<TRehaTraining>));
}

TBelastungsEKG* TZuzOV::LadeBelastungsEKG(std::string key, TBelastungsEKG* bekgDaten)
{
    return static_cast<TBelastungsEKG*>(Lade(key, bekgDaten, Neu<TBelastungsEKG>));
}

TRhythmusEKG* TZuzOV::LadeRhythmusEKG(std::string key, TRhythmusEKG* ryekgDaten)
{
    return static_cast<TRhythmusEKG*>(Lade(key, ryekgDaten, Neu<TRhythmusEKG>));
}

TRTAuswertung* TZuzOV::LadeRehaTrainingsAuswertung(std::string key, TRTAuswertung* rtaDaten)
{
    return static_cast<TRTAuswertung*>(Lade(key, rtaDaten, NeueAuswertung));
}

TLangzeitEKG* TZuzOV::LadeLangzeitEKG(const std::string& key, TLangzeitEKG* lzekgDaten)
{
    if (key.empty())
        return nullptr;  // the given object stays the caller's
    // The analysis data read with the object keep the statistics as the
    // host asks.
    std::unique_ptr<TUntersuchung> u(lzekgDaten);
    if (!u)
        u = NeuesLangzeitEKG(dmPat_);
    auto& holter = static_cast<TLangzeitEKG&>(*u);
    holter.bStatOrgSave = bLZEKGStatOrgSave;
    holter.bEStatOrgSave = bLZEKGEStatOrgSave;
    return static_cast<TLangzeitEKG*>(Lade(key, u.release(), NeuesLangzeitEKG));
}

TLangzeitBlutdruckMessung* TZuzOV::LadeLangzeitBlutdruckMessung(
    std::string key, TLangzeitBlutdruckMessung* lbdmDaten)
{
    return static_cast<TLangzeitBlutdruckMessung*>(
        Lade(key, lbdmDaten, Neu<TLangzeitBlutdruckMessung>));
}

TSpirometrie* TZuzOV::LadeSpirometrie(std::string key, TSpirometrie* spmDaten)
{
    return static_cast<TSpirometrie*>(Lade(key, spmDaten, NeueSpirometrie));
}

TIPNTest* TZuzOV::LadeIPNTest(std::string key, TIPNTest* ipntDaten)
{
    return static_cast<TIPNTest*>(Lade(key, ipntDaten, Neu<TIPNTest>));
}

TLaktatTest* TZuzOV::LadeLaktatTest(std::string key, TLaktatTest* lktDaten)
{
    return static_cast<TLaktatTest*>(Lade(key, lktDaten, Neu<TLaktatTest>));
}

TArchivUntersuchung* TZuzOV::LadeArchivUntersuchung(std::string key, TArchivUntersuchung* auDaten)
{
    return static_cast<TArchivUntersuchung*>(Lade(key, auDaten, NeueArchivUntersuchung));
}
