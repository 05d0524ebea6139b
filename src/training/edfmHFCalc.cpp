/*
 * Computes a training heart rate from the formula on the active page and an alarm heart rate from
 * slope and offset. The constructor builds the pages and loads the stored choices before it
 * connects any signal; from then on each change of an input runs Berechnen, which reads all inputs
 * afresh. FormShow supplies sex and age, so results that depend on age are right only after it.
 * The destructor writes the choices back, but HFmax and the resting pulse are not stored.
 */
#include "training/edfmHFCalc.h"

#include <QGroupBox>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/DecimalSeparator.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "training/FormBau.h"

using namespace formbau;

namespace {

// Opened under HKEY_LOCAL_MACHINE by both Lesen and Schreiben, so the choices belong to the
// machine and not to the user.
constexpr const char* kSchluessel = "\\SOFTWARE\\Kestrel\\ZuzOV\\HFCalculator";

// A list's items and factors; the factor without a selection.
struct TListe {
    // An initializer_list does not own its items. It works here because the lists are constants at
    // namespace scope, whose arrays live as long as they do; a copy would still point into the
    // original's array.
    std::initializer_list<std::pair<const char*, float>> Eintraege;
    float Keine;
};

const TListe kKarvonen{{{"intensives Ausdauertraining", 0.8f},
                        {"extensives Ausdauertraining", 0.6f},
                        {"untrainiert", 0.5f}},
                       0.8f};
const TListe kLStrom1{{{"krank, untrainiert", 0.55f},
                       {"gesund", 0.6f},
                       {"gesund + 2 x Sport pro Woche", 0.65f},
                       {"Sportler (4 x Sport pro Woche)", 0.7f},
                       {"Hochleistungssportler", 0.75f}},
                      0.75f};
// Neither Lagerström list chosen: the alternative formula with its last factor.
const TListe kLStrom2{{{"Einsteiger", 0.6f},
                       {"Hobbysportler", 0.65f},
                       {"Leistungssportler", 0.7f},
                       {"Hochleistungssportler", 0.75f}},
                      0.75f};
const TListe kLFi{{{"Einsteiger", 1.0f}, {"Fitnesssportler", 1.03f}, {"Leistungssportler", 1.06f}},
                  1.06f};
const TListe kTZi{{{"Fettstoffwechsel", 1.0f},
                   {"Herzkreislauf-Training", 1.1f},
                   {"intensives Ausdauertraining", 1.2f}},
                  1.2f};
// Without a selection the factor is 1.0 and changes nothing. That is what male patients get, since
// FormShow clears and hides this combo box for them.
const TListe kGFi{{{"niedrige Intensität", 1.1f},
                   {"mittlere Intensität", 1.06f},
                   {"hohe Intensität", 1.03f},
                   {"Fettstoffwechsel", 1.0f}},
                  1.0f};
const TListe kACSM{{{"untrainiert", 0.6f}, {"trainiert", 0.7f}, {"Leistungssportler", 0.8f}}, 0.8f};

float Faktor(const TListe& liste, const TComboBox* box)
{
    // The index is taken as a position in the list, so the box must have been filled from the same
    // list in the same order. For kACSM index 1 gives 0.7 and -1 gives 0.8.
    const int i = box->ItemIndex();
    if (i < 0 || i >= int(liste.Eintraege.size()))
        return liste.Keine;
    return (liste.Eintraege.begin() + i)->second;
}

// The whole number the text begins with; 0 when there is none.
int Fuehrend(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        minus = text[i++] == '-';
    // Reading stops at the first character that is no digit, so "72 bpm" gives 72, "12,7" gives 12
    // and "-5" gives -5. No digit is added once v has reached 100000000, so at most nine
    // significant digits count and the result fits an int: "1234567890" gives 123456789.
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && v < 100000000;
         ++i)
        v = v * 10 + (text[i] - '0');
    return int(minus ? -v : v);
}

TComboBox* Liste(QWidget* parent, const char* name, const char* titel, const TListe& liste, int y,
                 TLabel** label = nullptr)
{
    TLabel* l = Label(parent, titel, 10, y);
    if (label)
        *label = l;
    auto* box = Named(new TComboBox(parent), name);
    for (const auto& [text, faktor] : liste.Eintraege)
        box->addItem(QString::fromUtf8(text));
    box->setGeometry(130, y, 230, 21);
    box->SetItemIndex(-1);
    return box;
}

