/*
 * Checks how a blob that points to an external raw data file is stored, loaded and given its
 * folder and file name. The tests build the expected reference record by hand, load it into a blob
 * through BlobTest's helpers, and compare the blob's fields, content and rewritten record. Errors
 * are reported through message boxes, so a recorder counts them. The fixture points the facade at
 * the test's raw folder, which the folder test then overrides step by step.
 */
#include "db/record/BlobTestSupport.h"
#include "db/record/rawfile/RawFileRef.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// Builds the expected record: 15 tag bytes, a 4-byte length that counts the name and one
// terminator, the name, and two zero bytes. For "X.LZE" the length is 6 and the record has 26
// bytes.
std::string Reference(const std::string& name)
{
    // The explicit 15 keeps the two zero bytes; without it the string would end at the bar.
    std::string r("ZuzOVRawFile|\0\0", 15);
    const int32_t n = int32_t(name.size() + 1);
    r.append(reinterpret_cast<const char*>(&n), 4);
    r += name;
    r.append(2, '\0');
    return r;
}

std::string RegString(const char* name)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
    EXPECT_TRUE(reg.OpenKey(kZuzOVKey, true));
    return reg.ReadString(name);
}

void SetRegString(const char* name, const std::string& value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kZuzOVKey, true));
    reg.WriteString(name, value);
}

class RawFileTest : public BlobTest {
protected:
    RawFileTest() { facade_.rawPath = RawDir(); }
};

TEST_F(RawFileTest, ReferenceRecordIsWrittenByteForByte)
{
    TRawHolder h(&facade_);
    h.Blob().SetbRawFile(true);
    h.Blob().asRawFileName = "X.LZE";
    EXPECT_EQ(Stored(h.Blob()), Reference("X.LZE"));
    h.Blob().asRawFileName = "Y";  // a shorter record replaces a longer one
    EXPECT_EQ(Stored(h.Blob()), Reference("Y"));
}

TEST_F(RawFileTest, ReferenceRecordRefusesANameCp1252CannotHold)
{
    TMemoryStream s;
    WriteRawFileRef(s, "Müller.LZE");
    // The length is taken from the converted name: ten cp1252 bytes plus the terminator give 11.
    EXPECT_EQ(s.Bytes(), Reference("M\xfcller.LZE"));
    TMemoryStream refused;
    EXPECT_THROW(WriteRawFileRef(refused, "Łódź.LZE"), EConvertError);
    // The refusal comes before the first byte is written, so no half record is left in the stream.
    EXPECT_EQ(refused.Size(), 0);
}

TEST_F(RawFileTest, ReferenceOpensTheRawFileReadOnly)
{
    WriteFileAtomic(RawDir() + "X.LZE", "signal");
    TRawHolder h(&facade_);
    Load(h.Blob(), Reference("X.LZE"));
    TEigenschaft& e = h.Blob();
    EXPECT_EQ(e.nSpeicherort, 2);
    EXPECT_TRUE(e.bRawFile);
    EXPECT_TRUE(e.bRawFileReadOnly);
    EXPECT_FALSE(e.bTempFile);
    EXPECT_EQ(e.asRawFileName, "X.LZE");
    EXPECT_EQ(e.asFileName, RawDir() + "X.LZE");
    EXPECT_EQ(Content(e), "signal");
    EXPECT_THROW(e.stmAktuell->WriteBuffer("x", 1), EStreamError);
    EXPECT_EQ(Stored(e), Reference("X.LZE"));
}

TEST_F(RawFileTest, MissingRawFileIsAnErrorEveryTimeAndNeverCreated)
{
    // One recorder spans both attempts, so the count must grow by one with each load.
    TMessageBoxRecorder boxes;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        TRawHolder h(&facade_);
        Load(h.Blob(), Reference("X.LZE"));
        ASSERT_EQ(boxes.Count(), std::size_t(attempt));
        EXPECT_EQ(boxes.Last().Text, "Das Rohdatenfile " + RawDir() + "X.LZE ist nicht vorhanden!");
        EXPECT_FALSE(FileExists(RawDir() + "X.LZE"));
        EXPECT_EQ(Content(h.Blob()), "");
        // The reference survives a rewrite.
        EXPECT_EQ(Stored(h.Blob()), Reference("X.LZE"));
    }
}

