// The training editor's pages: each programme page of coloured group boxes,
// one labelled control a row, built from a table; the ergometry page and
// the free load table.

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <tuple>

#include <vector>

#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/Color.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/FormBau.h"
#include "training/PatTrKDatGroessen.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfrLP.h"

using namespace formbau;

namespace {

// Kinds of rows: whole-number spin edit, one-decimal spin edit, check box,
// read-only edit.
enum class TArt { Zahl, Dezimal, Box, Text };

// One control row of a group box. Name is a std::string because IDE() puts names together at run
// time, while the other rows pass literals. The name becomes the control's object name, by which
// the synchronisation and speed conversion look edits up, so a rename here must be carried through
// there too.
struct TZeile {
    TArt Art;
    std::string Name;
    // Must not be null, because GruppeBauen reads its first character. An empty string means that
    // the row belongs to the caption of the row above, as with a km/h edit under its m/s edit.
    const char* Caption;
    // Null draws no unit label. In the tables below only the check box rows leave it out.
    const char* Einheit = nullptr;
};

// One group box with its rows from top to bottom. Titel is both the visible heading and part of
// the description passed to Benennen for the group's number edits.
struct TGruppe {
    const char* Name;  // the group box's, may be null
    const char* Titel;
    std::vector<TZeile> Zeilen;
};

// The plan of one programme page. The order of Gruppen matters, since CreateSeiten places the
// groups one after the other and each placement depends on the heights of those before it.
struct TSeitenBau {
    // Pointer to the form's member for this page, so that the loop in CreateSeiten can store the
    // new sheet in the right field without a case for each page.
    TTabSheet* TfmPatTrKDatNeu::*Seite;
    const char* Name;
    // May hold a line break, which makes the page title two lines high. InhaltOben then moves the
    // groups down, and SeitenTitel joins the lines again.
    const char* Titel;
    TColor Farbe;
    std::vector<TGruppe> Gruppen;
};

// Background colours by family of programme. The page title takes the colour as it is, the group
// boxes a lighter shade of it.
constexpr TColor kPuls = 10198015, kLast = 14531001, kLaufband = 11468718, kStair = 8714698,
                 kIDE = 9554175;

// Builds both object names from the page's short prefix: "PSS" gives cbxPSSIDE and fsePSSIDE. The
// edit's caption is empty, so it sits one row below the check box and is described to Benennen by
// the check box's caption.
TGruppe IDE(const char* p)
{
    return {nullptr,
            "IDE - Training",
            {{TArt::Box, std::string("cbx") + p + "IDE", "Abbruch nach Verbrauch von"},
             {TArt::Dezimal, std::string("fse") + p + "IDE", "", "IDE"}}};
}

// The parameters are the complete object names of the three edits, in the order heart rate,
// systolic, diastolic. A swapped pair would still build, but put a limit under the wrong caption.
TGruppe Alarme(const char* hf, const char* sys, const char* dia)
{
    return {nullptr,
            "Alarmgrenzen",
            {{TArt::Zahl, hf, "Herzfrequenz:", "1 / min"},
             {TArt::Zahl, sys, "Blutdruck systolisch:", "mm Hg"},
             {TArt::Zahl, dia, "diastolisch:", "mm Hg"}}};
}

TGruppe BD(const char* name)
{
    return {nullptr, "Blutdruckmessung", {{TArt::Zahl, name, "Blutdruckmessung alle", "min"}}};
}

// AP1 and AP2 serve the pages whose load is in watts. The treadmill and stair pages write out
// their own warm-up groups, because they need speed and slope or m/min instead.
TGruppe AP1(const char* name)
{
    return {nullptr, "Aufwärmphase 1", {{TArt::Zahl, name, "Last:", "W"}}};
}
TGruppe AP2(const char* name)
{
    return {nullptr, "Aufwärmphase 2", {{TArt::Zahl, name, "Lastanstieg:", "W/min"}}};
}

using E = TfmPatTrKDatNeu;

// Builds the table anew on each call. The pages stand in the order of the numbers 0 to 9 that the
// page handlers pass to Synchronisieren, but nothing here depends on that: a page is tied to its
// field by the member pointer and an edit to its quantity by its name.
std::vector<TSeitenBau> Seiten()
{
    return {
        {&E::tsPulsSteadyState,
         "tsPulsSteadyState",
         "Puls Steady State",
         kPuls,
         {IDE("PSS"),
          AP1("csePSSAP1Last"),
          AP2("csePSSAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "csePSSTPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "csePSSTPHF", "Trainingsherzfrequenz:", "1 / min"},
            {TArt::Zahl, "csePSSTPRampe", "relative Lastreduzierung:", "%"}}},
          BD("csePSSBD"),
          Alarme("csePSSAGHF", "csePSSAGSys", "csePSSAGDia"),
          {nullptr, "Lastbegrenzung", {{TArt::Zahl, "csePSSLGLast", "Maximale Last:", "W"}}}}},
        {&E::tsPulsImpuls,
         "tsPulsImpuls",
         "Impuls (pulsgesteuert)",
         kPuls,
         {IDE("PI"),
          AP1("csePIAP1Last"),
          AP2("csePIAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "csePITPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "csePITPHF", "Trainingsherzfrequenz:", "1 / min"},
            {TArt::Zahl, "csePITPRampe", "relative Lastreduzierung:", "%"},
            {TArt::Zahl, "csePITPIntervall1", "Mindestzeit (oberes Lastniveau):", "s"},
            {TArt::Zahl, "csePITPIntervall2", "Zeit (unteres Lastniveau):", "s"}}},
          BD("csePIBD"),
          Alarme("csePIAGHF", "csePIAGSys", "csePIAGDia"),
          {nullptr, "Lastbegrenzung", {{TArt::Zahl, "csePILGLast", "Maximale Last:", "W"}}}}},
        {&E::tsPulsRampeIntervall,
         "tsPulsRampeIntervall",
         "Rampen-Intervall \r\n(pulsgesteuert)",
         kPuls,
         {IDE("PRI"),
          AP1("csePRIAP1Last"),
          AP2("csePRIAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "csePRITPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "csePRITPHF", "Trainingsherzfrequenz:", "1 / min"},
            {TArt::Zahl, "csePRITPRampe", "relative Lastreduzierung:", "%"},
            {TArt::Zahl, "csePRITPIntervall1", "Absenkzeit (fallende Flanke):", "s"},
            {TArt::Zahl, "csePRITPLastAnstieg", "Anstiegsrate (steigende Flanke):", "W/min"}}},
          BD("csePRIBD"),
          Alarme("csePRIAGHF", "csePRIAGSys", "csePRIAGDia"),
          {nullptr, "Lastbegrenzung", {{TArt::Zahl, "csePRILGLast", "Maximale Last:", "W"}}}}},
        {&E::tsLastKonstant,
         "tsLastKonstant",
         "Konstantlast",
         kLast,
         {IDE("LK"),
          AP1("cseLKAP1Last"),
          AP2("cseLKAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseLKTPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "cseLKTPLast", "Trainingslast:", "W"},
            {TArt::Zahl, "cseLKTPRampe", "relative Lastreduzierung:", "%"}}},
          BD("cseLKBD"),
          Alarme("cseLKAGHF", "cseLKAGSys", "cseLKAGDia"),
          {nullptr,
           "Lastbegrenzung",
           {{TArt::Zahl, "cseLKLBHF", "Lastreduzierung bei Herzfrequenz:", "1 / min"}}}}},
        {&E::tsLastImpuls,
         "tsLastImpuls",
         "Impuls (lastgesteuert)",
         kLast,
         {IDE("LI"),
          AP1("cseLIAP1Last"),
          AP2("cseLIAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseLITPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "cseLITPLastOben", "oberes Lastniveau:", "W"},
            {TArt::Zahl, "cseLITPIntervall1", "Zeit (oberes Lastniveau):", "s"},
            {TArt::Zahl, "cseLITPIntervall2", "Zeit (unteres Lastniveau):", "s"},
            {TArt::Zahl, "cseLITPRampe", "relative Lastreduzierung:", "%"}}},
          BD("cseLIBD"),
          Alarme("cseLIAGHF", "cseLIAGSys", "cseLIAGDia"),
          {"pnLILG",
           "Lastbegrenzung",
           {{TArt::Zahl, "cseLILBHF", "Lastreduzierung bei Herzfrequenz:", "1 / min"}}}}},
        {&E::tsLastRampeIntervall,
         "tsLastRampeIntervall",
         "Rampen-Intervall \r\n(lastgesteuert)",
         kLast,
         {IDE("LRI"),
          AP1("cseLRIAP1Last"),
          AP2("cseLRIAP2LastAnstieg"),
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseLRITPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "cseLRITPLastOben", "oberes Lastniveau:", "W"},
            {TArt::Zahl, "cseLRITPIntervall1", "Absenkzeit (fallende Flanke):", "s"},
            {TArt::Zahl, "cseLRITPLastAnstieg", "Anstiegsrate (steigende Flanke):", "W/min"},
            {TArt::Zahl, "cseLRITPRampe", "relative Lastreduzierung:", "%"}}},
          BD("cseLRIBD"),
          Alarme("cseLRIAGHF", "cseLRIAGSys", "cseLRIAGDia")}},
        {&E::tsLaufband,
         "tsLaufband",
         "Laufband Konstant",
         kLaufband,
         {IDE("LB"),
          {nullptr,
           "Aufwärmphase 1",
           {{TArt::Dezimal, "fseA1Vms", "Geschwindigkeit:", "m/s"},
            {TArt::Dezimal, "fseA1Vkmh", "", "km/h"},
            {TArt::Dezimal, "fseA1M", "Steigung:", "%"}}},
          {nullptr,
           "Aufwärmphase 2",
           {{TArt::Dezimal, "fseA2dVms", "Erhöhung pro min", "m/s"},
            {TArt::Dezimal, "fseA2dVkmh", "", "km/h"},
            {TArt::Dezimal, "fseA2dM", "Steigung:", "%"}}},
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseLBTPDauer", "Trainingsdauer:", "min"},
            {TArt::Dezimal, "fseTPVms", "Geschwindigkeit:", "m/s"},
            {TArt::Dezimal, "fseTPVkmh", "", "km/h"},
            {TArt::Dezimal, "fseTPM", "Steigung:", "%"},
            {TArt::Text, "edLBStrecke", "Strecke:", "m"}}},
          BD("cseLBBD"),
          Alarme("cseLBAGHF", "cseLBAGSys", "cseLBAGDia"),
          {nullptr,
           "Geschwindigkeitsbegrenzung",
           {{TArt::Zahl, "cseLKLBHFLB", "Geschw. -reduzierung bei Herzfrequenz:", "1 / min"}}}}},
        {&E::tsLBPSS,
         "tsLBPSS",
         "Laufband Puls Steady State",
         kLaufband,
         {IDE("LBPSS"),
          {nullptr,
           "Aufwärmphase 1",
           {{TArt::Dezimal, "fseLBPSSA1Vms", "Geschwindigkeit:", "m/s"},
            {TArt::Dezimal, "fseLBPSSA1Vkmh", "", "km/h"},
            {TArt::Dezimal, "fseLBPSSA1M", "Steigung:", "%"}}},
          {nullptr,
           "Aufwärmphase 2",
           {{TArt::Dezimal, "fseLBPSSA2dVms", "Erhöhung pro min", "m/s"},
            {TArt::Dezimal, "fseLBPSSA2dVkmh", "", "km/h"},
            {TArt::Dezimal, "fseLBPSSA2dM", "Steigung:", "%"}}},
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseLBPSSTPDauer", "Trainingsdauer:", "min"},
            {TArt::Zahl, "cseLBPSSHFMin", "Ziel-Herzfrequenz-Korridor Min.", "1 / min"},
            {TArt::Zahl, "cseLBPSSHFMax", "Max", "1 / min"}}},
          BD("cseLBPSSBD"),
          Alarme("cseLBPSSAGHF", "cseLBPSSAGSys", "cseLBPSSAGDia"),
          {nullptr,
           "Geschwindigkeitsbegrenzung",
           {{TArt::Dezimal, "fseLBPSSMaxVms", "Max. Geschwindigkeit:", "m/s"},
            {TArt::Dezimal, "fseLBPSSMaxVkmh", "", "km/h"}}}}},
        {&E::tsLastFrei,
         "tsLastFrei",
         "Freies Lastprofil",
         kLast,
         {IDE("FRLP"), Alarme("cseFRLPAGHF", "cseFRLPAGSys", "cseFRLPAGDia")}},
        {&E::tsStairKonstant,
         "tsStairKonstant",
         "Stair Konstantgang",
         kStair,
         {IDE("STKG"),
          {nullptr, "Aufwärmphase 1", {{TArt::Dezimal, "fseSTKGAP1Gang", "Gang:", "m/min"}}},
          {nullptr,
           "Aufwärmphase 2",
           {{TArt::Dezimal, "fseSTKGAP2GangAnstieg", "Lastanstieg:", "m/min²"}}},
          {nullptr,
           "Trainingsphase",
           {{TArt::Zahl, "cseSTKGTPDauer", "Trainingsdauer:", "min"},
            {TArt::Dezimal, "fseSTKGTPGang", "Trainingsgang:", "m/min"},
            {TArt::Zahl, "cseSTKGTPRelGRed", "relative Gangreduzierung:", "%"}}},
          BD("cseSTKGBD"),
          Alarme("cseSTKGAGHF", "cseSTKGAGSys", "cseSTKGAGDia"),
          {nullptr,
           "Gangbegrenzung",
           {{TArt::Zahl, "cseSTKGGBHF", "Reduzierung bei Herzfrequenz:", "1 / min"}}}}},
    };
}

