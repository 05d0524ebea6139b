#pragma once
// The parts of an RTF document the reader keeps without showing them as
// text, while it reads them: a group kept as it came (RtfCarriedGroup.h),
// from its destination word to its closing brace, a footnote's or an
// annotation's mark, and hidden text, from after its \v to where it ends.
// Each is put into the document where it stood (RtfCarried.h) once it is
// read whole, or where the text ends: a word processor's alternate picture
// right after its picture (nothing shown between them) goes with that
// picture.

#include <QString>
#include <QTextCharFormat>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/rtf/RtfCarriedGroup.h"
#include "platform/ui/rtf/RtfPicture.h"

class QTextCursor;

// RTF as written back where the reader's \ucN was `skip` (the writer gives
// a document \uc1): a group in a group of its own, hidden text after the
// word.
std::string InUnicodeSkip(int skip, std::string rtf, bool group);

class TKeptParts {
public:
    // `in` the whole document; its pictures decoded within `pictures`, or
    // only measured without.
    TKeptParts(std::string_view in, std::optional<TPictureBudget> pictures)
        : in_(in), budget_(pictures)
    {
    }

    // Whether a kept group is being read (its content is not text), and
    // hidden text (its text is not shown).
    bool Carrying() const { return carrying_.has_value(); }
    bool Hiding() const { return hidden_.has_value(); }
    // Whether hidden text is read that started `depth` groups deep or
    // deeper.
    bool HidingFrom(std::size_t depth) const { return hidden_ && hidden_->depth >= depth; }

    // A kept group starts with the destination word at `wordStart`, where
    // \ucN is `unicodeSkip`; false when `word` opens none or one is being
    // read already. Its tokens follow: groups opening in it, its words, its
    // text from `pos` to the next brace or backslash (answering where that
    // is), its raw bytes.
    bool StartGroup(std::string_view word, std::size_t wordStart, int unicodeSkip);
    void Open();
    void Word(std::string_view word, bool hasParam, int param);
    std::size_t Text(std::size_t pos);
    void Binary(std::string_view bytes);
    // A group closes, its brace before `end`; when it is the kept group,
    // the group goes into the document at the cursor. Whether it went in.
    bool CloseGroup(std::size_t end, QTextCursor& cursor, const QTextCharFormat& format);
    // The document ends before `end` inside the kept group: it goes into
    // the document as if its groups closed there. Whether it went in.
    bool EndGroup(std::size_t end, QTextCursor& cursor, const QTextCharFormat& format);

    // A control word the editor does not show: a footnote's or an
    // annotation's mark in the text goes into the document at the cursor.
    // Whether it was one.
    bool Mark(std::string_view word, QTextCursor& cursor, const QTextCharFormat& format);

    // Hidden text starts at `start`, in groups `depth` deep, in `format`;
    // text or a paragraph end is read in it; it ends before `end`, in
    // groups `depth` deep, and goes into the document at the cursor unless
    // it held nothing but formatting. Whether it went in.
    void StartHiding(std::size_t start, std::size_t depth, const QTextCharFormat& format,
                     int unicodeSkip);
    void HiddenText() { hidden_->text = true; }
    bool EndHiding(std::size_t end, std::size_t depth, QTextCursor& cursor);

private:
    struct TCarrying {
        TCarriedGroup group;
        std::size_t start;  // of its destination word (or the \* before it)
        int unicodeSkip;    // where it stands
    };
    struct THidden {
        std::size_t start;
        std::size_t depth;
        QTextCharFormat format;
        int unicodeSkip;
        bool text = false;
    };

    bool FollowsShapePicture(const QTextCursor& cursor) const;
    // What stands between the last word processor's picture and the group
    // starting at `start`, where \ucN is `unicodeSkip`, to be written
    // between them.
    std::string Between(std::size_t start, int unicodeSkip) const;
    // The kept group, read from its start to `end`, `closing` after it,
    // goes into the document (or with the picture it is the alternate of).
    // Whether it went in.
    bool Keep(std::size_t end, const std::string& closing, QTextCursor& cursor,
              const QTextCharFormat& format);

    std::string_view in_;
    std::optional<TPictureBudget> budget_;
    std::optional<TCarrying> carrying_;
    std::optional<THidden> hidden_;
    QString shapePicture_;  // the last word processor's picture kept
    std::size_t shapePictureEnd_ = 0;
    int shapePictureAt_ = 0;  // the document's position after it
};
