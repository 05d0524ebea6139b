/*
 * Shows the training groups in a grid, with up to three sort keys, and beside it the members of
 * the selected group by training place. Init binds the grid and texts, SetErgometerZahl sizes the
 * place table, and Oeffnen runs the query and attaches the scroll handler that refills the places
 * on each row change. Creating, editing and deleting go through a record made by a registered
 * factory, and finish in one routine that ends the transaction and reopens the list. The query,
 * its source and the transaction belong to the shared dmPat, so the frame has to detach its
 * handler before it goes.
 */
#include "dialogs/edfrtrgrauswahl.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

#include "dialogs/TrPlatzText.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/edcDBObject.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Action.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Two entries read "Name": 15149 titles the list column and the sort item, 15166 the name column
// of the place table.
const StringTable kTrGrTexts{
    {15149, "Name"},
    {15150, "Kürzel"},
    {15151, "Tag"},
    {15152, "Start"},
    {15153, "Ende"},
    {15154, "Wochentag - Startzeit"},
    {15155, "Trainingsgruppen"},
    {15164, "Platz"},
    {15166, "Name"},
    {15172, "Gruppenlaufzeit"},
};

struct TSpalte {
    const char* field;
    int title;  // text number; 0: hidden
    int width;
};

// The title decides whether a field is shown, not the width: FGRUPPENLAUFZEIT_ has width 0 but
// title 15172, so it appears and gets its width from WidenColumn.
const TSpalte kSpalten[] = {
    {"VCSURROGAT_", 0, 0},     {"NWOCHENTAG_", 0, 0},           {"VCKUERZEL_", 15150, 70},
    {"VCNAME_", 15149, 100},   {"VCWOCHENTAG_", 15151, 50},     {"TSTARTZEIT_", 15152, 50},
    {"TENDEZEIT_", 15153, 50}, {"FGRUPPENLAUFZEIT_", 15172, 0},
};

constexpr int kRowHeight = 18;
// The designed height, where the list ends and the buttons stand in it.
constexpr int kHoehe = 371, kListeUnten = 331, kKnopfOben = 337;
// The place box goes beneath the sort box where it shows that many places.
constexpr int kPlaetzeDarunter = 10;

}  // namespace

// The function-local static exists from the first call on, so another unit can fill the slot
// during its own static initialisation. Until then it is empty and Gruppe throws.
TTrGruppeErzeugen& TrGruppeErzeugen()
{
    static TTrGruppeErzeugen slot;
    return slot;
}

TfrTrGrAusw::TfrTrGrAusw(QWidget* parent) : TListFrame(parent)
{
    setObjectName("frTrGrAusw");
    resize(891, kHoehe);
    dbgTrGrList = Named(new TDBGrid(this), "dbgTrGrList");
    dbgTrGrList->setGeometry(10, 10, 385, 321);
    dbgTrGrList->SetReadOnly(true);
    dbgTrGrList->SetTitleBold(true);
    dbgTrGrList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTrGrList->setSelectionMode(QAbstractItemView::SingleSelection);
    CreateSortierung();
    CreateActions();
    // Runs while nErgometerZahl is still 0, so the place table starts with nothing but its title
    // row.
    CreateBelegung();
    FitGroupBoxes(*this);
    // With no places yet the device types need nothing of the host.
}

// Schliessen is virtual, but called from a destructor it runs this class's version, whatever a
// subclass overrides.
TfrTrGrAusw::~TfrTrGrAusw()
{
    // The list must not call back into a frame that is gone.
    Schliessen();
}

