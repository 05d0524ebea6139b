/*
 * Builds the dialog for the analysis settings of a Holter recording and carries the values between
 * its caller and the controls. The caller fills it with the Setze methods, shows it and fetches
 * the result with the Lese methods; in between the numbers exist only as text in the edits.
 * SetzeAnalyseParameter belongs before SetzeEreignisArten, because the choice of HES decides
 * whether the boxes bound to it can be checked. FormShow loads the heart rate limits that are
 * applied on leaving an edit and again on OK. OK closes the dialog only when the numbers and, if
 * shown, the start of the recording are acceptable.
 */
#include "holter/edfmLZEKGAnParNeu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "platform/ui/DecimalSeparator.h"
#include "controls/MLCBRB.h"
#include "controls/myspin.h"
#include "db/edit/NumberFields.h"
#include "db/record/messages/ErrorBox.h"
#include "holter/LZEKGSettings.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ControlCaption.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TypedNumber.h"

namespace {

const StringTable kTexte{
    {15324, "Bitte überprüfen Sie Datum und Uhrzeit des Beginns der Aufzeichnung!"}};

constexpr double kMsProTag = 86400000.0;

// The parent needs a layout already, as NeueGruppe gives it. Boxes are appended, so the order of
// the calls is the order on the page.
template <class Box>
Box* NeueBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = Named(new Box(QString::fromUtf8(caption), parent), name);
    parent->layout()->addWidget(box);
    return box;
}

QGroupBox* NeueGruppe(QWidget* parent, const char* name, const char* caption)
{
    auto* g = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    // The layout installs itself on the group, which then owns it; NeueBox relies on finding it
    // there.
    new QVBoxLayout(g);
    return g;
}

// A numeric edit without limits of its own, with its label in a grid row.
TFloatSpinEdit* NeuesFeld(QGridLayout* grid, int row, const char* name, const char* caption,
                          TLabel** label = nullptr)
{
    // Works only for a grid already installed on a widget, which becomes the parent of label and
    // edit.
    QWidget* parent = grid->parentWidget();
    auto* l = new TLabel(QString::fromUtf8(caption), parent);
    auto* e = Named(new TFloatSpinEdit(parent), name);
    // Ties the label to its edit for Qt, which otherwise sees two unrelated widgets.
    l->setBuddy(e);
    grid->addWidget(l, row, 0);
    grid->addWidget(e, row, 1);
    if (label)
        *label = l;
    return e;
}

void Zeigen(TFloatSpinEdit* e, double wert, int nachkomma)
{
    // The text uses the current decimal separator, so 1.5 with one decimal appears as 1,5 where
    // that is a comma. Digits beyond nachkomma are lost, since the Lese methods read this text
    // back.
    e->SetText(FixedToText(wert, nachkomma, DecimalSeparator()));
}

// The whole number the edit's text reads as (OK has made sure it does).
int Ganzzahl(const TFloatSpinEdit* e)
{
    // Cuts towards zero, so 79.9 becomes 79. The clamp comes before the cast because converting a
    // double outside the int range is undefined; infinity and NaN give 0.
    const double v = std::trunc(e->GetFloatValue());
    return std::isfinite(v) ? int(std::clamp(v, double(INT_MIN), double(INT_MAX))) : 0;
}

// Sets a name with unit and context, which two edits sharing one row need, as the labels beside
// them do not tell them apart.
void Benennen(TFloatSpinEdit* e, const char* name)
{
    e->setAccessibleName(QString::fromUtf8(name));
}

// The minute of a point in time.
int64_t Minute(TDateTime dt)
{
    // Rounds to milliseconds before dividing, since a day fraction can lie a hair below the full
    // minute and would otherwise fall into the one before. Noon, 0.5, gives 43200000 ms and so
    // minute 720.
    return std::llround(dt.Val() * kMsProTag) / 60000;
}

}  // namespace

// Ties each check box, by its object name, to the event kinds it stands for; the last value marks
// boxes that count only with HES. The names must match those given in CreatePageEreignisse,
// because the lookup result is used without a test. The hidden boxes cbxRRIrreg, cbxFrueheVES and
// cbxRonT have no entry and so neither show nor deliver a kind.
const std::array<TLZEKGEreignisBox, 24> kLZEKGEreignisBoxen = {{
    {"cbxRRMin", {1}, false},        {"cbxRRMax", {2}, false},
    {"cbxHFmin", {3}, false},        {"cbxHFMax", {4}, false},
    {"cbxTachykardie", {5}, false},  {"cbxBradykardie", {6}, false},
    {"cbxPause", {7, 8, 9}, false},  {"cbxSVES", {10}, false},
    {"cbxSVESPaar", {11}, false},    {"cbxSVTach", {12}, false},
    {"cbxSTachHFMax", {13}, false},  {"cbxSTachLMax", {14}, false},
    {"cbxVES", {15}, false},         {"cbxCouplet", {16}, false},
    {"cbxVTach", {17}, false},       {"cbxVTachHFMax", {18}, false},
    {"cbxVTachLenMax", {19}, false}, {"cbxBigeminus", {20}, false},
    {"cbxTrigeminus", {21}, false},  {"cbxQuadrigeminus", {22}, false},
    {"mcbxVVFF", {23}, true},        {"mcbxVFF", {24}, true},
    {"mcbxPatEvent", {96}, false},   {"cbxSchrittmacher", {97}, false},
}};

