// The evaluation's data layout byte by byte and its HL7 result, without a
// database.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"
#include "records/edcblob.h"
#include "rehab/RTAuswDaten.h"
#include "rehab/VelmoraHL7Result.h"
#include "rehab/edcRTAuswertung.h"
#include "support/SettingsFixture.h"

namespace {

using S = TRTAuswDatenSatz;
using R = _TVelmoraHL7Result;

// Copied with memcpy because a field in the string need not be aligned for an int32_t. The four
// bytes from ofs must lie inside b, and the value is taken in the host's byte order.
int32_t Int32At(const std::string& b, std::size_t ofs)
{
    int32_t v;
    std::memcpy(&v, b.data() + ofs, 4);
    return v;
}

// Header and record share one stream, so a record field is found at 68 plus its own offset.
TEST(RTAuswDaten, HeaderAndRecordBytes)
{
    TMemoryStream m;
    TRTAuswDatenKopf k;
    k.nAnzahl = 2;
    k.nBorgMaske = 3;
    k.Write(m);
    S s;
    s.SetDouble(S::ofsBeginn, 45352.5);
    // These are 65 characters, more than the field takes, so both the cutting and the terminator
    // can be checked below.
    s.SetText(S::ofsTrainingsart, S::lenTrainingsart, "Übung" + std::string(60, 'x'));
    s.SetInt32(S::ofsRampe, -7);
    s.Write(m);
    const std::string b = m.Bytes();
    // An ASSERT, because the checks below index into b and make sense only at the full 1020 bytes.
    ASSERT_EQ(b.size(), 68u + 952);
    // The test sets neither 5; both come from the header itself.
    EXPECT_EQ(Int32At(b, 0), 5);
    EXPECT_EQ(Int32At(b, 4), 5);
    EXPECT_EQ(Int32At(b, 8), 2);
    // The explicit length 13 keeps the terminator in the expected string: 12 characters plus '\0'.
    // Without it the constructor would stop at the zero.
    EXPECT_EQ(b.substr(12, 13), std::string("RTA002.WMF,L\0", 13));
    EXPECT_EQ(Int32At(b, 64), 3);
    double beginn;
    std::memcpy(&beginn, b.data() + 68, 8);
    EXPECT_EQ(beginn, 45352.5);
    // The cast is needed where char is signed, since 0xDC would otherwise compare as a negative
    // number.
    EXPECT_EQ(static_cast<unsigned char>(b[68 + 44]), 0xDC);  // "Ü" in CP1252
    // The text starts at 44 within the record, and index 49 is its last byte: of 65 characters, 49
    // are kept and the terminator still fits.
    EXPECT_EQ(b[68 + 44 + 49], '\0');
    EXPECT_EQ(b.substr(68 + 45, 4), "bung");
    EXPECT_EQ(Int32At(b, 68 + 192), -7);
    EXPECT_EQ(s.GetText(S::ofsTrainingsart, S::lenTrainingsart).size(),
              50u);  // "Ü" is two bytes here
}

// Blob writes the data stream directly and Fill evaluates it, so a test decides version, count and
// records itself, with no collection step in between.
class HL7 : public SettingsFixture {
protected:
    // The tests fill this by position, so the order of the members matters: {1, 5, "TRBFRE2", 100,
    // 20, 55, 110} means load 100, ramp 20, mean 55 and pulse 110.
    struct T {
        double beginn;
        double dauer;
        std::string art = "TRBFKL";
        int32_t maxLast = 0;
        int32_t rampe = 0;
        int32_t mittel = 0;
        int32_t puls = 0;
    };

    // A negative anzahl writes the real number of records; any other value goes into the header as
    // it is, which lets a test claim more records than follow.
    void Blob(const std::vector<T>& saetze, int32_t version = 5, int32_t anzahl = -1)
    {
        TStream& blob = *rta_.RTADaten->EsName("Inhalt")->stmAktuell;
        // Emptied first, or a shorter blob would keep records of an earlier call behind its own.
        blob.SetSize(0);
        blob.SetPosition(0);
        TRTAuswDatenKopf k;
        k.nVersion = version;
        k.nAnzahl = anzahl < 0 ? int32_t(saetze.size()) : anzahl;
        k.Write(blob);
        for (const T& t : saetze) {
            S s;
            s.SetDouble(S::ofsBeginn, t.beginn);
            s.SetDouble(S::ofsDauer, t.dauer);
            s.SetText(S::ofsTrainingsart, S::lenTrainingsart, t.art);
            s.SetInt32(S::ofsMaxLast, t.maxLast);
            s.SetInt32(S::ofsRampe, t.rampe);
            s.SetInt32(S::ofsLastDurchschnitt, t.mittel);
            s.SetInt32(S::ofsBelastungsPuls, t.puls);
            s.Write(blob);
        }
    }

    // Passes a null pointer, so the evaluation has to create the result. Ownership goes to the
    // unique_ptr, and the caller gets a copy.
    R Fill(bool expect = true)
    {
        R* r = nullptr;
        EXPECT_EQ(rta_.FillVelmoraHL7Result(r), expect);
        std::unique_ptr<R> owned(r);
        return *owned;
    }

