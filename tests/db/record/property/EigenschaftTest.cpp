/*
 * Checks single properties outside any record: what the constructors set, which stream settings a
 * blob takes from the registry, how a value is rounded in place, and the form of the time stamp.
 * Registry settings are read at construction, so a changed setting affects properties created
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "db/TestRecords.h"
#include "platform/sys/Registry.h"
#include "support/SettingsFixture.h"

namespace {

class EigenschaftTest : public SettingsFixture {};

TEST_F(EigenschaftTest, ConstructorFillsNamesAndCaption)
{
    TEigenschaft plain("Trainingsende", "dtTrainingsEnde_", "", true, false, -1, 2, nullptr,
                       nullptr, false);
    EXPECT_EQ(plain.asParametername, "dtTrainingsEnde_");
    // Without a resource number the caption falls back to the property's name.
    EXPECT_EQ(plain.asBezeichner, "Trainingsende");
    EXPECT_EQ(plain.nNummer, -1);
    EXPECT_TRUE(plain.vWert.IsEmpty());
    EXPECT_TRUE(plain.bMussfeld);
    EXPECT_EQ(plain.nNachkommastellen, 2);
    EXPECT_EQ(plain.nMaxMemoryStreamSize, 0);
    // stmAktuell points at the stream that is in use; at the start this is the memory stream that
    // stmMemory owns.
    EXPECT_EQ(plain.stmAktuell, plain.stmMemory.get());
    EXPECT_EQ(plain.GetedbAkt(), nullptr);

    TEigenschaft captioned("X", "vcX_", "pX", false, false, 15101, 0, nullptr, nullptr, false);
    EXPECT_EQ(captioned.asParametername, "pX");
    EXPECT_EQ(captioned.asBezeichner, "Fehler");
    // Taking the resource number away leaves the caption that was already loaded.
    captioned.SetnResID(-1);
    EXPECT_EQ(captioned.asBezeichner, "Fehler");
    EXPECT_EQ(captioned.nResID, -1);

    // No text exists for this number, so the caption is the name again.
    TEigenschaft missingText("Y", "vcY_", "", false, false, 1, 0, nullptr, nullptr, false);
    EXPECT_EQ(missingText.asBezeichner, "Y");

    TEigenschaft scratch;
    EXPECT_EQ(scratch.nNummer, 0);
    EXPECT_EQ(scratch.nResID, -1);
    EXPECT_FALSE(scratch.bBlob);
}

TEST_F(EigenschaftTest, BlobSettingsDefaultAndAreWrittenBack)
{
    // The fifth argument makes it a blob. The stream settings matter to blobs; the plain property
    // above has a limit of 0 instead.
    TEigenschaft first("B", "blB_", "", false, true, -1, 0, nullptr, nullptr, false);
    EXPECT_EQ(first.nMaxMemoryStreamSize, 524288);
    EXPECT_EQ(first.nCompLevel, 3);
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", false));
        EXPECT_EQ(reg.ReadInteger("nMaxMemoryStreamSize"), 524288);
        EXPECT_EQ(reg.ReadInteger("nCompLevel"), 3);
        // Written between the two constructions, so the second blob finds 1000 where the first
        // stored its default.
        reg.WriteInteger("nMaxMemoryStreamSize", 1000);
    }
    TEigenschaft second("B", "blB_", "", false, true, -1, 0, nullptr, nullptr, false);
    EXPECT_EQ(second.nMaxMemoryStreamSize, 1000);
}

TEST_F(EigenschaftTest, RundenRoundsHalfUpAndNormalisesTheType)
{
    // Halves go up towards positive infinity, not away from zero: -2.5 gives -2, and -0.125 with
    // two places is -12.5 hundredths, which gives -0.12. Unset and null values count as 0, and the
    // text "1,25" is read with a decimal comma.
    const struct {
        Variant in;
        int decimals;
        double out;
    } cases[] = {
        {Variant(2.5), 0, 3.0},      {Variant(-2.5), 0, -2.0},      {Variant(0.125), 2, 0.13},
        {Variant(-0.125), 2, -0.12}, {Variant(int32_t(7)), 2, 7.0}, {Variant(int16_t(-3)), 1, -3.0},
        {Variant(), 2, 0.0},         {Variant::Null(), 0, 0.0},     {Variant("1,25"), 1, 1.3},
    };
    for (const auto& c : cases) {
        TEigenschaft e("R", "fR_", "", false, false, -1, c.decimals, nullptr, nullptr, false);
        e.vWert = c.in;
        EXPECT_DOUBLE_EQ(e.Runden(), c.out) << c.in.AsString() << " / " << c.decimals;
        // Runden also writes its result back, so whatever type went in, the property holds a
        // double afterwards.
        EXPECT_EQ(e.vWert.VarType(), varDouble);
        EXPECT_DOUBLE_EQ(e.vWert.AsDouble(), c.out);
    }
    TEigenschaft bad("R", "fR_", "", false, false, -1, 0, nullptr, nullptr, false);
    bad.vWert = Variant("abc");
    // Text that is no number throws; it is not treated as 0 the way an unset value is.
    EXPECT_ANY_THROW(bad.Runden());
}

TEST_F(EigenschaftTest, ZeitstempelHasSeventeenDigits)
{
    TEigenschaft e;
    const std::string ts = e.Zeitstempel();
    ASSERT_EQ(ts.size(), 17u);
    // npos means that no character other than a digit was found.
    EXPECT_EQ(ts.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(ts.substr(0, 2), "20");
}

}  // namespace
