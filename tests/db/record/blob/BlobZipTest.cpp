// One-member archives of blob files: written through a buffered file stream
// and read through a buffered file, they are byte for byte what the
// library's own file source and writer make.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <functional>
#include <string>

#include "db/record/blob/BlobZip.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

// Bytes that deflate to about half, several buffers long.
std::string Signal(std::size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 7;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        s[i] = char((i % 64) + ((x >> 24) & 0x3F));
    }
    return s;
}

// The archive as the library writes it from the named file on its own.
std::string LibraryArchive(const std::string& archive, const std::string& file, int level)
{
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_TRUE(za);
    zip_source_t* src = zip_source_file(za, file.c_str(), 0, -1);
    const zip_int64_t idx = zip_file_add(za, ExtractFileName(file).c_str(), src, ZIP_FL_ENC_GUESS);
    zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, zip_uint32_t(level));
    EXPECT_EQ(zip_close(za), 0);
    return ReadFileBytes(archive);
}

TEST(BlobZip, ArchiveIsTheLibrarysOwnAndReadsBack)
{
    TempDir dir;
    const std::string datei = dir.File("EDB20240603080000a1b2c3d4.TMP");
    const std::string inhalt = Signal(3 * FileBufferSize() + 12345);
    WriteFileAtomic(datei, inhalt);
    for (const int level : {0, 3, 9}) {
        SCOPED_TRACE(level);
        blobzip::ZipFile(dir.File("eigen.ZIP"), datei, level);
        const std::string eigen = ReadFileBytes(dir.File("eigen.ZIP"));
        EXPECT_TRUE(eigen == LibraryArchive(dir.File("bibliothek.ZIP"), datei, level));
        EXPECT_LT(eigen.size(), inhalt.size() + 200);

        ASSERT_TRUE(blobzip::UnzipFirstMember(dir.File("eigen.ZIP"), dir.File("aus.TMP")));
        EXPECT_TRUE(ReadFileBytes(dir.File("aus.TMP")) == inhalt);
    }
}

TEST(BlobZip, AFullDiskFailsTheArchiveAndLeavesNone)
{
    TempDir dir;
    const std::string datei = dir.File("EDB.TMP");
    // The archive fits the file stream's buffer: the disk is found full
    // only when the archive is finished.
    WriteFileAtomic(datei, Signal(FileBufferSize() / 2));
    const std::string archiv = dir.File("EDZ.ZIP");
    const FileSizeLimit voll(FileBufferSize() / 8);
    try {
        blobzip::ZipFile(archiv, datei, 3);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(archiv), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(std::strerror(EFBIG)), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(FileExists(archiv));
}

TEST(BlobZip, MissingFilesAreNamed)
{
    TempDir dir;
    for (const auto& versuch :
         {std::function<void()>([&] { blobzip::ZipFile(dir.File("a.ZIP"), dir.File("fehlt"), 3); }),
          std::function<void()>(
              [&] { blobzip::UnzipFirstMember(dir.File("fehlt.ZIP"), dir.File("aus")); })}) {
        try {
            versuch();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find("fehlt"), std::string::npos) << e.Message();
        }
    }
    EXPECT_FALSE(FileExists(dir.File("a.ZIP")));
    EXPECT_FALSE(FileExists(dir.File("aus")));
}

}  // namespace
