#include "platform/ui/rtf/RtfCarriedGroup.h"

#include <set>

std::optional<TCarriedGroup::TKind> TCarriedGroup::KindOf(std::string_view destination)
{
    if (destination == "pict")
        return TKind::Picture;
    if (destination == "shppict")
        return TKind::ShapePicture;
    if (destination == "nonshppict")
        return TKind::Alternate;
    if (destination == "object")
        return TKind::Object;
    static const std::set<std::string_view> unshown = {
        "annotation", "atndate", "atnauthor", "atnicn",  "atnid",     "atnparent", "atnref",
        "atntime",    "atrfend", "atrfstart", "bkmkend", "bkmkstart", "footer",    "footerf",
        "footerl",    "footerr", "footnote",  "header",  "headerf",   "headerl",   "headerr"};
    if (unshown.count(destination) != 0)
        return TKind::Unshown;
    return std::nullopt;
}

TCarriedGroup::TCarriedGroup(TKind kind) : kind_(kind)
{
    if (kind == TKind::Picture)
        picture_.emplace();
}

bool TCarriedGroup::Close()
{
    if (InPicture())
        pictureRead_ = true;
    if (depth_ == 0)
        return true;
    --depth_;
    return false;
}

void TCarriedGroup::Word(std::string_view word, bool hasParam, int param)
{
    if (word == "pict" && !picture_) {
        picture_.emplace();
        pictureDepth_ = depth_;
        return;
    }
    if (InPicture()) {
        picture_->Word(word, hasParam, param);
        return;
    }
    if (kind_ == TKind::Object && depth_ == 0 && hasParam)
        SetNamedNumber(word, param,
                       {{"objw", &objw_},
                        {"objh", &objh_},
                        {"objscalex", &objscalex_},
                        {"objscaley", &objscaley_}});
}

void TCarriedGroup::Text(std::string_view text)
{
    if (InPicture())
        picture_->Hex(text);
}

void TCarriedGroup::Binary(std::string_view bytes)
{
    if (InPicture())
        picture_->Binary(bytes);
}

TShownPicture TCarriedGroup::Shown(TPictureBudget* budget) const
{
    if (kind_ == TKind::Alternate || kind_ == TKind::Unshown)
        return {};
    TShownPicture shown = picture_ ? picture_->Shown(budget) : TShownPicture{};
    if (kind_ == TKind::Object && objw_ > 0 && objh_ > 0) {
        TRtfPicture size;  // the object's size, scaled and bounded as a picture's
        size.Word("picwgoal", true, objw_);
        size.Word("pichgoal", true, objh_);
        size.Word("picscalex", true, objscalex_);
        size.Word("picscaley", true, objscaley_);
        shown.twips = size.Shown(nullptr).twips;
    }
    return shown;
}
