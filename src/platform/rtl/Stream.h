#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exception.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// Byte stream with little-endian helpers. Every length or count read from a
// stream is checked against the bytes that remain before anything is
// allocated; a bad one raises EReadError.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes; returns the number read.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual void SetSize(int64_t size) = 0;
    virtual int64_t Size();
    // Makes everything written reach where the stream keeps it; raises what
    // keeps it from getting there. Nothing to do for a stream in memory.
    virtual void Flush() {}
    // Bytes after the position the stream holds at hand: a count they cover
    // needs no look at the size.
    virtual int64_t Buffered() const { return 0; }

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
    int64_t Remaining();

    // Exactly count bytes or EReadError / EWriteError.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);
    // Copies count bytes from source (count 0: all of source from its start).
    int64_t CopyFrom(TStream& source, int64_t count);

    uint8_t ReadByte();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    float ReadSingle();
    double ReadDouble();
    void WriteByte(uint8_t v);
    void WriteInt16(int16_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt64(int64_t v);
    void WriteSingle(float v);
    void WriteDouble(double v);

    // Counted string: int32 length, then that many CP1252 bytes.
    // Returned and taken as UTF-8. A character CP1252 cannot hold raises
    // EConvertError before anything is written.
    std::string ReadString();
    void WriteString(std::string_view utf8);
    // count raw bytes, checked against what remains.
    std::string ReadBytes(int64_t count);
    // Raises EReadError unless 0 <= count and count * elementSize bytes remain.
    void CheckCount(int64_t count, std::size_t elementSize = 1);
};

// Growable stream in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;

    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    std::string Bytes() const { return std::string(data_.begin(), data_.end()); }
    void Clear();
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& dest) const;
    void LoadFromFile(const std::string& path);
    // Replaces the file whole or not at all (ReplaceFile, AtomicFile.h).
    void SaveToFile(const std::string& path) const;

private:
    std::vector<uint8_t> data_;
    int64_t pos_ = 0;
};

// Open modes; combine an open mode with one share mode.
enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

// A file. Share modes are advisory locks: fmCreate, fmShareExclusive and a
// write mode without share mode take an exclusive lock; fmShareDenyWrite and
// a read without share mode a shared one; fmShareDenyNone none. fmCreate
// truncates an existing file only once it holds the lock.
// EFOpenError / EFCreateError when the file cannot be opened or locked.
//
// Reads and writes go through a buffer of FileBufferSize() bytes that holds
// one stretch of the file; what is read or written at once beyond its size
// goes to the file directly. Position, Seek, Size, SetSize and a read of
// what was just written behave as on the file itself. Written bytes reach
// the file when the buffer moves to another stretch, at SetSize and at
// Flush; a write error is raised there. The destructor writes what is left
// but cannot tell a failure: whoever closes, renames, publishes or hands on
// a file that was written calls Flush first.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& path, unsigned mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t size) override;
    // Writes what the buffer holds (EWriteError when the file takes it not,
    // the bytes stay buffered) and forgets what was read ahead: the next
    // read sees the file as another stream on it left it.
    void Flush() override;
    int64_t Buffered() const override;

    // The file as its errors name it: its path, or the name given by ShowAs.
    const std::string& FileName() const { return name_; }
    // Its errors name the file so from now on: the file as the user knows
    // it, where the stream writes it under a name it bears on the way.
    void ShowAs(std::string name) { name_ = std::move(name); }
    // The descriptor, for calls that neither read nor write; Flush first
    // where what was written must be seen through it.
    int Handle() const { return fd_; }

private:
    bool Lock(bool create, unsigned mode);
    // pread / pwrite at a position until count bytes or the end of the file.
    std::size_t ReadAt(char* buffer, std::size_t count, int64_t at);
    void WriteAt(const char* buffer, std::size_t count, int64_t at);
    // Reads the buffer's stretch from the file; the bytes it got.
    std::size_t Fill();
    // Writes the buffer's unwritten bytes; the buffer keeps its stretch.
    void WriteOut();
    // The buffer's stretch begins at the position, empty.
    void MoveBuffer();
    [[noreturn]] void ReadError(int error) const;
    [[noreturn]] void WriteError(int error) const;

    std::string name_;  // the file as errors name it
    int fd_ = -1;
    bool readable_ = false;
    bool writable_ = false;
    int64_t pos_ = 0;
    const std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    int64_t start_ = 0;           // file offset of buffer_[0]
    std::size_t valid_ = 0;       // bytes of the stretch that hold the file or what was written
    std::size_t dirtyBegin_ = 0;  // written, not yet in the file: [dirtyBegin_, dirtyEnd_)
    std::size_t dirtyEnd_ = 0;
};

// Bytes a file stream buffers (zip archives read through a buffer of the
// same size). A benchmark links its own to compare.
std::size_t FileBufferSize();
