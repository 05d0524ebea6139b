// Beat lists reset and refilled, the beat arrays and the strip selection.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"

namespace {

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

// Input for one beat. rr is the distance to the following beat, so r + rr is normally the r of the
// next entry: 10 + 200 = 210.
struct Schlag {
    char c;
    int r;
    int rr;
    uint16_t templ = 0;
    bool repr = false;
};

class LZEKGKomplexArrays : public SuiteSettings {
protected:
    LZEKGKomplexArrays()
    {
        // Two days of one channel with 2 bytes per point and 200 points per second. Tests that
        // need a shorter range set nAnalyseBytes themselves.
        l_.SetzeAufnahmeParameter("Rekorder", kBeginn, kBeginn + 2.0, 1, 2, 200, 0.0);
    }
    void Komplexe(std::initializer_list<Schlag> beats)
    {
        // Appends to the main list without clearing it, so repeated calls build up one recording.
        for (const Schlag& s : beats)
            l_.ekgklKomplexe->Add(
                new TEKGKomplex(s.r, 1, s.c, s.templ, 0, s.rr, 0, 0, 0, 0, {}, s.repr));
    }
    TEKGEreignisList& Liste(int art)
    {
        return *l_.ekgellEreignisse->GetEKGEreignisListenByType(art);
    }
    // An event owned by list 0 and put into the list of its kind.
    TEKGEreignis* Ereignis(_TEKGEreignisArt art, int beginn, bool automatisch, bool streifen)
    {
        // The same object is entered in two lists. Changes through the returned pointer are
        // therefore visible in both.
        auto* e = new TEKGEreignis(art, "", beginn, beginn, 1, 60, 0, automatisch, streifen, 0);
        Liste(eaAlle).Add(e);
        Liste(art).AddEKGEreignis(e);
        return e;
    }
    std::vector<TEKGEreignis*> Streifen()
    {
        std::vector<TEKGEreignis*> out;
        for (int i = 0; i < Liste(eaStreifen).Count(); ++i)
            out.push_back(Liste(eaStreifen).GetEKGEreignisse(i));
        return out;
    }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
};

}  // namespace

// A reset must empty the lists and derived arrays and also reserve room according to the
// recording's length, so the capacities are checked as well as the counts.
TEST_F(LZEKGKomplexArrays, ResetGivesRoomForTheRecording)
{
    Komplexe({{'N', 10, 200}, {'V', 210, 200}});
    l_.SonderKomplexListenAuffuellen();
    // Set only so that the reset has a template name to clear.
    l_.asTemplateNamen[2][7] = "breit";
    l_.ResetAlleKomplexEreignisListen();
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 0);
    EXPECT_EQ(l_.ekgklKomplexe->Capacity(), 200000);
    // Four rows of 55 templates, so (3, 54) below is the last list. Only (0, 0) gets the full room
    // of the main list, the others checked get 2000.
    EXPECT_EQ(l_.ekgkllTemplates->Count(), 220);
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(0, 0)->Capacity(), 200000);
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(0, 1)->Capacity(), 2000);
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(3, 54)->Capacity(), 2000);
    EXPECT_EQ(l_.ekgklN->Count(), 0);
    EXPECT_EQ(l_.ekgklV->Count(), 0);
    EXPECT_TRUE(l_.anRPos.empty());
    EXPECT_EQ(l_.asTemplateNamen[2][7], "");
    // The event lists came first, with the room of the old main list.
    EXPECT_LT(Liste(eaAlle).Capacity(), 200000);
    // Run again now that the main list has its new capacity, the event list takes over the 200000.
    l_.ResetEreignisListen();
    EXPECT_EQ(Liste(eaAlle).Capacity(), 200000);
}

