// The main window: single instance, the report switches, the info box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "facade/zuzov.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "shell/fEVI.h"
#include "shell/fsabout.h"
#include "shell/fsmain.h"

namespace {

class MainWindow : public ShellFixture {
protected:
    // The constructor of TfmMain already works through the switches, so reports are written and
    // dialogs shown before this returns. Recorders and settings a test needs must be in place
    // before the call.
    std::unique_ptr<TfmMain> Start(std::vector<std::string> args)
    {
        return std::make_unique<TfmMain>(std::move(args), ProgramPath());
    }
};

TEST_F(MainWindow, CarriesItsComponentsAsTheFormStoresThem)
{
    auto form = Start({});
    EXPECT_TRUE(form->ShowMainForm());
    EXPECT_TRUE(form->OwnsInstanceMutex());
    EXPECT_EQ(form->ProgramVersion(), " 1.11.003");
    EXPECT_EQ(form->EVI->asModuleVersion, " 1.11.003");
    EXPECT_EQ(form->EVI->asModuleVersionDate, "2017-06-27");
    EXPECT_EQ(form->ZuzOV->asUserName, "EKG");
    EXPECT_EQ(form->ZuzOV->asPassWord, "QOmarh!");
    EXPECT_EQ(form->ZuzOV->asTxtSprache, "D");
    EXPECT_TRUE(form->ZuzOV->bAskAltDB);
    EXPECT_FALSE(form->ZuzOV->bAktiv());
    EXPECT_EQ(form->btnInfo->text(), "&Info...");
    EXPECT_FALSE(FileExists(ReportPath()));
}

TEST_F(MainWindow, AccountComesFromTheSettings)
{
    // Written before Start, because the form has taken its account by the time the constructor
    // returns.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", true);
    reg.WriteString("asUserName", "PRAXIS");
    reg.WriteString("asPassWord", "geheim");
    auto form = Start({});
    EXPECT_EQ(form->ZuzOV->asUserName, "PRAXIS");
    EXPECT_EQ(form->ZuzOV->asPassWord, "geheim");
}

TEST_F(MainWindow, FileReportListsEveryComponent)
{
    auto form = Start({"/EVIF"});
    TStringList lines;
    lines.LoadFromFile(ReportPath());
    const auto v = lines.ToVector();
    ASSERT_EQ(v.size(), 17u);
    EXPECT_EQ(v[1], "Version:      1.11.003");
    // rfind(text, 0) looks at position 0 alone, so a result of 0 means the line begins with that
    // text.
    EXPECT_EQ(v[8].rfind("EVI ", 0), 0u);
    EXPECT_EQ(v[9].rfind("-VEvive ", 0), 0u);
    EXPECT_EQ(v[10], form->ZuzOV->GetasVersionString());
    EXPECT_EQ(v[11].rfind("-EDTools ", 0), 0u);
    EXPECT_EQ(v[15].rfind("-HRVCalculator ", 0), 0u);
    EXPECT_EQ(v[16].rfind("SignalFilter ", 0), 0u);
    EXPECT_EQ(v[16].size(), 60u);
}

TEST_F(MainWindow, SwitchesAreHandledInOrderAndOnlyWhenExact)
{
    const std::string pdf = PrintToPdf();
    TModalRunner dialogs;
    std::vector<std::string> seen;
    // Notes what exists at the moment the dialog opens: F for the report file, P for the PDF, a
    // dash for each one missing. The click ends the modal dialog; without it the constructor would
    // not reach the next switch.
    auto note = [&](TfmEVI& form) {
        seen.push_back(std::string(FileExists(ReportPath()) ? "F" : "-") +
                       (FileExists(pdf) ? "P" : "-"));
        form.bbtnClose->click();
    };
    dialogs.On<TfmEVI>(note).On<TfmEVI>(note);
    // Four of the nine arguments are exact. The first /EVIS opens the dialog before any report,
    // giving "--"; /EVIF and /EVIP then write their files, so the second /EVIS gives "FP". Wrong
    // case, a trailing space, a dash or a missing slash is passed over.
    auto form =
        Start({"/evis", "/EVIS ", "-EVIS", "EVIS", "/EVIS", "/EVIF", "/EVIP", "/EVIS", "/EVIx"});
    EXPECT_EQ(seen, (std::vector<std::string>{"--", "FP"}));
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_TRUE(form->ShowMainForm());  // the switches leave the window open
}

TEST_F(MainWindow, NoExactSwitchNoReport)
{
    TModalRunner dialogs;
    auto form = Start({"/evif", "/EVIF ", "-EVIF"});
    EXPECT_FALSE(FileExists(ReportPath()));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MainWindow, FailedReportStopsTheRemainingSwitches)
{
    TMessageBoxRecorder boxes;
    TModalRunner dialogs;
    // The folder fehlt is not created here, so /EVIF cannot write its report. That gives one error
    // box and /EVIS is not reached, yet the main window is still to be shown.
    TfmMain form({"/EVIF", "/EVIS"}, ProgramFolder().File("fehlt/orvano"));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_TRUE(form.ShowMainForm());
}

TEST_F(MainWindow, SecondInstanceShowsTheNoticeStillWritesAndEnds)
{
    // Has to stay alive through the test, as it holds the instance mutex. The recorder comes after
    // it and so counts only the boxes of second.
    auto first = Start({});
    TMessageBoxRecorder boxes;
    auto second = Start({"/EVIF"});
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Eine andere Instanz dieses Programmes läuft bereits!");
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Information);
    EXPECT_FALSE(second->ShowMainForm());
    EXPECT_FALSE(second->OwnsInstanceMutex());
    EXPECT_TRUE(FileExists(ReportPath()));

