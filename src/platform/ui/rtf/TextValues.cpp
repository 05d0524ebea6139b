#include "platform/ui/rtf/TextValues.h"

#include <QRegularExpression>

std::vector<TTextValue> TextValues(const QString& text)
{
    static const QRegularExpression kValue(
        QStringLiteral("(?:(?<![\\p{L}\\p{N}])[-+\\x{2212}])?\\p{Nd}+(?:[.,]\\p{Nd}+)*"));
    std::vector<TTextValue> values;
    for (auto it = kValue.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        values.push_back({int(match.capturedStart()), int(match.capturedLength())});
    }
    return values;
}
