/*
 * Provides the text primitives for UTF-8 strings: case mapping, comparison, line breaks, trimming,
 * and conversion between text and numbers. Case mapping and comparison decode to code points with
 * DecodeUtf8, which steps one byte past a broken sequence, so these loops end on malformed input
 * too. The number parsers are layered: the Try functions do the work and report failure by their
 * result, and the throwing and defaulting forms wrap them. The functions share no state of their
 * own and return new strings.
 */
#include "platform/rtl/Strings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstdint>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Utf8.h"

namespace {
using namespace orvano_utf8;

// Simple case mapping for Latin-1, Latin Extended-A and Greek/Cyrillic basics.
char32_t ToLower(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Capitals sit 32 below their small letters here; 0xD7 is the multiplication sign and has no
    // case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        // These codes do not fit the pair rule below; 0x138, for example, would turn into the
        // unrelated 0x139. Capital dotted I (0x130) becomes a plain 'i'.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c == 0x130 ? U'i' : c;
        if (c == 0x178)
            return 0xFF;
        // Capital and small letter are neighbours in this block. Where oddLower is set, the odd
        // code is the capital (0x139 gives 0x13A); elsewhere the even code is (0x100 gives 0x101).
        bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddLower ? ((c & 1) ? c + 1 : c) : ((c & 1) ? c : c + 1);
    }
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

char32_t ToUpper(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? c - 32 : c;
    // ß (0xDF) lies below this range and so stays as it is; 0xF7 is the division sign. ÿ (0xFF)
    // follows separately because its capital is at 0x178.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131)
            return U'I';
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F || c == 0x178)
            return c;
        bool oddLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddLower ? ((c & 1) ? c : c - 1) : ((c & 1) ? c - 1 : c);
    }
    // Final sigma (0x3C2) is left alone, since 32 less would be the unassigned 0x3A2.
    if ((c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

template <class Map>
std::string MapCase(std::string_view s, Map map)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t start = i;
        char32_t cp = DecodeUtf8(s, i);
        // Bytes that do not decode are copied as they are, so mapping case never damages text in
        // another encoding. The result can differ in length: 0x130 takes two bytes, its 'i' one.
        if (cp == kInvalidUtf8)
            out.append(s.substr(start, i - start));
        else
            AppendUtf8(out, map(cp));
    }
    return out;
}

// Control characters count as blank too. Without the cast, a signed char would make the bytes of
// umlauts negative and trim them away.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Used by the number parsers; it strips what isspace accepts, which is less than IsBlank. The cast
// is needed because isspace is undefined for negative values.
std::string_view Stripped(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
        if (DecodeUtf8(text, i) == kInvalidUtf8)
            return false;
    return true;
}

namespace {
using namespace orvano_utf8;

// Case-folded code points; bytes of broken sequences kept apart above Unicode.
std::u32string Folded(std::string_view s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t start = i;
        char32_t cp = DecodeUtf8(s, i);
        // A lone byte 0xFC becomes 0x1100FC, so it can never equal a real "ü" and different broken
        // bytes stay different.
        out += cp == kInvalidUtf8 ? 0x110000 + static_cast<unsigned char>(s[start]) : ToLower(cp);
    }
    return out;
}

// Base letters of the accented Latin-1 lower-case letters 0xE0..0xFF.
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";

// Primary sort key: folded text with accents dropped and ß, æ, œ expanded.
std::u32string SortKey(const std::u32string& folded)
{
    // Expects folded input: the table covers small letters only, so an unfolded "Ä" would keep its
    // accent. 'ä' (0xE4) reads entry 4, 'a'.
    std::u32string out;
    for (char32_t c : folded) {
        if (c == 0xDF)
            out += U"ss";
        else if (c == 0xE6)
            out += U"ae";
        else if (c == 0x153)
            out += U"oe";
        else if (c >= 0xE0 && c <= 0xFF && c != 0xF7)
            out += char32_t(kLatin1Base[c - 0xE0]);
        else
            out += c;
    }
    return out;
}

int Sign(int c)
{
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b)
{
    std::u32string fa = Folded(a), fb = Folded(b);
    if (fa == fb)
        return 0;
    // The accent-free keys decide first, and the folded texts break a tie. "Straße" and "strasse"
    // share the key "strasse", but ß (0xDF) is above s (0x73), so the result is 1 and not 0.
    int primary = SortKey(fa).compare(SortKey(fb));
    return Sign(primary != 0 ? primary : fa.compare(fb));
}

bool SameText(std::string_view a, std::string_view b)
{
    // Plain ASCII folds byte by byte: the settings store compares its names
    // this way on every read.
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    // Both texts must be ASCII for this path: a mixed pair can still be equal, since 0x130 folds
    // to 'i'. The size test has to come first because std::equal reads as many bytes from b as a
    // has.
    if (ascii(a) && ascii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return ToLower(static_cast<unsigned char>(x)) ==
                          ToLower(static_cast<unsigned char>(y));
               });
    return CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b)
{
    // Bytes compare as unsigned values, so umlauts sort after all ASCII letters.
    return Sign(a.compare(b));
}

std::string UpperCase(std::string_view s)
{
    return MapCase(s, ToUpper);
}

std::string LowerCase(std::string_view s)
{
    return MapCase(s, ToLower);
}

