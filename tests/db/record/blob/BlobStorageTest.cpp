/*
 * Checks where a blob's bytes live (memory, temporary file or raw file) and how they survive being
 * loaded, compressed, cleared and released. The tests put bytes in with Load or Fill, switch flags
 * on the blob, then compare Content, the blob as its user sees it, with Stored, the bytes meant
 * for the database column. The two differ for a compressed blob, where Stored is a ZIP archive,
 * and for a raw file, where it is a short reference. Flags that describe a column must be set
 * before Load, and several tests end by counting temporary files to prove that released blobs
 * leave none.
 */
#include <regex>

#include <zlib.h>

#include "db/record/BlobTestSupport.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// Matches the whole bare name: prefix, 14 digits, 8 lower-case hex digits, extension, as in
// EDB20170726143005a1b2c3d4.TMP. The backslash escapes only the first character of ext, so ext
// must start with its dot.
bool IsTempName(const std::string& path, const std::string& prefix, const std::string& ext)
{
    return std::regex_match(ExtractFileName(path),
                            std::regex(prefix + "[0-9]{14}[0-9a-f]{8}\\" + ext));
}

TEST_F(BlobTest, MemoryLimitDecidesBetweenMemoryAndTemporaryFile)
{
    auto e = Blob();
    e->nMaxMemoryStreamSize = 64;
    // The limit is inclusive: 64 bytes at a limit of 64 stay in memory, 65 go to a file.
    Load(*e, Pattern(64));
    // nSpeicherort is 0 for memory, 1 for a file and 2 for a raw file.
    EXPECT_EQ(e->nSpeicherort, 0);
    EXPECT_EQ(Content(*e), Pattern(64));

    Load(*e, Pattern(65));
    EXPECT_EQ(e->nSpeicherort, 1);
    EXPECT_TRUE(e->bTempFile);
    EXPECT_TRUE(IsTempName(e->asFileName, "EDB", ".TMP")) << e->asFileName;
    EXPECT_EQ(ExtractFilePath(e->asFileName), TempDirectory());
    EXPECT_EQ(Content(*e), Pattern(65));

    // The flag outranks the size limit: five bytes would fit into 64 but still go to a file.
    e->SetbForceFileStream(true);
    Load(*e, "small");
    EXPECT_EQ(e->nSpeicherort, 1);
    EXPECT_TRUE(e->bForceFileStream);
    EXPECT_EQ(TempFileCount(), 1u);  // the previous file went with the reset

    e.reset();
    EXPECT_EQ(TempFileCount(), 0u);
}

TEST_F(BlobTest, CompressedColumnIsAOneMemberZipThatReadsBack)
{
    // The empty string is included because even a blob without bytes must become a complete
    // archive.
    for (const std::string& content : {Pattern(3000), std::string()}) {
        auto writer = Blob();
        Fill(*writer, content);
        writer->SetbKomprimiert(true);
        EXPECT_EQ(writer->nSpeicherort, 1);
        const std::string stored = Stored(*writer);
        // A ZIP local header has 30 fixed bytes before the name; the fixed offsets read below rely
        // on them.
        ASSERT_GE(stored.size(), 30u);
        EXPECT_EQ(stored.substr(0, 4), "PK\x03\x04");
        // Version needed to extract, low byte first: 20 or 10. The explicit length 2 keeps the
        // zero byte, at which a plain literal would end.
        EXPECT_TRUE(stored.substr(4, 2) == std::string("\x14\x00", 2) ||
                    stored.substr(4, 2) == std::string("\x0A\x00", 2));
        // The member is the blob's file under its bare name.
        const uint16_t nameLen = uint8_t(stored[26]) | uint8_t(stored[27]) << 8;
        EXPECT_EQ(stored.substr(30, nameLen), ExtractFileName(writer->asFileName));
        EXPECT_EQ(Content(*writer), content);  // the blob itself is unchanged

        auto reader = Blob();
        reader->bKomprimiert = true;  // declared compressed by its record
        Load(*reader, stored);
        EXPECT_EQ(Content(*reader), content);
        EXPECT_TRUE(reader->bKomprimiert);
        EXPECT_TRUE(reader->bTempFile);
        EXPECT_TRUE(IsTempName(reader->asFileName, "UZP", ".TMP")) << reader->asFileName;
        // Written back, it is compressed again.
        EXPECT_EQ(Stored(*reader).substr(0, 4), "PK\x03\x04");
    }
    EXPECT_EQ(TempFileCount(), 0u);
}

TEST_F(BlobTest, ZipLookingPlainBlobIsUnpackedButNotRewrittenCompressed)
{
    auto packer = Blob();
    Fill(*packer, "member content");
    packer->SetbKomprimiert(true);
    const std::string archive = Stored(*packer);

    auto plain = Blob();
    // The flag is not set here, so the archive is recognised by its content alone.
    Load(*plain, archive);
    EXPECT_EQ(Content(*plain), "member content");
    EXPECT_FALSE(plain->bKomprimiert);
    EXPECT_EQ(Stored(*plain), "member content");
}

