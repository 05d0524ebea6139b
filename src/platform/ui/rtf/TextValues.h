#pragma once
// The values of a text: digits with their decimal marks and their sign
// ("10,1", "-2,6", "1.250,5"), each a unit that a line does not part.

#include <QString>

#include <vector>

struct TTextValue {
    int from, length;  // characters into the text
};

// Whether the character is a value's decimal or thousands mark, after
// which alone a line parts a value.
inline bool IsValueMark(QChar c)
{
    return c == QChar(',') || c == QChar('.');
}

// The values of `text`, in their order; a sign only where no letter or
// digit stands before it.
std::vector<TTextValue> TextValues(const QString& text);
