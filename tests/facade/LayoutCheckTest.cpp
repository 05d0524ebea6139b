// The layout check finds each kind of fault in a window made to have just
// that one, and nothing in a window made right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "LayoutCheck.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/StdCtrls.h"

namespace {

using TFenster = std::unique_ptr<QWidget>;

TFenster Fenster(int breite = 600, int hoehe = 400)
{
    auto w = std::make_unique<QWidget>();
    w->resize(breite, hoehe);
    return w;
}

// A grid of rows x columns with its header and a text in every cell.
QTableWidget* Raster(QWidget& parent, int zeilen, int spalten, const QRect& place)
{
    auto* g = new QTableWidget(zeilen, spalten, &parent);
    for (int r = 0; r < zeilen; ++r)
        for (int c = 0; c < spalten; ++c)
            g->setItem(r, c, new QTableWidgetItem(QString("Belastung %1 W").arg(100 + r)));
    g->setGeometry(place);
    g->verticalHeader()->hide();
    return g;
}

// The width a column needs for its widest cell.
int Zellbreite(QTableWidget& g, int spalte)
{
    QStyleOptionViewItem opt;
    opt.initFrom(&g);
    opt.widget = &g;
    opt.font = g.font();
    opt.fontMetrics = g.fontMetrics();
    int breite = 0;
    for (int r = 0; r < g.rowCount(); ++r) {
        const QModelIndex index = g.model()->index(r, spalte);
        breite = std::max(breite, g.itemDelegateForIndex(index)->sizeHint(opt, index).width());
    }
    return breite;
}

// A label and its edit on one line, the label's mnemonic moving there.
void Feld(QWidget& parent, int y)
{
    auto* l = new QLabel("Auftrags&nummer", &parent);
    l->move(10, y + 2);
    l->adjustSize();
    auto* e = new QLineEdit(&parent);
    e->setGeometry(20 + l->width(), y, 150, l->height() + 6);
    l->setBuddy(e);
}

TFenster ZelleUmEinPixelZuSchmal()
{
    TFenster w = Fenster();
    QTableWidget* g = Raster(*w, 2, 1, {10, 10, 400, 200});
    // The grid line takes the column's last pixel.
    g->setColumnWidth(0, Zellbreite(*g, 0));
    return w;
}

TFenster SpalteHinterRahmenUndBildlaufleiste()
{
    TFenster w = Fenster();
    QTableWidget* g = Raster(*w, 2, 2, {10, 10, 400, 200});
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int innen = g->width() - 2 * g->frameWidth();
    g->setColumnWidth(0, innen / 2);
    g->setColumnWidth(1, innen - innen / 2);
    return w;
}

TFenster InhaltZumBlaettern()
{
    TFenster w = Fenster();
    auto* area = new QScrollArea(w.get());
    area->setObjectName("sbInhalt");
    area->setGeometry(10, 10, 300, 200);
    auto* inhalt = new QWidget;
    inhalt->setMinimumSize(280, 400);
    area->setWidget(inhalt);
    return w;
}

TFenster RasterMitWenigerAlsEinerZeile()
{
    TFenster w = Fenster();
    QTableWidget* g = Raster(*w, 3, 1, {10, 10, 300, 100});
    g->setColumnWidth(0, 200);
    g->resize(g->width(), 2 * g->frameWidth() + g->horizontalHeader()->sizeHint().height() +
                              g->rowHeight(0) / 2);
    return w;
}

TFenster FeldUnterhalbSeinesLabels()
{
    TFenster w = Fenster();
    Feld(*w, 10);
    w->findChild<QLineEdit*>()->move(150, 200);
    return w;
}

// No buddy: the caption names the field.
TFenster BenanntesFeldUnterhalbSeinesLabels()
{
    TFenster w = Fenster();
    auto* l = new QLabel("Auftragsnummer", w.get());
    l->move(10, 12);
    l->adjustSize();
    auto* e = new QLineEdit(w.get());
    e->setObjectName("edAuftragsNummer");
    e->setGeometry(150, 200, 150, 21);
    return w;
}

// A column of labels and fields; "Alter" has no buddy, its field's name
// ends with the caption; weiter moves that field along its line. The
// first field.
QLineEdit* Spalte(QWidget& parent, int y, int weiter)
{
    auto* datum = new QLabel("Geburtsdatum", &parent);
    datum->move(10, y + 2);
    datum->adjustSize();
    auto* feld = new QLineEdit(&parent);
    feld->setGeometry(datum->geometry().right() + 7, y, 110, 21);
    datum->setBuddy(feld);
    auto* alter = new QLabel("Alter", &parent);
    alter->move(10, y + 32);
    alter->adjustSize();
    auto* e = new QLineEdit(&parent);
    e->setObjectName("edAktAlter");
    e->setGeometry(feld->x() + weiter, y + 30, 40, 21);
    return feld;
}

TFenster FeldWeitNebenSeinemLabel()
{
    TFenster w = Fenster();
    Spalte(*w, 10, 150);
    return w;
}

// Two more fields of the column start 100 px along; edAktAlter stands
// halfway, in line with none of the column's field starts.
TFenster FeldZwischenDenFeldernSeinerSpalte()
{
    TFenster w = Fenster();
    const QLineEdit* feld = Spalte(*w, 10, 50);
    int y = 70;
    for (const char* titel : {"Grö&ße", "Ge&wicht"}) {
        auto* l = new QLabel(QString::fromUtf8(titel), w.get());
        l->move(10, y + 2);
        l->adjustSize();
        auto* e = new QLineEdit(w.get());
        e->setGeometry(feld->x() + 100, y, 60, 21);
        l->setBuddy(e);
        y += 30;
    }
    return w;
}

// Tabs as wide as the window is made.
QTabWidget* Reiter(QWidget& parent, int breite)
{
    auto* tabs = new QTabWidget(&parent);
    for (const char* titel : {"Karvonen-Formel", "Lagerström-Formel", "Hottenrott-Formel", "ACSM"})
        tabs->addTab(new QWidget, titel);
    tabs->setGeometry(10, 10, breite, 120);
    return tabs;
}

TFenster ReiterMitPfeilen()
{
    TFenster w = Fenster();
    Reiter(*w, 300);
    return w;
}

// A name longer than its field, set as the program sets a text.
QLineEdit* LangerName(QWidget& parent, int y)
{
    auto* e = new QLineEdit(&parent);
    e->setObjectName("edGruppenName");
    e->setGeometry(10, y, 100, 21);
    // Not the window's focus: a field being typed in may show its end.
    e->setFocusPolicy(Qt::NoFocus);
    e->setText("Herzsportgruppe Montag früh");
    return e;
}

TFenster FeldZeigtDasEndeSeinesTextes()
{
    TFenster w = Fenster();
    LangerName(*w, 10);
    return w;
}

// The name 1 px wider than the field shows it.
TFenster FeldZeigtDasEndeUmEinPixel()
{
    TFenster w = Fenster();
    QLineEdit* e = LangerName(*w, 10);
    e->resize(EditWidthFor(*e, e->text()) - 1, e->height());
    return w;
}

// A window with a control grid of module names on a table of its own.
struct TGitterFenster : QWidget {
    // The controls let go of the table before it goes.
    ~TGitterFenster() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }
    TMemoryTable tabelle;
    TDataSource quelle;
};

