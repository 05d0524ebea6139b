/*
 * Builds the patient list with its sort, search and action controls and turns their state into the
 * query the data module runs. The constructor creates and places the controls, Init fits buttons,
 * columns and one of three sort sets to the host kind, and Verbinden puts the grid on the data
 * module's list and opens it. A new sort, a filter click, the search timer and Return in a search
 * box all end in cbxSortierungChange, whose steps are overridden here. The visible search box is
 * shared state: SortierungVorbereiten chooses it and ListeAufbauen reads from it which column to
 * search. Verbinden throws when dmPat is not set.
 */
#include "dialogs/edfrPatVerwaltung.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <vector>

#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBCustomDataSet.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Action.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Titles of the two identifier columns, fetched by number in Init: awEKGHL7 takes 15192 for
// VCINTID_ and 15190 for VCEXTID_, the other kinds 15191 and 15189.
const StringTable kListTexts{
    {15189, "Ext. ID"},
    {15190, "Fall-Nr."},
    {15191, "Int. ID"},
    {15192, "Pat.-ID"},
};

// A sort set: its items, what each item index means, the standard sort.
struct TSortSatz {
    std::vector<const char*> items;
    // Runs parallel to items: the sort value at position i belongs to the item at position i, so
    // both lists must change together.
    std::vector<TPatListSort> werte;
    // Item indexes, not sort values. In the second set {1, 2, 3, 4} selects Halter, Tiername,
    // Tierart and Geburtsdatum, which werte turns into 8, 9, 10 and 3.
    int standard[4];
};

// The position of a set is tied to SatzVon and to the boxes: set 0 fills cbxSortierung 1 to 4, set
// 1 fills 5 to 8, set 2 fills 9 to 12. SortierungVorbereiten also relies on items 5 and 6 of the
// last set being Pat. ID and Fall-Nr.
const TSortSatz kSaetze[3] = {
    {{"<keine>", "Name", "Vorname", "Geburtsdatum", "Geschlecht", "Interne ID", "Externe ID",
      "Letzte Untersuchung"},
     {0, 1, 2, 3, 4, 5, 6, 7},
     {1, 2, 3, 0}},
    {{"<keine>", "Halter", "Tiername", "Tierart", "Geburtsdatum", "Geschlecht", "Interne ID",
      "Externe ID", "Letzte Untersuchung"},
     {0, 8, 9, 10, 3, 4, 5, 6, 7},
     {1, 2, 3, 4}},
    {{"<keine>", "Name", "Vorname", "Geburtsdatum", "Geschlecht", "Pat. ID", "Fall-Nr.",
      "Letzte Untersuchung"},
     {0, 1, 2, 3, 4, 5, 6, 7},
     {1, 2, 3, 0}},
};

// The set a host kind uses: 0, 1, 2 (sets 1 to 3).
int SatzVon(TAnwendung kind)
{
    // Each kind without a set of its own falls back to the first one; SortBoxen is what keeps
    // unknown kinds from sorting by it.
    return kind == awVetEKG ? 1 : kind == awEKGHL7 ? 2 : 0;
}

struct TSpalte {
    const char* field;
    const char* title;
    int width;
    const char* format = "";  // a sample of the content the column must hold
};

// SpaltenAnwenden addresses these rows by index: 1 and 2 are the person's names, 3 to 5 the
// animal's fields, 9 and 10 the identifiers. A row inserted in between shifts those meanings. Row
// 0, the key, is never added to the shown columns.
const TSpalte kSpalten[] = {
    {"VCSURROGAT_", "", 0},
    {"VCNAME_", "Name", 132},
    {"VCVORNAME_", "Vorname", 131},
    {"VCHALTERNAME_", "Halter", 75},
    {"VCTIERNAME_", "Tier", 0},
    {"VCTIERART_", "Tierart", 0},
    {"DTGEBDATUM_", "Geb.-Datum", 75, "00.00.0000"},
    {"VCGESCHLECHT_", "G", 0},
    {"ASCALCLETZTEUNTERSUCHUNG", "Letzte Untersuchung", 0, "00.00.0000 00:00:00"},
    {"VCINTID_", "Int. ID", 46, "000000000"},
    {"VCEXTID_", "Ext. ID", 53, "000000000"},
};

