// Copying a loaded examination into the destination database: the copy
// template and its kind members, the dispatcher with its checks, and the
// transfer mark on the source.

#include <memory>
#include <optional>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/keys/CopyState.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/rawfile/RawFileStore.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/keys/UnsettledInsert.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovErstellung.h"
#include "facade/zuzovUArten.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/DebugTrace.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "db/record/saves/LostInsert.h"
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
const TDestArt kRTAuswertung{
    uart::RTAuswertung, "SpeichereDestRehaTrainingsAuswertung", "rtaDaten", {1}};
const TDestArt kLBDM{
    uart::LangzeitBlutdruckMessung, "SpeichereDestLangzeitBlutdruckMessung", "lbdmDaten", {1}};
const TDestArt kLangzeitEKG{uart::LangzeitEKG, "SpeichereDestLangzeitEKG", "lbdmDaten", {1}, true};
const TDestArt kSpirometrie{uart::Spirometrie, "SpeichereDestSpirometrie", "spmDaten", {}};
const TDestArt kIPNTest{uart::IPNTest, "SpeichereDestIPNTest", "ipntDaten", {1}};
const TDestArt kArchivUntersuchung{
    uart::ArchivUntersuchung, "SpeichereDestArchivUntersuchung", "auDaten", {1}};

// The kind of a loaded examination; null for a class the copy does not
// know. A derived class comes before its base.
const TDestArt* DestArtVon(TUntersuchung* u)
{
    if (dynamic_cast<TRuheEKGNK*>(u))
        return &kRuheEKGNK;
    if (dynamic_cast<TRuheEKG*>(u))
        return &kRuheEKG;
    if (dynamic_cast<TBelastungsEKG*>(u))
        return &kBelastungsEKG;
    if (dynamic_cast<TRhythmusEKG*>(u))
        return &kRhythmusEKG;
    if (dynamic_cast<TLaktatTest*>(u))
        return &kLaktatTest;
    if (dynamic_cast<TRehaTraining*>(u))
        return &kRehaTraining;
    if (dynamic_cast<TRTAuswertung*>(u))
        return &kRTAuswertung;
    if (dynamic_cast<TLangzeitBlutdruckMessung*>(u))
        return &kLBDM;
    if (dynamic_cast<TLangzeitEKG*>(u))
        return &kLangzeitEKG;
    if (dynamic_cast<TSpirometrie*>(u))
        return &kSpirometrie;
    if (dynamic_cast<TIPNTest*>(u))
        return &kIPNTest;
    if (dynamic_cast<TArchivUntersuchung*>(u))
        return &kArchivUntersuchung;
    return nullptr;
}

// Why the destination can neither find nor make the patient (it goes by
// the external ID alone), and what to do; "" when it can.
std::string OhneZielPatient(TPatient& patient, TAnwendung awTyp)
{
    if (!VarToStr(patient.EsName("ExtID")->vWert).empty())
        return "";
    // As the patient dialog names the field.
    const std::string feld = awTyp == awEKGHL7 ? "Fall-Nr." : "Externe ID";
    const std::string name = patient.GetasAnzeigeName();
    return "Die Untersuchung wurde nicht übertragen: Der Patient" +
           (name.empty() ? std::string() : " „" + name + "“") + " hat keine " + feld +
           ", unter der er in der Zieldatenbank gefunden oder angelegt werden kann. Bitte "
           "tragen Sie im Patientendialog die " +
           feld + " ein und übertragen Sie die Untersuchung erneut.";
}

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

}  // namespace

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
            key = WritesBeforeCommit(db, std::string(), [&] {
                return std::string(u->InsertIntoDBSur(db, nullptr, dest.Transaction()));
            });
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
                    !WritesBeforeCommit(db, false, [&] {
                        return u->ChangeCreateUserDate(db, dest.Transaction());
                    })) {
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
            SettleFailedStore(
                *kopie, [this](const std::string& name) { return RohdateiInZielZeile(name); });
        if (schluessel) {
            const bool ok = LiesZurueck(*u, *schluessel);
            if (reloaded)
                *reloaded = ok;
        }
    }
    FacadeYield(true);
    return key;
}

