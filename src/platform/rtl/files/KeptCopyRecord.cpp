#include "platform/rtl/files/KeptCopyRecord.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/files/SaveMark.h"

namespace {

constexpr std::string_view kSaved = " sicherung=";
// No content's fingerprint: the block keeps nothing to put back.
const std::string kNoContent(32, '0');

// The block read whole, over the content it names.
std::optional<TKeptCopyTold> Whole(std::string_view bytes)
{
    const std::optional<TSaveTrailer> t = SaveTrailerOf(bytes);
    if (!t || !t->newAtStart || t->atStart != t->newContent || t->kept.length != 0 ||
        t->kept.offset != t->newContent.length || t->kept.hash != kNoContent)
        return std::nullopt;
    const std::string_view more = SaveTrailerMore(bytes, *t);
    if (more.substr(0, kSaved.size()) != kSaved)
        return std::nullopt;
    const std::string_view rest = more.substr(kSaved.size());
    const std::optional<TFileStretch> saved = FileStretchOf(rest.substr(0, rest.find(' ')), false);
    if (!saved || !HoldsStretch(bytes, t->newContent))
        return std::nullopt;
    TKeptCopyTold told{bytes.substr(0, t->newContent.length), SaveMarkFieldsOf(more), *saved};
    told.mark.id = t->id;
    told.mark.kept.reset();
    return told;
}

// Where the bytes' last sector holds what is left of a block (its word):
// that sector's start.
std::optional<std::size_t> RemainsAt(std::string_view bytes)
{
    const std::size_t word = bytes.rfind(kSaveTrailerWord);
    if (word == std::string_view::npos)
        return std::nullopt;
    const std::size_t sector = word / kSaveTrailerSize * kSaveTrailerSize;
    if (bytes.size() - sector > kSaveTrailerSize)
        return std::nullopt;
    return sector;
}

// The length most of lengths name; none where none does, or two as many.
std::optional<uint64_t> MostNamed(const std::vector<uint64_t>& lengths)
{
    std::optional<uint64_t> most;
    std::ptrdiff_t best = 0;
    bool tie = false;
    for (const uint64_t length : lengths) {
        const std::ptrdiff_t n = std::count(lengths.begin(), lengths.end(), length);
        if (n > best) {
            best = n;
            most = length;
            tie = false;
        } else if (n == best && length != *most) {
            tie = true;
        }
    }
    return tie ? std::nullopt : most;
}

// The stretch the field of the block names, up to the first character no
// stretch has: a damaged blank after it ends it as well.
std::optional<TFileStretch> StretchIn(std::string_view block, std::string_view field,
                                      bool withOffset)
{
    const std::string_view value = SaveTrailerField(block, field);
    return FileStretchOf(value.substr(0, value.find_first_not_of("0123456789abcdef+:")),
                         withOffset);
}

// What the remains of a damaged block at sector still tell. The content's
// length: where a fingerprint the block names holds over the start it
// names, that start, whole; else the length most of the fields that tell
// it name ("alt=", "neu=", the offset of "vorher="), damaged; none where
// they agree on none: damaged, all the bytes. Nothing of the save: what
// its fields seem to say may be what the damage made of them.
TKeptCopyTold Remains(std::string_view bytes, std::size_t sector)
{
    std::string_view block = bytes.substr(sector);
    block = block.substr(0, block.rfind(" " + std::string(kSaveTrailerWord)));
    const std::size_t saved = block.find(kSaved);
    TKeptCopyTold told{bytes, {}, std::nullopt, true, false};
    if (saved != std::string_view::npos)
        told.saved = StretchIn(block.substr(saved), "sicherung", false);
    // A length the block's place does not fit is none it names.
    const auto fits = [&](uint64_t length) {
        return length <= sector && SaveTrailerOffset(length) == sector;
    };
    std::vector<uint64_t> lengths;
    for (const char* field : {"alt", "neu"})
        if (const auto named = StretchIn(block, field, false); named && fits(named->length)) {
            if (HoldsStretch(bytes, {0, named->length, named->hash})) {
                told.content = bytes.substr(0, named->length);
                told.damaged = false;
                return told;
            }
            lengths.push_back(named->length);
        }
    if (const auto empty = StretchIn(block, "vorher", true); empty && fits(empty->offset))
        lengths.push_back(empty->offset);
    if (const std::optional<uint64_t> length = MostNamed(lengths))
        told.content = bytes.substr(0, *length);
    return told;
}

}  // namespace

std::string KeptCopyBytes(std::string_view content, const std::string& hash, const TSaveMark& mark,
                          const TFileStretch& saved)
{
    const TFileStretch whole{0, content.size(), hash};
    const TSaveTrailer trailer{mark.id, true, whole, whole, {content.size(), 0, kNoContent}};
    TSaveMark who = mark;
    who.kept.reset();
    const std::string told = std::string(kSaved) + FileStretchText(saved, false);
    std::string bytes(content);
    bytes.resize(SaveTrailerOffset(content.size()), ' ');
    return bytes + SaveTrailerBytes(
                       trailer, told + SaveMarkFields(who, SaveTrailerRoom(trailer) - told.size()));
}

std::optional<std::string_view> NamedContentIn(std::string_view bytes, const TFileStretch& named)
{
    if (!HoldsStretch(bytes, {0, named.length, named.hash}))
        return std::nullopt;
    return bytes.substr(0, named.length);
}

std::optional<TKeptCopyTold> KeptCopyToldIn(std::string_view bytes)
{
    if (std::optional<TKeptCopyTold> told = Whole(bytes))
        return told;
    // A block that reads whole and is another save's (a replaced save's
    // name, what a save left) is content: it names neither of the two
    // things that tell a copy's, which one changed byte cannot both undo.
    const std::optional<TSaveTrailer> other = SaveTrailerOf(bytes);
    if (other && other->kept.hash != kNoContent &&
        SaveTrailerMore(bytes, *other).substr(0, kSaved.size()) != kSaved)
        return std::nullopt;
    if (const std::optional<std::size_t> sector = RemainsAt(bytes))
        return Remains(bytes, *sector);
    return std::nullopt;
}
