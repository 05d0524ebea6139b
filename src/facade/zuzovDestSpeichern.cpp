// Copying a loaded examination into the destination database: the copy
// template and its kind members, the dispatcher with its checks, and the
// transfer mark on the source.

#include <memory>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/RawFileStore.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovErstellung.h"
#include "facade/zuzovUArten.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/DebugTrace.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "records/eddmPatientDest.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatient.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"

// A kind as the copy sees it: the store's child codes, the copy member's
// names and the children whose findings count as exported after a copy.
struct TDestArt {
    const TUArt& art;
    const char* asKopieren;
    const char* asParameter;
    std::vector<std::size_t> exportKinder;  // indices into art.kinder
    bool bRohdaten = false;                 // the Holter raw-data file goes along
};

namespace {

const TDestArt kRuheEKGNK{uart::RuheEKGNK, "SpeichereDestRuheEKGNK", "rekgnkDaten", {1}};
const TDestArt kRuheEKG{uart::RuheEKG, "SpeichereDestRuheEKG", "rekgDaten", {1}};
const TDestArt kBelastungsEKG{uart::BelastungsEKG, "SpeichereDestBelastungsEKG", "bekgDaten", {1}};
const TDestArt kRhythmusEKG{uart::RhythmusEKG, "SpeichereDestRhythmusEKG", "ryekgDaten", {1}};
const TDestArt kLaktatTest{uart::LaktatTest, "SpeichereDestLaktatTest", "lktDaten", {1}};
const TDestArt kRehaTraining{uart::RehaTraining, "SpeichereDestRehaTraining", "rtrDaten", {1, 2}};
const TDestArt kRTAuswertung{uart::RTAuswertung, "SpeichereDestRehaTrainingsAuswertung", "rtaDaten",
                             {1}};
const TDestArt kLBDM{uart::LangzeitBlutdruckMessung, "SpeichereDestLangzeitBlutdruckMessung",
                     "lbdmDaten", {1}};
const TDestArt kLangzeitEKG{uart::LangzeitEKG, "SpeichereDestLangzeitEKG", "lbdmDaten", {1}, true};
const TDestArt kSpirometrie{uart::Spirometrie, "SpeichereDestSpirometrie", "spmDaten", {}};
const TDestArt kIPNTest{uart::IPNTest, "SpeichereDestIPNTest", "ipntDaten", {1}};
const TDestArt kArchivUntersuchung{uart::ArchivUntersuchung, "SpeichereDestArchivUntersuchung",
                                   "auDaten", {1}};

// Every child got a key of its own from the insert.
bool AlleEingefuegt(const std::vector<TDBObject*>& kinder)
{
    for (const TDBObject* child : kinder) {
        const std::string key = VarToStr(child->ePK->vWert);
        if (key.empty() || key == "NEWSUR")
            return false;
    }
    return true;
}

} // namespace

std::string TZuzOV::KopiereDest(const TDestArt& art, TUntersuchung* u, TPatient* patient,
                                bool* reloaded)
{
    if (reloaded)
        *reloaded = false;
    CreateDataModule();
    std::string key;
    std::shared_ptr<TUnfinishedRawFile> kopie;  // a raw-data file this copy wrote
    std::unique_ptr<TSchluessel> schluessel;
    {
        TCursorGuard wait(crSQLWait);
        try {
            if (!u)
                throw EKeinUntersuchungsObjekt(NullParameterText(art.asKopieren, art.asParameter));
            if (!patient)
                throw EKeinPatientenObjekt(NullParameterText(art.asKopieren, "patAkt"));
            if (!bDestAktiv())
                throw EKeineDatenbankVerbindung(kKeineVerbindungText);
            const std::vector<TDBObject*> kinder = Kinder(art.art, *u);
            schluessel = std::make_unique<TSchluessel>(*u);
            const TErstellung erstellung(*u);
            u->MakeNew();
            Verknuepfe(*u);
            u->SetedbAkt(this);
            const Variant patientKey = patient->ePK->vWert;
            u->FKName("FKPatient")->vWert = patientKey;
            for (std::size_t i = 0; i < kinder.size(); ++i) {
                kinder[i]->FKName("FKPatient")->vWert = patientKey;
                Stempele(*kinder[i], art.art.kinder[i]);
            }
            TIBDatabase* db = dmPat_->ibdbDestQuillstore;
            // Leaving without Finish rolls the destination back.
            TDefaultTransactionBracket dest(dmPat_->ibtaDestDefault);
            key = u->InsertIntoDBSur(db, nullptr, dest.Transaction());
            TIBDatabase* taDB = dest.Transaction()->DefaultDatabase();
            DebugTrace("DBInsert: UPK: %s, DB: %s, TADB: %s", key.c_str(),
                       db->DatabaseName().c_str(), taDB ? taDB->DatabaseName().c_str() : "");
            if (!key.empty() && !AlleEingefuegt(kinder))
                throw EZuzOVError(std::string(art.asKopieren) +
                                  "(): Nicht alle Kindsätze wurden kopiert.");
            if (!key.empty()) {
                erstellung.Zurueckschreiben();
                // A copy without its signal is no copy: it fails as a whole.
                if ((art.bRohdaten && !KopiereRohdaten(*u, kopie)) ||
                    !u->ChangeCreateUserDate(db, dest.Transaction())) {
                    key.clear();
                } else {
                    // The raw file has its final name when the rows are
                    // committed; the commit finishes it.
                    if (kopie)
                        PublishUntilCommit(kopie, *dest.Transaction());
                    dest.FinishInsert(*db, key);
                }
            }
        } catch (const Exception& e) {
            ShowFacadeError(e.Message());
            key.clear();
        } catch (const std::exception& e) {
            ShowFacadeError(e.what());
            key.clear();
        }
        // A raw file of a failed copy goes unless a row names it; while the
        // destination cannot be asked it stays for a later copy's sweep.
        if (kopie && !key.empty())
            FinishStoredRawFile(*kopie);
        else if (kopie)
            SettleFailedStore(*kopie, [this](const std::string& name) { return RohdateiInZielZeile(name); });
        if (schluessel) {
            const bool ok = LiesZurueck(*u, *schluessel);
            if (reloaded)
                *reloaded = ok;
        }
    }
    FacadeYield(true);
    return key;
}

