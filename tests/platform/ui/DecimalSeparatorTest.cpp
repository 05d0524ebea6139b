/*
 * Checks that a stored number is shown with the digits its column type carries, using the decimal
 * separator set at the time.
 */
#include <gtest/gtest.h>

#include "platform/ui/DecimalSeparator.h"

namespace {

class StoredNumber : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(before_); }

private:
    // Read when the fixture is constructed, before SetUp changes the global separator, so TearDown
    // can restore it for later tests.
    char before_ = DecimalSeparator();
};

TEST_F(StoredNumber, FloatColumnValuesShowTheirOwnDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {double(182.3f), "182,3"},  // a FLOAT column's 182.3
        {double(82.1f), "82,1"},
        {double(-0.7f), "-0,7"},
        {double(1e-20f), "1E-20"},
        {82.1, "82,1"},                          // a DOUBLE column's value as it is
        {182.300003051758, "182,300003051758"},  // no float: all its digits
        {80.0, "80"},
        {1e39, "1E+39"},
        {0.0, "0"},
    };
    // Widened to double, 182.3f is about 182.30000305, yet must show as 182,3.
    for (const auto& c : cases)
        EXPECT_EQ(StoredNumberText(c.value), c.text) << c.value;
    SetDecimalSeparator('.');
    EXPECT_EQ(StoredNumberText(double(182.3f)), "182.3");
}

}  // namespace