    // the posted close ends the message loop by itself
    bool timedOut = false;
    // Keeps a missing close from hanging the test: after 5 seconds the loop is ended from here,
    // and timedOut tells the two endings apart.
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->OwnsInstanceMutex());
}

TEST_F(MainWindow, AnotherProgramFileNameIsAnotherInstance)
{
    auto first = Start({});
    TMessageBoxRecorder boxes;
    // The mutex depends on the program's file name, so orvano2 gets one of its own while first
    // still holds the other.
    TfmMain other({}, ProgramFolder().File("orvano2"));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(other.OwnsInstanceMutex());
}

TEST_F(MainWindow, InfoButtonShowsTheInformationBox)
{
    auto form = Start({});
    TModalRunner dialogs;
    // Runs while the click on btnInfo is still inside the modal dialog; the click on bbtnOK lets
    // that return.
    dialogs.On<TfmFSInfo>([](TfmFSInfo& info) {
        EXPECT_EQ(info.lbVersion->text().toStdString(), " 1.11.003 (2017-06-27)");
        // isVisibleTo asks whether the label would show if the dialog did, so the answer does not
        // depend on the dialog being on screen.
        EXPECT_FALSE(info.lbDistributor->isVisibleTo(&info));
        EXPECT_FALSE(info.lbURLD->isVisibleTo(&info));
        EXPECT_FALSE(info.lbAdresseD->isVisibleTo(&info));
        EXPECT_TRUE(info.lbURLH->isVisibleTo(&info));
        EXPECT_TRUE(info.lbAdresseH->isVisibleTo(&info));
        EXPECT_EQ(info.lbHersteller->text().toStdString().rfind("Hersteller: ", 0), 0u);
        info.HoverURLH();
        EXPECT_EQ(info.lbURLH->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        info.HoverElsewhere();
        // Leaving the link sets lbURLH back to black, while lbURLD has a colour of its own.
        EXPECT_EQ(info.lbURLH->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        EXPECT_EQ(info.lbURLD->palette().color(QPalette::WindowText), QColor(0, 0x43, 0x94));
        info.bbtnOK->click();
    });
    form->btnInfo->click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Info");
    EXPECT_EQ(dialogs.Shown()[0].Result, mrOk);
}

}  // namespace
