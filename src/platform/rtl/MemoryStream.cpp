/*
 * Implements the in-memory stream as a byte vector and one position shared by reads and writes.
 * The position may lie beyond the end: a read there gets nothing, and a write fills the gap with
 * zeros. Loading and saving move the whole content, wherever the position stands.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/Strings.h"

TMemoryStream::TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    // Clamped at 0 for a position beyond the end. With 10 bytes, position 8 and count 5, 2 bytes
    // are read.
    int64_t avail = std::max<int64_t>(0, int64_t(data_.size()) - pos_);
    std::size_t n = std::size_t(std::min<int64_t>(avail, int64_t(count)));
    if (n > 0)
        std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += int64_t(n);
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    std::size_t end = std::size_t(pos_) + count;
    // With 4 bytes, position 6 and count 2, the size becomes 8 and bytes 4 and 5 are zero.
    if (end > data_.size())
        data_.resize(end);
    std::memcpy(data_.data() + pos_, buffer, count);
    pos_ = int64_t(end);
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : int64_t(data_.size());
    int64_t target = base + offset;
    if (target < 0)
        throw EStreamError(Format("Ungültige Stream-Position %lld", (long long)target));
    pos_ = target;
    return pos_;
}

void TMemoryStream::SetSize(int64_t size)
{
    if (size < 0)
        throw EStreamError("Ungültige Stream-Größe");
    data_.resize(std::size_t(size));
    pos_ = std::min(pos_, size);
}

void TMemoryStream::Clear()
{
    data_.clear();
    pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    int64_t size = source.Size();
    // Read into a separate vector first, so a failed read leaves the present content and position
    // as they were.
    std::vector<uint8_t> data(static_cast<std::size_t>(size));
    source.ReadBuffer(data.data(), data.size());
    data_ = std::move(data);
    pos_ = 0;
}

void TMemoryStream::SaveToStream(TStream& dest) const
{
    dest.WriteBuffer(data_.data(), data_.size());
}

void TMemoryStream::LoadFromFile(const std::string& path)
{
    TFileStream f(path, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& path) const
{
    ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(data_.data()), data_.size()));
}
