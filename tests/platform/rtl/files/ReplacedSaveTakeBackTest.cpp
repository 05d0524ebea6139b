// The saving workstation's answer to the offer of its copy, given while the
// file may have changed since it was asked: the copy is written back, or
// given up, only while the file is as it was when asked, and it goes only
// once what takes its place is whole on the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/sys/Files.h"
#include "support/FileSizeLimit.h"
#include "support/PrivateRamFs.h"
#include "support/TempDir.h"

namespace {

// The copy of the save asked about, named by the file or not.
TPendingCopy Gefragt(const TSaveMark& mark, bool benannt)
{
    TPendingCopy p;
    p.copy.path = mark.copy;
    p.copy.mark = mark;
    if (benannt)
        p.named = TReplacedSave{mark, 1765000000, 0};
    return p;
}

TEST(ReplacedSave, IsTakenBackOnlyWhileTheFileIsAsItWasWhenAsked)
{
    TempDir dir;
    const std::string datei = dir.File("buch.dat"), kopie = dir.File("buch.dat.kopie");
    TSaveMark gefragt = NewSaveMark(), anderer = NewSaveMark();
    gefragt.copy = kopie;
    anderer.workstation = "anderswo";
    const TReplacedSave ersetzt{gefragt, 1765000000, 0}, weiterer{anderer, 1765000100, 0};
    const std::string neu = "seit dem Neubeginn", alt = "der Stand davor";

    const struct {
        TTakeBack wie;
        const char* was;
    } antworten[] = {{TTakeBack::kRestore, ", restored"},
                     {TTakeBack::kGiveUp, ", declined"},
                     {TTakeBack::kSetAside, ", set aside"}};
    const std::string beiseite = KeptCopyAsideName(kopie);
    for (const bool benannt : {true, false}) {
        const std::string gesehen = WithReplacedSaves(
            neu, benannt ? TReplacedSaves{weiterer, ersetzt} : TReplacedSaves{weiterer});
        const TPendingCopy p = Gefragt(gefragt, benannt);
        const std::string seither[] = {"von einer frueheren Version",
                                       WithReplacedSaves(neu, {weiterer})};
        for (const std::string& jetzt : seither)
            for (const auto& antwort : antworten) {
                SCOPED_TRACE(std::string(benannt ? "named" : "not named") + antwort.was +
                             ", changed since");
                WriteFileAtomic(datei, jetzt == gesehen ? jetzt + "!" : jetzt);
                const std::string davor = ReadFileBytes(datei);
                WriteFileAtomic(kopie, alt);
                EXPECT_FALSE(TakeBackKeptCopy(datei, p, ContentHash(gesehen), antwort.wie));
                EXPECT_TRUE(ReadFileBytes(datei) == davor);
                EXPECT_TRUE(std::filesystem::exists(kopie));
                EXPECT_FALSE(std::filesystem::exists(beiseite));
            }

        for (const auto& antwort : antworten) {
            SCOPED_TRACE(std::string(benannt ? "named" : "not named") + antwort.was);
            WriteFileAtomic(datei, gesehen);
            WriteFileAtomic(kopie, alt);
            EXPECT_TRUE(TakeBackKeptCopy(datei, p, ContentHash(gesehen), antwort.wie));
            // The other save stays named either way.
            const bool zurueck = antwort.wie == TTakeBack::kRestore;
            EXPECT_EQ(ReadFileBytes(datei), WithReplacedSaves(zurueck ? alt : neu, {weiterer}));
            EXPECT_FALSE(std::filesystem::exists(kopie));
            // Set aside, the copy keeps its bytes beside it.
            EXPECT_EQ(ContentOf(beiseite), antwort.wie == TTakeBack::kSetAside
                                               ? std::optional<std::string>(alt)
                                               : std::nullopt);
            std::filesystem::remove(beiseite);
        }
    }
}

// Fills the file system of folder until it has less than room bytes free.
void Fill(const std::string& folder, unsigned long long room)
{
    const TFd fd(::open((folder + "/fueller").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const std::string block(4096, 'f');
    for (struct statvfs v{}; ::fstatvfs(fd.Get(), &v) == 0 &&
                             static_cast<unsigned long long>(v.f_bavail) * v.f_frsize >= room;)
        ASSERT_TRUE(WriteAll(fd.Get(), block));
}

// A take-back the disk takes not: the file may grow no further (a
// file-size limit), or the disk is full. The file and the copy stay as
// they were; taken back again with room, the copy is written back byte for
// byte, and only then goes.
TEST(ReplacedSave, ATakeBackTheDiskTakesNotLeavesFileAndCopy)
{
    const TempDir dir;
    const std::string kopie = dir.File("buch.dat.kopie");
    TSaveMark gefragt = NewSaveMark();
    gefragt.copy = kopie;
    const TPendingCopy ersetzt = Gefragt(gefragt, true);
    const std::string benannt = WithReplacedSaves("seit dem Neubeginn", {*ersetzt.named});
    const std::string alt(300000, 'a');
    const PrivateMount platte("tmpfs", "size=1m,mode=0755");
    for (const bool voll : {false, true}) {
        SCOPED_TRACE(voll ? "a full disk" : "a file-size limit");
        if (voll && platte.Path().empty())
            GTEST_SKIP() << "this system lets the test mount no file system";
        const std::string ordner = voll ? platte.Path() : dir.Path();
        const std::string datei = ordner + "/buch.dat";
        WriteFileAtomic(datei, benannt);
        WriteFileAtomic(kopie, alt);
        {
            const std::unique_ptr<FileSizeLimit> grenze =
                voll ? nullptr : std::make_unique<FileSizeLimit>(benannt.size() + 1000);
            if (voll)
                Fill(platte.Path(), alt.size() / 2);
            EXPECT_THROW(
                TakeBackKeptCopy(datei, ersetzt, ContentHash(benannt), TTakeBack::kRestore),
                EWriteError);
        }
        std::filesystem::remove(ordner + "/fueller");
        EXPECT_TRUE(ReadFileBytes(datei) == benannt);
        EXPECT_TRUE(ContentOf(kopie) == alt);
        EXPECT_TRUE(TakeBackKeptCopy(datei, ersetzt, ContentHash(benannt), TTakeBack::kRestore));
        EXPECT_TRUE(ReadFileBytes(datei) == alt);
        EXPECT_FALSE(std::filesystem::exists(kopie));
    }
}

}  // namespace
