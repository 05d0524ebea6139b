#include "platform/ui/rtf/TextValues.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// Whether a line may end at the character whatever stands beside it, as
// Qt's text layout breaks lines: a space other than a no-break one, a tab,
// a line break or a picture.
bool BreaksLine(QChar c)
{
    return (c.isSpace() && c.decompositionTag() != QChar::NoBreak) ||
           c == QChar::ObjectReplacementCharacter;
}

// The characters from `from` to `to` grown to what a line keeps together
// with them: on, and back but to a letter (of a name, "Hb12,5", not of
// the value), to where Qt's line breaking may part the text (`breaks`),
// the no-break spaces at either end left out.
TTextValue Glued(const QString& text, QTextBoundaryFinder& breaks, int from, int to)
{
    const auto parts = [&](int at) {
        breaks.setPosition(at);
        return breaks.isAtBoundary();
    };
    while (from > 0 && !BreaksLine(text[from - 1]) && !text[from - 1].isLetter() && !parts(from))
        --from;
    while (to < text.size() && !BreaksLine(text[to]) && !parts(to))
        ++to;
    while (text[from].isSpace())
        ++from;
    while (text[to - 1].isSpace())
        --to;
    return {from, to - from};
}

}  // namespace

std::vector<TTextValue> TextValues(const QString& text)
{
    static const QRegularExpression kValue(
        QStringLiteral("(?:(?<![\\p{L}\\p{N}])[-+\\x{2212}])?\\p{Nd}+(?:[.,]\\p{Nd}+)*"));
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    std::vector<TTextValue> values;
    for (auto it = kValue.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const TTextValue value =
            Glued(text, breaks, int(match.capturedStart()), int(match.capturedEnd()));
        if (!values.empty() && values.back().from + values.back().length > value.from)
            values.back().length = value.from + value.length - values.back().from;
        else
            values.push_back(value);
    }
    return values;
}
