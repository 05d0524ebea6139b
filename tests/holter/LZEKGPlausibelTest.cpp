// Plausibility of heart-rate extremes and pauses, the analysis start and the
// analysed window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "LZEKGSchlaege.h"
#include "holter/edcEreignis.h"

namespace {

// gtest builds a new fixture for each test, so l_ starts afresh with the recording that Aufnahme
// gives it. Members are initialised before the constructor body runs, which is why the constructor
// can already hand l_ on.
class LZEKGPlausibel : public SuiteSettings {
protected:
    LZEKGPlausibel() { Aufnahme(l_); }
    // Judges an event made on the spot. Its rate goes in as -1, and EreignisPlausibel writes the
    // rate it worked out into the event, so copying nHF to hf_ afterwards tells a rate that was
    // computed from one left untouched.
    bool Plausibel(_TEKGEreignisArt art, int beginn, int dauer = 0)
    {
        TEKGEreignis e(art, "", beginn, -1, -1, -1, dauer, true, false, 0);
        const bool ok = l_.EreignisPlausibel(&e);
        hf_ = e.nHF;
        return ok;
    }
    void PausenSchalter(bool range, bool streuung, bool dauer, bool qrs)
    {
        l_.Einstellungen.bEPPauseRangeCheck = range;
        l_.Einstellungen.bEPPauseStreuungCheck = streuung;
        l_.Einstellungen.bEPPauseMaxDauerCheck = dauer;
        l_.Einstellungen.bEPPauseQRSCheck = qrs;
    }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
    int hf_ = -1;
};

// An examination whose Analyse only records what it was given.
struct AnalyseProbe : TLangzeitEKG {
    AnalyseProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    // Returning true lets StartAnalyse report success, and the stored arguments show which steps
    // and intervals it chose without any of them being run.
    bool Analyse(TLZEKGAnalyseTypen t, int n, int trend, bool ohneVorz) override
    {
        typen = t;
        intervall = n;
        trendIntervall = trend;
        ohne = ohneVorz;
        return true;
    }
    TLZEKGAnalyseTypen typen;
    int intervall = 0, trendIntervall = 0;
    // Starts as true, the opposite of what StartAnalyse has to pass, so the check for false cannot
    // succeed on the initial value.
    bool ohne = true;
};

}  // namespace

