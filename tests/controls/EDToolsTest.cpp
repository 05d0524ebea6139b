#include <gtest/gtest.h>

#include <climits>

#include "DecimalSeparatorGuard.h"
#include "controls/EDTools.h"

namespace {

struct FloatCase {
    const char* text;
    double expected;
};

struct IntCase {
    const char* text;
    int expected;
};

}  // namespace

TEST(EDTools, FloatsUnderCommaSeparator)
{
    DecimalSeparatorGuard comma(',');
    auto tools = MakeComponent<TEDTools>();
    const FloatCase cases[] = {
        {"2.75", 2.75}, {"2,75", 2.75}, {"1.5", 1.5},   {"-3,25", -3.25},
        {" 4,5 ", 4.5}, {"1,5E2", 150}, {"1.234,5", 0}, {"1.000.000", 0},
        {"", 0},        {"abc", 0},     {"1,2,3", 0},   {"INF", 0},
        {"1e999", 0},   {"+3,5", 3.5},  {"+-3", 0},     {"1,5e", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools->StrToFloatEx(c.text), c.expected) << c.text;
    // Kept at double precision: no single-precision rounding.
    EXPECT_EQ(tools->StrToFloatEx("0,1"), 0.1);
    EXPECT_EQ(tools->StrToFloatEx("98,6"), 98.6);
}

TEST(EDTools, FloatsUnderDotSeparator)
{
    DecimalSeparatorGuard dot('.');
    auto tools = MakeComponent<TEDTools>();
    const FloatCase cases[] = {{"2.75", 2.75}, {"0.1", 0.1}, {"2,75", 0}, {"1,234.5", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tools->StrToFloatEx(c.text), c.expected) << c.text;
}

TEST(EDTools, IntegersTruncateTowardZero)
{
    auto tools = MakeComponent<TEDTools>();
    {
        DecimalSeparatorGuard comma(',');
        const IntCase cases[] = {
            {"7,9", 7},        {"-7,9", -7}, {"7.9", 0},   {"", 0},
            {"12", 12},        {"x1", 0},    {"1.000", 0}, {"3000000000", INT_MAX},
            {"-1E20", INT_MIN}};
        for (const auto& c : cases)
            EXPECT_EQ(tools->StrToIntEx(c.text), c.expected) << c.text;
    }
    DecimalSeparatorGuard dot('.');
    EXPECT_EQ(tools->StrToIntEx("7.9"), 7);
    EXPECT_EQ(tools->StrToIntEx("7,9"), 0);
}