bool EreignisBoxGesetzt(const TLZEKGEreignisBox& box, const TEKGEreignisArten& arten, bool bHES)
{
    if (box.bNurHES && !bHES)
        return false;
    // One kind of the box is enough to check it, so a set with kind 8 alone checks cbxPause. A 0
    // marks an unused place.
    for (uint8_t art : box.arten)
        if (art != 0 && arten.Contains(_TEKGEreignisArt(art)))
            return true;
    return false;
}

void EreignisBoxLesen(const TLZEKGEreignisBox& box, bool bGesetzt, bool bHES,
                      TEKGEreignisArten& arten)
{
    // Only adds kinds and removes none, so the caller has to start from an empty set.
    if (!bGesetzt || (box.bNurHES && !bHES))
        return;
    // A checked box delivers all its kinds: a set that held only pause kind 8 comes back with 7, 8
    // and 9.
    for (uint8_t art : box.arten)
        if (art != 0)
            arten << _TEKGEreignisArt(art);
}

TfmLZEKGAnParNeu::TfmLZEKGAnParNeu(QWidget* parent) : TForm(parent)
{
    setObjectName("fmLZEKGAnParNeu");
    SetCaption("Analyse-Einstellungen");
    auto* layout = new QVBoxLayout(this);
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);
    CreatePageAnalyse();
    CreatePageEreignisse();
    CreatePageStreifen();
    CreateBottom();
    // Needs all pages and the bottom row, because it connects their controls and some handlers
    // reach across pages.
    ConnectHandlers();
    // Set after the handlers are connected, so a click event raised by it would find
    // rgAnalyseArtClick in place.
    rgAnalyseArt->SetItemIndex(0);
    CenterOnScreen();
}

TfmLZEKGAnParNeu::~TfmLZEKGAnParNeu() = default;

