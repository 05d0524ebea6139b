/*
 * Builds a small tool window around a table of seven rows and two columns. The left column gets
 * fixed captions on creation; values go into column 1 through SetCell and can be read back as text
 * with Cell.
 */
#include "shell/msfmMemory.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultColWidth = 100;
constexpr int kRowHeight = 18;

// One caption per table row, in row order: FormCreate indexes this array up to the table's row
// count, so both must keep seven entries.
const char* const kRowCaptions[] = {
    "percent of memory in use", "bytes of physical memory",  "free physical memory bytes",
    "bytes of paging file",     "free bytes of paging file", "user bytes of address space ",
    "free user bytes",
};

}  // namespace

TfmMemory::TfmMemory(QWidget* parent) : TForm(parent)
{
    setObjectName("fmMemory");
    SetCaption("Global memory status");
    setWindowFlags(Qt::Tool);
    setFixedSize(329, 164);
    CenterOnScreen();

    sgMemory = new QTableWidget(7, 2, this);
    sgMemory->setObjectName("sgMemory");
    sgMemory->horizontalHeader()->hide();
    sgMemory->verticalHeader()->hide();
    sgMemory->horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    sgMemory->verticalHeader()->setMinimumSectionSize(kRowHeight);
    sgMemory->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sgMemory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The address-space figures have 15 digits: the value column takes the rest.
    sgMemory->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sgMemory);
    FormCreate();
}

void TfmMemory::FormCreate()
{
    // Gives the captions 200 pixels; the stretched last column takes what remains.
    sgMemory->setColumnWidth(0, 2 * kDefaultColWidth);
    for (int row = 0; row < sgMemory->rowCount(); ++row)
        SetCell(0, row, kRowCaptions[row]);
}

// Takes column before row, the reverse of the table's own calls. A cell never set has no item and
// reads as an empty string.
std::string TfmMemory::Cell(int col, int row) const
{
    const QTableWidgetItem* item = sgMemory->item(row, col);
    return item ? item->text().toStdString() : std::string();
}

// The table takes ownership of the new item and deletes the one it replaces, so repeated updates
// do not pile up.
void TfmMemory::SetCell(int col, int row, const std::string& text)
{
    sgMemory->setItem(row, col, new QTableWidgetItem(QString::fromStdString(text)));
}
