// The interval statistics and their total, and the heart-rate variability
// of the record.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "analysis/HRVCalculator.h"
#include "platform/rtl/Stream.h"
#include "LZEKGSchlaege.h"
#include "holter/edcEreignisListList.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// An examination whose candidates of the rate extremes are all plausible
// and whose events can be placed by hand.
struct StatistikProbe : TLangzeitEKG {
    StatistikProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    bool EreignisPlausibel(TEKGEreignis*) override { return true; }
    void DBProgress(const AnsiString& a, const AnsiString&, const AnsiString&, int p) override
    {
        texte.push_back(a);
        prozente.push_back(p);
    }
    using TLangzeitEKG::EreignisAufnehmen;
    std::vector<std::string> texte;
    std::vector<int> prozente;
};

class LZEKGStatistik : public SuiteSettings {
protected:
    // A window of the given seconds from the recording begin at 200 per
    // second, one channel of 2 bytes.
    void Fenster(int sekunden)
    {
        Aufnahme(l_);
        l_.lzrhHeader.dBeginn = kSchlaegeBeginn;
        l_.lzahHeader.nErsterSample = 0;
        l_.lzahHeader.nLetzterSample = sekunden * 200;
        l_.lzahHeader.nAnalyseBytes = sekunden * 200 * 2;
        l_.dtAnalyseBeginn = kSchlaegeBeginn;
        l_.dtAnalyseEnde = kSchlaegeBeginn + sekunden / 86400.0;
    }
    // Beats from letters (R from 100 on), with their R positions in the
    // arrays the event pass fills.
    void Beats(const std::string& klassen, std::vector<int> rr = {200}, int r0 = 100)
    {
        Schlaege(l_, klassen, std::move(rr), r0);
        l_.anRPos.clear();
        for (int i = 0; i < l_.ekgklKomplexe->Count(); ++i)
            l_.anRPos.push_back(l_.ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
    }
    void Ereignis(_TEKGEreignisArt art, int von, int bis, int anzahl, int hf = 100)
    {
        l_.EreignisAufnehmen(
            std::make_unique<TEKGEreignis>(art, "", von, bis, anzahl, hf, 0, true, false, 0));
    }
    int Erzeugen(int intervall = 10) { return l_.StatistikErzeugen(a_, intervall, false, 0, 100); }
    int Slot(int record, int n) const { return a_[std::size_t(record)].Slot(n); }

    StatistikProbe l_;
    std::vector<_TLZEKGStatistik> a_;
};

}  // namespace

TEST(LZEKGStatistikLayout, SlotsLieAtFourTimesTheirNumber)
{
    _TLZEKGStatistik s;
    s.dBeginn = 1.5;
    s.dEnde = 2.5;
    for (int n = 4; n < 104; ++n)
        s.Slot(n) = n * 3;
    unsigned char bytes[416];
    std::memcpy(bytes, &s, sizeof bytes);
    double d = 0;
    std::memcpy(&d, bytes + 8, 8);
    EXPECT_EQ(d, 2.5);
    for (int n : {4, 6, 26, 51, 73, 83, 94, 103}) {
        int32_t v = 0;
        std::memcpy(&v, bytes + 4 * n, 4);
        EXPECT_EQ(v, n * 3) << n;
    }
}

