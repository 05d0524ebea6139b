// Rehabilitation training through the facade: the training-place occupancy
// form, the training evaluation (modal, with given parameters or in a
// host's frame), the load-profile editor and copies of single profiles, and
// the training zones.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ModalResult.h"
#include "db/record/saves/LostInsert.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "rehab/edcTrainingsBereich.h"
#include "rehab/edfmBelegung.h"
#include "rehab/edfmTrainingsBereiche.h"
#include "rehab/edfrRTAuswPar.h"
#include "training/edcLastprofil.h"
#include "training/edcLastprofile.h"
#include "training/edcRTAuswBef.h"

namespace {

constexpr int kFormMitte = -999999;  // a position at or below centres the form

// The default transaction runs again after an operation; without a
// connection it cannot, which the next operation finds for itself.
void WiederStarten(TIBTransaction* tr) noexcept
{
    try {
        if (tr && !tr->Active())
            tr->StartTransaction();
    } catch (const std::exception&) {
    }
}

void CommitWennAktiv(TIBTransaction& tr)
{
    if (tr.Active())
        tr.Commit();
}

using TAuswertungBauen = std::function<bool(TRTAuswertung&, TIBDatabase*, TIBTransaction*)>;

// The evaluation stored and built in the default transaction, committed
// together; with temporaer its row is deleted again in the same
// transaction. Whatever fails (a store or build answering false, an
// exception of any kind) rolls the whole transaction back: nothing of the
// evaluation stays and the host gets null.
TRTAuswertung* SpeichernUndBauen(TZuzOV& facade, std::unique_ptr<TRTAuswertung> rta, bool temporaer,
                                 const TAuswertungBauen& bauen)
{
    TCursorGuard wait(crSQLWait);
    TIBDatabase* db = facade.GetAktibdbQuillstore();
    TIBTransaction* tr = facade.DefaultTransaction();
    bool gebaut = false;
    bool festschreiben = false;
    try {
        CommitWennAktiv(*tr);
        tr->StartTransaction();
        gebaut = WritesBeforeCommit(
            db, false, [&] { return rta->SaveToDB(db, nullptr, tr) && bauen(*rta, db, tr); });
        // Should a temporary row's delete fail, the rollback removes it.
        festschreiben = gebaut && (!temporaer ||
                                   rta->DeleteFromDB(db, static_cast<TDataSetList*>(nullptr), tr));
        if (festschreiben)
            CommitWennAktiv(*tr);
    } catch (...) {
        gebaut = false;
        festschreiben = false;
    }
    if (!festschreiben)
        RollbackDefaultTransaction(facade);
    WiederStarten(tr);
    return gebaut ? rta.release() : nullptr;
}

// The patient given, else the one chosen in the patient dialog (freed
// after the call); null without one.
template <class Fn>
TRTAuswertung* MitPatient(TZuzOV& facade, TPatient* patAkt, Fn&& erzeugen)
{
    std::unique_ptr<TPatient> gewaehlt;
    if (!patAkt) {
        gewaehlt.reset(facade.PatientAuswaehlen());
        patAkt = gewaehlt.get();
    }
    if (!patAkt)
        return nullptr;
    return erzeugen(patAkt->GetasAnzeigeName(), VarToStr(patAkt->ePK->vWert));
}

// The facade's load-profile list, else the twenty profiles read through its
// connection into eigene; null when that read failed (shown), so that fresh
// profiles never stand in for stored ones.
TLastProfile* LastProfileListe(TZuzOV& facade, std::unique_ptr<TLastProfile>& eigene)
{
    if (TLastProfile* liste = facade.LastProfile())
        return liste;
    TIBDatabase* db = facade.GetAktibdbQuillstore();
    auto liste = std::make_unique<TLastProfile>(nullptr);
    liste->dmPatLP = facade.dmPat();
    liste->SetedbAkt(&facade);
    if (!liste->ReadFromDB(db, facade.DefaultTransaction()))
        return nullptr;
    eigene = std::move(liste);
    return eigene.get();
}

// The zone of the dataset's row; a number or colour text that is no number
// gives 0. The explanatory text is stored as CP1252 bytes.
std::unique_ptr<TTrainingsBereich> Bereich(TIBDataSet& ds)
{
    const auto text = [&](const char* feld) { return ds.FieldByName(feld)->AsString(); };
    const auto zahl = [&](const char* feld) { return ds.FieldByName(feld)->AsInteger(); };
    return std::make_unique<TTrainingsBereich>(
        StrToIntDef(text("VCKEY3_"), 0), text("VCINHALT_"), zahl("NINHALT_"), zahl("DPINHALT_"),
        Utf8FromCp1252(text("BLINHALT_")), FarbeAusText(text("VCKEY5_")));
}

}  // namespace

