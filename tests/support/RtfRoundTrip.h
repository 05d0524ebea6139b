#pragma once
// What a findings text read, edited and written again must keep, for the
// tests and the fuzz harness: the written RTF's groups closed where they
// opened, and read again, the same text, the same tables with the same
// cells and the same items kept unshown as the editor showed, written the
// same once more (runs of one format parted or not).

#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rtf/Rtf.h"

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
        } else if (c == '\\' && rtf.substr(i + 1, 3) == "bin" &&
                   (i + 4 >= rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[i + 4])))) {
            std::size_t at = i + 4;
            std::size_t bytes = 0;
            for (; at < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[at])); ++at)
                if (bytes < 100000000)  // as the reader counts
                    bytes = bytes * 10 + static_cast<std::size_t>(rtf[at] - '0');
            if (at < rtf.size() && rtf[at] == ' ')
                ++at;
            i = at + bytes - 1;
        } else if (c == '\\') {
            ++i;
        }
    }
    return depth == 0;
}

// The paragraphs and tables from `it` to `end` as MarkedText shows them.
inline void AppendMarked(QTextFrame::iterator it, QTextFrame::iterator end, QStringList& lines)
{
    std::vector<QTextFrame::iterator> items;
    for (; it != end; ++it)
        items.push_back(it);
    const auto table = [&](std::size_t i) {
        return i < items.size() ? qobject_cast<QTextTable*>(items[i].currentFrame()) : nullptr;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const QTextTable* t = table(i)) {
            lines << QString("<table %1x%2>").arg(t->rows()).arg(t->columns());
            for (int row = 0; row < t->rows(); ++row)
                for (int column = 0; column < t->columns(); ++column) {
                    const QTextTableCell cell = t->cellAt(row, column);
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    QString place = QString("<cell %1,%2").arg(row).arg(column);
                    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                        place += QString(" %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
                    lines << place + ">";
                    AppendMarked(cell.begin(), cell.end(), lines);
                }
            lines << "</table>";
            continue;
        }
        const QTextBlock block = items[i].currentBlock();
        // Qt shows an empty paragraph beside a table as nothing.
        if (block.length() == 1 && ((i > 0 && table(i - 1)) || table(i + 1)))
            continue;
        lines << block.text().replace(QChar::ObjectReplacementCharacter, QChar('#'));
    }
}

// The document's text as the editor shows it, each item kept unshown,
// picture or object a '#', its paragraphs on lines of their own; each
// table "<table RxC>", each of its cells "<cell R,C>" (with its span where
// it spans more than one row or column) before its paragraphs.
inline QString MarkedText(const QTextDocument& document)
{
    QStringList lines;
    AppendMarked(document.rootFrame()->begin(), document.rootFrame()->end(), lines);
    return lines.join(QChar('\n'));
}

// The end of the run of plain text `{[\plain]\fN\fsN... text}` the writer writes,
// starting at `at`, and where its header and its text part; npos where
// none starts there.
inline std::size_t PlainRunEnd(const std::string& rtf, std::size_t at, std::size_t& space)
{
    if (rtf.compare(at, 3, "{\\f") != 0 && rtf.compare(at, 7, "{\\plain") != 0)
        return std::string::npos;
    space = rtf.find(' ', at);
    if (space == std::string::npos || rtf.find_first_of("{}", at + 1) < space)
        return std::string::npos;
    for (std::size_t i = space + 1; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            return std::string::npos;
        else if (rtf[i] == '}')
            return i + 1;
    }
    return std::string::npos;
}

// The RTF with each run of plain text in the same format as the run right
// before it joined to that run: the writer writes a run for each of the
// document's fragments, which may part where no format written differs.
inline std::string JoinedRuns(const std::string& rtf)
{
    std::string out;
    std::string header;  // of the run `out` ends with, if any
    for (std::size_t at = 0; at < rtf.size();) {
        std::size_t space = 0;
        const std::size_t end = PlainRunEnd(rtf, at, space);
        if (end == std::string::npos) {
            out += rtf[at++];
            header.clear();
            continue;
        }
        const std::string runHeader = rtf.substr(at, space - at);
        if (runHeader == header)
            out.insert(out.size() - 1, rtf, space + 1, end - 1 - (space + 1));
        else
            out += rtf.substr(at, end - at);
        header = runHeader;
        at = end;
    }
    return out;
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
    if (JoinedRuns(rewritten) != JoinedRuns(written))
        return "written again, the text differs:\n" + written + "\nagain\n" + rewritten;
    return {};
}

}  // namespace testrtf