TEST_F(LZEKGStatistik, IntervalsOfTheWindowAndTheirTimes)
{
    Fenster(20);
    Beats("NN");
    EXPECT_EQ(Erzeugen(), 4);  // two whole intervals, an empty third and the total
    ASSERT_EQ(a_.size(), 6u);  // two spare records
    const double sek = 1.0 / 86400.0;
    EXPECT_NEAR(a_[1].dBeginn, kSchlaegeBeginn, 1e-9);
    EXPECT_NEAR(a_[1].dEnde, kSchlaegeBeginn + 9 * sek, 1e-9);
    EXPECT_NEAR(a_[2].dBeginn, kSchlaegeBeginn + 10 * sek, 1e-9);
    EXPECT_NEAR(a_[3].dBeginn, kSchlaegeBeginn + 20 * sek, 1e-9);
    EXPECT_EQ(a_[3].dEnde, l_.dtAnalyseEnde);
    EXPECT_EQ(a_[0].dBeginn, 0.0);  // the total is cleared before it is formed

    EXPECT_EQ(l_.SampleNr2IntervallIndex(1999, 10), 1);
    EXPECT_EQ(l_.SampleNr2IntervallIndex(2000, 10), 2);
    EXPECT_EQ(l_.SampleNr2IntervallIndex(2000, 0), -1);
    EXPECT_EQ(TLangzeitEKG::ZeitMs2IntervallNr(60000, 60000), 2);
    EXPECT_EQ(TLangzeitEKG::ZeitMs2IntervallNr(5, 0), -1);

    // Without a sampling rate nothing is built.
    l_.SetnAbtastRate(0);
    EXPECT_EQ(Erzeugen(), 0);
    EXPECT_TRUE(a_.empty());
}

TEST_F(LZEKGStatistik, ADamagedHeaderGetsNoMoreIntervalsThanThirtyOneDays)
{
    Fenster(3600);
    Beats("NN");
    l_.lzahHeader.nAnalyseBytes = INT32_MAX;  // 124 days at 200 per second
    EXPECT_EQ(l_.StatistikNeu(3600, false, 0, 100), 31 * 24 + 2);
    EXPECT_EQ(l_.StatistikTrendNeu(60, false, 0, 100), 31 * 1440 + 2);
    EXPECT_EQ(l_.EStatistikNeu(l_.tcesAktuell, 3600), 31 * 24 + 2);
    int paare = 0, intervalle = 0;
    l_.GetRPosRRDistArray(paare, 300, intervalle);
    EXPECT_EQ(intervalle, 31 * 288 + 1);
    // A negative count of bytes is no interval.
    l_.lzahHeader.nAnalyseBytes = -1000000;
    l_.GetRPosRRDistArray(paare, 300, intervalle);
    EXPECT_EQ(intervalle, 1);
    EXPECT_EQ(l_.StatistikNeu(3600, false, 0, 100), 2);
}

TEST_F(LZEKGStatistik, BeatsByClass)
{
    Fenster(20);
    Beats("NVVNNVNSAUN", {200}, 0);  // the first beat lies at R 0
    l_.ekgklKomplexe->GetEKGKomplexe(5)->bVorzeitig = true;
    Erzeugen();
    EXPECT_EQ(Slot(1, 13), 3);  // the N beat at R 0 is not counted
    EXPECT_EQ(Slot(1, 16), 3);
    EXPECT_EQ(Slot(1, 17), 1);  // the isolated premature V
    EXPECT_EQ(Slot(1, 18), 0);  // VV counts in neither
    EXPECT_EQ(Slot(1, 31), 1);
    EXPECT_EQ(Slot(1, 32), 1);
    EXPECT_EQ(Slot(1, 72), 1);
    EXPECT_EQ(Slot(1, 14), 1);
    EXPECT_EQ(Slot(1, 12), 8);  // all but the artefact
    EXPECT_EQ(Slot(2, 13), 1);  // the last beat, at 10 s
    EXPECT_EQ(Slot(0, 12), 9);
}