// The six beats differ in class and template, so that each rule for sorting them into lists shows
// in at least one beat.
TEST_F(LZEKGKomplexArrays, ClassAndTemplateListsFromTheBeats)
{
    Komplexe({{'N', 10, 200, 0},
              {'A', 210, 50, 0},
              {'S', 260, 150, 3, true},
              {'P', 410, 200, 0},
              {'V', 610, 200, 60},
              {'N', 810, 200, 0, true}});
    EXPECT_TRUE(l_.SonderKomplexListenAuffuellen());
    // Six beats and 100 spare elements. Only the first six belong to beats, so the size is not the
    // beat count.
    EXPECT_EQ(l_.anRPos.size(), 106u);
    EXPECT_EQ(l_.anRPos[2], 260);
    // The distance after the 'A' beat is stored with a negative sign, while the 'S' beat that
    // follows keeps its positive 150.
    EXPECT_EQ(l_.anRRDist[1], -50);
    EXPECT_EQ(l_.anRRDist[2], 150);
    EXPECT_EQ(l_.ekgklN->Count(), 2);
    EXPECT_EQ(l_.ekgklA->Count(), 1);
    EXPECT_EQ(l_.ekgklS->Count(), 1);
    EXPECT_EQ(l_.ekgklV->Count(), 1);
    ASSERT_EQ(l_.ekgklP->Count(), 1);
    TEKGKomplex* paced = l_.ekgklKomplexe->GetEKGKomplexe(3);
    EXPECT_EQ(l_.ekgklP->GetEKGKomplexe(0), paced);
    // A 'P' beat belongs to its class list alone, so the search through the template lists must
    // find it nowhere.
    for (int row = 0; row < 4; ++row)
        for (int j = 0; j < TEKGKomplexListList::kTemplates; ++j)
            EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(row, j)->IndexOf(paced), -1);
    // The 'N' beats with template 0. The 'A' beat has the same template number but is not counted
    // here.
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(0, 0)->Count(), 2);
    // An index within this list, not the main list: the sixth beat is the second one here.
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(0, 0)->GetnRepraesentant(), 1);
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(1, 3)->GetEKGKomplexe(0),
              l_.ekgklKomplexe->GetEKGKomplexe(2));
    // Template 60 has no list: the beat is in its class list only.
    EXPECT_EQ(l_.ekgklV->GetEKGKomplexe(0), l_.ekgklKomplexe->GetEKGKomplexe(4));
}

