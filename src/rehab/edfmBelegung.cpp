/*
 * Shows the training places in a grid and lets the user put patients or whole groups on them by
 * button, key or drag. plaetze_ holds the state of the places; the grid is filled from it and the
 * user's actions go to it. While the form is shown, a timer hands each place to the host through
 * the facade and then refills the grid; most actions on the places pause that timer. Beside the
 * grid stands either the patient list or the group list, and the check marks of the two menu
 * actions record which. Showing the form opens the checked list and starts the timer, hiding it
 * undoes both.
 */
#include "rehab/edfmBelegung.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/object/edcDBObject.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Action.h"
#include "platform/ui/Color.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Drag.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TypedNumber.h"
#include "rehab/PlatzZiehen.h"
#include "rehab/RehaTexte.h"
#include "rehab/edcTrGruppe.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;

constexpr int kZeilenHoehe = 18;
const QSize kGroesse(984, 531);         // the designed client area
constexpr int kStatusIntervall = 2000;  // ms
constexpr const char* kEinstellungenKey = "\\SOFTWARE\\Kestrel\\Brisant\\Einstellungen";

// Stops the polling timer for an action and gives it back its state.
class TTimerPause {
public:
    // The state is read before the timer is stopped. A pause inside another one therefore finds
    // the timer idle and leaves it so; the outer one starts it again.
    explicit TTimerPause(QTimer& timer) : timer_(timer), lief_(timer.isActive()) { timer_.stop(); }
    ~TTimerPause()
    {
        if (lief_)
            timer_.start();
    }
    TTimerPause(const TTimerPause&) = delete;
    TTimerPause& operator=(const TTimerPause&) = delete;

private:
    QTimer& timer_;
    bool lief_;
};

// A boolean option: true written when missing; false when it cannot be read.
bool Option(TRegistry& reg, const char* name)
{
    try {
        if (!reg.ValueExists(name)) {
            // A write that fails also ends in the handler below, so a missing option that cannot
            // be stored counts as false, not true.
            reg.WriteBool(name, true);
            return true;
        }
        return reg.ReadBool(name);
    } catch (const std::exception&) {
        return false;
    }
}

// The entries of a message, each ended by CR LF, in its text.
std::string Meldungstext(int text, const std::vector<std::string>& eintraege)
{
    std::string liste;
    for (const std::string& e : eintraege)
        liste += e + "\r\n";
    std::string s = RehaText(text);
    const std::size_t stelle = s.find("%s");
    // The first %s gives way to the list; a text without one gets the list appended, so the
    // entries are shown in either case.
    return stelle == std::string::npos ? s + liste : s.replace(stelle, 2, liste);
}

// Where a list frame sits in its group box: inside the box's frame, below its title.
QRect ListenPlatz(const QGroupBox& box)
{
    const int oben = box.contentsRect().top();
    return {8, oben, box.width() - 16, box.height() - 8 - oben};
}

// The run time shown, in the whole minutes the host takes: read as typed
// numbers are read (either decimal mark), a stored 45.5 as 45; 0 while the
// text is none.
int LaufzeitVon(const std::string& text)
{
    // The limits are those of int, the type the value is cast to. trunc cuts towards zero, so -1.7
    // becomes -1.
    const TTypedNumber typed = ReadTypedNumber(text, {false, INT_MIN, INT_MAX});
    return typed.State == TTypedState::Number ? int(std::trunc(typed.Value)) : 0;
}

// A stored run time as the dialogs show it.
std::string LaufzeitText(const Variant& v)
{
    return v.IsNumeric() ? StoredNumberText(v.AsDouble()) : VarToStr(v);
}
}  // namespace