void TfmLZEKGAnParNeu::CreatePageAnalyse()
{
    tsAnalyseParameter = Named(new QWidget, "tsAnalyseParameter");
    PageControl1->addTab(tsAnalyseParameter, "Analyse-Parameter");
    auto* seite = new QGridLayout(tsAnalyseParameter);

    gbAuswertung = Named(new QGroupBox("Auswertung", tsAnalyseParameter), "gbAuswertung");
    auto* a = new QGridLayout(gbAuswertung);
    cedKanalAnzahl = NeuesFeld(a, 0, "cedKanalAnzahl", "Anzahl der Kanäle", &lbKanalAnzahl);
    // The channel count is for display only; rgAnalyseArtClick keeps it disabled in both modes.
    cedKanalAnzahl->setEnabled(false);
    lbKanalAnzahl->setEnabled(false);
    lbAnKanal = new TLabel("Analysekanal", gbAuswertung);
    cbxAnKanal = Named(new TComboBox(gbAuswertung), "cbxAnKanal");
    lbRefKanal = new TLabel("Referenzkanal", gbAuswertung);
    cbxRefKanal = Named(new TComboBox(gbAuswertung), "cbxRefKanal");
    // The order of the items matters: the item index plus 1 is the channel number in the Setze and
    // Lese methods.
    for (TComboBox* c : {cbxAnKanal, cbxRefKanal})
        c->addItems({"Kanal 1", "Kanal 2", "Kanal 3"});
    a->addWidget(lbAnKanal, 1, 0);
    a->addWidget(cbxAnKanal, 1, 1);
    a->addWidget(lbRefKanal, 2, 0);
    a->addWidget(cbxRefKanal, 2, 1);
    seite->addWidget(gbAuswertung, 0, 0);

    gbHerzfrequenz =
        Named(new QGroupBox("Herzfrequenz (BPM)", tsAnalyseParameter), "gbHerzfrequenz");
    auto* h = new QGridLayout(gbHerzfrequenz);
    // The first two rows are laid out by hand because each reads as a phrase around two edits, the
    // number of beats and the rate they have to pass.
    h->addWidget(new TLabel("Tachykardie", gbHerzfrequenz), 0, 0);
    cedTachySchlaege = Named(new TFloatSpinEdit(gbHerzfrequenz), "cedTachySchlaege");
    h->addWidget(cedTachySchlaege, 0, 1);
    h->addWidget(new TLabel(QString::fromUtf8("Schläge über"), gbHerzfrequenz), 0, 2);
    cedTachyKardie = Named(new TFloatSpinEdit(gbHerzfrequenz), "cedTachyKardie");
    h->addWidget(cedTachyKardie, 0, 3);
    h->addWidget(new TLabel("Bradykardie", gbHerzfrequenz), 1, 0);
    cedBradySchlaege = Named(new TFloatSpinEdit(gbHerzfrequenz), "cedBradySchlaege");
    h->addWidget(cedBradySchlaege, 1, 1);
    h->addWidget(new TLabel(QString::fromUtf8("Schläge unter"), gbHerzfrequenz), 1, 2);
    cedBradyKardie = Named(new TFloatSpinEdit(gbHerzfrequenz), "cedBradyKardie");
    h->addWidget(cedBradyKardie, 1, 3);
    cedVTach = NeuesFeld(h, 2, "cedVTach", "Ventrikuläre Tachykardie");
    cedSTach = NeuesFeld(h, 3, "cedSTach", "Supraventrikuläre Tachykardie");
    Benennen(cedTachySchlaege, "Tachykardie (Schläge)");
    Benennen(cedTachyKardie, "Tachykardie, Schläge über (BPM)");
    Benennen(cedBradySchlaege, "Bradykardie (Schläge)");
    Benennen(cedBradyKardie, "Bradykardie, Schläge unter (BPM)");
    Benennen(cedVTach, "Ventrikuläre Tachykardie (BPM)");
    Benennen(cedSTach, "Supraventrikuläre Tachykardie (BPM)");
    seite->addWidget(gbHerzfrequenz, 0, 1);

    gbRhythmus = Named(new QGroupBox("Rhythmus", tsAnalyseParameter), "gbRhythmus");
    auto* r = new QGridLayout(gbRhythmus);
    cedPause1Dauer = NeuesFeld(r, 0, "cedPause1Dauer", "Pausendauer (1)");
    cedPause2Dauer = NeuesFeld(r, 1, "cedPause2Dauer", "Pausendauer (2)");
    cedPause3Dauer = NeuesFeld(r, 2, "cedPause3Dauer", "Pausendauer (3)");
    // Puts the unit into the third column of the three pause rows.
    for (int row = 0; row < 3; ++row)
        r->addWidget(new TLabel("s", gbRhythmus), row, 2);
    Benennen(cedPause1Dauer, "Pausendauer (1) in s");
    Benennen(cedPause2Dauer, "Pausendauer (2) in s");
    Benennen(cedPause3Dauer, "Pausendauer (3) in s");
    cbKeineSVESAusw = Named(new TMultiCheckBox("Keine SVES auswerten\n(bek. Absoluta)", gbRhythmus),
                            "cbKeineSVESAusw");
    r->addWidget(cbKeineSVESAusw, 3, 0, 1, 3);
    cedSVorzeitProzent = NeuesFeld(r, 4, "cedSVorzeitProzent", "SVES Vorzeitigkeit (%)");
    cedVVorzeitProzent = NeuesFeld(r, 5, "cedVVorzeitProzent", "VES Vorzeitigkeit (%)");
    seite->addWidget(gbRhythmus, 1, 0);

    rgAnalyseArt = Named(new TRadioGroup("Analyse", tsAnalyseParameter), "rgAnalyseArt");
    // HESGewaehlt relies on this order, with HES as item 1.
    rgAnalyseArt->SetItems({"Standard", "HES"});
    // Hidden, so the mode comes from SetzeAnalyseParameter and not from a click, yet the rest of
    // the dialog still asks this control for it.
    rgAnalyseArt->hide();
    seite->addWidget(rgAnalyseArt, 1, 1);
}