TEST_F(LZEKGStatistik, EventsByKindAndSize)
{
    Fenster(20);
    Beats(std::string(40, 'N'));
    for (int i : {1, 2, 3, 10, 12, 14, 20, 22, 24, 27, 30, 33})
        l_.ekgklKomplexe->GetEKGKomplexe(i)->cClass = 'V';
    l_.lzahHeader.nVTachHF = 120;
    Ereignis(eaVESSalve, 1, 3, 3, 120);  // at the tachycardia rate
    Ereignis(eaVESSalve, 1, 4, 4, 119);
    Ereignis(eaBigeminus, 9, 14, 6);
    Ereignis(eaBigeminus, 19, 25, 7);
    Ereignis(eaTrigeminus, 25, 33, 9);
    Ereignis(eaVESPaar, 2, 3, 2);
    Ereignis(eaVES, 10, 10, 1);
    Ereignis(eaPause1, 5, 5, 1);
    Erzeugen();  // beat i lies in interval i / 10 + 1; interval 4 is outside the window
    EXPECT_EQ(Slot(1, 20), 2);
    EXPECT_EQ(Slot(1, 26), 1);  // 3 beats at nVTachHF
    EXPECT_EQ(Slot(1, 22), 1);  // 4 beats below it
    EXPECT_EQ(Slot(1, 85), 7);
    EXPECT_EQ(Slot(1, 46), 1);
    EXPECT_EQ(Slot(1, 47), 1);  // 6 beats
    EXPECT_EQ(Slot(2, 46), 1);
    EXPECT_EQ(Slot(2, 48), 1);  // 7 beats
    EXPECT_EQ(Slot(2, 86), 3);  // each V beat in its own interval
    EXPECT_EQ(Slot(3, 86), 3);
    EXPECT_EQ(Slot(3, 52), 1);
    EXPECT_EQ(Slot(3, 51), 9);
    EXPECT_EQ(Slot(3, 53), 1);
    EXPECT_EQ(Slot(3, 87), 1);
    EXPECT_EQ(Slot(1, 19), 1);
    EXPECT_EQ(Slot(1, 84), 2);
    EXPECT_EQ(Slot(2, 81), 1);
    EXPECT_EQ(Slot(1, 63), 1);
    EXPECT_EQ(Slot(1, 83), 3 + 4 + 2);
    EXPECT_EQ(Slot(2, 83), 3 + 1);
    EXPECT_EQ(Slot(3, 83), 3 + 1);
    EXPECT_EQ(Slot(0, 83), 17);
}

TEST_F(LZEKGStatistik, SalvoSizeClassesAtTheirBoundaries)
{
    // Classes 3, 4, 5, 6 to 9 and 10 or more beats; a V salvo below the
    // tachycardia rate, an S salvo at it. Two beats make no salvo.
    struct Fall {
        int beats;
        int klasse;  // -1: none
    };
    const Fall faelle[] = {{2, -1}, {3, 0}, {4, 1}, {5, 2}, {6, 3}, {9, 3}, {10, 4}, {30, 4}};
    Fenster(20);
    Beats(std::string(40, 'N'));
    l_.lzahHeader.nVTachHF = l_.lzahHeader.nSTachHF = 120;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.beats);
        l_.ResetEreignisListen();
        Ereignis(eaVESSalve, 1, f.beats, f.beats, 119);
        Ereignis(eaSVESSalve, 1, f.beats, f.beats, 120);
        Erzeugen();
        EXPECT_EQ(Slot(1, 20), f.klasse >= 0);
        EXPECT_EQ(Slot(1, 34), f.klasse >= 0);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Slot(1, 21 + k), k == f.klasse) << "V below, class " << k;
            EXPECT_EQ(Slot(1, 26 + k), 0) << "V at, class " << k;
            EXPECT_EQ(Slot(1, 35 + k), 0) << "S below, class " << k;
            EXPECT_EQ(Slot(1, 40 + k), k == f.klasse) << "S at, class " << k;
        }
    }
}