// The order matters: the actions put their buttons into the box made by CreateBelegung, and
// setting the number of places needs both the grid and the group list. The switches for groups and
// for clearing everything are set after LeseOptionen, which supplies their flags.
TfmBelegung::TfmBelegung(IZuzOV* facade, TdmPat* dm, QWidget* parent)
    : TPlatzForm(parent), facade_(facade)
{
    setObjectName("fmBelegung");
    SetCaption("Trainingsplatzbelegung");
    resize(kGroesse);
    CreateBelegung();
    CreateListen();
    frPatVerw->dmPat = dm;
    frTrGrAusw->dmPat = dm;
    CreateActions();
    bbtnOK = NewButton(this, "bbtnOK", "OK", {770, 498, 100, 25});
    bbtnOK->SetModalResult(mrOk);
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {876, 498, 100, 25});
    bbtnHelp->hide();
    timStatus.setObjectName("timStatus");
    timStatus.setInterval(kStatusIntervall);
    connect(&timStatus, &QTimer::timeout, this,
            [this] { RunShowingErrors([this] { timStatusTimer(); }); });
    // FormCreate
    SetnAnzahlPlaetze(0);
    // With no places the grid has its heading row alone; this adds an empty row beneath it until
    // SetnAnzahlPlaetze sets a new count.
    sgBelegung->setRowCount(2);
    // Sets the check marks and visibility without opening any data. FormShow later opens the list
    // whose entry is checked here.
    ListeZeigen(false);
    LeseFarben();
    LeseOptionen();
    for (QWidget* w : {static_cast<QWidget*>(sbtnPatienten), static_cast<QWidget*>(sbtnGruppen)})
        w->setVisible(bGruppenAktiv);
    acGrpAusw->setEnabled(bGruppenAktiv);
    bbtnBelegungLoeschen->setVisible(bBelegungKomplettLoeschenAktiv);
    acDelAll->setVisible(bBelegungKomplettLoeschenAktiv);
    acDelAll->setEnabled(bBelegungKomplettLoeschenAktiv);
    FitGroupBoxes(*this);
    CenterOnScreen();
}

TfmBelegung::~TfmBelegung()
{
    timStatus.stop();
    try {
        // Closing a list can throw, and an exception leaving a destructor would end the program,
        // so it is dropped here.
        SetbPatListeAktiv(false);
        SetbGrListeAktiv(false);
    } catch (const std::exception&) {
    }
}

void TfmBelegung::CreateBelegung()
{
    gbBelegung = Named(new QGroupBox("Aktuelle Trainingsplatzbelegung", this), "gbBelegung");
    gbBelegung->setGeometry(8, 8, 490, 484);
    sgBelegung = Named(new QTableWidget(gbBelegung), "sgBelegung");
    sgBelegung->setGeometry(10, 20, 300, 454);
    sgBelegung->setColumnCount(3);
    sgBelegung->setColumnWidth(0, 60);
    sgBelegung->setColumnWidth(1, 60);
    sgBelegung->setColumnWidth(2, 152);
    sgBelegung->horizontalHeader()->hide();
    sgBelegung->verticalHeader()->hide();
    // The style's own minimum may be above 18 pixels and would then keep the rows taller than the
    // default set next.
    sgBelegung->verticalHeader()->setMinimumSectionSize(kZeilenHoehe);
    sgBelegung->verticalHeader()->setDefaultSectionSize(kZeilenHoehe);
    sgBelegung->setShowGrid(true);
    sgBelegung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBelegung->setSelectionMode(QAbstractItemView::SingleSelection);
    sgBelegung->setSelectionBehavior(QAbstractItemView::SelectItems);
    ZiehenAnnehmen(*sgBelegung);
    connect(sgBelegung, &QTableWidget::cellPressed, this, [this](int zeile, int spalte) {
        RunShowingErrors([=, this] { sgBelegungMouseDown(zeile, spalte); });
    });
    connect(sgBelegung, &QTableWidget::cellClicked, this,
            [this](int zeile, int) { RunShowingErrors([=, this] { sgBelegungClick(zeile); }); });
    connect(sgBelegung, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { RunShowingErrors([this] { sgBelegungDblClick(); }); });
    connect(sgBelegung, &QTableWidget::itemSelectionChanged, this,
            [this] { DelSingleAnpassen(AuswahlZeile()); });

    sbtnPatienten = Named(new QToolButton(gbBelegung), "sbtnPatienten");
    sbtnGruppen = Named(new QToolButton(gbBelegung), "sbtnGruppen");
    auto* gruppe = new QButtonGroup(this);
    int left = 320;
    for (QToolButton* b : {sbtnPatienten, sbtnGruppen}) {
        b->setCheckable(true);
        b->setGeometry(left, 20, 78, 25);
        gruppe->addButton(b);
        left += 82;
    }
    sbtnPatienten->setText("Patienten");
    sbtnGruppen->setText("Gruppen");
    gruppe->setExclusive(true);
    // toggled also comes for the button being released and for changes made by ListeZeigen. Just a
    // press by the user may start the action, hence both conditions.
    connect(sbtnPatienten, &QToolButton::toggled, this, [this](bool an) {
        if (an && !bButtonUpdate)
            acPatAusw->trigger();
    });
    connect(sbtnGruppen, &QToolButton::toggled, this, [this](bool an) {
        if (an && !bButtonUpdate)
            acGrpAusw->trigger();
    });
    edGruppenName = Named(new TEdit(gbBelegung), "edGruppenName");
    edGruppenName->setGeometry(320, 180, 160, 21);
    edGruppenLaufZeit = Named(new TEdit(gbBelegung), "edGruppenLaufZeit");
    edGruppenLaufZeit->setGeometry(320, 207, 60, 21);
    lbMin = Named(new TLabel("min", gbBelegung), "lbMin");
    lbMin->move(386, 210);
    // textChanged also comes when code sets the text. Filling both boxes can thus report to the
    // host twice, the first time with the other box still holding its old content.
    for (TEdit* e : {edGruppenName, edGruppenLaufZeit})
        connect(e, &QLineEdit::textChanged, this, [this] { edGruppenLaufZeitChange(); });
}

