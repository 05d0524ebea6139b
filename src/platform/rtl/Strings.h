#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Text is UTF-8 in memory; the 8-bit Windows-1252 form is only used where
// bytes enter or leave the program in that form.
using AnsiString = std::string;

// UTF-8 -> CP1252 bytes; a character without a CP1252 code becomes '?'.
// Invalid UTF-8 sequences also become '?'. Only for copies where that loss
// is meant (each caller says why); stored text takes Cp1252FromUtf8Exact.
std::string Cp1252FromUtf8(std::string_view utf8);
// UTF-8 -> CP1252 bytes for a stored form that holds 8-bit text only: a
// character without a CP1252 code, or invalid UTF-8, raises EConvertError
// naming it. Nothing is replaced silently.
std::string Cp1252FromUtf8Exact(std::string_view utf8);
// True when every character of the UTF-8 text has a CP1252 code.
bool FitsCp1252(std::string_view utf8);
// CP1252 bytes -> UTF-8; the five undefined codes map to the C1 controls of
// the same number, which the exact conversion writes back as those bytes.
std::string Utf8FromCp1252(std::string_view cp1252);
// Bytes in an 8-bit or double-byte character set iconv knows by `charset`
// ("CP1250", "CP932") -> UTF-8; a byte the set has no character for, or a
// lead byte without its trail, reads as U+FFFD. Raises EConvertError for a
// set iconv does not know.
std::string Utf8FromCharset(std::string_view bytes, const std::string& charset);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// Case-insensitive compare on Unicode letters (umlauts included): <0, 0, >0.
// Orders as German lists do: accented letters sort with their base letter
// ("Ärzte" before "Bauer"), ß as ss; only texts equal but for case compare 0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Case-sensitive byte compare: <0, 0, >0.
int CompareStr(std::string_view a, std::string_view b);
// Case mapping of Unicode letters (umlauts included; ß stays ß).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Only the letters a to z change; umlauts and all else keep their case.
std::string AsciiUpperCase(std::string_view s);
std::string AsciiLowerCase(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Line breaks as stored for Windows programs (CR LF) and as edit controls
// hold them (LF). Either form, and a lone CR, is accepted as input.
std::string CrLfLines(std::string_view text);
std::string LfLines(std::string_view text);

// Number of Unicode characters in a UTF-8 string.
std::size_t Utf8Length(std::string_view s);
// The first `chars` characters of a UTF-8 string.
std::string Utf8Left(std::string_view s, std::size_t chars);

std::string IntToStr(int64_t value);
// The value of a hex digit (either case); -1 for another character.
int HexDigitValue(char c);
// Decimal or $hex integer; EConvertError when the text is not one.
int StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
// Floats with ',' (German) or '.' as decimal separator.
double StrToFloat(std::string_view s);
double StrToFloatDef(std::string_view s, double def);
bool TryStrToFloat(std::string_view s, double& value);
// Shortest form with ',' as decimal separator, e.g. "1,5", "12".
std::string FloatToStr(double value);

std::string FormatPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace orvano_detail {
template <class T>
auto FormatArg(const T& v)
{
    if constexpr (std::is_same_v<T, std::string>)
        return v.c_str();
    else if constexpr (std::is_class_v<T> && std::is_convertible_v<T, double>)
        return static_cast<double>(v);  // TDateTime
    else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                          std::is_array_v<T> || std::is_null_pointer_v<T>,
                      "Format takes numbers, pointers, C strings and std::string");
        if constexpr (std::is_array_v<T>)
            return static_cast<const std::remove_extent_t<T>*>(v);
        else
            return v;
    }
}
}  // namespace orvano_detail

// printf-style formatting; std::string arguments may be passed for %s.
template <class... Args>
std::string Format(const char* fmt, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0)
        return FormatPrintf("%s", fmt);
    else
        return FormatPrintf(fmt, orvano_detail::FormatArg(args)...);
}
