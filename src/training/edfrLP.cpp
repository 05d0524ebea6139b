/*
 * Builds the editing frame of one load profile: pages for bicycle and treadmill load, recovery,
 * alarm limits, blood pressure and lactate. Three in-memory tables hold the freely defined load
 * steps and blood-pressure times; grids show them through data sources, so tables and sources are
 * created before any page. Once all controls exist, the constructor adds the menus, fits the group
 * boxes and connects the handlers. The stream methods exchange the tables with a binary list:
 * loading replaces a table's rows, and storing cleans the table first and then writes it.
 */
#include "training/edfrLP.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "controls/myspin.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/FormBau.h"
#include "training/FreiTabellen.h"
#include "training/LastProfilStruct.h"
#include "training/ZahlenRaster.h"

using namespace formbau;

namespace {

constexpr int kBreite = 580, kHoehe = 380;

TMemoryField* IntFeld(TMemoryTable& t, const char* name, const char* label)
{
    // The table keeps the field and the caller only a pointer to it, so the pointer is good as
    // long as the table lives and must survive later AddField calls.
    TMemoryField& f = t.AddField(name, TMemFieldType::Integer);
    f.SetDisplayLabel(label);
    return &f;
}

// A grid and its navigator (first, prior, next, last, insert, delete) on a source.
void TabelleZeigen(QWidget* parent, TDataSource& source, const char* grid, const char* nav,
                   const QRect& place, TZuzOVGrid*& dbg, TZuzOVNavigator*& dbnav)
{
    dbg = Named(new TZuzOVGrid(parent), grid);
    // The lower 30 pixels of the place are left for the navigator. A place at y 8 and 300 high
    // gives a grid from 8 to 277, and the navigator starts at 307 - 25 = 282.
    dbg->setGeometry(place.adjusted(0, 0, 0, -30));
    dbg->SetDataSource(&source);
    dbg->WidenColumns();
    // As wide as its columns.
    dbg->resize(std::max(dbg->width(), WidthForColumns(*dbg)), dbg->height());
    dbnav = Named(new TZuzOVNavigator(parent), nav);
    dbnav->setGeometry(place.left(), place.bottom() - 25, 180, 25);
    dbnav->SetVisibleButtons({TNavigateBtn::First, TNavigateBtn::Prior, TNavigateBtn::Next,
                              TNavigateBtn::Last, TNavigateBtn::Insert, TNavigateBtn::Delete});
    dbnav->SetDataSource(&source);
}

void BDTabelleLaden(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit, TStream& stream)
{
    // The whole list is read before the table is touched, so an exception while reading leaves the
    // old rows in place.
    const std::vector<TFreiBDZeitpunkt> records = ReadFreiListe<TFreiBDZeitpunkt>(stream);
    TNeueZeilenPause pause(table);
    TabelleLeeren(table, int(records.size()));
    for (const TFreiBDZeitpunkt& r : records)
        ZeileAnhaengen(table, {r.Nr, r.Zeitpunkt});
    // Runs only when all rows are in, because the numbering goes by time over the whole table. The
    // cursor is then put on the first row, since appending and numbering move it.
    NachZeitNummerieren(table, nr, zeit);
    table.First();
}

QToolButton* Knopf(QWidget* parent, const char* name, const char* text, const QRect& place)
{
    auto* b = Named(new QToolButton(parent), name);
    b->setText(QString::fromUtf8(text));
    b->setGeometry(place);
    return b;
}

// "Import ..." and "Export ..." in the grid's pop-up menu.
void Menue(QWidget* grid, QAction*& import, QAction*& exportieren, const char* nameImport,
           const char* nameExport, const char* hintImport, const char* hintExport)
{
    import = Named(new QAction("Import ...", grid), nameImport);
    import->setToolTip(QString::fromUtf8(hintImport));
    exportieren = Named(new QAction("Export ...", grid), nameExport);
    // Without a hint Qt shows the action's own text as its tool tip; the blood-pressure table for
    // the load phase uses this.
    if (hintExport)
        exportieren->setToolTip(QString::fromUtf8(hintExport));
    // With this policy Qt builds the pop-up menu from the widget's own actions, in the order they
    // are added, so no menu object is needed.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(import);
    grid->addAction(exportieren);
}

// Its title row "km/h", "%", "min" and empty cells below.
template <class G>
G* Raster(G* g, const char* name, const QRect& place)
{
    // A template, so that the caller gets back the type it passed in, be it a plain QTableWidget
    // or a TZahlenRaster. The grid must come with three columns, and with at least the title row.
    Named(g, name);
    const int zeilen = g->rowCount();
    g->setGeometry(place);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    // QTableWidget returns null for a cell that was never given an item. Filling each cell here
    // lets later code, such as ProtokollGrids, use item() without a check; the grid owns the
    // items.
    for (int r = 0; r < zeilen; ++r)
        for (int c = 0; c < 3; ++c)
            g->setItem(r, c, new QTableWidgetItem);
    const char* titel[] = {"km/h", "%", "min"};
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem* item = g->item(0, c);
        item->setText(titel[c]);
        // The titles are an ordinary row 0, because the real headers are hidden, so they have to
        // be locked against editing one by one. Data therefore starts at row 1.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        g->setColumnWidth(c, 50);
    }
    // As wide as its columns, its titles and first row whole.
    const int hoehe = g->rowHeight(0) + (zeilen > 1 ? g->rowHeight(1) : 0) + 2 * g->frameWidth();
    // The grid only ever grows. With rows 30 high and a frame of 1 the least height is 62, so a
    // place 46 high is enlarged to 62, while one 214 high stays.
    g->resize(std::max(g->width(), WidthForColumns(*g)), std::max(g->height(), hoehe));
    return g;
}

