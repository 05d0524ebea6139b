/*
 * Checks the table that BuildLBProtokolle fills against expected values written out by hand. Each
 * protocol is compared in full: its name with the padding, the stages in use, the unused ones, and
 * the two entries behind them at index 9 and 10.
 */
#include <cstring>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "training/LBProtokolle.h"

namespace {

// One expected protocol; the pairs hold speed first, then incline, and stufen must have anzahl
// entries.
struct TErwartet {
    const char* name;
    int anzahl;
    std::vector<std::pair<double, double>> stufen;
    std::pair<double, double> erholung;
};

TEST(LBProtokolleTest, EachProtocolHasItsStagesDefaultRecoveryAndEmptyStageTen)
{
    const TErwartet erwartet[] = {
        {"Bruce",
         7,
         {{2.7, 10}, {4.0, 12}, {5.4, 14}, {6.7, 16}, {8.0, 18}, {8.8, 20}, {9.7, 22}},
         {2.7, 0}},
        {"Modified Bruce",
         9,
         {{2.7, 0},
          {2.7, 5},
          {2.7, 10},
          {4.0, 12},
          {5.5, 14},
          {6.8, 16},
          {8.0, 18},
          {8.9, 20},
          {10.6, 22}},
         {2.7, 0}},
        {"Naughton",
         7,
         {{1.6, 0}, {3.2, 0}, {3.2, 4}, {3.2, 7}, {3.2, 11}, {3.2, 14}, {3.2, 18}},
         {1.6, 0}},
        {"Ellestad",
         6,
         {{2.7, 10}, {4.8, 10}, {6.4, 10}, {8.0, 10}, {8.0, 11}, {9.7, 14}},
         {2.7, 0}},
        {"Balke",
         9,
         {{4.8, 0},
          {4.8, 3},
          {4.8, 6},
          {4.8, 9},
          {4.8, 12},
          {4.8, 15},
          {4.8, 18},
          {4.8, 21},
          {4.8, 24}},
         {2.7, 0}},
    };
    TLBProtokolle p;
    p[2].Stufen[10].Dauer = 99;  // rebuilt from scratch
    BuildLBProtokolle(p);
    // The rows above are matched by index, so they must stand in the order of the built table and
    // cover all of it.
    for (int i = 0; i < LBProtokollAnzahl; ++i) {
        SCOPED_TRACE(erwartet[i].name);
        const TLBProtokollStruct& s = p[i];
        EXPECT_STREQ(s.Name, erwartet[i].name);
        // The rest of the fixed-length name must be zeros, not just its terminator.
        for (std::size_t c = std::strlen(erwartet[i].name); c < TLBProtokollStruct::NameLaenge; ++c)
            EXPECT_EQ(s.Name[c], 0) << c;
        // An assertion that ends the test, because a larger count would index past the expected
        // stages below.
        ASSERT_EQ(s.Anzahl, erwartet[i].anzahl);
        for (int k = 0; k < 9; ++k) {
            const TLBStufe& st = s.Stufen[k];
            if (k < s.Anzahl) {
                EXPECT_EQ(st.Geschwindigkeit, erwartet[i].stufen[k].first) << k;
                EXPECT_EQ(st.Steigung, erwartet[i].stufen[k].second) << k;
                // The last stage in use has -1 and those before it 3: with 7 stages, k = 0 to 5
                // give 3 and k = 6 gives -1.
                EXPECT_EQ(st.Dauer, k + 1 == s.Anzahl ? -1.0 : 3.0) << k;
            } else {
                EXPECT_EQ(st.Geschwindigkeit, 0.0);
                EXPECT_EQ(st.Steigung, 0.0);
                EXPECT_EQ(st.Dauer, 0.0);
            }
        }
        // Index 9 holds the default recovery even when fewer than nine stages are used.
        EXPECT_EQ(s.Stufen[9].Geschwindigkeit, erwartet[i].erholung.first);
        EXPECT_EQ(s.Stufen[9].Steigung, erwartet[i].erholung.second);
        EXPECT_EQ(s.Stufen[9].Dauer, -1.0);
        EXPECT_EQ(s.Stufen[10].Geschwindigkeit, 0.0);
        EXPECT_EQ(s.Stufen[10].Steigung, 0.0);
        EXPECT_EQ(s.Stufen[10].Dauer, 0.0);
    }
}

}  // namespace
