#include "platform/rtl/files/FileState.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

#include "platform/rtl/files/FileDescriptor.h"

namespace {

TFileState CutOff(TSaveMark mark, std::optional<TSaveTrailer> trailer, bool keptWhole)
{
    TFileState state;
    state.kind = TFileState::kCutOff;
    state.mark = std::move(mark);
    state.trailer = std::move(trailer);
    state.keptWhole = keptWhole;
    return state;
}

// Judged by the block of the save the file ends with: where the start
// bears a mark, the save (or the one it was written over) was cut off;
// else the start holds the content the block names, where it is that.
std::optional<TFileState> ByTrailer(std::string_view raw, const TSaveTrailer& trailer)
{
    const auto kept = [&] { return HoldsStretch(raw, trailer.kept); };
    if (StartsWithSaveMark(raw)) {
        TSaveMark mark = SaveMarkOf(raw).value_or(TSaveMark{});
        if (kept())
            return CutOff(std::move(mark), trailer, true);
        // An earlier save's mark, this one's content not yet kept whole:
        // the file is as that save left it.
        if (mark.id != trailer.id)
            return std::nullopt;
        return CutOff(std::move(mark), trailer, false);
    }
    const TFileStretch& start = trailer.newAtStart ? trailer.newContent : trailer.atStart;
    if (!HoldsStretch(raw, start))
        return std::nullopt;
    // Written over a content cut off before: that one is the content.
    TFileState inner = FileStateOf(raw.substr(0, start.length));
    if (inner.CutOff())
        return CutOff(std::move(inner.mark), trailer, !trailer.newAtStart && kept());
    inner.kind = TFileState::kLeftOver;
    inner.trailer = trailer;
    return inner;
}

}  // namespace

TFileState FileStateOf(std::string_view raw)
{
    if (const std::optional<TSaveTrailer> trailer = SaveTrailerOf(raw))
        if (std::optional<TFileState> state = ByTrailer(raw, *trailer))
            return std::move(*state);
    if (std::optional<TSaveMark> mark = SaveMarkOf(raw))
        return CutOff(std::move(*mark), std::nullopt, false);
    TFileState state;
    state.length = raw.size();
    return state;
}

TFileState FileStateAt(int fd, std::string* bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    const std::size_t size = std::size_t(st.st_size);
    const std::size_t look = std::min<std::size_t>(size, 2 * kSaveMarkMax);
    std::string start(look, '\0'), end(look, '\0');
    if (::pread(fd, start.data(), look, 0) != ssize_t(look) ||
        ::pread(fd, end.data(), look, off_t(size - look)) != ssize_t(look))
        return {};
    // A mark begins the file, or its end names a save; else it is whole.
    if (!StartsWithSaveMark(start) && end.find("~orvano-") == std::string::npos) {
        TFileState whole;
        whole.length = size;
        return whole;
    }
    std::string raw;
    if (!ReadAll(fd, raw))
        return {};
    const TFileState state = FileStateOf(raw);
    if (bytes)
        *bytes = std::move(raw);
    return state;
}

std::optional<std::string_view> StoredContentOf(std::string_view raw, const TFileState& state)
{
    if (!state.CutOff())
        return raw.substr(0, state.length);
    if (state.keptWhole)
        return raw.substr(state.trailer->kept.offset, state.trailer->kept.length);
    return std::nullopt;
}

std::optional<std::string_view> KeptCutOffFile(std::string_view raw, const TFileState& state)
{
    const std::optional<std::string_view> kept =
        state.CutOff() ? StoredContentOf(raw, state) : std::nullopt;
    if (kept && FileStateOf(*kept).CutOff())
        return kept;
    return std::nullopt;
}

std::optional<std::string_view> WholeContentOf(std::string_view raw, const TFileState& state)
{
    std::optional<std::string_view> content = StoredContentOf(raw, state);
    const TFileState kept = state.CutOff() && content ? FileStateOf(*content) : TFileState{};
    // A file cut off, kept: none a reader takes.
    if (kept.CutOff())
        return std::nullopt;
    // A kept content with what followed it in the file: a replaced save's name.
    if (kept.kind == TFileState::kLeftOver)
        content->remove_suffix(content->size() - kept.length);
    return content;
}
