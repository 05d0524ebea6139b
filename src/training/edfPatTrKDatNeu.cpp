/*
 * Builds and runs the dialog for a patient's training programmes. The constructor creates the
 * table, the pages and the button bar, then indexes the spin edits by name, sets their ranges and
 * only after that connects the handlers. A click in the bar is looked up in a fixed list of
 * categories and leads to a page or to one of the ergometry views, which share a single page.
 * PatTrKDat provides the patient, refills the fields on undo and checks them before OK; it may be
 * null, and the handlers test for that.
 */
#include "training/edfPatTrKDatNeu.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/ui/DecimalSeparator.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/Color.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "training/FormBau.h"
#include "training/FreiTabellen.h"
#include "training/FreiesProfil.h"
#include "training/PatTrKDatGroessen.h"
#include "training/TrainingTexte.h"
#include "training/edcpattrkdat.h"
#include "training/edfmHFCalc.h"
#include "training/edfrLP.h"

using namespace formbau;

namespace {

// The bar takes 190 of the width, leaving 1055 - 190 = 865 for the pages. Both end 45 above the
// lower edge, which leaves 678 - 45 = 633 in height and a strip for the buttons.
constexpr int kBreite = 1055, kHoehe = 678, kLeiste = 190;

using E = TfmPatTrKDatNeu;

// A programme button: its page, or the ergometry kind it shows.
struct TProgramm {
    const char* Caption;
    // A pointer to member, because the list is shared by all forms while the pages belong to one
    // form. It is resolved with this->* at the click.
    TTabSheet* E::*Seite;
    int Ergometrie = -1;  // TErgometrieArt, -1: none
};

struct TKategorie {
    const char* Caption;
    TColor Farbe;
    std::vector<TProgramm> Programme;
};

// The order of the entries is part of the logic: the bar is filled from this list, and a click
// comes back as a pair of positions in it. Inserting or moving an entry here is enough, as both
// sides read the same list.
const std::vector<TKategorie>& Kategorien()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TKategorie> k = {
        {"Puls",
         10198015,
         {{"Puls Steady State", &E::tsPulsSteadyState},
          {"Impuls", &E::tsPulsImpuls},
          {"Rampen-Intervall", &E::tsPulsRampeIntervall}}},
        {"Last",
         14531001,
         {{"Konstantlast", &E::tsLastKonstant},
          {"Impuls", &E::tsLastImpuls},
          {"Rampen-Intervall", &E::tsLastRampeIntervall},
          {"Freies Profil", &E::tsLastFrei}}},
        {"Laufband",
         11468718,
         {{"Konstantprogramm", &E::tsLaufband}, {"Puls Steady State", &E::tsLBPSS}}},
        {"Stair", 8714698, {{"Konstantgang", &E::tsStairKonstant}}},
        {"IDE", 9554175, {{"IDE A", &E::tsIDEA}, {"IDE B", &E::tsIDEB}}},
        {"Ergometrie",
         16744639,
         {{"Fahrrad-Ergometrie", &E::tsErgometrie, int(TErgometrieArt::Fahrrad)},
          {"Laufband-Ergometrie", &E::tsErgometrie, int(TErgometrieArt::Laufband)},
          {"Fitness-Test", &E::tsErgometrie, int(TErgometrieArt::IPN)},
          {"Leistungstest", &E::tsErgometrie, int(TErgometrieArt::OeBH)}}},
    };
    return k;
}

// The alarm and the training heart rates on every page.
constexpr const char* kAlarmHF[] = {"csePSSAGHF",  "csePIAGHF",  "csePRIAGHF", "cseLKAGHF",
                                    "cseLIAGHF",   "cseLRIAGHF", "cseLBAGHF",  "cseLBPSSAGHF",
                                    "cseFRLPAGHF", "cseSTKGAGHF"};
// Each name must belong to a spin edit of the form. A wrong one shows up only when the
// calculator's result is taken over, as an exception from Spin.
constexpr const char* kTrainingsHF[] = {"csePSSTPHF",  "csePITPHF", "csePRITPHF", "cseLKLBHF",
                                        "cseLKLBHFLB", "cseLILBHF", "cseSTKGGBHF"};

// Searches the children at all depths. A missing name throws at once, so that a renamed control
// shows while the form is being built and not later as a null pointer.
template <class T>
T* Finde(const QObject* root, const char* name)
{
    T* w = root->findChild<T*>(name);
    if (!w)
        throw std::logic_error(std::string("TfmPatTrKDatNeu: ") + name + " fehlt");
    return w;
}

}  // namespace