TEdit* Feld(QWidget* parent, const char* name, int x, int y, int breite = 50)
{
    auto* e = Named(new TEdit(parent), name);
    e->setGeometry(x, y, breite, 21);
    return e;
}

// Names of the stored values, in the order of the arrays named listen in Lesen and Schreiben; a
// change of order here must be made in both, or choices land in the wrong list.
const char* const kIndexNamen[] = {"KarvonenIndex",     "LagerstromIndex_I",  "LagerstromIndex_II",
                                   "HottenrottIndex_I", "HottenrottIndex_II", "HottenrottIndex_III",
                                   "ACSMIndex"};

}  // namespace

TfmHFCalc::TfmHFCalc(QWidget* parent) : TForm(parent)
{
    setObjectName("fmHFCalc");
    SetCaption("Herzfrequenz-Rechner");
    pcFormel = Named(new TPageControl(this), "pcFormel");
    tsKarvonen = pcFormel->AddSheet("tsKarvonen", "Karvonen-Formel");
    cbxKarvonen = Liste(tsKarvonen, "cbxKarvonen", "Ausdauerverhalten", kKarvonen, 10);
    tsLagerstroem = pcFormel->AddSheet("tsLagerstroem", "Lagerström-Formel");
    cbxLStrom1 = Liste(tsLagerstroem, "cbxLStrom1", "Fitnesskategorie", kLStrom1, 10);
    cbxLStrom2 = Liste(tsLagerstroem, "cbxLStrom2", "alternative Formel", kLStrom2, 40);
    tsHottenrott = pcFormel->AddSheet("tsHottenrott", "Hottenrott-Formel");
    cbxLFi = Liste(tsHottenrott, "cbxLFi", "Leistungsfaktoren", kLFi, 10);
    cbxTZi = Liste(tsHottenrott, "cbxTZi", "Trainingsziel", kTZi, 36);
    cbxGFi = Liste(tsHottenrott, "cbxGFi", "Geschlechtsfaktor", kGFi, 62, &lbGFi);
    tsACSM = pcFormel->AddSheet("tsACSM", "ACSM");
    cbxACSM = Liste(tsACSM, "cbxACSM", "Leistungsstand", kACSM, 10);
    // Every tab whole: wider than designed where the font needs it.
    const int breite = std::max(384, pcFormel->TabsWidth());
    pcFormel->setGeometry(8, 8, breite, 130);
    setFixedSize(breite + 16, 330);

    Label(this, "HFmax:", 10, 150);
    edHFmax = Feld(this, "edHFmax", 90, 150);
    Label(this, "bpm", 145, 150);
    Label(this, "Ruhepuls:", 10, 178);
    edRP = Feld(this, "edRP", 90, 178);
    Label(this, "bpm", 145, 178);
    Button1 = NewButton(this, "Button1", "HFmax = 220 - LA", {190, 150, 190, 23});
    Button2 = NewButton(this, "Button2", "HFmax = 208 - 0,7 LA", {190, 178, 190, 23});
    Label(this, "Alarm HF :", 10, 210);
    edSteigung = Feld(this, "edSteigung", 90, 210);
    const TLabel* mal = Label(this, "x HFmax +", 145, 210);
    edOff = Feld(this, "edOff", std::max(210, mal->x() + mal->width() + 4), 210);
    Label(this, "bpm", edOff->x() + edOff->width() + 5, 210);
    QGroupBox* rueck = Gruppe(this, "gbRueckgabe", "Rückgabewert", {8, 240, 240, 80});
    Label(rueck, "THF:", 10, 20);
    lbTHF = Label(rueck, "", 90, 20, "lbTHF");
    Label(rueck, "Alarm HF:", 10, 46);
    lbAlarmHF = Label(rueck, "", 90, 46, "lbAlarmHF");
    // Room for the heart rates computed later.
    for (TLabel* l : {lbTHF, lbAlarmHF}) {
        l->setText("0000");
        l->adjustSize();
        l->setMinimumWidth(l->width());
        l->clear();
    }
    const int rechts = width() - 130;
    bbtnOK = NewButton(this, "bbtnOK", "&Übernehmen", {rechts, 255, 120, 25});
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    bbtnCancel = NewButton(this, "bbtnCancel", "Abbrechen", {rechts, 290, 120, 25});
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);

    // Loading comes before the connections: otherwise every restored value would start a
    // calculation on half-loaded inputs, and the two Lagerström handlers would clear each other's
    // list.
    Lesen();
    // Every change computes again; an error (a slope that is no number) is shown.
    const auto sicher = [this](void (TfmHFCalc::*h)()) {
        // Qt does not support exceptions that leave a slot, so they are caught here and shown
        // instead.
        return [this, h] {
            try {
                (this->*h)();
            } catch (const std::exception& e) {
                Application->ShowException(e);
            }
        };
    };
    for (TComboBox* b : {cbxKarvonen, cbxLFi, cbxTZi, cbxGFi, cbxACSM})
        connect(b, &QComboBox::currentIndexChanged, this, sicher(&TfmHFCalc::Berechnen));
    connect(cbxLStrom1, &QComboBox::currentIndexChanged, this,
            sicher(&TfmHFCalc::cbxLStrom1Change));
    connect(cbxLStrom2, &QComboBox::currentIndexChanged, this,
            sicher(&TfmHFCalc::cbxLStrom2Change));
    for (TEdit* e : {edHFmax, edSteigung, edOff, edRP})
        connect(e, &QLineEdit::textChanged, this, sicher(&TfmHFCalc::Berechnen));
    pcFormel->OnChange = sicher(&TfmHFCalc::Berechnen);
    connect(Button1, &QPushButton::clicked, this, sicher(&TfmHFCalc::Button1Click));
    connect(Button2, &QPushButton::clicked, this, sicher(&TfmHFCalc::Button2Click));
}

