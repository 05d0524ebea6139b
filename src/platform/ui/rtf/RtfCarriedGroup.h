#pragma once
// A group of an RTF document that the editor keeps as it came, read along
// with the document: a picture (\pict), a word processor's picture
// (\*\shppict) and its alternate for older readers (\nonshppict), an
// embedded object (\object), shown by the picture of its \result at the
// object's size (\objw, \objh, \objscalex, \objscaley), a shape (\shp,
// \shpgrp), shown by its picture (RtfShape.h), or a part of the text the
// editor does not show (a footnote, an annotation and its marks, a header
// or footer, a bookmark's start or end). The reader hands it every token
// inside the group.

#include <optional>
#include <string_view>

#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfShape.h"

class TCarriedGroup {
public:
    enum class TKind { Picture, ShapePicture, Alternate, Object, Shape, Unshown };

    // The kind of group a destination word opens; none for other words.
    static std::optional<TKind> KindOf(std::string_view destination);

    // The group whose destination word of `kind` was just read.
    explicit TCarriedGroup(TKind kind);

    TKind Kind() const { return kind_; }
    // A group inside it opens; closes. Close answers whether it was the
    // carried group itself that closed.
    void Open();
    bool Close();
    // The groups open in it, itself included.
    int OpenGroups() const { return depth_ + 1; }
    void Word(std::string_view word, bool hasParam, int param);
    // Text inside it (a picture's hex digits), and raw bytes (\binN).
    void Text(std::string_view text);
    void Binary(std::string_view bytes);

    // What it shows: its first picture (a shape's own), decoded within the
    // budget (none: only measured); an alternate and an unshown part show
    // nothing.
    TShownPicture Shown(TPictureBudget* budget) const;
    // Whether it is kept unshown: a part of the text the editor does not
    // show, or a shape without a picture.
    bool Unshown() const;

private:
    bool InPicture() const { return picture_ && depth_ == pictureDepth_ && !pictureRead_; }

    TKind kind_;
    int depth_ = 0;  // groups open inside it
    std::optional<TRtfPicture> picture_;
    std::optional<TRtfShape> shape_;
    int pictureDepth_ = 0;
    bool pictureRead_ = false;
    int objw_ = 0, objh_ = 0, objscalex_ = 100, objscaley_ = 100;
};