void TfmBelegung::CreateListen()
{
    gbPatVerw = Named(new QGroupBox("Patienten", this), "gbPatVerw");
    gbPatVerw->setGeometry(506, 8, 470, 484);
    frPatVerw = Named(new TfrPatVerw(gbPatVerw), "frPatVerw");
    frPatVerw->setGeometry(ListenPlatz(*gbPatVerw));
    frPatVerw->DialogOrt = [this] { return Ort(); };
    frPatVerw->dbgPatList->OnDblClick = [this] {
        RunShowingErrors([this] { frPatVerwdbgPatListDblClick(); });
    };
    gbGrpVerw = Named(new QGroupBox("Gruppen", this), "gbGrpVerw");
    gbGrpVerw->setGeometry(gbPatVerw->geometry());
    // The group list keeps its own width (its Details button widens it); its
    // box and the form follow it. As high as its box, it shows the group's
    // places beneath its sort box.
    frTrGrAusw = Named(new TfrTrGrAusw(gbGrpVerw), "frTrGrAusw");
    const QRect platz = ListenPlatz(*gbGrpVerw);
    frTrGrAusw->setGeometry(platz.x(), platz.y(), frTrGrAusw->width(), platz.height());
    frTrGrAusw->OnResize = [this] { GroesseAnpassen(); };
    frTrGrAusw->GruppenDialogOrt = [this] { return Ort(); };
    frTrGrAusw->dbgTrGrList->OnDblClick = [this] {
        RunShowingErrors([this] { frTrGrAuswdbgTrGrListDblClick(); });
    };
    gbGrpVerw->hide();
}

void TfmBelegung::CreateActions()
{
    // The table holds references to the form's action pointers, so the loop below fills the
    // members themselves through d.action.
    struct Def {
        QAction*& action;
        const char* name;
        const char* caption;
        QKeySequence key;
        void (TfmBelegung::*handler)();
    };
    const Def defs[] = {
        {acEinzelBelegung, "acEinzelBelegung", "&Belegung (F8)", Qt::Key_F8,
         &TfmBelegung::acEinzelBelegungExecute},
        {acGruppenBelegung, "acGruppenBelegung", "&Belegung (Sh-F8)", Qt::SHIFT | Qt::Key_F8,
         &TfmBelegung::acGruppenBelegungExecute},
        {acDelSingle, "acDelSingle", "Belegung l&öschen (F9)", Qt::Key_F9,
         &TfmBelegung::acDelSingleExecute},
        {acDelAll, "acDelAll", "B. &kompl. löschen (Sh-F9)", Qt::SHIFT | Qt::Key_F9,
         &TfmBelegung::acDelAllExecute},
        {acPatAusw, "acPatAusw", "Patienten (F10)", Qt::Key_F10, &TfmBelegung::acPatAuswExecute},
        {acGrpAusw, "acGrpAusw", "Gruppen (F11)", Qt::Key_F11, &TfmBelegung::acGrpAuswExecute},
    };
    for (const Def& d : defs) {
        // Copied out because the lambda outlives the table: capturing d by reference would leave
        // it pointing into a local array that is gone after this method.
        const auto handler = d.handler;
        d.action = NewAction(this, d.name, d.caption, d.key, Qt::WindowShortcut,
                             [this, handler] { (this->*handler)(); });
    }
    // The two assignment buttons share the position at 60; ListeZeigen shows the one that belongs
    // to the visible list.
    const struct {
        TButton*& button;
        const char* name;
        QAction* action;
        int top;
    } knoepfe[] = {
        {bbtnEinzelBelegung, "bbtnEinzelBelegung", acEinzelBelegung, 60},
        {bbtnGruppenBelegung, "bbtnGruppenBelegung", acGruppenBelegung, 60},
        {bbtnEinzelLoeschen, "bbtnEinzelLoeschen", acDelSingle, 91},
        {bbtnBelegungLoeschen, "bbtnBelegungLoeschen", acDelAll, 122},
    };
    for (const auto& k : knoepfe) {
        k.button = NewButton(gbBelegung, k.name, k.action->text().toUtf8().constData(),
                             {320, k.top, 160, 25});
        BindButton(*k.button, *k.action);
    }
    pmPatGrp = Named(new QMenu(this), "pmPatGrp");
    // The menu entries are the same actions as F10 and F11, so their check mark is the record of
    // the chosen list. Triggering a checkable action flips its mark: F10 with the patients already
    // shown unchecks it, and ListeZeigen sets it again.
    miPatienten = acPatAusw;
    miGruppen = acGrpAusw;
    for (QAction* mi : {miPatienten, miGruppen}) {
        mi->setCheckable(true);
        pmPatGrp->addAction(mi);
    }
    acDelSingle->setEnabled(false);
}

