// A box-wide lab table in the findings editors of the resting-ECG and
// Holter dialog and of the training dialog (its layout fixed), at their
// default sizes: the dialogs and their editors keep their sizes, no word
// of the table is broken, the table scrolls sideways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "dialogs/edfmParAusw.h"
#include "dialogs/edfmTrEDat.h"
#include "platform/ui/RichEdit.h"
#include "support/SettingsFixture.h"
#include "support/WideTables.h"

namespace {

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
        edit->SetRtf(testrtf::BoxWideLabTable());
        QApplication::processEvents();
        EXPECT_EQ(edit->size(), editSize);
        EXPECT_EQ(testrtf::BrokenWords(*edit->document()), QStringList());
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
