#pragma once
// CP1252 characters of the RTF reader and writer.

#include <QString>

// The character of a CP1252 byte.
QString Cp1252ToQString(unsigned char byte);
// The CP1252 byte of a character, or 0 when CP1252 has none (or for NUL).
unsigned char Cp1252ByteOf(char16_t ch);
