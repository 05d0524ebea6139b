/*
 * Writes and reads the chain of blocks that names replaced saves behind a file's content.
 * WithReplacedSaves strips the blocks already there, pads the content with blanks up to
 * SaveTrailerOffset and appends one block for each save. NamesAtEnd walks such a chain backwards
 * from the end, and ReplacedSavesOf adds the check of the content's fingerprint. ReplacedSavesOver
 * chooses by the file's state which bytes the names are read from; CarriedReplacedSaves takes a
 * list of that kind and puts it behind new bytes.
 */
#include "platform/rtl/files/ReplacedSave.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/SaveTrailer.h"

namespace {

constexpr std::string_view kBegun = " neubeginn=";

// The block naming replaced over the content of stretch, after what ends
// at end.
std::string Block(const TReplacedSave& replaced, const TFileStretch& content, uint64_t end)
{
    // Both content stretches are the same and the kept one is empty: NamedAtEnd accepts a block
    // only in this shape.
    const TSaveTrailer trailer{replaced.mark.id, true, content, content, {end, 0, ContentHash({})}};
    TSaveMark mark = replaced.mark;
    mark.kept.reset();
    // The time comes first because NamedAtEnd looks for kBegun at the very start of the text; its
    // size is taken off the room left to SaveMarkFields.
    const std::string begun =
        std::string(kBegun) + std::to_string(static_cast<long long>(replaced.begun));
    return SaveTrailerBytes(trailer,
                            begun + SaveMarkFields(mark, SaveTrailerRoom(trailer) - begun.size()));
}

// A save named by the block raw ends with, and the content it names.
struct TNamed {
    TReplacedSave save;
    TFileStretch content;
};

std::optional<TNamed> NamedAtEnd(std::string_view raw)
{
    const std::optional<TSaveTrailer> trailer = SaveTrailerOf(raw);
    if (!trailer || !trailer->newAtStart || trailer->kept.length != 0 ||
        trailer->atStart != trailer->newContent)
        return std::nullopt;
    const std::string_view more = SaveTrailerMore(raw, *trailer);
    if (more.substr(0, kBegun.size()) != kBegun)
        return std::nullopt;
    TNamed named{{SaveMarkFieldsOf(more), 0, trailer->newContent.length}, trailer->newContent};
    named.save.mark.id = trailer->id;
    named.save.mark.kept.reset();
    // strtoll stops at the blank before the next field, so the text after the number does not
    // matter.
    named.save.begun =
        std::time_t(std::strtoll(std::string(more.substr(kBegun.size())).c_str(), nullptr, 10));
    return named;
}

// The saves the blocks raw ends with name, each over the same content,
// the blocks following it; none where they do not fit so. The content's
// stretch, which the caller checks where it needs to.
TReplacedSaves NamesAtEnd(std::string_view raw, TFileStretch& content)
{
    TReplacedSaves saves;
    // With the first block at E and S bytes a block, three blocks leave rest at E+3S, E+2S, E+S
    // and at last E, which ends the walk. A size below E means the blocks do not sit where the
    // content's length puts them, and the names gathered so far are dropped.
    for (std::string_view rest = raw;;) {
        const std::optional<TNamed> named = NamedAtEnd(rest);
        if (!named || (!saves.empty() && named->content != content))
            return {};
        content = named->content;
        saves.insert(saves.begin(), named->save);
        rest.remove_suffix(kSaveTrailerSize);
        const uint64_t end = SaveTrailerOffset(content.length);
        if (rest.size() <= end)
            return rest.size() == end ? saves : TReplacedSaves{};
    }
}

// bytes without the blocks naming saves it ends with.
std::string_view WithoutNames(std::string_view bytes)
{
    const TReplacedSaves named = ReplacedSavesOf(bytes);
    return named.empty() ? bytes : bytes.substr(0, named.front().length);
}

// Of the saves of each user at each workstation, the last replaced alone,
// in the order replaced.
TReplacedSaves NewestOfEach(const TReplacedSaves& replaced)
{
    // Walked from the last save back: of A1, B1, A2 it takes A2, puts B1 before it and skips A1,
    // leaving B1, A2.
    TReplacedSaves newest;
    for (auto save = replaced.rbegin(); save != replaced.rend(); ++save)
        if (std::none_of(newest.begin(), newest.end(), [&](const TReplacedSave& kept) {
                return kept.mark.workstation == save->mark.workstation &&
                       kept.mark.user == save->mark.user;
            }))
            newest.insert(newest.begin(), *save);
    return newest;
}

}  // namespace

