/*
 * Cuts the parts to be kept out of the input by position and puts them into the text as carried
 * items. A kept group runs from StartGroup through Open, Word, Text and Binary to CloseGroup, or
 * to EndGroup when the input stops inside it; both finish in Keep. Hidden text has its own pair,
 * StartHiding and EndHiding, and does not start inside a kept group.
 */
#include "platform/ui/rtf/RtfKeptParts.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/ui/rtf/RtfCarried.h"

std::string InUnicodeSkip(int skip, std::string rtf, bool group)
{
    if (skip == 1)
        return rtf;
    const std::string word = "\\uc" + std::to_string(skip) + ' ';
    return group ? '{' + word + rtf + '}' : word + rtf;
}

bool TKeptParts::StartGroup(std::string_view word, std::size_t wordStart, int unicodeSkip)
{
    const std::optional<TCarriedGroup::TKind> kind = TCarriedGroup::KindOf(word);
    // A destination inside a group already carried is part of that group and must not start
    // another.
    if (!kind || carrying_)
        return false;
    // The start leaves out the group's brace, which Keep adds again, but takes in \*: in
    // {\*\shppict the word starts at 3 and the kept text at 1.
    const bool starred = wordStart >= 2 && in_.substr(wordStart - 2, 2) == "\\*";
    carrying_.emplace(
        TCarrying{TCarriedGroup(*kind), starred ? wordStart - 2 : wordStart, unicodeSkip});
    return true;
}

void TKeptParts::Open()
{
    if (carrying_)
        carrying_->group.Open();
}

void TKeptParts::Word(std::string_view word, bool hasParam, int param)
{
    if (carrying_)
        carrying_->group.Word(word, hasParam, param);
}

std::size_t TKeptParts::Text(std::size_t pos)
{
    // The end of the run is answered even when nothing is carried, so the reader can go on from
    // there.
    const std::size_t end = std::min(in_.find_first_of("{}\\", pos), in_.size());
    if (carrying_)
        carrying_->group.Text(in_.substr(pos, end - pos));
    return end;
}

void TKeptParts::Binary(std::string_view bytes)
{
    if (carrying_)
        carrying_->group.Binary(bytes);
}

bool TKeptParts::CloseGroup(std::size_t end, QTextCursor& cursor, const QTextCharFormat& format)
{
    if (!carrying_ || !carrying_->group.Close())
        return false;
    return Keep(end, "", cursor, format);
}

bool TKeptParts::EndGroup(std::size_t end, QTextCursor& cursor, const QTextCharFormat& format)
{
    if (!carrying_)
        return false;
    const std::string closing(carrying_->group.OpenGroups(), '}');
    return Keep(end, closing, cursor, format);
}

bool TKeptParts::Keep(std::size_t end, const std::string& closing, QTextCursor& cursor,
                      const QTextCharFormat& format)
{
    const TCarrying carrying = std::move(*carrying_);
    carrying_.reset();
    const std::string rtf = InUnicodeSkip(
        carrying.unicodeSkip,
        '{' + std::string(in_.substr(carrying.start, end - carrying.start)) + closing, true);
    // An alternate right after its picture joins that picture's item, so that edits keep the two
    // together. Nothing is inserted then, hence false; elsewhere the alternate becomes an item of
    // its own.
    if (carrying.group.Kind() == TCarriedGroup::TKind::Alternate && FollowsShapePicture(cursor)) {
        AppendCarriedRtf(*cursor.document(), shapePicture_,
                         Between(carrying.start, carrying.unicodeSkip) + rtf);
        shapePictureEnd_ = end;
        return false;
    }
    const bool unshown = carrying.group.Unshown();
    const TCarried carried{rtf,
                           unshown ? TCarriedKind::Unshown : TCarriedKind::Group,
                           carrying.group.Shown(budget_ ? &*budget_ : nullptr),
                           {}};
    const QString name = InsertCarried(cursor, format, carried);
    const bool shape = carrying.group.Kind() == TCarriedGroup::TKind::ShapePicture;
    shapePicture_ = shape ? name : QString();
    shapePictureEnd_ = end;
    // Read only after the insertion, because FollowsShapePicture compares with the place behind
    // the picture.
    shapePictureAt_ = cursor.position();
    return true;
}

// Whether nothing went into the document since the last word processor's
// picture.
bool TKeptParts::FollowsShapePicture(const QTextCursor& cursor) const
{
    return !shapePicture_.isEmpty() && cursor.position() == shapePictureAt_;
}

// Line ends (control characters) alone, as they came; where anything else
// stands there, or the group is wrapped in a \ucN of its own, nothing.
std::string TKeptParts::Between(std::size_t start, int unicodeSkip) const
{
    // Past this test the text between is not empty, which back() and end() - 1 below rely on. Of a
    // line feed and the alternate's brace only the line feed is returned, as the kept RTF brings
    // its own brace.
    if (unicodeSkip != 1 || start <= shapePictureEnd_)
        return {};
    const std::string_view between = in_.substr(shapePictureEnd_, start - shapePictureEnd_);
    const bool lineEnds = std::all_of(between.begin(), between.end() - 1, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t';
    });
    return between.back() == '{' && lineEnds ? std::string(between.substr(0, between.size() - 1))
                                             : std::string();
}

bool TKeptParts::Mark(std::string_view word, QTextCursor& cursor, const QTextCharFormat& format)
{
    if (word != "chftn" && word != "chatn")
        return false;
    // Written in the format of its character, which, shown as nothing,
    // stands on the line's baseline: raised or lowered as it came.
    const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
    const std::string place = align == QTextCharFormat::AlignSuperScript ? "\\super "
                              : align == QTextCharFormat::AlignSubScript ? "\\sub "
                                                                         : "";
    InsertCarried(cursor, format, {place + '\\' + std::string(word), TCarriedKind::Mark, {}, {}});
    return true;
}

void TKeptParts::StartHiding(std::size_t start, std::size_t depth, const QTextCharFormat& format,
                             int unicodeSkip)
{
    // The first start holds until EndHiding; a further one changes neither position nor format.
    if (!hidden_ && !carrying_)
        hidden_ = THidden{start, depth, format, unicodeSkip};
}

bool TKeptParts::EndHiding(std::size_t end, std::size_t depth, QTextCursor& cursor)
{
    if (!hidden_)
        return false;
    const THidden hidden = std::move(*hidden_);
    hidden_.reset();
    std::string rtf(in_.substr(hidden.start, end - std::min(end, hidden.start)));
    // Text hidden from depth 2 and ended at depth 3 gets one brace; ended at depth 2 or less it
    // gets none.
    rtf.append(depth - std::min(depth, hidden.depth), '}');  // groups opened in it
    // With neither text noted nor a group inside, only control words could be left, and no item is
    // made for them.
    if (!hidden.text && rtf.find('{') == std::string::npos)
        return false;
    InsertCarried(cursor, hidden.format,
                  {InUnicodeSkip(hidden.unicodeSkip, rtf, false), TCarriedKind::Hidden, {}, {}});
    return true;
}