// --- Settings -----------------------------------------------------------------------

void TfmBelegung::LeseFarben()
{
    // Black stays for every type not reached when the key cannot be opened or an access fails. A
    // missing value instead gets the grid's own text colour, which is also stored.
    colSchrift.fill(QColor(Qt::black));
    const QColor schrift = sgBelegung->palette().color(QPalette::Text);
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kEinstellungenKey, true))
            return;
        for (int i = 0; i < kGeraeteTypen; ++i) {
            // Two digits with a leading zero: type 3 has the value name BelegungFontFarbeRET_03.
            const std::string name = FormatPrintf("BelegungFontFarbeRET_%02i", i);
            if (reg.ValueExists(name)) {
                colSchrift[std::size_t(i)] = ColorToQColor(reg.ReadInteger(name));
            } else {
                colSchrift[std::size_t(i)] = schrift;
                reg.WriteInteger(name, QColorToColor(schrift));
            }
        }
    } catch (const std::exception&) {
    }
}

void TfmBelegung::LeseOptionen()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kZuzOVKey, true))
            return;
        bGruppenAktiv = Option(reg, "bGruppenAktiv");
        bBelegungKomplettLoeschenAktiv = Option(reg, "bBelegungKomplettLoeschenAktiv");
    } catch (const std::exception&) {
    }
}

// --- Places and host ------------------------------------------------------------------

IZuzOV* TfmBelegung::GetedbOwner()
{
    // Thrown and caught in place so that a missing facade is reported through the error box. The
    // caller then gets null and has to test for it.
    try {
        if (!facade_)
            throw EVerschachtelungsTiefeZuGross(
                "TfmBelegung: ZuzOV-Komponente kann nicht ermittelt werden!");
    } catch (const EVerschachtelungsTiefeZuGross& e) {
        ShowErrorBox(e);
    }
    return facade_;
}

void TfmBelegung::SetnAnzahlPlaetze(int n)
{
    // The count is read back from plaetze_ for the grid and the group list, so that all three
    // agree. Row 0 is the heading and row p is place p: 12 places give 13 rows.
    plaetze_.SetAnzahl(n);
    sgBelegung->setRowCount(plaetze_.Anzahl() + 1);
    frTrGrAusw->SetErgometerZahl(plaetze_.Anzahl());
    GridFuellen();
}

int TfmBelegung::PlatzVonPatKey(const std::string& key) const
{
    return plaetze_.PlatzVonPatKey(key);
}

void TfmBelegung::StatusRequestAlle()
{
    Austauschen(&IZuzOV::REStatusRequest);
}

void TfmBelegung::StatusChangedAlle()
{
    Austauschen(&IZuzOV::REStatusChanged);
}

// Carries out one exchange, given as a pointer to a facade method, for all places in ascending
// order. An exception ends the loop: if place 3 fails, the places from 4 on are not exchanged in
// this round.
void TfmBelegung::Austauschen(TAustausch austausch)
{
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        for (int p = 1; p <= plaetze_.Anzahl(); ++p) {
            // Places count from 1, the arrays from 0: place 1 is entry 0.
            const std::size_t i = std::size_t(p - 1);
            (facade->*austausch)(p, plaetze_.nGeraeteTyp[i], plaetze_.nZustand[i],
                                 plaetze_.asPatKeys[i], plaetze_.asPatNamen[i]);
        }
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
}

