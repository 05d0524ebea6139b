/*
 * Maps single CP1252 bytes to UTF-16 characters and back; the reverse map is built from the
 * forward table, so the two directions agree.
 */
#include "platform/ui/RtfCodePage.h"

#include <array>
#include <map>

#include "platform/rtl/Strings.h"

namespace {

const std::array<char16_t, 256>& Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString s =
                QString::fromStdString(Utf8FromCp1252(std::string(1, static_cast<char>(b))));
            t[b] = s.isEmpty() ? u'?' : s.at(0).unicode();
        }
        return t;
    }();
    return table;
}

}  // namespace

QString Cp1252ToQString(unsigned char byte)
{
    return QString(QChar(Table()[byte]));
}

unsigned char Cp1252ByteOf(char16_t ch)
{
    static const std::map<char16_t, unsigned char> reverse = [] {
        std::map<char16_t, unsigned char> r;
        // Counts down so that of bytes sharing a character the lowest wins, and stops before 0,
        // which is the answer for no match.
        for (int b = 255; b > 0; --b)
            if (Table()[b] != 0xFFFD)
                r[Table()[b]] = static_cast<unsigned char>(b);
        return r;
    }();
    const auto it = reverse.find(ch);
    return it == reverse.end() ? 0 : it->second;
}
