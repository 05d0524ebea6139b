#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

namespace {

// A small dialog as the forms build them: an edit, OK (default), an
// invisible disabled cancel button and a visible one with result mrNo.
class TfmProbe : public TForm {
public:
    TfmProbe()
    {
        SetCaption("Probe");
        auto* layout = new QVBoxLayout(this);
        edName = new QLineEdit(this);
        bbtnOK = new TBitBtn("&OK", this);
        bbtnOK->SetModalResult(mrOk);
        bbtnOK->SetDefault(true);
        bbtnOK->OnClick = [this] { clickedWith = ModalResult(); };
        bbtnHidden = new TBitBtn("&Abbrechen", this);
        bbtnHidden->SetModalResult(mrCancel);
        bbtnHidden->SetCancel(true);
        bbtnHidden->setVisible(false);
        bbtnHidden->setEnabled(false);
        bbtnKein = new TBitBtn("&Kein", this);
        bbtnKein->SetModalResult(mrNo);
        bbtnKein->SetCancel(true);
        for (QWidget* w : {static_cast<QWidget*>(edName), static_cast<QWidget*>(bbtnOK),
                           static_cast<QWidget*>(bbtnHidden), static_cast<QWidget*>(bbtnKein)})
            layout->addWidget(w);
    }
    bool CloseQuery() override
    {
        ++closeQueries;
        return ModalResult() != mrOk || !edName->text().isEmpty();
    }
    void FormShow() override { ++shows; }

    QLineEdit* edName;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnHidden;
    TBitBtn* bbtnKein;
    int closeQueries = 0;
    int shows = 0;
    TModalResult clickedWith = mrNone;
};

}  // namespace

TEST(ModalForm, TestFillsDialogAndPressesButton)
{
    TModalRunner dialogs;
    dialogs.On<TfmProbe>([](TfmProbe& f) {
        f.edName->setText("Müller");
        f.bbtnOK->click();
    });
    TfmProbe form;
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.edName->text(), "Müller");
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.clickedWith, mrOk);  // OnClick sees the result before closing
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Probe");
    EXPECT_EQ(dialogs.Shown()[0].Result, mrOk);
}

TEST(ModalForm, CloseQueryKeepsFormOpen)
{
    TModalRunner dialogs;
    dialogs.On<TfmProbe>([](TfmProbe& f) {
        f.bbtnOK->click();  // refused: name empty
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_TRUE(f.isVisible());
        f.edName->setText("x");
        PressKey(&f, Qt::Key_Return);  // the default button
    });
    TfmProbe form;
    EXPECT_EQ(ShowModal(form), mrOk);
    EXPECT_EQ(form.closeQueries, 2);
}

TEST(ModalForm, EscapeChoosesVisibleCancelButton)
{
    TModalRunner dialogs;
    dialogs.On<TfmProbe>([](TfmProbe& f) { PressKey(f.edName, Qt::Key_Escape); });
    TfmProbe form;
    EXPECT_EQ(form.ShowModal(), mrNo);
}

TEST(ModalForm, UnansweredDialogIsCancelledAndWrongTypeThrows)
{
    TModalRunner dialogs;
    TfmProbe form;
    EXPECT_EQ(form.ShowModal(), mrCancel);

    struct TOther : TForm {};
    dialogs.On<TOther>([](TOther&) {});
    EXPECT_THROW(form.ShowModal(), std::logic_error);
    EXPECT_FALSE(form.InModal());

    // Setting a result outside a modal run only stores it.
    form.SetModalResult(mrOk);
    EXPECT_EQ(form.closeQueries, 1);  // only the unanswered run asked
}

TEST(ModalForm, DefaultHandlerRunsEventLoop)
{
    TfmProbe form;
    QTimer::singleShot(0, &form, [&form] {
        form.edName->setText("a");
        form.bbtnKein->click();
    });
    EXPECT_EQ(form.ShowModal(), mrNo);
    QTimer::singleShot(0, &form, [&form] { form.close(); });  // window close button
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

// A host without a main window runs its event loop with our dialogs and
// boxes as its only windows: closing one, by a button or by the window's
// close button, must not quit the host's loop (a quit would also return the
// dialogs still to come at once).
TEST(ModalForm, ClosingADialogKeepsTheHostsEventLoopRunning)
{
    std::vector<int> results;
    QTimer::singleShot(0, [&results] {
        {
            TfmProbe answered;
            QTimer::singleShot(0, &answered, [&answered] { answered.bbtnKein->click(); });
            results.push_back(answered.ShowModal());
        }
        {
            TfmProbe closed;
            QTimer::singleShot(0, &closed, [&closed] { closed.close(); });
            results.push_back(closed.ShowModal());
        }
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        results.push_back(MessageBox("Hinweis", "Probe", MB_OK));
        // the host's next step, after whatever the closing left queued
        QTimer::singleShot(10, [] { QCoreApplication::exit(7); });
    });
    EXPECT_EQ(Application->Run(), 7);
    EXPECT_EQ(results, (std::vector<int>{mrNo, mrCancel, IDOK}));
}
