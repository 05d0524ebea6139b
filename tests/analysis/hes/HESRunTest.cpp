/*
 * Runs the driver from end to end against the libraries in HES_LIBRARY_DIR and checks the files
 * they write. PrepareRun sets the names and writes a recording, then Execute runs the chosen steps
 * on a worker thread and returns false with a text in GetasLastError if something fails. The other
 * route calls BuildFileNamesAndFillStructs, SchreibeCFGFile, RunLTE and RunSTA directly on the
 * test's own thread. Runs in different processes take turns through the lock "HESMUTEX", which the
 * last test holds from a child process.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/HESThread.h"
#include "HesFixture.h"
#include "platform/sys/Files.h"
#include "platform/sys/NamedMutex.h"

namespace {

using HESRunTest = HesFixture;
using Clock = std::chrono::steady_clock;

// Keeps the arguments of one progress call. The strings are copies, because the callback receives
// only references to them.
struct Progress {
    TObject* sender;
    std::string s1, s2, s3;
    int percent;
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(HESRunTest, LongTermRunOnWorkerFindsTheBeats)
{
    const std::string dir = dir_.Path() + "/run";
    std::filesystem::create_directories(dir);
    // PrepareRun writes this file again with the same default of 30 seconds, so the R positions
    // returned here still fit the recording that is analysed.
    const std::vector<long> r = WriteRecording(dir + "/ecg.raw", 30);
    PrepareRun(dir);
    std::vector<Progress> reports;
    hes_->OnHESProgress = [&](TObject* s, const std::string& a, const std::string& b,
                              const std::string& c, int p) {
        reports.push_back({s, a, b, c, p});
    };
    const auto cwd = std::filesystem::current_path();

    ASSERT_TRUE(hes_->Execute(true, false)) << hes_->GetasLastError();

    EXPECT_EQ(std::filesystem::current_path(), cwd);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].sender, hes_.get());
    EXPECT_EQ(reports[0].s1, "HES-Analyse");
    EXPECT_EQ(reports[0].s2 + reports[0].s3, "");
    // The worker outlives Execute, so its result code and its copies of the blocks can still be
    // read.
    THESThread* worker = hes_->Worker();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->Done());
    EXPECT_EQ(worker->nLTEErgebnis, 0);
    EXPECT_EQ(worker->LTESteuerung.nStart, 1);
    EXPECT_EQ(worker->Progress(), 100);
    // The library wrote into the worker's copies only.
    EXPECT_EQ(hes_->LTESteuerung.nProzent, 0);
    EXPECT_EQ(hes_->LTESteuerung.nStart, 0);

    for (const char* ext : {".etf", ".qtf", ".stf"})
        EXPECT_TRUE(FileExists(dir + "/LZH0001" + ext)) << ext;
    // Every beat after the detector's learning phase, as a normal beat (code 1)
    // at its time in milliseconds; nothing else.
    const auto beats = BeatRows(dir + "/LZH0001.btf");
    EXPECT_LE(beats.size(), r.size());
    // Counted in samples of 5 ms: the first 9 seconds and the last 650 ms are left out. Of 30 *
    // 200 = 6000 samples, R positions from 1800 to 5869 are checked.
    constexpr long kLearned = 1800, kTail = 130;
    for (long pos : r) {
        if (pos < kLearned || pos >= 30 * 200 - kTail)
            continue;
        const bool found = std::any_of(beats.begin(), beats.end(), [&](const auto& b) {
            // A sample position times 5 gives milliseconds, and five samples of deviation are
            // allowed. An R at sample 2000 matches a row between 9975 and 10025.
            return std::abs(b.first - pos * 5) <= 25 && b.second == 1;
        });
        EXPECT_TRUE(found) << "R at sample " << pos;
    }
}

TEST_F(HESRunTest, BothStepsWriteAllResultFilesAndRelativePathsNeedNoDirectoryChange)
{
    std::filesystem::create_directories(dir_.Path() + "/rel");
    const auto cwd = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is moved so that "rel" means the
    // folder made above.
    std::filesystem::current_path(dir_.Path());
    PrepareRun("rel");
    // Replaces the "rel/ecg.raw" set by PrepareRun, as a relative name is taken from the working
    // directory.
    hes_->SetasECGFile("ecg.raw");
    // The results are stored and the old directory restored before the first ASSERT, because a
    // failing ASSERT leaves the test at once and later tests would start in the wrong directory.
    const bool ok = hes_->Execute(true, true);
    const auto after = std::filesystem::current_path();
    std::filesystem::current_path(cwd);

    ASSERT_TRUE(ok) << hes_->GetasLastError();
    EXPECT_EQ(after, std::filesystem::path(dir_.Path()));
    EXPECT_EQ(hes_->Worker()->nSTAErgebnis, 0);
    const std::string base = dir_.Path() + "/rel/LZH0001";
    for (const char* ext : {".btf", ".etf", ".qtf", ".stf", ".sef", ".raf", ".hrv", ".fft", ".arm",
                            ".lmb", ".eph", ".smy"})
        EXPECT_TRUE(FileExists(base + ext)) << ext;
    const std::string summary = ReadText(base + ".smy");
    // The recording carries 75 beats per minute, and the summary has to report the same rate.
    EXPECT_TRUE(Contains(summary, "HF 75")) << summary;
}

TEST_F(HESRunTest, NoStepsEndAtOnce)
{
    hes_->SetasWorkingDir(dir_.Path());
    // The folder does not exist, so success shows that a run without steps needs no library.
    hes_->asLibraryDir = dir_.Path() + "/none";
    int reports = 0;
    hes_->OnHESProgress = [&](TObject*, const std::string&, const std::string&, const std::string&,
                              int) { ++reports; };
    const auto t0 = Clock::now();
    EXPECT_TRUE(hes_->Execute(false, false)) << hes_->GetasLastError();
    EXPECT_LE(reports, 1);
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2500));
    EXPECT_TRUE(hes_->Worker()->Done());
}

TEST_F(HESRunTest, FailuresGiveFalseAndSayWhy)
{
    const std::string dir = dir_.Path() + "/run";
    std::filesystem::create_directories(dir);
    PrepareRun(dir);

    hes_->asLibraryDir = dir_.Path() + "/nolib";
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_TRUE(Contains(hes_->GetasLastError(), "libHESLTE.so")) << hes_->GetasLastError();
    // A direct call raises an exception where Execute turns the same failure into false and a
    // text.
    EXPECT_THROW(hes_->RunLTE(), Exception);

    // The library fails on a missing recording and writes nothing.
    hes_->asLibraryDir = HES_LIBRARY_DIR;
    hes_->SetasECGFile(dir + "/absent.raw");
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_TRUE(Contains(hes_->GetasLastError(), "LZH0001.btf fehlt")) << hes_->GetasLastError();
    EXPECT_EQ(hes_->Worker()->nLTEErgebnis, 2);

    // Result files of an earlier run do not count as this run's results.
    for (const char* ext : {".btf", ".etf", ".qtf", ".stf"}) {
        WriteFileAtomic(dir + "/LZH0001" + ext, "old\r\n");
        // Sets the files back by an hour, so they are clearly older than the coming run and not
        // mistaken for fresh results.
        std::filesystem::last_write_time(
            dir + "/LZH0001" + ext,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // The recording is still absent, so the library writes nothing and the four old files are all
    // there is to find.
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_TRUE(Contains(hes_->GetasLastError(), "nicht erneuert")) << hes_->GetasLastError();
    EXPECT_EQ(ReadText(dir + "/LZH0001.btf"), "old\r\n");

    // A configuration file that cannot be written is a failed run, not an exception.
    hes_->SetasWorkingDir(dir + "/gone");
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_FALSE(hes_->GetasLastError().empty());
}

TEST_F(HESRunTest, DirectCallsRunOnTheCallersThread)
{
    const std::string dir = dir_.Path() + "/run";
    std::filesystem::create_directories(dir);
    PrepareRun(dir);
    // Execute does this preparation itself, but direct calls need it done first. The blocks carry
    // the paths, and the library refuses to run without the configuration file.
    hes_->BuildFileNamesAndFillStructs();
    ASSERT_TRUE(hes_->SchreibeCFGFile());
    EXPECT_EQ(hes_->RunLTE(), 0);
    EXPECT_EQ(hes_->nLTEErgebnis, 0);
    // Here the library writes into the driver's own block. After a run on the worker the same
    // field stays 0.
    EXPECT_EQ(hes_->LTESteuerung.nProzent, 100);
    // The second step has to follow the first, because the .btf, .etf and .qtf files named in its
    // input block are results of RunLTE.
    EXPECT_EQ(hes_->RunSTA(), 0);
    EXPECT_TRUE(FileExists(dir + "/LZH0001.smy"));

    // Without the configuration file the library refuses.
    DeleteFile(dir + "/RUN_LTE.CFG");
    EXPECT_EQ(hes_->RunLTE(), 1);
}

// Holds "HESMUTEX" in a child process for holdMs; returns its id once held.
pid_t HoldLockElsewhere(int holdMs)
{
    // The pipe tells the parent when the lock is taken. Its read blocks until the child writes one
    // byte, which happens only after Wait has returned.
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        TNamedMutex lock("HESMUTEX");
        lock.Wait(-1);
        // After the signal the child sleeps with the lock held and leaves through _exit, which
        // skips destructors and exit handlers copied from the test process.
        char c = 1;
        (void)!::write(fds[1], &c, 1);
        ::usleep(useconds_t(holdMs) * 1000);
        ::_exit(0);
    }
    char c = 0;
    (void)!::read(fds[0], &c, 1);
    ::close(fds[0]);
    ::close(fds[1]);
    return pid;
}

TEST_F(HESRunTest, SecondRunWaitsForTheLockOfAnotherProcess)
{
    const std::string dir = dir_.Path() + "/run";
    std::filesystem::create_directories(dir);
    PrepareRun(dir, 10);

    const pid_t shortHolder = HoldLockElsewhere(600);
    ASSERT_GT(shortHolder, 0);
    const auto t0 = Clock::now();
    EXPECT_TRUE(hes_->Execute(true, false)) << hes_->GetasLastError();
    // The child began its 600 ms before t0 was taken, so the measured wait is somewhat shorter.
    // The bound of 400 ms leaves room for that.
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(400));
    ::waitpid(shortHolder, nullptr, 0);

    // Ten seconds are longer than the driver is willing to wait, so this run gives up.
    const pid_t longHolder = HoldLockElsewhere(10000);
    ASSERT_GT(longHolder, 0);
    // Removes the result of the first run, so that its absence below proves the library was not
    // called.
    DeleteFile(dir + "/LZH0001.btf");
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_TRUE(Contains(hes_->GetasLastError(), "HESMUTEX")) << hes_->GetasLastError();
    EXPECT_FALSE(FileExists(dir + "/LZH0001.btf"));
    // The timed-out run released nothing: the other process still holds it.
    TNamedMutex probe("HESMUTEX");
    EXPECT_FALSE(probe.TryLock());
    ::kill(longHolder, SIGTERM);
    ::waitpid(longHolder, nullptr, 0);
    // waitpid has returned, so the holder is gone and the lock it held is free again.
    EXPECT_TRUE(probe.TryLock());
}

}  // namespace
