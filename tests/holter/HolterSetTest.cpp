/*
 * Tests sets stored as bit fields, where value n is bit n % 8 of byte n / 8 and inserting a value
 * outside the range of the set changes nothing.
 */
#include <gtest/gtest.h>

#include "holter/HolterSets.h"

TEST(HolterSets, EventKindSetHoldsKinds1To255InItsByteImage)
{
    TEKGEreignisArten arten;
    arten << 1 << 8 << 255 << 0 << 256 << -1;
    EXPECT_FALSE(arten.Contains(0));
    EXPECT_FALSE(arten.Contains(256));
    EXPECT_FALSE(arten.Contains(-1));
    EXPECT_TRUE(arten.Contains(eaMinRR));
    EXPECT_TRUE(arten.Contains(8));
    EXPECT_TRUE(arten.Contains(255));
    EXPECT_FALSE(arten.Contains(eaMaxRR));

    std::array<uint8_t, 32> bild{};
    // Kind 1 is bit 1 of byte 0, kind 8 is bit 0 of byte 1 and kind 255 is bit 7 of byte 31.
    bild[0] = 0x02;
    bild[1] = 0x01;
    bild[31] = 0x80;
    EXPECT_EQ(arten.Bytes(), bild);

    TEKGEreignisArten kopie = arten;
    EXPECT_EQ(kopie, arten);
    kopie = kopie;
    EXPECT_EQ(kopie.Bytes(), bild);
    kopie >> 8;
    EXPECT_FALSE(kopie.Contains(8));
    kopie.Clear();
    EXPECT_TRUE(kopie.Empty());
    kopie.SetBytes(bild);
    EXPECT_TRUE(kopie.Contains(255));
}

TEST(HolterSets, OneByteSetsOfStripKindsAndAnalysisSteps)
{
    TLZEKGStreifenArten streifen{lzsaAndere};
    EXPECT_TRUE(streifen.Contains(lzsaAndere));
    EXPECT_FALSE(streifen.Contains(lzsaAuto));
    EXPECT_FALSE(streifen.Contains(0));
    EXPECT_FALSE(streifen.Contains(3));
    // Taking 3 in would add 0x08; the byte stays 0x04, from lzsaAndere alone.
    streifen << 3;
    EXPECT_EQ(streifen.Bytes()[0], 0x04);

    TLZEKGAnalyseTypen schritte{lzatKomplexe, lzatNurEreignisse};
    // 0x81 is bits 7 and 0, so 0 is a valid member here, unlike in the set of kinds.
    EXPECT_EQ(schritte.Bytes()[0], 0x81);
    EXPECT_FALSE(schritte.Contains(8));
    EXPECT_FALSE(schritte.Contains(-1));
    EXPECT_TRUE(TLZEKGAnalyseTypen().Empty());
}