TfmHFCalc::~TfmHFCalc()
{
    // Runs in the destructor body, while the child widgets it reads still exist, and so also after
    // the dialog was cancelled.
    Schreiben();
}

void TfmHFCalc::Lesen()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kSchluessel, true))
            return;
        const auto zahl = [&](const char* name, int vorgabe) {
            if (!reg.ValueExists(name)) {
                reg.WriteInteger(name, vorgabe);
                return vorgabe;
            }
            return reg.ReadInteger(name);
        };
        const int seite = zahl("PageIndex", 0);
        // Pages are numbered in the order they were added, Karvonen being 0; a stored number
        // outside 1 to 3, such as 7, falls back to it.
        pcFormel->SetActivePage(seite >= 1 && seite <= 3 ? pcFormel->Pages(seite) : tsKarvonen);
        TComboBox* const listen[] = {cbxKarvonen, cbxLStrom1, cbxLStrom2, cbxLFi,
                                     cbxTZi,      cbxGFi,     cbxACSM};
        for (int i = 0; i < 7; ++i)
            listen[i]->SetItemIndex(zahl(kIndexNamen[i], -1));
        nOffset = zahl("Alarmoffset", 0);
        edOff->setText(QString::number(nOffset));
        if (!reg.ValueExists("Alarmsteigung"))
            reg.WriteFloat("Alarmsteigung", 0.0);
        const double steigung = reg.ReadFloat("Alarmsteigung");
        fSteigung = float(steigung);
        edSteigung->SetText(FloatToText(steigung, DecimalSeparator()));
    } catch (const Exception&) {
    }
}

void TfmHFCalc::Schreiben()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kSchluessel, true))
            return;
        reg.WriteInteger("PageIndex", pcFormel->ActivePageIndex());
        const TComboBox* const listen[] = {cbxKarvonen, cbxLStrom1, cbxLStrom2, cbxLFi,
                                           cbxTZi,      cbxGFi,     cbxACSM};
        for (int i = 0; i < 7; ++i)
            reg.WriteInteger(kIndexNamen[i], listen[i]->ItemIndex());
        // An empty slope is written as 0. When the text is no number, the page and list choices
        // are already stored, while offset and slope keep their former values.
        const std::string steigung = edSteigung->Text();
        double wert = 0;
        if (!steigung.empty() && !TryTypedFloat(steigung, wert))
            return;  // a slope that is no number ends the write-back
        reg.WriteInteger("Alarmoffset", Fuehrend(edOff->Text()));
        reg.WriteFloat("Alarmsteigung", wert);
    } catch (const Exception&) {
    }
}

