#pragma once
// Values of properties and blobs as the blood-pressure and fitness-test
// records read them: a NULL value is the zero of its type, and bytes
// missing at the end of a blob count as zero.

#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"

class TStream;
class Variant;

int32_t AlsInt(const Variant& v);
double AlsDouble(const Variant& v);
bool AlsBool(const Variant& v);
TDateTime AlsDatum(const Variant& v);

// A little-endian int32 from the stream's position.
int32_t LeseInt32(TStream& s);
// The CP1252 byte of a text's first character, 0 for an empty text. A first
// character without a CP1252 code raises EConvertError naming it.
uint8_t ErstesZeichen(const std::string& utf8);
// The one-character text of a CP1252 byte; 0 gives the empty text.
std::string ZeichenText(uint8_t cp1252);