void TfmBelegung::GridFuellen()
{
    const QBrush fest = sgBelegung->palette().button();
    // Creates a cell on first use and afterwards just changes its flags and text, because the
    // timer refills the grid every two seconds. A new item belongs to the grid once it is set.
    const auto zelle = [&](int zeile, int spalte, const std::string& text) {
        QTableWidgetItem* item = sgBelegung->item(zeile, spalte);
        if (!item) {
            item = new QTableWidgetItem;
            if (zeile == 0 || spalte < 2)
                item->setBackground(fest);
            sgBelegung->setItem(zeile, spalte, item);
        }
        // Only the name of a place that takes patients can be selected.
        const bool waehlbar = plaetze_.Waehlbar(zeile, spalte);
        item->setFlags(waehlbar ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
        item->setText(QString::fromStdString(text));
        return item;
    };
    zelle(0, 0, RehaText(kTextPlatz));
    zelle(0, 1, RehaText(kTextStatus));
    zelle(0, 2, RehaText(kTextName));
    const QColor schrift = sgBelegung->palette().color(QPalette::Text);
    for (int p = 1; p <= plaetze_.Anzahl(); ++p) {
        const uint8_t typ = plaetze_.Geraet(p);
        // The device type comes from outside this form, so it is checked before it serves as an
        // index; a type beyond the table gets the grid's text colour. The name column keeps that
        // colour for all types.
        const QColor farbe = typ < kGeraeteTypen ? colSchrift[typ] : schrift;
        zelle(p, 0, plaetze_.Bezeichnung(p))->setForeground(farbe);
        zelle(p, 1, plaetze_.ZustandText(p))->setForeground(farbe);
        zelle(p, 2, plaetze_.Name(p));
    }
}

// --- Showing and closing ----------------------------------------------------------------

void TfmBelegung::FormShow()
{
    RunShowingErrors([this] {
        // Fetched before the lists are opened, because PatAktionenAnpassen, which the patient list
        // is given as its callback, compares the current patient with this key.
        if (IZuzOV* facade = GetedbOwner())
            plaetze_.asPKNotfall = facade->GetPKNotfall(nullptr);
        if (miPatienten->isChecked())
            SetbPatListeAktiv(true);
        if (miGruppen->isChecked())
            SetbGrListeAktiv(true);
        // A first exchange at once, so the grid shows the host's places without waiting for the
        // first tick. The timer starts last, when lists and grid are ready.
        StatusRequestAlle();
        GridFuellen();
        raise();
        timStatus.start();
    });
}

void TfmBelegung::FormClose()
{
    timStatus.stop();
    SetbPatListeAktiv(false);
    SetbGrListeAktiv(false);
}

void TfmBelegung::hideEvent(QHideEvent* event)
{
    // Runs however the form comes to be hidden. Calling FormClose again changes nothing, since the
    // list setters return when the state is already the wanted one.
    RunShowingErrors([this] { FormClose(); });
    TPlatzForm::hideEvent(event);
}

void TfmBelegung::timStatusTimer()
{
    // Stopped for the length of the tick: an error box waiting for the user may let events
    // through, and further ticks would then open more boxes. The next interval counts from the end
    // of this tick.
    timStatus.stop();
    StatusRequestAlle();
    GridFuellen();
    timStatus.start();
}

// --- Lists --------------------------------------------------------------------------------

void TfmBelegung::SetbGruppen(bool gruppen)
{
    bGruppen = gruppen;
    // Lists, frames and boxes are all covered, so that a right click opens the menu wherever it
    // lands in that area.
    QWidget* ziele[] = {frPatVerw->dbgPatList,
                        frTrGrAusw->dbgTrGrList,
                        frPatVerw,
                        frTrGrAusw,
                        gbPatVerw,
                        gbGrpVerw};
    for (QWidget* w : ziele) {
        w->setContextMenuPolicy(gruppen ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
        // Without this a second call with true would connect the same widget twice, and one right
        // click would open the menu twice.
        disconnect(w, &QWidget::customContextMenuRequested, this, nullptr);
        // The point is relative to the widget that was clicked, so each connection keeps its own w
        // to convert it to screen coordinates.
        if (gruppen)
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, w](const QPoint& punkt) { pmPatGrp->popup(w->mapToGlobal(punkt)); });
    }
    if (!gruppen) {
        miPatienten->setChecked(true);
        miGruppen->setChecked(false);
        gbPatVerw->show();
        gbGrpVerw->hide();
    }
}

// Switches what is visible and enabled; opening and closing the data is left to the callers, apart
// from the first call in the constructor, where nothing is opened.
void TfmBelegung::ListeZeigen(bool gruppen)
{
    miPatienten->setChecked(!gruppen);
    miGruppen->setChecked(gruppen);
    gbPatVerw->setVisible(!gruppen);
    gbGrpVerw->setVisible(gruppen);
    // Follows the change of visibility, since GroesseAnpassen sizes the form by the box that is
    // not hidden.
    GroesseAnpassen();
    // The actions of the hidden frame are disabled so that they cannot be triggered while the
    // other list is shown.
    for (QAction* a : {frPatVerw->acEditPat, frPatVerw->acNewPat, frPatVerw->acDelPat,
                       frPatVerw->acParameter, frPatVerw->acChipCard})
        a->setEnabled(!gruppen);
    for (QAction* a : {frTrGrAusw->acEditGrp, frTrGrAusw->acNewGrp, frTrGrAusw->acDelGrp})
        a->setEnabled(gruppen);
    bbtnEinzelBelegung->setVisible(!gruppen);
    acEinzelBelegung->setEnabled(!gruppen);
    for (QWidget* w :
         {static_cast<QWidget*>(bbtnGruppenBelegung), static_cast<QWidget*>(edGruppenLaufZeit),
          static_cast<QWidget*>(lbMin), static_cast<QWidget*>(edGruppenName)})
        w->setVisible(gruppen);
    acGruppenBelegung->setEnabled(gruppen && bGruppenAktiv);
    // Checking the button emits toggled, which would trigger the list's action and lead back into
    // this method. The flag holds that off.
    bButtonUpdate = true;
    (gruppen ? sbtnGruppen : sbtnPatienten)->setChecked(true);
    bButtonUpdate = false;
}