void TfrTrGrAusw::CreateSortierung()
{
    gbSortierung = Named(new QGroupBox("Sortierung", this), "gbSortierung");
    gbSortierung->setGeometry(401, 10, 220, 139);
    // Addresses of the members, so that the loop can fill each one with the box it creates.
    TComboBox** boxes[] = {&cbxSortierung1, &cbxSortierung2, &cbxSortierung3};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "cbxSortierung" + std::to_string(i + 1);
        TComboBox* c = Named(new TComboBox(gbSortierung), name.c_str());
        c->setGeometry(10, 20 + 27 * i, 200, 21);
        c->setEditable(i > 0);
        // Typed text is not added as an item, so the positions, which serve as sort keys, stay
        // fixed.
        c->setInsertPolicy(QComboBox::NoInsert);
        // The position of an item is its meaning: ListeAufbauen casts the index straight to
        // TTrGrListSort. Inserting or reordering items here changes the sort, and Init replaces
        // items 1 to 3 by position.
        for (const char* item : {"<keine>", "Kürzel", "Name", "Wochentag-Startzeit"})
            c->addItem(QString::fromUtf8(item));
        if (i == 1)
            c->addItem("");
        c->SetItemIndex(-1);
        // The activated signal comes from a user's choice and not from SetItemIndex, so code that
        // sets the boxes has to call cbxSortierungChange itself.
        connect(c, &QComboBox::activated, this,
                [this] { RunShowingErrors([this] { cbxSortierungChange(); }); });
        *boxes[i] = c;
    }
    bbtnSortDefault =
        NewButton(gbSortierung, "bbtnSortDefault", "Standards&ortierung", {10, 101, 200, 25});
    bbtnSortDefault->OnClick = [this] { RunShowingErrors([this] { bbtnSortDefaultClick(); }); };
}

void TfrTrGrAusw::CreateActions()
{
    // References to the members let one table row create both the action and its button, which
    // then share caption and handler.
    struct Def {
        QAction*& action;
        TButton*& button;
        const char* name;
        const char* buttonName;
        const char* caption;
        Qt::Key key;
        int left;
        void (TfrTrGrAusw::*handler)();
    };
    const Def defs[] = {
        {acEditGrp, bbtnEdit, "acEditGrp", "bbtnEdit", "&Ändern (F3)", Qt::Key_F3, 10,
         &TfrTrGrAusw::acEditGrpExecute},
        {acNewGrp, bbtnNeueGruppe, "acNewGrp", "bbtnNeueGruppe", "&Neu (F4)", Qt::Key_F4, 116,
         &TfrTrGrAusw::acNewGrpExecute},
        {acDelGrp, bbtnDelGruppe, "acDelGrp", "bbtnDelGruppe", "&Löschen (F5)", Qt::Key_F5, 222,
         &TfrTrGrAusw::acDelGrpExecute},
    };
    for (const Def& d : defs) {
        // Copied out of the table row, because defs is gone by the time the action fires.
        const auto handler = d.handler;
        // The shortcut context limits F3, F4 and F5 to the time the focus is in this frame or one
        // of its children.
        d.action = NewAction(this, d.name, d.caption, d.key, Qt::WidgetWithChildrenShortcut,
                             [this, handler] { (this->*handler)(); });
        d.button = NewButton(this, d.buttonName, d.caption, {d.left, 337, 100, 25});
        BindButton(*d.button, *d.action);
    }
    bbtnHilfe = NewButton(this, "bbtnHilfe", "&Hilfe", {375, 337, 100, 25});
    sbtnErweitert = Named(new QToolButton(this), "sbtnErweitert");
    sbtnErweitert->setText("Details");
    sbtnErweitert->setCheckable(true);
    sbtnErweitert->setGeometry(521, 337, 100, 25);
    connect(sbtnErweitert, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { sbtnErweitertClick(); }); });
}

void TfrTrGrAusw::CreateBelegung()
{
    gbBelegung = Named(new QGroupBox("Trainingsplatzbelegung", this), "gbBelegung");
    gbBelegung->setGeometry(632, 4, 253, 358);
    // One row to begin with; SetErgometerZahl adds one row per place.
    sgBelegung = Named(new QTableWidget(1, 2, gbBelegung), "sgBelegung");
    sgBelegung->setGeometry(10, 20, 232, 327);
    sgBelegung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row 0 is the title row.
    sgBelegung->horizontalHeader()->hide();
    sgBelegung->verticalHeader()->hide();
    sgBelegung->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgBelegung->setColumnWidth(0, 64);
    sgBelegung->setColumnWidth(1, 162);
    ZeigeBelegung();
}