void TfmLZEKGAnParNeu::CreatePageEreignisse()
{
    tsEreignisse = Named(new QWidget, "tsEreignisse");
    PageControl1->addTab(tsEreignisse, "Ereignisse");
    auto* seite = new QGridLayout(tsEreignisse);

    GroupBox2 = NeueGruppe(tsEreignisse, "GroupBox2", "Allgemein");
    cbxRRMin = NeueBox<TCheckBox>(GroupBox2, "cbxRRMin", "minimaler RR");
    cbxRRMax = NeueBox<TCheckBox>(GroupBox2, "cbxRRMax", "Maximaler RR");
    cbxHFmin = NeueBox<TCheckBox>(GroupBox2, "cbxHFmin", "minimale Herzfrequenz");
    cbxHFMax = NeueBox<TCheckBox>(GroupBox2, "cbxHFMax", "maximale Herzfrequenz");
    cbxTachykardie = NeueBox<TCheckBox>(GroupBox2, "cbxTachykardie", "Tachykardie");
    cbxBradykardie = NeueBox<TCheckBox>(GroupBox2, "cbxBradykardie", "Bradykardie");
    cbxPause = NeueBox<TCheckBox>(GroupBox2, "cbxPause", "Pausen");
    cbxRRIrreg = NeueBox<TCheckBox>(GroupBox2, "cbxRRIrreg", "Irreguläre RR");
    // Stays out of sight and has no entry in kLZEKGEreignisBoxen, so its state goes nowhere.
    cbxRRIrreg->hide();
    seite->addWidget(GroupBox2, 0, 0, 2, 1);

    gbSV = NeueGruppe(tsEreignisse, "gbSV", "Supraventrikulär");
    cbxSVES = NeueBox<TCheckBox>(gbSV, "cbxSVES", "SVES (einzeln)");
    cbxSVESPaar = NeueBox<TCheckBox>(gbSV, "cbxSVESPaar", "SVES Paar");
    cbxSVTach = NeueBox<TCheckBox>(gbSV, "cbxSVTach", "SV-Salve");
    cbxSTachHFMax = NeueBox<TCheckBox>(gbSV, "cbxSTachHFMax", "Schnellste S-Tach");
    cbxSTachLMax = NeueBox<TCheckBox>(gbSV, "cbxSTachLMax", "Längste S-Tach");
    seite->addWidget(gbSV, 0, 1);

    gbVentrikulaer = NeueGruppe(tsEreignisse, "gbVentrikulaer", "Ventrikulär");
    cbxVES = NeueBox<TCheckBox>(gbVentrikulaer, "cbxVES", "VES (einzeln)");
    cbxCouplet = NeueBox<TCheckBox>(gbVentrikulaer, "cbxCouplet", "Couplet");
    cbxVTach = NeueBox<TCheckBox>(gbVentrikulaer, "cbxVTach", "V-Salve");
    cbxVTachHFMax = NeueBox<TCheckBox>(gbVentrikulaer, "cbxVTachHFMax", "Schnellste V-Tach");
    cbxVTachLenMax = NeueBox<TCheckBox>(gbVentrikulaer, "cbxVTachLenMax", "Längste V-Tach");
    cbxBigeminus = NeueBox<TCheckBox>(gbVentrikulaer, "cbxBigeminus", "Bigeminus");
    cbxTrigeminus = NeueBox<TCheckBox>(gbVentrikulaer, "cbxTrigeminus", "Trigeminus");
    cbxQuadrigeminus = NeueBox<TCheckBox>(gbVentrikulaer, "cbxQuadrigeminus", "Quadrigeminus");
    cbxFrueheVES = NeueBox<TCheckBox>(gbVentrikulaer, "cbxFrueheVES", "frühe VES");
    cbxRonT = NeueBox<TCheckBox>(gbVentrikulaer, "cbxRonT", "R auf T");
    cbxFrueheVES->hide();
    cbxRonT->hide();
    seite->addWidget(gbVentrikulaer, 0, 2, 2, 1);

    GroupBox1 = NeueGruppe(tsEreignisse, "GroupBox1", "");
    mcbxVVFF = NeueBox<TMultiCheckBox>(GroupBox1, "mcbxVVFF",
                                       "Verdacht auf Vorhofflimmern  / Vorhofflattern");
    mcbxVFF = NeueBox<TMultiCheckBox>(GroupBox1, "mcbxVFF", " Vorhofflimmern  / Vorhofflattern");
    // Hides both boxes with their group. They keep their check marks, so with HES their kinds
    // still pass from SetzeEreignisArten to LeseEreignisArten.
    GroupBox1->hide();
    seite->addWidget(GroupBox1, 1, 1);

    GroupBox3 = NeueGruppe(tsEreignisse, "GroupBox3", "");
    mcbxPatEvent = NeueBox<TMultiCheckBox>(GroupBox3, "mcbxPatEvent", "Patienten- Ereignisse");
    cbxSchrittmacher = NeueBox<TCheckBox>(GroupBox3, "cbxSchrittmacher", "Schrittmacher");
    // Hidden but listed in kLZEKGEreignisBoxen: a pacemaker kind set by the caller comes back, and
    // bbtnAlle sets it too.
    cbxSchrittmacher->hide();
    seite->addWidget(GroupBox3, 2, 0);

    auto* knoepfe = new QHBoxLayout;
    bbtnAlle = NewButton(tsEreignisse, "bbtnAlle", " Alle wählen  ");
    bbtnKeine = NewButton(tsEreignisse, "bbtnKeine", "Keine wählen");
    knoepfe->addWidget(bbtnAlle);
    knoepfe->addWidget(bbtnKeine);
    seite->addLayout(knoepfe, 2, 1, 1, 2);
}

