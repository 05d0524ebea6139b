#pragma once
// The values of a text: digits with their decimal marks and their sign
// ("10,1", "-2,6", "1.250,5"), with what a line keeps together with them
// (a comparison, bracket, tilde, percent sign or unit glued to them:
// "<0,5", "(4,2)", "12,5%", "5,2mg"), each a unit that a line does not
// part.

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

// The values of `text`, in their order: digits and their marks, a sign
// only where no letter or digit stands before it, grown to where Qt's text
// layout may part the text after them and, but to a letter, before them (a
// space but a no-break one, a tab, a line break, where Unicode's line
// breaking allows), the no-break spaces at either end left out.
std::vector<TTextValue> TextValues(const QString& text);