// --- Binding ----------------------------------------------------------------------

void TfrTrGrAusw::Init(TAnwendung kind)
{
    awTyp = kind;
    if (dmPat) {
        // Both queries must run in the default transaction, which the actions below end and
        // restart around their changes.
        dmPat->ibquTrGrList->SetTransaction(dmPat->ibtaDefault);
        dmPat->ibquTrGrCount->SetTransaction(dmPat->ibtaDefault);
        dbgTrGrList->SetDataSource(&dmPat->dsTrGrList);
    }
    SpaltenAnwenden();
    // Item 0, "<keine>", keeps its text; the other three get the same wording as the column
    // titles.
    for (TComboBox* c : SortBoxen()) {
        c->setItemText(1, QString::fromStdString(LoadStr(15150)));
        c->setItemText(2, QString::fromStdString(LoadStr(15149)));
        c->setItemText(3, QString::fromStdString(LoadStr(15154)));
    }
}

void TfrTrGrAusw::SpaltenAnwenden()
{
    TGridSource* quelle = dbgTrGrList->DataSource();
    // Before the query has been opened there may be no fields yet, in which case Init's call does
    // nothing and the one in Oeffnen does the work.
    if (!quelle || quelle->FieldCount() == 0)
        return;
    std::vector<std::string> felder;
    // Fields the query does not deliver are left out here and again below, so titles and widths
    // are set just for columns that exist.
    for (const TSpalte& s : kSpalten)
        if (s.title != 0 && quelle->FieldIndex(s.field) >= 0)
            felder.push_back(s.field);
    TDataSetModel& columns = dbgTrGrList->Columns();
    columns.SetColumns(felder);
    for (const TSpalte& s : kSpalten)
        if (s.title != 0 && quelle->FieldIndex(s.field) >= 0) {
            columns.SetColumnTitle(s.field, LoadStr(s.title));
            columns.SetColumnWidth(s.field, s.width);
            dbgTrGrList->WidenColumn(s.field);
        }
    // A positive result means the layout has changed, so the frame's width has to follow.
    if (WidenToColumns(*dbgTrGrList) > 0)
        SetzeBreite();
}

TIBCustomDataSet* TfrTrGrAusw::Liste() const
{
    // Null unless the grid is bound to the group list; Schliessen then leaves the shared query
    // alone.
    return dmPat && dbgTrGrList->DataSource() == &dmPat->dsTrGrList ? dmPat->ibquTrGrList : nullptr;
}

std::string TfrTrGrAusw::AktuellerSchluessel() const
{
    return SchluesselVon(Liste());
}

void TfrTrGrAusw::Oeffnen(bool bSortDefault, const std::string& key)
{
    if (!dmPat)
        return;
    if (dbgTrGrList->DataSource() != &dmPat->dsTrGrList)
        dbgTrGrList->SetDataSource(&dmPat->dsTrGrList);
    TIBCustomDataSet& ds = *dmPat->ibquTrGrList;
    // Attached before Open, so that a scroll caused by opening already fills the places.
    ds.AfterScroll = [this](TIBCustomDataSet*) {
        RunShowingErrors([this] { ibquTrGrAfterScroll(); });
    };
    ds.Open();
    SpaltenAnwenden();
    if (bSortDefault)
        bbtnSortDefaultClick();
    // Comes last, because the default sort rebuilds the list and would lose a row selected
    // earlier.
    AufSchluessel(ds, key);
}

void TfrTrGrAusw::Schliessen()
{
    if (TIBCustomDataSet* ds = Liste()) {
        ds->Close();
        ds->AfterScroll = nullptr;
    }
}

// --- Places -----------------------------------------------------------------------------

