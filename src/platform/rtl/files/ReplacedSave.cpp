#include "platform/rtl/files/ReplacedSave.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/SaveTrailer.h"

namespace {

constexpr std::string_view kBegun = " neubeginn=";
// What the block of a save (SaveTrailer.h) holds, whatever it names.
constexpr std::string_view kTrailerWord = "~orvano-gesichert~";

}  // namespace

std::string WithReplacedSave(std::string_view content, const TReplacedSave& replaced)
{
    const uint64_t n = content.size();
    const std::string hash = ContentHash(content);
    const TSaveTrailer trailer{
        replaced.mark.id, true, {0, n, hash}, {0, n, hash}, {n, 0, ContentHash({})}};
    TSaveMark mark = replaced.mark;
    mark.kept.reset();
    const std::string begun =
        std::string(kBegun) + std::to_string(static_cast<long long>(replaced.begun));
    const std::string more = begun + SaveMarkFields(mark, SaveTrailerRoom(trailer) - begun.size());
    std::string bytes(content);
    bytes.resize(SaveTrailerOffset(n), ' ');
    return bytes + SaveTrailerBytes(trailer, more);
}

std::optional<TReplacedSave> ReplacedSaveOf(std::string_view raw)
{
    const std::optional<TSaveTrailer> trailer = SaveTrailerOf(raw);
    if (!trailer || !trailer->newAtStart || trailer->kept.length != 0 ||
        trailer->atStart != trailer->newContent || StartsWithSaveMark(raw))
        return std::nullopt;
    const std::string_view more = SaveTrailerMore(raw, *trailer);
    if (more.substr(0, kBegun.size()) != kBegun || !HoldsStretch(raw, trailer->newContent))
        return std::nullopt;
    TReplacedSave replaced;
    replaced.mark = SaveMarkFieldsOf(more);
    replaced.mark.id = trailer->id;
    replaced.mark.kept.reset();
    replaced.begun =
        std::time_t(std::strtoll(std::string(more.substr(kBegun.size())).c_str(), nullptr, 10));
    replaced.length = trailer->newContent.length;
    return replaced;
}

std::optional<TReplacedSave> ReplacedSaveIn(std::string_view raw, const TFileState& state)
{
    if (state.kind != TFileState::kLeftOver)
        return std::nullopt;
    if (std::optional<TReplacedSave> replaced = ReplacedSaveOf(raw))
        return replaced;
    const TSaveTrailer& t = *state.trailer;
    return ReplacedSaveOf(raw.substr(0, (t.newAtStart ? t.newContent : t.atStart).length));
}

std::size_t NamingLength(const TReplacedSave& replaced)
{
    return SaveTrailerOffset(replaced.length) + kSaveTrailerSize;
}

std::optional<TReplacedSave> ReplacedSaveAt(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || std::size_t(st.st_size) < kSaveTrailerSize)
        return std::nullopt;
    std::string end(kSaveTrailerSize, '\0');
    if (::pread(fd, end.data(), end.size(), off_t(st.st_size) - off_t(end.size())) !=
            ssize_t(end.size()) ||
        end.find(kTrailerWord) == std::string::npos)
        return std::nullopt;
    std::string raw;
    return ReadAll(fd, raw) ? ReplacedSaveIn(raw, FileStateOf(raw)) : std::nullopt;
}

std::optional<std::string> CarriedReplacedSave(const std::optional<TReplacedSave>& replaced,
                                               std::string_view bytes)
{
    if (!replaced || ReplacedSaveOf(bytes))
        return std::nullopt;
    return WithReplacedSave(bytes, *replaced);
}