std::vector<TFreiBDZeitpunkt> BDTabelle(TMemoryTable& table, TMemoryField& nr, TMemoryField& zeit)
{
    std::vector<TFreiBDZeitpunkt> records;
    // The two fields give the values of the table's current row, and JedeZeile moves from row to
    // row; the lambda therefore needs no argument.
    JedeZeile(table, [&] { records.push_back({nr.AsInteger(), zeit.AsInteger()}); });
    return records;
}

}  // namespace

TfrLastprofil::TfrLastprofil(QWidget* parent) : QWidget(parent)
{
    setObjectName("frLastprofil");
    resize(kBreite, kHoehe);
    pcLP = Named(new TPageControl(this), "pcLP");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcLP);
    pcLP->OnDrawTab = [this](QPainter& p, int i, const QRect& r, bool active) {
        pcLPDrawTab(p, i, r, active);
    };
    // Has to come first: the pages dereference the data sources as soon as they place their grids.
    CreateTabellen();
    CreateAllgemein();
    CreateProfil();
    // The order of the AddSheet calls, here and in the Create methods, is the order of the tabs,
    // so moving a call moves its page.
    tsFRFreiBelastung = pcLP->AddSheet("tsFRFreiBelastung", "FR Frei Belastung");
    TabelleZeigen(tsFRFreiBelastung, *dsFRFreiLast, "dbgFRLPFrei", "dbnavFRFrei", {8, 8, 400, 300},
                  dbgFRLPFrei, dbnavFRFrei);
    // The designed grid ends at pixel 407, and 407 + 9 = 416 is the designed place of the arrow
    // buttons. A grid widened for its columns pushes them further right.
    const int neben = std::max(416, dbgFRLPFrei->geometry().right() + 9);
    sbtnFRFreiAufwaerts = Knopf(tsFRFreiBelastung, "sbtnFRFreiAufwaerts", "▲", {neben, 8, 25, 25});
    sbtnFRFreiAbwaerts = Knopf(tsFRFreiBelastung, "sbtnFRFreiAbwaerts", "▼", {neben, 38, 25, 25});
    CreateErholung();
    CreateLaufband();
    CreateAlarmgrenzen();
    CreateBlutdruck();
    CreateLaktat();
    // Needs the three grids, which are created on different pages, so it can only follow the last
    // of the Create methods.
    ImportExportMenues();
    FitGroupBoxes(*this);
    pcLP->SetActivePage(tsAllgemein);
    // Connecting and the first KontrollenAnpassen stand at the end, when all the controls have
    // been created and the starting page is chosen.
    Verdrahten();
    // The free blood-pressure group fills its page whatever size the page gets.
    tsBDFrei->installEventFilter(this);
    KontrollenAnpassen();
}

// Defined here, where the table and data source types are complete, as deleting them through
// unique_ptr requires. The widgets go with their Qt parents.
TfrLastprofil::~TfrLastprofil() = default;

void TfrLastprofil::CreateTabellen()
{
    rxmdFRFreiLast = std::make_unique<TMemoryTable>();
    rxmdFRFreiLastStufenNr = IntFeld(*rxmdFRFreiLast, "StufenNr", "Nr.");
    // The user cannot type step numbers: they come from the loaded list or from StufenBereinigen,
    // and FRFreiLastAusStream sorts by them.
    rxmdFRFreiLastStufenNr->SetReadOnly(true);
    rxmdFRFreiLastAnstiegszeit = IntFeld(*rxmdFRFreiLast, "Anstiegszeit", "Anstiegszeit (s)");
    rxmdFRFreiLastLast = IntFeld(*rxmdFRFreiLast, "Last", "Last (W)");
    rxmdFRFreiLastDauer = IntFeld(*rxmdFRFreiLast, "Dauer", "Dauer (s)");
    rxmdFreiLBD = std::make_unique<TMemoryTable>();
    rxmdFreiLBDNr = IntFeld(*rxmdFreiLBD, "Nr", "Nr.");
    // Blood-pressure times are in minutes, here from the start of the examination and in the
    // recovery table from the start of recovery, whereas the load table above counts in seconds.
    rxmdFreiLBDZeitpunkt =
        IntFeld(*rxmdFreiLBD, "Zeitpunkt", "Zeit seit Beginn der Untersuchung (min)");
    rxmdFreiEBD = std::make_unique<TMemoryTable>();
    rxmdFreiEBDNr = IntFeld(*rxmdFreiEBD, "Nr", "Nr.");
    rxmdFreiEBDZeitpunkt =
        IntFeld(*rxmdFreiEBD, "Zeitpunkt", "Zeit seit Beginn der Erholphase (min)");
    // Each source refers to its table, so the table has to exist first and must not be replaced
    // afterwards.
    dsFRFreiLast = std::make_unique<TDataSource>(*rxmdFRFreiLast);
    dsFreiLBD = std::make_unique<TDataSource>(*rxmdFreiLBD);
    dsFreiEBD = std::make_unique<TDataSource>(*rxmdFreiEBD);
}

