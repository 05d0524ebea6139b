/*
 * Runs the dialog for text modules: one page edits them in the database, the other picks some into
 * an ordered list whose joined text appears in memResult. The controls of both pages hang on one
 * data source and so share its current row, which is how inserting on one page can read name and
 * text from the edits of the other. FormShow binds the controls and opens the data, and hiding the
 * form posts a pending row and closes it; open_ keeps the two in pairs. The pick list lives in
 * pickList_, and the table sgNamen only mirrors it.
 */
#include "dialogs/edfmTextBausteine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/record/messages/ErrorBox.h"
#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A module name as long as its column holds (VCKEY3_), in characters of
// average width, shows whole in the name edit and the name columns.
const QString kLongestName(30, u'n');
// A module row's margin in the control grid.
constexpr int kRowMargin = 4;

// A grid whose one column shows the longest name, whatever the grid's width.
void NameColumn(QTableView& grid)
{
    // The least width is taken from the present column widths, so the caller has to size the name
    // column first.
    grid.setWordWrap(false);
    grid.setMinimumWidth(WidthForColumns(grid));
    grid.horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// dm may be null: the form can then be built and shown, but FormShow binds and opens nothing.
TfmTextBausteine::TfmTextBausteine(std::string language, TdmPat* dm, QWidget* parent)
    : TForm(parent), asSprache(std::move(language)), dmPat(dm)
{
    setObjectName("fmTextBausteine");
    SetCaption("Textbausteine");
    resize(640, 480);
    pcTextBausteine = Named(new QTabWidget(this), "pcTextBausteine");
    tsAuswaehlen = Named(new QWidget, "tsAuswaehlen");
    tsBearbeiten = Named(new QWidget, "tsBearbeiten");
    pcTextBausteine->addTab(tsAuswaehlen, QString::fromUtf8("Auswählen"));
    pcTextBausteine->addTab(tsBearbeiten, "Bearbeiten");
    CreateAuswaehlen();
    CreateBearbeiten();

    bbtnOK = NewButton(this, "bbtnOK", "&OK");
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen");
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcTextBausteine, 1);
    layout->addLayout(buttons);
    // At least 640 by 480, and larger where the layouts need it. FormShow repeats this once the
    // name column has its real width.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    CenterOnScreen();
    pcTextBausteine->setCurrentWidget(tsBearbeiten);
}

TfmTextBausteine::~TfmTextBausteine() = default;

void TfmTextBausteine::CreateAuswaehlen()
{
    dbgNamen = Named(new TDBGrid(tsAuswaehlen), "dbgNamen");
    dbgNamen->SetReadOnly(true);
    // A double click does the same as the insert button, and one in sgNamen the same as the delete
    // button.
    dbgNamen->OnDblClick = [this] { RunShowingErrors([this] { bbtnInsertClick(); }); };
    bbtnInsert = NewButton(tsAuswaehlen, "bbtnInsert", "&Ein&fügen");
    bbtnDelete = NewButton(tsAuswaehlen, "bbtnDelete", "&Entfernen");
    bbtnUp = NewButton(tsAuswaehlen, "bbtnUp", "A&ufwärts");
    bbtnDown = NewButton(tsAuswaehlen, "bbtnDown", "A&bwärts");
    bbtnInsert->OnClick = [this] { RunShowingErrors([this] { bbtnInsertClick(); }); };
    bbtnDelete->OnClick = [this] { bbtnDeleteClick(); };
    bbtnUp->OnClick = [this] { bbtnUpClick(); };
    bbtnDown->OnClick = [this] { bbtnDownClick(); };
    // Column 0 shows the name. Column 1 holds the module's text and stays hidden.
    sgNamen = Named(new QTableWidget(1, 2, tsAuswaehlen), "sgNamen");
    sgNamen->horizontalHeader()->hide();
    sgNamen->verticalHeader()->hide();
    sgNamen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNamen->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNamen->setSelectionMode(QAbstractItemView::SingleSelection);
    sgNamen->setColumnHidden(1, true);
    // Has to precede NameColumn, which derives the table's least width from it.
    sgNamen->setColumnWidth(0, ColumnWidthFor(*sgNamen, kLongestName));
    NameColumn(*sgNamen);
    connect(sgNamen, &QTableWidget::cellDoubleClicked, this, [this] { bbtnDeleteClick(); });
    memResult = Named(new TMemo(tsAuswaehlen), "memResult");
    memResult->setReadOnly(true);

    auto* middle = new QVBoxLayout;
    for (TBitBtn* button : {bbtnInsert, bbtnDelete, bbtnUp, bbtnDown})
        middle->addWidget(button);
    middle->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(dbgNamen, 1);
    top->addLayout(middle);
    top->addWidget(sgNamen, 1);
    auto* page = new QVBoxLayout(tsAuswaehlen);
    page->addLayout(top, 1);
    page->addWidget(memResult, 1);
    // Removes the row the table was created with, as the pick list is still empty. The result memo
    // is not touched.
    ShowPickList(0, false);
}

