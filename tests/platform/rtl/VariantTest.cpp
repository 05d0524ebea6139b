/*
 * Checks a value that carries its type at run time: which type each constructor gives, what
 * converts to what, and which conversions raise an error. Text is read and written in the German
 * form, with a decimal comma and day before month. Empty and Null are kept apart: Empty converts
 * to 0, while Null refuses to become a number, a bool or a date, though both give an empty string.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Variant.h"

TEST(Variant, TypesAndTests)
{
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_EQ(Variant(true).VarType(), varBoolean);
    // The cast picks the 16-bit constructor; a plain 3 is an int and gives varInteger, as the next
    // line shows.
    EXPECT_EQ(Variant(int16_t(3)).VarType(), varSmallint);
    EXPECT_EQ(Variant(3).VarType(), varInteger);
    EXPECT_EQ(Variant(int64_t(3)).VarType(), varInt64);
    EXPECT_EQ(Variant(1.5f).VarType(), varSingle);
    EXPECT_EQ(Variant(1.5).VarType(), varDouble);
    EXPECT_EQ(Variant(TDateTime(1.5)).VarType(), varDate);
    // C++ would rather turn a character pointer into a bool than into a string class, so this
    // guards against a literal ending up as varBoolean.
    EXPECT_EQ(Variant("x").VarType(), varString);
    EXPECT_TRUE(Variant(1.5f).IsNumeric());
    EXPECT_FALSE(Variant("1").IsNumeric());
}

TEST(Variant, SuccessfulConversions)
{
    EXPECT_EQ(Variant(" 42 ").AsInteger(), 42);
    EXPECT_EQ(Variant("2,5").AsDouble(), 2.5);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(1.25).AsString(), "1,25");
    // Widened to double, 0.1f is about 0.10000000149, so the text has to be made at single
    // precision.
    EXPECT_EQ(Variant(0.1f).AsString(), "0,1");
    EXPECT_EQ(Variant(int64_t(1) << 40).AsString(), "1099511627776");
    EXPECT_EQ(Variant(true).AsString(), "True");
    // True becomes -1, not 1, as a number.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_TRUE(Variant("true").AsBool());
    EXPECT_FALSE(Variant("0").AsBool());
    EXPECT_TRUE(Variant(2).AsBool());
    EXPECT_EQ(Variant(TDateTime(EncodeDate(2017, 7, 26))).AsString(), "26.07.2017");
    EXPECT_DOUBLE_EQ(Variant("26.07.2017 14:30").AsDateTime(),
                     EncodeDate(2017, 7, 26) + EncodeTime(14, 30, 0, 0));
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_EQ(Variant::Null().AsString(), "");
}

TEST(Variant, FailedConversionsRaiseVariantErrors)
{
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
    EXPECT_THROW(Variant("abc").AsDouble(), EVariantError);
    EXPECT_THROW(Variant("vielleicht").AsBool(), EVariantError);
    EXPECT_THROW(Variant("32.13.2017").AsDateTime(), EVariantError);
    // 2 to the 40th fits in 64 bits but not in 32, so it is refused instead of cut off.
    EXPECT_THROW(Variant(int64_t(1) << 40).AsInteger(), EVariantError);
    EXPECT_THROW(Variant(1e300).AsInt64(), EVariantError);
    EXPECT_THROW(Variant::Null().AsInteger(), EVariantError);
    EXPECT_THROW(Variant::Null().AsDouble(), EVariantError);
    EXPECT_THROW(Variant::Null().AsBool(), EVariantError);
    EXPECT_THROW(Variant::Null().AsDateTime(), EVariantError);
    try {
        Variant::Null().AsInteger();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "Variante des Typs (Null) konnte nicht in Typ (Integer) konvertiert werden");
    }
}

TEST(Variant, EqualityKeepsTypes)
{
    EXPECT_EQ(Variant("a"), Variant(std::string("a")));
    // Equal numbers of different types are not equal: an integer 1 is not a double 1.0.
    EXPECT_FALSE(Variant(1) == Variant(1.0));
    EXPECT_FALSE(Variant::Null() == Variant());
}
