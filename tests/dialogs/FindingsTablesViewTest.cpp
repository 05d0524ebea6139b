// A box-wide lab table in the findings editors of the resting-ECG and
// Holter dialog and of the training dialog (its layout fixed), at their
// default sizes: the dialogs and their editors keep their sizes, no word
// of the table is broken, the table scrolls sideways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/edfmParAusw.h"
#include "dialogs/edfmTrEDat.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/TableGrid.h"
#include "support/SettingsFixture.h"
#include "support/TableTexts.h"

namespace {

// A lab table as wide as the report's text box, of eight columns.
std::string BoxWideLabTable()
{
    std::vector<testrtf::TableRow> rows{{"Datum", "Natrium", "Kalium", "Kreatinin", "Harnstoff",
                                         "Leukozyten", "Erythrozyten", "Bemerkung"}};
    for (int row = 1; row <= 6; ++row)
        rows.push_back({"0" + std::to_string(row) + ".01.2023", "139", "4,1", "0,9", "35", "7,2",
                        "4,8", "unauffaellig"});
    std::vector<int> edges;
    for (int i = 0; i <= 8; ++i)
        edges.push_back(kRtfTextBoxTwips * i / 8);
    return testrtf::TableRtf(edges, rows, "Labor", "Ende");
}

// How many words the editor breaks across lines.
int BrokenWords(const TRichEdit& edit)
{
    int broken = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 1; i < block.layout()->lineCount(); ++i) {
            const int at = block.layout()->lineAt(i).textStart();
            broken += at > 0 && !text[at - 1].isSpace() && !text[at].isSpace();
        }
    }
    return broken;
}

// The table in the dialog's four editors, the dialog shown at its size:
// its and the editors' sizes kept, no word broken, scrolled sideways.
template <class Dialog>
void ExpectTablesReadable(Dialog& dialog)
{
    dialog.show();
    QApplication::processEvents();
    const QSize size = dialog.size();
    for (TRichEdit* edit :
         {dialog.redKommentar, dialog.redBefund, dialog.redMedikation, dialog.redDiagnose}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QSize editSize = edit->size();
        edit->SetRtf(BoxWideLabTable());
        QApplication::processEvents();
        EXPECT_EQ(edit->size(), editSize);
        EXPECT_EQ(BrokenWords(*edit), 0);
        EXPECT_GT(edit->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(dialog.size(), size);
}

}  // namespace

class FindingsTablesView : public SettingsFixture {};

TEST_F(FindingsTablesView, ExaminationDialogShowsABoxWideTableReadable)
{
    TfmParAusw dialog;
    ExpectTablesReadable(dialog);
}

TEST_F(FindingsTablesView, TrainingDialogShowsABoxWideTableReadableInItsFixedLayout)
{
    TfmTrEDat dialog;
    const QRect befund = dialog.redBefund->geometry();
    ExpectTablesReadable(dialog);
    EXPECT_EQ(dialog.redBefund->geometry(), befund);
}
