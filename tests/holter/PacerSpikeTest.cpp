/*
 * Checks how pacer spikes are matched to beats, stored in a stream and turned into events. A list
 * takes its interval in milliseconds from the settings and converts it to samples with the
 * sampling rate; a spike carries that number and looks for a beat within it. Matching over the
 * list runs in list order, each search starting from the last match. Ownership is checked too,
 * since spikes and events are held by raw pointers in lists that may or may not free them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>

#include "HolterTestSupport.h"
#include "holter/LZEKGSettings.h"
#include "holter/edcEreignisList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcPacerSpike.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"
#include "support/SettingsFixture.h"

namespace {

// Beats at the given R positions in a list that owns them.
std::unique_ptr<TEKGKomplexList> Komplexe(std::initializer_list<int> positionen)
{
    auto list = std::make_unique<TEKGKomplexList>();
    list->SetbFreeItems(true);
    for (int r : positionen)
        list->Add(new TEKGKomplex(r, 1, 'N', 1, 1, 0, 0, 0, 0, 0, {}, false));
    return list;
}

// Creating a TPacerSpikeList reads the registry and may write to it, so the tests with a list run
// on the settings fixture. The test of a single spike passes the interval in and does without.
class PacerSpikes : public SettingsFixture {};

}  // namespace

TEST_F(PacerSpikes, IntervalComesFromTheSettingsWithItsDefaultWrittenBack)
{
    TPacerSpikeList list(200);
    EXPECT_EQ(list.GetnPlausIntPSRMS(), 200);
    // 200 ms at 200 samples per second: 200 * 200 / 1000 = 40.
    EXPECT_EQ(list.GetnPlausIntSamples(), 40);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kLZEKGBasisKey));
    EXPECT_EQ(reg.ReadInteger("nPlausIntPSRMS"), 200);

    // The milliseconds stay and the samples follow: 200 ms at 500 per second are 100 samples, and
    // 150 ms then are 75.
    list.SetnAbtastRate(500);
    EXPECT_EQ(list.GetnPlausIntSamples(), 100);
    list.SetnPlausIntPSRMS(150);
    EXPECT_EQ(list.GetnPlausIntSamples(), 75);

    TRegistry w(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(w.OpenKey(kLZEKGBasisKey, false));
    w.WriteInteger("nPlausIntPSRMS", 250);
    // The setting is read on construction, so it takes a new list to see the 250 ms: 50 samples at
    // 200 per second.
    EXPECT_EQ(TPacerSpikeList(200).GetnPlausIntSamples(), 50);
}

TEST_F(PacerSpikes, UnreadableSettingsLeaveNoInterval)
{
    // A settings file that cannot be parsed is not the same as a missing value: the interval
    // becomes 0, not the default of 200.
    std::ofstream(TRegistry::RootFileName(HKEY_LOCAL_MACHINE)) << "kein Registry-Format\n";
    TPacerSpikeList list(200);
    EXPECT_EQ(list.GetnPlausIntPSRMS(), 0);
    EXPECT_EQ(list.GetnPlausIntSamples(), 0);
}

TEST(PacerSpike, MatchesTheFirstBeatAtOrAfterItWithinTheInterval)
{
    auto beats = Komplexe({900, 1040, 1500});
    // The start is the index of the first beat looked at. The interval includes its end: from 1000
    // with 40 samples, the beat at 1040 still matches.
    struct Fall {
        const char* name;
        int position, start, index;
    } faelle[] = {
        {"beat 40 samples later", 1000, 0, 1},   {"beat on the spike", 1040, 0, 1},
        {"start beyond the match", 1000, 2, -1}, {"start beyond the list", 1000, 3, -1},
        {"after the last beat", 1600, 0, -1},    {"never the first beat", 850, 0, -1},
    };
    for (const Fall& f : faelle) {
        TPacerSpike s(40, f.position);
        EXPECT_EQ(s.FindKomplex(beats.get(), f.start), f.index) << f.name;
        EXPECT_EQ(s.nKomplexIndex, f.index) << f.name;
        EXPECT_EQ(s.ekgkKomplex, beats->GetEKGKomplexe(f.index)) << f.name;
        // The predecessor is the beat one index before the match; without a match it must be null.
        EXPECT_EQ(s.ekgkVorgaenger, f.index < 0 ? nullptr : beats->GetEKGKomplexe(f.index - 1))
            << f.name;
    }
    // At 1041 the beat is 41 samples away, one too many.
    auto spaeter = Komplexe({900, 1041});
    TPacerSpike s(40, 1000);
    EXPECT_EQ(s.FindKomplex(spaeter.get(), 0), -1);
    EXPECT_EQ(s.FindKomplex(nullptr, 0), -1);
}

TEST_F(PacerSpikes, SearchGoesOnFromTheLastMatch)
{
    auto beats = Komplexe({100, 1040, 1500, 2020, 2500});
    TPacerSpikeList list(200);
    // The spike at 9000 finds nothing and must not move the starting point. The search for 2000
    // goes on from beat 1 and reaches the beat at 2020, index 3.
    for (int p : {1000, 9000, 2000})  // the second lies after the last beat
        list.Add(new TPacerSpike(list.GetnPlausIntSamples(), p));
    EXPECT_FALSE(list.FindKomplexe(nullptr));
    ASSERT_TRUE(list.FindKomplexe(beats.get()));
    EXPECT_EQ(list.GetPacerSpikes(0)->nKomplexIndex, 1);
    EXPECT_EQ(list.GetPacerSpikes(1)->nKomplexIndex, -1);
    EXPECT_EQ(list.GetPacerSpikes(2)->nKomplexIndex, 3);
    EXPECT_EQ(list.GetPacerSpikes(2)->ekgkVorgaenger, beats->GetEKGKomplexe(2));
}

TEST_F(PacerSpikes, ListRoundTripsAsCountAndPositions)
{
    TPacerSpikeList list(200);
    for (int p : {100, 200, 300})
        list.Add(new TPacerSpike(40, p));
    TMemoryStream s;
    ASSERT_TRUE(list.Write(&s));
    // Four bytes for the count and four for each of the three positions.
    EXPECT_EQ(s.Size(), 16);

    s.SetPosition(0);
    // The interval is not in the stream: the reading list supplies its own, 200 ms at 500 per
    // second, so the spikes come back with 100 instead of 40.
    TPacerSpikeList back(500);
    ASSERT_TRUE(back.Read(&s));
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetPacerSpikes(i)->nPosition, 100 * (i + 1));
        EXPECT_EQ(back.GetPacerSpikes(i)->nPlausInt, 100);
    }

    const std::string bytes = s.Bytes();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TMemoryStream kurz(bytes.substr(0, cut));
        TPacerSpikeList teil(200);
        EXPECT_FALSE(teil.Read(&kurz)) << cut;
        EXPECT_EQ(teil.Count(), 0) << cut;  // the count is checked first
    }
    // The count claims far more spikes than the four bytes behind it can hold. It has to be
    // refused before memory is reserved for it, which the small capacity shows.
    TMemoryStream forged;
    forged.WriteInt32(INT_MAX);
    forged.WriteInt32(7);
    forged.SetPosition(0);
    TPacerSpikeList teil(200);
    EXPECT_FALSE(teil.Read(&forged));
    EXPECT_LT(teil.Capacity(), 16);
    EXPECT_FALSE(teil.Read(nullptr));
    EXPECT_FALSE(teil.Write(nullptr));
}

TEST_F(PacerSpikes, SpikesBecomeEventsOfKind97InBothLists)
{
    TPacerSpikeList list(200);
    list.Add(new TPacerSpike(40, 1000));
    list.Add(new TPacerSpike(40, 3000));
    TEKGEreignisList schrittmacher(eaSchrittmacher, "");
    TEKGEreignisList alle(eaAlle, "");
    alle.SetbFreeItems(true);
    alle.SetSortCompare(EreignisVergleichBeginnAbs);  // not applied: plain append

    // Both lists are required; if one is null, the other must stay untouched.
    EXPECT_FALSE(list.PSL2Event(&schrittmacher, nullptr));
    EXPECT_FALSE(list.PSL2Event(nullptr, &alle));
    EXPECT_EQ(schrittmacher.Count() + alle.Count(), 0);

    ASSERT_TRUE(list.PSL2Event(&schrittmacher, &alle));
    ASSERT_EQ(alle.Count(), 2);
    ASSERT_EQ(schrittmacher.Count(), 2);
    const TEKGEreignis* e = alle.GetEKGEreignisse(1);
    // One event object is in both lists, so only one of them may free it; here that is alle.
    EXPECT_EQ(schrittmacher.GetEKGEreignisse(1), e);
    EXPECT_EQ(e->eArt, eaSchrittmacher);
    EXPECT_EQ(e->asBeschreibung, "");
    // Positions are entered negated, and the end lies five samples further on: 3000 becomes -3000
    // and -3005.
    EXPECT_EQ(e->nBeginn, -3000);
    EXPECT_EQ(e->nEnde, -3005);
    EXPECT_EQ(e->nAnzahl, 5);
    EXPECT_EQ(e->nHF, -1);
    EXPECT_EQ(e->nDauer, -1);
    EXPECT_TRUE(e->bAuto);
    EXPECT_FALSE(e->bStreifen);
    // Locals are destroyed in reverse order, so alle goes first and frees the events. Emptying
    // this list beforehand keeps it from holding pointers to freed objects.
    schrittmacher.Clear();
}

TEST_F(PacerSpikes, AnOwningListFreesEachSpikeOnce)
{
    ZaehlSpike::lebend = 0;
    {
        // The inner block makes the list's destructor run before the final check of the counter.
        TPacerSpikeList list(200);
        ASSERT_TRUE(list.GetbFreeItems());
        for (int p = 0; p < 1000; ++p)
            list.Add(new ZaehlSpike(p));
        EXPECT_EQ(ZaehlSpike::lebend, 1000);
        // Freeing the items keeps the slots, so the count stays at 1000 and the slots can be
        // filled again below.
        list.FreeItems();  // leaves nulls
        EXPECT_EQ(ZaehlSpike::lebend, 0);
        EXPECT_EQ(list.Count(), 1000);
        EXPECT_EQ(list.GetPacerSpikes(5), nullptr);
        TMemoryStream s;
        ASSERT_TRUE(list.Write(&s));
        EXPECT_EQ(s.Size(), 4);  // nulls are not written
        for (int p = 0; p < 1000; ++p)
            list.SetPacerSpikes(p, new ZaehlSpike(p));
    }
    // The destructor frees the second thousand; freeing a spike twice would take the counter below
    // zero.
    EXPECT_EQ(ZaehlSpike::lebend, 0);
}
