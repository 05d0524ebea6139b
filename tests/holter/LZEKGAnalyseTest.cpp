// The analysis driver's order and short-circuit, and the beat detection
// loop with scripted detectors and real filters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/LZEKGSettings.h"
#include "platform/rtl/Component.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// Records which operations the driver called; the results are set.
struct Protokoll : TLangzeitEKG {
    Protokoll() : TLangzeitEKG("", nullptr, nullptr, false) {}
    // Clears the trace first, so one object serves several runs in a test. The trace is the return
    // value, so Analyse's own result goes to ergebnis. The result flags and gap counts stay as the
    // test left them.
    std::string Lauf(TLZEKGAnalyseTypen typen)
    {
        lauf.clear();
        ergebnis = Analyse(typen, 3600, 60, true);
        return lauf;
    }
    // Appends one step name, with a space between names, so that a whole run compares as a single
    // string. r is handed back as the step's result and means success unless an override passes in
    // a flag.
    bool Merke(const std::string& s, bool r = true)
    {
        lauf += (lauf.empty() ? "" : " ") + s;
        return r;
    }
    bool BDAC() override { return Merke("BDAC", bdac); }
    bool HESAnalyse(bool, bool) override { return Merke("HES", hes); }
    void ResetHauptKomplexListe() override { Merke("ResetHaupt"); }
    // d counts from 1 and picks luecken[d - 1], so a d outside 1 to 3 would index outside the
    // array. The trace keeps both numbers and adds z for a count-only call: d 3, n 3 and
    // nurZaehlen true give Luecken3/3z.
    bool LueckenPruefen(int d, int n, int& gaps, bool nurZaehlen) override
    {
        gaps = luecken[std::size_t(d - 1)];
        return Merke("Luecken" + std::to_string(d) + "/" + std::to_string(n) +
                     (nurZaehlen ? "z" : ""));
    }
    bool DeletePausenQRSCheckKomplexe() override { return Merke("Loesche"); }
    void ResetSonderKomplexListen() override { Merke("ResetSonder"); }
    void ResetEreignisListen() override { Merke("ResetEreignis"); }
    bool SonderKomplexListenAuffuellen() override { return Merke("Auffuellen"); }
    bool EreignisListenErzeugen() override { return Merke("Ereignisse"); }
    bool SonderKomplexEreignisListenErzeugen(bool ohneVorz) override
    {
        return Merke(ohneVorz ? "SKEL(ohne)" : "SKEL", skel);
    }
    void AddSavedManualEvents() override { Merke("Manuell"); }
    bool HRVAnalyse(int fenster, int laenge) override
    {
        return Merke("HRV" + std::to_string(fenster) + "/" + std::to_string(laenge));
    }
    // Merke returns true here, so the result is 3 each time; the call sits in the condition to get
    // the step into the trace.
    int StatistikNeu(int, bool, int, int) override { return Merke("Statistik") ? 3 : 0; }
    int StatistikOrgSaveNeu() override { return Merke("OrgSave") ? 3 : 0; }
    int StatistikEditNeu() override { return Merke("Edit") ? 3 : 0; }
    int StatistikTrendNeu(int, bool, int, int) override { return Merke("Trend") ? 3 : 0; }
    bool StreifenListeErzeugen() override { return Merke("Streifen"); }
    void CreateLZEKGBefund(bool) override { Merke("Befund"); }

    std::string lauf;
    bool ergebnis = false;
    bool bdac = true, hes = true, skel = true;
    // With no gaps set the driver still makes its gap passes, but does not go on to the deletion.
    std::array<int, 3> luecken{0, 0, 0};
};

TLZEKGAnalyseTypen Typen(std::initializer_list<int> t)
{
    TLZEKGAnalyseTypen s;
    for (int x : t)
        s << x;
    return s;
}

// Writes both switches of the gap check to the registry. The driver takes them up on its next run,
// so a test can change them between two calls of Lauf on the same object.
void Schalter(bool pruefen, bool validieren)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kLZEKGBasisKey, true);
    reg.WriteBool("bEPPauseQRSCheck", pruefen);
    reg.WriteBool("bEPPauseQRSCheckValidierung", validieren);
}