TfmPatTrKDatNeu::TfmPatTrKDatNeu(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPatTrKDatNeu");
    SetCaption("Trainingskenndaten");
    setFixedSize(kBreite, kHoehe);
    setFont(QFont("Arial", 8));
    pcProgramme = Named(new TPageControl(this), "pcProgramme");
    pcProgramme->setGeometry(kLeiste, 0, kBreite - kLeiste, kHoehe - 45);
    CreateTabelle();
    CreateSeiten();
    CreateErgometrie();
    CreateProgrammLeiste();
    // Takes in the spin edits that exist at this moment, so the pages have to be complete before
    // it. Spin throws for one that is added later.
    for (TJvSpinEdit* s : pcProgramme->findChildren<TJvSpinEdit*>())
        spins_[s->objectName().toStdString()] = s;

    const auto spin = [this](const char* name) { return Spin(name); };
    cbxPSSIDE = Finde<TCheckBox>(this, "cbxPSSIDE");
    fsePSSIDE = spin("fsePSSIDE");
    csePSSAP1Last = spin("csePSSAP1Last");
    csePSSAP2LastAnstieg = spin("csePSSAP2LastAnstieg");
    csePSSTPDauer = spin("csePSSTPDauer");
    csePSSTPHF = spin("csePSSTPHF");
    csePSSTPRampe = spin("csePSSTPRampe");
    csePSSAGHF = spin("csePSSAGHF");
    csePSSLGLast = spin("csePSSLGLast");
    csePSSBD = spin("csePSSBD");
    csePSSAGSys = spin("csePSSAGSys");
    csePSSAGDia = spin("csePSSAGDia");
    csePITPIntervall1 = spin("csePITPIntervall1");
    csePITPIntervall2 = spin("csePITPIntervall2");
    csePRITPLastAnstieg = spin("csePRITPLastAnstieg");
    cseLKTPLast = spin("cseLKTPLast");
    fseA1Vms = spin("fseA1Vms");
    fseA1Vkmh = spin("fseA1Vkmh");
    fseA1M = spin("fseA1M");
    fseA2dVms = spin("fseA2dVms");
    fseA2dVkmh = spin("fseA2dVkmh");
    fseA2dM = spin("fseA2dM");
    fseTPVms = spin("fseTPVms");
    fseTPVkmh = spin("fseTPVkmh");
    fseTPM = spin("fseTPM");
    cseLBTPDauer = spin("cseLBTPDauer");
    fseLBPSSA1Vkmh = spin("fseLBPSSA1Vkmh");
    fseLBPSSA2dVkmh = spin("fseLBPSSA2dVkmh");
    fseLBPSSMaxVms = spin("fseLBPSSMaxVms");
    fseLBPSSMaxVkmh = spin("fseLBPSSMaxVkmh");
    cseLBPSSHFMin = spin("cseLBPSSHFMin");
    cseLBPSSHFMax = spin("cseLBPSSHFMax");
    fseSTKGAP1Gang = spin("fseSTKGAP1Gang");
    fseSTKGAP2GangAnstieg = spin("fseSTKGAP2GangAnstieg");
    fseSTKGTPGang = spin("fseSTKGTPGang");
    cseSTKGTPRelGRed = spin("cseSTKGTPRelGRed");
    cseFreiEKGTPDauer = spin("cseFreiEKGTPDauer");
    edLBStrecke = Finde<TEdit>(this, "edLBStrecke");
    pnLILG = Finde<QWidget>(this, "pnLILG");
    // Not part of the constant-load programme: the row goes with its edit.
    TJvSpinEdit* lkRampe = spin("cseLKTPRampe");
    lkRampe->hide();
    lkRampe->setEnabled(false);
    Finde<TLabel>(this, "lbcseLKTPRampe")->hide();
    Finde<TLabel>(this, "lbcseLKTPRampeEinheit")->hide();

    QGroupBox* hf = Gruppe(tsPulsSteadyState, "gbHFBest", "Herzfrequenz von", {16, 560, 410, 50});
    cbxHFBest = Named(new TComboBox(hf), "cbxHFBest");
    cbxHFBest->addItems({"EKG", "Trainingsgerät", "Trainingsgerät, kein EKG"});
    cbxHFBest->setGeometry(10, 20, 250, 21);
    // Index 2 preselects the last entry, "Trainingsgerät, kein EKG".
    cbxHFBest->SetItemIndex(2);

    // Ranges and steps; "no limits" is the unlimited range.
    for (const TGroesse& g : kGroessen)
        for (const char* name : g.Kontrollen)
            if (name) {
                // One quantity can have edits on several pages, and all of them get the same range
                // and step here. Empty places in the list of names are null and are skipped above.
                TJvSpinEdit* s = Spin(name);
                s->SetLimits(g.Min, g.Max);
                s->SetIncrement(g.Schritt);
            }
    for (const TEinzelwert& w : kEinzelwerte) {
        TJvSpinEdit* s = Spin(w.Kontrolle);
        // Equal bounds mean that the table gives no range; the edit then keeps the limits it has,
        // and only its step is set.
        if (w.Min != w.Max)
            s->SetLimits(w.Min, w.Max);
        s->SetIncrement(w.Schritt);
    }
    // Each edit as wide as its range needs.
    for (auto& [name, s] : spins_)
        s->resize(std::max(s->width(), s->sizeHint().width()), s->height());
    // Comes after the edits were widened, since the boxes have to fit the final widths.
    FitGroupBoxes(*pcProgramme);

    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {10, kHoehe - 35, 90, 25});
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {110, kHoehe - 35, 110, 25});
    bbtnUndo->OnClick = [this] { bbtnUndoClick(); };
    bbtnHFCalc =
        NewButton(this, "bbtnHFCalc", "&Herzfrequenz-Rechner", {230, kHoehe - 35, 170, 25});
    bbtnHFCalc->OnClick = [this] { bbtnHFCalcClick(); };
    // On the right edge, also of a form grown past its designed width.
    bbtnSave = NewButton(this, "bbtnSave", "&Speichern", {width() - 360, kHoehe - 35, 110, 25});
    bbtnSave->SetModalResult(mrAll);
    bbtnSave->setToolTip("Daten für aktuelles und künftige Trainings übernehmen");
    bbtnOK = NewButton(this, "bbtnOK", "&Übernehmen", {width() - 240, kHoehe - 35, 110, 25});
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->setToolTip("Daten für aktuelles Training übernehmen");
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {width() - 120, kHoehe - 35, 110, 25});
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);
    // Connected only now, so that setting the ranges above doesn't set off the handlers that are
    // wired here.
    SynchronisationVerdrahten();
    FreiesProfilVerdrahten();
    // CreateErgometrie ends by bringing its own page to the front, so the start page has to be
    // chosen after it.
    pcProgramme->SetActivePage(tsPulsSteadyState);
    frLastprofil->SetbAllgemeinAnzeigen(false);
    // Both flags are raised last, when the edits have their ranges and their handlers.
    bSynchron = true;
    bUmrechnen = true;
}