void TfmBelegung::acPatAuswExecute()
{
    ListeZeigen(false);
    SetbGrListeAktiv(false);
    SetbPatListeAktiv(true);
    // Has to come last: ListeZeigen enabled the patient actions without regard to which patient is
    // current, and this takes them back for the emergency patient.
    PatAktionenAnpassen();
}

void TfmBelegung::acGrpAuswExecute()
{
    if (!bGruppenAktiv)
        return;
    ListeZeigen(true);
    SetbPatListeAktiv(false);
    SetbGrListeAktiv(true);
}

void TfmBelegung::SetbPatListeAktiv(bool aktiv)
{
    if (aktiv == bPatListeAktiv)
        return;
    if (aktiv) {
        frPatVerw->Verbinden([this] { PatAktionenAnpassen(); });
        // Set after Verbinden, so a failed opening still counts as closed and can be tried again.
        // On closing the flag falls first, so a failing Trennen is not repeated by the destructor.
        bPatListeAktiv = true;
    } else {
        bPatListeAktiv = false;
        frPatVerw->Trennen();
    }
}

void TfmBelegung::SetbGrListeAktiv(bool aktiv)
{
    if (aktiv == bGrListeAktiv)
        return;
    // Tested before the flag changes, so a failed call leaves the state as it was. Closing a list
    // that is not open has already returned above and does not need the data module.
    if (!frTrGrAusw->dmPat)
        throw Exception("Die Gruppenliste hat kein Datenmodul");
    // Set before Oeffnen, unlike for the patients: should opening fail halfway, the list counts as
    // open and the next closing still calls Schliessen.
    bGrListeAktiv = aktiv;
    if (!aktiv) {
        frTrGrAusw->Schliessen();
        return;
    }
    frTrGrAusw->Oeffnen(false, "");
    // Details released: the list shows no places, as its button says.
    frTrGrAusw->sbtnErweitert->setChecked(false);
    frTrGrAusw->SetzeBreite();
    frTrGrAusw->LadeSortierung(false);
    // The last group becomes the current row, which is the one GruppeBelegen would take if the
    // user chose no other.
    frTrGrAusw->dmPat->ibquTrGrList->Last();
}

void TfmBelegung::PatAktionenAnpassen()
{
    // The patient whose key equals asPKNotfall cannot be deleted, edited, given parameters or
    // assigned by the button. Creating a new patient is unaffected.
    const bool frei = frPatVerw->AktuellerSchluessel() != plaetze_.asPKNotfall;
    for (QAction* a : {frPatVerw->acDelPat, frPatVerw->acEditPat, frPatVerw->acParameter})
        a->setEnabled(frei);
    acEinzelBelegung->setEnabled(frei && sbtnPatienten->isChecked());
}

TTrPlatzBelegung::TPatient TfmBelegung::AktuellerPatient() const
{
    return {frPatVerw->AktuellerSchluessel(), frPatVerw->AktuellerName()};
}

QPoint TfmBelegung::Ort() const
{
    return frameGeometry().topLeft();
}

// Fits the group box to its frame and the form to the box shown. That box is found with isHidden,
// not isVisible, because before the form is first shown no child is visible, though just one of
// the two is hidden.
void TfmBelegung::GroesseAnpassen()
{
    const QSize rand = gbPatVerw->size() - ListenPlatz(*gbPatVerw).size();
    // rand is what the box needs around its frame, 16 pixels in width. With a patient box of 470,
    // a group frame 600 wide gives a box of 616 and a form of 984 + 616 - 470 = 1130.
    gbGrpVerw->resize(gbPatVerw->size().expandedTo(frTrGrAusw->size() + rand));
    // The patient box keeps its designed place and size.
    const QGroupBox& liste = gbGrpVerw->isHidden() ? *gbPatVerw : *gbGrpVerw;
    const QRect vorher = geometry();
    resize(kGroesse + (liste.size() - gbPatVerw->size()));
    // Still on the screen where it grew past its edge.
    if (const QScreen* schirm = screen(); schirm && isVisible() && geometry() != vorher) {
        const QRect frei = schirm->availableGeometry();
        // On a screen reaching from 0 to 1919, a form 1130 wide at x = 900 moves to 1920 - 1130 =
        // 790. If it is wider than the screen, the outer max keeps its left edge visible. The
        // height on the screen stays as it is.
        move(std::max(frei.left(), std::min(x(), frei.right() + 1 - frameGeometry().width())), y());
    }
}