void TfmLZEKGAnParNeu::CreatePageStreifen()
{
    tsStreifen = Named(new QWidget, "tsStreifen");
    const int tab = PageControl1->addTab(tsStreifen, "Autom. Streifen");
    // Takes the page off the tab bar without removing it, so its edits still hold the values of
    // SetzeStreifenParameter for LeseStreifenParameter.
    PageControl1->setTabVisible(tab, false);
    auto* g = new QGridLayout(tsStreifen);
    cedMaxAnzahlStreifen =
        NeuesFeld(g, 0, "cedMaxAnzahlStreifen", "Maximale Anzahl aller EKG-Streifen");
    cedMaxAnzahlSTStreifen =
        NeuesFeld(g, 1, "cedMaxAnzahlSTStreifen", "Maximale Anzahl aller ST-Ereignisstreifen");
    cedMaxAnzahlProIntervall =
        NeuesFeld(g, 2, "cedMaxAnzahlProIntervall", "Maximale Anzahl pro Intervall");
    cedMaxAnzahlGlBezProIntervall =
        NeuesFeld(g, 3, "cedMaxAnzahlGlBezProIntervall",
                  "Maximale Anzahl mit gleicher Bezeichnung pro Intervall");
    cedMaxAnzahlGlBez =
        NeuesFeld(g, 4, "cedMaxAnzahlGlBez", "Maximale Anzahl mit gleicher Bezeichnung ");
    cedMinAbstandGlBez = NeuesFeld(g, 5, "cedMinAbstandGlBez",
                                   "Minimal-Abstand (min) zwischen EKG-Streifen mit gleicher "
                                   "Bezeichnung pro Intervall");
}

void TfmLZEKGAnParNeu::CreateBottom()
{
    cbxVorgabe = Named(new TCheckBox(QString::fromUtf8("Vorgabe für neue Untersuchungen"), this),
                       "cbxVorgabe");
    // Uses the vertical layout the constructor has installed on the form.
    layout()->addWidget(cbxVorgabe);
    gbAufzBeginn = Named(new QGroupBox("Beginn der Aufzeichnung", this), "gbAufzBeginn");
    auto* b = new QHBoxLayout(gbAufzBeginn);
    dedBeginn = Named(new TDateEdit(gbAufzBeginn), "dedBeginn");
    medBeginnUhrzeit = Named(new TMaskEdit(gbAufzBeginn), "medBeginnUhrzeit");
    // First digit optional, the other three required; '_' shows a blank.
    medBeginnUhrzeit->SetEditMask("09:99;_");
    b->addWidget(dedBeginn);
    b->addWidget(medBeginnUhrzeit);
    layout()->addWidget(gbAufzBeginn);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    bbtnOK = NewButton(this, "bbtnOK", "&OK");
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen");
    // OK gets no modal result here, because bbtnOKClick decides whether the dialog may close;
    // Cancel closes it directly.
    bbtnOK->SetDefault(true);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    knoepfe->addWidget(bbtnOK);
    knoepfe->addWidget(bbtnCancel);
    // addLayout belongs to the box layouts and not to QLayout. The cast holds as long as the
    // constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(knoepfe);
}

void TfmLZEKGAnParNeu::ConnectHandlers()
{
    rgAnalyseArt->OnClick = [this] { rgAnalyseArtClick(); };
    // toggled also fires when code changes the check mark, so SetzeAnalyseParameter locks or frees
    // the supraventricular boxes as a click does.
    connect(cbKeineSVESAusw, &QCheckBox::toggled, this, [this] { cbKeineSVESAuswClick(); });
    // Qt sends editingFinished on Enter or loss of focus, so a half-typed rate is not corrected
    // under the user's hands.
    connect(cedTachyKardie, &QAbstractSpinBox::editingFinished, this,
            [this] { cedTachyKardieExit(); });
    connect(cedBradyKardie, &QAbstractSpinBox::editingFinished, this,
            [this] { cedBradyKardieExit(); });
    bbtnAlle->OnClick = [this] { bbtnAlleClick(); };
    bbtnKeine->OnClick = [this] { bbtnKeineClick(); };
    bbtnOK->OnClick = [this] { bbtnOKClick(); };
}

bool TfmLZEKGAnParNeu::HESGewaehlt() const
{
    return rgAnalyseArt->ItemIndex() == 1;
}