TfmPatTrKDatNeu::~TfmPatTrKDatNeu() = default;

// Looks the edit up in the index made by the constructor and throws for an unknown name, so
// callers can use the result without a null test.
TJvSpinEdit* TfmPatTrKDatNeu::Spin(const char* name) const
{
    const auto it = spins_.find(name);
    if (it == spins_.end())
        throw std::logic_error(std::string("TfmPatTrKDatNeu: ") + name + " fehlt");
    return it->second;
}

// Widens the page control to the given width and the form by the same amount; it never narrows
// them. From 865 to 900 the difference is 35, and a form of 1055 becomes 1090. The constructor
// places the right-hand buttons by the form's width, so the widening has to come before that.
void TfmPatTrKDatNeu::SeitenVerbreitern(int breite)
{
    // The pages fill the page control: their tabs are hidden.
    const int mehr = breite - pcProgramme->width();
    if (mehr <= 0)
        return;
    pcProgramme->resize(pcProgramme->width() + mehr, pcProgramme->height());
    // The form has a fixed size, so its limits must be moved along with its width.
    setFixedSize(width() + mehr, height());
}

void TfmPatTrKDatNeu::CreateProgrammLeiste()
{
    CategoryButtons1 = Named(new TCategoryButtons(this), "CategoryButtons1");
    CategoryButtons1->setGeometry(0, 0, kLeiste, kHoehe - 45);
    for (const TKategorie& k : Kategorien()) {
        const QColor farbe = ColorToQColor(k.Farbe);
        // The returned index is needed to put the programme buttons under their own category.
        const int i = CategoryButtons1->AddCategory(k.Caption, farbe);
        for (const TProgramm& p : k.Programme)
            CategoryButtons1->AddButton(i, p.Caption, CategoryIcon(p.Caption, farbe));
    }
    CategoryButtons1->OnButtonClicked = [this](int k, int b) {
        CategoryButtons1ButtonClicked(k, b);
    };
}