// The panel of sort and search boxes: its width, its distance from the
// frame's right edge; the action buttons: least width, distance, height.
constexpr int kPanelBreite = 164, kPanelRand = 8;
constexpr int kKnopfBreite = 100, kKnopfAbstand = 6, kKnopfHoehe = 25;

// Label and edit are children of the box and so appear and vanish with it. The three search boxes
// share one place because one at a time is shown; Anordnen later changes only their x.
QGroupBox* SuchBox(QWidget* parent, const char* name, const char* labelName, const char* caption,
                   const char* editName, TLabel*& label, TEdit*& edit, bool maroon)
{
    QGroupBox* box = Named(new QGroupBox(parent), name);
    box->setGeometry(702, 170, 164, 73);
    label = Named(new TLabel(QString::fromUtf8(caption), box), labelName);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->move(10, 20);
    edit = Named(new TEdit(box), editName);
    edit->setGeometry(10, 39, 145, 21);
    if (maroon)
        edit->setStyleSheet("color: #800000");
    // With a buddy set, the "&" shortcut in the caption moves the focus into the edit.
    label->setBuddy(edit);
    return box;
}

}  // namespace

// The controls must all exist before Anordnen, which moves every group of them. The resize at the
// start does no harm to that order, as Qt holds back the resize event of a widget that is not
// shown yet.
TfrPatVerw::TfrPatVerw(QWidget* parent) : TListFrame(parent)
{
    setObjectName("frPatVerw");
    resize(874, 315);
    CreateGrid();
    CreateSortierung();
    CreateSuche();
    CreateActions();
    // Stays off until edSuchChange starts it.
    timSuchen.SetEnabled(false);
    timSuchen.SetInterval(1000);
    timSuchen.SetOnTimer([this] { RunShowingErrors([this] { timSuchenTimer(); }); });
    FitGroupBoxes(*this);
    Anordnen();
}

TfrPatVerw::~TfrPatVerw() = default;

void TfrPatVerw::CreateGrid()
{
    dbgPatList = Named(new TDBGrid(this), "dbgPatList");
    // Only a starting place; Anordnen computes the grid's rectangle from the frame's size.
    dbgPatList->setGeometry(9, 8, 687, 266);
    dbgPatList->SetReadOnly(true);
    dbgPatList->SetTitleBold(true);
    dbgPatList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPatList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPatList->OnDblClick = [this] { RunShowingErrors([this] { dbgPatListDblClick(); }); };
}

void TfrPatVerw::CreateSortierung()
{
    gbSortierung = Named(new QGroupBox("Sortierung", this), "gbSortierung");
    QFont bold = gbSortierung->font();
    bold.setBold(true);
    gbSortierung->setFont(bold);
    gbSortierung->setGeometry(702, 3, 164, 161);
    cbxSortierung[0] = nullptr;
    // The three sets of four boxes lie on top of each other, and Init shows one set. Box 6, for
    // example, gets row (6 - 1) % 4 = 1, so y = 47, and the items of set (6 - 1) / 4 = 1.
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "cbxSortierung" + std::to_string(n);
        TComboBox* c = Named(new TComboBox(gbSortierung), name.c_str());
        c->setGeometry(10, 20 + 27 * ((n - 1) % 4), 145, 21);
        c->setEditable(n >= 2 && n <= 4);
        // Typed text must not become an item, because item indexes are used as positions in werte.
        c->setInsertPolicy(QComboBox::NoInsert);
        for (const char* item : kSaetze[(n - 1) / 4].items)
            c->addItem(QString::fromUtf8(item));
        c->SetItemIndex(-1);
        // activated reports choices of the user only, so code that sets several boxes can do so
        // without a requery for each and start a single one at the end.
        connect(c, &QComboBox::activated, this,
                [this] { RunShowingErrors([this] { cbxSortierungChange(); }); });
        cbxSortierung[n] = c;
    }
    bbtnSortDefault =
        NewButton(gbSortierung, "bbtnSortDefault", "Standardsortierung", {10, 128, 145, 25});
    bbtnSortDefault->OnClick = [this] { RunShowingErrors([this] { bbtnSortDefaultClick(); }); };
}

