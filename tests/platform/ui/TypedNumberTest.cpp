// The one reading of typed numbers: typed text x field x decimal separator.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "controls/DecimalSeparatorGuard.h"
#include "platform/ui/TypedNumber.h"

namespace {

// Three fields serve both tables below: whole numbers from 0 to 900, fractions from 1 to 10000,
// and one without limits. A field's members are, in order, whole numbers only, lower limit, upper
// limit.
constexpr TNumberField kLast{true, 0, 900};    // whole watts
constexpr TNumberField kIDE{false, 1, 10000};  // one decimal
// With both limits left out the defaults apply, and they take even 1E39, which kIDE turns down.
constexpr TNumberField kFrei{false};           // no limits

// Being whole is judged before the range: "900,7" lies above 900 and "-0,5" below 0, yet both are
// NotWhole in kLast.
TEST(TypedNumber, EitherMarkUnderEitherSeparatorAndTheFieldsRange)
{
    const struct {
        const char* text;
        TNumberField field;
        TTypedState state;
        // The number read is kept when the field refuses it, as 901 for "901" in kLast; it is 0
        // for NoNumber and Blank, so State must be looked at first.
        double value;
    } cases[] = {
        {"80,5", kIDE, TTypedState::Number, 80.5},
        {"80.5", kIDE, TTypedState::Number, 80.5},
        {" 80,5 ", kIDE, TTypedState::Number, 80.5},
        {"80,5", kLast, TTypedState::NotWhole, 80.5},  // a whole number field takes no fraction
        {"80,0", kLast, TTypedState::Number, 80},
        {"900,7", kLast, TTypedState::NotWhole, 900.7},
        {"-0,5", kLast, TTypedState::NotWhole, -0.5},
        {"-0", kLast, TTypedState::Number, 0},
        {"1.000", kLast, TTypedState::Number, 1},  // a decimal mark, never a grouping
        {"1,000", kIDE, TTypedState::Number, 1},
        {"900", kLast, TTypedState::Number, 900},  // both limits belong to the range
        {"0", kLast, TTypedState::Number, 0},
        {"10000", kIDE, TTypedState::Number, 10000},
        {"1", kIDE, TTypedState::Number, 1},
        {"901", kLast, TTypedState::OutOfRange, 901},
        {"-5", kLast, TTypedState::OutOfRange, -5},
        {"0,5", kIDE, TTypedState::OutOfRange, 0.5},
        {"1E39", kIDE, TTypedState::OutOfRange, 1e39},
        {"1E39", kFrei, TTypedState::Number, 1e39},
        {"80 kg", kLast, TTypedState::NoNumber, 0},
        {"1,80 m", kIDE, TTypedState::NoNumber, 0},
        {"1.234,5", kFrei, TTypedState::NoNumber, 0},
        {"0,5,", kFrei, TTypedState::NoNumber, 0},
        {"-", kLast, TTypedState::NoNumber, 0},
        {",", kFrei, TTypedState::NoNumber, 0},
        {"1e400", kFrei, TTypedState::NoNumber, 0},
        {"", kLast, TTypedState::Blank, 0},
        {"   ", kIDE, TTypedState::Blank, 0},
    };
    // The expected results don't depend on the separator, so the whole table runs once under each.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.text + "\" under '" + separator + "'");
            const TTypedNumber typed = ReadTypedNumber(c.text, c.field);
            EXPECT_EQ(typed.State, c.state);
            // Compared exactly, without tolerance. "-0" passes with either sign of zero, as -0.0
            // equals 0.
            EXPECT_EQ(typed.Value, c.value);
        }
    }
}

TEST(TypedNumber, WholeNumberFieldsHoldWhatTheirIntegersHold)
{
    EXPECT_EQ(WholeNumberField(16).Min, -32768);
    EXPECT_EQ(WholeNumberField(16).Max, 32767);
    EXPECT_EQ(WholeNumberField(32).Max, 2147483647);
    // Every double of the 64-bit range converts to an int64.
    EXPECT_LT(WholeNumberField(64).Max, 9223372036854775808.0);
    // 1E19 is above 2^63, about 9.22E18, and so must be refused before a conversion to int64,
    // which would be undefined.
    EXPECT_EQ(ReadTypedNumber("1E19", WholeNumberField(64)).State, TTypedState::OutOfRange);
}

// An empty result means no problem. The typed text is quoted as typed, while the limits are
// written with the decimal separator in force.
TEST(TypedNumber, ProblemsAreToldByTheLabelWithTheRangeInTheUsersForm)
{
    DecimalSeparatorGuard comma(',');
    EXPECT_EQ(TypedNumberProblem("Last", "80 kg", kLast), "Last: „80 kg“ ist keine Zahl.");
    EXPECT_EQ(TypedNumberProblem("Last", "1000", kLast),
              "Last: „1000“ liegt außerhalb des Bereichs von 0 bis 900.");
    // The limit 30.5 comes out as "30,5" because of the comma guard above.
    EXPECT_EQ(TypedNumberProblem("km/h", "35,5", {false, 0, 30.5}),
              "km/h: „35,5“ liegt außerhalb des Bereichs von 0 bis 30,5.");
    // A limit only an exponent writes is not quoted.
    const double flt = std::numeric_limits<float>::max();
    // The largest float is about 3.4E38, so neither limit can be quoted and the message gives only
    // the direction.
    EXPECT_EQ(TypedNumberProblem("Gewicht", "1E39", {false, -flt, flt}),
              "Gewicht: „1E39“ ist zu groß.");
    EXPECT_EQ(TypedNumberProblem("Gewicht", "-1E39", {false, -flt, flt}),
              "Gewicht: „-1E39“ ist zu klein.");
    EXPECT_EQ(TypedNumberProblem("Gewicht", "1E39", {false, 0, flt}),
              "Gewicht: „1E39“ ist zu groß.");
    // Same field as before, but now the limit missed is 0, which can be quoted; the range as a
    // whole still can't.
    EXPECT_EQ(TypedNumberProblem("Gewicht", "-1", {false, 0, flt}),
              "Gewicht: „-1“ ist kleiner als 0.");
    EXPECT_EQ(TypedNumberProblem("Schritte", "1E19", WholeNumberField(64)),
              "Schritte: „1E19“ ist zu groß.");
    // Ten digits are still written out, unlike the 64-bit limits above.
    EXPECT_EQ(TypedNumberProblem("Zahl", "1E10", WholeNumberField(32)),
              "Zahl: „1E10“ liegt außerhalb des Bereichs von -2147483648 bis 2147483647.");
    EXPECT_EQ(TypedNumberProblem("Pause", "-1", {false, 0}), "Pause: „-1“ ist kleiner als 0.");
    // An infinite limit counts as none, so only the upper one is named.
    EXPECT_EQ(
        TypedNumberProblem("Puls", "400", {true, -std::numeric_limits<double>::infinity(), 300}),
        "Puls: „400“ ist größer als 300.");
    EXPECT_EQ(TypedNumberProblem("Last", "80,5", kLast), "Last: „80,5“ ist keine ganze Zahl.");
    EXPECT_EQ(TypedNumberProblem("Last", "80.0", kLast), "");
    // A blank text gives no message, even though ReadTypedNumber tells it apart as Blank.
    EXPECT_EQ(TypedNumberProblem("Last", "", kLast), "");
}

}  // namespace