// The grid's edit shows the current row's short name; the next row's
// long name, drawn in that edit's place, is cut short.
TFenster ZeileImSteuergitterZuLang()
{
    auto w = std::make_unique<TGitterFenster>();
    w->resize(600, 400);
    w->tabelle.AddField("Name", TMemFieldType::String, 30);
    w->tabelle.Open();
    for (const char* name : {"Abbruch", "Abbruch bei Angina pectoris II"}) {
        w->tabelle.Append();
        w->tabelle.Fields(0).SetAsString(name);
        w->tabelle.Post();
    }
    w->tabelle.First();
    w->quelle.SetDataSet(w->tabelle);
    auto* gitter = new TDBCtrlGrid(w.get());
    gitter->setObjectName("dbcgTexte");
    gitter->setGeometry(10, 10, 300, 120);
    gitter->SetRowCount(3);
    auto* e = new TDBEdit(gitter->Panel());
    e->setObjectName("dbedName");
    e->setGeometry(4, 4, 100, 21);
    e->SetDataSource(&w->quelle);
    e->SetDataField("Name");
    gitter->SetDataSource(&w->quelle);
    return w;
}

TFenster ZuGrossFuerDenBildschirm()
{
    return Fenster(1400, 500);
}

TFenster KnopfAufDemGruppentitel()
{
    TFenster w = Fenster();
    auto* box = new QGroupBox("Laufband-Profil", w.get());
    box->setGeometry(10, 10, 200, 120);
    auto* r = new QRadioButton("Bruce", box);
    r->move(10, box->contentsRect().top() - 4);
    r->adjustSize();
    return w;
}

struct TFehler {
    const char* name;
    std::function<TFenster()> bauen;
    const char* befund;
};