void TfmPatTrKDatNeu::CategoryButtons1ButtonClicked(int kategorie, int knopf)
{
    const std::vector<TKategorie>& k = Kategorien();
    // Positions outside the list are ignored. The category is tested before it is used as an index
    // for the button's test, so the order of the conditions matters.
    if (kategorie < 0 || kategorie >= int(k.size()) || knopf < 0 ||
        knopf >= int(k[std::size_t(kategorie)].Programme.size()))
        return;
    const TProgramm& p = k[std::size_t(kategorie)].Programme[std::size_t(knopf)];
    // The hint only advises: after it is closed, the chosen page opens all the same.
    if (p.Seite == &E::tsIDEA || p.Seite == &E::tsIDEB)
        IDEHinweis(p.Seite == &E::tsIDEA);
    // The ergometry programmes share one page, so the kind has to decide which view is shown; the
    // page alone wouldn't tell them apart.
    if (p.Ergometrie >= 0) {
        ErgometrieZeigen(TErgometrieArt(p.Ergometrie));
    } else {
        pcProgramme->SetActivePage(this->*p.Seite);
        // Puts the steps in the order of their numbers each time the page is opened.
        if (p.Seite == &E::tsLastFrei)
            rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
    }
}

// Compares the chosen test with the one that suits the patient's age and weight, and shows a
// message only if they differ. Without a patient there is no hint.
void TfmPatTrKDatNeu::IDEHinweis(bool testA)
{
    TPatient* patient = PatTrKDat ? PatTrKDat->patAkt : nullptr;
    if (!patient)
        return;
    const Variant& alter = patient->EsName("AktAlter")->vWert;
    const Variant& gewicht = patient->EsName("AktGewicht")->vWert;
    // An age that isn't numeric counts as 0 and so as under 18. A weight that isn't numeric also
    // becomes 0 and counts as light, so a patient with neither value is treated as suited to test
    // A.
    const int nAlter = alter.IsNumeric() ? alter.AsInteger() : 0;
    // Whole kilograms are used for the limit and the text: 49.9 counts and is shown as 49.
    const int nGewicht = gewicht.IsNumeric() ? int(std::trunc(gewicht.AsDouble())) : 0;
    // Any other entry, an empty one included, is handled with the male weight limit and wording.
    const bool weiblich = VarToStr(patient->EsName("Geschlecht")->vWert) == "W";
    const bool jung = nAlter < 18;
    const bool leicht = (weiblich && nGewicht < 40) || (!weiblich && nGewicht < 50);
    // Test A needs both conditions. A boy of 17 with 45 kg gets it; with 60 kg, or at 18 with 45
    // kg, test B is the better one.
    const bool testAbesser = jung && leicht;
    const std::string geschlecht = TrainingText(weiblich ? kTextWeiblich : kTextMaennlich);
    std::string text;
    // Names just the reasons that apply. For the boy of 17 with 60 kg the age line is left out,
    // and the text consists of the weight line and the advice to take test B.
    if (testA && !testAbesser) {
        if (!jung)
            text = TrainingText(kTextAelterAls18);
        if (!leicht) {
            if (!text.empty())
                text += "\n";
            text += Format(TrainingText(kTextWiegtMehr).c_str(), geschlecht, nGewicht);
        }
        text += "\n" + TrainingText(kTextTestBBesser);
    } else if (!testA && testAbesser) {
        text = Format(TrainingText(kTextTestABesser).c_str(), geschlecht, nGewicht);
    }
    // The text is still empty when the choice suits the patient.
    if (!text.empty())
        MessageBox(text, LoadStr(15102), MB_OK | MB_ICONINFORMATION);
}

// The setting has to be loaded first, because LBStreckeAnzeigen uses it to show or hide pnLILG.
void TfmPatTrKDatNeu::FormShow()
{
    LadeEinstellungen();
    LBStreckeAnzeigen();
}

void TfmPatTrKDatNeu::LadeEinstellungen()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey("\\SOFTWARE\\Kestrel\\Brisant\\Einstellungen", true))
            return;
        if (reg.ValueExists("LILastReduktionErlaubt")) {
            bLILastReduktionErlaubt = reg.ReadBool("LILastReduktionErlaubt");
        } else {
            // The member is set before the write, so it holds false even if writing the default
            // fails. Exceptions of this kind are swallowed below, and the dialog opens without a
            // message.
            bLILastReduktionErlaubt = false;
            reg.WriteBool("LILastReduktionErlaubt", false);
        }
    } catch (const Exception&) {
    }
}

