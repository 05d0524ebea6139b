#pragma once
// What a findings text read, edited and written again must keep, for the
// tests and the fuzz harness: the written RTF's groups closed where they
// opened, and read again, the same text and the same items kept unshown as
// the editor showed, written the same once more.

#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ui/Rtf.h"

namespace testrtf {

// Whether the braces of the RTF close each other: escaped characters and
// the raw bytes of a \binN are no braces.
inline bool Balanced(std::string_view rtf)
{
    long depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth < 0)
                return false;
        } else if (c == '\\' && rtf.substr(i + 1, 3) == "bin") {
            std::size_t at = i + 4;
            std::size_t bytes = 0;
            while (at < rtf.size() && rtf[at] >= '0' && rtf[at] <= '9' && bytes < 100000000)
                bytes = bytes * 10 + static_cast<std::size_t>(rtf[at++] - '0');
            if (at < rtf.size() && rtf[at] == ' ')
                ++at;
            i = at + bytes - 1;
        } else if (c == '\\') {
            ++i;
        }
    }
    return depth == 0;
}

// The document's text, each item kept unshown, picture or object a '#'.
inline QString MarkedText(const QTextDocument& document)
{
    return document.toPlainText().replace(QChar::ObjectReplacementCharacter, QChar('#'));
}

// The text as the editor shows it after a word typed at its start and one
// at its end.
inline void TypeWords(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Neu "));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" gut"));
}

// What is wrong with the RTF the writer gives for the text as read and
// edited: empty when nothing is.
inline std::string RoundTripFault(std::string_view rtf)
{
    QTextDocument shown;
    RtfToDocument(rtf, shown);
    TypeWords(shown);
    const std::string written = DocumentToRtf(shown);
    if (!Balanced(written))
        return "unbalanced braces in the written text:\n" + written;
    QTextDocument again;
    RtfToDocument(written, again);
    if (MarkedText(again) != MarkedText(shown))
        return "read again, the text differs: shown\n" + MarkedText(shown).toStdString() +
               "\nread again\n" + MarkedText(again).toStdString() + "\nwritten\n" + written;
    const std::string rewritten = DocumentToRtf(again);
    if (rewritten != written)
        return "written again, the text differs:\n" + written + "\nagain\n" + rewritten;
    return {};
}

}  // namespace testrtf