TEST_F(RawFileTest, UnsafeOrMissingNamesAreRejected)
{
    // The absolute path in the list names this existing file, so its rejection cannot come from a
    // missing file.
    WriteFileAtomic(tmp_.File("secret"), "s");
    const std::string unsafe[] = {"../secret", "sub/X.LZE", "..\\X.LZE",
                                  "C:X.LZE",   "..",        tmp_.File("secret")};
    for (const std::string& name : unsafe) {
        TMessageBoxRecorder boxes;
        TRawHolder h(&facade_);
        Load(h.Blob(), Reference(name));
        ASSERT_EQ(boxes.Count(), 1u) << name;
        EXPECT_NE(boxes.Last().Text.find("Ungültiger Rohdatendateiname"), std::string::npos);
        EXPECT_EQ(h.Blob().stmFile, nullptr) << name;
        EXPECT_EQ(Content(h.Blob()), "");
    }
    TMessageBoxRecorder boxes;
    TRawHolder h(&facade_);
    Load(h.Blob(), Reference(""));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Der Rohdatendateiname fehlt!");
    EXPECT_EQ(h.Blob().asRawFileName.substr(0, 3), "RAW");

    std::string tooLong = Reference("X.LZE");
    // Changes the low byte of the little-endian length from 6 to 127, while only 7 bytes follow
    // the length.
    tooLong[15] = '\x7F';  // length far beyond the record
    TRawHolder d(&facade_);
    Load(d.Blob(), tooLong);
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(d.Blob().bRawFile);
}

TEST_F(RawFileTest, RawDataFolderComesFromFacadeThenRegistryThenDatabaseFile)
{
    TRawHolder h(&facade_);
    EXPECT_EQ(h.Blob().GetasRawFilePath(), RawDir());
    facade_.useAltDB = true;
    facade_.altRawPath = "/alt/raw";
    EXPECT_EQ(h.Blob().GetasRawFilePath(), "/alt/raw/");

    // With the facade's path empty the registry value is used, and it is written back with its
    // closing slash.
    facade_.useAltDB = false;
    facade_.rawPath.clear();
    SetRegString("asRawFilePath", "/data/raw");
    EXPECT_EQ(h.Blob().GetasRawFilePath(), "/data/raw/");
    EXPECT_EQ(RegString("asRawFilePath"), "/data/raw/");

    SetRegString("asRawFilePath", "");
    // With no path set anywhere, the folder is RAW beside the database file; it is created and
    // recorded in the registry.
    SetRegString("UNCDBFile", raw_.File("db/QUILL.FDB"));
    auto loose = Blob();  // no facade at all
    EXPECT_EQ(loose->GetasRawFilePath(), raw_.File("db/RAW/"));
    EXPECT_TRUE(DirectoryExists(raw_.File("db/RAW")));
    EXPECT_EQ(RegString("asRawFilePath"), raw_.File("db/RAW/"));
}

TEST_F(RawFileTest, NewRawFileNameReplacesTheExtension)
{
    TRawHolder h(&facade_);
    // The dot is optional and a longer extension is cut to three characters, so "LZEX" also gives
    // ".LZE".
    for (const char* ext : {"LZE", ".LZE", "LZEX"}) {
        const std::string name = h.Blob().NewRawFileName("LZR", ext);
        EXPECT_EQ(ExtractFilePath(name), RawDir());
        EXPECT_EQ(ExtractFileName(name).substr(0, 3), "LZR");
        EXPECT_EQ(ExtractFileExt(name), ".LZE") << ext;
    }
    EXPECT_EQ(ExtractFileExt(h.Blob().NewRawFileName("LZR", "")), ".TMP");
}

}  // namespace