const TFehler kFehler[] = {
    {"a cell cut by 1 px", ZelleUmEinPixelZuSchmal, "cell \"Belastung"},
    {"a last column behind frame and scroll bar", SpalteHinterRahmenUndBildlaufleiste,
     "content needs scrolling sideways"},
    {"a scroll area that needs scrolling", InhaltZumBlaettern,
     "sbInhalt: content needs scrolling down"},
    {"a grid showing less than a row", RasterMitWenigerAlsEinerZeile, "shows less than one row"},
    {"a buddy below its label", FeldUnterhalbSeinesLabels,
     "its control QLineEdit is not beside it"},
    {"a named field below its label", BenanntesFeldUnterhalbSeinesLabels,
     "its control edAuftragsNummer is not beside it"},
    {"a named field far along its label's line", FeldWeitNebenSeinemLabel,
     "its control edAktAlter stands 150 px beyond"},
    {"a named field between its column's field starts", FeldZwischenDenFeldernSeinerSpalte,
     "its control edAktAlter stands 50 px beyond"},
    {"a tab bar that needs its arrows", ReiterMitPfeilen, "tabs need their arrows"},
    {"a field showing the end of its text", FeldZeigtDasEndeSeinesTextes,
     "edGruppenName: shows the end of \"Herzsportgruppe Montag früh\""},
    {"a field showing the end of its text by 1 px", FeldZeigtDasEndeUmEinPixel,
     "edGruppenName: shows the end of"},
    {"a control grid's row cut short", ZeileImSteuergitterZuLang,
     "dbcgTexte: row 1 cuts \"Abbruch bei Angina pectoris II\" short in dbedName"},
    {"a form larger than the screen", ZuGrossFuerDenBildschirm,
     "is 1400 x 500 px, larger than a 1366 x 768 screen"},
    {"a control on its group's title", KnopfAufDemGruppentitel,
     "QRadioButton \"Bruce\": lies on its group's title"},
};

std::vector<std::string> Befunde(QWidget& fenster)
{
    fenster.show();
    return LayoutProblems(fenster, {});
}

std::string Zeilen(const std::vector<std::string>& befunde)
{
    std::string text;
    for (const std::string& b : befunde)
        text += "\n  " + b;
    return befunde.empty() ? "none" : text;
}

TEST(LayoutCheck, FindsEachKindOfFaultAndOnlyIt)
{
    for (const TFehler& f : kFehler) {
        TFenster fenster = f.bauen();
        const std::vector<std::string> befunde = Befunde(*fenster);
        const bool gefunden = std::any_of(
            befunde.begin(), befunde.end(),
            [&](const std::string& b) { return b.find(f.befund) != std::string::npos; });
        EXPECT_TRUE(gefunden && befunde.size() == 1) << f.name << ": " << Zeilen(befunde);
    }
}

// Each control of the faulty windows, placed right.
TEST(LayoutCheck, FindsNothingInAWindowMadeRight)
{
    TFenster w = Fenster(1366, 768);
    Feld(*w, 10);
    auto* box = new QGroupBox("Laufband-Profil", w.get());
    box->setGeometry(10, 40, 200, 120);
    auto* r = new QRadioButton("Bruce", box);
    r->move(10, box->contentsRect().top());
    r->adjustSize();
    QTableWidget* g = Raster(*w, 3, 2, {10, 170, 400, 150});
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int c = 0; c < 2; ++c)
        g->setColumnWidth(c, Zellbreite(*g, c) + 1);
    auto* area = new QScrollArea(w.get());
    area->setGeometry(420, 170, 300, 200);
    auto* inhalt = new QWidget;
    inhalt->setMinimumSize(200, 150);
    area->setWidget(inhalt);
    area->setWidgetResizable(true);
    QTabWidget* tabs = Reiter(*w, 10);
    tabs->setGeometry(730, 10, tabs->tabBar()->sizeHint().width() + 20, 120);
    LangerName(*w, 400)->setCursorPosition(0);
    // Its text whole, the caret at its end.
    QLineEdit* passend = LangerName(*w, 400);
    passend->setGeometry(420, 400, EditWidthFor(*passend, passend->text()), passend->height());
    // A column of its own beside the other fields.
    auto* spalte = new QWidget(w.get());
    spalte->setGeometry(0, 430, 400, 70);
    Spalte(*spalte, 5, 0);
    const std::vector<std::string> befunde = Befunde(*w);
    EXPECT_TRUE(befunde.empty()) << Zeilen(befunde);
}

}  // namespace
