/*
 * Builds the referrer dialog in code and ties its controls to one table, the book's rxmdZwAdr,
 * through the shared data source dsZwAdr, so that grid, form page and navigator work on the same
 * row. The constructor makes the pages and then the buttons; rows appear once SetzalAdressen has
 * been given a book, and until then the handlers skip what needs one. Leaving through a button
 * first posts an edited row, and CloseQuery settles what is still open. An error in either step is
 * shown and keeps the dialog open.
 */
#include "records/edfmZuweiser.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "db/record/messages/ErrorBox.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "records/ZuweiserFelder.h"
#include "records/edcZuweiserAdr.h"

namespace {

// Tabs of 150 x 20 pixels whose texts the dialog draws.
class TZuweiserTabBar : public QTabBar {
public:
    // Without expanding, the tabs keep the width from tabSizeHint instead of being stretched over
    // the bar.
    explicit TZuweiserTabBar(TfmZuweiser* form) : form_(form) { setExpanding(false); }

protected:
    QSize tabSizeHint(int) const override { return {150, 20}; }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            // Draws the shape without its label, because the dialog writes the text itself.
            painter.drawControl(QStyle::CE_TabBarTabShape, opt);
            // The save and restore pair keeps the font and pen of one tab from reaching the next.
            painter.save();
            form_->pcZuweiserDrawTab(painter, i, tabRect(i), i == currentIndex());
            painter.restore();
        }
    }

private:
    TfmZuweiser* form_;
};

// Needed because setTabBar is protected in QTabWidget. The bar has to be in place before the first
// page is added.
class TZuweiserTabs : public QTabWidget {
public:
    TZuweiserTabs(TfmZuweiser* form, QWidget* parent) : QTabWidget(parent)
    {
        setTabBar(new TZuweiserTabBar(form));
    }
};

struct TSpalte {
    const char* feld;
    const char* titel;  // empty: the field name
    int breite;
};

// The grid columns in display order. Width 0 is just a start value: FormShow gives ZID its real
// width, and ShowColumns hides Surrogat.
const TSpalte kSpalten[] = {
    {"Surrogat", "", 0},
    {"Aktiv", "", 50},
    {"ZID", "", 0},
    {"MatchCode", "Matchcode", 100},
    {"Praxis1", "Praxis (1)", 200},
    {"Praxis2", "Praxis (2)", 200},
    {"Praxis3", "Praxis (3)", 200},
    {"Praxis4", "Praxis (4)", 200},
    {"StrasseNr", "Strasse Nr.", 200},
    {"PLZ", "", 50},
    {"Ort", "", 200},
    {"Telefon", "", 100},
    {"Fax", "", 100},
    {"Email", "", 100},
};

// A handler of the dialog whose errors are shown.
std::function<void()> Zeigend(std::function<void()> f)
{
    // Moves f into the returned function, which then owns it and can run long after this call.
    // Exceptions must not escape from a handler into Qt's event loop.
    return [f = std::move(f)] { RunShowingErrors(f); };
}

}  // namespace

TfmZuweiser::TfmZuweiser(QWidget* parent) : TForm(parent)
{
    setObjectName("fmZuweiser");
    SetCaption("Zuweiser-Verwaltung");
    pcZuweiser = Named(new TZuweiserTabs(this, this), "pcZuweiser");
    tsGitter = Named(new QWidget, "tsGitter");
    tsFormular = Named(new QWidget, "tsFormular");
    pcZuweiser->addTab(tsGitter, "Liste");
    pcZuweiser->addTab(tsFormular, "Formular");
    pcZuweiser->setCurrentWidget(tsGitter);
    // Connected after the pages are in: adding the first page already changes the current index,
    // at a time when the edits of the form page do not exist.
    connect(pcZuweiser, &QTabWidget::currentChanged, this,
            [this](int index) { pcZuweiserChange(index); });
    CreateGitter();
    CreateFormular();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcZuweiser, 1);
    layout->addWidget(CreateButtons());
    resize(859, 606);
    CenterOnScreen();
}

TfmZuweiser::~TfmZuweiser() = default;

void TfmZuweiser::CreateGitter()
{
    dbgZuweiser = Named(new TZuzOVGrid(tsGitter), "dbgZuweiser");
    dbgZuweiser->SetDataSource(&dsZwAdr);
    dbgZuweiser->SetTitleBold(true);
    dbgZuweiser->bSortOnTitleClick = dbgZuweiser->bDrawSortArrow = true;
    dbgZuweiser->OnColumnSort = [this](TZuzOVGrid* sender, int column, bool desc) {
        RunShowingErrors([&] { dbgZuweiserColumnSort(sender, column, desc); });
    };
    dbgZuweiser->OnDblClick = [this] { dbgZuweiserDblClick(); };
    auto* layout = new QVBoxLayout(tsGitter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbgZuweiser);
}

