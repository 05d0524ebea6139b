/*
 * Checks how TEDTools turns typed text into numbers. Each table runs under both decimal
 * separators, and each text goes through the Try function, which reports success, and the plain
 * one, which returns 0 when there is no number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "DecimalSeparatorGuard.h"
#include "controls/EDTools.h"

namespace {

// The number a typed text reads as, or none; the same under either
// separator of the user's settings.
struct FloatCase {
    const char* text;
    std::optional<double> number;
};

// A text with more than one mark is refused, since marks are not read as thousands separators.
const FloatCase kFloats[] = {
    {"80,5", 80.5},
    {"80.5", 80.5},
    {" 4,5 ", 4.5},
    {"-3,25", -3.25},
    {"+3.5", 3.5},
    {"1,5E2", 150},
    {"0,1", 0.1},  // at double precision: no single-precision rounding
    {"98.6", 98.6},
    {"12", 12},
    {"1.000", 1},  // one mark is the decimal mark
    {"80 kg", std::nullopt},
    {"80,5kg", std::nullopt},
    {"", std::nullopt},
    {"  ", std::nullopt},
    {"abc", std::nullopt},
    {"1.234,5", std::nullopt},
    {"1,234.5", std::nullopt},
    {"1,2,3", std::nullopt},
    {"1.000.000", std::nullopt},
    {",", std::nullopt},
    {"INF", std::nullopt},
    {"NaN", std::nullopt},
    {"1e999", std::nullopt},
    {"+-3", std::nullopt},
    {"1,5e", std::nullopt},
};

}  // namespace

TEST(EDTools, FloatsTakeEitherDecimalMarkUnderEitherSeparator)
{
    auto tools = MakeComponent<TEDTools>();
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const FloatCase& c : kFloats) {
            SCOPED_TRACE(std::string("\"") + c.text + "\" under '" + separator + "'");
            // No text in the table reads as -1, so finding it afterwards proves that a failed call
            // left the variable alone.
            double value = -1;
            EXPECT_EQ(tools->TryStrToFloatEx(c.text, value), c.number.has_value());
            EXPECT_EQ(value, c.number.value_or(-1));  // untouched when no number
            EXPECT_EQ(tools->StrToFloatEx(c.text), c.number.value_or(0));
        }
    }
}

TEST(EDTools, IntegersTruncateTowardZeroAndClamp)
{
    auto tools = MakeComponent<TEDTools>();
    const struct {
        const char* text;
        // The fraction is cut off, so "-7,9" gives -7, not -8. Numbers beyond the int range are
        // clamped: 3000000000 becomes 2147483647. Text after the number still makes it invalid.
        std::optional<int> number;
    } cases[] = {{"7,9", 7},
                 {"7.9", 7},
                 {"-7,9", -7},
                 {"12", 12},
                 {"3000000000", INT_MAX},
                 {"-1E20", INT_MIN},
                 {"x1", std::nullopt},
                 {"", std::nullopt},
                 {"7 Tage", std::nullopt},
                 {"1.000,5", std::nullopt}};
    // The guard puts the user's separator back after each pass, also when an expectation fails.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.text + "\" under '" + separator + "'");
            int value = -1;
            EXPECT_EQ(tools->TryStrToIntEx(c.text, value), c.number.has_value());
            EXPECT_EQ(value, c.number.value_or(-1));
            EXPECT_EQ(tools->StrToIntEx(c.text), c.number.value_or(0));
        }
    }
}