void TfrPatVerw::CreateSuche()
{
    gbSuchName = SuchBox(this, "gbSuchName", "lbSuchName", "&Suchen nach Name:", "edSuchName",
                         lbSuchName, edSuchName, false);
    gbSuchPatID = SuchBox(this, "gbSuchPatID", "lbSuchPatID", "Suchen nach Pat.-ID:", "edSuchPatID",
                          lbSuchPatID, edSuchPatID, true);
    gbSuchFallNr =
        SuchBox(this, "gbSuchFallNr", "lbSuchFallNr", "&Suchen nach Fall-Nr.:", "edSuchFallNr",
                lbSuchFallNr, edSuchFallNr, true);
    // Return is caught in eventFilter; other changes of the text go through the timer.
    for (TEdit* edit : {edSuchName, edSuchPatID, edSuchFallNr}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { edSuchChange(); });
    }
    sbtnFilter = Named(new QToolButton(this), "sbtnFilter");
    sbtnFilter->setText("&Filter anwenden");
    // A checkable button has its new state by the time clicked is emitted, so the requery reads
    // the right one with isChecked.
    sbtnFilter->setCheckable(true);
    sbtnFilter->setGeometry(766, 249, 100, 25);
    connect(sbtnFilter, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { sbtnFilterClick(); }); });
}

void TfrPatVerw::CreateActions()
{
    struct Def {
        // References to the frame's members: the loop below assigns the created action and button
        // through them.
        QAction*& action;
        TButton*& button;
        const char* name;
        const char* buttonName;
        const char* caption;
        QKeySequence key;
        void (TfrPatVerw::*handler)();
    };
    const Def defs[] = {
        {acEditPat, bbtnEdit, "acEditPat", "bbtnEdit", "&Ändern (F3)", Qt::Key_F3,
         &TfrPatVerw::acEditPatExecute},
        {acNewPat, bbtnPatNeu, "acNewPat", "bbtnPatNeu", "&Neu (F4)", Qt::Key_F4,
         &TfrPatVerw::acNewPatExecute},
        {acDelPat, bbtnPatDel, "acDelPat", "bbtnPatDel", "&Löschen (F5)", Qt::Key_F5,
         &TfrPatVerw::acDelPatExecute},
        {acParameter, bbtnParameter, "acParameter", "bbtnParameter", "&Tr.-Parameter (F6)",
         Qt::Key_F6, &TfrPatVerw::acParameterExecute},
        {acChipCard, bbtnChipCard, "acChipCard", "bbtnChipCard", "Chip-&Karte (F7)", Qt::Key_F7,
         &TfrPatVerw::acChipCardExecute},
        {acVrennZuordnen, bbtnEKG, "acVrennZuordnen", "bbtnEKG", "EKG (Sh+F7)",
         Qt::SHIFT | Qt::Key_F7, &TfrPatVerw::acVrennZuordnenExecute},
        {acParamExport, bbtnParamExport, "acParamExport", "bbtnParamExport", "&Export  (Umsch+F6)",
         Qt::SHIFT | Qt::Key_F6, &TfrPatVerw::acParamExportExecute},
    };
    int left = 10;
    for (const Def& d : defs) {
        // Copied out because the lambda outlives both d and the local table.
        const auto handler = d.handler;
        // The keys work while the focus is in the frame or one of its children, not in the rest of
        // the host form.
        d.action = NewAction(this, d.name, d.caption, d.key, Qt::WidgetWithChildrenShortcut,
                             [this, handler] { (this->*handler)(); });
        d.button = NewButton(this, d.buttonName, d.caption, {left, 280, 100, 25});
        BindButton(*d.button, *d.action);
        left += 106;
    }
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {752, 280, 100, 25});
    bbtnHelp->hide();
    // Installed last, when all the buttons exist: from here on, showing or hiding one runs
    // Anordnen, which goes through the whole list.
    for (TButton* b : Knoepfe())
        b->installEventFilter(this);
}