    TRTAuswertung rta_{"", "P", nullptr};
};

TEST_F(HL7, NoTrainingsKeepThePresetsAndMissingSettingsAreWritten)
{
    Blob({});
    const R r = Fill();
    EXPECT_EQ(r.GetDouble(R::slotErsterBeginn), 0.0);
    EXPECT_EQ(r.GetDouble(R::slotLetzterBeginn), 0.0);
    // With no record the presets stay as they are, and they differ by slot: -1 here, 0 in the
    // group below.
    for (int slot : {2, 3, 4, 5, 8, 9, 10, 11, 78, 79, 80, 81, 82})
        EXPECT_EQ(r.nSlot[slot], -1) << slot;
    for (int slot : {12, 13, 14, 77, 83})
        EXPECT_EQ(r.nSlot[slot], 0) << slot;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Opened without creating it, so this succeeds only if the evaluation has written the key.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\HL7\\RTAService", false));
    EXPECT_EQ(reg.ReadInteger("nKU"), 9);
    EXPECT_EQ(reg.ReadInteger("nLO"), 19);
}

TEST_F(HL7, DurationRanges)
{
    // Both ranges include their limits. 9, 10.5 and 11 count as K, 17 and 19 as L; 8.99, 11.01, 12
    // and 20 fall in neither.
    Blob({{1, 9}, {2, 10.5}, {3, 11}, {4, 17}, {5, 19}, {6, 8.99}, {7, 11.01}, {8, 12}, {9, 20}});
    R r = Fill();
    EXPECT_EQ(r.nSlot[R::slotAnzahlK], 3);
    EXPECT_EQ(r.nSlot[R::slotAnzahlL], 2);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey("\\SOFTWARE\\Kestrel\\HL7\\RTAService", true);
    // L now begins at 10 and would cover 10.5, 11, 11.01, 12, 17 and 19. K takes 10.5 and 11
    // first, which leaves 4.
    reg.WriteInteger("nLU", 10);  // overlapping ranges: the first counts
    r = Fill();
    EXPECT_EQ(r.nSlot[R::slotAnzahlK], 3);
    EXPECT_EQ(r.nSlot[R::slotAnzahlL], 4);
}

TEST_F(HL7, FirstAndLastTrainingsByKind)
{
    struct Case {
        std::vector<T> saetze;
        std::vector<std::pair<int, int32_t>> slots;
    };
    // Slots 79 and 80 belong to the first training, 81 and 82 to the last; a single record fills
    // both pairs. The ramp is a percentage off the highest load: 100 less 20 % is 80, 150 less 10
    // % is 135.
    const Case cases[] = {
        // "TRBFRE2" first: highest and reduced load; mean load slot stays.
        {{{1, 5, "TRBFRE2", 100, 20, 55, 110}},
         {{79, 100}, {80, 80}, {81, 100}, {82, 80}, {5, -1}, {11, -1}, {2, 110}, {8, 110}}},
        // first "TRBFRE2", last not
        {{{1, 5, "TRBFRE2", 100, 20}, {2, 5, "TRBFKL", 0, 0, 66, 130}},
         {{79, 100}, {80, 80}, {81, 100}, {82, 80}, {5, -1}, {11, 66}, {8, 130}}},
        // the opposite
        {{{1, 5, "TRBFKL", 0, 0, 44}, {2, 5, "TRBFRE2", 150, 10}},
         {{5, 44}, {11, 44}, {79, -1}, {81, 150}, {82, 135}}},
        // kinds compared whole and with case
        {{{1, 5, "TRBFRE", 100, 20, 33}, {2, 5, "trbfre2", 100, 20, 34}},
         {{5, 33}, {11, 34}, {79, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saetze.size());
        Blob(c.saetze);
        const R r = Fill();
        for (const auto& [slot, value] : c.slots)
            EXPECT_EQ(r.nSlot[slot], value) << slot;
        EXPECT_EQ(r.GetDouble(R::slotErsterBeginn), c.saetze.front().beginn);
        EXPECT_EQ(r.GetDouble(R::slotLetzterBeginn), c.saetze.back().beginn);
    }
}

TEST_F(HL7, TwoCallsOnOnePointerAndBrokenBlobs)
{
    Blob({{1, 10, "TRBFKL", 0, 0, 50}});
    R* r = nullptr;
    ASSERT_TRUE(rta_.FillVelmoraHL7Result(r));
    std::unique_ptr<R> owned(r);
    // A copy, because the second call writes into the same object and would otherwise be compared
    // with itself.
    const R first = *r;
    R* same = r;
    ASSERT_TRUE(rta_.FillVelmoraHL7Result(r));
    EXPECT_EQ(r, same);
    // The duration 10 counts as K, so a call that added to the old counters would differ here.
    EXPECT_EQ(r->nSlot, first.nSlot);

    Blob({{1, 10}}, 4);  // another version: the presets, true
    // The duration 10 would count as K if the record were read, so 0 shows that it was not.
    EXPECT_EQ(Fill().nSlot[R::slotAnzahlK], 0);
    Blob({{1, 10}}, 5, 3);  // a count past the blob's end
    Fill(false);
}

}  // namespace