// Rows of a group, the groups' columns on a page and their margin.
constexpr int kZeile = 26, kSpalte = 420, kRand = 16;

// The page's title on one line: "Rampen-Intervall (pulsgesteuert)".
std::string SeitenTitel(const QWidget* seite)
{
    const auto* sheet = qobject_cast<const TTabSheet*>(seite);
    // The cast gives null for anything but a sheet, and the title is then empty instead of the
    // call failing.
    if (!sheet)
        return {};
    // simplified() trims the ends and turns each run of white space into one blank, so the blank,
    // carriage return and line feed inside a two-line title become a single blank.
    return QString::fromStdString(sheet->Caption()).simplified().toStdString();
}

// A coloured group box with one labelled control a row; a number edit is
// known by its page, group, caption and unit.
QGroupBox* GruppeBauen(QWidget* seite, const TGruppe& g, const QColor& farbe, int x, int y)
{
    const std::string gruppe = SeitenTitel(seite) + ", " + g.Titel;
    // 24 pixels for heading and lower edge plus 26 a row: three rows give 102. Rows start at 20,
    // so the third begins at 72 and still fits. A group without rows is only 24 high, which is why
    // CreateFreiesProfil resizes its boxes after this call.
    const int hoehe = 24 + kZeile * int(g.Zeilen.size());
    // The box is 10 pixels narrower than the column pitch, which leaves the gap between the two
    // columns.
    QGroupBox* box = Gruppe(seite, g.Name ? g.Name : "", g.Titel, {x, y, kSpalte - 10, hoehe});
    // A group without a name of its own ends with an empty object name, so that a search by name
    // finds only named boxes such as pnLILG.
    if (!g.Name)
        box->setObjectName(QString());
    // Qt does not paint a child widget's own background by default, so without this the palette
    // colour set below might not show.
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, farbe.lighter(115));
    box->setPalette(p);
    int zy = 20;
    std::string caption;  // a row without caption continues the one above
    for (const TZeile& z : g.Zeilen) {
        if (*z.Caption)
            caption = z.Caption;
        switch (z.Art) {
        // A check box carries its caption itself and therefore gets no separate label.
        case TArt::Box: CheckBox(box, z.Name.c_str(), z.Caption, 10, zy, 250); break;
        case TArt::Text: {
            Label(box, z.Caption, 10, zy, ("lb" + z.Name).c_str());
            auto* e = Named(new TEdit(box), z.Name.c_str());
            e->setGeometry(250, zy, 80, 21);
            // The user cannot type here because the value is derived: Synchronisieren writes the
            // treadmill distance as speed times minutes times 60, so 2.5 m/s for 30 min gives 4500
            // m.
            e->setReadOnly(true);
            break;
        }
        // Covers Zahl and Dezimal, which differ only in the last argument of JvSpin.
        default:
            Label(box, z.Caption, 10, zy, ("lb" + z.Name).c_str());
            // Passes the carried caption, whereas the label above shows the row's own. Thus
            // fseA1Vkmh, whose label is empty, is described as "Laufband Konstant, Aufwärmphase
            // 1", "Geschwindigkeit:", "km/h", and only the unit tells it from fseA1Vms.
            Benennen(JvSpin(box, z.Name.c_str(), 250, zy, z.Art == TArt::Dezimal), gruppe, caption,
                     z.Einheit);
            break;
        }
        if (z.Einheit)
            Label(box, z.Einheit, 340, zy, ("lb" + z.Name + "Einheit").c_str());
        zy += kZeile;
    }
    return box;
}

