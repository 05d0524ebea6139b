/*
 * Tracks one kept group token by token to learn what to show for it; its RTF is not stored here.
 * Open and Close keep the nesting depth, and the token methods use it to hand tokens to the shape,
 * which takes them all, or to the first picture found. Shown then chooses between that picture,
 * the shape's own and nothing.
 */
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
    if (destination == "shp" || destination == "shpgrp")
        return TKind::Shape;
    static const std::set<std::string_view> unshown = {
        "annotation", "atndate", "atnauthor", "atnicn",  "atnid",     "atnparent", "atnref",
        "atntime",    "atrfend", "atrfstart", "bkmkend", "bkmkstart", "footer",    "footerf",
        "footerl",    "footerr", "footnote",  "header",  "headerf",   "headerl",   "headerr"};
    if (unshown.count(destination) != 0)
        return TKind::Unshown;
    return std::nullopt;
}

// For \pict the destination word is already read, so its picture must exist from the start, at
// depth 0; an object or \shppict gets one when Word meets \pict inside it.
TCarriedGroup::TCarriedGroup(TKind kind) : kind_(kind)
{
    if (kind == TKind::Picture)
        picture_.emplace();
    if (kind == TKind::Shape)
        shape_.emplace();
}

void TCarriedGroup::Open()
{
    ++depth_;
    if (shape_)
        shape_->Open();
}

bool TCarriedGroup::Close()
{
    if (shape_)
        shape_->Close();
    // Must run before the depth drops, since InPicture compares it with the picture's. From then
    // on the picture takes no tokens, and as picture_ stays set, a second \pict is passed over.
    if (InPicture())
        pictureRead_ = true;
    if (depth_ == 0)
        return true;
    --depth_;
    return false;
}

void TCarriedGroup::Word(std::string_view word, bool hasParam, int param)
{
    if (shape_) {
        shape_->Word(word, hasParam, param);
        return;
    }
    if (word == "pict" && !picture_) {
        picture_.emplace();
        pictureDepth_ = depth_;
        return;
    }
    if (InPicture()) {
        picture_->Word(word, hasParam, param);
        return;
    }
    // Depth 0 limits this to the object's own words, so nested groups cannot change its size.
    if (kind_ == TKind::Object && depth_ == 0 && hasParam)
        SetNamedNumber(word, param,
                       {{"objw", &objw_},
                        {"objh", &objh_},
                        {"objscalex", &objscalex_},
                        {"objscaley", &objscaley_}});
}

void TCarriedGroup::Text(std::string_view text)
{
    if (shape_)
        shape_->Text(text);
    else if (InPicture())
        picture_->Hex(text);
}

void TCarriedGroup::Binary(std::string_view bytes)
{
    if (shape_)
        shape_->Binary(bytes);
    else if (InPicture())
        picture_->Binary(bytes);
}

bool TCarriedGroup::Unshown() const
{
    return kind_ == TKind::Unshown || (shape_ && !shape_->ShowsPicture());
}

TShownPicture TCarriedGroup::Shown(TPictureBudget* budget) const
{
    if (kind_ == TKind::Alternate || kind_ == TKind::Unshown)
        return {};
    if (shape_)
        return shape_->Shown(budget);
    TShownPicture shown = picture_ ? picture_->Shown(budget) : TShownPicture{};
    // Only the size is replaced, the image stays; without a positive width and height the
    // picture's own size holds.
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