void TfmHFCalc::FormShow()
{
    lbTHF->clear();
    lbAlarmHF->clear();
    const std::string geschlecht =
        Patient ? VarToStr(Patient->EsName("Geschlecht")->vWert) : std::string();
    bWeiblich = geschlecht.empty() || (geschlecht[0] != 'm' && geschlecht[0] != 'M');
    lbGFi->setVisible(bWeiblich);
    cbxGFi->setVisible(bWeiblich);
    // A hidden choice must not go on multiplying the result. If there was one, clearing it already
    // starts Berechnen with the former age, which the call at the end puts right.
    if (!bWeiblich)
        cbxGFi->SetItemIndex(-1);
    const Variant& alter = Patient ? Patient->EsName("AktAlter")->vWert : Variant();
    nAlter = alter.IsNumeric() ? alter.AsInteger() : 0;
    Berechnen();
}

float TfmHFCalc::Runden(int n, float x)
{
    const float p = std::pow(10.0f, float(n));
    float w = 0;
    // modf cuts towards zero and the fraction keeps the sign, so only positive values round up:
    // with n = 0, 142.5 gives 143 and -3.7 gives -3. With n = 1, 2.25 becomes 22.5, then 23, then
    // 2.3.
    const float f = std::modf(p * x, &w);
    return f >= 0.5f ? (w + 1) / p : w / p;
}

void TfmHFCalc::Berechnen()
{
    nHFmax = Fuehrend(edHFmax->Text());
    const int rp = Fuehrend(edRP->Text());
    const int a = nAlter;
    const std::string steigung = edSteigung->Text();
    double s = 0;
    // Thrown before anything is computed, so both results and their labels stand; only nHFmax
    // already has its new value.
    if (!steigung.empty() && !TryTypedFloat(steigung, s))
        throw EConvertError("'" + steigung + "' ist kein gültiger Gleitkommawert");
    fSteigung = float(s);
    nOffset = Fuehrend(edOff->Text());

    double x = 0;
    TTabSheet* seite = pcFormel->ActivePage();
    if (seite == tsLagerstroem) {
        // This page works from the age and ignores HFmax. Age 40, resting pulse 60 and factor 0.6
        // give 60 + (193.33 - 60) * 0.6 = 140; in the alternative formula 60 + (170 - 60) * 0.6 =
        // 126.
        if (cbxLStrom1->ItemIndex() >= 0)
            x = rp + (220 - a * 2 * (1.0 / 3) - rp) * Faktor(kLStrom1, cbxLStrom1);
        else
            x = rp + (200 - a * 3 * 0.25 - rp) * Faktor(kLStrom2, cbxLStrom2);
    } else if (seite == tsHottenrott) {
        // The resting pulse plays no part. HFmax 200 with factors 1.0, 1.1 and 1.0 gives 154; with
        // nothing selected the factors are 1.06, 1.2 and 1.0, which gives 178.
        x = nHFmax * 0.7 * Faktor(kLFi, cbxLFi) * Faktor(kTZi, cbxTZi) * Faktor(kGFi, cbxGFi) * 1.0;
    } else if (seite == tsACSM) {
        x = nHFmax * Faktor(kACSM, cbxACSM);
    } else {
        // The factor applies to the range between resting pulse and HFmax: 60 and 180 with 0.6
        // give 60 + 72 = 132.
        x = rp + (nHFmax - rp) * Faktor(kKarvonen, cbxKarvonen);
    }
    nTHF = int(Runden(0, float(x)));
    nAlarmHF = int(Runden(0, float(nHFmax * fSteigung + nOffset)));
    lbAlarmHF->setText(QString::number(nAlarmHF));
    lbTHF->setText(QString::number(nTHF));
}

void TfmHFCalc::Button1Click()
{
    edHFmax->setText(QString::number(220 - nAlter));
    // Setting a new text already computes through textChanged; this call covers the case that the
    // text was the same and no signal came.
    Berechnen();
}

void TfmHFCalc::Button2Click()
{
    // Age 45 gives 208 - 31.5 = 176.5, rounded up to 177.
    edHFmax->setText(QString::number(int(Runden(0, float(208 - 0.7 * nAlter)))));
    Berechnen();
}

void TfmHFCalc::cbxLStrom1Change()
{
    {
        // Unblocked, clearing the other list would run cbxLStrom2Change, which would wipe the
        // choice just made here. The inner scope lifts the block before computing.
        const QSignalBlocker stumm(cbxLStrom2);
        cbxLStrom2->SetItemIndex(-1);
    }
    Berechnen();
}

void TfmHFCalc::cbxLStrom2Change()
{
    {
        const QSignalBlocker stumm(cbxLStrom1);
        cbxLStrom1->SetItemIndex(-1);
    }
    Berechnen();
}