bool TZuzOV::UngeklaertSpeichern(const TDestArt& art, TUntersuchung& u, TPatient& patient)
{
    if (!InsertUnsettled(u))
        return true;
    return RunGuardedWrite(*this, false, [&] {
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok())
            throw EKeineDatenbankVerbindung(kKeineVerbindungText);
        TCursorGuard wait(crSQLWait);
        std::string hier;
        try {
            hier = RawFileDatabaseMark(*MainDatabase());
        } catch (const EIBError& e) {
            TIBDatabase* db = MainDatabase();
            throw EInsertUnsettled(
                (ConnectionInterrupted(db) ? InterruptedConnectionLead(db->DatabaseName())
                                           : e.Message()) +
                "\nOb die Untersuchung gespeichert wurde, lässt sich nicht feststellen, solange "
                "die Datenbank nicht erreichbar ist. Sie wurde nicht übertragen; bitte übertragen "
                "Sie sie erneut, sobald die Verbindung wieder besteht.");
        }
        // Marked for another database alone, it has no insert here to finish.
        if (!InsertUnsettled(u, hier))
            return true;
        return !Einfuegen(art.art, u, patient, nullptr).empty();
    });
}

bool TZuzOV::LiesZurueck(TUntersuchung& u, const TSchluessel& schluessel)
{
    // The object reads its own main row again, in place; it keeps its
    // main keys also when the read fails.
    bool ok = false;
    // A commit whose answer is lost (the one before the read or the read's
    // own) leaves the read to be done again, once connected again.
    for (int versuch = 1;; ++versuch) {
        schluessel.Zurueck();
        try {
            TDefaultTransactionBracket ta(DefaultTransaction());
            ok = u.ReadFromDB(MainDatabase(), ta.Transaction());
            ta.Finish(true);
            break;
        } catch (const EIBCommitUnknown& e) {
            ok = false;
            if (versuch == 2) {
                ShowFacadeError(e.Message());
                break;
            }
        } catch (const Exception& e) {
            ShowFacadeError(e.Message());
            ok = false;
            break;
        } catch (const std::exception& e) {
            ShowFacadeError(e.what());
            ok = false;
            break;
        }
    }
    schluessel.Zurueck();
    return ok;
}

std::optional<bool> TZuzOV::MarkiereUebertragen(const TDestArt& art, TUntersuchung& u,
                                                std::string& grund)
{
    const Variant status = u.VFName("Status")->vWert;
    std::vector<Variant> export_;
    for (std::size_t i : art.exportKinder)
        export_.push_back(u.lDBObjects.at(i)->EsName("XDTExport")->vWert);
    const auto exportZurueck = [&] {
        for (std::size_t n = 0; n < export_.size(); ++n)
            u.lDBObjects.at(art.exportKinder[n])->EsName("XDTExport")->vWert = export_[n];
    };
    u.VFName("Status")->vWert = Variant("A");
    TIBDatabase* db = MainDatabase();
    std::optional<bool> markiert;
    try {
        // Another exception leaves through the bracket's rollback.
        TDefaultTransactionBracket ta(DefaultTransaction());
        bool ok = false;
        {
            // Why the mark failed goes into the one notice of the transfer.
            TErrorBoxCollector meldungen;
            ok = WritesBeforeCommit(db, false, [&] {
                bool done = u.UpdateStatus(db, ta.Transaction());
                for (std::size_t i : art.exportKinder) {
                    TDBObject* child = u.lDBObjects.at(i);
                    child->EsName("XDTExport")->vWert = Variant(true);
                    if (done)
                        done = child->UpdateInDB(db, nullptr, ta.Transaction());
                }
                return done;
            });
            if (ok)
                meldungen.Show();
            for (const std::string& text : meldungen.Texts())
                grund += (grund.empty() ? "" : "\n") + text;
        }
        DebugTrace(ok ? "bUpdateOK, Commit" : "not bUpdateOK, Rollback");
        ta.Finish(ok);
        markiert = ok;
    } catch (const EIBCommitUnknown& e) {
        // Settled by the mark on the row, once connected again.
        grund = e.Message();
        markiert = AnswerIfKnown([&] { return EventRowMarked(*db, VarToStr(u.ePK->vWert)); });
    } catch (const EIBError& e) {
        // The database refused the mark (its commit, say): nothing is marked.
        grund = e.Message();
        markiert = false;
    } catch (...) {
        u.VFName("Status")->vWert = status;
        exportZurueck();
        throw;
    }
    // The object tells what the rows hold: a transfer that left no mark is
    // finished by the next one, and a later update of the object does not
    // store the export flags of a mark that was not stored.
    if (!markiert || !*markiert)
        u.VFName("Status")->vWert = status;
    if (markiert == false)
        exportZurueck();
    FacadeYield(true);
    return markiert;
}

