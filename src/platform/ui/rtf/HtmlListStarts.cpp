#include "platform/ui/rtf/HtmlListStarts.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <map>
#include <optional>

#include "platform/ui/rtf/RtfListItem.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

// The mark a list keeps through Qt's reader: the number prefix of a list,
// which the reader takes from the list's style.
const QString kMarkPrefix = QStringLiteral("orvano-list-start-");
// The starts read: as far as a browser counts.
constexpr long long kMostStart = 1000000000;

// The start a list's opening tag gives; none where it gives none or 1.
std::optional<int> StartOf(const QString& tag)
{
    static const QRegularExpression start(QStringLiteral(R"((?:\s)start\s*=\s*["']?\s*([+-]?\d+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = start.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const long long value = match.captured(1).toLongLong(&ok);
    if (!ok || value == 1)
        return std::nullopt;
    return int(std::clamp(value, -kMostStart, kMostStart));
}

// The opening tag with the list's mark: first of its style.
QString MarkedTag(QString tag, std::size_t index)
{
    const QString mark = "-qt-list-number-prefix: " + kMarkPrefix + QString::number(index) + ";";
    static const QRegularExpression style(QStringLiteral(R"(\sstyle\s*=\s*(["']?)([^\s>]*))"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = style.match(tag);
    if (!match.hasMatch())
        return tag.insert(3, " style=\"" + mark + "\"");
    if (!match.captured(1).isEmpty())  // quoted: the mark first in it
        return tag.insert(match.capturedEnd(1), mark + ' ');
    return tag.replace(match.capturedStart(2), match.capturedLength(2),
                       '"' + mark + ' ' + match.captured(2) + '"');
}

// The start of the list of a marked format; none for a list not marked.
std::optional<int> MarkedStart(const QTextListFormat& format, const std::vector<int>& starts)
{
    const QString prefix = format.numberPrefix();
    if (!prefix.startsWith(kMarkPrefix))
        return std::nullopt;
    bool ok = false;
    const qsizetype index = prefix.mid(kMarkPrefix.size()).toLongLong(&ok);
    if (!ok || index < 0 || std::size_t(index) >= starts.size())
        return std::nullopt;
    return starts[std::size_t(index)];
}

// A list item's number as text before a tab, at the indents the editor
// showed it at, as the RTF reader reads it back.
struct TNumbered {
    QTextBlock block;
    QTextBlockFormat format;
    QString mark;
};

TNumbered Numbered(const QTextBlock& block, TShownParagraphs& shown)
{
    QTextBlockFormat format = shown.Format(block);
    format.clearProperty(QTextFormat::ObjectIndex);
    const double left = PositionOfTwips(TwipsOfPosition(format.leftMargin()));
    const double indent = PositionOfTwips(TwipsOfPosition(format.textIndent()));
    format.setLeftMargin(left);
    format.setTextIndent(indent);
    SetParagraphTabStops(format, RtfTabStopsOf(format), left + indent, left,
                         block.document()->defaultTextOption().tabStopDistance());
    return {block, format, ListMarkOf(block)};
}

}  // namespace

TMarkedListStarts MarkListStarts(const QString& html)
{
    static const QRegularExpression list(QStringLiteral(R"(<ol(?:\s[^>]*)?>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    TMarkedListStarts marked;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = list.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString tag = match.captured(0);
        const std::optional<int> start = StartOf(tag);
        marked.html += html.mid(from, match.capturedStart() - from);
        marked.html += start ? MarkedTag(tag, marked.starts.size()) : tag;
        if (start)
            marked.starts.push_back(*start);
        from = match.capturedEnd();
    }
    marked.html += html.mid(from);
    return marked;
}

void NumberFromStarts(QTextDocument& document, const std::vector<int>& starts)
{
    std::map<QTextList*, int> lists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (QTextList* list = block.textList())
            if (const std::optional<int> start = MarkedStart(list->format(), starts))
                lists.emplace(list, *start);
    TShownParagraphs shown;
    std::vector<TNumbered> items;
    for (const auto& [list, start] : lists) {
        QTextListFormat format = list->format();
        format.setNumberPrefix(QString());
        SetListStart(format, start);
        list->setFormat(format);
        for (int i = 0; i < list->count(); ++i)
            items.push_back(Numbered(list->item(i), shown));
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const TNumbered& item : items) {
        cursor.setPosition(item.block.position());
        if (QTextList* list = item.block.textList())
            list->remove(item.block);
        cursor.setBlockFormat(item.format);
        cursor.insertText(item.mark + '\t', item.block.charFormat());
    }
    cursor.endEditBlock();
}