TEST_F(LZEKGStatistik, PlausibleRateLimitsOfTheMeanAndOfTheExtremes)
{
    // At 200 per second, rate = 12000 / interval (whole beats per minute).
    // The mean takes rates strictly between nPlsbMinHF 30 and nPlsbMaxHF
    // 230; the lowest and highest rate take intervals from 12000 / 230 = 52
    // to 12000 / 30 = 400 samples, both ends included.
    struct Fall {
        int rr;
        int mittelRR;  // slot 11
        int hf;        // slots 6 and 7
    };
    const Fall faelle[] = {
        {401, 0, 0},     // rate 29, interval beyond 400
        {400, 0, 30},    // rate 30: at the lower limit
        {388, 0, 30},    // rate 30.9, still 30
        {387, 387, 31},  // rate 31
        {53, 53, 226},   // rate 226
        {52, 0, 230},    // rate 230: at the upper limit
        {51, 0, 0},      // rate 235, interval below 52
    };
    Fenster(20);
    l_.Einstellungen.nPlsbMinHF = 30;
    l_.Einstellungen.nPlsbMaxHF = 230;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.rr);
        l_.ResetHauptKomplexListe();
        Beats("NN", {f.rr});  // one N-N pair
        Erzeugen();
        EXPECT_EQ(Slot(1, 11), f.mittelRR);
        EXPECT_EQ(Slot(1, 8), f.mittelRR ? 12000 / f.mittelRR : 0);
        EXPECT_EQ(Slot(1, 6), f.hf);
        EXPECT_EQ(Slot(1, 7), f.hf);
    }
}

TEST_F(LZEKGStatistik, AtrialFibrillationRunsIntoTheNextIntervalOnly)
{
    Fenster(40);
    Beats("NN");
    l_.SetbHES(true);
    // 8 s after the begin for 25 s: interval 1 ends at 9 s, so 24 s move on,
    // all to interval 2 although it ends at 19 s.
    Ereignis(eaVorhofflimmern, -1600, -1600, 25000);
    Ereignis(eaVerdachtVorhofflimmern, -2200, -2200, 500);
    Erzeugen();
    EXPECT_EQ(Slot(1, 73), 1000);
    EXPECT_EQ(Slot(2, 73), 24000 + 500);
    EXPECT_EQ(Slot(3, 73), 0);
    EXPECT_EQ(Slot(0, 73), 25500);
    // Without the library's analysis the episodes do not count.
    l_.SetbHES(false);
    Erzeugen();
    EXPECT_EQ(Slot(0, 73), 0);
}

// Events of a damaged analysis: the most negative count and sample
// position, and durations and library counts beyond 32 bits. No figure
// wraps: a slot and the total are held at the slot's limit.
TEST_F(LZEKGStatistik, DamagedEventsHoldTheirFiguresAtTheSlotLimit)
{
    Fenster(40);
    Beats("NN");
    l_.SetbHES(true);
    // 0.5 s after the begin for 2^31 ms: 8.5 s in interval 1, the rest in 2;
    // 10.5 s after it for 2^31 - 1 ms: 8.5 s more in 2, the rest in 3.
    Ereignis(eaVorhofflimmern, -100, -100, INT_MIN);
    Ereignis(eaVorhofflimmern, -2100, -2100, INT_MAX);
    Ereignis(eaVorhofflimmern, INT_MIN, INT_MIN, 1000);  // no sample position
    // A library trigeminy of 2^31 cycles: 3 x 2^31 beats.
    Ereignis(eaTrigeminus, 0, INT_MIN, 0);
    // A library pair of 2^31 beats, then an own pair whose end lies far
    // past the last beat: its two beats are counted.
    Ereignis(eaVESPaar, 0, INT_MIN, 0);
    Ereignis(eaVESPaar, 0, INT_MAX, 2);
    Erzeugen();
    EXPECT_EQ(Slot(1, 19), 2);
    EXPECT_EQ(Slot(1, 84), INT_MAX);
    EXPECT_EQ(Slot(1, 73), 8500);
    EXPECT_EQ(Slot(2, 73), INT_MAX);
    EXPECT_EQ(Slot(3, 73), INT_MAX - 8500);
    EXPECT_EQ(Slot(0, 73), INT_MAX);
    EXPECT_EQ(Slot(1, 51), INT_MAX);
    EXPECT_EQ(Slot(1, 87), INT_MAX);
    EXPECT_EQ(Slot(0, 83), INT_MAX);
}

