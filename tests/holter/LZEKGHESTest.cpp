/*
 * Checks how the archive of the interpretation library hands its blobs over as files and takes
 * them back. EntkoppeleFiles moves the blobs into files in a private working folder, the test
 * rewrites these as a library run would, and KoppeleFiles turns them into blobs again. The
 * pacemaker file is written separately and compared byte by byte. Further tests cover the removal
 * of the folder, a full disk, a file already in the way and file names that would lead out of the
 * folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/RecordProbes.h"
#include "holter/edcLZEKGHES.h"
#include "platform/sys/Files.h"
#include "platform/sys/TempFiles.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

class LZEKGHES : public SettingsFixture {
protected:
    // The archive needs a file name before files can be handed over, as it forms the base of each
    // name.
    LZEKGHES() { h_.EsName("FileName")->vWert = Variant("LZH20210203abc"); }

    std::string Datei(const char* ext) { return h_.GetasWorkingDir() + "LZH20210203abc" + ext; }
    static void Schreiben(const std::string& datei, const std::string& inhalt)
    {
        std::ofstream(datei, std::ios::binary) << inhalt;
    }

    TempDir tmp_;
    ScopedTmpDir tmpdir_{tmp_.Path()};
    TMessageBoxRecorder boxes_;
    TLZEKGHES h_;
};

}  // namespace

TEST_F(LZEKGHES, FifteenKindsGoOutAndComeBack)
{
    Fill(*h_.EsName("RHeader"), "kopf");
    // ST stays empty, to show that a kind without data still gets a file.
    for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
        if (std::string(d.property) != "ST")
            Fill(*h_.EsName(d.property), std::string("aus ") + d.property);

    ASSERT_TRUE(h_.EntkoppeleFiles());
    const std::string dir = h_.GetasWorkingDir();
    EXPECT_EQ(dir.rfind(tmp_.Path(), 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // Only the owner may enter the folder, as it holds patient data.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const TLZEKGHESDatei& d : kLZEKGHESDateien) {
        SCOPED_TRACE(d.property);
        const bool leer = std::string(d.property) == "ST";
        EXPECT_EQ(ReadFileBytes(Datei(d.extension)), leer ? "" : std::string("aus ") + d.property);
        // The content has moved, not been copied: the blob is empty while the file is out.
        EXPECT_EQ(Content(*h_.EsName(d.property)), "");
        Schreiben(Datei(d.extension), std::string("ergebnis ") + d.property);
    }
    EXPECT_EQ(FileCount(dir), 15u);
    EXPECT_TRUE(FileExists(Datei(".btf")));

    ASSERT_TRUE(h_.KoppeleFiles());
    for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
        EXPECT_EQ(Content(*h_.EsName(d.property)), std::string("ergebnis ") + d.property);
    EXPECT_EQ(Content(*h_.EsName("RHeader")), "kopf");

    // A second run hands the coupled files over in place.
    ASSERT_TRUE(h_.EntkoppeleFiles());
    EXPECT_EQ(ReadFileBytes(Datei(".arm")), "ergebnis ARM");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGHES, TheWorkingFolderGoesWithTheArchive)
{
    std::string dir;
    {
        // The inner block ends the archive's life, and its destructor has to remove the working
        // folder.
        TLZEKGHES h;
        h.EsName("FileName")->vWert = Variant("LZHx");
        Fill(*h.EsName("NN"), "nn");
        ASSERT_TRUE(h.EntkoppeleFiles());
        ASSERT_TRUE(h.KoppeleFiles());
        dir = h.GetasWorkingDir();
        EXPECT_TRUE(DirectoryExists(dir));
    }
    EXPECT_FALSE(DirectoryExists(dir));
    EXPECT_EQ(FileCount(tmp_.Path()), 0u);
}

TEST_F(LZEKGHES, PacemakerFileBytes)
{
    // Sample numbers become milliseconds at 200 per second: 1001 gives 5005 and 3 gives 15.
    const int spikes[] = {1001, 0, 3};
    const std::string id45(45, 'A');
    // The identification has 45 characters and is cut to 40. The umlaut, two bytes in UTF-8,
    // becomes the single byte DC and is the last one kept.
    const std::string datei =
        h_.ErzeugePacerSpikesFile(spikes, 3, 200, id45.substr(0, 39) + "Ü" + "BBBBB");
    EXPECT_EQ(datei, Datei(".pmf"));
    const std::string kopf = std::string(39, 'A') + "\xdc\r\n";
    EXPECT_EQ(ReadFileBytes(datei), kopf + "5005\r\n0\r\n15\r\n");
    EXPECT_EQ(Content(*h_.EsName("PaceMaker")), ReadFileBytes(datei));

    h_.ErzeugePacerSpikesFile(nullptr, 0, 200, "123456");
    // A short identification is filled with spaces: 6 + 34 characters and the line end make 42
    // bytes.
    EXPECT_EQ(ReadFileBytes(datei), "123456" + std::string(34, ' ') + "\r\n");
    EXPECT_EQ(ReadFileBytes(datei).size(), 42u);
    EXPECT_EQ(Content(*h_.EsName("PaceMaker")), ReadFileBytes(datei));
    // A rate of 0 allows no conversion into milliseconds and has to be refused.
    EXPECT_THROW(h_.ErzeugePacerSpikesFile(spikes, 3, 0, "x"), std::exception);
}

// A disk too full for the pacemaker file fails it.
TEST_F(LZEKGHES, PacemakerFileOnAFullDiskFails)
{
    // 100 lines of "5005" with line end need 600 bytes, far over the limit of 100.
    const std::vector<int> spikes(100, 1001);
    const FileSizeLimit voll(100);
    EXPECT_THROW(h_.ErzeugePacerSpikesFile(spikes.data(), int(spikes.size()), 200, "123456"),
                 EWriteError);
}

TEST_F(LZEKGHES, APlantedTargetOrAForeignNameFails)
{
    Fill(*h_.EsName("EventTable"), "ereignisse");
    Fill(*h_.EsName("QTInt"), "qt");
    // The file lies at the target before the handover. It must not be overwritten, and the other
    // kinds still go out.
    Schreiben(Datei(".etf"), "fremd");
    EXPECT_FALSE(h_.EntkoppeleFiles());
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(ReadFileBytes(Datei(".etf")), "fremd");
    EXPECT_EQ(ReadFileBytes(Datei(".qtf")), "qt");
    // The data stays in its temporary file.
    bool gefunden = false;
    for (const auto& f : std::filesystem::directory_iterator(TempDirectory()))
        gefunden |= f.is_regular_file() && ReadFileBytes(f.path()) == "ereignisse";
    EXPECT_TRUE(gefunden);

    for (const char* name : {"../LZH", "", "a/b", "x\\y"}) {
        SCOPED_TRACE(name);
        TLZEKGHES h;
        h.EsName("FileName")->vWert = Variant(name);
        Fill(*h.EsName("NN"), "nn");
        boxes_.Clear();
        EXPECT_FALSE(h.EntkoppeleFiles());
        EXPECT_FALSE(h.KoppeleFiles());
        // Both calls report each of the 15 kinds separately.
        EXPECT_EQ(boxes_.Count(), 30u);
        EXPECT_THROW(h.ErzeugePacerSpikesFile(nullptr, 0, 200, "x"), std::exception);
        EXPECT_EQ(Content(*h.EsName("NN")), "nn");
    }
    // The place "../LZH" would have reached from the working folder.
    EXPECT_FALSE(FileExists(tmp_.Path() + "/LZH.raf"));
}
