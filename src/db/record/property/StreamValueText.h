#pragma once
// Text form of floats and dates in the property stream, independent of the
// machine's locale: decimal comma, "dd.mm.yyyy hh:nn:ss". Reading accepts a
// decimal comma or point.

#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

std::string FloatText(double value);
std::string SingleText(float value);
// EConvertError when the text is not a number.
double ParseFloatText(std::string_view text);

std::string DateTimeText(TDateTime value);
// EConvertError when the text is not a date (with or without time).
TDateTime ParseDateTimeText(std::string_view text);