// The low n bytes of v, lowest first, as ZIP stores numbers: Le(10, 2) gives 0A 00.
std::string Le(uint32_t v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// A one-member archive with a stored (uncompressed) member, version 1.0 needed,
// as another ZIP writer makes it.
std::string StoredArchive(const std::string& name, const std::string& data)
{
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
    // The 26 bytes that the local and the central header share, from version needed to extra field
    // length. Both sizes are equal because method 0 stores the data as it is.
    const std::string common = Le(10, 2) + Le(0, 2) + Le(0, 2) + Le(0x5A00, 2) + Le(0x5A21, 2) +
                               Le(crc, 4) + Le(uint32_t(data.size()), 4) +
                               Le(uint32_t(data.size()), 4) + Le(uint32_t(name.size()), 2) +
                               Le(0, 2);
    const std::string local = "PK\x03\x04" + common + name + data;
    // The last Le(0, 4) is the local header's offset, zero because the archive begins with it.
    const std::string central = "PK\x01\x02" + Le(20, 2) + common + Le(0, 2) + Le(0, 2) + Le(0, 2) +
                                Le(0, 4) + Le(0, 4) + name;
    // The end record gives the central directory's size, then its offset, which equals the length
    // of the local part.
    return local + central + "PK\x05\x06" + Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(1, 2) +
           Le(uint32_t(central.size()), 4) + Le(uint32_t(local.size()), 4) + Le(0, 2);
}

TEST_F(BlobTest, ArchivesOfOtherWritersAreRead)
{
    const std::string archive = StoredArchive("dir/EDB20170726143005a1b2c3d4.TMP", "Befundtext");
    ASSERT_EQ(archive.substr(4, 2), std::string("\x0A\x00", 2));
    auto e = Blob();
    e->bKomprimiert = true;
    Load(*e, archive);
    EXPECT_EQ(Content(*e), "Befundtext");
    // The member's own path must not decide where its content is unpacked.
    EXPECT_FALSE(FileExists(tmp_.File("dir/EDB20170726143005a1b2c3d4.TMP")));
}

TEST_F(BlobTest, DamagedArchiveKeepsTheStoredBytes)
{
    TMessageBoxRecorder boxes;
    // Signature and version are valid, so the bytes pass for an archive and only unpacking them
    // fails.
    const std::string damaged = std::string("PK\x03\x04\x14\x00", 6) + Pattern(200);
    auto e = Blob();
    e->bKomprimiert = true;
    Load(*e, damaged);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(Content(*e), damaged);
    e.reset();
    EXPECT_EQ(TempFileCount(), 0u);
}

TEST_F(BlobTest, LargeBlobThroughEveryPlace)
{
    // Compared with == so that a failure does not print 20 MB.
    const std::string big = Pattern(20 * 1024 * 1024);
    auto mem = Blob();
    mem->nMaxMemoryStreamSize = 64 * 1024 * 1024;
    Load(*mem, big);
    EXPECT_EQ(mem->nSpeicherort, 0);
    EXPECT_TRUE(Stored(*mem) == big);

    // No limit is set here, so this relies on the default being below 20 MB.
    auto file = Blob();
    Load(*file, big);
    EXPECT_EQ(file->nSpeicherort, 1);
    EXPECT_TRUE(Content(*file) == big);

    file->SetbKomprimiert(true);
    const std::string zipped = Stored(*file);
    EXPECT_LT(zipped.size(), big.size());
    auto unzipped = Blob();
    unzipped->bKomprimiert = true;
    Load(*unzipped, zipped);
    EXPECT_TRUE(Content(*unzipped) == big);

    facade_.rawPath = RawDir();
    std::string ref;
    {
        // The writer is gone before the reader loads, so the content can only come from the raw
        // file that ref names.
        TRawHolder writer(&facade_);
        TEigenschaft& raw = writer.Blob();
        NewRawFile(raw);
        raw.stmFile->WriteBuffer(big.data(), big.size());
        ref = Stored(raw);
    }
    EXPECT_LT(ref.size(), 64u);
    TRawHolder reader(&facade_);
    Load(reader.Blob(), ref);
    EXPECT_TRUE(Content(reader.Blob()) == big);
}

TEST_F(BlobTest, FlagsWithSideEffects)
{
    auto e = Blob();
    Fill(*e, "abc");
    // Even setting the flag to false leaves the blob in a temporary file of its own.
    e->SetbKomprimiert(false);
    EXPECT_EQ(e->nSpeicherort, 1);
    EXPECT_TRUE(e->bTempFile);
    EXPECT_EQ(Content(*e), "abc");

    const std::string name = e->asFileName;
    // Read-only keeps the same file and its ownership; only writing through the current stream now
    // throws.
    e->SetbReadOnly(true);
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(e->asFileName, name);
    EXPECT_TRUE(e->bTempFile);
    EXPECT_EQ(Content(*e), "abc");
    EXPECT_THROW(e->stmAktuell->WriteBuffer("x", 1), EStreamError);

    e->SetbRawFile(true);
    EXPECT_EQ(e->nSpeicherort, 2);
}

TEST_F(BlobTest, ClearEmptiesOwnedFilesButNeverDeletesAttachedOnes)
{
    auto owned = Blob();
    Fill(*owned, "abc");
    owned->MemToFileStream();
    // Clear empties the blob but keeps its temporary file, which it still owns.
    owned->Clear();
    EXPECT_EQ(Content(*owned), "");
    EXPECT_TRUE(owned->bTempFile);
    EXPECT_TRUE(FileExists(owned->asFileName));

    const std::string doc = raw_.File("befund.pdf");
    WriteFileAtomic(doc, "%PDF");
    auto attached = Blob();
    attached->SetbReadOnly(true);
    attached->SetasFileName(doc);
    EXPECT_EQ(Content(*attached), "%PDF");
    // For an attached document Clear empties only the blob's view; neither it, nor the reset, nor
    // the blob's end may touch the file on disk.
    attached->Clear();
    EXPECT_EQ(Content(*attached), "");
    attached->ResetStream();
    attached.reset();
    EXPECT_EQ(ReadFileBytes(doc), "%PDF");
}

}  // namespace