void TfmTextBausteine::CreateBearbeiten()
{
    auto* panel = Named(new QWidget(tsBearbeiten), "panTop");
    dbnavTBSt = Named(new TDBNavigator(panel), "dbnavTBSt");
    dbnavTBSt->SetVisibleButtons({TNavigateBtn::First, TNavigateBtn::Prior, TNavigateBtn::Next,
                                  TNavigateBtn::Last, TNavigateBtn::Insert, TNavigateBtn::Delete,
                                  TNavigateBtn::Edit, TNavigateBtn::Post, TNavigateBtn::Cancel});
    // The captions stand above a row's name edit and text memo.
    auto* captions = new QHBoxLayout(panel);
    // The left margin equals that of a module row, so the captions line up with the controls below
    // them.
    QMargins margins = captions->contentsMargins();
    margins.setLeft(kRowMargin);
    captions->setContentsMargins(margins);
    auto* name = new TLabel("Name", panel);
    captions->addWidget(name);
    captions->addWidget(new TLabel("Text", panel), 1);
    captions->addWidget(dbnavTBSt);

    dbcgTextBausteine = Named(new TDBCtrlGrid(tsBearbeiten), "dbcgTextBausteine");
    dbcgTextBausteine->SetRowCount(4);
    // Name edit and memo are created once, on the grid's panel, and not once for each of the four
    // rows.
    QWidget* row = dbcgTextBausteine->Panel();
    dbedTBName = Named(new TDBEdit(row), "dbedTBName");
    dbmemTBText = Named(new TDBMemo(row), "dbmemTBText");
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
    rowLayout->addWidget(dbedTBName, 0, Qt::AlignTop);
    rowLayout->addWidget(dbmemTBText, 1);
    // The edit and the caption above it get the same width, so that "Text" starts over the memo.
    dbedTBName->setFixedWidth(EditWidthFor(*dbedTBName, kLongestName));
    name->setFixedWidth(dbedTBName->width());

    auto* page = new QVBoxLayout(tsBearbeiten);
    page->addWidget(panel);
    page->addWidget(dbcgTextBausteine, 1);
}

// Called from FormShow and not from the constructor, because it needs dmPat. With one source for
// all, choosing a name in dbgNamen also moves the edit and the memo to that module.
void TfmTextBausteine::BindControls()
{
    TDataSource* source = &dmPat->dmTexte->dsTextBausteine;
    dbnavTBSt->SetDataSource(source);
    dbcgTextBausteine->SetDataSource(source);
    dbedTBName->SetDataSource(source);
    dbedTBName->SetDataField("VCKEY3_");
    dbmemTBText->SetDataSource(source);
    dbmemTBText->SetDataField("BLINHALT_");
    dbgNamen->SetDataSource(source);
}