std::string WithReplacedSaves(std::string_view content, const TReplacedSaves& given)
{
    content = WithoutNames(content);
    std::string bytes(content);
    const TReplacedSaves replaced = NewestOfEach(given);
    if (replaced.empty())
        return bytes;
    const TFileStretch whole{0, content.size(), ContentHash(content)};
    bytes.resize(SaveTrailerOffset(content.size()), ' ');
    // The first block follows the content, each further one the block before.
    for (std::size_t i = 0; i < replaced.size(); ++i)
        bytes += Block(replaced[i], whole, i == 0 ? content.size() : bytes.size());
    return bytes;
}

TReplacedSaves ReplacedSavesOf(std::string_view raw)
{
    TFileStretch content;
    TReplacedSaves saves = NamesAtEnd(raw, content);
    if (saves.empty() || StartsWithSaveMark(raw) || !HoldsStretch(raw, content))
        return {};
    return saves;
}

TReplacedSaves ReplacedSavesIn(std::string_view raw, const TFileState& state)
{
    if (state.kind != TFileState::kLeftOver)
        return {};
    // Names at raw's own end win; otherwise the content the trailer names is cut out, so that
    // blocks belonging to it stand at the end.
    if (TReplacedSaves replaced = ReplacedSavesOf(raw); !replaced.empty())
        return replaced;
    const TSaveTrailer& t = *state.trailer;
    return ReplacedSavesOf(raw.substr(0, (t.newAtStart ? t.newContent : t.atStart).length));
}

TReplacedSaves ReplacedSavesKept(std::string_view raw, const TFileState& state)
{
    if (!state.CutOff() || !state.trailer)
        return {};
    const TFileStretch& kept = state.trailer->kept;
    // The offset is tested first so that the subtraction cannot wrap: in 1000 bytes, offset 900
    // with length 200 fails, as 200 exceeds 100.
    if (kept.offset > raw.size() || kept.length > raw.size() - kept.offset)
        return {};
    TFileStretch content;
    return NamesAtEnd(raw.substr(kept.offset, kept.length), content);
}

std::size_t NamingLength(const TReplacedSaves& replaced)
{
    return SaveTrailerOffset(replaced.front().length) + replaced.size() * kSaveTrailerSize;
}

TReplacedSaves ReplacedSavesOver(std::string_view raw, const TFileState& state)
{
    if (!state.CutOff())
        return ReplacedSavesIn(raw, state);
    // The kept file may be cut off itself, so its state is judged afresh and the same rule applied
    // to it.
    if (const std::optional<std::string_view> kept = KeptCutOffFile(raw, state))
        return ReplacedSavesOver(*kept, FileStateOf(*kept));
    TReplacedSaves named = ReplacedSavesKept(raw, state);
    // Goes last, as the latest replaced. Its length can stay 0, since WithReplacedSaves measures
    // the content it is given.
    if (!state.keptWhole && !state.mark.id.empty() && !state.mark.copy.empty())
        named.push_back({state.mark, std::time(nullptr), 0});
    return named;
}

TReplacedSaves ReplacedSavesOverAt(int fd)
{
    std::string raw;
    const TFileState state = FileStateAt(fd, &raw);
    return ReplacedSavesOver(raw, state);
}

std::optional<std::string> CarriedReplacedSaves(const TReplacedSaves& replaced,
                                                std::string_view bytes)
{
    if (replaced.empty() || !ReplacedSavesOf(bytes).empty())
        return std::nullopt;
    return WithReplacedSaves(bytes, replaced);
}
