#include "platform/ui/rtf/RtfListItem.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>

#include "platform/ui/rtf/RtfTabStops.h"

namespace {

// The hanging indent of a list item at least (a word processor's).
constexpr int kListHangingTwips = 360;

// The font the editor draws a paragraph's mark in.
QFont MarkFont(const QTextBlock& block)
{
    return block.charFormat().font().resolve(block.document()->defaultFont());
}

// The hanging indent the marks of the list take: the widest and a blank
// after it, at least a word processor's (Qt's unit).
double HangingIndent(const QTextList& list, const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (int i = 0; i < list.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(ListMarkOf(list.item(i))));
    const double needed = widest + metrics.horizontalAdvance(QChar(' '));
    return std::max(PositionOfTwips(kListHangingTwips),
                    PositionOfTwips(TwipsOfPosition(needed) + 1));
}

}  // namespace

QString ListMarkOf(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    default: return list->itemText(block);
    }
}

QTextBlockFormat TShownParagraphs::Format(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    const QTextList* list = block.textList();
    const int levels = format.indent() + (list ? list->format().indent() : 0);
    double left = format.leftMargin() + levels * block.document()->indentWidth();
    format.clearProperty(QTextFormat::BlockIndent);
    if (list && !ListMarkOf(block).isEmpty()) {
        const auto known = hanging_.find(list);
        const double hanging = known != hanging_.end()
                                   ? known->second
                                   : hanging_[list] = HangingIndent(*list, MarkFont(block));
        left = std::max(left, hanging);
        format.setTextIndent(-hanging);
    }
    if (left != 0)
        format.setLeftMargin(left);
    return format;
}