void TfrTrGrAusw::SetErgometerZahl(int n)
{
    // The clamp keeps p - 1 inside the two arrays of 32 entries: a request for 40 places gives 32
    // places and 33 rows, and -1 gives the title row alone.
    nErgometerZahl = std::clamp(n, 0, kMaxPlaetze);
    sgBelegung->setRowCount(nErgometerZahl + 1);
    // Must precede ZeigeBelegung, whose place labels depend on the device types.
    LeseGeraeteTypen();
    ZeigeBelegung();
}

void TfrTrGrAusw::LeseGeraeteTypen()
{
    if (nErgometerZahl <= 0)
        return;
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        // Places count from 1, the array from 0. An exception ends the loop: places already asked
        // keep their new type, the later ones their old one.
        for (int p = 1; p <= nErgometerZahl; ++p)
            facade->REGeraetRequest(p, nGeraeteTyp[p - 1]);
    } catch (const std::exception& e) {
        FehlerZeigen(e);
    }
}

std::string TfrTrGrAusw::PlatzText(int p) const
{
    // A place outside 1 to 32 is labelled with type 0 instead of reading past the array.
    return TrPlatzText(p, p >= 1 && p <= kMaxPlaetze ? nGeraeteTyp[p - 1] : 0);
}

void TfrTrGrAusw::ZeigeBelegung()
{
    const auto cell = [this](int row, int column, const std::string& text) {
        // The table takes ownership of the new item and deletes the one it replaces, so repeated
        // refreshes do not pile up items.
        sgBelegung->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
    };
    cell(0, 0, LoadStr(15164));
    cell(0, 1, LoadStr(15166));
    for (int p = 1; p <= nErgometerZahl; ++p) {
        cell(p, 0, PlatzText(p));
        cell(p, 1, asPatientenNamen[p - 1]);
    }
}

void TfrTrGrAusw::ibquTrGrAfterScroll()
{
    TIBCustomDataSet* ds = dmPat ? dmPat->ibquTrGrList : nullptr;
    // Without a current row the names are emptied and the caption becomes "<>", so nothing of an
    // earlier group stays on screen.
    const bool row = ds && ds->Active() && !ds->IsEmpty();
    TStringList namen;
    // The blob holds one name per line, line i belonging to place i + 1; it is stored in code page
    // 1252 and converted for display.
    if (TField* f = row ? ds->FindField("BLPATIENTENNAMEN_") : nullptr; f && f->IsBlob())
        namen.SetText(Utf8FromCp1252(f->AsString()));
    // Runs over all 32 entries and not just the lines found: with three names, entries 3 to 31 are
    // cleared of the previous group's members.
    for (int i = 0; i < kMaxPlaetze; ++i)
        asPatientenNamen[i] = i < namen.Count() ? namen[i] : std::string();
    TField* name = row ? ds->FindField("VCNAME_") : nullptr;
    const std::string caption = name ? name->AsString() : std::string();
    SetFittedTitle(*gbBelegung, QString::fromStdString(caption.empty() ? "<>" : caption));
    ZeigeBelegung();
}

// --- Sort -----------------------------------------------------------------------------

std::vector<TComboBox*> TfrTrGrAusw::SortBoxen() const
{
    return {cbxSortierung1, cbxSortierung2, cbxSortierung3};
}

void TfrTrGrAusw::ListeAufbauen()
{
    const std::vector<TComboBox*> boxes = SortBoxen();
    TTrGrListSort keys[3];
    for (int i = 0; i < 3; ++i)
        keys[i] = TTrGrListSort(boxes[i]->ItemIndex());
    // Needs dmPat to be set. The second argument is the last index of keys, not their number.
    dmPat->SetzeTrGrListSQL(keys, 2);
}

void TfrTrGrAusw::bbtnSortDefaultClick()
{
    // By item position: name first, then weekday with start time, then no third key.
    cbxSortierung1->SetItemIndex(2);
    cbxSortierung2->SetItemIndex(3);
    cbxSortierung3->SetItemIndex(0);
    cbxSortierungChange();
}

