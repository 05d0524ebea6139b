/*
 * Packs one file into a fresh archive and unpacks an archive's first member, both through libzip.
 * Either way Open puts the archive on a TArchiveFile and returns an owner that discards the handle
 * on an early exit. libzip reads the input only in zip_close, so the objects behind the sources
 * must still be alive then. Failures leave as Exception, after a half-written output has been
 * removed.
 */
#include "db/record/blob/BlobZip.h"

#include "db/record/blob/ZipFiles.h"
#include "platform/rtl/Exception.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace blobzip {
namespace {

// Discarding drops pending changes without writing them, so an early exit from ZipFile creates no
// archive.
struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct MemberCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using MemberPtr = std::unique_ptr<zip_file_t, MemberCloser>;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void Fail(const std::string& what, const std::string& path, zip_t* za)
{
    std::string msg = what + " " + path;
    if (za)
        msg += ": " + std::string(zip_strerror(za));
    throw Exception(msg);
}

[[noreturn]] void OpenFailed(const std::string& path, zip_error_t& error)
{
    std::string msg =
        "ZIP-Archiv kann nicht geöffnet werden: " + path + ": " + zip_error_strerror(&error);
    // The message text belongs to error, so it is copied into msg before error is released.
    zip_error_fini(&error);
    throw Exception(msg);
}

// The archive on a source it takes over; a source it refuses is freed.
ArchivePtr Open(zip_source_t* source, int flags, const std::string& path, zip_error_t& error)
{
    if (!source)
        OpenFailed(path, error);
    zip_t* za = zip_open_from_source(source, flags, &error);
    if (!za) {
        zip_source_free(source);
        OpenFailed(path, error);
    }
    zip_error_fini(&error);
    return ArchivePtr(za);
}

}  // namespace

void ZipFile(const std::string& archivePath, const std::string& filePath, int level)
{
    std::error_code ec;
    fs::remove(archivePath, ec);
    // Both outlive the archive that reads and writes through them.
    TArchiveFile output(archivePath);
    TBufferedInput input(filePath);
    zip_error_t error;
    zip_error_init(&error);
    ArchivePtr za = Open(output.Source(&error), ZIP_CREATE | ZIP_TRUNCATE, archivePath, error);
    // Errors go into the archive's own error, which is where Fail looks for them.
    zip_source_t* src = input.Source(zip_get_error(za.get()));
    if (!src)
        Fail("Datei kann nicht gelesen werden:", filePath, za.get());
    const std::string member = fs::path(filePath).filename().string();
    zip_int64_t idx = zip_file_add(za.get(), member.c_str(), src, ZIP_FL_ENC_GUESS);
    if (idx < 0) {
        zip_source_free(src);
        Fail("Datei kann nicht archiviert werden:", filePath, za.get());
    }
    // Clamps the level, so -3 becomes 0 and 12 becomes 9; libzip takes 0 as its default level, not
    // as uncompressed.
    if (level < 0)
        level = 0;
    if (level > 9)
        level = 9;
    if (zip_set_file_compression(za.get(), idx, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) <
        0)
        Fail("Kompression kann nicht gesetzt werden:", archivePath, za.get());
    // The input is read, deflated and written here; after a failed close za is still ours. The
    // message is built before the reset because zip_strerror's text belongs to the archive, and
    // the archive is discarded before its file is removed.
    if (zip_close(za.get()) < 0) {
        // The file stream's own words say what kept the archive from the disk.
        std::string msg = "ZIP-Archiv kann nicht geschrieben werden: " + archivePath + ": " +
                          (output.Fault().empty() ? zip_strerror(za.get()) : output.Fault());
        za.reset();
        fs::remove(archivePath, ec);
        throw Exception(msg);
    }
    za.release();  // zip_close freed it
}

bool UnzipFirstMember(const std::string& archivePath, const std::string& outPath)
{
    TArchiveFile archive(archivePath);
    zip_error_t error;
    zip_error_init(&error);
    ArchivePtr za = Open(archive.Source(&error), ZIP_RDONLY, archivePath, error);
    if (zip_get_num_entries(za.get(), 0) < 1)
        return false;
    MemberPtr zf(zip_fopen_index(za.get(), 0, 0));
    if (!zf)
        Fail("ZIP-Eintrag kann nicht gelesen werden:", archivePath, za.get());

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(outPath.c_str(), "wb"));
    if (!out)
        throw Exception("Datei kann nicht angelegt werden: " + outPath);
    std::vector<char> buf(1 << 20);
    std::string failure;
    for (;;) {
        zip_int64_t n = zip_fread(zf.get(), buf.data(), buf.size());
        // Zero is the end of the member, a negative count a fault. A checksum mismatch shows only
        // at the end, when the bad data is already written, so outPath has to go.
        if (n < 0) {
            failure =
                "ZIP-Eintrag ist beschädigt: " + archivePath + ": " + zip_file_strerror(zf.get());
            break;
        }
        if (n == 0)
            break;
        if (std::fwrite(buf.data(), 1, static_cast<std::size_t>(n), out.get()) !=
            static_cast<std::size_t>(n)) {
            failure = "Datei kann nicht geschrieben werden: " + outPath;
            break;
        }
    }
    // fclose writes out what stdio still buffers, so a full disk may show only here. release()
    // keeps the owner from closing twice, and an earlier failure keeps its message.
    if (std::fclose(out.release()) != 0 && failure.empty())
        failure = "Datei kann nicht geschrieben werden: " + outPath;
    if (!failure.empty()) {
        std::error_code ec;
        fs::remove(outPath, ec);
        throw Exception(failure);
    }
    return true;
}

bool LooksLikeArchive(const unsigned char* head, std::size_t n)
{
    static const unsigned char sig20[6] = {0x50, 0x4B, 0x03, 0x04, 0x14, 0x00};
    static const unsigned char sig10[6] = {0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00};
    // The length is tested first, so memcmp does not read past a shorter head.
    return n >= 6 && (std::memcmp(head, sig20, 6) == 0 || std::memcmp(head, sig10, 6) == 0);
}

}  // namespace blobzip