bool TZuzOV::LiesZurueck(TUntersuchung& u, const TSchluessel& schluessel)
{
    // The object reads its own main row again, in place; it keeps its
    // main keys also when the read fails.
    schluessel.Zurueck();
    bool ok = false;
    try {
        TDefaultTransactionBracket ta(DefaultTransaction());
        ok = u.ReadFromDB(MainDatabase(), ta.Transaction());
        ta.Finish(true);
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        ok = false;
    } catch (const std::exception& e) {
        ShowFacadeError(e.what());
        ok = false;
    }
    schluessel.Zurueck();
    return ok;
}

void TZuzOV::MarkiereUebertragen(const TDestArt& art, TUntersuchung& u)
{
    u.VFName("Status")->vWert = Variant("A");
    TIBDatabase* db = MainDatabase();
    {
        // An exception leaves through the bracket's rollback.
        TDefaultTransactionBracket ta(DefaultTransaction());
        bool ok = u.UpdateStatus(db, ta.Transaction());
        for (std::size_t i : art.exportKinder) {
            TDBObject* child = u.lDBObjects.at(i);
            child->EsName("XDTExport")->vWert = Variant(true);
            if (ok)
                ok = child->UpdateInDB(db, nullptr, ta.Transaction());
        }
        DebugTrace(ok ? "bUpdateOK, Commit" : "not bUpdateOK, Rollback");
        ta.Finish(ok);
    }
    FacadeYield(true);
}

