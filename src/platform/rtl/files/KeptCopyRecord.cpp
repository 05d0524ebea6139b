#include "platform/rtl/files/KeptCopyRecord.h"

#include "platform/rtl/files/SaveMark.h"

namespace {

constexpr std::string_view kSaved = " sicherung=";
// No content's fingerprint: the block keeps nothing to put back.
const std::string kNoContent(32, '0');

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

std::optional<TKeptCopyTold> KeptCopyToldIn(std::string_view bytes)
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
