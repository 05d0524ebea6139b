// Storing a new examination of any kind through the facade: the store
// template and its frames, the kind members, the dispatcher by run-time
// class and the emergency ECG.

#include <array>
#include <functional>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/keys/KeyOrigin.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/saves/UpdateImage.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovErstellung.h"
#include "facade/zuzovUArten.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/DebugTrace.h"
#include "platform/ui/Cursor.h"
#include "db/record/saves/LostInsert.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatient.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "holter/edcLZEKG.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcLastprofil.h"
#include "training/edcRehaTraining.h"
#include "training/edcpattrkdat.h"

namespace {

// Creation date, kind, findings flag, none.
constexpr std::array<TUListSort, 4> kUListSort{1, 2, 3, 0};

// The lists a store refreshes: those of the patient and examination lists
// that are open (opening the patient list would read the whole table).
TDataSetList OffeneListen(TdmPat& dm)
{
    TDataSetList lists;
    for (TIBCustomDataSet* ds : {static_cast<TIBCustomDataSet*>(dm.ibquPatList),
                                 static_cast<TIBCustomDataSet*>(dm.ibquUList)})
        if (ds && ds->Active())
            lists.push_back(ds);
    return lists;
}

void Wiederoeffnen(const TDataSetList& lists) noexcept
{
    for (TIBCustomDataSet* ds : lists) {
        try {
            ds->Open();
        } catch (const std::exception&) {
            // The examination is stored; the list stays closed until the
            // host requeries it.
        }
    }
}

// The load profile of the patient's training prescription, or null.
TLastProfil* VerordnetesLastProfil(TPatient& patient)
{
    auto* verordnung = dynamic_cast<TPatTrKDat*>(patient.ptkdAkt.get());
    return verordnung ? verordnung->lpErgometrie.get() : nullptr;
}

// A measurement as an integer; a patient read without one has 0.
int32_t GanzeZahl(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

// The twelve bytes of the "Divers" blob over the start of its stream (not
// shortened): version 1, current weight and height of the patient. False
// when there is a stream but no patient.
bool SchreibeDivers(TUntersuchung& u, TPatient* patient)
{
    TStream* stream = u.EsName("Divers")->stmAktuell;
    if (!stream)
        return true;
    if (!patient)
        return false;
    stream->SetPosition(0);
    stream->WriteInt32(1);
    stream->WriteInt32(GanzeZahl(patient->EsName("AktGewicht")->vWert));
    stream->WriteInt32(GanzeZahl(patient->EsName("AktGroesse")->vWert));
    return true;
}

// Whether the examination's rows are in db under the key it holds, which
// came from there (it was stored or read there): stored again it would be
// stored twice. A store whose answer was lost settles by its row instead.
bool SchonGespeichert(const TUntersuchung& u, TIBDatabase& db)
{
    const std::string key = VarToStr(u.ePK->vWert);
    if (u.bNeu || key.empty() || InsertUnsettled(u) || KeyDatabase(u) != RawFileDatabaseMark(db))
        return false;
    return EventRowStored(db, key);
}

// What the database failed is told in one box and answered with ""; the
// host hears of missing arguments and a kind's own errors.
std::string DatenbankFehlerMelden(TZuzOV& facade, const std::function<std::string()>& speichern)
{
    const auto melden = [&facade](const Exception& e) {
        RollbackDefaultTransaction(facade);
        ShowFacadeError(WriteFailureText(facade, e));
        return std::string();
    };
    try {
        return speichern();
    } catch (const ECommitUnsettled& e) {
        return melden(e);
    } catch (const EIBError& e) {
        return melden(e);
    }
}

}  // namespace

std::string NullParameterText(const std::string& member, const std::string& parameter)
{
    return member + "(): Parameter " + parameter + " darf nicht NULL sein";
}

std::string TZuzOV::GetasSoftwareVersion() const
{
    return FormatPrintf("%i.%02i.%03i", nMajorVersion, nMinorVersion, nBuild);
}

void TZuzOV::Verknuepfe(TUntersuchung& u)
{
    u.edbProgress = this;
    u.nSleepTime = nSleepTime;
    u.dmUntersuchung = dmPat_;
}

void TZuzOV::Stempele(TDBObject& child, const char* code) const
{
    child.EsName("Ereignis")->vWert = Variant(code);
    child.EsName("SWName")->vWert = Variant(asSoftwareName);
    child.EsName("SWVersion")->vWert = Variant(GetasSoftwareVersion());
}

std::string TZuzOV::Speichere(const TUArt& art, TUntersuchung* u, TPatient* patient,
                              TLastProfil* lp)
{
    const auto lastProfil = [&]() -> TLastProfil* {
        if (art.lastProfil == TLastProfilQuelle::AusVerordnung && !lp)
            lp = VerordnetesLastProfil(*patient);
        if (art.lastProfil != TLastProfilQuelle::Keine && !lp)
            throw EKeinLastProfilObjekt(NullParameterText(art.asSpeichern, "lpAkt"));
        return lp;
    };
    // Every error path leaves through the brackets: what the store started
    // in the default transaction is rolled back, the activation restored.
    switch (art.rahmen) {
    case TSpeicherRahmen::Weitergeben:
    case TSpeicherRahmen::Abfangen: {
        if (!patient)
            return "";
        const auto speichern = [&]() -> std::string {
            TAktivBracket aktiv(*this);
            if (!aktiv.Ok())
                return "";
            TCursorGuard wait(crSQLWait);
            if (!u)
                throw EKeinUntersuchungsObjekt(NullParameterText(art.asSpeichern, art.asParameter));
            return Einfuegen(art, *u, *patient, lastProfil());
        };
        if (art.rahmen == TSpeicherRahmen::Weitergeben)
            return DatenbankFehlerMelden(*this, speichern);
        return RunGuardedWrite(*this, std::string(), speichern);
    }
    case TSpeicherRahmen::PruefenDannVerbinden:
    case TSpeicherRahmen::PruefenDannStillVerbinden:
        return RunGuardedWrite(*this, std::string(),
                               [&] { return SpeichereVerbunden(art, u, patient, lastProfil); });
    }
    return "";
}

std::string TZuzOV::SpeichereVerbunden(const TUArt& art, TUntersuchung* u, TPatient* patient,
                                       const std::function<TLastProfil*()>& lastProfil)
{
    TCursorGuard wait(crSQLWait);
    if (!u)
        throw EKeinUntersuchungsObjekt(NullParameterText(art.asSpeichern, art.asParameter));
    if (!patient)
        throw EKeinPatientenObjekt(NullParameterText(art.asSpeichern, "patAkt"));
    TLastProfil* profil = lastProfil();
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok()) {
        if (art.rahmen == TSpeicherRahmen::PruefenDannVerbinden)
            throw EKeineDatenbankVerbindung(kKeineVerbindungText);
        return "";
    }
    return Einfuegen(art, *u, *patient, profil);
}