void TfrTrGrAusw::SpeichereSortierung(bool bErweitert)
{
    SortierungSpeichern({"TrGrAuswahl", ""}, SortBoxen(), bErweitert ? sbtnErweitert : nullptr);
}

void TfrTrGrAusw::LadeSortierung(bool bErweitert)
{
    SortierungLaden({"TrGrAuswahl", ""},
                    {{cbxSortierung1, 1}, {cbxSortierung2, 2}, {cbxSortierung3, 3}},
                    bErweitert ? sbtnErweitert : nullptr, [this, bErweitert] {
                        // The width depends on the Details button, which is handed over for
                        // loading just with bErweitert.
                        if (bErweitert)
                            SetzeBreite();
                        cbxSortierungChange();
                    });
}

void TfrTrGrAusw::SetzeBreite()
{
    // First, because it may move the occupancy box, and BelegungDarunter and the box positions are
    // read below.
    Anordnen();
    // The designed width, wider where the occupancy box (or the sort box
    // without it) needs more, with the margin the list keeps at the left;
    // the occupancy box beneath the sort box needs no more than it.
    const bool erweitert = sbtnErweitert->isChecked();
    const QWidget* rechts = erweitert ? gbBelegung : gbSortierung;
    const int entwurf = erweitert && !BelegungDarunter() ? 900 : 620;
    // With the boxes where the constructor puts them, Details gives 632 + 253 + 6 = 891, so 900
    // holds; without Details 401 + 220 + 6 = 627 exceeds 620 and wins.
    resize(std::max(entwurf, rechts->x() + rechts->width() + 6), height());
}

bool TfrTrGrAusw::BelegungDarunter() const
{
    // The shared left edge is the only record of the move; giving both boxes the same x for
    // another reason would be taken for it.
    return gbBelegung->x() == gbSortierung->x();
}

void TfrTrGrAusw::Anordnen()
{
    // Taller than designed (in the occupancy form's list box) the list and
    // the buttons follow the height, and the occupancy box moves beneath
    // the sort box where it has room there.
    const int mehr = std::max(0, height() - kHoehe);
    // For a frame 471 high, mehr is 100: the list at y 10 becomes 421 high and the buttons go to y
    // 437.
    dbgTrGrList->resize(dbgTrGrList->width(), kListeUnten + mehr - dbgTrGrList->y());
    const std::initializer_list<QWidget*> knoepfe = {bbtnEdit, bbtnNeueGruppe, bbtnDelGruppe,
                                                     bbtnHilfe, sbtnErweitert};
    for (QWidget* b : knoepfe)
        b->move(b->x(), kKnopfOben + mehr);
    // QRect's bottom is the last row inside the box, so adding 7 leaves a gap of 6.
    const int oben = gbSortierung->geometry().bottom() + 7, unten = kKnopfOben + mehr - 6;
    const int rand = gbBelegung->height() - sgBelegung->height();
    // Room is needed for ten places and the title row. With the constructor's sizes that is 31 +
    // 11 * 18 = 229; the sort box ends so that oben is 155, and the move first happens at a frame
    // height of 424. Once moved, the test fails for good, so the extra width is not added twice.
    if (!BelegungDarunter() && unten - oben >= rand + (kPlaetzeDarunter + 1) * kRowHeight) {
        // Wider by a scroll bar for the places below.
        const int breiter = std::max(0, WidthForColumns(*sgBelegung) - sgBelegung->width());
        gbBelegung->setGeometry(gbSortierung->x(), oben, gbBelegung->width() + breiter,
                                unten - oben);
        sgBelegung->resize(sgBelegung->width() + breiter, gbBelegung->height() - rand);
    }
    gbBelegung->setVisible(sbtnErweitert->isChecked());
}

void TfrTrGrAusw::resizeEvent(QResizeEvent* event)
{
    // The arrangement depends on the height alone, so the width changes made by SetzeBreite do not
    // trigger it again.
    if (event->oldSize().height() != height())
        Anordnen();
    TListFrame::resizeEvent(event);
}