void TfrLastprofil::CreateAllgemein()
{
    tsAllgemein = pcLP->AddSheet("tsAllgemein", "Allgemein");
    // Qt makes radio buttons with the same parent exclusive, so each group box forms one choice.
    // None is checked here; the type has to be set from outside or by the user.
    QGroupBox* art = Gruppe(tsAllgemein, "gbArtBelastung", "Art der Belastung", {8, 8, 200, 90});
    rbFahrradErgo = Radio(art, "rbFahrradErgo", "Fahrrad-Ergometrie", 10, 18);
    rbLaufbandErgo = Radio(art, "rbLaufbandErgo", "Laufband-Ergometrie", 10, 40);
    rbIPNTest = Radio(art, "rbIPNTest", "IPN-Test", 10, 62);
    Label(tsAllgemein, "Bezeichnung", 8, 110);
    edBezeichnung = Named(new TEdit(tsAllgemein), "edBezeichnung");
    edBezeichnung->setGeometry(100, 110, 300, 21);
    Label(tsAllgemein, "Beschreibung", 8, 140);
    mBeschreibung = Named(new TMemo(tsAllgemein), "mBeschreibung");
    mBeschreibung->setGeometry(100, 140, 400, 120);
}

void TfrLastprofil::CreateProfil()
{
    tsProfil = pcLP->AddSheet("tsProfil", "Profil");
    QGroupBox* typ = Gruppe(tsProfil, "gbTyp", "Typ", {8, 8, 160, 120});
    rbtnStufe = Radio(typ, "rbtnStufe", "Stufe", 10, 16);
    // Gives the type a defined choice from the start, unlike the kind of load on the first page.
    rbtnStufe->SetChecked(true);
    rbtnRampe = Radio(typ, "rbtnRampe", "Rampe", 10, 34);
    rbtnFRFrei = Radio(typ, "rbtnFRFrei", "Frei", 10, 52);
    cbxErgospirometrie = CheckBox(typ, "cbxErgospirometrie", "Ergospirometrie", 10, 84);
    gbAnfangslast = Gruppe(tsProfil, "gbAnfangslast", "Anfangslast", {180, 8, 200, 56});
    // The numbers after the position are the least value, the greatest value and the step: 0 to
    // 900 W in steps of 5. Durations run from 0 to 60 minutes.
    csedALW = CSpin(gbAnfangslast, "csedALW", 10, 22, 0, 900, 5);
    Label(gbAnfangslast, "W", 78, 22, "lbALW");
    csedALM = CSpin(gbAnfangslast, "csedALM", 100, 22, 0, 60);
    Label(gbAnfangslast, "min", 168, 22, "lbAFM");
    gbStufe = Gruppe(tsProfil, "gbStufe", "Stufe", {180, 70, 200, 80});
    Label(gbStufe, "Höhe", 10, 20, "lbHoehe");
    csedStufenhoehe = CSpin(gbStufe, "csedStufenhoehe", 60, 20, 0, 900, 5);
    Label(gbStufe, "W", 130, 20, "lbStufeWatt");
    Label(gbStufe, "Dauer", 10, 48, "lbDauer");
    csedStufenDauer = CSpin(gbStufe, "csedStufenDauer", 60, 48, 0, 60);
    // This label stands behind the step's duration and shows minutes, although its name speaks of
    // percent.
    Label(gbStufe, "min", 130, 48, "lbStufeProzent");
    gbRampe = Gruppe(tsProfil, "gbRampe", "Rampe", {180, 156, 200, 56});
    csedRampensteigung = CSpin(gbRampe, "csedRampensteigung", 10, 22, 0, 900, 5);
    Label(gbRampe, "Watt / min", 78, 22, "lbRampeWatt");
    gbMaxLast = Gruppe(tsProfil, "gbMaxLast", "Max. Last", {180, 218, 200, 56});
    csedMaxLast = CSpin(gbMaxLast, "csedMaxLast", 10, 22, 0, 900, 5);
    Label(gbMaxLast, "W", 78, 22, "lbMaxLastWatt");
    // Each spin edit is given its group title, its row label and its unit. Both fields of the
    // starting load have no row label, so only the unit tells them apart.
    Benennen(csedALW, "Anfangslast", "", "W");
    Benennen(csedALM, "Anfangslast", "", "min");
    Benennen(csedStufenhoehe, "Stufe", "Höhe", "W");
    Benennen(csedStufenDauer, "Stufe", "Dauer", "min");
    Benennen(csedRampensteigung, "Rampe", "", "Watt / min");
    Benennen(csedMaxLast, "Max. Last", "", "W");
}

