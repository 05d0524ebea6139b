// The saving workstation's answer to the offer of its copy, given while the
// file may have changed since it was asked: the copy is written back, or
// given up, only while the file still names the save it was kept for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/sys/Files.h"
#include "support/TempDir.h"

namespace {

TEST(ReplacedSave, IsTakenBackOnlyWhileTheFileStillNamesIt)
{
    TempDir dir;
    const std::string datei = dir.File("buch.dat"), kopie = dir.File("buch.dat.kopie");
    TSaveMark gefragt = NewSaveMark(), anderer = NewSaveMark();
    gefragt.copy = kopie;
    const TReplacedSave ersetzt{gefragt, 1765000000, 0};
    const std::string neu = "seit dem Neubeginn", alt = "der Stand davor";

    const struct {
        const char* since;
        std::string bytes;
    } seither[] = {
        {"saved by an earlier version", "von einer frueheren Version"},
        {"names another save", WithReplacedSave(neu, {anderer, 1765000100, 0})},
    };
    for (const auto& fall : seither)
        for (const bool zurueck : {true, false}) {
            SCOPED_TRACE(std::string(fall.since) + (zurueck ? ", restored" : ", declined"));
            WriteFileAtomic(datei, fall.bytes);
            WriteFileAtomic(kopie, alt);
            EXPECT_FALSE(TakeBackReplacedSave(datei, ersetzt, kopie, zurueck));
            EXPECT_TRUE(ReadFileBytes(datei) == fall.bytes);
            EXPECT_TRUE(std::filesystem::exists(kopie));
        }

    for (const bool zurueck : {true, false}) {
        SCOPED_TRACE(zurueck ? "restored" : "declined");
        WriteFileAtomic(datei, WithReplacedSave(neu, ersetzt));
        WriteFileAtomic(kopie, alt);
        EXPECT_TRUE(TakeBackReplacedSave(datei, ersetzt, kopie, zurueck));
        EXPECT_EQ(ReadFileBytes(datei), zurueck ? alt : neu);
        EXPECT_FALSE(std::filesystem::exists(kopie));
    }
}

}  // namespace