void TfrTrGrAusw::sbtnErweitertClick()
{
    SetzeBreite();
    StartDefaultTransaction();
    SpeichereSortierung(true);
    // Commits the stored setting but keeps the transaction context, so the open list need not be
    // closed and reopened.
    if (dmPat && dmPat->ibtaDefault->InTransaction())
        dmPat->ibtaDefault->CommitRetaining();
}

// --- Group actions ----------------------------------------------------------------------

std::unique_ptr<TDBObject> TfrTrGrAusw::Gruppe(bool platzieren)
{
    const TTrGruppeErzeugen& erzeugen = TrGruppeErzeugen();
    // An empty slot is reported as an exception, so callers can rely on a non-empty factory below
    // this point.
    if (!erzeugen)
        throw Exception("Trainingsgruppen können in diesem Programm nicht bearbeitet werden.");
    std::unique_ptr<TDBObject> gruppe = erzeugen(dmPat, GetedbOwner(), awTyp);
    gruppe->EsName("ErgometerZahl")->vWert = Variant(nErgometerZahl);
    // Without a callback, or when placement is not asked for, the record keeps its own dialog
    // position.
    if (platzieren && GruppenDialogOrt) {
        const QPoint ort = GruppenDialogOrt();
        gruppe->nDlgLeft = ort.x();
        gruppe->nDlgTop = ort.y();
    }
    return gruppe;
}

void TfrTrGrAusw::Beenden(bool ok, const std::string& key)
{
    // The result is settled before the list is closed. A new transaction must then be running
    // before Oeffnen, because the list query works in it.
    DefaultBeenden(ok);
    Schliessen();
    StartDefaultTransaction();
    Oeffnen(false, key);
}

void TfrTrGrAusw::Neu(bool platzieren)
{
    if (!dmPat)
        return;
    // Remembered now, so that a cancelled or failed creation returns to the row selected before.
    const std::string vorher = AktuellerSchluessel();
    // Made before the transaction starts: if the factory is missing, the exception leaves no new
    // transaction behind.
    const std::unique_ptr<TDBObject> gruppe = Gruppe(platzieren);
    StartDefaultTransaction();
    const bool ok = gruppe->EditAndSaveToDB(dmPat->ibdbQuillstore, dmPat->ibquTrGrList,
                                            dmPat->ibtaDefault, false);
    Beenden(ok, ok ? VarToStr(gruppe->ePK->vWert) : vorher);
}

void TfrTrGrAusw::Aendern(bool platzieren)
{
    const std::string key = AktuellerSchluessel();
    // A blank key means there is no current row to edit.
    if (!dmPat || Trim(key).empty())
        return;
    const std::unique_ptr<TDBObject> gruppe = Gruppe(platzieren);
    gruppe->ePK->vWert = Variant(key);
    gruppe->ReadFromDB(dmPat->ibdbQuillstore, nullptr);
    // Set again after reading, so that the current number of places holds whatever the read left
    // in the field.
    gruppe->EsName("ErgometerZahl")->vWert = Variant(nErgometerZahl);
    StartDefaultTransaction();
    Beenden(gruppe->EditAndSaveToDB(dmPat->ibdbQuillstore, dmPat->ibquPatList, dmPat->ibtaDefault,
                                    false),
            key);
}

void TfrTrGrAusw::Loeschen()
{
    const std::string key = AktuellerSchluessel();
    if (!dmPat || Trim(key).empty())
        return;
    // Asked before the transaction starts, so any answer but Yes leaves everything as it was.
    if (MessageBox(LoadStr(15117), "Bestätigen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    StartDefaultTransaction();
    const std::unique_ptr<TDBObject> gruppe = Gruppe(false);
    gruppe->ePK->vWert = Variant(key);
    Beenden(gruppe->DeleteFromDB(dmPat->ibdbQuillstore, dmPat->ibquTrGrList, dmPat->ibtaDefault),
            "");
}