std::vector<TButton*> TfrPatVerw::Knoepfe() const
{
    return {bbtnEdit,     bbtnPatNeu, bbtnPatDel,      bbtnParameter,
            bbtnChipCard, bbtnEKG,    bbtnParamExport, bbtnHelp};
}

void TfrPatVerw::resizeEvent(QResizeEvent* event)
{
    TListFrame::resizeEvent(event);
    Anordnen();
}

void TfrPatVerw::Anordnen()
{
    // At the design size of 874 by 315 this gives 874 - 8 - 164 = 702. With one row of buttons
    // oben becomes 280 and the grid 687 by 266, the same rectangles the Create methods set.
    const int panel = width() - kPanelRand - kPanelBreite;
    gbSortierung->move(panel, gbSortierung->y());
    for (QGroupBox* box : {gbSuchName, gbSuchPatID, gbSuchFallNr})
        box->move(panel, box->y());
    // A longer caption widens the button to the left; its right edge stays on that of the panel.
    const int filter = std::max(kKnopfBreite, sbtnFilter->sizeHint().width());
    sbtnFilter->setGeometry(panel + kPanelBreite - filter, sbtnFilter->y(), filter, kKnopfHoehe);

    // The shown buttons in rows from the left, as wide as their captions.
    std::vector<std::vector<TButton*>> reihen(1);
    int x = 10;
    for (TButton* b : Knoepfe()) {
        // isHidden asks for the button's own state. isVisible would be false for all of them as
        // long as the frame itself is not shown.
        if (b->isHidden())
            continue;
        const int breite = std::max(kKnopfBreite, b->sizeHint().width());
        // A button too wide for the frame still gets its place when the row is empty, so no empty
        // row arises.
        if (x + breite > width() - kPanelRand && !reihen.back().empty()) {
            reihen.emplace_back();
            x = 10;
        }
        b->resize(breite, kKnopfHoehe);
        reihen.back().push_back(b);
        x += breite + kKnopfAbstand;
    }
    // The last row keeps its distance of 35 from the bottom and each further row lifts the first
    // by 31: at height 315, two rows start at 249 and the grid shrinks to a height of 235.
    const int oben = height() - 35 - int(reihen.size() - 1) * (kKnopfHoehe + kKnopfAbstand);
    for (std::size_t r = 0; r < reihen.size(); ++r) {
        x = 10;
        for (TButton* b : reihen[r]) {
            b->move(x, oben + int(r) * (kKnopfHoehe + kKnopfAbstand));
            x += b->width() + kKnopfAbstand;
        }
    }
    dbgPatList->setGeometry(9, 8, panel - kKnopfAbstand - 9, oben - kKnopfAbstand - 8);
}

// --- Host kind ----------------------------------------------------------------