std::string TZuzOV::Einfuegen(const TUArt& art, TUntersuchung& u, TPatient& patient,
                              TLastProfil* lp)
{
    TIBDatabase* db = dmPat_->ibdbQuillstore;
    // Stored already, it answers its key, its rows taking what it holds now.
    if (SchonGespeichert(u, *db)) {
        if (VarToStr(u.FKName("FKPatient")->vWert) != VarToStr(patient.ePK->vWert)) {
            ShowFacadeError(
                "Die Untersuchung ist schon bei einem anderen Patienten gespeichert "
                "und wird nicht noch einmal gespeichert.");
            return "";
        }
        return Aktualisiere(art, &u) ? VarToStr(u.ePK->vWert) : std::string();
    }
    const std::vector<TDBObject*> kinder = Kinder(art, u);
    Verknuepfe(u);
    if (art.mitPatient)
        art.mitPatient(u, patient);
    const Variant patientKey = patient.ePK->vWert;
    u.FKName("FKPatient")->vWert = patientKey;
    // Naming and the kind's steps leave the creation data alone.
    const std::unique_ptr<TErstellung> erstellung =
        art.bSaveAsItIs ? std::make_unique<TErstellung>(u) : nullptr;
    for (std::size_t i = 0; i < kinder.size(); ++i) {
        if (lp && i == art.nLastProfilKind)
            kinder[i]->CopyFrom(lp, false, true);
        kinder[i]->FKName("FKPatient")->vWert = patientKey;
        Stempele(*kinder[i], art.kinder[i]);
        if (art.nachBenennen)
            art.nachBenennen(u, patient, i);
    }

    TDataSetList lists = OffeneListen(*dmPat_);
    {
        // A list that cannot be set up is no failure of the store, which
        // tells its own.
        TErrorBoxCollector listenFehler;
        dmPat_->SetzeUListSQL(kUListSort.data(), static_cast<int>(kUListSort.size()) - 1);
        for (const std::string& text : listenFehler.Texts())
            DebugTrace("%s", text.c_str());
    }
    std::string key;
    {
        const KeyState before(Datensaetze(u));
        TDefaultTransactionBracket ta(DefaultTransaction());
        TUpdateImage image(*ta.Transaction());
        key = WritesBeforeCommit(db, std::string(), [&]() -> std::string {
            const std::string inserted = u.InsertIntoDBSur(db, &lists, ta.Transaction());
            if (erstellung && !inserted.empty() && ta.Transaction()->Active() &&
                art.bSaveAsItIs(u)) {
                erstellung->Zurueckschreiben();
                u.ChangeCreateUserDate(db, ta.Transaction());
            }
            // A transaction gone with the connection stores nothing.
            if (ta.Transaction()->Active())
                return inserted;
            before.Restore();
            return "";
        });
        // Stored by an insert whose answer was lost, the rows took the
        // examination's values: its commit is settled as an update's.
        if (!key.empty() && image.Noted(u)) {
            try {
                ta.FinishUpdate(*db, image);
            } catch (const ECommitUnsettled&) {
                // Saved again, it settles by its rows once more.
                before.Restore();
                throw;
            }
        } else {
            ta.FinishInsert(*db, key, &u, &before);
        }
    }
    // The end of the transaction closed the lists on it; those shown
    // before are shown again, with the new examination.
    Wiederoeffnen(lists);
    FacadeYield(true);
    return key;
}