std::optional<std::string> TZuzOV::FruehereKopie(const TDestArt& art, TUntersuchung& u,
                                                 TPatient& ziel)
{
    // A marked examination is copied again only when the host asks for it.
    const Variant& datum = u.VFName("CreateDatum")->vWert;
    if (VarToStr(u.VFName("Status")->vWert) == "A" || datum.IsEmptyOrNull())
        return std::string();
    try {
        TIBDatabase& db = *dmPat_->ibdbDestQuillstore;
        // Examinations may share their stamps (a host gives them); a copy
        // counts only when it holds this examination as it is now.
        if (u.lDBObjects.size() != art.art.kinder.size())
            return std::string();  // the copy refuses it
        std::vector<TCopiedChild> kinder;
        for (std::size_t i = 0; i < u.lDBObjects.size(); ++i)
            kinder.push_back({u.lDBObjects[i], art.art.kinder[i]});
        for (const std::string& key :
             CopiedEventKeys(db, VarToStr(ziel.ePK->vWert), VarToStr(u.EsName("Ereignis")->vWert),
                             VarToStr(u.VFName("CreateUser")->vWert), datum.AsDateTime()))
            if (CopyHoldsState(db, key, u, kinder))
                return key;
        return std::string();
    } catch (const std::exception& e) {
        ShowFacadeError(std::string(e.what()) +
                        "\nOb die Untersuchung schon in der Zieldatenbank ist, lässt sich nicht "
                        "feststellen, solange die Datenbank nicht erreichbar ist.");
        return std::nullopt;
    }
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
    if (!quelle) {
        ShowFacadeError(NullParameterText("SpeichereDestUntersuchung", "patAkt"));
        return "";
    }
    // Refused before anything is stored or copied.
    if (const std::string grund = OhneZielPatient(*quelle, awTyp); !grund.empty()) {
        ShowFacadeNotice(grund);
        return "";
    }
    const TDestArt* art = DestArtVon(usDaten);
    // A store whose answer was lost is finished first: the copy is of the
    // examination as the main database holds it, and its mark lands there.
    if (art && !UngeklaertSpeichern(*art, *usDaten, *quelle))
        return "";
    DebugTrace("Vor GetCreateDestPatient");
    const std::unique_ptr<TPatient> ziel = GetCreateDestPatient(*dmPat_, quelle);
    if (!ziel) {
        DebugTrace("Kein DestPatient");
        return "";
    }
    DebugTrace("Nach GetCreateDestPatient");
    // An earlier transfer whose copy of this state reached the destination
    // but whose mark did not is finished now: the examination is not copied
    // again.
    const std::optional<std::string> frueher =
        art ? FruehereKopie(*art, *usDaten, *ziel) : std::optional<std::string>(std::string());
    if (!frueher)
        return "";
    std::string key = *frueher;
    if (key.empty() && !CheckMiniMergeStatus(usDaten, ziel.get(), nCheckMode))
        return "";
    bool reloaded = false;
    // Why the object could not be read again goes into the one notice below.
    std::string grund;
    {
        TErrorBoxCollector boxen;
        if (!key.empty()) {
            DebugTrace("Kopie schon in der ZielDB: %s", key.c_str());
            reloaded = LiesZurueck(*usDaten, TSchluessel(*usDaten));
        } else {
            DebugTrace("Nach CheckMiniMergeStatus");
            if (art)
                key = KopiereDest(*art, usDaten, ziel.get(), &reloaded);
        }
        if (key.empty() || reloaded)
            boxen.Show();
        else
            for (const std::string& text : boxen.Texts())
                grund += (grund.empty() ? "" : "\n") + text;
    }

    if (key.empty()) {
        DebugTrace("Nach Uspeichern, asResult leer");
    } else {
        // The copy is in the destination: its key is the answer, marked or
        // not. An object that does not hold its own row again is not marked
        // through: that could reach a row of the main database that merely
        // shares a key.
        DebugTrace("Nach Uspeichern, asResult nicht leer");
        const std::optional<bool> markiert =
            reloaded ? MarkiereUebertragen(*art, *usDaten, grund) : std::optional<bool>(false);
        const std::string vorweg = grund.empty() ? "" : grund + "\n";
        if (!markiert)
            ShowFacadeNotice(vorweg +
                             "Die Untersuchung wurde übertragen; ob sie als übertragen "
                             "markiert wurde, lässt sich nicht feststellen, solange die "
                             "Datenbank nicht erreichbar ist.");
        else if (!*markiert)
            ShowFacadeNotice(vorweg +
                             "Die Untersuchung wurde übertragen, aber nicht als "
                             "übertragen markiert.");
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