// Makes an empty programme page with its coloured title. CreateSeiten uses it for the pages of the
// table as well as for the IDE test and free ECG pages, which are not in it.
TTabSheet* ProgrammSeite(TPageControl& pc, const char* name, const char* titel, const QColor& farbe)
{
    TTabSheet* sheet = pc.AddSheet(name, titel);
    sheet->SetTabVisible(false);
    // The name "lbTitel" plus the page name is the one InhaltOben searches for, so both places
    // must change together.
    TLabel* t = Label(sheet, titel, 16, 6, (std::string("lbTitel") + name).c_str());
    QFont f = t->font();
    f.setBold(true);
    f.setPointSize(14);
    t->setFont(f);
    t->setAutoFillBackground(true);
    QPalette p = t->palette();
    p.setColor(QPalette::Window, farbe);
    t->setPalette(p);
    // Has to follow the font change: InhaltOben reads the label's geometry, which would otherwise
    // still be that of the smaller font.
    t->adjustSize();
    return sheet;
}

// Where a page's groups begin: below its title.
int InhaltOben(const TTabSheet& sheet)
{
    // Expects a sheet made by ProgrammSeite. The label found is used without a null check.
    const TLabel* titel = sheet.findChild<TLabel*>("lbTitel" + sheet.objectName());
    // bottom() is the last pixel row inside the label, so adding 9 leaves 8 free rows. A title
    // from 6 to 55 puts the groups at 64, while a short one ending at 40 would give 49 and is
    // raised to 50.
    return std::max(50, titel->geometry().bottom() + 9);
}

}  // namespace

