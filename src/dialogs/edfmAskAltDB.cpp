/*
 * Lists numbered registry entries in a grid and hands the selected one to the caller as three
 * strings. FormShow fills the grid through LeseAltDB, where entry i lands in row i - 1. The OK
 * button's handler copies the current row into the public strings, which the caller can read once
 * the dialog has closed.
 */
#include "dialogs/edfmAskAltDB.h"

#include <QHeaderView>
#include <QTableWidget>

#include "db/record/messages/ErrorBox.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/WarnDialog.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Named.h"

namespace {

const StringTable kAltDBTexts{
    {15197, "Verbindung"},
    {15198, "Beschreibung"},
    {15399, "Pfad der Langzeit-EKG-Rohdaten"},
};

// The three values of entry i, in column order.
constexpr const char* kEntryValues[] = {"asAltDBBeschreibung", "asAltDBName", "asAltDBRAWPath"};

}  // namespace

TfmAskAltDB::TfmAskAltDB(QWidget* parent) : TForm(parent)
{
    setObjectName("fmAskAltDB");
    SetCaption("Datenbank auswählen");
    DialogRahmen(*this, 880, 431);
    // Three rows until filled: the title row and two rows.
    sgDB = Named(new QTableWidget(2, 3, this), "sgDB");
    sgDB->setGeometry(0, 0, 880, 385);
    sgDB->setHorizontalHeaderLabels({"", "", ""});
    sgDB->verticalHeader()->hide();
    sgDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDB->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgDB->setSelectionMode(QAbstractItemView::SingleSelection);
    sgDB->setShowGrid(true);
    const int widths[] = {250, 368, 250};
    for (int c = 0; c < 3; ++c)
        sgDB->setColumnWidth(c, widths[c]);
    // A current cell from the start gives OK a row to read; cells without an item come back as
    // empty strings.
    sgDB->setCurrentCell(0, 0);
    btnOK = NewButton(this, "btnOK", "&OK", QRect(704, 396, 75, 25));
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    // The handler just copies the row; the modal result set above is what stands for OK.
    btnOK->OnClick = [this] { btnOKClick(); };
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", QRect(792, 396, 75, 25));
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
}

void TfmAskAltDB::FormShow()
{
    try {
        LeseAltDB();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
    // Refilling can leave the grid without a current row, so the first one is chosen again.
    if (sgDB->currentRow() < 0)
        sgDB->setCurrentCell(0, 0);
}

void TfmAskAltDB::LeseAltDB()
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // If the key cannot be opened, the grid keeps its two blank rows and blank headers, and
    // nAltDBCount stays as it was.
    if (!reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", false))
        return;
    if (reg.ValueExists("nAltDBCount")) {
        nAltDBCount = reg.ReadInteger("nAltDBCount");
        // With a count of 0 the loop does not run and this one row remains.
        sgDB->setRowCount(1);
        sgDB->setHorizontalHeaderLabels({QString::fromStdString(LoadStr(15198)),
                                         QString::fromStdString(LoadStr(15197)),
                                         QString::fromStdString(LoadStr(15399))});
        for (int i = 1; i <= nAltDBCount; ++i) {
            // The grid grows row by row, so an exception halfway leaves just the rows reached so
            // far.
            sgDB->setRowCount(i);
            for (int c = 0; c < 3; ++c) {
                // The number has at least two digits: entry 3 in column 1 reads "asAltDBName03"
                // and shows in row 2.
                const std::string name = FormatPrintf("%s%02i", kEntryValues[c], i);
                // A value that does not exist is created empty in the registry, while its cell
                // gets no new item.
                if (reg.ValueExists(name))
                    SetCell(i - 1, c, reg.ReadString(name));
                else
                    reg.WriteString(name, "");
            }
        }
    }
    reg.CloseKey();
}

void TfmAskAltDB::btnOKClick()
{
    // The row is -1 when nothing is current; Cell then returns empty strings and all three results
    // are cleared.
    const int row = sgDB->currentRow();
    asAltDBBeschreibung = Cell(row, 0);
    asAltDBName = Cell(row, 1);
    asAltDBRAWPath = Cell(row, 2);
}

void TfmAskAltDB::SetCell(int row, int column, const std::string& text)
{
    // The grid takes ownership of the item and deletes the one it replaces.
    sgDB->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

std::string TfmAskAltDB::Cell(int row, int column) const
{
    // The row is tested before the grid is asked, and a cell that was never set has a null item.
    const QTableWidgetItem* item = row < 0 ? nullptr : sgDB->item(row, column);
    return item ? item->text().toStdString() : std::string();
}
