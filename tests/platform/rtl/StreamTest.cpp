/*
 * Checks the binary format that the streams share and the ways they refuse bad input. Values are
 * written to a memory stream and compared byte by byte, then read back from position 0 in the
 * order they were written, since the bytes carry no type. Damaged lengths and counts past the end
 * must raise read errors. File streams are opened in various modes to show which opens may coexist
 * and which exception each refusal gives.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "support/TempDir.h"

TEST(Stream, LittleEndianValuesRoundTrip)
{
    TMemoryStream m;
    m.WriteInt16(-2);
    m.WriteInt32(0x01020304);
    m.WriteInt64(-5);
    m.WriteSingle(1.5f);
    m.WriteDouble(-0.25);
    m.WriteString("Müller €");
    // Offset 2 skips the int16. The low byte of 0x01020304 comes first.
    EXPECT_EQ(m.Bytes().substr(2, 4), std::string("\x04\x03\x02\x01", 4));
    // Counted string: int32 length, then the CP1252 bytes.
    EXPECT_EQ(m.Bytes().substr(26), std::string("\x08\0\0\0M\xFCller \x80", 12));

    m.SetPosition(0);
    EXPECT_EQ(m.ReadInt16(), -2);
    EXPECT_EQ(m.ReadInt32(), 0x01020304);
    EXPECT_EQ(m.ReadInt64(), -5);
    EXPECT_EQ(m.ReadSingle(), 1.5f);
    EXPECT_EQ(m.ReadDouble(), -0.25);
    EXPECT_EQ(m.ReadString(), "Müller €");
    EXPECT_EQ(m.Remaining(), 0);
    EXPECT_THROW(m.ReadByte(), EReadError);
}

TEST(Stream, CountedStringRefusesCharactersCp1252CannotHold)
{
    TMemoryStream m;
    // Gives the stream 4 bytes beforehand, so a length prefix written before the refusal would
    // show as a size of 8.
    m.WriteInt32(7);
    for (const char* text : {"łagodny", "Κολπική", "窦性心律", "Befund 😀"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(m.WriteString(text), EConvertError);
        EXPECT_EQ(m.Size(), 4);  // nothing written
    }
}

TEST(Stream, BadLengthsAreRejectedBeforeAllocating)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"negative", std::string("\xFF\xFF\xFF\xFF", 4) + "abc"},
        {"beyond the end", std::string("\x05\0\0\0", 4) + "abcd"},
        {"huge", std::string("\xFF\xFF\xFF\x7F", 4)},
        {"truncated length", std::string("\x05\0", 2)},
    };
    for (const Case& c : cases) {
        TMemoryStream m(c.bytes);
        EXPECT_THROW(m.ReadString(), EReadError) << c.name;
    }
    TMemoryStream m(std::string(12, 'x'));
    // 3 items of 4 bytes use up the 12 exactly, which is still allowed.
    EXPECT_NO_THROW(m.CheckCount(3, 4));
    EXPECT_THROW(m.CheckCount(4, 4), EReadError);
    // The product of count and item size does not fit in 64 bits, so a check that simply
    // multiplied could wrap round and let it pass.
    EXPECT_THROW(m.CheckCount(INT64_MAX / 2, 8), EReadError);
    EXPECT_THROW(m.ReadBytes(-1), EReadError);
}

TEST(Stream, FileStreamModes)
{
    TempDir dir;
    std::string path = dir.File("daten.bin");
    EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
    {
        TFileStream f(path, fmCreate);
        f.WriteInt32(7);
        f.WriteString("Ä");
    }
    {
        TFileStream reader(path, fmOpenRead | fmShareDenyWrite);
        // A second shared reader is fine, an exclusive open is not.
        TFileStream second(path, fmOpenRead | fmShareDenyWrite);
        EXPECT_THROW(TFileStream(path, fmOpenReadWrite | fmShareExclusive), EFOpenError);
        // Creating over a file in use fails without truncating it.
        EXPECT_THROW(TFileStream(path, fmCreate), EFCreateError);
        // 4 bytes for the integer, 4 for the length and 1 for "Ä" in CP1252. The size also shows
        // that the refused fmCreate cut nothing off.
        EXPECT_EQ(reader.Size(), 9);
        EXPECT_EQ(reader.ReadInt32(), 7);
        EXPECT_EQ(reader.ReadString(), "Ä");
        EXPECT_THROW(reader.WriteInt32(1), EWriteError);
    }
    TMemoryStream copy;
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.Size(), 9);
    EXPECT_THROW(TFileStream(dir.File("fehlt/x.bin"), fmCreate), EFCreateError);
}

// A fifo or a folder is refused at once: opening a fifo would wait for a
// writer.
TEST(Stream, FileStreamRefusesWhatIsNoRegularFile)
{
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.Path()}) {
        SCOPED_TRACE(path);
        for (const unsigned mode : {unsigned(fmOpenRead), unsigned(fmOpenReadWrite)})
            EXPECT_THROW(TFileStream(path, mode), EFOpenError);
        EXPECT_THROW(TFileStream(path, fmCreate), EFCreateError);
    }
}

TEST(Stream, CopyFromCopiesWholeOrPart)
{
    TMemoryStream src(std::string("0123456789"));
    TMemoryStream dst;
    // A count of 0 copies the whole source, not nothing.
    dst.CopyFrom(src, 0);
    EXPECT_EQ(dst.Bytes(), "0123456789");
    src.SetPosition(8);
    // From position 8 only 2 of the 10 bytes remain, so a copy of 3 has to fail.
    EXPECT_THROW(dst.CopyFrom(src, 3), EReadError);
}