TEST_F(LZEKGPlausibel, HeartRateExtremesNeedASteadyNormalRhythm)
{
    struct Fall {
        const char* name;
        std::string klassen;
        std::vector<int> rr;
        int umgebung;
        _TEKGEreignisArt art;
        int beginn;
        bool plausibel;
        int hf;  // -1: unchanged
    };
    // The beats judged run from beginn over 2 * umgebung + 1 places, with the interval before
    // each. With umgebung 3 these are beats 1 to 7, so the S at the end of "NNNNNNNS" spoils the
    // rhythm; with 1 they are beats 1 to 3, and "NNN" is one short. Intervals count samples at 200
    // per second: a mean of 200 gives 60 * 200 / 200 = 60, while 52 gives about 231 and is
    // rejected. 190 and 210 lie 5 % off their mean and pass, 150 and 250 lie 25 % off and fail.
    const Fall faelle[] = {
        {"six N then S", "NNNNNNNS", {200}, 3, eaMinHF, 1, false, -1},
        {"seven intervals of 200", "NNNNNNNN", {200}, 3, eaMaxHF, 1, true, 60},
        {"190, 200, 210", "NNNN", {190, 200, 210}, 1, eaMinHF, 1, true, 60},
        {"scatter of 25 %", "NNNN", {150, 200, 250}, 1, eaMinHF, 1, false, -1},
        {"window past the end", "NNN", {200}, 1, eaMinHF, 1, false, -1},
        {"no predecessor", "NNN", {200}, 1, eaMinHF, 0, false, -1},
        {"rate at the upper limit", "NNNN", {52}, 1, eaMaxHF, 1, false, -1},
        {"other kinds pass", "VVVV", {200}, 3, eaMinRR, 1, true, -1},
        {"pauses without checks", "NN", {200}, 3, eaPause1, 0, true, -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The beats of the case before have to go first, because beginn is an index into the list
        // and would otherwise point at old beats.
        l_.ResetHauptKomplexListe();
        Schlaege(l_, f.klassen, f.rr);
        l_.Einstellungen.nEPHFMaxUmg = f.umgebung;
        // With the four checks off a pause is accepted as it stands, which the last case of the
        // table relies on.
        PausenSchalter(false, false, false, false);
        EXPECT_EQ(Plausibel(f.art, f.beginn), f.plausibel);
        EXPECT_EQ(hf_, f.hf);
    }
    EXPECT_FALSE(l_.EreignisPlausibel(nullptr));
    l_.Einstellungen.nEPHFMaxUmg = 3;
}

TEST_F(LZEKGPlausibel, RhythmStringMarksMissingBeats)
{
    Schlaege(l_, "NVS", {180, 220, 0});
    TEKGEreignis e(eaMinHF, "", 1, -1, -1, -1, 0, true, false, 0);
    // Filled with -1 to show which places are written: a missing beat writes 0, a place outside
    // the window keeps its -1.
    double rr[5] = {-1, -1, -1, -1, -1};
    // A reach of 1 gives 2 * 1 + 1 = 3 letters from beat 1 on: V, S and a # for the beat that is
    // not there. The interval beside a letter is the one that leads to its beat, so V gets 180.
    EXPECT_EQ(l_.EPRhythmus(&e, 1, rr), "VS#");
    EXPECT_EQ(rr[0], 180);
    EXPECT_EQ(rr[1], 220);
    EXPECT_EQ(rr[2], 0);
    EXPECT_EQ(rr[3], -1);
    // The interval array is optional. A reach of 2 gives five letters, and three of them lie past
    // the last beat.
    EXPECT_EQ(l_.EPRhythmus(&e, 2, nullptr), "VS###");
    // A null event gives # throughout and leaves the array alone; rr[3] would have been within
    // reach of the five places.
    EXPECT_EQ(l_.EPRhythmus(nullptr, 2, rr), "#####");
    EXPECT_EQ(rr[3], -1);
}

TEST_F(LZEKGPlausibel, PauseDurationAlone)
{
    Schlaege(l_, "NN", {1000});
    PausenSchalter(false, false, false, false);
    EXPECT_TRUE(Plausibel(eaPause3, 0, 5000));
    // With the duration check on, 1000 is still accepted and 1001 is not, so the limit itself
    // counts as plausible. The 5000 above passes because the check is off.
    PausenSchalter(false, false, true, false);
    EXPECT_TRUE(Plausibel(eaPause3, 0, 1000));
    EXPECT_FALSE(Plausibel(eaPause3, 0, 1001));
    // A null event is no reason to reject a pause, whereas EreignisPlausibel answers false for
    // null.
    EXPECT_TRUE(l_.EPPause(nullptr));
}

TEST_F(LZEKGPlausibel, PauseSignalSaturationAndScatter)
{
    struct Fall {
        const char* name;
        int bpp, geraet, wert, streuung;  // samples: wert +- streuung in turn
        bool range, scatter, plausibel;
    };
    // Saturation depends on the bytes per point and on the device type; a type without limits gets
    // no verdict even at 2000. The 122 of the first case and the 250 in its name differ by 128,
    // the middle of the 8-bit range. Samples that swing by 80 and by 150 lie on either side of the
    // scatter limit.
    const Fall faelle[] = {
        {"8 bit at 250 saturates", 1, 1, 122, 0, true, false, false},
        {"8 bit at rest", 1, 1, 0, 10, true, false, true},
        {"type 1 at rest (no limits set)", 2, 1, 3, 20, true, false, true},
        {"type 1 at the top", 2, 1, 2000, 0, true, false, false},
        {"type 2 beyond its limit", 2, 2, 360, 0, true, false, false},
        {"type 3 at rest", 2, 3, 0, 20, true, false, true},
        {"unknown type: no saturation verdict", 2, 7, 2000, 0, true, false, true},
        {"scatter below the limit", 2, 1, 0, 80, false, true, true},
        {"scatter above the limit", 2, 1, 0, 150, false, true, false},
        {"scatter unchecked", 2, 1, 0, 150, false, false, true},
    };
    TLangzeitEKG& l = l_;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        l.ResetHauptKomplexListe();
        Aufnahme(l, 2, f.bpp);
        l.SetnAnalyseKanal(2);
        l.lzrhHeader.nGeraeteTyp = f.geraet;
        // Channels count from 0 here but from 1 in SetnAnalyseKanal, so c == 1 is the analysis
        // channel. Channel 0 stays flat: a check that read the wrong channel would find nothing to
        // reject.
        SignalSetzen(l, 600, 2, f.bpp, [&](int t, int c) {
            return c == 0 ? 0 : f.wert + (t % 2 ? f.streuung : -f.streuung);
        });
        Schlaege(l, "NNN", {300}, 100);
        l.Einstellungen.bEPPauseRangeCheck = f.range;
        l.Einstellungen.bEPPauseStreuungCheck = f.scatter;
        l.Einstellungen.bEPPauseMaxDauerCheck = false;
        TEKGEreignis e(eaPause2, "", 0, 1, 2, 40, 300, true, false, 0);
        EXPECT_EQ(l.EPPause(&e), f.plausibel);
        // The signal is left where it stood.
        EXPECT_EQ(l.bdSignal->EsName("Inhalt")->stmAktuell->Position(), 0);
        // Without its second beat the signal cannot reject the pause.
        TEKGEreignis ohne(eaPause2, "", 2, 3, 2, 40, 300, true, false, 0);
        // There are three beats, 0 to 2, so the end at beat 3 is missing and even the saturated
        // cases are accepted.
        EXPECT_TRUE(l.EPPause(&ohne));
    }
}