// Showing the form again while the data is open changes nothing. If opening fails, open_ stays
// false, so FormClose has nothing to close and the next showing tries again.
void TfmTextBausteine::FormShow()
{
    if (!dmPat || open_)
        return;
    BindControls();
    open_ = ShownErrors([this] { dmPat->dmTexte->TextBausteineOeffnen(asSprache); });
    if (open_ && dbgNamen->DataSource()->FieldCount() > 0) {
        // Of the dataset's fields only the name is shown in the grid. It is widened before
        // NameColumn reads the width.
        TDataSetModel& columns = dbgNamen->Columns();
        const TGridSource& source = *dbgNamen->DataSource();
        for (int field = 0; field < source.FieldCount(); ++field)
            columns.SetColumnVisible(source.FieldName(field), source.FieldName(field) == "VCKEY3_");
        columns.SetColumnTitle("VCKEY3_", "Name");
        dbgNamen->WidenColumn("VCKEY3_", kLongestName.toStdString());
        NameColumn(*dbgNamen);
        // The hidden page's new least width reaches the form's size.
        tsAuswaehlen->layout()->activate();
        pcTextBausteine->updateGeometry();
        setFixedSize(size().expandedTo(minimumSizeHint()));
    }
    sgNamen->setColumnHidden(1, true);
}

// OK, Cancel and the window's own close button all hide the form, so they share this one way of
// closing the data.
void TfmTextBausteine::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    FormClose();
}

// A module still being edited is posted first: whichever button closed the
// dialog, the edits on "Bearbeiten" are kept.
void TfmTextBausteine::FormClose()
{
    if (!open_)
        return;
    // Cleared first, so that a second hide event finds nothing left to do.
    open_ = false;
    // The row has to be posted while the dataset is still open.
    PostPendingRow(*dmPat->dmTexte->ibdsTextBausteine);
    ShownErrors([this] { dmPat->dmTexte->TextBausteineSchliessen(); });
}

bool TfmTextBausteine::Oeffnen()
{
    return ReopenAtLastRow(*dmPat->dmTexte->ibdsTextBausteine);
}

// Returns false when an error was shown. The transaction is committed only if one is running, and
// after the dataset has been closed.
bool TfmTextBausteine::Schliessen()
{
    return ShownErrors([this] {
        TIBDataSet& ds = *dmPat->dmTexte->ibdsTextBausteine;
        ds.Close();
        if (ds.Transaction()->InTransaction())
            ds.Transaction()->Commit();
    });
}

int TfmTextBausteine::SelectedRow() const
{
    // Qt reports -1 when no row is current, as in an empty list; that counts as row 0.
    return std::max(0, sgNamen->currentRow());
}

// Writes the whole table anew from pickList_. The table owns its items and deletes the ones
// replaced. For an empty list the cell asked for does not exist, so no row is current. The result
// is rebuilt only after a change.
void TfmTextBausteine::ShowPickList(int selected, bool changed)
{
    const auto& rows = pickList_.Rows();
    sgNamen->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        sgNamen->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[i].name)));
        sgNamen->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[i].text)));
    }
    sgNamen->setCurrentCell(selected, 0);
    if (changed)
        memResult->SetText(pickList_.Result());
}

void TfmTextBausteine::bbtnInsertClick()
{
    // Read from the memo on the editing page, which shows the current module, so a text typed
    // there but not yet posted is taken as it stands.
    const std::string lines = dbmemTBText->Text();
    int row = SelectedRow();
    // A text gets CR LF line ends and one more at its end, so the next module starts on a new
    // line: "a", LF, "b" becomes "a", CR LF, "b", CR LF. An empty text stays empty and adds no
    // blank line.
    pickList_.Insert(
        row, {dbedTBName->text().toStdString(), lines.empty() ? lines : CrLfLines(lines) + "\r\n"});
    ShowPickList(row, true);
}

void TfmTextBausteine::bbtnDeleteClick()
{
    int row = SelectedRow();
    // When nothing was removed, table and result stay as they are.
    if (pickList_.Remove(row))
        ShowPickList(row, true);
}

void TfmTextBausteine::bbtnUpClick()
{
    int row = SelectedRow();
    // Redrawn only if the entry moved, with the selection set from row. bbtnDownClick works the
    // same way.
    if (pickList_.Up(row))
        ShowPickList(row, true);
}

void TfmTextBausteine::bbtnDownClick()
{
    int row = SelectedRow();
    if (pickList_.Down(row))
        ShowPickList(row, true);
}
