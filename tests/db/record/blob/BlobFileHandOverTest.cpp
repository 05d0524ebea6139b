// A blob's file that is handed on (named by its row, compressed by the zip
// library, filled from the database) holds all that was written by then;
// a full disk is told there, and what could not be written stays for
// another attempt.

#include <cstring>
#include <optional>

#include "db/record/BlobTestSupport.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/FileSizeLimit.h"

namespace {

constexpr std::size_t kMehr = 100000;  // beyond the limit, within a file stream's buffer
constexpr rlim_t kGrenze = 50000;

// Appends in small writes, as record writers do: the bytes stay buffered.
void Anhaengen(TEigenschaft& e, const std::string& bytes)
{
    e.stmAktuell->SetPosition(e.stmAktuell->Size());
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
        e.stmAktuell->WriteBuffer(bytes.data() + at,
                                  std::min<std::size_t>(1000, bytes.size() - at));
}

TEST_F(BlobTest, ARawFileHoldsAllItsBytesWhenItsRowNamesIt)
{
    facade_.rawPath = RawDir();
    TRawHolder writer(&facade_);
    TEigenschaft& raw = writer.Blob();
    const std::string path = NewRawFile(raw);
    const std::string inhalt = Pattern(kMehr);
    Anhaengen(raw, inhalt);
    const std::string ref = Stored(raw);
    EXPECT_TRUE(ReadFileBytes(path) == inhalt);

    const std::string mehr = Pattern(kMehr + 7).substr(7);
    Anhaengen(raw, mehr);
    {
        const FileSizeLimit voll(kMehr + kGrenze);
        EXPECT_THROW(Stored(raw), EWriteError);
    }
    EXPECT_EQ(Stored(raw), ref);
    EXPECT_TRUE(ReadFileBytes(path) == inhalt + mehr);
}

TEST_F(BlobTest, AFullDiskIsToldWhenACompressedBlobIsStored)
{
    auto e = Blob();
    e->nMaxMemoryStreamSize = 0;
    Load(*e, "Anfang");
    ASSERT_EQ(e->nSpeicherort, 1);
    Anhaengen(*e, Pattern(kMehr));
    e->bKomprimiert = true;
    {
        const FileSizeLimit voll(kGrenze);
        EXPECT_THROW(Stored(*e), EWriteError);
    }
    auto gelesen = Blob();
    gelesen->bKomprimiert = true;
    Load(*gelesen, Stored(*e));
    EXPECT_TRUE(Content(*gelesen) == "Anfang" + Pattern(kMehr));
}

// A compressed blob whose archive cannot be had (no temporary file, a full
// temporary folder) is stored as it is, without a word: the content, in
// memory or in its file, is what the column gets.
TEST_F(BlobTest, AnArchiveThatCannotBeHadLeavesTheContentAsItIs)
{
    const struct {
        const char* label;
        bool inDatei;     // the content lives in a file already
        bool ohneOrdner;  // no temporary file at all, else a disk full at the limit
    } faelle[] = {
        {"in memory, no temporary file", false, true},
        {"in memory, temporary folder full", false, false},
        {"in its file, no archive file", true, true},
        {"in its file, temporary folder full", true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.label);
        TMessageBoxRecorder boxes;
        auto e = Blob();
        const std::string inhalt = Pattern(kMehr);
        if (f.inDatei) {
            e->nMaxMemoryStreamSize = 0;
            Load(*e, inhalt);
            ASSERT_EQ(e->nSpeicherort, 1);
        } else {
            Fill(*e, inhalt);
            ASSERT_EQ(e->nSpeicherort, 0);
        }
        e->bKomprimiert = true;
        std::string gespeichert;
        {
            TempDir datei;
            const std::string unter = datei.File("datei");
            WriteFileAtomic(unter, "x");
            std::optional<ScopedTmpDir> ohne;
            std::optional<FileSizeLimit> voll;
            if (f.ohneOrdner)
                ohne.emplace(unter + "/tmp");
            else
                voll.emplace(1000);  // below the archive too
            gespeichert = Stored(*e);
        }
        EXPECT_TRUE(gespeichert == inhalt);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_TRUE(Content(*e) == inhalt);
        EXPECT_EQ(e->asZipFileName, "");
    }
}

TEST_F(BlobTest, ABlobReadIntoAFileOnAFullDiskFailsTheRead)
{
    auto e = Blob();
    e->nMaxMemoryStreamSize = 0;
    {
        const FileSizeLimit voll(kGrenze);
        EXPECT_THROW(Load(*e, Pattern(kMehr)), EWriteError);
    }
    Load(*e, Pattern(kMehr));
    EXPECT_TRUE(ReadFileBytes(e->asFileName) == Pattern(kMehr));
}

TEST_F(BlobTest, ABlobMovedIntoAFileIsThereAtOnce)
{
    auto e = Blob();
    Fill(*e, Pattern(kMehr));
    e->SetbForceFileStream(true);
    ASSERT_EQ(e->nSpeicherort, 1);
    EXPECT_TRUE(ReadFileBytes(e->asFileName) == Pattern(kMehr));
}

// An attached file the blob lets go of (here to open it read-only) gets
// all that was written into it first; a full disk is told.
TEST_F(BlobTest, AnAttachedFileGetsAllThatWasWrittenWhenItIsLetGo)
{
    TMessageBoxRecorder boxes;
    const std::string doc = raw_.File("befund.pdf");
    WriteFileAtomic(doc, "%PDF");
    for (const bool voll : {false, true}) {
        SCOPED_TRACE(voll);
        auto e = Blob();
        e->SetasFileName(doc);
        Anhaengen(*e, Pattern(kMehr));
        if (voll) {
            const FileSizeLimit grenze(kGrenze);
            e->SetbReadOnly(true);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(boxes.Last().Text.find(std::strerror(EFBIG)), std::string::npos)
                << boxes.Last().Text;
        } else {
            e->SetbReadOnly(true);
            EXPECT_EQ(boxes.Count(), 0u);
            EXPECT_TRUE(ReadFileBytes(doc) == "%PDF" + Pattern(kMehr));
            EXPECT_TRUE(Content(*e) == "%PDF" + Pattern(kMehr));
        }
    }
}

TEST_F(BlobTest, APropertyLetGoOnAFullDiskRaisesNothing)
{
    const std::string doc = raw_.File("befund.pdf");
    WriteFileAtomic(doc, "%PDF");
    auto e = Blob();
    e->SetasFileName(doc);
    Anhaengen(*e, Pattern(kMehr));
    const FileSizeLimit grenze(kGrenze);
    EXPECT_NO_THROW(e.reset());
}

}  // namespace