// --- Actions -------------------------------------------------------------------------------

int TfmBelegung::AuswahlZeile() const
{
    const QList<QTableWidgetSelectionRange> bereiche = sgBelegung->selectedRanges();
    // -1 stands for no selection and is handed on as it is to plaetze_, whose methods receive it
    // as a row.
    return bereiche.isEmpty() ? -1 : bereiche.first().topRow();
}

void TfmBelegung::Auswaehlen(int zeile)
{
    if (plaetze_.Waehlbar(zeile, 2)) {
        // Silences the grid's selection signal, which would call DelSingleAnpassen as well; the
        // call below does it once. A row that cannot be selected leaves the selection as it was.
        const QSignalBlocker stumm(sgBelegung);
        sgBelegung->setCurrentCell(zeile, 2);
    }
    DelSingleAnpassen(AuswahlZeile());
}

void TfmBelegung::DelSingleAnpassen(int zeile)
{
    acDelSingle->setEnabled(plaetze_.Loeschbar(zeile));
}

void TfmBelegung::acEinzelBelegungExecute()
{
    if (!bPatListeAktiv || !sbtnPatienten->isChecked())
        return;
    TTimerPause pause(timStatus);
    const int zeile = AuswahlZeile();
    // The result of the assignment decides whether F9 can clear the row afterwards.
    acDelSingle->setEnabled(plaetze_.EinzelBelegen(zeile, AktuellerPatient()));
}

void TfmBelegung::acGruppenBelegungExecute()
{
    if (!bGrListeAktiv || !bGruppenAktiv)
        return;
    GruppeBelegen(false);
}

void TfmBelegung::acDelSingleExecute()
{
    TTimerPause pause(timStatus);
    const int zeile = AuswahlZeile();
    plaetze_.EinzelLoeschen(zeile);
    DelSingleAnpassen(zeile);
}

void TfmBelegung::acDelAllExecute()
{
    if (!bBelegungKomplettLoeschenAktiv)
        return;
    TTimerPause pause(timStatus);
    plaetze_.AlleLoeschen();
    // A box that held text reports its change to the host, so clearing both leaves the host with a
    // run time of 0 and an empty group name.
    edGruppenLaufZeit->clear();
    edGruppenName->clear();
    DelSingleAnpassen(AuswahlZeile());
}

void TfmBelegung::sgBelegungMouseDown(int zeile, int spalte)
{
    TTimerPause pause(timStatus);
    // The press comes before the click, so the place has already been switched when
    // sgBelegungClick selects the row and judges whether it can be cleared.
    plaetze_.Umschalten(zeile, spalte);
    DelSingleAnpassen(AuswahlZeile());
}

void TfmBelegung::sgBelegungClick(int zeile)
{
    Auswaehlen(zeile);
}

void TfmBelegung::edGruppenLaufZeitChange()
{
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        facade->GruppeChanged(LaufzeitVon(edGruppenLaufZeit->Text()), edGruppenName->Text());
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
}