class LZEKGAnalyse : public SuiteSettings {
protected:
    // Turns both switches on again, so that a case which switched them off does not change the
    // traces of the tests after it.
    ~LZEKGAnalyse() override { Schalter(true, true); }
    Protokoll l_;
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(LZEKGAnalyse, StepsRunInTheirOrder)
{
    EXPECT_EQ(l_.Lauf(Typen({})), "Befund");
    EXPECT_TRUE(l_.ergebnis);
    // With 1 in the set, SKEL(ohne) runs in place of Ereignisse. 7 alone resets just the event
    // lists and leaves the special beat lists as they are.
    EXPECT_EQ(l_.Lauf(Typen({1, 7})), "ResetSonder ResetEreignis SKEL(ohne) Manuell Befund");
    EXPECT_EQ(l_.Lauf(Typen({7})), "ResetEreignis Ereignisse Manuell Befund");
    // Filled from 6 down to 0, the set still runs from detection to findings: the driver fixes the
    // order, not the caller.
    EXPECT_EQ(l_.Lauf(Typen({6, 5, 4, 3, 2, 1, 0})),
              "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z ResetSonder ResetEreignis "
              "SKEL(ohne) Manuell HRV0/300 Statistik Edit Trend Streifen Befund");
    EXPECT_TRUE(l_.ergebnis);
    // The saved statistics only with a detection in the same call.
    l_.bStatOrgSave = true;
    EXPECT_EQ(l_.Lauf(Typen({3})), "Statistik Befund");
    EXPECT_EQ(l_.Lauf(Typen({0, 3})),
              "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z Statistik OrgSave Befund");
}

TEST_F(LZEKGAnalyse, GapCheckSwitches)
{
    struct Fall {
        bool pruefen, validieren;
        std::array<int, 3> luecken;
        const char* erwartet;
    };
    // Without validation two passes run with n 2; with it three run with n 3, the last one only
    // counting. The deletion needs gaps in the first passes and more of them in the third: {2, 0,
    // 3} deletes, {2, 0, 2} does not, and neither does {0, 0, 5}, where the first two passes found
    // none.
    const Fall faelle[] = {
        {false, true, {2, 0, 5}, "ResetHaupt BDAC Befund"},
        {true, false, {2, 0, 5}, "ResetHaupt BDAC Luecken1/2 Luecken2/2 Befund"},
        {true, true, {0, 0, 5}, "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z Befund"},
        {true, true, {2, 0, 2}, "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z Befund"},
        {true, true, {2, 0, 3}, "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z Loesche Befund"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        Schalter(f.pruefen, f.validieren);
        l_.luecken = f.luecken;
        EXPECT_EQ(l_.Lauf(Typen({0})), f.erwartet);
    }
}

TEST_F(LZEKGAnalyse, FailuresSkipTheLaterSuccessSteps)
{
    const auto alle = Typen({0, 1, 2, 3, 4, 5, 6});
    // The gap passes still follow a failed detection, but SKEL, the statistics and the strips drop
    // out. Resets, manual events, HRV and findings run all the same.
    l_.bdac = false;
    EXPECT_EQ(l_.Lauf(alle),
              "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z ResetSonder "
              "ResetEreignis Manuell HRV0/300 Befund");
    EXPECT_FALSE(l_.ergebnis);
    l_.bdac = true;
    // SKEL now fails itself, so it shows in the trace, and only the statistics and strips after it
    // are missing.
    l_.skel = false;
    EXPECT_EQ(l_.Lauf(alle),
              "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z ResetSonder "
              "ResetEreignis SKEL(ohne) Manuell HRV0/300 Befund");
    EXPECT_FALSE(l_.ergebnis);
    l_.skel = true;

    // A failed library run fails the beat step the same way.
    l_.SetbHES(true);
    l_.hes = false;
    EXPECT_EQ(l_.Lauf(alle), "ResetHaupt HES ResetSonder ResetEreignis Manuell HRV0/300 Befund");
    EXPECT_FALSE(l_.ergebnis);
    l_.hes = true;
    // With the library no gap pass runs, and the events are built by Auffuellen and Ereignisse
    // instead of SKEL(ohne).
    EXPECT_EQ(l_.Lauf(Typen({0, 1})),
              "ResetHaupt HES ResetSonder ResetEreignis Auffuellen Ereignisse Manuell Befund");
    EXPECT_TRUE(l_.ergebnis);

    // A recording with the own raw header is analysed by the own path.
    l_.bRohdatenHeaderGefunden = true;
    EXPECT_EQ(l_.Lauf(Typen({0})), "ResetHaupt BDAC Luecken1/3 Luecken2/3 Luecken3/3z Befund");
    // The run itself has switched the library flag off, so this can only be checked after Lauf.
    EXPECT_FALSE(l_.GetbHES());
}

namespace {

// A detector that reports beats at chosen calls: call index -> delay,
// type and template.
struct Skript : TEKGAnalyse {
    struct Meldung {
        // delay is the number of samples the beat lies behind the current one: call 300 with delay
        // 50 puts the R position at 250.
        short delay, typ, templ;
    };
    Skript() : TEKGAnalyse(nullptr) {}
    short BDAC(short, short& beatClass, short& isoLevel, short& beatEnd, short& beatBegin,
               short* wMinus, short* wPlus, short*, short*, short* templ) override
    {
        // The counter advances on hits and misses alike, so a key in meldungen is the number of
        // the call since the last ResBDAC. Without an entry the outputs stay untouched and 0
        // reports no beat.
        const auto it = meldungen.find(aufrufe++);
        if (it == meldungen.end())
            return 0;
        beatClass = it->second.typ;
        *templ = it->second.templ;
        // The pairing test finds these fixed values again: the level in anWerte[0], wMinus as
        // nOffset, wPlus as nOnset.
        isoLevel = 3;
        beatBegin = 20;
        beatEnd = 40;
        *wMinus = 5;
        *wPlus = 6;
        return it->second.delay;
    }
    // Back at 0, the same script fires at the same samples when a test runs the loop a second
    // time.
    void ResBDAC() override { aufrufe = 0; }
    std::map<int, Meldung> meldungen;
    int aufrufe = 0;
};

class LZEKGSchleife : public SuiteSettings {
protected:
    LZEKGSchleife()
    {
        host_->ekga = &ana_;
        host_->referenz = &ref_;
        host_->sfK = k_.get();
        host_->sfTP = tp_.get();
        Aufnahme(l_, 2, 2, 200);
        l_.SetnReferenzKanal(2);
    }
    // Frames of two channels; noise from..to on both channels.
    void Signal(int frames, int rauschVon = -1, int rauschBis = -1)
    {
        // The noise runs from rauschVon up to, but not including, rauschBis and changes sign from
        // frame to frame. The defaults of -1 match no frame and leave a flat zero signal.
        SignalSetzen(l_, frames, 2, 2, [&](int t, int) {
            return t >= rauschVon && t < rauschBis ? (t % 2 ? 1500 : -1500) : 0;
        });
        l_.lzahHeader.nErsterSample = 0;
        // The last sample is inclusive, hence frames - 1.
        l_.lzahHeader.nLetzterSample = frames - 1;
    }
    std::string Klassen()
    {
        std::string s;
        for (int i = 0; i < l_.ekgklKomplexe->Count(); ++i)
            s += l_.ekgklKomplexe->GetEKGKomplexe(i)->cClass;
        return s;
    }
    TEKGKomplex& K(int i) { return *l_.ekgklKomplexe->GetEKGKomplexe(i); }

    // The declaration order counts: dm_ is created with host_ and l_ with dm_, so each has to come
    // after what it needs. Destruction runs the other way, l_ before host_.
    std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
    TdmPat* dm_ = NewComponent<TdmPat>(host_.get());
    Skript ana_, ref_;
    std::unique_ptr<TSignalFilter> k_ = MakeComponent<TSignalFilter>();
    std::unique_ptr<TSignalFilter> tp_ = MakeComponent<TSignalFilter>();
    TLangzeitEKG l_{"", dm_, nullptr, false};
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(LZEKGSchleife, PairingOfTheTwoDetectors)
{
    Signal(2000);
    // Both detectors place a beat at 300 - 50 = 250, which becomes one entry. The analysis alone
    // has 650, the reference alone 950. The last two, 1240 - 20 = 1220 and 1200 - 10 = 1190, lie
    // 30 samples apart and also end as one entry, so six reports give four beats.
    ana_.meldungen = {{300, {50, 1, 2}}, {700, {50, 5, 3}}, {1240, {20, 1, 2}}};
    ref_.meldungen = {{300, {50, 1, 4}}, {1000, {50, 1, 6}}, {1200, {10, 1, 6}}};
    ASSERT_TRUE(l_.BDAC());
    ASSERT_EQ(l_.ekgklKomplexe->Count(), 4);
    EXPECT_EQ(K(0).nRPos, 250);
    // 3 marks a beat found by both detectors, 1 one from the analysis alone. The shared beat keeps
    // the analysis's template, 2 and not 4.
    EXPECT_EQ(K(0).nQuelle, 3);
    EXPECT_EQ(K(0).nTemplate, 2);
    EXPECT_EQ(K(1).nQuelle, 1);
    EXPECT_EQ(K(1).cClass, 'V');
    EXPECT_EQ(K(2).nQuelle, 2);  // the reference alone
    EXPECT_EQ(K(2).nRPos, 950);
    // A template from the reference is stored 20 higher, so 6 becomes 26.
    EXPECT_EQ(K(2).nTemplate, 26);
    // The reference's report at 1190 is replaced by the analysis's at 1220.
    EXPECT_EQ(K(3).nRPos, 1220);
    EXPECT_EQ(K(3).nQuelle, 1);
    // The distance runs forward to the next beat, 650 - 250.
    EXPECT_EQ(K(0).nRRDist, 400);
    EXPECT_EQ(K(2).nRRDist, 1220 - 950);
    EXPECT_EQ(K(0).anWerte[0], 3);  // the level
    EXPECT_EQ(K(0).nOffset, 5);
    EXPECT_EQ(K(0).nOnset, 6);
    // Stays at 1 with four beats in the list, so it is not their number.
    EXPECT_EQ(l_.lzahHeader.nKomplexeErkannt, 1);
    // The last overlap frames are not analysed.
    EXPECT_EQ(ana_.aufrufe, 2000 - 200);
}

TEST_F(LZEKGSchleife, ArtefactsOfNoisyStretches)
{
    // A beat inside the calm-down keeps the channels noisy: a second artefact
    // follows it; a beat after it does not.
    Signal(3000, 500, 700);
    // The R positions are 970 and 1390. The noise ends with sample 699, but 970 still falls into
    // the calm-down and 1390 does not.
    ana_.meldungen = {{980, {10, 1, 1}}, {1400, {10, 1, 1}}};
    ASSERT_TRUE(l_.BDAC());
    const std::string klassen = Klassen();
    EXPECT_EQ(klassen, "ANAN") << klassen;
    // The artefact sits a little inside the noise and not on its first sample, so the test allows
    // 501 to 529.
    EXPECT_GT(K(0).nRPos, 500);
    EXPECT_LT(K(0).nRPos, 530);
    EXPECT_EQ(K(2).nRPos, 981);  // the sample after the beat was created
    // The artefact's interval runs to the next beat's begin.
    EXPECT_EQ(K(0).nRRDist, (K(1).nRPos - K(1).nBegin) - K(0).nRPos);

    // BDAC is called here without the driver, which would reset the main list before it, so the
    // test has to clear the first run's beats itself.
    l_.ResetHauptKomplexListe();
    l_.Einstellungen.bArtefaktMarkierung = false;
    ASSERT_TRUE(l_.BDAC());
    EXPECT_EQ(Klassen(), "NN");
}

TEST_F(LZEKGSchleife, ShortWindowsAndMissingParts)
{
    Signal(200);  // shorter than the overlap + 1
    // Too short a recording is no error: the run succeeds without a single detector call.
    ASSERT_TRUE(l_.BDAC());
    EXPECT_EQ(ana_.aufrufe, 0);
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 0);

    // Each missing part is put back before the next one is taken away, so that each failure has
    // one cause. These two fail without a message box.
    host_->sfTP = nullptr;
    EXPECT_FALSE(l_.BDAC());
    host_->sfTP = tp_.get();
    host_->referenz = nullptr;
    EXPECT_FALSE(l_.BDAC());
    host_->referenz = &ref_;
    EXPECT_EQ(boxes_.Count(), 0u);

    // The recording has two channels, so there is no channel 3 to refer to. Unlike a missing part,
    // this is shown to the user; the box counts below add up over the test.
    l_.SetnReferenzKanal(3);
    EXPECT_FALSE(l_.BDAC());
    EXPECT_EQ(boxes_.Count(), 1u);
    l_.SetnReferenzKanal(2);
    l_.SetnBytesProPunkt(3);
    EXPECT_FALSE(l_.BDAC());
    EXPECT_EQ(boxes_.Count(), 2u);
}