// --- the kind members ------------------------------------------------------------

std::string TZuzOV::SpeichereRuheEKG(TRuheEKG* bekgDaten, TPatient* patAkt)
{
    return Speichere(uart::RuheEKG, bekgDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereRuheEKGNK(TRuheEKGNK* rekgnkDaten, TPatient* patAkt)
{
    return Speichere(uart::RuheEKGNK, rekgnkDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereBelastungsEKG(TBelastungsEKG* bekgDaten, TPatient* patAkt,
                                           TLastProfil* lpAkt)
{
    return Speichere(uart::BelastungsEKG, bekgDaten, patAkt, lpAkt);
}

std::string TZuzOV::SpeichereRhythmusEKG(TRhythmusEKG* ryekgDaten, TPatient* patAkt)
{
    return Speichere(uart::RhythmusEKG, ryekgDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereRehaTraining(TRehaTraining* rtrDaten, TPatient* patAkt)
{
    return Speichere(uart::RehaTraining, rtrDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereRehaTrainingsAuswertung(TRTAuswertung* rtaDaten, TPatient* patAkt)
{
    return Speichere(uart::RTAuswertung, rtaDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* lbdmDaten,
                                                      TPatient* patAkt)
{
    return Speichere(uart::LangzeitBlutdruckMessung, lbdmDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereLangzeitEKG(TLangzeitEKG* lbdmDaten, TPatient* patAkt)
{
    return Speichere(uart::LangzeitEKG, lbdmDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereSpirometrie(TSpirometrie* spmDaten, TPatient* patAkt)
{
    return Speichere(uart::Spirometrie, spmDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereIPNTest(TIPNTest* ipntDaten, TPatient* patAkt)
{
    return Speichere(uart::IPNTest, ipntDaten, patAkt, nullptr);
}

std::string TZuzOV::SpeichereLaktatTest(TLaktatTest* lktDaten, TPatient* patAkt, TLastProfil* lpAkt)
{
    return Speichere(uart::LaktatTest, lktDaten, patAkt, lpAkt);
}

std::string TZuzOV::SpeichereArchivUntersuchung(TArchivUntersuchung* auDaten, TPatient* patAkt)
{
    return Speichere(uart::ArchivUntersuchung, auDaten, patAkt, nullptr);
}

// --- dispatcher and emergency ECG ------------------------------------------------

std::string TZuzOV::SpeichereUntersuchung(TUntersuchung* usDaten, TPatient* patAkt,
                                          TLastProfil* lpAkt)
{
    if (!usDaten)
        return "";
    TPatient* patient = patAkt;
    // A patient merged into another record: the user may send the
    // examination to the merge target.
    std::unique_ptr<TPatient> ziel(awTyp == awEKGHL7 ? CheckAndChangeMergePatient(patAkt)
                                                     : nullptr);
    if (ziel) {
        patient = ziel.get();
        PatMerged(VarToStr(ziel->ePK->vWert), ziel->GetasAnzeigeName());
    }
    if (!SchreibeDivers(*usDaten, patient))
        return "";
    if (auto* u = dynamic_cast<TRuheEKGNK*>(usDaten))
        return SpeichereRuheEKGNK(u, patient);
    if (auto* u = dynamic_cast<TRuheEKG*>(usDaten))
        return SpeichereRuheEKG(u, patient);
    if (auto* u = dynamic_cast<TBelastungsEKG*>(usDaten))
        return SpeichereBelastungsEKG(u, patient, lpAkt);
    if (auto* u = dynamic_cast<TRhythmusEKG*>(usDaten))
        return SpeichereRhythmusEKG(u, patient);
    if (auto* u = dynamic_cast<TRehaTraining*>(usDaten))
        return SpeichereRehaTraining(u, patient);
    if (auto* u = dynamic_cast<TRTAuswertung*>(usDaten))
        return SpeichereRehaTrainingsAuswertung(u, patient);
    if (auto* u = dynamic_cast<TLangzeitBlutdruckMessung*>(usDaten))
        return SpeichereLangzeitBlutdruckMessung(u, patient);
    if (auto* u = dynamic_cast<TLangzeitEKG*>(usDaten))
        return SpeichereLangzeitEKG(u, patient);
    if (auto* u = dynamic_cast<TSpirometrie*>(usDaten))
        return SpeichereSpirometrie(u, patient);
    if (auto* u = dynamic_cast<TIPNTest*>(usDaten))
        return SpeichereIPNTest(u, patient);
    if (auto* u = dynamic_cast<TLaktatTest*>(usDaten))
        return SpeichereLaktatTest(u, patient, lpAkt);
    if (auto* u = dynamic_cast<TArchivUntersuchung*>(usDaten))
        return SpeichereArchivUntersuchung(u, patient);
    return "";
}

std::string TZuzOV::SpeichereNotfallEKG(TRuheEKG* bekgDaten)
{
    if (!dmPat_ || !bekgDaten)
        return "";
    // The emergency key is read on the open connection.
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok())
        return "";
    const std::string notfall = GetPKNotfall(nullptr);
    if (notfall.empty())
        return "";
    TPatient patient(awKeine, nullptr, false);
    patient.SetedbAkt(this);
    patient.ePK->vWert = Variant(notfall);
    bekgDaten->uparAufn->EsName("Flags")->vWert = Variant(2);
    if (auto* nk = dynamic_cast<TRuheEKGNK*>(bekgDaten))
        return SpeichereRuheEKGNK(nk, &patient);
    return SpeichereRuheEKG(bekgDaten, &patient);
}