void TfrLastprofil::CreateErholung()
{
    tsErholung = pcLP->AddSheet("tsErholung", "Erholphasen");
    // The members are references to the frame's own pointers, so assigning through them in the
    // loop sets rbtnE1Absolut and the others directly. Both phases thus share one layout.
    struct TPhase {
        TRadioButton *&abs, *&rel;
        TCSpinEdit *&watt, *&prozent, *&dauer;
    };
    const char* namen[2][6] = {{"Erholphase 1", "rbtnE1Absolut", "rbtnE1Relativ", "csedE1Watt",
                                "csedE1Prozent", "csedE1Dauer"},
                               {"Erholphase 2", "rbtnE2Absolut", "rbtnE2Relativ", "csedE2Watt",
                                "csedE2Prozent", "csedE2Dauer"}};
    // Entries are bound by position and have to follow the order of the struct; two swapped
    // pointers of the same type would compile and exchange their controls without notice.
    TPhase phasen[2] = {{rbtnE1Absolut, rbtnE1Relativ, csedE1Watt, csedE1Prozent, csedE1Dauer},
                        {rbtnE2Absolut, rbtnE2Relativ, csedE2Watt, csedE2Prozent, csedE2Dauer}};
    for (int i = 0; i < 2; ++i) {
        const char* const* n = namen[i];
        QGroupBox* g =
            Gruppe(tsErholung, i == 0 ? "gbE1" : "gbE2", n[0], {8, 8 + 110 * i, 420, 100});
        phasen[i].abs = Radio(g, n[1], "Absolut", 10, 18, 80);
        phasen[i].watt = CSpin(g, n[3], 100, 18, 0, 900, 5);
        Label(g, "W", 170, 18, i == 0 ? "lbE1Watt" : "lbE2Watt");
        phasen[i].rel = Radio(g, n[2], "Relativ", 10, 44, 80);
        // A share of the last load step, hence 0 to 100, where the absolute value goes up to 900
        // W.
        phasen[i].prozent = CSpin(g, n[4], 100, 44, 0, 100);
        Label(g, "% der letzten Laststufe", 170, 44, i == 0 ? "lbE1Prozent" : "lbE2Prozent");
        Label(g, "Dauer", 10, 70);
        phasen[i].dauer = CSpin(g, n[5], 100, 70, 0, 60);
        Label(g, "min", 170, 70);
        Benennen(phasen[i].watt, n[0], "Absolut", "W");
        Benennen(phasen[i].prozent, n[0], "Relativ", "% der letzten Laststufe");
        Benennen(phasen[i].dauer, n[0], "Dauer", "min");
    }
}