// Assigns the group that is current in the list, by button (ablegen false) or by a drop. The group
// is read from the database anew, handed to plaetze_ as keys and names, and what could not be
// placed is reported. Without a current group or data module nothing happens.
void TfmBelegung::GruppeBelegen(bool ablegen)
{
    const std::string key = Trim(frTrGrAusw->AktuellerSchluessel());
    TdmPat* dm = frTrGrAusw->dmPat;
    if (key.empty() || !dm)
        return;
    IZuzOV* facade = GetedbOwner();
    TTrGruppe gruppe(dm, facade, frTrGrAusw->awTyp);
    // The key has to be set before reading, as it names the row. Reading also fills both patient
    // lists from their blobs, which the assignment below relies on.
    gruppe.ePK->vWert = Variant(key);
    gruppe.ReadFromDB(dm->ibdbQuillstore, nullptr);
    const TBelegungsPlaetze::TGruppenMeldung meldung = plaetze_.GruppeBelegen(
        gruppe.slPatientenKeys->ToVector(), gruppe.slPatientenNamen->ToVector(), ablegen);
    // One message for places that were not free and one for patients already assigned; an empty
    // list shows none, so there are between zero and two boxes.
    const auto melden = [&] {
        for (const auto& [text, eintraege] : {std::pair{kTextPlatzNichtFrei, &meldung.nichtFrei},
                                              std::pair{kTextSchonZugeordnet, &meldung.trainiert}})
            if (!eintraege->empty())
                MessageBox(Meldungstext(text, *eintraege), LoadStr(15102),
                           MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    };
    // A drop fills the boxes from the list's current row before the messages, the button fills
    // them from the record after them. As filling them notifies the host, it learns of the group
    // before or after the user has answered the messages.
    if (ablegen) {
        TIBCustomDataSet* liste = dm->ibquTrGrList;
        edGruppenLaufZeit->SetText(
            LaufzeitText(liste->FieldByName("FGRUPPENLAUFZEIT_")->AsVariant()));
        edGruppenName->SetText(liste->FieldByName("VCNAME_")->AsString());
        melden();
    } else {
        melden();
        edGruppenName->SetText(VarToStr(gruppe.EsName("Name")->vWert));
        edGruppenLaufZeit->SetText(LaufzeitText(gruppe.EsName("GruppenLaufzeit")->vWert));
    }
    acEinzelBelegung->setEnabled(true);
}

// --- Dragging -------------------------------------------------------------------------------

void TfmBelegung::Ziehen(QWidget& quelle, TQuelle art)
{
    BeginDrag(quelle, PlatzZiehDaten(art));
    // Cleared after BeginDrag, so that the source of one drag does not carry over into the next;
    // -1 means no source place.
    plaetze_.nZiehQuelle = -1;
    plaetze_.bGridZiehen = false;
}

void TfmBelegung::sgBelegungDblClick()
{
    // The source place is noted before the drag starts, because DragOver and PlatzAblegen are told
    // the target row and not where the patient came from.
    plaetze_.GridZiehenBeginnen();
    Ziehen(*sgBelegung, TQuelle::Platz);
}

void TfmBelegung::frPatVerwdbgPatListDblClick()
{
    Ziehen(*frPatVerw->dbgPatList, TQuelle::Patient);
}

void TfmBelegung::frTrGrAuswdbgTrGrListDblClick()
{
    Ziehen(*frTrGrAusw->dbgTrGrList, TQuelle::Gruppe);
}

bool TfmBelegung::sgBelegungDragOver(const QPoint& punkt, const QMimeData& daten)
{
    const std::optional<TQuelle> quelle = PlatzZiehQuelle(daten);
    // Data that carries no source of this form is refused before the places are asked.
    if (!quelle)
        return false;
    TTimerPause pause(timStatus);
    const std::string key = *quelle == TQuelle::Patient ? AktuellerPatient().key : std::string();
    switch (plaetze_.DragOver(ZeileBei(punkt), *quelle, key)) {
    // Cancelling ends the whole drag; refusing applies to the current position, and the user can
    // go on to another row.
    case TBelegungsPlaetze::TZiehen::Abbrechen: CancelDrag(); return false;
    case TBelegungsPlaetze::TZiehen::Ablehnen: return false;
    case TBelegungsPlaetze::TZiehen::Annehmen: return true;
    }
    return false;
}

void TfmBelegung::sgBelegungDragDrop(const QPoint& punkt, const QMimeData& daten)
{
    const std::optional<TQuelle> quelle = PlatzZiehQuelle(daten);
    if (!quelle)
        return;
    TTimerPause pause(timStatus);
    const int zeile = ZeileBei(punkt);
    // 0 means there is no row to select, which works because row 0 is the heading. A group drop
    // leaves it at 0, as it may fill several places.
    int ziel = 0;
    switch (*quelle) {
    case TQuelle::Patient: ziel = plaetze_.PatientAblegen(zeile, AktuellerPatient()); break;
    case TQuelle::Platz: ziel = plaetze_.PlatzAblegen(zeile); break;
    case TQuelle::Gruppe:
        plaetze_.nZiehQuelle = -1;
        GruppeBelegen(true);
        break;
    }
    if (ziel > 0)
        Auswaehlen(ziel);
}

bool TfmBelegung::FormDragOver(const QMimeData& daten) const
{
    // An empty optional is unequal to every source, so foreign data is refused here without a test
    // of its own. Patients and groups dragged from the lists are refused as well.
    return PlatzZiehQuelle(daten) == TQuelle::Platz && plaetze_.AusserhalbAnnehmen();
}

void TfmBelegung::FormDragDrop(const QMimeData& daten)
{
    // Dropping a place's patient outside the grid takes him off the place. The conditions are
    // tested again, as the drop does not rely on the last drag-over.
    if (FormDragOver(daten))
        plaetze_.Abnehmen();
}
