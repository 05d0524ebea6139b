#pragma once
// The fields of an RTF document ({\field{\*\fldinst ...}{\fldrslt ...}}),
// kept while the reader reads them: the result's text is shown and edited
// as text, the field from its brace to the start of its result goes into
// the document before it as a carried item, its end after it; a field
// without a result goes in whole, unshown (RtfCarried.h).

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QTextCharFormat;
class QTextCursor;

class TKeptFields {
public:
    // `in` the whole document.
    explicit TKeptFields(std::string_view in) : in_(in) {}

    // A field's group opened at `start`, `depth` groups deep, read with
    // \ucN of `unicodeSkip`.
    void Start(std::size_t start, std::size_t depth, int unicodeSkip);
    // Whether the group `depth` deep is a field's own.
    bool Owns(std::size_t depth) const { return !open_.empty() && open_.back().depth == depth; }
    // Whether the innermost field's result may start: it has none yet.
    bool AwaitsResult() const { return !open_.empty() && open_.back().start.isEmpty(); }
    // Its result's group, `depth` deep, starts before `end`, with \ucN of
    // `unicodeSkip` then: the field up to there goes into the document at
    // the cursor.
    void StartResult(std::size_t end, std::size_t depth, int unicodeSkip, QTextCursor& cursor,
                     const QTextCharFormat& format);
    // The group `depth` deep closes, its brace before `end`: when it is a
    // field's, the end of its result goes into the document at the cursor,
    // or the field whole where it had none. Whether something went in.
    bool CloseGroup(std::size_t end, std::size_t depth, QTextCursor& cursor,
                    const QTextCharFormat& format);

    // The document ends, groups `depth` deep still open: each field still
    // open ends there as a closed one would. Whether one was open.
    bool EndAll(std::size_t end, std::size_t depth, QTextCursor& cursor,
                const QTextCharFormat& format);

private:
    struct TField {
        std::size_t from;  // its brace
        std::size_t depth;
        int unicodeSkip;
        QString start;  // the name of its start, once its result started
    };

    // The innermost field ends before `end`; a field without result there
    // with `closing` after it.
    void End(std::size_t end, const std::string& closing, QTextCursor& cursor,
             const QTextCharFormat& format);

    std::string_view in_;
    std::vector<TField> open_;
};