TEST_F(LZEKGPlausibel, APauseBehindADamagedRawHeaderIsJudgedOnTheSignal)
{
    // Scattered samples behind a header whose data offset lies before the
    // signal: the header is none, and the samples still reject the pause.
    Aufnahme(l_, 2, 2);
    l_.SetnAnalyseKanal(2);
    SignalSetzen(l_, 600, 2, 2, [](int t, int c) { return c == 0 ? 0 : t % 2 ? 150 : -150; });
    BeschaedigterKopfDavor(l_, -100000);
    ASSERT_FALSE(l_.RohdatenHeaderLesen());
    Schlaege(l_, "NNN", {300}, 100);
    // Leaves the scatter check as the one switch that is on, so a rejection has to come from
    // samples that were really read.
    PausenSchalter(false, true, false, false);
    TEKGEreignis e(eaPause2, "", 0, 1, 2, 40, 300, true, false, 0);
    EXPECT_FALSE(l_.EPPause(&e));
}

TEST_F(LZEKGPlausibel, StartRunsTheStepsOfItsLevel)
{
    using T = TLZEKGAnalyseTypen;
    const struct {
        int stufe;
        T typen;
    } faelle[] = {
        {1, T{lzatKomplexe}},
        {2, T{lzatKomplexe, lzatEreignisse, lzatStreifen}},
        {3, T{lzatKomplexe, lzatEreignisse, lzatStatistik, lzatStatistikEdit, lzatStatistikTrend,
              lzatStreifen}},
        {4, T{lzatKomplexe, lzatEreignisse, lzatHRV, lzatStatistik, lzatStatistikEdit,
              lzatStatistikTrend, lzatStreifen}},
        {0, T{}},
        {7, T{}},
    };
    // One probe serves the whole table. Level 0 follows level 4, so its empty set can be there
    // only if Analyse was called again; a skipped call would leave the seven steps of level 4.
    AnalyseProbe a;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.stufe);
        a.Einstellungen.lsStartAnalyse = uint8_t(f.stufe);
        a.Einstellungen.nLZEKGStatistikIntervallLaenge = 1800;
        a.Einstellungen.nLZEKGStatistikTrendIntervallLaenge = 30;
        EXPECT_TRUE(a.StartAnalyse());
        EXPECT_TRUE(a.typen == f.typen);
        EXPECT_EQ(a.intervall, 1800);
        EXPECT_EQ(a.trendIntervall, 30);
        EXPECT_FALSE(a.ohne);
    }
    // The driver of a record without detectors: the beat step fails (the
    // heart-rate variability of no beats shows its box).
    TMessageBoxRecorder boxes;
    EXPECT_FALSE(l_.StartAnalyse());
}