TEST_F(LZEKGKomplexArrays, DistanceArraysLeaveOutArtefactsAndKeepNormalPairs)
{
    // Only the pair 500 to 700 has a normal beat on both sides, as the 'A' beat spoils the two
    // distances around it. The last beat has no successor.
    Komplexe({{'N', 100, 200}, {'A', 300, 200}, {'N', 500, 200}, {'N', 700, 200}});
    l_.lzahHeader.nAnalyseBytes = 800 * 2;
    int n = -1, intervalle = -1;
    auto rr = l_.GetRPosRRDistArray(n, 3600, intervalle);
    ASSERT_EQ(n, 1);
    // Position and distance are in milliseconds, 5 per sample: 500 gives 2500 and 200 gives 1000.
    // The position is that of the pair's first beat.
    EXPECT_EQ(rr->anRPos, (std::vector<int32_t>{2500}));
    EXPECT_EQ(rr->anRRDist, (std::vector<int32_t>{1000}));
    EXPECT_EQ(intervalle, 1);
    // One entry for the interval, the index of its last pair, and two additional elements.
    EXPECT_EQ(rr->anIntervallEnde, (std::vector<int32_t>{0, 0, 0}));
    auto nn = l_.GetRPosNNDistArray(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(nn->anRPos, (std::vector<int32_t>{2500}));
    EXPECT_EQ(nn->anNNDist, (std::vector<int32_t>{1000}));
    l_.FreeRPosRRDistArray(rr);
    l_.FreeRPosNNDistArray(nn);
    // The free calls also clear the caller's pointer.
    EXPECT_EQ(rr, nullptr);
    EXPECT_EQ(nn, nullptr);
}

TEST_F(LZEKGKomplexArrays, MillisecondsBeyondThreeHoursAndIntervalEnds)
{
    // Eleven beats one second apart, then two more far behind. These 13 beats form 12 pairs.
    for (int i = 0; i <= 10; ++i)
        Komplexe({{'N', 200 * i, 200}});
    Komplexe({{'N', 20000000, 200}, {'N', 20000200, 200}});
    // Ten seconds of one channel in intervals of 3 s: four intervals.
    l_.lzahHeader.nAnalyseBytes = 10 * 200 * 2;
    int n = 0, intervalle = 0;
    auto rr = l_.GetRPosRRDistArray(n, 3, intervalle);
    EXPECT_EQ(intervalle, 4);
    ASSERT_EQ(n, 12);
    // Sample 20000000 times 5 ms, nearly 28 hours after the start.
    EXPECT_EQ(rr->anRPos[11], 100000000);
    // Pair positions run in steps of 1000 ms, so the first interval ends with index 3 at 3000 ms.
    // The fourth would reach to 12 seconds but ends with index 10. The far pair at index 11 lies
    // beyond the four intervals.
    EXPECT_EQ(rr->anIntervallEnde, (std::vector<int32_t>{3, 6, 9, 10, 11, 0}));
    auto nn = l_.GetRPosNNDistArray(n);
    EXPECT_EQ(nn->anRPos.back(), 100000000);

    // A window of whole intervals whose last ones hold no beat: their ends
    // repeat the last one.
    l_.ResetHauptKomplexListe();
    for (int i = 0; i <= 5; ++i)
        Komplexe({{'N', 200 * i, 200}});
    l_.lzahHeader.nAnalyseBytes = 9 * 200 * 2;
    rr = l_.GetRPosRRDistArray(n, 3, intervalle);
    // Nine seconds divide evenly by 3 and still give 9 / 3 + 1 = 4 intervals.
    EXPECT_EQ(intervalle, 4);
    EXPECT_EQ(rr->anIntervallEnde, (std::vector<int32_t>{3, 4, 4, 4, 0, 0}));
    // Without any pair none points into the array.
    l_.ResetHauptKomplexListe();
    rr = l_.GetRPosRRDistArray(n, 3, intervalle);
    EXPECT_EQ(n, 0);
    // -1 marks an interval without any pair before its end, because 0 would be a valid index.
    EXPECT_EQ(rr->anIntervallEnde, (std::vector<int32_t>{-1, -1, -1, -1, 0, 0}));
}

TEST_F(LZEKGKomplexArrays, StripSelectionByKind)
{
    // Automatic, manual and patient events, with and without the strip flag. Only those with the
    // flag can be selected.
    TEKGEreignis* auto1 = Ereignis(eaVESPaar, 5, true, true);
    Ereignis(eaVESPaar, 9, true, false);
    TEKGEreignis* manuell = Ereignis(eaManuell, 3, false, true);
    TEKGEreignis* patient = Ereignis(eaPatientenEreignis, 7, false, true);
    Ereignis(eaPatientenEreignis, 8, false, false);

    EXPECT_EQ(l_.ErzeugeStreifenToPrint(TLZEKGStreifenArten() << lzsaAuto), &Liste(eaAlle));
    EXPECT_EQ(Streifen(), (std::vector<TEKGEreignis*>{auto1}));
    // The call also sets the print flag to match the selection.
    EXPECT_FALSE(manuell->bDrucken);
    EXPECT_TRUE(auto1->bDrucken);

    l_.ErzeugeStreifenToPrint(TLZEKGStreifenArten() << lzsaAuto << lzsaAndere);
    // The order is that in which the events were entered, not that of their times 5, 3 and 7.
    EXPECT_EQ(Streifen(), (std::vector<TEKGEreignis*>{auto1, manuell, patient}));
    // Each call builds the strip list anew, so an empty selection clears it.
    l_.ErzeugeStreifenToPrint(TLZEKGStreifenArten());
    EXPECT_TRUE(Streifen().empty());
}

TEST_F(LZEKGKomplexArrays, StripFlagsForTheFirstEventOfEachKind)
{
    // The flags start the wrong way round, with the second event marked. The call must clear that
    // mark and set the one on the first event.
    TEKGEreignis* a = Ereignis(eaVESPaar, 5, true, false);
    TEKGEreignis* b = Ereignis(eaVESPaar, 9, true, true);
    TEKGEreignis* flimmern = Ereignis(eaVorhofflimmern, 11, true, false);
    TEKGEreignis* patient = Ereignis(eaPatientenEreignis, 7, false, false);
    l_.Einstellungen.bPreselectPatEventsForPrinting = false;
    EXPECT_TRUE(l_.StreifenListeErzeugen());
    EXPECT_TRUE(a->bStreifen);
    EXPECT_FALSE(b->bStreifen);
    EXPECT_FALSE(flimmern->bStreifen);  // only with the interpretation library
    EXPECT_FALSE(patient->bStreifen);

    // Both conditions are switched on together: the setting for patient events and the library
    // flag for fibrillation.
    l_.Einstellungen.bPreselectPatEventsForPrinting = true;
    l_.SetbHES(true);
    EXPECT_TRUE(l_.StreifenListeErzeugen());
    EXPECT_TRUE(flimmern->bStreifen);
    EXPECT_TRUE(patient->bStreifen);

    // Without event lists both calls have to return false or a null pointer instead of reaching
    // into them.
    l_.ekgellEreignisse.reset();
    EXPECT_FALSE(l_.StreifenListeErzeugen());
    EXPECT_EQ(l_.ErzeugeStreifenToPrint(TLZEKGStreifenArten() << lzsaAuto), nullptr);
}
