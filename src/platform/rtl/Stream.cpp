/*
 * Builds the typed, counted and string operations on the virtual Read, Write and Seek that each
 * concrete stream supplies. Values pass through ReadBuffer and WriteBuffer, which turn a short
 * transfer into an exception, and lengths through CheckCount before memory is allocated for them.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/rtl/Strings.h"

// Values are copied as the host holds them in memory, so the stored byte order is the host's own.
static_assert(std::endian::native == std::endian::little, "little-endian host expected");

int64_t TStream::Size()
{
    // The position is noted and put back, because seeking to the end is how the size is found;
    // Remaining depends on it being unchanged.
    int64_t pos = Seek(0, soCurrent);
    int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

int64_t TStream::Remaining()
{
    return std::max<int64_t>(0, Size() - Position());
}

void TStream::ReadBuffer(void* buffer, std::size_t count)
{
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError(Format("Stream-Lesefehler: %zu Bytes erwartet", count));
}

void TStream::WriteBuffer(const void* buffer, std::size_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError(Format("Stream-Schreibfehler: %zu Bytes", count));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count)
{
    // Only a count of 0 rewinds the source; another count copies from where it stands. 150000
    // bytes go in pieces of 65536, 65536 and 18928.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    source.CheckCount(count);
    char buf[65536];
    int64_t left = count;
    while (left > 0) {
        std::size_t n = std::size_t(std::min<int64_t>(left, sizeof buf));
        source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        left -= int64_t(n);
    }
    return count;
}

void TStream::CheckCount(int64_t count, std::size_t elementSize)
{
    if (count < 0)
        throw EReadError(Format("Ungültige Länge %lld im Stream", (long long)count));
    // Dividing the bytes avoids the overflow that count * elementSize could cause with a corrupt
    // count. With 10 bytes left and elements of 4, 10 / 4 = 2, so 2 pass and 3 raise. Buffered
    // bytes are tried first, as Remaining has to seek.
    if (elementSize == 0 || count <= Buffered() / int64_t(elementSize))
        return;
    const int64_t remaining = Remaining();
    if (count > remaining / int64_t(elementSize))
        throw EReadError(Format("Länge %lld im Stream überschreitet die verbleibenden %lld Bytes",
                                (long long)count, (long long)remaining));
}

namespace {
template <class T>
T ReadValue(TStream& s)
{
    T v;
    s.ReadBuffer(&v, sizeof v);
    return v;
}
}  // namespace

uint8_t TStream::ReadByte()
{
    return ReadValue<uint8_t>(*this);
}
int16_t TStream::ReadInt16()
{
    return ReadValue<int16_t>(*this);
}
uint16_t TStream::ReadUInt16()
{
    return ReadValue<uint16_t>(*this);
}
int32_t TStream::ReadInt32()
{
    return ReadValue<int32_t>(*this);
}
uint32_t TStream::ReadUInt32()
{
    return ReadValue<uint32_t>(*this);
}
int64_t TStream::ReadInt64()
{
    return ReadValue<int64_t>(*this);
}
float TStream::ReadSingle()
{
    return ReadValue<float>(*this);
}
double TStream::ReadDouble()
{
    return ReadValue<double>(*this);
}
void TStream::WriteByte(uint8_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteInt16(int16_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteUInt16(uint16_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteInt32(int32_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteUInt32(uint32_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteInt64(int64_t v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteSingle(float v)
{
    WriteBuffer(&v, sizeof v);
}
void TStream::WriteDouble(double v)
{
    WriteBuffer(&v, sizeof v);
}

std::string TStream::ReadBytes(int64_t count)
{
    CheckCount(count);
    std::string bytes(std::size_t(count), '\0');
    ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

std::string TStream::ReadString()
{
    int64_t start = Position();
    int32_t len = ReadInt32();
    try {
        return Utf8FromCp1252(ReadBytes(len));
    } catch (const EReadError&) {
        // Back to before the length, so after a bad length or missing text the caller can read the
        // same place differently.
        SetPosition(start);
        throw;
    }
}

void TStream::WriteString(std::string_view utf8)
{
    // The length written counts CP1252 bytes, not UTF-8 ones: "ä" is two bytes in utf8 but is
    // stored as length 1 and one byte, 5 in all.
    const std::string bytes = Cp1252FromUtf8Exact(utf8);
    if (bytes.size() > 0x7FFFFFFF)
        throw EWriteError("Zeichenkette zu lang für den Stream");
    WriteInt32(int32_t(bytes.size()));
    WriteBuffer(bytes.data(), bytes.size());
}
