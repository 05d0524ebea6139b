// The built program, started as a process.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "ShellFixture.h"
#include "platform/sys/Files.h"

namespace {

class Program : public ShellFixture {
protected:
    // A copy of the built program of its own, so that the report lands in
    // the test's folder.
    void SetUp() override
    {
        // Needs ORVANO_BINARY_DIR to be set, since a std::string cannot be made from null.
        const std::string built =
            std::string(std::getenv("ORVANO_BINARY_DIR")) + "/src/shell/orvano";
        ASSERT_TRUE(CopyFile(built, ProgramPath(), false));
        ASSERT_EQ(chmod(ProgramPath().c_str(), 0755), 0);
    }
};

TEST_F(Program, WritesTheReportFileOnRequest)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt run without a display; only the child process gets this setting.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(ProgramPath()), {"/EVIF"});
    ASSERT_TRUE(process.waitForStarted(5000));

    QElapsedTimer clock;
    clock.start();
    // The program does not end after the report, so there is no exit to wait for. The loop looks
    // for the file every 20 ms, for about 15 seconds at most.
    while (!FileExists(ReportPath()) && clock.elapsed() < 15000)
        QThread::msleep(20);
    // the window stays open after the report: end it
    EXPECT_EQ(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished(5000);

    // Asserted only after the process is ended, because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(FileExists(ReportPath()));
    const std::string text = ReadFileBytes(ReportPath());
    EXPECT_EQ(
        text.rfind("Datei:       orvano\r\nVersion:      1.11.003\r\nDatum:       2017-06-27\r\n"
                   "Verzeichnis: " +
                       ProgramFolder().Path() + "/\r\n",
                   0),
        0u);
    // The line breaks on both sides make this match a whole line, not a part of one.
    EXPECT_NE(text.find("\r\nZuzOV                                3.10.046     2017-07-05\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nSignalFilter "), std::string::npos);
}

TEST_F(Program, HeadlessRunPrintsTheReport)
{
    const std::string script =
        std::string(std::getenv("ORVANO_SOURCE_DIR")) + "/src/shell/report-headless";
    QProcess process;
    process.start(QString::fromStdString(script), {QString::fromStdString(ProgramPath())});
    ASSERT_TRUE(process.waitForFinished(40000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const std::string out = process.readAllStandardOutput().toStdString();
    // Standard output must hold the report file's bytes and nothing else, so whatever more the
    // script has to say belongs on standard error, which is printed above on failure.
    EXPECT_EQ(out, ReadFileBytes(ReportPath()));
    EXPECT_EQ(out.rfind("Datei:       orvano\r\n", 0), 0u);
}

}  // namespace
