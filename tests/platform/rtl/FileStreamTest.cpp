// The file stream behaves as the file itself though it reads and writes
// through a buffer: each case runs on a file and on a memory stream, which
// must agree after every step and in the bytes the file holds at the end.
// A write the file cannot take is told at the write or at Flush.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/TempDir.h"

namespace {

// The cases give their offsets relative to the buffer size, so they fall on either side of its
// edge whatever FileBufferSize returns.
const int64_t B = int64_t(FileBufferSize());

// Reads through a stream of its own, so it sees only what has reached the file, not what a
// TFileStream still buffers. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int64_t FileSize(const std::string& path)
{
    return int64_t(std::filesystem::file_size(path));
}

struct Op {
    enum Kind { Seek, Write, Read, SetSize, Flush } kind;
    int64_t value = 0;  // position, byte count or size
    int64_t chunk = 0;  // a write or read in calls of this many bytes; 0: one call
};

// The ops run in order on one stream that starts empty at position 0. Each op begins where the one
// before it left the position.
struct Case {
    const char* name;
    std::vector<Op> ops;
};

// Bytes that differ from their neighbours and from one write to the next.
std::string Bytes(int64_t n, int serial)
{
    // Byte i is i * 31 + serial * 7 + i / 251, modulo 256. With serial 1 the bytes begin 7, 38,
    // 69. Without the last term the pattern would repeat after 256 bytes; with it byte 256 is 8
    // where byte 0 is 7, so a block put down 256 bytes off is noticed.
    std::string s(std::size_t(n), '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = char((i * 31 + std::size_t(serial) * 7 + i / 251) & 0xFF);
    return s;
}

// Runs one step on a stream; what a read returned, else empty.
std::string Step(TStream& s, const Op& op, int serial)
{
    // Cuts op.value into calls of op.chunk bytes, the last one shorter: 10 bytes in chunks of 3
    // give calls of 3, 3, 3 and 1. With a value of 0 the loop body never runs, so a chunk of 0
    // cannot make it spin.
    const auto chunks = [&](auto each) {
        const int64_t chunk = op.chunk > 0 ? op.chunk : op.value;
        for (int64_t at = 0; at < op.value; at += chunk)
            each(at, std::min(chunk, op.value - at));
    };
    switch (op.kind) {
    case Op::Seek: s.SetPosition(op.value); break;
    case Op::SetSize: s.SetSize(op.value); break;
    case Op::Flush: s.Flush(); break;
    case Op::Write: {
        // Made once for the whole step, so the chunk size changes how the bytes are handed over
        // but not which bytes are written.
        const std::string bytes = Bytes(op.value, serial);
        chunks([&](int64_t at, int64_t n) { s.WriteBuffer(bytes.data() + at, std::size_t(n)); });
        break;
    }
    case Op::Read: {
        std::string got;
        chunks([&](int64_t, int64_t n) {
            std::string part(std::size_t(n), '\0');
            // Read may return fewer bytes than asked for. Cutting the part to that count makes a
            // short read show in the compared string instead of hiding behind zeros. The remaining
            // chunks are still asked for after a short read.
            part.resize(s.Read(part.data(), part.size()));
            got += part;
        });
        return got;
    }
    }
    return {};
}

TEST(FileStream, BehavesAsTheFileAcrossTheBufferEdge)
{
    // Several reads ask for more than there is on purpose. In "write across the edge" the write
    // ends at B + 10, so the read of 30 from B - 15 may return only 25 bytes, and both streams
    // must agree on that.
    const Case cases[] = {
        {"read after write", {{Op::Write, 100, 7}, {Op::Seek, 0}, {Op::Read, 100}}},
        {"read of what was written, the stretch not yet written out",
         {{Op::Write, 3 * B + 11, 4096}, {Op::Seek, 3 * B - 20}, {Op::Read, 40, 8}}},
        {"write across the edge",
         {{Op::Seek, B - 10}, {Op::Write, 20, 3}, {Op::Seek, B - 15}, {Op::Read, 30, 4}}},
        {"seek back and forth across the edge",
         {{Op::Write, 2 * B + 100, 1000},
          {Op::Seek, B - 5},
          {Op::Read, 10, 3},
          {Op::Seek, 10},
          {Op::Read, 10},
          {Op::Seek, 2 * B},
          {Op::Read, 50, 7},
          {Op::Seek, B + 1},
          {Op::Write, 3},
          {Op::Seek, 0},
          {Op::Write, 4},
          {Op::Seek, B - 2},
          {Op::Read, 10, 1},
          {Op::Seek, B / 2},
          {Op::Read, B + 17, 4096}}},
        {"a header written back at the start between sections",
         {{Op::Write, 200},
          {Op::Write, B / 3, 8},
          {Op::Seek, 0},
          {Op::Write, 200, 4},
          {Op::Seek, 200 + B / 3},
          {Op::Write, B, 12},
          {Op::Seek, 0},
          {Op::Write, 200},
          {Op::Seek, 0},
          {Op::Read, 200 + B / 3 + B + 5, 65536}}},
        {"overwrite inside what was read",
         {{Op::Write, 3 * B},
          {Op::Flush},
          {Op::Seek, 100},
          {Op::Read, 10},
          {Op::Seek, 105},
          {Op::Write, 10},
          {Op::Seek, 100},
          {Op::Read, 20},
          {Op::Seek, 2 * B},
          {Op::Read, 5},
          {Op::Seek, 98},
          {Op::Read, 30}}},
        {"SetSize shorter",
         {{Op::Write, B + 500, 64},
          {Op::SetSize, B - 100},
          {Op::Seek, B - 150},
          {Op::Read, 100},
          {Op::Write, 7},
          {Op::Seek, 0},
          {Op::Read, B, 4096}}},
        {"SetSize shorter than what was read",
         {{Op::Write, 1000},
          {Op::Flush},
          {Op::Seek, 0},
          {Op::Read, 10},
          {Op::SetSize, 500},
          {Op::Seek, 490},
          {Op::Read, 100}}},
        {"SetSize longer",
         {{Op::Write, 100},
          {Op::SetSize, B + 50},
          {Op::Seek, 90},
          {Op::Read, 40},
          {Op::Seek, B},
          {Op::Read, 100}}},
        {"read past the end",
         {{Op::Write, 10},
          {Op::Seek, 20},
          {Op::Read, 5},
          {Op::Seek, 5},
          {Op::Read, 10},
          {Op::Seek, B + 3},
          {Op::Read, 2 * B}}},
        {"a write past the end leaves a gap of zeros",
         {{Op::Write, 10},
          {Op::Seek, B + 10},
          {Op::Write, 5},
          {Op::Seek, 0},
          {Op::Read, B + 20, 999}}},
        {"a gap inside the buffer's stretch",
         {{Op::Seek, 2 * B},
          {Op::Write, 100},
          {Op::Seek, 0},
          {Op::Write, 10},
          {Op::Seek, 20},
          {Op::Write, 5},
          {Op::Seek, 0},
          {Op::Read, 30}}},
        {"a large read over bytes still buffered",
         {{Op::Write, 3 * B},
          {Op::Seek, B + 10},
          {Op::Write, 10, 2},
          {Op::Seek, 0},
          {Op::Read, 3 * B}}},
        {"a large write over bytes read before",
         {{Op::Write, 2 * B},
          {Op::Seek, 0},
          {Op::Read, 10},
          {Op::Seek, 0},
          {Op::Write, B + 5},
          {Op::Seek, 5},
          {Op::Read, 10}}},
        {"large reads and writes at once",
         {{Op::Seek, 7},
          {Op::Write, 3 * B},
          {Op::Seek, 3},
          {Op::Read, 2 * B},
          {Op::Write, 5},
          {Op::Seek, B},
          {Op::Write, B + 1},
          {Op::Seek, 0},
          {Op::Read, 4 * B}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path serves each case. Opening with fmCreate has to empty it, or the sizes
        // would differ from the fresh memory stream.
        const std::string path = dir.File("datei.bin");
        TMemoryStream model;
        {
            TFileStream f(path, fmCreate);
            // Both streams get the same serial and so write the same bytes, while each later step
            // writes others. Stale bytes from an earlier step therefore cannot pass for the new
            // ones.
            int serial = 0;
            for (const Op& op : c.ops) {
                ++serial;
                SCOPED_TRACE(serial);
                // Steps other than reads return an empty string on both sides, so for them the
                // position and size checks below do the work.
                EXPECT_EQ(Step(f, op, serial), Step(model, op, serial));
                EXPECT_EQ(f.Position(), model.Position());
                // The size has to include bytes that are still in the buffer, as no Flush comes
                // before this check unless the case has one.
                EXPECT_EQ(f.Size(), model.Size());
            }
            f.Flush();
            // Checked while the stream is still open, so Flush alone must have brought the bytes
            // to the file. The same check after the block shows that closing adds or changes
            // nothing.
            EXPECT_EQ(ReadFileBytes(path), model.Bytes());
        }
        EXPECT_EQ(ReadFileBytes(path), model.Bytes());
    }
}

// A count is checked against what remains in the file, whether the buffer
// holds all of it, part of it or none.
TEST(FileStream, CountsAreCheckedAgainstTheEndOfTheFile)
{
    TempDir dir;
    TFileStream f(dir.File("zahlen.bin"), fmCreate);
    const std::string bytes = Bytes(2 * B, 1);
    f.WriteBuffer(bytes.data(), 100);
    // The first round runs before any Flush, the second after it. The answers must be the same for
    // bytes that are only buffered and for bytes already in the file.
    for (const bool geschrieben : {true, false}) {
        SCOPED_TRACE(geschrieben);
        if (!geschrieben)
            f.Flush();
        f.SetPosition(0);
        // Takes 4 of the 100 bytes, so 96 remain: 96 single bytes or 24 items of 4 fit, while 97
        // bytes or 25 items (100 bytes) do not.
        f.ReadInt32();
        EXPECT_NO_THROW(f.CheckCount(96));
        EXPECT_NO_THROW(f.CheckCount(24, 4));
        EXPECT_THROW(f.CheckCount(97), EReadError);
        EXPECT_THROW(f.CheckCount(25, 4), EReadError);
    }
    f.SetPosition(0);
    f.WriteBuffer(bytes.data(), bytes.size());
    f.SetPosition(B - 10);
    // Moves the position to B - 9. Of the 2 * B bytes, B + 9 remain, which is more than one buffer
    // can hold, so the check cannot rely on the buffered part alone.
    f.ReadByte();
    EXPECT_NO_THROW(f.CheckCount(B + 9));
    EXPECT_THROW(f.CheckCount(B + 10), EReadError);
}

// Two streams on one file see each other's bytes once the writer flushed
// and the reader left the stretch it had read or flushed.
TEST(FileStream, TwoStreamsOnOneFile)
{
    TempDir dir;
    const std::string path = dir.File("geteilt.bin");
    {
        TFileStream f(path, fmCreate);
        // The temporary string lives until the end of the full expression, so its data stays valid
        // during the call.
        f.WriteBuffer(std::string(1000, 'a').data(), 1000);
        f.Flush();
    }
    // Both streams must allow sharing with fmShareDenyNone, or the second open would clash with
    // the first.
    TFileStream schreiber(path, fmOpenReadWrite | fmShareDenyNone);
    TFileStream leser(path, fmOpenRead | fmShareDenyNone);
    // Also makes the reader take in the start of the file while it still holds "aaaa", which sets
    // up the later check that it does not go on serving old bytes.
    EXPECT_EQ(leser.ReadBytes(4), "aaaa");

    schreiber.SetPosition(1000);
    schreiber.WriteBuffer("neu", 3);
    // 1000 bytes in the file plus 3 written and not yet flushed.
    EXPECT_EQ(schreiber.Size(), 1003);
    schreiber.SetPosition(0);
    schreiber.WriteBuffer("bbbb", 4);
    schreiber.Flush();
    // The reader's size has to come from the file as it is now, not from the 1000 bytes it had
    // when the reader opened it.
    EXPECT_EQ(leser.Size(), 1003);
    leser.SetPosition(1000);
    EXPECT_EQ(leser.ReadBytes(3), "neu");
    // The reader has nothing to write. Flush is called here so that the next read at position 0
    // goes to the file again and finds "bbbb" instead of the "aaaa" read before.
    leser.Flush();
    leser.SetPosition(0);
    EXPECT_EQ(leser.ReadBytes(4), "bbbb");

    // A reader that opens later sees what was flushed; the rest is still
    // the writer's.
    schreiber.SetPosition(4);
    // Left unflushed until the new reader has read, which is why that reader still gets "aa" at
    // positions 4 and 5.
    schreiber.WriteBuffer("cc", 2);
    TFileStream spaeter(path, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(spaeter.ReadBytes(6), "bbbbaa");
    schreiber.Flush();
    // Without giving up the six bytes it has read, this reader could return "bbbbaa" a second
    // time.
    spaeter.Flush();
    spaeter.SetPosition(0);
    EXPECT_EQ(spaeter.ReadBytes(6), "bbbbcc");
}

TEST(FileStream, AWriteTheFileCannotTakeIsToldAtTheWriteOrAtFlush)
{
    TempDir dir;
    const std::string path = dir.File("voll.bin");
    const std::string bytes = Bytes(3 * B, 1);
    // Half a buffer. A write of B / 2 + 100 bytes stays in the buffer and yet is more than the
    // file may hold, so the error can only come when the buffer is written out.
    const int64_t grenze = B / 2;
    {
        // Declared before the stream, so it is destroyed after it. The stream's destructor still
        // runs under the limit and cannot bring the rest into the file, which the size check below
        // relies on.
        FileSizeLimit voll{rlim_t(grenze)};
        TFileStream f(path, fmCreate);
        // Buffered, then told when the buffer moves on.
        f.WriteBuffer(bytes.data(), std::size_t(grenze + 100));
        // Going on to 2 * B in pieces of 1000 bytes must take the position out of the first
        // buffer's stretch, and so force the write that fails.
        EXPECT_THROW(
            {
                for (int64_t at = grenze + 100; at < 2 * B; at += 1000)
                    f.WriteBuffer(bytes.data() + at, 1000);
            },
            EWriteError);
    }
    // The bytes up to the limit were taken and none after it.
    EXPECT_EQ(FileSize(path), grenze);

    // Opened outside the inner block, so the stream outlives the limit and can be used again once
    // the limit is lifted.
    TFileStream f(path, fmCreate);
    {
        FileSizeLimit voll{rlim_t(grenze)};
        f.WriteBuffer(bytes.data(), std::size_t(grenze + 100));
        try {
            f.Flush();
            ADD_FAILURE() << "no error at Flush";
        } catch (const EWriteError& e) {
            // The caller of Flush may be far from the write that filled the buffer, so the message
            // has to name the file.
            EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
        }
        // Written at once: told at the write.
        f.SetPosition(0);
        EXPECT_THROW(f.WriteBuffer(bytes.data(), bytes.size()), EWriteError);
    }
    // What the failed Flush kept reaches the file once there is room.
    f.SetPosition(0);
    f.WriteBuffer(bytes.data(), std::size_t(grenze + 100));
    f.Flush();
    // Exactly B / 2 + 100 bytes: the refused write of 3 * B bytes may leave nothing behind them.
    EXPECT_EQ(ReadFileBytes(path), bytes.substr(0, std::size_t(grenze + 100)));
}

TEST(FileStream, ADestructorThatCannotWriteTheRestRaisesNothing)
{
    TempDir dir;
    const std::string path = dir.File("voll.bin");
    FileSizeLimit voll{10};
    // The stream is created inside the checked block, so its destructor runs there too. The 20
    // bytes fit the buffer and the write succeeds; only the destructor meets the limit of 10. An
    // exception leaving a destructor would by default end the program.
    EXPECT_NO_THROW({
        TFileStream f(path, fmCreate);
        f.WriteBuffer("zwanzig Bytes Inhalt", 20);
    });
    EXPECT_EQ(FileSize(path), 10);
}

// A save the disk takes not is told, and the file it was to replace stays
// byte for byte, with nothing left beside it.
TEST(FileStream, SaveToFileTellsAFullDiskAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("gespeichert.bin");
    const std::string alt(3000, 'a');
    TMemoryStream(alt).SaveToFile(path);
    ASSERT_EQ(ReadFileBytes(path), alt);
    TMemoryStream m(std::string(5000, 'x'));
    TStringList zeilen;
    zeilen.Add(std::string(5000, 'y'));
    // Both savers, the memory stream and the string list, must keep the same promise, so the
    // checks run over each of them.
    const std::function<void()> speichern[] = {[&] { m.SaveToFile(path); },
                                               [&] { zeilen.SaveToFile(path); }};
    for (const auto& s : speichern) {
        {
            // Less than the 5000 bytes to be saved, so either save fails partway. The limit ends
            // before the checks on the file.
            FileSizeLimit voll{1000};
            try {
                s();
                ADD_FAILURE() << "no error";
            } catch (const EWriteError& e) {
                EXPECT_NE(e.Message().find(std::strerror(EFBIG)), std::string::npos) << e.Message();
            }
        }
        EXPECT_EQ(ReadFileBytes(path), alt);
        // The one entry is the file itself, so no partly written file remains in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    // With the limit gone, the same stream saves in full: the failed attempt did not use up its
    // content.
    m.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path), std::string(5000, 'x'));
}

// In a practice's folder that takes no new file, both savers write the
// file over where it is, as the group's other user; a full disk is told
// and leaves the file whole.
TEST(FileStream, SaveToFileWritesOverAFileWhoseFolderTakesNoNewOne)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    // Mode 0755 gives the group no right to write in the folder, so the other user cannot create a
    // file beside the old one.
    const PracticeFolder ordner(0755);
    const std::string alt(3000, 'a');
    const std::string path = ordner.Put("gespeichert.bin", alt);
    // Ends with CR LF and uses no other line break, so the string list, which splits the text and
    // joins it again, writes the same bytes as the memory stream.
    const std::string neu = "erste Zeile\r\nzweite\r\n";
    const std::string zuViel = std::string(5000, 'v') + "\r\n";
    const std::function<void(const std::string&)> speichern[] = {
        [&](const std::string& bytes) { TMemoryStream(bytes).SaveToFile(path); },
        [&](const std::string& bytes) {
            TStringList zeilen;
            zeilen.SetText(bytes);
            zeilen.SaveToFile(path);
        },
    };
    for (const auto& s : speichern) {
        // The save and the read both run as the other user, and the content comes back as the
        // result.
        EXPECT_EQ(AsOtherUser(praxis::kKollege,
                              [&] {
                                  s(neu);
                                  return ReadFileBytes(path);
                              }),
                  neu);
        const std::string voll = AsOtherUser(praxis::kKollege, [&] {
            // The new text of 21 bytes fits under this limit, but the 5002 bytes of zuViel do not.
            // The exception leaves the lambda and comes back as text beginning with "Ausnahme: ".
            const FileSizeLimit grenze{100};
            s(zuViel);
            return std::string("kein Fehler");
        });
        // A rfind from position 0 that returns 0 tests for a prefix. A save that went through
        // would return "kein Fehler" and fail here.
        EXPECT_EQ(voll.rfind("Ausnahme: Datei " + path + " ", 0), 0u) << voll;
        EXPECT_NE(voll.find(std::strerror(EFBIG)), std::string::npos) << voll;
        EXPECT_EQ(ReadFileBytes(path), neu);
        // Puts the old content back, so the second saver cannot pass on what the first one wrote.
        ordner.Put("gespeichert.bin", alt);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ordner.Path()), {}), 1);
}

}  // namespace