void TfrPatVerw::Init(TAnwendung kind)
{
    // Set first, since SpaltenAnwenden below and the later requeries read the kind from here.
    awTyp = kind;
    // The answers are read by position, so the order of the names must match s[0] to s[2] below.
    const std::vector<int> s = ReadZuzOVSettings({{"RehaParameterButton", 0},
                                                  {"RehaParameterExportButton", 0},
                                                  {"Reha12KanalEKGButton", 0}});
    const bool parameter = s[0] != 0, export_ = s[1] != 0, ekg = s[2] != 0;
    bbtnEKG->setVisible(ekg);
    // The action is switched off along with the button; otherwise its shortcut would still work
    // with the button hidden.
    acVrennZuordnen->setEnabled(ekg);
    bbtnParamExport->setVisible(export_);
    const bool reha = kind == awReha;
    bbtnParameter->setVisible(reha || parameter);
    acParameter->setEnabled(reha || parameter);
    bbtnChipCard->setVisible(reha);
    acChipCard->setEnabled(reha);
    const bool hl7 = kind == awEKGHL7;
    titelIntID_ = LoadStr(hl7 ? 15192 : 15191);
    titelExtID_ = LoadStr(hl7 ? 15190 : 15189);
    hl7Reihenfolge_ = hl7;
    const int satz = SatzVon(kind);
    for (int n = 1; n <= 12; ++n)
        cbxSortierung[n]->setVisible((n - 1) / 4 == satz);
    SpaltenAnwenden();
}

void TfrPatVerw::SpaltenAnwenden()
{
    // Without an open list there are no fields to arrange. Init may therefore run before
    // Verbinden: Oeffnen calls this again once the dataset is open.
    if (!dbgPatList->DataSource() || dbgPatList->DataSource()->FieldCount() == 0)
        return;
    const bool vet = awTyp == awVetEKG;
    std::vector<std::string> felder;
    const auto add = [&](int i) { felder.push_back(kSpalten[i].field); };
    const std::vector<int> reihe = hl7Reihenfolge_
                                       ? std::vector<int>{1, 2, 9, 10, 3, 4, 5, 6, 7, 8}
                                       : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Person names are for all kinds but awVetEKG, rows 3 to 5 for awVetEKG alone. That leaves 1,
    // 2, 6, 7, 8, 9, 10 in the usual order, 1, 2, 9, 10, 6, 7, 8 for awEKGHL7 and 3 to 10 for
    // awVetEKG.
    for (int i : reihe)
        if ((i == 1 || i == 2) ? !vet : (i >= 3 && i <= 5) ? vet : true)
            add(i);
    TDataSetModel& columns = dbgPatList->Columns();
    columns.SetColumns(felder);
    for (int i = 1; i < int(std::size(kSpalten)); ++i) {
        const TSpalte& s = kSpalten[i];
        columns.SetColumnTitle(s.field, i == 9 ? titelIntID_ : i == 10 ? titelExtID_ : s.title);
        // The fixed width comes before the widening, which it would otherwise overwrite.
        columns.SetColumnWidth(s.field, s.width);
        dbgPatList->WidenColumn(s.field, s.format);
    }
    // Every list holds the emergency patient, whose identifiers are a text.
    for (int i : {9, 10})
        dbgPatList->WidenColumn(kSpalten[i].field, NotfallID());
}

const std::string& TfrPatVerw::NotfallID()
{
    // The database names the emergency patient so when its text is missing.
    static const std::string kOhneText = "### NOTFALL ###";
    IZuzOV* facade = dmPat ? dmPat->Facade() : nullptr;
    // Not remembered, so a facade that is there at a later call is still asked.
    if (!facade)
        return kOhneText;
    if (!notfallID_) {
        std::string text;
        try {
            text = facade->GetText("NOTFALL", false, "");
        } catch (const std::exception&) {
            // The identifiers' own format still holds.
        }
        // An empty or failed answer is remembered as the fallback text, and the facade is not
        // asked again.
        notfallID_ = text.empty() ? kOhneText : text;
    }
    return *notfallID_;
}

// --- List ---------------------------------------------------------------------

void TfrPatVerw::Verbinden(std::function<void()> nachScroll)
{
    if (!dmPat)
        throw Exception("Die Patientenliste hat kein Datenmodul");
    TdmPat& dm = *dmPat;
    dbgPatList->SetDataSource(&dm.dsPatList);
    dm.ibquPatList->SetTransaction(dm.ibtaDefault);
    if (!dm.ibtaDefault->InTransaction())
        dm.ibtaDefault->StartTransaction();
    // Opened before the stored sort is loaded, which requeries the list through
    // cbxSortierungChange.
    Oeffnen(false, "");
    LadeSortierung();
    if (edSuchName->isEnabled())
        edSuchName->setFocus();
    // Hooked up only now, so the host is not called for the moves made while opening and sorting.
    // nachScroll must hold a function; an error in the direct call below goes to the caller.
    dm.ibquPatList->AfterScroll = [nachScroll](TIBCustomDataSet*) { RunShowingErrors(nachScroll); };
    nachScroll();
}

