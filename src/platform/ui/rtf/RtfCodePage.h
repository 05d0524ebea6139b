#pragma once
// Code pages of the RTF reader and writer. The reader takes the bytes of a
// text (\'xx escapes and 8-bit text) in the code page of the font they are
// set in (\fcharsetN, \cpgN), else in the document's (\ansicpgN); the
// writer writes CP1252 and \uN.

#include <QString>

#include <optional>

// The character of a CP1252 byte.
QString Cp1252ToQString(unsigned char byte);
// The CP1252 byte of a character, or 0 when CP1252 has none (or for NUL).
unsigned char Cp1252ByteOf(char16_t ch);

inline constexpr int kCp1252 = 1252;
// The Symbol font's own encoding (RtfSymbolFont.h), a font of the symbol
// character set named "Symbol".
inline constexpr int kSymbolCodePage = 42;

// The code page of a font's character set (\fcharsetN); none for the
// default set and a set not known here (the document's code page then).
std::optional<int> CodePageOfCharset(int charset);

struct TCodePage;

// Reads text bytes in a code page: a byte as the code page's character, a
// double-byte code page's lead byte together with the byte after it. A byte
// or pair the code page has no character for reads as U+FFFD; so does a lead
// byte without its trail, the byte after it read anew.
class TRtfTextDecoder {
public:
    TRtfTextDecoder();
    // Bytes from now on are in `codePage` (CP1252 where iconv knows no such
    // code page); a lead byte waiting for its trail is given up.
    void SetCodePage(int codePage);
    // Whether an ASCII byte reads as itself now: no lead byte waits, and the
    // code page is no symbol font's.
    bool ReadsAscii() const;
    // The characters `byte` completes; none while it is a lead byte.
    QString Read(unsigned char byte);
    // U+FFFD for a lead byte waiting for its trail, which is given up; empty
    // without one.
    QString Flush();

private:
    const TCodePage* page_;
    int lead_ = -1;  // the lead byte waiting for its trail
};
