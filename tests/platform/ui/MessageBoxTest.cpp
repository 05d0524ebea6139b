#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRunner.h"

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
        const TMessageBoxRequest r{"t", "c", c.flags, {}};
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

// The default handler shows a real message dialog with the requested
// buttons and answers with the one pressed.
TEST(MessageBox, DefaultHandlerShowsTheDialog)
{
    QString seenTitle;
    QStringList seenButtons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            seenButtons << b->text();
        EXPECT_EQ(box->DetailsButton(), nullptr);
        box->Button(IDNO)->click();
    });
    EXPECT_EQ(MessageBox("Speichern?", "Frage", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seenTitle, "Frage");
    EXPECT_TRUE(seenButtons.contains("&Ja"));
    EXPECT_TRUE(seenButtons.contains("Abbrechen"));
}

// Return on the shown dialog answers with the button the flags name as
// the default, not with the first: a question whose safe answer is the
// default is not answered "Ja" by a hasty Return.
TEST(MessageBox, ReturnAnswersWithTheDefaultButtonOfTheFlags)
{
    const struct {
        unsigned flags;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO}, {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},         {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->Button(c.answer)->isDefault());
            // Where the user's keys go.
            QWidget* focus = box->focusWidget();
            PressKey(focus ? focus : box, Qt::Key_Return);
            if (box->isVisible())
                box->reject();
        });
        EXPECT_EQ(MessageBox("Befund löschen?", "Frage", c.flags), c.answer);
    }
}

// Whether the widget lies wholly on the screen's free area.
bool OnScreen(const QWidget& w)
{
    const QRect room = w.screen()->availableGeometry();
    return room.contains(QRect(w.mapToGlobal(QPoint(0, 0)), w.size()));
}

// A box with more lines than the screen holds stays on the screen: its
// text scrolls in its part, the buttons stay in view; closed without a
// button, it gives the answer that changes nothing. Details wait behind
// their button and open within the screen too.
TEST(MessageBox, ATallBoxScrollsItsTextAndKeepsItsButtonsOnTheScreen)
{
    std::string text = "Der Patient wurde inzwischen an einem anderen Arbeitsplatz geändert:";
    for (int i = 1; i <= 120; ++i)
        text += "\nFeld " + std::to_string(i) + ": dort „" + std::string(60, 'x') + "“, hier „" +
                std::string(60, 'y') + "“";
    for (const bool details : {false, true}) {
        SCOPED_TRACE(details);
        int answer = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            const QScreen& screen = *box->screen();
            EXPECT_LE(box->frameGeometry().height(), screen.availableGeometry().height());
            EXPECT_TRUE(OnScreen(*box->Button(IDOK)));
            EXPECT_TRUE(OnScreen(*box->Button(IDCANCEL)));
            EXPECT_GT(box->TextPart()->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(box->DetailsButton() != nullptr, details);
            if (details) {
                EXPECT_TRUE(box->DetailsPart()->isHidden());
                box->DetailsButton()->click();
                QApplication::processEvents();
                EXPECT_FALSE(box->DetailsPart()->isHidden());
                EXPECT_EQ(box->DetailsPart()->toPlainText(), "Bemerkung, dort:\nGanzer Text");
                EXPECT_TRUE(OnScreen(*box->DetailsPart()));
                EXPECT_TRUE(OnScreen(*box->Button(IDOK)));
            }
            PressKey(box, Qt::Key_Escape);
        });
        answer = MessageBox(text, "Fehler", MB_OKCANCEL | MB_ICONERROR,
                            details ? "Bemerkung, dort:\nGanzer Text" : "");
        EXPECT_EQ(answer, IDCANCEL);
    }
}

// A short box is as small as its text: no scrolling part shows.
TEST(MessageBox, AShortBoxShowsItsTextWhole)
{
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->TextPart()->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(box->TextLabel()->text(), "Gespeichert.");
        EXPECT_TRUE(OnScreen(*box->Button(IDOK)));
        box->Button(IDOK)->click();
    });
    EXPECT_EQ(MessageBox("Gespeichert.", "Hinweis", MB_OK | MB_ICONINFORMATION), IDOK);
}