// Creates the table's pages first and then those with a layout of their own. The load table's data
// source and fields must already exist, because CreateFreiesProfil binds its controls to them.
void TfmPatTrKDatNeu::CreateSeiten()
{
    for (const TSeitenBau& bau : Seiten()) {
        const QColor farbe = ColorToQColor(bau.Farbe);
        TTabSheet* sheet = ProgrammSeite(*pcProgramme, bau.Name, bau.Titel, farbe);
        this->*bau.Seite = sheet;
        const int oben = InhaltOben(*sheet);
        int y[2] = {oben, oben};
        for (const TGruppe& g : bau.Gruppen) {
            // Each group goes into the shorter column, the left one on a tie. On the Puls Steady
            // State page, starting at 50, the IDE group goes left (next free 134), both warm-up
            // groups right (108, then 166), the training phase left (244), blood pressure and
            // alarms right (224, then 334), and the load limit left at 244. Inserting or
            // reordering a group can therefore move the ones after it to the other side.
            const int spalte = y[0] <= y[1] ? 0 : 1;
            QGroupBox* box = GruppeBauen(sheet, g, farbe, kRand + spalte * kSpalte, y[spalte]);
            y[spalte] += box->height() + 8;
        }
    }
    // Only possible after the loop, which has set tsLastFrei and put the IDE and alarm groups on
    // that page.
    CreateFreiesProfil();
    // std::tuple deduces const char* from the string literals, so both entries have the same type
    // despite texts of different length. The braced list needs that to be iterated.
    for (
        auto [seite, name, titel, test] :
        {std::tuple{
             &E::tsIDEA, "tsIDEA", "IDE-Bestimmungstest A",
             "Die Person sollte jünger als 18 Jahre alt sein und\n- als Frau weniger als 40 kg wiegen oder\r\n"
             "- als Mann weniger als 50 kg wiegen."},
         std::tuple{
             &E::tsIDEB, "tsIDEB", "IDE-Bestimmungstest B",
             "Die Person älter  als 18 Jahre alt sein oder\n- als Frau mindestens 40 kg wiegen oder\r\n"
             "- als Mann mindestens 50 kg wiegen."}}) {
        TTabSheet* sheet = ProgrammSeite(*pcProgramme, name, titel, ColorToQColor(kIDE));
        this->*seite = sheet;
        Label(sheet, "Für diesen Test gibt es keine\nParameter!", 16, 60);
        Label(sheet, test, 16, 120);
    }
    tsFreiEKG = ProgrammSeite(*pcProgramme, "tsFreiEKG", "Freies Training mit EKG-Überwachung",
                              ColorToQColor(kLast));
    QGroupBox* ekg = GruppeBauen(
        tsFreiEKG,
        {nullptr, "Trainingsphase", {{TArt::Zahl, "cseFreiEKGTPDauer", "Trainingsdauer:", "min"}}},
        ColorToQColor(kLast), kRand, 50);
    (void)ekg;
}