// --- occupancy form -------------------------------------------------------------

bool TZuzOV::REBelegung(int nAnzahlPlaetze, int nFormLeft, int nFormTop)
{
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok())
        return false;
    std::unique_ptr<TfmBelegung> eigene;
    try {
        TfmBelegung* form = fmBelegung_.get();
        if (!form) {
            eigene = std::make_unique<TfmBelegung>(this, dmPat_);
            form = eigene.get();
        }
        form->SetnAnzahlPlaetze(nAnzahlPlaetze);
        form->Plaetze().bEinzelReserviert = bRehaBelegungEinzelReserviert;
        form->Plaetze().bGruppeReserviert = bRehaBelegungGruppeReserviert;
        form->SetbGruppen(bRehaBelegungGruppen);
        Einfaerben(*form, colPatVerw);
        form->frPatVerw->dmPat = dmPat_;
        form->frPatVerw->bGenExtId = bGenExtId;
        form->frPatVerw->Init(awTyp);
        form->frTrGrAusw->dmPat = dmPat_;
        form->frTrGrAusw->Init(awTyp);
        if (nFormLeft <= kFormMitte || nFormTop <= kFormMitte)
            form->CenterOnScreen();
        else
            form->move(nFormLeft, nFormTop);
        return form->ShowModal() == mrOk;
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
        return false;
    }
}

// --- training evaluation ------------------------------------------------------------

std::unique_ptr<TRTAuswertung> TZuzOV::NeueRehaAuswertung(const std::string& asPatName,
                                                          const std::string& asPatSur)
{
    CreateDataModule();
    return std::make_unique<TRTAuswertung>(asPatName, asPatSur, dmPat_);
}

std::unique_ptr<TRTAuswertung> TZuzOV::RehaAuswertung(const std::string& asPatName,
                                                      const std::string& asPatSur)
{
    std::unique_ptr<TRTAuswertung> rta = NeueRehaAuswertung(asPatName, asPatSur);
    rta->SetedbAkt(this);
    for (TDBObject* kind : {static_cast<TDBObject*>(rta->RTAuswPar.get()),
                            static_cast<TDBObject*>(rta->RTADaten.get()),
                            static_cast<TDBObject*>(rta->RTAuswBef.get())}) {
        kind->EsName("SWName")->vWert = Variant(asSoftwareName);
        kind->EsName("SWVersion")->vWert = Variant(GetasSoftwareVersion());
    }
    Verknuepfe(*rta);
    return rta;
}

TRTAuswertung* TZuzOV::ErzeugeRehaAuswertung(const std::string& asPatName,
                                             const std::string& asPatSur)
{
    if (asPatSur.empty())
        return nullptr;
    return SpeichernUndBauen(*this, RehaAuswertung(asPatName, asPatSur), false,
                             [](TRTAuswertung& rta, TIBDatabase* db, TIBTransaction* tr) {
                                 return rta.ErzeugeAuswertung(db, tr);
                             });
}

TRTAuswertung* TZuzOV::ErzeugeRehaAuswertung(const std::string& asPatName,
                                             const std::string& asPatSur, TDateTime dtBeginn,
                                             TDateTime dtEnde, const std::string& asArten,
                                             bool bTemporaer, bool bAuto)
{
    if (asPatSur.empty())
        return nullptr;
    return SpeichernUndBauen(*this, RehaAuswertung(asPatName, asPatSur), bTemporaer,
                             [&](TRTAuswertung& rta, TIBDatabase* db, TIBTransaction* tr) {
                                 return rta.ErzeugeAuswertung(db, tr, dtBeginn, dtEnde, asArten,
                                                              bAuto);
                             });
}

TRTAuswertung* TZuzOV::ErzeugeRehaAuswertung(TPatient* patAkt)
{
    return MitPatient(*this, patAkt, [&](const std::string& name, const std::string& sur) {
        return ErzeugeRehaAuswertung(name, sur);
    });
}

TRTAuswertung* TZuzOV::ErzeugeRehaAuswertung(TPatient* patAkt, TDateTime dtBeginn, TDateTime dtEnde,
                                             const std::string& asArten, bool bTemporaer)
{
    return MitPatient(*this, patAkt, [&](const std::string& name, const std::string& sur) {
        return ErzeugeRehaAuswertung(name, sur, dtBeginn, dtEnde, asArten, bTemporaer, false);
    });
}