void TfmZuweiser::CreateFormular()
{
    Panel1 = Named(new QWidget(tsFormular), "Panel1");
    auto* felder = new QFormLayout(Panel1);
    int nummer = 1;
    // The texts the dialog shows, under their labels.
    for (const TZuweiserText& f : kZuweiserTexte) {
        // A field without a label gets no edit on the form page.
        if (!f.bezeichnung)
            continue;
        auto* edit = new TDBEdit(Panel1);
        const bool zid = std::string(f.feld) == "ZID";
        // The ZID edit has a fixed name and uses up no number. With ZID first, the names run
        // DBEdit12, DBEdit1, DBEdit2 and so on.
        edit->setObjectName(zid ? QString("DBEdit12") : QString("DBEdit%1").arg(nummer++));
        edit->setFrame(false);
        edit->SetDataSource(&dsZwAdr);
        edit->SetDataField(f.feld);
        felder->addRow(new TLabel(QString::fromUtf8(f.bezeichnung), Panel1), edit);
        FormularEdits.push_back(edit);
    }
    // Relies on ZID being the first labelled entry of kZuweiserTexte, since pcZuweiserChange puts
    // the focus on this edit.
    DBEdit12 = FormularEdits.front();
    DBCheckBox1 = Named(new TDBCheckBox("Aktiv", Panel1), "DBCheckBox1");
    DBCheckBox1->SetDataSource(&dsZwAdr);
    DBCheckBox1->SetDataField("Aktiv");
    felder->addRow(DBCheckBox1);
    auto* layout = new QVBoxLayout(tsFormular);
    layout->addWidget(Panel1);
    layout->addStretch(1);
}

QWidget* TfmZuweiser::CreateButtons()
{
    auto* leiste = new QWidget(this);
    ZuzOVNavigator1 = Named(new TZuzOVNavigator(leiste), "ZuzOVNavigator1");
    ZuzOVNavigator1->SetVisibleButtons(
        {TNavigateBtn::First, TNavigateBtn::Prior, TNavigateBtn::Next, TNavigateBtn::Last,
         TNavigateBtn::Insert, TNavigateBtn::Delete, TNavigateBtn::Edit, TNavigateBtn::Post,
         TNavigateBtn::Cancel});
    ZuzOVNavigator1->SetDataSource(&dsZwAdr);
    rbtnAlle = Named(new TRadioButton("alle", leiste), "rbtnAlle");
    rbtnNurAktive = Named(new TRadioButton("nur aktive", leiste), "rbtnNurAktive");
    // Uses clicked rather than toggled: toggled would fire for both buttons at each change, and
    // also when code sets one of them.
    for (TRadioButton* r : {rbtnAlle, rbtnNurAktive})
        connect(r, &QRadioButton::clicked, this, Zeigend([this] { rbtnFilterClick(); }));
    bbtnUndo = NewButton(leiste, "bbtnUndo", "&Rückgängig");
    bbtnUndo->OnClick = Zeigend([this] { bbtnUndoClick(); });
    BitBtn2 = NewButton(leiste, "BitBtn2", "&Zuweiser auswählen");
    BitBtn2->SetDefault(true);
    BitBtn2->SetModalResult(mrOk);
    // The button's modal result stands unless SchliessenNachPost resets it after a failed post.
    BitBtn2->OnClick = [this] { SchliessenNachPost(); };
    BitBtn1 = NewButton(leiste, "BitBtn1", "&Kein Zuweiser");
    BitBtn1->SetCancel(true);
    BitBtn1->SetModalResult(mrNo);
    BitBtn1->OnClick = [this] { SchliessenNachPost(); };
    bbtnCancel = NewButton(leiste, "bbtnCancel", "&Abbrechen");
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->OnClick = Zeigend([this] { bbtnCancelClick(); });
    bbtnCancel->setVisible(false);
    bbtnCancel->setEnabled(false);

    auto* layout = new QHBoxLayout(leiste);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ZuzOVNavigator1);
    layout->addWidget(rbtnAlle);
    layout->addWidget(rbtnNurAktive);
    layout->addWidget(bbtnUndo);
    layout->addStretch(1);
    layout->addWidget(BitBtn2);
    layout->addWidget(BitBtn1);
    layout->addWidget(bbtnCancel);
    return leiste;
}

void TfmZuweiser::SetzalAdressen(TZuweiserAdressen* book)
{
    zalAdressen = book;
    // A book without a table is treated like no book: the data source is emptied.
    if (book && book->rxmdZwAdr)
        dsZwAdr.SetDataSet(*book->rxmdZwAdr);
    else
        dsZwAdr.SetSource(nullptr);
    ShowColumns();
}