TEST_F(LZEKGStatistik, IntervalsWithoutRatesLeaveTheTotalsAlone)
{
    Fenster(30);  // three whole intervals and an empty fourth
    std::vector<int> rr(10, 200);
    rr.insert(rr.end(), 13, 150);
    Beats(std::string(23, 'N'), rr);
    EXPECT_EQ(Erzeugen(), 5);
    EXPECT_EQ(Slot(1, 6), 60);
    EXPECT_EQ(Slot(1, 8), 60);
    EXPECT_EQ(Slot(2, 7), 80);
    EXPECT_EQ(Slot(2, 11), 150);
    for (int n : {6, 7, 8, 9, 10, 11}) {
        EXPECT_EQ(Slot(3, n), 0) << n;
        EXPECT_EQ(Slot(4, n), 0) << n;
    }
    EXPECT_EQ(Slot(0, 6), 60);
    EXPECT_EQ(Slot(0, 7), 80);
    EXPECT_EQ(Slot(0, 8), 70);
    EXPECT_EQ(Slot(0, 11), 175);
    EXPECT_EQ(Slot(0, 9), 150);
    EXPECT_EQ(Slot(0, 10), 200);
    // Totals of nothing are 0.
    std::vector<_TLZEKGStatistik> leer(4);
    EXPECT_EQ(l_.StatistikGesamtErzeugen(leer.data(), 2), 2);
    EXPECT_EQ(leer[0].Slot(6), 0);
    EXPECT_EQ(leer[0].Slot(9), 0);
    EXPECT_EQ(l_.StatistikGesamtErzeugen(nullptr, 2), 0);
}

TEST_F(LZEKGStatistik, ProgressOnRequest)
{
    Fenster(20);
    Beats("NNN");
    l_.StatistikErzeugen(a_, 10, true, 10, 50);
    EXPECT_EQ(l_.prozente, (std::vector<int>{10, 45, 50}));
    EXPECT_EQ(l_.texte.front(), "Erstelle Statistik ...");
}

TEST_F(LZEKGStatistik, HeartRateVariabilityThroughTheCalculator)
{
    TMessageBoxRecorder boxes;
    Fenster(600);
    Beats(std::string(50, 'N'));
    l_.nHRVFensterArt = 2;
    l_.nHRVIntervallLaenge = 120;
    EXPECT_FALSE(l_.HRVAnalyse(1, 300));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Die Anzahl der NN-Intervalle ist zu gering!");
    EXPECT_TRUE(l_.bHRVFehler);
    EXPECT_EQ(l_.nHRVFensterArt, 2);
    EXPECT_EQ(l_.nHRVIntervallLaenge, 120);

    l_.ResetHauptKomplexListe();
    std::vector<int> rr;
    for (int i = 0; i < 550; ++i)
        rr.push_back(190 + (i * 7) % 25);
    Beats(std::string(550, 'N'), rr);
    l_.prozente.clear();
    EXPECT_TRUE(l_.HRVAnalyse(1, 300));
    EXPECT_FALSE(l_.bHRVFehler);
    EXPECT_EQ(l_.nHRVFensterArt, 1);
    EXPECT_EQ(l_.nHRVIntervallLaenge, 300);
    // The calculator's reports, in their order.
    ASSERT_GE(l_.prozente.size(), 5u);
    EXPECT_EQ(std::vector<int>(l_.prozente.end() - 4, l_.prozente.end()),
              (std::vector<int>{70, 80, 95, 100}));
    for (const std::string& t : l_.texte)
        EXPECT_EQ(t, "HRV-Analyse");
    EXPECT_EQ(boxes.Count(), 1u);

    // A window of whole hours ends on an hour without beats; what the
    // calculator writes, it reads back.
    Fenster(3600);
    EXPECT_TRUE(l_.HRVAnalyse(1, 300));
    TMemoryStream s;
    ASSERT_TRUE(l_.hrvcBerechnung->Write(&s));
    s.SetPosition(0);
    THRVCalculator gelesen(nullptr);
    EXPECT_TRUE(gelesen.Read(&s));
    EXPECT_EQ(boxes.Count(), 1u);
}