std::string TZuzOV::SpeichereDestUntersuchung(TUntersuchung* usDaten, TPatient* patAkt,
                                              int nCheckMode)
{
    if (!bMiniMerge)
        return "";
    if (!bDestAktiv()) {
        DebugTrace("Verbindung zur ZielDB nicht da!");
        SetbDestAktiv(true);
        DebugTrace(bDestAktiv() ? "Verbindung zur ZielDB hergestellt!"
                                : "Verbindung zur ZielDB nicht hergestellt!");
    }
    if (!bDestAktiv()) {
        MessageBox("Die Verbindung zur Ziel-Datenbank konnte nicht hergestellt werden!", "Hinweis",
                   MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return "";
    }
    TPatient* quelle = patAkt;
    std::unique_ptr<TPatient> mergeZiel;
    if (awTyp == awEKGHL7) {
        DebugTrace("AWT: HL7");
        mergeZiel.reset(CheckAndChangeMergePatient(patAkt));
        if (mergeZiel) {
            quelle = mergeZiel.get();
            PatMerged(VarToStr(mergeZiel->ePK->vWert), mergeZiel->GetasAnzeigeName());
        }
    }
    DebugTrace("Vor GetCreateDestPatient");
    const std::unique_ptr<TPatient> ziel = GetCreateDestPatient(*dmPat_, quelle);
    if (!ziel) {
        DebugTrace("Kein DestPatient");
        return "";
    }
    DebugTrace("Nach GetCreateDestPatient");
    if (!CheckMiniMergeStatus(usDaten, ziel.get(), nCheckMode))
        return "";
    DebugTrace("Nach CheckMiniMergeStatus");

    std::string key;
    const TDestArt* art = nullptr;
    bool reloaded = false;
    const auto kopiere = [&](const TDestArt& a, auto* u) {
        art = &a;
        key = KopiereDest(a, u, ziel.get(), &reloaded);
    };
    if (auto* u = dynamic_cast<TRuheEKGNK*>(usDaten))
        kopiere(kRuheEKGNK, u);
    else if (auto* u = dynamic_cast<TRuheEKG*>(usDaten))
        kopiere(kRuheEKG, u);
    else if (auto* u = dynamic_cast<TBelastungsEKG*>(usDaten))
        kopiere(kBelastungsEKG, u);
    else if (auto* u = dynamic_cast<TRhythmusEKG*>(usDaten))
        kopiere(kRhythmusEKG, u);
    else if (auto* u = dynamic_cast<TLaktatTest*>(usDaten))
        kopiere(kLaktatTest, u);
    else if (auto* u = dynamic_cast<TRehaTraining*>(usDaten))
        kopiere(kRehaTraining, u);
    else if (auto* u = dynamic_cast<TRTAuswertung*>(usDaten))
        kopiere(kRTAuswertung, u);
    else if (auto* u = dynamic_cast<TLangzeitBlutdruckMessung*>(usDaten))
        kopiere(kLBDM, u);
    else if (auto* u = dynamic_cast<TLangzeitEKG*>(usDaten))
        kopiere(kLangzeitEKG, u);
    else if (auto* u = dynamic_cast<TSpirometrie*>(usDaten))
        kopiere(kSpirometrie, u);
    else if (auto* u = dynamic_cast<TIPNTest*>(usDaten))
        kopiere(kIPNTest, u);
    else if (auto* u = dynamic_cast<TArchivUntersuchung*>(usDaten))
        kopiere(kArchivUntersuchung, u);

    if (key.empty()) {
        DebugTrace("Nach Uspeichern, asResult leer");
    } else if (!reloaded) {
        // The object does not hold its own row again: marking through it
        // could reach a row of the main database that merely shares a key.
        DebugTrace("Nach Uspeichern, asResult nicht leer");
        key.clear();
    } else {
        DebugTrace("Nach Uspeichern, asResult nicht leer");
        MarkiereUebertragen(*art, *usDaten);
    }
    DebugTrace("Fertig: asResult %s", key.c_str());
    return key;
}

// --- the kind members ------------------------------------------------------------

std::string TZuzOV::SpeichereDestRuheEKG(TRuheEKG* rekgDaten, TPatient* patAkt)
{
    return KopiereDest(kRuheEKG, rekgDaten, patAkt);
}

std::string TZuzOV::SpeichereDestRuheEKGNK(TRuheEKGNK* rekgnkDaten, TPatient* patAkt)
{
    return KopiereDest(kRuheEKGNK, rekgnkDaten, patAkt);
}

std::string TZuzOV::SpeichereDestBelastungsEKG(TBelastungsEKG* bekgDaten, TPatient* patAkt)
{
    return KopiereDest(kBelastungsEKG, bekgDaten, patAkt);
}

std::string TZuzOV::SpeichereDestRhythmusEKG(TRhythmusEKG* ryekgDaten, TPatient* patAkt)
{
    return KopiereDest(kRhythmusEKG, ryekgDaten, patAkt);
}

std::string TZuzOV::SpeichereDestRehaTraining(TRehaTraining* rtrDaten, TPatient* patAkt)
{
    return KopiereDest(kRehaTraining, rtrDaten, patAkt);
}

std::string TZuzOV::SpeichereDestRehaTrainingsAuswertung(TRTAuswertung* rtaDaten, TPatient* patAkt)
{
    return KopiereDest(kRTAuswertung, rtaDaten, patAkt);
}

std::string TZuzOV::SpeichereDestLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* lbdmDaten,
                                                          TPatient* patAkt)
{
    return KopiereDest(kLBDM, lbdmDaten, patAkt);
}

std::string TZuzOV::SpeichereDestLangzeitEKG(TLangzeitEKG* lbdmDaten, TPatient* patAkt)
{
    return KopiereDest(kLangzeitEKG, lbdmDaten, patAkt);
}

std::string TZuzOV::SpeichereDestSpirometrie(TSpirometrie* spmDaten, TPatient* patAkt)
{
    return KopiereDest(kSpirometrie, spmDaten, patAkt);
}

std::string TZuzOV::SpeichereDestIPNTest(TIPNTest* ipntDaten, TPatient* patAkt)
{
    return KopiereDest(kIPNTest, ipntDaten, patAkt);
}

std::string TZuzOV::SpeichereDestLaktatTest(TLaktatTest* lktDaten, TPatient* patAkt)
{
    return KopiereDest(kLaktatTest, lktDaten, patAkt);
}

std::string TZuzOV::SpeichereDestArchivUntersuchung(TArchivUntersuchung* auDaten, TPatient* patAkt)
{
    return KopiereDest(kArchivUntersuchung, auDaten, patAkt);
}
