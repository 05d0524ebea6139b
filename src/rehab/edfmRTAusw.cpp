/*
 * Builds a dialog that lists trainings in a six-column grid above a row of buttons, and fills it
 * row by row. The constructor creates the controls first and then widens the dialog to what the
 * columns need. The caller supplies the rows through ZeileAnhaengen, with Leeren before a new
 * filling, since rows are otherwise added to those already there. The grid itself is the only
 * store of the rows.
 */
#include "rehab/edfmRTAusw.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DBGrid.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

namespace {

// The item has no owner until setItem hands it to the grid, which then deletes it.
QTableWidgetItem* NurLesen(const std::string& text)
{
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

TfmRTAusw::TfmRTAusw(QWidget* parent) : TForm(parent)
{
    setObjectName("fmRTAusw");
    SetCaption("Reha-Trainings-Auswertung Trainingsauswahl");
    resize(640, 420);
    CenterOnScreen();
    lbPatName = Named(new TLabel("", this), "lbPatName");
    QFont bold = lbPatName->font();
    bold.setBold(true);
    lbPatName->setFont(bold);
    JvDBGrid1 = Named(new QTableWidget(0, 6, this), "JvDBGrid1");
    JvDBGrid1->setHorizontalHeaderLabels(
        {"Nummer", "Datum", "Uhrzeit", "Trainingsphasendauer", "Trainingsart", "Aktiv"});
    JvDBGrid1->verticalHeader()->hide();
    // Each column becomes at least as wide as its title needs. This has to come before
    // WidthForColumns below, which measures the columns.
    for (int spalte = 0; spalte < JvDBGrid1->columnCount(); ++spalte)
        JvDBGrid1->setColumnWidth(spalte,
                                  std::max(JvDBGrid1->columnWidth(spalte),
                                           JvDBGrid1->horizontalHeader()->sectionSizeHint(spalte)));
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig");
    bbtnOK = NewButton(this, "bbtnOK", "&OK");
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen");
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe");
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    auto* buttons = new QHBoxLayout;
    for (TBitBtn* b : {bbtnUndo, bbtnOK, bbtnCancel, bbtnHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbPatName);
    layout->addWidget(JvDBGrid1, 1);
    layout->addLayout(buttons);
    // Wider than designed where the columns need it.
    const QMargins rand = layout->contentsMargins();
    resize(std::max(width(), WidthForColumns(*JvDBGrid1) + rand.left() + rand.right()), height());
    CenterOnScreen();
}

TfmRTAusw::~TfmRTAusw() = default;

void TfmRTAusw::Leeren()
{
    // Removing the rows deletes their items too; the columns and their titles stay.
    JvDBGrid1->setRowCount(0);
}

void TfmRTAusw::ZeileAnhaengen(long long nummer, const std::string& datum,
                               const std::string& uhrzeit, const std::string& dauer,
                               const std::string& art, bool aktiv)
{
    // The old row count is the index of the new last row: with 3 rows present, the new one is row
    // 3.
    const int row = JvDBGrid1->rowCount();
    JvDBGrid1->insertRow(row);
    JvDBGrid1->setItem(row, spNummer, NurLesen(std::to_string(nummer)));
    JvDBGrid1->setItem(row, spDatum, NurLesen(datum));
    JvDBGrid1->setItem(row, spUhrzeit, NurLesen(uhrzeit));
    JvDBGrid1->setItem(row, spPhasendauer, NurLesen(dauer));
    JvDBGrid1->setItem(row, spTrainingsart, NurLesen(art));
    auto* check = new QTableWidgetItem;
    // The cell can be ticked but not edited, so no text can be typed beside the check box.
    check->setFlags((check->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    check->setCheckState(aktiv ? Qt::Checked : Qt::Unchecked);
    JvDBGrid1->setItem(row, spAktiv, check);
}
