/*
 * Checks the text helpers: conversion between UTF-8 and CP1252, comparison without case, and
 * parsing and formatting of numbers. The conversion comes in two forms, one that puts question
 * marks for what has no code and one that raises an error instead. Comparison orders umlauts with
 * their base letters but still tells different spellings apart.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

TEST(Cp1252, RoundTripsUmlautsAndTheHighRange)
{
    const std::string text = "Größe Übung äöüÄÖÜß € „Zitat“ – Œ Ž ™ µ ÿ";
    const std::string bytes = Cp1252FromUtf8(text);
    EXPECT_EQ(bytes.substr(0, 6),
              "Gr\xF6\xDF"
              "e ");
    EXPECT_NE(bytes.find('\x80'), std::string::npos);  // euro sign
    EXPECT_EQ(Utf8FromCp1252(bytes), text);
}

TEST(Cp1252, CharactersWithoutCodeBecomeQuestionMarks)
{
    // One mark for each character, not for each byte: the emoji takes four bytes in UTF-8 and
    // gives a single "?".
    EXPECT_EQ(Cp1252FromUtf8("a→b 漢 😀 Ω"), "a?b ? ? ?");
    // Broken UTF-8 does not crash and does not pass through raw.
    EXPECT_EQ(Cp1252FromUtf8("x\xC3"), "x?");
    // A cut-off sequence gives one mark for each stray byte, here two of a three-byte character.
    EXPECT_EQ(Cp1252FromUtf8("\xE2\x82"), "??");
}

TEST(Cp1252, TheFiveUndefinedBytesRoundTrip)
{
    // Stored text with one of them can be saved again unchanged.
    const std::string bytes =
        "a\x81"
        "b\x8D\x8F\x90\x9D";
    // Each of the five bytes becomes the control character of the same number, such as 0x81 to
    // U+0081, so the way back is unambiguous.
    const std::string text = Utf8FromCp1252(bytes);
    EXPECT_EQ(text, "a\u0081b\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Cp1252FromUtf8Exact(text), bytes);
    EXPECT_EQ(Cp1252FromUtf8(text), bytes);
    // Other C1 controls have no code.
    EXPECT_FALSE(FitsCp1252("\u0085"));
}

TEST(Cp1252, ExactFormRefusesWhatCp1252CannotHold)
{
    EXPECT_EQ(Cp1252FromUtf8Exact("Größe €"),
              "Gr\xF6\xDF"
              "e \x80");
    EXPECT_TRUE(FitsCp1252("Größe € „Zitat“"));
    for (const char* text : {"łagodny", "Κολπική", "窦性心律", "Befund 😀", "x\xC3"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FitsCp1252(text));
        EXPECT_THROW(Cp1252FromUtf8Exact(text), EConvertError);
    }
    try {
        Cp1252FromUtf8Exact("Wynik: łagodny");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        // The message has to name the character and its code point, so that the user can find it
        // in a longer text.
        EXPECT_NE(std::string(e.what()).find("\"ł\" (U+0142)"), std::string::npos) << e.what();
    }
}

TEST(CaseInsensitive, ComparesUmlautsWithoutCase)
{
    EXPECT_TRUE(SameText("MÜLLER", "müller"));
    EXPECT_TRUE(SameText("Ärger Öl", "äRGER öL"));
    EXPECT_FALSE(SameText("Muller", "Müller"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_TRUE(SameText("nLockConflictRetries", "NLOCKCONFLICTRETRIES"));
    EXPECT_FALSE(SameText("a[", "A{"));      // '[' and '{' are no case pair
    EXPECT_TRUE(SameText("\xC4\xB0", "i"));  // capital I with dot folds to plain i
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_EQ(UpperCase("straße ä"), "STRAßE Ä");
    EXPECT_EQ(LowerCase("ÄÖÜ ÉÈ"), "äöü éè");
    EXPECT_EQ(AsciiUpperCase("müller"), "MüLLER");
}

TEST(CaseInsensitive, SortsUmlautsWithTheirBaseLetter)
{
    EXPECT_LT(CompareText("Ärzte", "Bauer"), 0);
    EXPECT_GT(CompareText("Zoe", "Özil"), 0);
    EXPECT_GT(CompareText("Özil", "Ober"), 0);
    EXPECT_LT(CompareText("Masse", "Maße"), 0);  // same letters: tie broken, never equal
    EXPECT_GT(CompareText("Maße", "Masse"), 0);
    EXPECT_LT(CompareText("Muller", "Müller"), 0);
    // The base letters decide first: "l" sorts before "z" at the fourth letter, so the umlaut,
    // which only breaks ties, has no say.
    EXPECT_LT(CompareText("Müller", "Mulzer"), 0);
    EXPECT_EQ(CompareText("ÄRZTE", "ärzte"), 0);
}

TEST(Strings, TrimAndNumberConversions)
{
    EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
    EXPECT_EQ(StrToInt(" -42 "), -42);
    // A leading "$" marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_THROW(StrToInt("12a"), EConvertError);
    // Above 2147483647, the largest 32-bit integer, so it is refused rather than wrapped.
    EXPECT_THROW(StrToInt("3000000000"), EConvertError);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("1.5"), 1.5);
    EXPECT_THROW(StrToFloat("1,5x"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloat("+2,5"), 2.5);
    EXPECT_THROW(StrToFloat("+-5"), EConvertError);
    // Written with a decimal comma, while StrToFloat above accepts comma and point alike.
    EXPECT_EQ(FloatToStr(2.25), "2,25");
    EXPECT_EQ(FloatToStr(12), "12");
}

TEST(Strings, FormatTakesStdStrings)
{
    std::string name = "Übung";
    // Format keeps the decimal point. 2.25 is exact in binary and lies halfway, so it rounds to
    // the even digit, 2.2, and is then filled with zeros to a width of 5.
    EXPECT_EQ(Format("%s: %d/%05.1f", name, 3, 2.25), "Übung: 3/002.2");
    EXPECT_EQ(Format("100%"), "100%");
}