bool TZuzOV::ErzeugeRehaAuswertungFrame(const std::string& asPatName, const std::string& asPatSur,
                                        QPointer<TfrRTAuswPar>& frRTAuswPar, QWidget* parent,
                                        int nLeft, int nTop, TRTAErzeugtEvent handler,
                                        bool bTemporaer)
{
    if (asPatSur.empty())
        return false;
    TCursorGuard wait(crSQLWait);
    TIBDatabase* db = MainDatabase();
    std::unique_ptr<TRTAuswertung> rta;
    bool gespeichert = false;
    try {
        rta = RehaAuswertung(asPatName, asPatSur);
        rta->bTemporaer = bTemporaer;
        TIBTransaction* tr = DefaultTransaction();
        CommitWennAktiv(*tr);
        // The evaluation commits in a transaction of its own: the frame's
        // end deletes it again or hands it over.
        gespeichert = rta->SaveToDB(db, nullptr, nullptr);
        if (gespeichert && rta->ErzeugeAuswertungFrame(db, nullptr, frRTAuswPar, parent, nLeft,
                                                       nTop, std::move(handler))) {
            WiederStarten(tr);
            rta.release();  // the frame flow's now
            return true;
        }
    } catch (const Exception& e) {
        ShowFacadeError(e.Message());
    }
    // No frame flow runs: nothing of the evaluation may stay behind.
    if (gespeichert)
        rta->DeleteFromDB(db, static_cast<TDataSetList*>(nullptr), nullptr);
    rta.reset();
    WiederStarten(DefaultTransaction());
    return false;
}

// --- load profiles ------------------------------------------------------------------

bool TZuzOV::EditLastProfile(int nAnzahl, int nAuswahl)
{
    nAnzahl = std::clamp(nAnzahl, 1, TLastProfile::Anzahl);
    nAuswahl = std::max(std::min(nAuswahl, nAnzahl), 1);
    // Connected first: the list is read through the connection, and an
    // activation replaces a list the facade holds.
    TAktivBracket aktiv(*this);
    if (!aktiv.Ok())
        return false;
    std::unique_ptr<TLastProfile> eigene;
    TLastProfile* liste = LastProfileListe(*this, eigene);
    if (!liste)
        return false;
    std::vector<TDBObject*> profile;
    for (const auto& p : liste->lLastProfile)
        profile.push_back(p.get());
    try {
        TDefaultTransactionBracket ta(DefaultTransaction());
        return EditAndSaveIn(
            profile, *ta.Transaction(),
            [&](TIBTransaction& tr) {
                return liste->EditAndSaveToDB(MainDatabase(), nullptr, &tr, nAnzahl, nAuswahl);
            },
            [&ta] { ta.Finish(true); }, [&ta] { ta.Finish(false); });
    } catch (const ECommitUnsettled& e) {
        ShowFacadeError(e.Message());
    } catch (const EIBError& e) {
        ShowFacadeError(e.Message());
    }
    return false;
}

TLastProfil* TZuzOV::LadeLastprofil(int nNummer)
{
    if (nNummer < 1 || nNummer > TLastProfile::Anzahl)
        return nullptr;
    std::unique_ptr<TLastProfile> eigene;
    TLastProfile* liste = LastProfileListe(*this, eigene);
    if (!liste)
        return nullptr;
    TLastProfil& quelle = liste->Profil(nNummer - 1);
    auto kopie = std::make_unique<TLastProfil>();
    kopie->CopyFrom(&quelle, true, false);
    kopie->ePK->vWert = quelle.ePK->vWert;
    return kopie.release();
}

// --- training zones -----------------------------------------------------------------

int TZuzOV::EditTrainingsBereiche(const std::string& asSprache)
{
    CreateDataModule();
    TfmTrainingsBereiche form(this, TextSprache(asSprache), dmPat_);
    return form.ShowModal();
}

TTrainingsBereichsList* TZuzOV::GetTrainingsBereiche(const std::string& asSprache)
{
    CreateDataModule();
    TdmPatTexte& texte = *dmPat_->dmTexte;
    if (!texte.TrainingsBereicheOeffnen(TextSprache(asSprache)))
        return nullptr;
    try {
        TIBDataSet& ds = *texte.ibdsTrainingsBereiche;
        auto liste = std::make_unique<TTrainingsBereichsList>(true);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::unique_ptr<TTrainingsBereich> bereich = Bereich(ds);
            liste->Add(bereich.get());
            bereich.release();  // the list's now
        }
        liste->Sort(TrainingsBereichVergleich);
        texte.TrainingsBereicheSchliessen();
        return liste.release();
    } catch (const Exception&) {
        texte.TrainingsBereicheSchliessen();
        return nullptr;
    }
}