void TfmPatTrKDatNeu::LBStreckeAnzeigen()
{
    // Metres per second times minutes times 60 gives metres: 2.0 m/s over 15 minutes are 1800.
    edLBStrecke->SetText(
        FloatToText(fseTPVms->Value() * cseLBTPDauer->Value() * 60, DecimalSeparator()));
    pnLILG->setVisible(bLILastReduktionErlaubt);
}

void TfmPatTrKDatNeu::EditFelderLeeren()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        // The controls inside the load profile frame keep their contents.
        if (frLastprofil->isAncestorOf(w))
            continue;
        if (auto* e = qobject_cast<TEdit*>(w))
            e->clear();
        else if (auto* m = qobject_cast<TMemo*>(w))
            m->clear();
        else if (auto* c = qobject_cast<TCSpinEdit*>(w))
            c->Clear();
        else if (auto* b = qobject_cast<TComboBox*>(w))
            b->SetItemIndex(-1);
    }
}

// A new record has no earlier values to go back to, so its fields are emptied; otherwise they are
// filled again from PatTrKDat.
void TfmPatTrKDatNeu::bbtnUndoClick()
{
    if (!PatTrKDat || PatTrKDat->bNeu)
        EditFelderLeeren();
    else
        PatTrKDat->EditFelderFuellen();
}

// The check belongs to OK alone. If it returns false, the dialog stays open for corrections; other
// results close it without this check.
bool TfmPatTrKDatNeu::CloseQuery()
{
    if (PatTrKDat && ModalResult() == mrOk)
        return PatTrKDat->MussFelderChecken();
    return true;
}