// The beat detection reads every channel of the recording, the last one
// too; a channel beyond it or bytes per point other than 1 and 2 are named.
TEST_F(LZEKGPlausibel, BeatDetectionReadsEveryChannelOfTheRecording)
{
    // Channels count from 1: channel 3 of 3 fits, while 4 of 3 and 0 do not, and the same holds
    // for the reference channel. The last case has good channels and fails on its 3 bytes per
    // point.
    const struct {
        int kanaele, analyse, referenz, bpp;
        bool passt;
    } faelle[] = {
        {3, 3, 3, 2, true},  {2, 2, 2, 1, true},  {3, 1, 2, 2, true},
        {1, 1, 1, 2, true},  {3, 4, 1, 2, false}, {2, 1, 3, 2, false},
        {3, 0, 1, 2, false}, {3, 1, 0, 2, false}, {3, 1, 1, 3, false},
    };
    l_.Einstellungen.lsStartAnalyse = 1;
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.analyse) + ", " + std::to_string(f.referenz) + " of " +
                     std::to_string(f.kanaele) + " at " + std::to_string(f.bpp));
        Aufnahme(l_, f.kanaele, f.bpp);
        l_.SetnAnalyseKanal(f.analyse);
        l_.SetnReferenzKanal(f.referenz);
        // An empty text means that the recording fits; otherwise the text names both channels and
        // the channel count, even when the bytes per point are the reason.
        const std::string grund = l_.UnpassendeAufzeichnung();
        EXPECT_EQ(grund.empty(), f.passt) << grund;
        if (!f.passt)
            EXPECT_NE(grund.find("Analysekanal " + std::to_string(f.analyse) + ", Referenzkanal " +
                                 std::to_string(f.referenz) + ", " + std::to_string(f.kanaele) +
                                 " Kanäle"),
                      std::string::npos)
                << grund;
    }
}

TEST_F(LZEKGPlausibel, WindowStaysInsideTheData)
{
    // 1000 frames of two channels at two bytes.
    l_.lzahHeader.nDatenGroesse = 1000 * 2 * 2;
    l_.lzahHeader.nKanalAnzahl = 2;
    // A frame takes 2 * 2 = 4 bytes, and the byte count is the distance of the two samples times
    // 4: (600 - 100) * 4 = 2000. Limits outside the data move to 0 or 999, so -5 to 2000 becomes
    // 999 * 4 = 3996 bytes. An end before the begin is raised to the begin, which leaves an empty
    // window.
    const struct {
        int erster, letzter, a, b, bytes;
    } faelle[] = {
        {100, 600, 100, 600, 2000},
        {600, 100, 600, 600, 0},
        {-5, 2000, 0, 999, 3996},
        {1500, 2000, 999, 999, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.erster) + ".." + std::to_string(f.letzter));
        l_.Abschneiden(f.erster, f.letzter);
        EXPECT_EQ(l_.lzahHeader.nErsterSample, f.a);
        EXPECT_EQ(l_.lzahHeader.nLetzterSample, f.b);
        EXPECT_EQ(l_.lzahHeader.nAnalyseBytes, f.bytes);
    }
}