void TfmLZEKGAnParNeu::SetzeAnalyseParameter(
    int nKanalAnzahl, int nAnalyseKanal, int nReferenzKanal, int nTachySchlaege, int nBradySchlaege,
    int nTachyHF, int nBradyHF, int nVTachHF, int nSTachHF, double dPause1, double dPause2,
    double dPause3, bool bKeineSAusw, double dVVorzeitProzent, double dSVorzeitProzent,
    bool bBeginnZeigen, TDateTime dtAufzBeginn, bool bHES, bool bHESVerfuegbar)
{
    // Kept for later: FormShow locks the mode without HES, and LeseAnalyseParameter then leaves
    // the caller's flag alone.
    bHESMoeglich = bHESVerfuegbar;
    Zeigen(cedKanalAnzahl, nKanalAnzahl, 0);
    // Channels count from 1 and items from 0. Channel 0 becomes index -1, no selection, and is
    // read back as 0.
    cbxAnKanal->SetItemIndex(nAnalyseKanal - 1);
    cbxRefKanal->SetItemIndex(nReferenzKanal - 1);
    Zeigen(cedTachySchlaege, nTachySchlaege, 0);
    Zeigen(cedBradySchlaege, nBradySchlaege, 0);
    Zeigen(cedTachyKardie, nTachyHF, 0);
    Zeigen(cedBradyKardie, nBradyHF, 0);
    Zeigen(cedVTach, nVTachHF, 0);
    Zeigen(cedSTach, nSTachHF, 0);
    // One decimal is shown, so a pause of 2.25 s does not come back unchanged.
    Zeigen(cedPause1Dauer, dPause1, 1);
    Zeigen(cedPause2Dauer, dPause2, 1);
    Zeigen(cedPause3Dauer, dPause3, 1);
    cbKeineSVESAusw->setChecked(bKeineSAusw);
    // Prematurities are shown without decimals, so 12.5 does not survive the way through the
    // dialog either.
    Zeigen(cedVVorzeitProzent, dVVorzeitProzent, 0);
    Zeigen(cedSVorzeitProzent, dSVorzeitProzent, 0);
    gbAufzBeginn->setHidden(!bBeginnZeigen);
    if (bBeginnZeigen) {
        // The whole part of a TDateTime is the day and the fraction the time, so floor leaves the
        // date alone.
        dedBeginn->SetDate(TDateTime(std::floor(dtAufzBeginn.Val())));
        // Seconds are not shown, so a start of 10:30:45 is read back as 10:30.
        medBeginnUhrzeit->SetText(FormatDateTime("hh:nn", dtAufzBeginn));
        dtBeginn = dtAufzBeginn;
    }
    // A wish for HES is ignored when it is not available.
    rgAnalyseArt->SetItemIndex(bHESVerfuegbar && bHES ? 1 : 0);
}

void TfmLZEKGAnParNeu::LeseAnalyseParameter(
    int& nKanalAnzahl, int& nAnalyseKanal, int& nReferenzKanal, int& nTachySchlaege,
    int& nBradySchlaege, int& nTachyHF, int& nBradyHF, int& nVTachHF, int& nSTachHF,
    double& dPause1, double& dPause2, double& dPause3, bool& bKeineSAusw, double& dVVorzeitProzent,
    double& dSVorzeitProzent, bool& bBeginnZeigen, TDateTime& dtAufzBeginn, bool& bHES)
{
    nKanalAnzahl = Ganzzahl(cedKanalAnzahl);
    nAnalyseKanal = cbxAnKanal->ItemIndex() + 1;
    nReferenzKanal = cbxRefKanal->ItemIndex() + 1;
    nTachySchlaege = Ganzzahl(cedTachySchlaege);
    nBradySchlaege = Ganzzahl(cedBradySchlaege);
    nTachyHF = Ganzzahl(cedTachyKardie);
    nBradyHF = Ganzzahl(cedBradyKardie);
    nVTachHF = Ganzzahl(cedVTach);
    nSTachHF = Ganzzahl(cedSTach);
    dPause1 = cedPause1Dauer->GetFloatValue();
    dPause2 = cedPause2Dauer->GetFloatValue();
    dPause3 = cedPause3Dauer->GetFloatValue();
    bKeineSAusw = cbKeineSVESAusw->isChecked();
    dVVorzeitProzent = cedVVorzeitProzent->GetFloatValue();
    dSVorzeitProzent = cedSVorzeitProzent->GetFloatValue();
    // isHidden tells whether the group was hidden on purpose. isVisible would also be false once
    // the dialog is closed, which is when the values are usually fetched.
    bBeginnZeigen = !gbAufzBeginn->isHidden();
    if (bBeginnZeigen) {
        try {
            // If the text cannot be converted, the error is shown and the caller's time stays as
            // it was.
            dtAufzBeginn = StrToDateTime(BeginnText());
        } catch (const EConvertError& e) {
            ShowErrorBox(e);
        }
    }
    // Without HES the caller's bHES is not touched, so a stored choice is not overwritten.
    if (bHESMoeglich)
        bHES = HESGewaehlt();
}

void TfmLZEKGAnParNeu::SetzeEreignisArten(const TEKGEreignisArten& arten)
{
    for (const TLZEKGEreignisBox& box : kLZEKGEreignisBoxen)
        findChild<QCheckBox*>(box.name)->setChecked(EreignisBoxGesetzt(box, arten, HESGewaehlt()));
}