void TfrLastprofil::CreateLaufband()
{
    // Bears the same caption as tsProfil, the bicycle's page, so the two can be told apart only by
    // object name or pointer.
    tsLBProfil = pcLP->AddSheet("tsLBProfil", "Profil");
    QGroupBox* prot = Gruppe(tsLBProfil, "gbLBProfil", "Laufband-Profil", {8, 8, 170, 160});
    rbLBBruce = Radio(prot, "rbLBBruce", "Bruce", 10, 18);
    rbLBModBruce = Radio(prot, "rbLBModBruce", "Modified Bruce", 10, 40);
    rbLBNaughton = Radio(prot, "rbLBNaughton", "Naughton", 10, 62);
    rbLBEllestad = Radio(prot, "rbLBEllestad", "Ellestad", 10, 84);
    rbLBBalke = Radio(prot, "rbLBBalke", "Balke", 10, 106);
    rbLBFrei = Radio(prot, "rbLBFrei", "Frei", 10, 128);
    ProtokollGrids(tsLBProfil);
    cbxErgospirometrieLB = CheckBox(tsLBProfil, "cbxErgospirometrieLB", "Ergospirometrie", 8, 180);
    TLabel* aw = Label(tsLBProfil, "Aufwärmphase", 8, 208, "lbAWLB");
    csedAWLB = CSpin(tsLBProfil, "csedAWLB", 100, 208, 0, 60);
    Benennen(csedAWLB, "", "Aufwärmphase", "min");
    TLabel* awMin = Label(tsLBProfil, "min", 170, 208, "lbAWMLB");
    // The warm-up controls are hidden, and the spin edit is disabled too, yet they are created so
    // that csedAWLB is a valid pointer. The casts give the list one element type, which the loop
    // needs for deduction.
    for (QWidget* w :
         {static_cast<QWidget*>(aw), static_cast<QWidget*>(csedAWLB), static_cast<QWidget*>(awMin)})
        w->hide();
    csedAWLB->setEnabled(false);

    tsLBFreiBelastung = pcLP->AddSheet("tsLBFreiBelastung", "LB Frei Belastung");
    const auto zeile = [&](const char* titel, int y, const char* v, const char* m, const char* d,
                           TFloatSpinEdit*& fv, TSpinEdit*& sm, TSpinEdit** sd) {
        Label(tsLBFreiBelastung, titel, 8, y);
        // Speeds go up to 30 km/h in steps of 0.1; the incline is a whole percentage from 0 to 30.
        fv = FloatSpin(tsLBFreiBelastung, v, 90, y, 30.0, 0.1);
        Label(tsLBFreiBelastung, "km/h", 158, y);
        sm = Spin(tsLBFreiBelastung, m, 200, y, 0, 30);
        Label(tsLBFreiBelastung, "%", 268, y);
        Benennen(fv, titel, "", "km/h");
        Benennen(sm, titel, "", "%");
        // A null sd means a row without duration, and then d is not read either. The row for the
        // maximum uses this, since it is a limit and not a phase.
        if (sd) {
            *sd = Spin(tsLBFreiBelastung, d, 290, y, 0, 60);
            Label(tsLBFreiBelastung, "min", 358, y);
            Benennen(*sd, titel, "", "min");
        }
    };
    zeile("Anfang", 10, "fsedLBAnfangV", "sedLBAnfangM", "sedLBAnfangDauer", fsedLBAnfangV,
          sedLBAnfangM, &sedLBAnfangDauer);
    zeile("Stufen", 40, "fsedLBStufeV", "sedLBStufeM", "sedLBStufeDauer", fsedLBStufeV, sedLBStufeM,
          &sedLBStufeDauer);
    zeile("Maximum", 70, "fsedLBVMax", "sedLBMMax", nullptr, fsedLBVMax, sedLBMMax, nullptr);

    tsLBFreiErholung = pcLP->AddSheet("tsLBFreiErholung", "LB Frei Erholung");
    // Holds the object names of one phase's controls together with references to the frame's
    // pointers that receive them, as in CreateErholung. Both parts are filled by position.
    struct TPhase {
        const char *titel, *abs, *rel, *vAbs, *mAbs, *vRel, *mRel, *dauer;
        TRadioButton *&rbAbs, *&rbRel;
        TFloatSpinEdit*& fsAbs;
        TSpinEdit *&sMAbs, *&sVRel, *&sMRel, *&sDauer;
    };
    TPhase phasen[2] = {{"Erholphase 1", "rbLBE1Abs", "rbLBE1Rel", "fsedLBE1VAbs", "sedLBE1MAbs",
                         "sedLBE1VRel", "sedLBE1MRel", "sedLBE1Dauer", rbLBE1Abs, rbLBE1Rel,
                         fsedLBE1VAbs, sedLBE1MAbs, sedLBE1VRel, sedLBE1MRel, sedLBE1Dauer},
                        {"Erholphase 2", "rbLBE2Abs", "rbLBE2Rel", "fsedLBE2VAbs", "sedLBE2MAbs",
                         "sedLBE2VRel", "sedLBE2MRel", "sedLBE2Dauer", rbLBE2Abs, rbLBE2Rel,
                         fsedLBE2VAbs, sedLBE2MAbs, sedLBE2VRel, sedLBE2MRel, sedLBE2Dauer}};
    for (int i = 0; i < 2; ++i) {
        TPhase& p = phasen[i];
        QGroupBox* g = Gruppe(tsLBFreiErholung, i == 0 ? "gbLBE1" : "gbLBE2", p.titel,
                              {8, 8 + 130 * i, 540, 120});
        p.rbAbs = Radio(g, p.abs, "Absolut", 10, 18, 80);
        // The offset skips the four letters "fsed"; the plain spin edits below skip the three of
        // "sed", so "sedLBE1MAbs" gives "lbLBE1MAbs". A control name with another prefix would
        // yield a wrong label name.
        const std::string lb = std::string("lb") + (p.vAbs + 4);  // "lbLBE1VAbs" ...
        p.fsAbs = FloatSpin(g, p.vAbs, 100, 18, 30.0, 0.1);
        Label(g, "km/h", 168, 18, lb.c_str());
        p.sMAbs = Spin(g, p.mAbs, 210, 18, 0, 30);
        Label(g, "%", 278, 18, ("lb" + std::string(p.mAbs + 3)).c_str());
        p.rbRel = Radio(g, p.rel, "Relativ", 10, 46, 80);
        // Percent has two meanings in this box: here and in the next field it is a share of the
        // last speed or incline, 0 to 100, while the absolute incline above is itself measured in
        // percent, 0 to 30.
        p.sVRel = Spin(g, p.vRel, 100, 46, 0, 100);
        Label(g, " % der letzten Geschwindigkeit", 168, 46,
              ("lb" + std::string(p.vRel + 3)).c_str());
        p.sMRel = Spin(g, p.mRel, 100, 70, 0, 100);
        Label(g, " % der letzten Steigung", 168, 70, ("lb" + std::string(p.mRel + 3)).c_str());
        Label(g, "Dauer", 10, 94);
        p.sDauer = Spin(g, p.dauer, 100, 94, 0, 60);
        Label(g, "min", 168, 94);
        Benennen(p.fsAbs, p.titel, "Absolut", "km/h");
        Benennen(p.sMAbs, p.titel, "Absolut", "%");
        Benennen(p.sVRel, p.titel, "Relativ", "% der letzten Geschwindigkeit");
        Benennen(p.sMRel, p.titel, "Relativ", "% der letzten Steigung");
        Benennen(p.sDauer, p.titel, "Dauer", "min");
    }
}

