#pragma once
// The user's decimal separator and number text in that form. The separator
// starts as the system locale's ("," for German settings) and may be set
// by the host program or a test.

#include <string>
#include <string_view>

char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Parses a decimal number that uses separator as its only decimal mark:
// optional blanks around it, sign, digits, one separator, exponent. Grouping
// marks, the other mark, NaN and infinities fail. Independent of the C locale.
bool TryTextToFloat(std::string_view text, char separator, double& value);

// Parses a number as a user types it: "," or "." is the decimal mark,
// whatever the separator, and at most one of them; otherwise as
// TryTextToFloat ("80,5" and "80.5" are 80.5; "1.234,5" fails).
bool TryTypedFloat(std::string_view text, double& value);

// Shortest general form with up to 15 significant digits, e.g. "1,5", "12",
// "1E-20" (the exponent written as the Windows runtime does).
std::string FloatToText(double value, char separator);
// The shortest form of the same kind that reads back as the same float
// (at most 9 significant digits): "82,1" for the float nearest 82.1, whose
// double FloatToText writes "82,0999984741211".
std::string SingleToText(float value, char separator);

// A stored number as dialogs, messages and printouts show it, in the
// user's form: a fraction a float holds exactly is taken for a float
// column's value and written as SingleToText ("182,3" for the float
// nearest 182.3), any other number as FloatToText.
std::string StoredNumberText(double value);

// Fixed-point form with the given number of decimals (0 to 17), e.g. "1234,57".
std::string FixedToText(double value, int decimals, char separator);