TEKGEreignisArten TfmLZEKGAnParNeu::LeseEreignisArten() const
{
    // Starts empty, so a kind that no box stands for is not carried over from the set given to
    // SetzeEreignisArten.
    TEKGEreignisArten arten;
    for (const TLZEKGEreignisBox& box : kLZEKGEreignisBoxen)
        EreignisBoxLesen(box, findChild<QCheckBox*>(box.name)->isChecked(), HESGewaehlt(), arten);
    return arten;
}

void TfmLZEKGAnParNeu::SetzeStreifenParameter(int nStrMax, int nStrMaxST, int nStrMaxProInt,
                                              int nStrMaxGlBezProInt, int nStrMaxGlBez,
                                              int nStrMinAbstGlBez)
{
    // These edits lie on the page whose tab is hidden, and ParameterProbleme does not check them.
    Zeigen(cedMaxAnzahlStreifen, nStrMax, 0);
    Zeigen(cedMaxAnzahlSTStreifen, nStrMaxST, 0);
    Zeigen(cedMaxAnzahlProIntervall, nStrMaxProInt, 0);
    Zeigen(cedMaxAnzahlGlBezProIntervall, nStrMaxGlBezProInt, 0);
    Zeigen(cedMaxAnzahlGlBez, nStrMaxGlBez, 0);
    Zeigen(cedMinAbstandGlBez, nStrMinAbstGlBez, 0);
}

void TfmLZEKGAnParNeu::LeseStreifenParameter(int& nStrMax, int& nStrMaxST, int& nStrMaxProInt,
                                             int& nStrMaxGlBezProInt, int& nStrMaxGlBez,
                                             int& nStrMinAbstGlBez) const
{
    nStrMax = Ganzzahl(cedMaxAnzahlStreifen);
    nStrMaxST = Ganzzahl(cedMaxAnzahlSTStreifen);
    nStrMaxProInt = Ganzzahl(cedMaxAnzahlProIntervall);
    nStrMaxGlBezProInt = Ganzzahl(cedMaxAnzahlGlBezProIntervall);
    nStrMaxGlBez = Ganzzahl(cedMaxAnzahlGlBez);
    nStrMinAbstGlBez = Ganzzahl(cedMinAbstandGlBez);
}

void TfmLZEKGAnParNeu::SetzeVorgabe(bool bGesetzt, bool bZeigen)
{
    cbxVorgabe->setHidden(!bZeigen);
    // A hidden box is also unchecked, so a default the user cannot see is not reported as chosen;
    // GetbVorgabe tests both conditions again.
    cbxVorgabe->setChecked(bZeigen && bGesetzt);
}

bool TfmLZEKGAnParNeu::GetbVorgabe() const
{
    return !cbxVorgabe->isHidden() && cbxVorgabe->isChecked();
}

void TfmLZEKGAnParNeu::FormShow()
{
    // The Holter settings, read as a Holter examination reads them (missing
    // values are written back).
    TLZEKGEinstellungen e;
    LZEKGEinstellungenLesen(e);
    // A limit of 0 or less counts as no limit in HFBegrenzen and ParameterProbleme.
    nPlsbMinHF = e.nPlsbMinHF;
    nPlsbMaxHF = e.nPlsbMaxHF;
    PageControl1->setCurrentWidget(tsAnalyseParameter);
    // Done on showing, because whether HES is available is known only after SetzeAnalyseParameter.
    if (!bHESMoeglich) {
        rgAnalyseArt->SetItemIndex(0);
        rgAnalyseArt->setEnabled(false);
    }
}

void TfmLZEKGAnParNeu::rgAnalyseArtClick()
{
    const bool hes = HESGewaehlt();
    // With HES the channels are not chosen by hand, so the whole group is locked.
    gbAuswertung->setEnabled(!hes);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbAnKanal, lbRefKanal, cbxAnKanal, cbxRefKanal})
        w->setEnabled(!hes);
    // Follows the enabling above, so that the channel count stays locked in standard mode too.
    lbKanalAnzahl->setEnabled(false);
    cedKanalAnzahl->setEnabled(false);
    // These two boxes count only with HES; EreignisBoxLesen ignores them otherwise.
    mcbxVVFF->setEnabled(hes);
    mcbxVFF->setEnabled(hes);
}

void TfmLZEKGAnParNeu::cbKeineSVESAuswClick()
{
    const bool keine = cbKeineSVESAusw->isChecked();
    for (TCheckBox* c : {cbxSVES, cbxSVESPaar, cbxSVTach, cbxSTachLMax, cbxSTachHFMax}) {
        // The check marks are removed and not remembered: allowing the evaluation again frees the
        // boxes but leaves them empty.
        if (keine)
            c->setChecked(false);
        c->setEnabled(!keine);
    }
    gbSV->setEnabled(!keine);
}