void TfrPatVerw::Trennen()
{
    // Unhooked before closing, so that the close can no longer reach the host.
    if (dmPat)
        dmPat->ibquPatList->AfterScroll = nullptr;
    Schliessen();
}

std::string TfrPatVerw::AktuellerName() const
{
    TIBCustomDataSet* ds = ListDataSet();
    if (!ds || AktuellerSchluessel().empty())
        return "";
    return ds->FieldByName("VCNAME_")->AsString() + ", " +
           ds->FieldByName("VCVORNAME_")->AsString();
}

TIBCustomDataSet* TfrPatVerw::ListDataSet() const
{
    // Null also before Verbinden has set the grid's source; the callers take that as "no list" and
    // do nothing.
    return dmPat && dbgPatList->DataSource() == &dmPat->dsPatList ? dmPat->ibquPatList : nullptr;
}

std::string TfrPatVerw::AktuellerSchluessel() const
{
    return SchluesselVon(ListDataSet());
}

void TfrPatVerw::Schliessen()
{
    if (TIBCustomDataSet* ds = ListDataSet())
        ds->Close();
}

void TfrPatVerw::Oeffnen(bool bSortDefault, const std::string& key)
{
    TIBCustomDataSet* ds = ListDataSet();
    if (!ds)
        return;
    ds->Open();
    // The columns need the fields, which are there only after Open.
    SpaltenAnwenden();
    if (bSortDefault)
        bbtnSortDefaultClick();
    // Stays false when the registry key cannot be opened, and the list then stays on its first
    // row. If the key exists but the value is missing, the value is written as true and the row is
    // looked up.
    bool merken = false;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kZuzOVKey, false)) {
        merken = true;
        if (reg.ValueExists("PatListSortMerker"))
            merken = reg.ReadBool("PatListSortMerker");
        else
            reg.WriteBool("PatListSortMerker", true);
    }
    if (merken)
        AufSchluessel(*ds, key);
}

std::vector<TComboBox*> TfrPatVerw::SortBoxen() const
{
    if (awTyp != awKeine && awTyp != awEKG && awTyp != awReha && awTyp != awVetEKG &&
        awTyp != awEKGHL7)
        return {};
    // Element 0 of the array is unused, hence the + 1: awVetEKG yields the half-open range from 5
    // to 9, boxes 5 to 8.
    const int satz = SatzVon(awTyp);
    return {cbxSortierung + 4 * satz + 1, cbxSortierung + 4 * satz + 5};
}

void TfrPatVerw::SpeichereSortierung()
{
    // Stores all twelve boxes, not just the visible four, so the sorts of the other host kinds are
    // kept as well. LadeSortierung passes the boxes in the same order.
    SortierungSpeichern({"PatAuswahl", Arbeitsplatz()}, {cbxSortierung + 1, cbxSortierung + 13},
                        nullptr);
}

void TfrPatVerw::LadeSortierung()
{
    std::vector<std::pair<TComboBox*, int>> boxes;
    // Pairs each box with its standard item: box 6 belongs to set 1 and gets standard[1] = 2,
    // Tiername.
    for (int n = 1; n <= 12; ++n)
        boxes.emplace_back(cbxSortierung[n], kSaetze[(n - 1) / 4].standard[(n - 1) % 4]);
    SortierungLaden({"PatAuswahl", Arbeitsplatz()}, boxes, nullptr,
                    [this] { cbxSortierungChange(); });
}

