// Editing a prescription: the test-choice pad or the full editor, filling
// and reading the editor, and the storing mode that decides the result.

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "db/record/messages/ErrorBox.h"
#include "db/setup/PassWord.h"
#include "db/edit/NumberFields.h"
#include "db/edit/RecordDialogs.h"
#include "db/edit/ShownState.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "training/LastProfilBindung.h"
#include "training/TrainingTexte.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfmPTKSimple.h"
#include "training/edfrLP.h"

namespace {

using TSeite = TTabSheet* TfmPatTrKDatNeu::*;
using E = TfmPatTrKDatNeu;

// Programme pages by training kind; the ergometry kinds share one page.
const std::pair<const char*, TSeite> kSeiten[] = {
    {Trainingsart::PSS, &E::tsPulsSteadyState},
    {Trainingsart::PulsImpuls, &E::tsPulsImpuls},
    {Trainingsart::PulsRampe, &E::tsPulsRampeIntervall},
    {Trainingsart::Konstantlast, &E::tsLastKonstant},
    {Trainingsart::LastImpuls, &E::tsLastImpuls},
    {Trainingsart::LastRampe, &E::tsLastRampeIntervall},
    {Trainingsart::Laufband, &E::tsLaufband},
    {Trainingsart::IDEA, &E::tsIDEA},
    {Trainingsart::IDEB, &E::tsIDEB},
    {Trainingsart::LaufbandPSS, &E::tsLBPSS},
    {Trainingsart::Frei, &E::tsLastFrei},
    {Trainingsart::Stair, &E::tsStairKonstant},
};

// Unlike the kinds in kSeiten these have no page of their own; ErgometrieZeigen selects the test
// on the shared page.
const std::pair<const char*, TErgometrieArt> kErgometrie[] = {
    {Trainingsart::FahrradErgometrie, TErgometrieArt::Fahrrad},
    {Trainingsart::LaufbandErgometrie, TErgometrieArt::Laufband},
    {Trainingsart::IPN, TErgometrieArt::IPN},
    {Trainingsart::OeBH, TErgometrieArt::OeBH},
};

// Property and editor control.
constexpr std::pair<const char*, const char*> kBindungen[] = {
    {"IDEWirktest", "cbxPSSIDE"},
    {"AKIDE", "fsePSSIDE"},
    {"Anfangslast", "csePSSAP1Last"},
    {"LastAnstieg", "csePSSAP2LastAnstieg"},
    {"Trainingsdauer", "csePSSTPDauer"},
    {"HFMax", "csePSSTPHF"},
    {"Rampe", "csePSSTPRampe"},
    {"AGHF", "csePSSAGHF"},
    {"AGLast", "csePSSLGLast"},
    {"PMax", "cseLKTPLast"},
    {"BDMIntervall", "csePSSBD"},
    {"Intervall1", "csePITPIntervall1"},
    {"Intervall2", "csePITPIntervall2"},
    {"TrLastAnstieg", "csePRITPLastAnstieg"},
    {"LBA1M", "fseA1M"},
    {"LBA1V", "fseA1Vms"},
    {"LBA2dV", "fseA2dVms"},
    {"LBA2dM", "fseA2dM"},
    {"LBTPV", "fseTPVms"},
    {"LBTPM", "fseTPM"},
    {"LBPSSHFMin", "cseLBPSSHFMin"},
    {"LBPSSHFMax", "cseLBPSSHFMax"},
    {"LBPSSMaxV", "fseLBPSSMaxVms"},
    {"AGSystole", "csePSSAGSys"},
    {"AGDiastole", "csePSSAGDia"},
    {"HFBestimmung", "cbxHFBest"},
    {"StairAnfangsGang", "fseSTKGAP1Gang"},
    {"StairGangAnstieg", "fseSTKGAP2GangAnstieg"},
    {"StairTrainingsGang", "fseSTKGTPGang"},
    {"StairRelLastRed", "cseSTKGTPRelGRed"},
};

// Rounded to their one decimal before they are shown.
constexpr const char* kGerundet[] = {"LBA1M",
                                     "LBA1V",
                                     "LBA1Vkmh",
                                     "LBA2dM",
                                     "LBA2dV",
                                     "LBA2dVkmh",
                                     "LBTPM",
                                     "LBTPV",
                                     "LBTPVkmh",
                                     "LBPSSMaxV",
                                     "LBPSSMaxVkmh",
                                     "StairAnfangsGang",
                                     "StairGangAnstieg",
                                     "StairTrainingsGang"};

// An empty or null value counts as 0, so a column never filled can be shown and rounded like the
// others.
double Wert(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

// The whole number nearest to the value (a half to the even one).
int32_t Ganz(const Variant& v)
{
    // In the default rounding mode 12.5 becomes 12 and 13.5 becomes 14.
    return int32_t(std::nearbyint(Wert(v)));
}

// The kind of training the editor shows: its page, on the ergometry page
// the kind of test chosen there.
AnsiString GezeigteArt(const TfmPatTrKDatNeu& e)
{
    // Stays empty when the open page belongs to no kind, as with tsFreiEKG, or when no test is
    // chosen on the ergometry page.
    AnsiString kind;
    TTabSheet* aktiv = e.pcProgramme->ActivePage();
    for (const auto& [code, seite] : kSeiten)
        if (aktiv == e.*seite)
            kind = code;
    if (aktiv == e.tsErgometrie) {
        const TfrLastprofil& f = *e.frLastprofil;
        // This test is recognised by its shown controls and goes before the radio buttons.
        // isHidden asks about the control's own state and not whether it is on screen, so the
        // answer also holds before the editor is shown and after it has closed.
        if (!e.lbOeBHLT->isHidden() && !e.pnOEBH->isHidden())
            kind = Trainingsart::OeBH;
        else if (f.rbFahrradErgo->Checked())
            kind = Trainingsart::FahrradErgometrie;
        else if (f.rbLaufbandErgo->Checked())
            kind = Trainingsart::LaufbandErgometrie;
        else if (f.rbIPNTest->Checked())
            kind = Trainingsart::IPN;
    }
    return kind;
}

// The editor's lifetime inside one Edit: fmEdit points at it, and the
// record's and the load profile's links go with it.
class TEditorSitzung {
public:
    explicit TEditorSitzung(TPatTrKDat& record)
        : record_(record), editor_(std::make_unique<TfmPatTrKDatNeu>())
    {
        record_.fmEdit = editor_.get();
    }
    // The links are cut while the controls still exist, and the editor goes afterwards; otherwise
    // the properties and the load profile would point at destroyed controls. Only the properties
    // in kBindungen are unlinked here, so a control linked in another way needs its own release.
    ~TEditorSitzung()
    {
        for (const auto& [eigenschaft, control] : kBindungen)
            record_.EsName(eigenschaft)->ctrlEdit = nullptr;
        LastProfilLoesen(*record_.lpErgometrie);
        editor_.reset();
        record_.fmEdit = nullptr;
    }
    TEditorSitzung(const TEditorSitzung&) = delete;
    TEditorSitzung& operator=(const TEditorSitzung&) = delete;

    TfmPatTrKDatNeu& Editor() { return *editor_; }

private:
    TPatTrKDat& record_;
    std::unique_ptr<TfmPatTrKDatNeu> editor_;
};

}  // namespace

// The pad's result is final, whereas the editor's passes through Speichermodus, which may turn an
// accepted input into one that is not stored.
int TPatTrKDat::Edit()
{
    return bSimpleDlg ? EditEinfach() : Speichermodus(EditVoll());
}

int TPatTrKDat::EditEinfach()
{
    TfmPatTrKDatSimple pad;
    pad.move(nSimpleDlgLeft, nSimpleDlgTop);
    pad.Buttons = setSimpleDlgButtons;
    const int result = pad.ShowModal();
    // The numbers are the pad's modal results. One that is not listed leaves the kind as it was,
    // yet still counts as accepted unless it is mrCancel.
    const std::pair<int, const char*> arten[] = {{1, Trainingsart::IPN},
                                                 {4, Trainingsart::FahrradErgometrie},
                                                 {5, Trainingsart::LaufbandErgometrie},
                                                 {6, Trainingsart::PSS},
                                                 {7, Trainingsart::LaufbandPSS}};
    for (const auto& [r, art] : arten)
        if (result == r)
            EsName("Trainingsart")->vWert = Variant(art);
    return result == mrCancel ? mrCancel : mrOk;
}

int TPatTrKDat::EditVoll()
{
    // Stays mrNone when an error ends the block before the editor has been shown; Speichermodus
    // passes that on as not accepted.
    int result = mrNone;
    // Declared outside the guarded block, so the links are released after an error as well.
    TEditorSitzung sitzung(*this);
    TfmPatTrKDatNeu& editor = sitzung.Editor();
    ShownErrors([&] {
        editor.SetawTyp(awReha);
        editor.PatTrKDat = this;
        std::string caption = TrainingText(kTextTrainingskenndaten);
        if (patAkt)
            caption += " - " + patAkt->GetasAnzeigeName();
        editor.SetCaption(caption);
        editor.bbtnSave->setVisible(bSpeichernAnzeigen);
        editor.bbtnOK->setVisible(bOKAnzeigen);
        // Must come before EditFelderFuellen, which fills the controls through these links.
        for (const auto& [eigenschaft, control] : kBindungen)
            EsName(eigenschaft)->ctrlEdit = &FindDialogControl(editor, control);
        editor.bSynchron = true;
        LastProfilBinden(*lpErgometrie, *editor.frLastprofil, false);
        EditFelderFuellen();
        // One coordinate at -999999 or below is enough to centre the editor; a remembered position
        // needs both.
        if (nDlgLeft <= -999999 || nDlgTop <= -999999)
            editor.CenterOnScreen();
        else
            editor.move(nDlgLeft, nDlgTop);
        // Comes after the filling, because EditFelderFuellen opens the page of the stored kind and
        // would replace this one.
        if (bNurFreiesEKG) {
            editor.CategoryButtons1->hide();
            editor.pcProgramme->SetActivePage(editor.tsFreiEKG);
        }
        // An accepted input that cannot be read brings the same editor back with what was typed.
        // Any other result ends the loop without reading, so the controls are then not taken over.
        do {
            result = editor.ShowModal();
        } while ((result == mrOk || result == mrAll) && !EditFelderLesen());
    });
    return result;
}

// Decides whether accepted values are stored (mrOk) or only used (mrYes). A result that is not an
// acceptance passes through unchanged in each branch.
int TPatTrKDat::Speichermodus(int result)
{
    const bool uebernommen = result == mrOk || result == mrAll;
    // Goes before conditional storing: a record changed in the meantime is never reported for
    // storing here, whichever button was used.
    if (bZwischenzeitlichGeaendert) {
        if (!uebernommen)
            return result;
        MessageBox(TrainingText(kTextZwischenzeitlichGeaendert), LoadStr(15102),
                   MB_OK | MB_ICONWARNING | MB_TASKMODAL);
        return mrYes;
    }
    if (bBedingtesSpeichern) {
        if (result == mrAll) {
            // EditFelderLesen has already put the typed values into the record by now, so mrCancel
            // here keeps the row from being stored but does not bring the old values back.
            if (!ZugangswortRichtig())
                return mrCancel;
            SpeicherArtSetzen();
            return mrOk;
        }
        // Plain acceptance under conditional storing leaves "SpeicherArt" as it is, so a record
        // marked "HL7" stays marked.
        return result == mrOk ? mrYes : result;
    }
    if (uebernommen) {
        SpeicherArtSetzen();
        return mrOk;
    }
    return result;
}

bool TPatTrKDat::ZugangswortRichtig()
{
    TfmPasswordDlg dialog;
    if (dialog.ShowModal() != mrOk)
        return false;
    return dialog.edPassword->Text() ==
           ReadSettingString(kTrainingskenndatenKey, "Zugangswort", "KeepNo");
}

// Marks the record as stored by this software. This replaces a former "HL7", on which
// WerteAnpassen bases conditional storing; "###" stands for a missing facade.
void TPatTrKDat::SpeicherArtSetzen()
{
    IZuzOV* facade = GetedbOwner();
    EsName("SpeicherArt")->vWert =
        Variant(facade ? facade->GetasSoftwareName() : std::string("###"));
}

// Shows the record in steps that depend on each other: note the stored values, round them for
// showing, fill the linked controls, attach the stored values to them, then set what has no link.
// An untouched control can so return the unrounded value.
void TPatTrKDat::EditFelderFuellen()
{
    TfmPatTrKDatNeu* e = fmEdit;
    artGezeigt_.reset();
    // What the row holds, before it is made whole or rounded for showing:
    // controls left as shown give it back.
    std::map<std::string, Variant> gespeichert;
    // A stored 5.37 is shown as 5.4; without this copy, opening and accepting the editor would
    // change the row.
    for (const char* name : kGerundet)
        gespeichert[name] = EsName(name)->vWert;
    for (const char* name : {"Trainingsdauer", "BDMIntervall", "AKIDE", "IDEWirktest"})
        gespeichert[name] = EsName(name)->vWert;
    // Whole-number edits; the IDE amount shows its decimal.
    for (const char* name : {"Trainingsdauer", "BDMIntervall"}) {
        Variant& v = EsName(name)->vWert;
        v = Variant(Ganz(v));
    }
    if (Variant& ide = EsName("AKIDE")->vWert; ide.IsNumeric())
        ide = Variant(Wert(ide));
    for (const char* name : kGerundet)
        EsName(name)->Runden();
    Variant& ide = EsName("IDEWirktest")->vWert;
    if (ide.IsEmptyOrNull())
        ide = Variant(false);
    Variant& bdm = EsName("BDMIntervall")->vWert;
    const Variant v = bdm;
    // A negative interval carries a second meaning, shown by the check box: -3 appears as 3 with
    // the box ticked. Zero has no sign of its own, so -999 stands for 0 with the box ticked.
    const bool amStufenende = v.AsInteger() < 0;
    if (amStufenende)
        bdm = Variant(int32_t(v.AsInteger() == -999 ? 0 : -v.AsInteger()));
    TDBObject::EditFelderFuellen();
    // The interval is left out because its stored value belongs to the number and the check box
    // together; it is noted at the check box below.
    for (const auto& [name, wert] : gespeichert)
        if (QWidget* control = EsName(name)->ctrlEdit; control && name != "BDMIntervall")
            NoteShown(*control, wert);
    if (e) {
        e->cbxBDMLastStufe->SetChecked(amStufenende);
        NoteShown(*e->cbxBDMLastStufe, gespeichert["BDMIntervall"]);
    }
    // The positive number was needed only to fill the control; the property gets its sign back, in
    // whole-number form.
    bdm = v;
    lpErgometrie->EditFelderFuellen();
    // Without an editor the base class has done its part, and everything below needs the window.
    if (!e)
        return;
    const AnsiString kind = VarToStr(EsName("Trainingsart")->vWert);
    // A kind found in neither table leaves the editor's page as it is.
    for (const auto& [code, seite] : kSeiten)
        if (kind == code)
            e->pcProgramme->SetActivePage(e->*seite);
    for (const auto& [code, ergometrie] : kErgometrie)
        if (kind == code)
            e->ErgometrieZeigen(ergometrie);
    if (kind == Trainingsart::OeBH) {
        e->csedALW->SetValue(OeBHLTDaten.nAnfangslast);
        e->csedStufenhoehe->SetValue(OeBHLTDaten.nStufenhoehe);
        e->csedStufenDauer->SetValue(OeBHLTDaten.nStufendauer);
        e->csedMaxLast->SetValue(OeBHLTDaten.nMaxLast);
        e->cbxAGHF->SetChecked(OeBHLTDaten.bAGHFAktiv != 0);
        e->csedAGHF->SetValue(OeBHLTDaten.nAGHF);
    }
    // The free profile has no linked control, so the editor decodes the stream itself;
    // EditFelderLesen has it written back.
    e->FreiesProfilAusStream(EsName("FreiesProfil")->stmAktuell);
    // Down only while the km/h edits are set from their own columns, and up again before the
    // editor is shown.
    e->bUmrechnen = false;
    const auto kmh = [&](TJvSpinEdit* spin, const char* name) {
        spin->SetValue(Wert(EsName(name)->vWert));
        NoteShown(*spin, gespeichert[name]);
    };
    kmh(e->fseTPVkmh, "LBTPVkmh");
    kmh(e->fseA1Vkmh, "LBA1Vkmh");
    // The first and second phase speeds appear on two treadmill pages, so one property fills two
    // edits.
    kmh(e->fseLBPSSA1Vkmh, "LBA1Vkmh");
    kmh(e->fseA2dVkmh, "LBA2dVkmh");
    kmh(e->fseLBPSSA2dVkmh, "LBA2dVkmh");
    kmh(e->fseLBPSSMaxVkmh, "LBPSSMaxVkmh");
    e->bUmrechnen = true;
    // Taken last, once page and test are settled. For a stored kind without a page this records
    // what the editor happens to show, so leaving it alone keeps the stored kind.
    artGezeigt_.emplace(GezeigteArt(*e), EsName("Trainingsart")->vWert);
}

// Checks first and reads afterwards, so a refused input leaves the record untouched. Without an
// editor the base class reads alone.
bool TPatTrKDat::EditFelderLesen()
{
    TfmPatTrKDatNeu* e = fmEdit;
    if (!e)
        return TDBObject::EditFelderLesen();
    // Nothing is read while a field holds what is no value of it: all such
    // fields of the pages, the panels and the frame told in one box, the
    // editor shown again as typed.
    if (ToldInOneBox(
            Lines(Lines(LinkedControlProblems(*this), LinkedControlProblems(*lpErgometrie)),
                  NumberControlProblems(*e, {this, lpErgometrie.get()}))))
        return false;
    const AnsiString kind = GezeigteArt(*e);
    // The stored Variant comes back when the shown kind is unchanged; another page or test writes
    // its own code.
    EsName("Trainingsart")->vWert =
        artGezeigt_ && kind == artGezeigt_->first ? artGezeigt_->second : Variant(kind);
    if (kind == Trainingsart::OeBH) {
        // WerteAnpassen recognises the record by this number, so it has to be set before the blob
        // is written.
        OeBHLTDaten.nMagic = TOeBHLTDaten::Magic;
        OeBHLTDaten.nAnfangslast = e->csedALW->Value();
        OeBHLTDaten.nStufenhoehe = e->csedStufenhoehe->Value();
        OeBHLTDaten.nStufendauer = e->csedStufenDauer->Value();
        OeBHLTDaten.nMaxLast = e->csedMaxLast->Value();
        OeBHLTDaten.nAGHF = e->csedAGHF->Value();
        OeBHLTDaten.bAGHFAktiv = e->cbxAGHF->Checked() ? 1 : 0;
    }
    e->FreiesProfilInStream(EsName("FreiesProfil")->stmAktuell);
    // Cuts the decimals off instead of rounding: 12.9 becomes 12.
    nFreiEKGDauerProfil = int32_t(std::trunc(e->cseFreiEKGTPDauer->Value()));
    lpErgometrie->EditFelderLesen();
    const auto kmh = [&](const char* name, TJvSpinEdit* spin) {
        // An edit left as shown yields the stored, unrounded value noted in EditFelderFuellen; a
        // changed one yields its own number.
        EsName(name)->vWert = LeftAsShown(*spin).value_or(Variant(spin->Value()));
    };
    kmh("LBTPVkmh", e->fseTPVkmh);
    kmh("LBA1Vkmh", e->fseA1Vkmh);
    // Overwrites what the line before has read, so both edits of a speed have to agree when the
    // editor closes. The same holds for "LBA2dVkmh".
    kmh("LBA1Vkmh", e->fseLBPSSA1Vkmh);
    kmh("LBA2dVkmh", e->fseA2dVkmh);
    kmh("LBA2dVkmh", e->fseLBPSSA2dVkmh);
    kmh("LBPSSMaxVkmh", e->fseLBPSSMaxVkmh);
    const bool amStufenende = e->cbxBDMLastStufe->Checked();
    // Both left as shown: the interval as stored.
    const std::optional<Variant> bdmGespeichert =
        LeftAsShown(*e->csePSSBD) ? LeftAsShown(*e->cbxBDMLastStufe) : std::nullopt;
    // Puts the bare number of the edit into "BDMIntervall", without the check box; the branches
    // below complete it and therefore have to follow.
    TDBObject::EditFelderLesen();
    if (bdmGespeichert) {
        EsName("BDMIntervall")->vWert = *bdmGespeichert;
    } else if (amStufenende) {
        // The reverse of the coding in EditFelderFuellen: with the box ticked 3 is stored as -3
        // and 0 as -999, since a negated 0 would lose the tick.
        Variant& bdm = EsName("BDMIntervall")->vWert;
        const int32_t v = Ganz(bdm);
        bdm = Variant(int32_t(v == 0 ? -999 : -v));
    }
    return true;
}
