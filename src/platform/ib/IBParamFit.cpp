/*
 * Decides whether an engine error can stem from one bound value, by checking the value against the
 * described column. The kind of error picks the test: conversion errors are matched by the value
 * quoted in the client library's text, the other two by recomputing length or range.
 */
#include "platform/ib/IBParamFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/ib/IBSqlda.h"
#include "platform/rtl/Strings.h"

namespace {

// The low bit of sqltype only says that the column may be null.
short Type(const XSQLVAR& column)
{
    return column.sqltype & ~1;
}

bool IsText(short type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

bool IsDateOrTime(short type)
{
    return type == SQL_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TYPE_TIME;
}

// The value a conversion error quotes: conversion error from string "...".
bool QuotedValue(const std::string& message, std::string& quoted)
{
    constexpr std::string_view kFrom = "from string \"";
    const std::size_t start = message.find(kFrom);
    if (start == std::string::npos)
        return false;
    const std::size_t begin = start + kFrom.size();
    std::size_t end = message.find('\n', begin);
    // Looks for the last quote on the line, so a value that contains quotes stays whole: "a"b"
    // gives a"b. Without a closing quote the search lands on the opening one, before begin, and
    // fails.
    end = message.rfind('"', end == std::string::npos ? std::string::npos : end);
    if (end == std::string::npos || end < begin)
        return false;
    quoted = message.substr(begin, end - begin);
    return true;
}

bool SameNumber(const std::string& text, double value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // The whole text must be a number. The tolerance absorbs rounding in the printed value: 1e-9
    // up to magnitude 1, relative to the value above that.
    return end != text.c_str() && *end == '\0' &&
           std::fabs(parsed - value) <= 1e-9 * std::max(1.0, std::fabs(value));
}

bool FailedConversion(const XSQLVAR& column, const Variant& value, const std::string& message)
{
    std::string quoted;
    if (!QuotedValue(message, quoted))
        return false;
    const short type = Type(column);
    if (value.IsString())
        return !IsText(type) && type != SQL_BLOB && value.AsString() == quoted;
    return value.IsNumeric() && IsDateOrTime(type) && SameNumber(quoted, value.AsDouble());
}

bool TooLong(const XSQLVAR& column, const Variant& value)
{
    return value.IsString() && IsText(Type(column)) &&
           Utf8Length(value.AsString()) > std::size_t(SqlVarCharLength(column));
}

bool OutOfRange(const XSQLVAR& column, const Variant& value)
{
    if (!value.IsNumeric())
        return false;
    double limit = 0;
    switch (Type(column)) {
    case SQL_SHORT: limit = std::numeric_limits<int16_t>::max(); break;
    case SQL_LONG: limit = std::numeric_limits<int32_t>::max(); break;
    default: return false;
    }
    // The column stores the value as a scaled integer: with scale -2, 400 becomes 40000 and
    // exceeds the 32767 of a SQL_SHORT. The lower bound reaches one further, so -32768 still fits.
    const double scaled = value.AsDouble() * std::pow(10.0, -column.sqlscale);
    return scaled > limit || scaled < -limit - 1;
}

}  // namespace

bool ParamCausedError(const XSQLVAR& column, const Variant& value, const EIBInterBaseError& error)
{
    if (value.IsEmptyOrNull())
        return false;
    // The first matching code decides alone; if its test fails, the later ones are not tried.
    if (error.HasCode(isc_convert_error))
        return FailedConversion(column, value, error.ClientText());
    if (error.HasCode(isc_string_truncation))
        return TooLong(column, value);
    if (error.HasCode(isc_numeric_out_of_range))
        return OutOfRange(column, value);
    return false;
}
