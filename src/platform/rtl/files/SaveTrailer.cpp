/*
 * Builds and parses the one-sector block that ends a file while a save writes over it in place.
 * Writing runs from the fields through Line and Tail to SaveTrailerBytes, which pads in front so
 * that the closing id falls on the sector's last bytes. SaveTrailerOf reads the same frame back
 * and gives nothing unless ids, fields and positions agree. It checks where stretches lie, not
 * what they hold: that takes HoldsStretch.
 */
#include "platform/rtl/files/SaveTrailer.h"

#include <charconv>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/SaveMark.h"

namespace {

constexpr std::string_view kStart = "#~orvano-gesichert~";
static_assert(kStart.substr(1) == kSaveTrailerWord);

// The blank in front also ends the value of the last field before it, since SaveTrailerField reads
// up to the next blank.
std::string Tail(std::string_view id)
{
    return " " + std::string(kStart.substr(1)) + std::string(id) + "\n";
}

// The whole text must be digits: "12x" stops early and fails, as do a sign, an empty text and a
// number past 64 bits.
bool Number(std::string_view text, uint64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string_view SaveTrailerField(std::string_view line, std::string_view key)
{
    // The first match wins, so further fields, which stand after the block's own, cannot replace
    // them.
    const std::string tag = " " + std::string(key) + "=";
    const std::size_t at = line.find(tag);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(at + tag.size());
    return rest.substr(0, rest.find(' '));
}

std::string FileStretchText(const TFileStretch& s, bool withOffset)
{
    return (withOffset ? std::to_string(s.offset) + "+" : std::string()) +
           std::to_string(s.length) + ":" + s.hash;
}

std::optional<TFileStretch> FileStretchOf(std::string_view text, bool withOffset)
{
    TFileStretch s;
    // "1024+300:" and the hash read as offset 1024, length 300; without an offset the stretch
    // starts at 0.
    if (withOffset) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || !Number(text.substr(0, plus), s.offset))
            return std::nullopt;
        text.remove_prefix(plus + 1);
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !Number(text.substr(0, colon), s.length))
        return std::nullopt;
    s.hash = std::string(text.substr(colon + 1));
    if (s.hash.size() != 32 || s.hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return s;
}

namespace {

std::string Line(const TSaveTrailer& t)
{
    // Only the kept stretch names its offset, as the other two start at 0. SaveTrailerMore
    // searches for this text byte for byte.
    return std::string(kStart) + " id=" + t.id + " stand=" + (t.newAtStart ? "neu" : "alt") +
           " alt=" + FileStretchText(t.atStart, false) +
           " neu=" + FileStretchText(t.newContent, false) +
           " vorher=" + FileStretchText(t.kept, true);
}

}  // namespace

std::string SaveTrailerBytes(const TSaveTrailer& t, std::string_view more)
{
    const std::string line = Line(t) + std::string(more) + Tail(t.id);
    // A line of 300 bytes gets 211 blanks after the newline. The count is unsigned, so more must
    // fit in SaveTrailerRoom or it wraps.
    return "\n" + std::string(kSaveTrailerSize - 1 - line.size(), ' ') + line;
}

std::size_t SaveTrailerRoom(const TSaveTrailer& t)
{
    return kSaveTrailerSize - 1 - Line(t).size() - Tail(t.id).size();
}

std::string_view SaveTrailerMore(std::string_view raw, const TSaveTrailer& t)
{
    // Needs a raw that SaveTrailerOf accepted, as its size is not checked here.
    const std::string_view block = raw.substr(raw.size() - kSaveTrailerSize);
    const std::string line = Line(t);
    const std::size_t at = block.find(line);
    if (at == std::string_view::npos)
        return {};
    const std::string_view rest = block.substr(at + line.size());
    return rest.substr(0, rest.size() - Tail(t.id).size());
}

uint64_t SaveTrailerOffset(uint64_t end)
{
    // Rounds up: 1000 gives 1024, and 1024 stays.
    return (end + kSaveTrailerSize - 1) / kSaveTrailerSize * kSaveTrailerSize;
}

std::optional<TSaveTrailer> SaveTrailerOf(std::string_view raw)
{
    if (raw.size() < kSaveTrailerSize || raw.size() % kSaveTrailerSize != 0)
        return std::nullopt;
    const uint64_t blockStart = raw.size() - kSaveTrailerSize;
    std::string_view block = raw.substr(blockStart);
    const std::size_t at = block.find(kStart);
    if (block.front() != '\n' || at == std::string_view::npos ||
        block.find_first_not_of(' ', 1) != at)
        return std::nullopt;
    const std::string_view line = block.substr(at);
    TSaveTrailer t;
    t.id = std::string(SaveTrailerField(line, "id"));
    // The size is compared before the substr, whose start would wrap on a shorter line.
    if (!IsSaveId(t.id) || line.size() < Tail(t.id).size() ||
        line.substr(line.size() - Tail(t.id).size()) != Tail(t.id))
        return std::nullopt;
    const std::string_view stand = SaveTrailerField(line, "stand");
    if (stand != "alt" && stand != "neu")
        return std::nullopt;
    t.newAtStart = stand == "neu";
    const auto atStart = FileStretchOf(SaveTrailerField(line, "alt"), false);
    const auto newContent = FileStretchOf(SaveTrailerField(line, "neu"), false);
    const auto kept = FileStretchOf(SaveTrailerField(line, "vorher"), true);
    if (!atStart || !newContent || !kept)
        return std::nullopt;
    t.atStart = *atStart;
    t.newContent = *newContent;
    t.kept = *kept;
    // Every stretch lies before the block, and the kept one past the others.
    if (t.kept.offset > blockStart || t.kept.length > blockStart - t.kept.offset ||
        t.atStart.length > t.kept.offset || t.newContent.length > t.kept.offset ||
        SaveTrailerOffset(t.kept.offset + t.kept.length) != blockStart)
        return std::nullopt;
    // With 1024 and 300 kept, the content ends at 1324, so only a block at 1536 gets here.
    return t;
}

bool HoldsStretch(std::string_view raw, const TFileStretch& s)
{
    // Comparing the offset first keeps the subtraction from wrapping, and substr from throwing.
    return s.offset <= raw.size() && s.length <= raw.size() - s.offset &&
           ContentHash(raw.substr(s.offset, s.length)) == s.hash;
}
