#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageBoxRecorder.h"

TEST(MessageBox, RecorderRecordsAndAnswersInOrder)
{
    TMessageBoxRecorder boxes;
    boxes.Answer(IDNO).Answer(IDCANCEL);
    EXPECT_EQ(MessageBox("Löschen?", "Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNOCANCEL), IDCANCEL);
    // No queued answer: the default button.
    EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Löschen?");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), TMsgIcon::Question);
}

TEST(MessageBox, TaskModalErrorBoxIsDescribed)
{
    TMessageBoxRecorder boxes;
    EXPECT_EQ(MessageBox("kaputt", "Fehler", MB_TASKMODAL | MB_ICONERROR), IDOK);
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_EQ(boxes.Last().Buttons(), std::vector<int>{IDOK});
}

TEST(MessageBox, ButtonSetsDefaultsAndSafeAnswers)
{
    struct Case {
        unsigned flags;
        std::vector<int> buttons;
        int defaultButton;
        int safe;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO, {IDYES, IDNO}, IDYES, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDNO},  // out of range
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, IDIGNORE},
        {MB_RETRYCANCEL | MB_ICONWARNING, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const Case& c : cases) {
        const TMessageBoxRequest r{"t", "c", c.flags};
        EXPECT_EQ(r.Buttons(), c.buttons) << c.flags;
        EXPECT_EQ(r.DefaultButton(), c.defaultButton) << c.flags;
        EXPECT_EQ(r.SafeButton(), c.safe) << c.flags;
    }
}

TEST(MessageBox, ScopesNestAndRestore)
{
    TMessageBoxRecorder outer;
    {
        TMessageBoxHandlerScope inner([](const TMessageBoxRequest&) { return IDRETRY; });
        EXPECT_EQ(MessageBox("a", "b", MB_RETRYCANCEL), IDRETRY);
    }
    EXPECT_EQ(MessageBox("a", "b", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(outer.Count(), 1u);
}

// The default handler shows a real QMessageBox with the requested buttons.
TEST(MessageBox, DefaultHandlerShowsQMessageBox)
{
    QString seenTitle;
    QStringList seenButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            seenButtons << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox("Speichern?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seenTitle, "Frage");
    EXPECT_TRUE(seenButtons.contains("&Ja"));
    EXPECT_TRUE(seenButtons.contains("Abbrechen"));
}