void TfrLastprofil::CreateAlarmgrenzen()
{
    tsAlarmgrenzen = pcLP->AddSheet("tsAlarmgrenzen", "Alarmgrenzen");
    QWidget* t = tsAlarmgrenzen;
    cbxAGHF = CheckBox(t, "cbxAGHF", "Herzfrequenz", 8, 10, 120);
    csedAGHF = CSpin(t, "csedAGHF", 140, 10, 0, 900, 5);
    Label(t, "/ min", 210, 10, "lbAGHF");
    cbxAGSystole = CheckBox(t, "cbxAGSystole", "Systole", 8, 38, 120);
    csedAGSys = CSpin(t, "csedAGSys", 140, 38, 0, 900, 5);
    Label(t, "mm Hg", 210, 38, "lbAGSystole");
    cbxAGDiastole = CheckBox(t, "cbxAGDiastole", "Diastole", 8, 66, 120);
    csedAGDias = CSpin(t, "csedAGDias", 140, 66, 0, 900, 5);
    Label(t, "mm Hg", 210, 66, "lbAGDiastole");
    cbxAGST = CheckBox(t, "cbxAGST", "ST-Senkung", 8, 94, 120);
    // The unit is a hundredth of a millivolt, so -40 to 40 stands for -0.40 to 0.40 mV and one
    // step is 0.05 mV. This is the only limit that may be negative.
    csedAGST = CSpin(t, "csedAGST", 140, 94, -40, 40, 5);
    Label(t, "1/100 mV", 210, 94, "lbAGST");
    cbxAGVES = CheckBox(t, "cbxAGVES", "VES", 8, 122, 120);
    csedAGVESMin = CSpin(t, "csedAGVESMin", 140, 122, 0, 250);
    Label(t, "/ min", 210, 122);
    // This alarm is just on or off and has no value, so no spin edit belongs to it.
    cbxAGVTach = CheckBox(t, "cbxAGVTach", "V-Tachykardie", 8, 150, 120);
    Benennen(csedAGHF, "Alarmgrenzen", "Herzfrequenz", "/ min");
    Benennen(csedAGSys, "Alarmgrenzen", "Systole", "mm Hg");
    Benennen(csedAGDias, "Alarmgrenzen", "Diastole", "mm Hg");
    Benennen(csedAGST, "Alarmgrenzen", "ST-Senkung", "1/100 mV");
    Benennen(csedAGVESMin, "Alarmgrenzen", "VES", "/ min");
}

void TfrLastprofil::CreateBlutdruck()
{
    tsBlutdruckMessung = pcLP->AddSheet("tsBlutdruckMessung", "  Blutdruckmessung");
    QGroupBox* last = Gruppe(tsBlutdruckMessung, "gbBDLast", "Belastung", {8, 8, 400, 118});
    rbtnKeineLBD = Radio(last, "rbtnKeineLBD", "Keine Blutdruckmessung", 10, 22, 300);
    rbtnBDLLSEnde =
        Radio(last, "rbtnBDLLSEnde", "Blutdruckmessung gegen Ende jeder Laststufe", 10, 47, 300);
    rbtnLBDMin = Radio(last, "rbtnLBDMin", "Blutdruckmessung alle", 10, 69, 160);
    // Interval in minutes for the choice beside it; the range includes 0, so code that uses the
    // interval has to expect it.
    csedLBDMin = CSpin(last, "csedLBDMin", 180, 64, 0, 900);
    Benennen(csedLBDMin, "Blutdruckmessung Belastung", "alle", "Minuten");
    Label(last, "Minuten", 250, 69, "lbLBDMin");
    rbtnLBDFrei = Radio(last, "rbtnLBDFrei", "Freie Zeitpunkte", 10, 92);
    gbBDErholung = Gruppe(tsBlutdruckMessung, "gbBDErholung", "Erholung", {8, 132, 400, 100});
    rbtnKeineEBD = Radio(gbBDErholung, "rbtnKeineEBD", "Keine Blutdruckmessung", 10, 22, 300);
    rbtnEBDMin = Radio(gbBDErholung, "rbtnEBDMin", "Blutdruckmessung alle", 10, 72, 160);
    csedEBDMin = CSpin(gbBDErholung, "csedEBDMin", 180, 67, 0, 900);
    Benennen(csedEBDMin, "Blutdruckmessung Erholung", "alle", "Minuten");
    Label(gbBDErholung, "Minuten", 250, 72, "lbEBDMin");
    rbtnEBDFrei = Radio(gbBDErholung, "rbtnEBDFrei", "Freie Zeitpunkte", 10, 47);
    // Free times during recovery are not offered here: this button and the group gbEBDFrei are
    // both hidden. The table and grid behind them exist all the same, and FreiEBDAusStream still
    // fills the table.
    rbtnEBDFrei->hide();
    QGroupBox* art = Gruppe(tsBlutdruckMessung, "gbBDArt", "Art", {420, 8, 140, 70});
    rbtnBDMManuell = Radio(art, "rbtnBDMManuell", "Manuell", 10, 20, 110);
    rbtnBDMAuto = Radio(art, "rbtnBDMAuto", "Automatisch", 10, 42, 110);

    tsBDFrei = pcLP->AddSheet("tsBDFrei", "Blutdruckmessung frei     ");
    gbLBDFrei = Gruppe(tsBDFrei, "gbLBDFrei", "Belastung", {8, 8, 270, 320});
    // The place is relative to the group box: 8 pixels on the left and 254 of width leave 8 on the
    // right of the 270 wide box.
    TabelleZeigen(gbLBDFrei, *dsFreiLBD, "dbgFreiLBD", "dbnavFreiLBD", {8, 20, 254, 290},
                  dbgFreiLBD, dbnavFreiLBD);
    gbEBDFrei = Gruppe(tsBDFrei, "gbEBDFrei", "Erholung", {290, 8, 270, 320});
    TabelleZeigen(gbEBDFrei, *dsFreiEBD, "dbgFreiEBD", "dbnavFreiEBD", {8, 20, 254, 290},
                  dbgFreiEBD, dbnavFreiEBD);
    gbEBDFrei->hide();
}