std::string AsciiUpperCase(std::string_view s)
{
    std::string out(s);
    // Every byte of a multi-byte UTF-8 character is 0x80 or above, so none can fall into the range
    // a to z.
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

std::string AsciiLowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

std::string LfLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR before an LF is dropped and the LF copied on the next pass; a lone CR turns into
        // LF. "a\r\nb\rc" gives "a\nb\nc".
        if (text[i] != '\r')
            out += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            out += '\n';
    }
    return out;
}

std::string CrLfLines(std::string_view text)
{
    std::string out;
    // Reducing to LF first keeps an existing CR LF from growing into CR CR LF.
    for (char c : LfLines(text)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

std::string TrimLeft(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::size_t Utf8Length(std::string_view s)
{
    std::size_t n = 0;
    // Each byte of a broken sequence that fails to decode counts as one character.
    for (std::size_t i = 0; i < s.size(); ++n)
        DecodeUtf8(s, i);
    return n;
}

std::string Utf8Left(std::string_view s, std::size_t chars)
{
    std::size_t i = 0;
    // Stops on character boundaries, so a multi-byte character is never split; a shorter text
    // comes back whole.
    for (std::size_t n = 0; n < chars && i < s.size(); ++n)
        DecodeUtf8(s, i);
    return std::string(s.substr(0, i));
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

// Takes an optional sign, then decimal digits or hex after $ or 0x, so "-$10" is -16. value is
// written on success only.
bool TryStrToInt64(std::string_view s, int64_t& value)
{
    std::string t(Stripped(s));
    if (t.empty())
        return false;
    bool neg = false;
    std::size_t pos = 0;
    if (t[0] == '-' || t[0] == '+') {
        neg = t[0] == '-';
        pos = 1;
    }
    int base = 10;
    if (pos < t.size() && t[pos] == '$') {
        base = 16;
        ++pos;
    } else if (t.size() > pos + 1 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // strtoull would itself skip blanks and accept a second sign, so "- 5" and "--5" must be
    // refused here.
    if (pos >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[pos])))
        return false;
    // strtoull sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    unsigned long long u = std::strtoull(t.c_str() + pos, &end, base);
    if (errno == ERANGE || *end != '\0')
        return false;
    // The magnitude is parsed unsigned, since 2^63 is allowed for negative numbers only. It gets
    // its own case because int64_t cannot hold it before negation.
    if (neg) {
        if (u > 0x8000000000000000ULL)
            return false;
        value = u == 0x8000000000000000ULL ? INT64_MIN : -int64_t(u);
    } else {
        if (u > uint64_t(INT64_MAX))
            return false;
        value = int64_t(u);
    }
    return true;
}

bool TryStrToInt(std::string_view s, int& value)
{
    int64_t v = 0;
    // Hex is not wrapped to a negative number: "$FFFFFFFF" is 4294967295 and fails.
    if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int(v);
    return true;
}

namespace {
using namespace orvano_utf8;
template <class T>
T ParsedOrThrow(std::string_view s, bool (*tryParse)(std::string_view, T&), const char* what)
{
    T v{};
    if (!tryParse(s, v))
        throw EConvertError("'" + std::string(s) + "' ist kein gültiger " + what);
    return v;
}

// Out-of-range numbers give the default too, just as malformed text does.
template <class T>
T ParsedOr(std::string_view s, bool (*tryParse)(std::string_view, T&), T def)
{
    T v{};
    return tryParse(s, v) ? v : def;
}
}  // namespace

int64_t StrToInt64(std::string_view s)
{
    return ParsedOrThrow<int64_t>(s, TryStrToInt64, "Integerwert");
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 turns A to F into a to f: 'F' (0x46) becomes 0x66 and gives 15.
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

int StrToInt(std::string_view s)
{
    return ParsedOrThrow<int>(s, TryStrToInt, "Integerwert");
}

int StrToIntDef(std::string_view s, int def)
{
    return ParsedOr<int>(s, TryStrToInt, def);
}

bool TryStrToFloat(std::string_view s, double& value)
{
    std::string t(Stripped(s));
    if (t.empty())
        return false;
    // Only number characters pass, which shuts out "inf" and "nan". There are no thousands
    // separators: "1.234,5" becomes "1.234.5", and parsing stops at the second point and fails.
    for (char& c : t) {
        if (c == ',')
            c = '.';
        else if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                   c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    // from_chars ignores the C locale, so a German locale cannot break parsing.
    const char* first = t.c_str();
    const char* last = first + t.size();
    // from_chars takes no leading '+', so it is skipped; before a '-' it stays, so that "+-5"
    // fails.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view s)
{
    return ParsedOrThrow<double>(s, TryStrToFloat, "Gleitkommawert");
}

double StrToFloatDef(std::string_view s, double def)
{
    return ParsedOr<double>(s, TryStrToFloat, def);
}

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0,3". The text may therefore
    // not read back as exactly the same double.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, result.ptr);
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

std::string FormatPrintf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // The first vsnprintf only measures and uses up ap, so the second pass needs its own copy.
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    // A negative count means a formatting error and gives an empty string. The second call passes
    // size + 1 because the terminating zero goes into the string's own terminator.
    if (n > 0) {
        out.resize(std::size_t(n));
        std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
    }
    va_end(ap2);
    return out;
}