void TfmZuweiser::ShowColumns()
{
    // Without fields there are no columns to set up yet.
    if (dsZwAdr.FieldCount() == 0)
        return;
    TDataSetModel& columns = dbgZuweiser->Columns();
    std::vector<std::string> felder;
    for (const TSpalte& s : kSpalten)
        felder.push_back(s.feld);
    // Comes first, because titles, widths and visibility are then set on these columns by field
    // name.
    columns.SetColumns(felder);
    for (const TSpalte& s : kSpalten) {
        if (*s.titel)
            columns.SetColumnTitle(s.feld, s.titel);
        columns.SetColumnWidth(s.feld, s.breite);
    }
    columns.SetColumnVisible("Surrogat", false);
}

void TfmZuweiser::SortierungZeigen(const std::string& feld, bool desc)
{
    dbgZuweiser->SetbSortDesc(desc);
    dbgZuweiser->SetstrSortFieldName(feld);
}

void TfmZuweiser::FormShow()
{
    if (dsZwAdr.FieldCount() == 0)
        return;
    // Replaces the width 0 that ShowColumns gave this column.
    dbgZuweiser->Columns().SetColumnWidth("ZID", 64);
    // Each title and the sort arrow beside it stay readable.
    for (const TSpalte& s : kSpalten)
        dbgZuweiser->WidenColumn(s.feld);
}

void TfmZuweiser::pcZuweiserChange(int)
{
    // Lets the user type at once on the form page; a change back to the list leaves the focus
    // alone.
    if (pcZuweiser->currentWidget() == tsFormular)
        DBEdit12->setFocus();
}

void TfmZuweiser::pcZuweiserDrawTab(QPainter& painter, int index, const QRect& rect, bool active)
{
    if (index < 0)
        return;
    // Starts from the painter's current font, so that just the weight differs between active and
    // inactive tabs.
    QFont font = painter.font();
    font.setBold(active);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 0));
    painter.setBrush(Qt::NoBrush);
    const QString text = QString::fromStdString(Trim(pcZuweiser->tabText(index).toStdString()));
    // The text begins 4 pixels right of and 2 below the tab's corner: for a tab at x = 150 it
    // starts at 154.
    painter.drawText(rect.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

void TfmZuweiser::dbgZuweiserColumnSort(TZuzOVGrid* sender, int column, bool desc)
{
    if (!zalAdressen || !sender)
        return;
    const std::string feld = sender->ColumnFieldName(column);
    if (feld.empty())
        return;
    // Field and direction are also noted in the book, so that it agrees with the order the table
    // is given next.
    zalAdressen->SetasSortField(feld);
    zalAdressen->SetbSortDesc(desc);
    zalAdressen->rxmdZwAdr->SortOnFields(feld, true, desc);
}

void TfmZuweiser::dbgZuweiserDblClick()
{
    // Goes through the button, so a double click posts and closes just as choosing with the button
    // does.
    BitBtn2->click();
}

void TfmZuweiser::rbtnFilterClick()
{
    // One button is enough to ask: a click on "alle" leaves rbtnNurAktive unchecked and so passes
    // false.
    if (zalAdressen)
        zalAdressen->SetbNurAktive(rbtnNurAktive->Checked());
}

void TfmZuweiser::BitBtn2Click()
{
    // A newly added row is not in state Edit; it is left for CloseQuery to post.
    if (zalAdressen && zalAdressen->rxmdZwAdr->State() == TMemTableState::Edit)
        zalAdressen->rxmdZwAdr->Post();
}

// A row that cannot be posted keeps the dialog open with the error shown.
void TfmZuweiser::SchliessenNachPost()
{
    try {
        BitBtn2Click();
    } catch (const std::exception& e) {
        SetModalResult(mrNone);
        ShowErrorBox(e);
    }
}

bool TfmZuweiser::CloseQuery()
{
    // Without a book there is no row to settle, so the dialog may close.
    if (!zalAdressen)
        return true;
    return ShownErrors([this] { zalAdressen->rxmdZwAdr->CheckBrowseMode(); });
}

void TfmZuweiser::bbtnCancelClick()
{
    // Once the edit is dropped, CloseQuery has no changed row left to post.
    if (zalAdressen && zalAdressen->rxmdZwAdr->State() == TMemTableState::Edit)
        zalAdressen->rxmdZwAdr->Cancel();
}

// The filter follows the radio buttons again after the rebuild.
void TfmZuweiser::bbtnUndoClick()
{
    if (!zalAdressen)
        return;
    TMemoryTable& t = *zalAdressen->rxmdZwAdr;
    zalAdressen->List2MD();
    // Follows the rebuild and comes before Locate, so that neither step can move the cursor off
    // the chosen referrer afterwards. bNurAktive is the value rbtnFilterClick stores in the book.
    t.SetFiltered(zalAdressen->bNurAktive);
    t.Locate("Surrogat", Variant(zalAdressen->asAktSurrogat));
}
