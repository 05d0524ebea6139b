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
// The number a list counts from, where not from 1.
constexpr int kListStart = QTextFormat::UserProperty + 0x301;
// Roman numerals are written up to this; larger numbers in digits.
constexpr int kMostRoman = 4999;

// Number `n` as a list of `style` writes it, as Qt writes it (letters and
// roman numerals for the numbers they have, digits for the others).
QString NumberText(QTextListFormat::Style style, int n)
{
    const bool upper =
        style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListUpperRoman;
    if ((style == QTextListFormat::ListLowerAlpha || style == QTextListFormat::ListUpperAlpha) &&
        n > 0) {
        QString letters;
        for (int c = n; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar((upper ? 'A' : 'a') + (c - 1) % 26));
        return letters;
    }
    if ((style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman) &&
        n > 0 && n <= kMostRoman) {
        static const std::pair<int, const char*> numerals[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        for (const auto& [value, numeral] : numerals)
            for (; n >= value; n -= value)
                roman += QLatin1String(numeral);
        return upper ? roman.toUpper() : roman;
    }
    return QString::number(n);
}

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
    const QTextListFormat format = list->format();
    switch (format.style()) {
    case QTextListFormat::ListDisc: return QString(QChar(0x2022));
    case QTextListFormat::ListCircle: return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare: return QString(QChar(0x25AA));
    default: break;
    }
    if (!format.hasProperty(kListStart))
        return list->itemText(block);
    const int number = format.intProperty(kListStart) + list->itemNumber(block);
    // As Qt: a list without a suffix of its own ends its numbers in ".".
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                             : QStringLiteral(".");
    return format.numberPrefix() + NumberText(format.style(), number) + suffix;
}

void SetListStart(QTextListFormat& format, int start)
{
    if (start == 1)
        format.clearProperty(kListStart);
    else
        format.setProperty(kListStart, start);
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