void TfmLZEKGAnParNeu::HFBegrenzen(TFloatSpinEdit* edit)
{
    // Taken once, so both tests look at the value as typed. With limits of 30 and 250, an entry of
    // 300 becomes 250 and one of 10 becomes 30.
    const int v = Ganzzahl(edit);
    if (nPlsbMaxHF > 0 && v > nPlsbMaxHF)
        Zeigen(edit, nPlsbMaxHF, 0);
    if (nPlsbMinHF > 0 && v < nPlsbMinHF)
        Zeigen(edit, nPlsbMinHF, 0);
}

void TfmLZEKGAnParNeu::cedTachyKardieExit()
{
    // Only the tachycardia and bradycardia rates are corrected on leaving; those in cedVTach and
    // cedSTach are checked on OK.
    HFBegrenzen(cedTachyKardie);
}

void TfmLZEKGAnParNeu::cedBradyKardieExit()
{
    HFBegrenzen(cedBradyKardie);
}

void TfmLZEKGAnParNeu::bbtnAlleClick()
{
    TEKGEreignisArten arten;
    // Leaves out kinds 23 and 24, so choosing all clears the two boxes bound to HES.
    for (int art = 1; art <= 22; ++art)
        arten << _TEKGEreignisArt(art);
    arten << eaPatientenEreignis << eaSchrittmacher;
    SetzeEreignisArten(arten);
}

void TfmLZEKGAnParNeu::bbtnKeineClick()
{
    // The empty set clears every box listed in kLZEKGEreignisBoxen.
    SetzeEreignisArten(TEKGEreignisArten());
}

std::string TfmLZEKGAnParNeu::BeginnText() const
{
    // Used for the check on OK and for reading the result, so both convert the same text.
    return dedBeginn->Text() + " " + medBeginnUhrzeit->Text();
}

std::string TfmLZEKGAnParNeu::ParameterProbleme() const
{
    // Heart rates within the plausible ones of the Holter settings; runs of
    // at least one beat; pauses of 0 (none) up to what the settings keep in
    // tenths of a second; prematurities in percent.
    const double hfMin = nPlsbMinHF > 0 ? nPlsbMinHF : 1;
    // Without a limit in the settings, rates from 1 to INT_MAX are accepted.
    const double hfMax = nPlsbMaxHF > 0 ? nPlsbMaxHF : INT_MAX;
    // A pause may reach 214748364.7 s, whose tenfold still fits an int.
    const TNumberField schlaege{true, 1, INT_MAX}, herzfrequenz{true, hfMin, hfMax},
        pause{false, 0, INT_MAX / 10.0}, prozent{false, 0, 100};
    const std::pair<const TFloatSpinEdit*, TNumberField> felder[] = {
        {cedTachySchlaege, schlaege}, {cedTachyKardie, herzfrequenz},
        {cedBradySchlaege, schlaege}, {cedBradyKardie, herzfrequenz},
        {cedVTach, herzfrequenz},     {cedSTach, herzfrequenz},
        {cedPause1Dauer, pause},      {cedPause2Dauer, pause},
        {cedPause3Dauer, pause},      {cedSVorzeitProzent, prozent},
        {cedVVorzeitProzent, prozent}};
    std::string probleme;
    // Goes through all edits instead of stopping at the first problem, so one message can name
    // them together. It tests the typed text, not the number an edit makes of it; an empty result
    // means that nothing was found.
    for (const auto& [edit, feld] : felder)
        probleme =
            Lines(probleme, TypedNumberProblem(ControlCaption(*edit), edit->Text(), feld, false));
    return probleme;
}

void TfmLZEKGAnParNeu::bbtnOKClick()
{
    // A parameter that is no value the analysis takes keeps the dialog.
    if (const std::string probleme = ParameterProbleme(); !probleme.empty()) {
        ShowErrorBox(probleme);
        // Returns without a modal result, which keeps the dialog open with the entries as typed.
        return;
    }
    // Without the start group there is no date to check, and the numbers have passed.
    if (gbAufzBeginn->isHidden()) {
        SetModalResult(mrOk);
        return;
    }
    TDateTime dt;
    // A full time such as 10:30 has 5 characters and a full date 10. The lengths are tested before
    // the conversion, so a partly filled field is refused whatever the conversion would make of
    // it.
    if (Trim(medBeginnUhrzeit->Text()).size() == 5 && Trim(dedBeginn->Text()).size() == 10 &&
        TryStrToDateTime(BeginnText(), dt)) {
        dtBeginn = dt;
        // The current minute counts as not later than now.
        if (Minute(dt) <= Minute(Now())) {
            SetModalResult(mrOk);
            return;
        }
    }
    // Reached by an incomplete or unreadable start as well as by one in a later minute than now;
    // the dialog stays open.
    MessageBox(LoadStr(15324), LoadStr(15102), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