void TfrLastprofil::CreateLaktat()
{
    tsLaktatMessung = pcLP->AddSheet("tsLaktatMessung", "Laktatmessung");
    QGroupBox* last = Gruppe(tsLaktatMessung, "gbLaktatLast", "Belastung", {8, 8, 400, 96});
    rbtnLKeinLaktat = Radio(last, "rbtnLKeinLaktat", "Keine Laktatmessung", 10, 20, 300);
    rbtnLEndeLaktat =
        Radio(last, "rbtnLEndeLaktat", "Laktatmessung gegen Ende jeder Laststufe", 10, 44, 300);
    rbtnLLaktatMin = Radio(last, "rbtnLLaktatMin", "Laktatmessung alle", 10, 68, 160);
    csedLLaktatMin = CSpin(last, "csedLLaktatMin", 180, 66, 0, 900);
    Benennen(csedLLaktatMin, "Laktatmessung Belastung", "alle", "Minuten");
    Label(last, "Minuten", 250, 68, "lbLLakatMin");
    // Recovery has no choice tied to the end of a load step, only none or a fixed interval.
    QGroupBox* erh = Gruppe(tsLaktatMessung, "gbLaktatErholung", "Erholung", {8, 110, 400, 72});
    rbtnEKeinLaktat = Radio(erh, "rbtnEKeinLaktat", "Keine Laktatmessung", 10, 20, 300);
    rbtnErholungLaktat = Radio(erh, "rbtnErholungLaktat", "Laktatmessung alle", 10, 44, 160);
    csedELaktatMin = CSpin(erh, "csedELaktatMin", 180, 42, 0, 900);
    Benennen(csedELaktatMin, "Laktatmessung Erholung", "alle", "Minuten");
    Label(erh, "Minuten", 250, 44, "lbELaktatMin");
    gbLaktatArt = Gruppe(tsLaktatMessung, "gbLaktatArt", "Art", {420, 8, 140, 70});
    rbtnLaktatManuell = Radio(gbLaktatArt, "rbtnLaktatManuell", "Manuell", 10, 20, 110);
    rbtnLaktatAuto = Radio(gbLaktatArt, "rbtnLaktatAuto", "Automatisch", 10, 42, 110);
    // Hidden, but its two radio buttons are still created, so their pointers stay usable.
    gbLaktatArt->hide();
    gbLBAutoStop = Gruppe(tsLaktatMessung, "gbLBAutoStop", "Laufbandsteuerung", {8, 188, 400, 50});
    cbxLBAutoStop = CheckBox(gbLBAutoStop, "cbxLBAutoStop", "Laufband anhalten", 10, 20);
}

void TfrLastprofil::ProtokollGrids(QWidget* parent)
{
    lbLBBelastung = Label(parent, "Belastung", 190, 8, "lbLBBelastung");
    lbLBErholung = Label(parent, "Erholung", 370, 8, "lbLBErholung");
    // Beneath their titles as high as the font makes them.
    const int titel =
        std::max(lbLBBelastung->geometry().bottom(), lbLBErholung->geometry().bottom());
    // A title whose bottom is at 23 gives the designed 26; a larger font with its bottom at 30
    // moves both grids and both hints to 33.
    const int oben = std::max(26, titel + 3);
    sgLBBelastung = Raster(new QTableWidget(10, 3, parent), "sgLBBelastung", {190, oben, 160, 214});
    // The load grid only displays: row 0 holds the titles, which leaves nine rows for stages.
    sgLBBelastung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The recovery's speed and incline as the treadmill takes them.
    const TNumberField kmh{false, 0, 30}, steigung{false, 0, 30};
    // One rule per column: speed and incline take 0 to 30, and the minutes column has none because
    // its cell is locked in the next statement.
    sgLBErholung = Raster(new TZahlenRaster(2, {kmh, steigung, std::nullopt}, "Erholung", parent),
                          "sgLBErholung", {370, oben, 160, 46});
    sgLBErholung->item(1, 2)->setFlags(sgLBErholung->item(1, 2)->flags() & ~Qt::ItemIsEditable);
    // Placed from the grid's real bottom, since Raster may have made it taller than 46. At y 26
    // the designed grid ends at 71 and the button starts at 78.
    sbtnLBEVorgabe = Knopf(parent, "sbtnLBEVorgabe", "Vorgabe",
                           {370, sgLBErholung->geometry().bottom() + 7, 70, 23});
    sbtnLBEVorgabe->setToolTip("Vorgabe aus Laufband-Profil");
    // These hints lie at the same spot as the two grids, so for each pair only the grid or the
    // hint may be visible at a time.
    lbLBFreiBelastung =
        Label(parent, "siehe \"LB Frei Belastung\"", 190, oben, "lbLBFreiBelastung");
    lbLBFreiErholung = Label(parent, "siehe \"LB Frei Erholung\"", 370, oben, "lbLBFreiErholung");
}