void TfrPatVerw::bbtnSortDefaultClick()
{
    const int satz = SatzVon(awTyp);
    // Touches only the set of the current host kind; the list is requeried once, after all four
    // boxes are set.
    for (int i = 0; i < 4; ++i)
        cbxSortierung[4 * satz + i + 1]->SetItemIndex(kSaetze[satz].standard[i]);
    cbxSortierungChange();
}

// --- Requery --------------------------------------------------------------------

void TfrPatVerw::SortierungVorbereiten()
{
    QGroupBox* shown = gbSuchName;
    if (awTyp == awEKGHL7) {
        // Box 9 is the first key of the awEKGHL7 set. Sorting by item 6 brings up the search for
        // the case number, item 5 the one for the patient ID, anything else the name search, which
        // the other kinds always have.
        const int first = cbxSortierung[9]->ItemIndex();
        shown = first == 6 ? gbSuchFallNr : first == 5 ? gbSuchPatID : gbSuchName;
    }
    // Exactly one box remains shown, and ListeAufbauen depends on that.
    for (QGroupBox* box : {gbSuchName, gbSuchPatID, gbSuchFallNr})
        box->setVisible(box == shown);
    if (awTyp == awEKGHL7)
        for (QWidget* w : shown->findChildren<QWidget*>())
            w->setEnabled(true);
    ProcessMessages();
}

std::string TfrPatVerw::RueckkehrSchluessel() const
{
    // While a stored sort is being loaded there is no row worth returning to, and an empty key
    // keeps the first row.
    return bSortierungLaden ? std::string() : AktuellerSchluessel();
}

void TfrPatVerw::ListeAufbauen()
{
    // The four keys of the host kind's set; unknown kinds sort by nothing.
    TPatListSort keys[4] = {0, 0, 0, 0};
    const std::vector<TComboBox*> boxes = SortBoxen();
    const int satz = SatzVon(awTyp);
    // From item index to sort value: with awVetEKG, item 2 in box 5 gives werte[2] = 9, Tiername.
    // If SortBoxen returns nothing, all four keys stay 0.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        keys[i] = kSaetze[satz].werte[boxes[i]->ItemIndex()];
    const bool filter = sbtnFilter->isChecked();
    // With the filter up, no column and no text are passed on; what was typed stays in the edit
    // without effect.
    uint8_t column = scNone;
    std::string text;
    if (filter) {
        if (!gbSuchName->isHidden()) {
            column = scName;
            text = edSuchName->Text();
        } else if (!gbSuchFallNr->isHidden()) {
            // The case number is searched in the external ID and the patient ID in the internal
            // one, matching the column titles set in Init.
            column = scExtID;
            text = edSuchFallNr->Text();
        } else if (!gbSuchPatID->isHidden()) {
            column = scIntID;
            text = edSuchPatID->Text();
        }
    }
    dmPat->SetzePatListSQL(keys, 3, filter, column, text);
}

// --- Search -----------------------------------------------------------------------

void TfrPatVerw::edSuchChange()
{
    // Switching off and on again restarts the second, so the query waits for a pause in typing.
    // With the filter up, a pending run is dropped.
    timSuchen.SetEnabled(false);
    if (sbtnFilter->isChecked())
        timSuchen.SetEnabled(true);
}

void TfrPatVerw::timSuchenTimer()
{
    // Makes the timer fire once per pause; it would otherwise repeat the query each second.
    timSuchen.SetEnabled(false);
    cbxSortierungChange();
}

bool TfrPatVerw::eventFilter(QObject* watched, QEvent* event)
{
    // A button shown or hidden: the others close up.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // The edits share this filter, so the type is checked. Anordnen only moves and resizes,
        // and so does not trigger itself again here.
        if (qobject_cast<TButton*>(watched))
            Anordnen();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<TEdit*>(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // setChecked does not emit clicked, so the requery is started by hand, without waiting
            // for the timer.
            sbtnFilter->setChecked(true);
            RunShowingErrors([this] { cbxSortierungChange(); });
            // Ends the key here, so that it does not go on to the host dialog and press a default
            // button there.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