void TfmPatTrKDatNeu::bbtnHFCalcClick()
{
    try {
        TfmHFCalc rechner(this);
        rechner.move(pos());
        rechner.Patient = PatTrKDat ? PatTrKDat->patAkt : nullptr;
        // The heart rates are taken over only on OK; otherwise the edits keep their values.
        if (rechner.ShowModal() == mrOk) {
            // One alarm limit goes to the pages of all listed programmes, and below it one
            // training rate likewise. If a name is missing, the edits before it already have the
            // new value when the error is shown.
            for (const char* name : kAlarmHF)
                Spin(name)->SetValue(rechner.nAlarmHF);
            for (const char* name : kTrainingsHF)
                Spin(name)->SetValue(rechner.nTHF);
        }
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

void TfmPatTrKDatNeu::CreateErgometrie()
{
    tsErgometrie = pcProgramme->AddSheet("tsErgometrie", "Ergometrie");
    tsErgometrie->SetTabVisible(false);
    // Creates a picture and a heading and stores both through the references passed in. All the
    // pairs lie in the same spot, so just one of them may be visible at a time; ErgometrieZeigen
    // sees to that.
    const auto titel = [&](const char* img, const char* lb, const char* text, QLabel*& bild,
                           TLabel*& label) {
        bild = Named(new QLabel(tsErgometrie), img);
        bild->setGeometry(16, 8, 32, 32);
        bild->setPixmap(CategoryIcon(text, ColorToQColor(16744639)).pixmap(32, 32));
        label = Label(tsErgometrie, text, 60, 12, lb);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(14);
        label->setFont(f);
        label->adjustSize();
    };
    titel("imgFRErgo", "lbFRErgo", "Fahrrad-Ergometrie", imgFRErgo, lbFRErgo);
    titel("imgLBErgo", "lbLBErgo", "Laufband-Ergometrie", imgLBErgo, lbLBErgo);
    titel("imgIPN", "lbIPN", "Fitness-Test", imgIPN, lbIPN);
    titel("imgOeBHLT", "lbOeBHLT", "Leistungstest (österr. Bundesheer)", imgOeBHLT, lbOeBHLT);
    pnOEBH = Named(new QWidget(tsErgometrie), "pnOEBH");
    pnOEBH->setGeometry(16, 60, 400, 200);
    Label(pnOEBH, "Anfangslast", 0, 0);
    csedALW = CSpin(pnOEBH, "csedALW", 150, 0, 0, 900, 5);
    Label(pnOEBH, "W", 220, 0);
    Label(pnOEBH, "Stufenhöhe", 0, 30);
    csedStufenhoehe = CSpin(pnOEBH, "csedStufenhoehe", 150, 30, 0, 900, 5);
    Label(pnOEBH, "W", 220, 30);
    Label(pnOEBH, "Stufendauer", 0, 60);
    csedStufenDauer = CSpin(pnOEBH, "csedStufenDauer", 150, 60, 0, 60, 1);
    Label(pnOEBH, "min", 220, 60);
    Label(pnOEBH, "max. Last", 0, 90);
    csedMaxLast = CSpin(pnOEBH, "csedMaxLast", 150, 90, 0, 900, 5);
    Label(pnOEBH, "W", 220, 90);
    // The check box stands where the other rows have a label, so it both names the limit and
    // switches it.
    cbxAGHF = CheckBox(pnOEBH, "cbxAGHF", "Herzfrequenz", 0, 120, 140);
    csedAGHF = CSpin(pnOEBH, "csedAGHF", 150, 120, 0, 900, 5);
    Label(pnOEBH, "1 / min", 220, 120);
    const char* const leistungstest = "Leistungstest";
    Benennen(csedALW, leistungstest, "Anfangslast", "W");
    Benennen(csedStufenhoehe, leistungstest, "Stufenhöhe", "W");
    Benennen(csedStufenDauer, leistungstest, "Stufendauer", "min");
    Benennen(csedMaxLast, leistungstest, "max. Last", "W");
    Benennen(csedAGHF, leistungstest, "Herzfrequenz", "1 / min");
    frLastprofil = new TfrLastprofil(tsErgometrie);
    // Same position as pnOEBH: the frame and the panel take turns and are never shown together.
    frLastprofil->move(16, 60);
    // Needs the titles, the panel and the frame, as it sets the visibility of all of them; hence
    // the last step.
    ErgometrieZeigen(TErgometrieArt::Fahrrad);
}

// Defines the step table in memory. The field pointers kept in the members belong to the table and
// are valid only as long as it exists.
void TfmPatTrKDatNeu::CreateTabelle()
{
    rxmdFreiLast = std::make_unique<TMemoryTable>();
    const auto feld = [&](const char* name, const char* label) {
        TMemoryField& f = rxmdFreiLast->AddField(name, TMemFieldType::Integer);
        f.SetDisplayLabel(label);
        return &f;
    };
    rxmdFreiLastStufenNr = feld("StufenNr", "Nr.");
    rxmdFreiLastAnstiegszeit = feld("Anstiegszeit", "Anstiegszeit (s)");
    rxmdFreiLastLast = feld("Last", "Last (W)");
    rxmdFreiLastDauer = feld("Dauer", "Dauer (s)");
    rxmdFreiLastStufenArt = feld("StufenArt", "Art");
    // The data source refers to the table, so the table must exist first and outlive it.
    dsFreiLast = std::make_unique<TDataSource>(*rxmdFreiLast);
    // The fields are all defined before the table is opened.
    rxmdFreiLast->Open();
    rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
}

// Shows one ergometry kind on the shared page. The four flags compare the same value, so at most
// one is true, and with it one title is visible.
void TfmPatTrKDatNeu::ErgometrieZeigen(TErgometrieArt art)
{
    const bool fr = art == TErgometrieArt::Fahrrad, lb = art == TErgometrieArt::Laufband;
    const bool ipn = art == TErgometrieArt::IPN, oebh = art == TErgometrieArt::OeBH;
    imgFRErgo->setVisible(fr);
    lbFRErgo->setVisible(fr);
    imgLBErgo->setVisible(lb);
    lbLBErgo->setVisible(lb);
    imgIPN->setVisible(ipn);
    lbIPN->setVisible(ipn);
    imgOeBHLT->setVisible(oebh);
    lbOeBHLT->setVisible(oebh);
    pnOEBH->setVisible(oebh);
    // The frame serves the bicycle and the treadmill only. For the fitness test it is hidden, yet
    // its radio button is still set below; the OeBH kind falls through to the bicycle button.
    frLastprofil->setVisible(fr || lb);
    (ipn  ? frLastprofil->rbIPNTest
     : lb ? frLastprofil->rbLaufbandErgo
          : frLastprofil->rbFahrradErgo)
        ->SetChecked(true);
    if (fr || lb) {
        frLastprofil->SetbAllgemeinAnzeigen(true);
        frLastprofil->pcLP->SetActivePage(fr ? frLastprofil->tsProfil : frLastprofil->tsLBProfil);
    }
    // Switched on only while the frame's page is being changed, and off again at the end for every
    // kind.
    frLastprofil->SetbAllgemeinAnzeigen(false);
    pcProgramme->SetActivePage(tsErgometrie);
}