void TfrLastprofil::ImportExportMenues()
{
    Menue(dbgFRLPFrei, acImportFRFreiLast, acExportFRFreiLast, "acImportFRFreiLast",
          "acExportFRFreiLast", "Freies Lastprofil für Fahrradergometrie aus Datei laden",
          "Freies Lastprofil für Fahrradergometrie in Datei speichern");
    Menue(dbgFreiLBD, acImportLBDFrei, acExportLBDFrei, "acImportLBDFrei", "acExportLBDFrei",
          "Freies Blutdruckprofil (Belastung) aus Datei laden", nullptr);
    Menue(dbgFreiEBD, acImportEBDFrei, acExportEBDFrei, "acImportEBDFrei", "acExportEBDFrei",
          "Freies Blutdruckprofil (Erholung) aus Datei laden",
          "Freies Blutdruckprofil (Erholung) in Datei speichern");
}

void TfrLastprofil::FRFreiLastAusStream(TStream* stream)
{
    // Without a stream the table keeps its rows; a stream with an empty list, by contrast, empties
    // it.
    if (!stream)
        return;
    // Read completely before the table is emptied, so a failure that throws does not cost the user
    // the present steps.
    const std::vector<TFreiLastStufe> stufen = ReadFreiListe<TFreiLastStufe>(*stream);
    TMemoryTable& t = *rxmdFRFreiLast;
    TNeueZeilenPause pause(t);
    TabelleLeeren(t, int(stufen.size()));
    for (const TFreiLastStufe& s : stufen)
        ZeileAnhaengen(t, {s.StufenNr, s.Anstiegszeit, s.Last, s.Dauer});
    // The steps keep the numbers from the stream and are only put in their order: 3, 1, 2 becomes
    // 1, 2, 3. The blood-pressure tables are numbered by time instead.
    t.SortOnFields(rxmdFRFreiLastStufenNr->FieldName());
    t.First();
}

void TfrLastprofil::FRFreiLastInStream(TStream* stream)
{
    if (!stream)
        return;
    // Cleaning works on the table itself, so storing can also change what the grid shows. It has
    // to precede the loop, or rows it would remove or renumber would be written as they are.
    FRFreiLastBereinigen();
    std::vector<TFreiLastStufe> stufen;
    JedeZeile(*rxmdFRFreiLast, [&] {
        // The values follow the member order of TFreiLastStufe, the same order in which
        // FRFreiLastAusStream appends them; both must change together.
        stufen.push_back({rxmdFRFreiLastStufenNr->AsInteger(),
                          rxmdFRFreiLastAnstiegszeit->AsInteger(), rxmdFRFreiLastLast->AsInteger(),
                          rxmdFRFreiLastDauer->AsInteger()});
    });
    WriteFreiListe(*stream, stufen);
}

void TfrLastprofil::FreiLBDAusStream(TStream* stream)
{
    if (!stream)
        return;
    BDTabelleLaden(*rxmdFreiLBD, *rxmdFreiLBDNr, *rxmdFreiLBDZeitpunkt, *stream);
}

void TfrLastprofil::FreiEBDAusStream(TStream* stream)
{
    if (!stream)
        return;
    BDTabelleLaden(*rxmdFreiEBD, *rxmdFreiEBDNr, *rxmdFreiEBDZeitpunkt, *stream);
}

void TfrLastprofil::FreiLBDInStream(TStream* stream)
{
    if (!stream)
        return;
    // Has to run before BDTabelle collects the rows, so that the list holds the cleaned times.
    FreiLBDBereinigen();
    WriteFreiListe(*stream, BDTabelle(*rxmdFreiLBD, *rxmdFreiLBDNr, *rxmdFreiLBDZeitpunkt));
}

void TfrLastprofil::FreiEBDInStream(TStream* stream)
{
    if (!stream)
        return;
    FreiEBDBereinigen();
    WriteFreiListe(*stream, BDTabelle(*rxmdFreiEBD, *rxmdFreiEBDNr, *rxmdFreiEBDZeitpunkt));
}

void TfrLastprofil::FRFreiLastBereinigen()
{
    // A table that is not active is left alone. The number field is passed apart from the value
    // fields, because it is assigned by the cleaning and not entered by the user.
    if (rxmdFRFreiLast->Active())
        StufenBereinigen(*rxmdFRFreiLast, *rxmdFRFreiLastStufenNr,
                         {rxmdFRFreiLastAnstiegszeit, rxmdFRFreiLastLast, rxmdFRFreiLastDauer});
}

void TfrLastprofil::FreiLBDBereinigen()
{
    if (rxmdFreiLBD->Active())
        ZeitpunkteBereinigen(*rxmdFreiLBD, *rxmdFreiLBDNr, *rxmdFreiLBDZeitpunkt);
}

void TfrLastprofil::FreiEBDBereinigen()
{
    // The same rule as for the load phase, applied to the recovery table, although its grid is
    // hidden by CreateBlutdruck.
    if (rxmdFreiEBD->Active())
        ZeitpunkteBereinigen(*rxmdFreiEBD, *rxmdFreiEBDNr, *rxmdFreiEBDZeitpunkt);
}