// Completes the page with two groups at fixed positions, relying on the groups already there. With
// the content starting at 50, the two-row IDE group ends at 126, just above the blood pressure box
// at 130, and the three-row alarm group on the right ends at 152, above the profile at 220.
// Further rows in those groups would need these positions moved.
void TfmPatTrKDatNeu::CreateFreiesProfil()
{
    const QColor farbe = ColorToQColor(kLast);
    QGroupBox* bd = GruppeBauen(tsLastFrei, {nullptr, "Blutdruckmessung", {}}, farbe, kRand, 130);
    bd->resize(kSpalte - 10, 80);
    // Built by hand and not as a table row, because cbxBDMLastStufeClick disables the edit and its
    // two labels by exactly these names. A row would have named the labels after the edit.
    Label(bd, "Blutdruckmessung alle", 10, 20, "lbFLPBDM");
    Benennen(JvSpin(bd, "cseFRLPBD", 250, 20, false),
             SeitenTitel(tsLastFrei) + ", Blutdruckmessung", "Blutdruckmessung alle", "min");
    Label(bd, "min", 340, 20, "lbFLPBDMMin");
    cbxBDMLastStufe = CheckBox(bd, "cbxBDMLastStufe", "gegen Ende jeder Stufe", 10, 48, 250);

    QGroupBox* profil = GruppeBauen(tsLastFrei, {nullptr, "Profil", {}}, farbe, kRand, 220);
    // Spans both columns: 830 pixels from the left margin, ending where the right column's boxes
    // end.
    profil->resize(2 * kSpalte - 10, 360);
    dbgLPFrei = Named(new TZuzOVGrid(profil), "dbgLPFrei");
    dbgLPFrei->setGeometry(10, 20, 420, 290);
    dbgLPFrei->SetDataSource(dsFreiLast.get());
    // The same three step kinds that memHin explains beside the grid. StufenArtPruefen restricts
    // further which steps may have which kind.
    dbgLPFrei->Columns().SetColumnPickList(rxmdFreiLastStufenArt->FieldName(), {"0", "1", "2"});
    dbgLPFrei->Columns().SetColumnWidth(rxmdFreiLastStufenArt->FieldName(), 40);
    dbgLPFrei->WidenColumns();
    DBNavigator1 = Named(new TZuzOVNavigator(profil), "DBNavigator1");
    DBNavigator1->setGeometry(10, 320, 180, 25);
    // Moving, inserting and deleting only. The navigator shares its data source with the grid, so
    // it acts on the row that is current there.
    DBNavigator1->SetVisibleButtons({TNavigateBtn::First, TNavigateBtn::Prior, TNavigateBtn::Next,
                                     TNavigateBtn::Last, TNavigateBtn::Insert,
                                     TNavigateBtn::Delete});
    DBNavigator1->SetDataSource(dsFreiLast.get());
    sbtnAufwaerts = Named(new QToolButton(profil), "sbtnAufwaerts");
    sbtnAufwaerts->setText("▲");
    sbtnAufwaerts->setGeometry(440, 20, 25, 25);
    sbtnAbwaerts = Named(new QToolButton(profil), "sbtnAbwaerts");
    sbtnAbwaerts->setText("▼");
    sbtnAbwaerts->setGeometry(440, 50, 25, 25);
    // The current step's values beside the grid.
    int y = 130;
    // The edits start below the legend, which ends at 110, and follow every 28 pixels, at 130, 158
    // and 186. They are bound to the same data source as the grid and so follow its current row.
    for (auto [name, caption, feld] :
         {std::tuple{"dbedAnstiegszeit", "Anstiegszeit (s)", rxmdFreiLastAnstiegszeit},
          std::tuple{"dbedLast", "Last (W)", rxmdFreiLastLast},
          std::tuple{"dbedDauer", "Dauer (s)", rxmdFreiLastDauer}}) {
        Label(profil, caption, 480, y);
        auto* edit = Named(new TDBEdit(profil), name);
        edit->setGeometry(600, y, 80, 21);
        edit->SetDataSource(dsFreiLast.get());
        edit->SetDataField(feld->FieldName());
        y += 28;
    }
    memHin = Named(new TMemo(profil), "memHin");
    memHin->setGeometry(480, 20, 320, 90);
    memHin->setReadOnly(true);
    memHin->setPlainText("Art:\n0 - Ruhephase vor Training\n1 - normale Laststufe\n2 - Erholphase");
    // The grid as wide as its columns: the controls beside it and the
    // group's right edge move along, the pages grow where they must.
    if (const int mehr = WidenToColumns(*dbgLPFrei); mehr > 0) {
        // Runs after the controls beside the grid have been created, since they have to move along
        // with it. With 40 extra pixels the box grows from 830 to 870.
        profil->resize(profil->width() + mehr, profil->height());
        // right() is the last pixel column inside the box, hence the 1 before the margin. A box
        // 870 wide at 16 has its right edge at 885, so the pages must be at least 902 wide.
        SeitenVerbreitern(profil->geometry().right() + 1 + kRand);
    }
}
