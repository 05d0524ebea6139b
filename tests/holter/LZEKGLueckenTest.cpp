// Gap checks with scripted plausibility detectors, pause events, the
// filter and the debug stream of the pause search.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "analysis/EKGAnal.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/edcEreignisListList.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/TempDir.h"

namespace {

constexpr int kMarke = 1000;  // a sample value the scripted detectors take for a beat
constexpr short kVerzoegerung = 5;

// Reports a beat kVerzoegerung samples after each sample of kMarke or more.
struct MarkenDetektor : TEKGAnalyse {
    using TEKGAnalyse::TEKGAnalyse;
    // Returns 0 until the fifth call after a marker, then returns the delay so that the caller can
    // count back to the marked sample: with 2700 marked, the call for 2705 returns 5, and 2705 - 5
    // = 2700. The fixed results 1, 7, 30, 15 and 4 are the ones the first test looks for in the
    // new beat.
    short BDAC(short s, short& typ, short& iso, short& ende, short& beginn, short* onset,
               short* offset, short*, short*, short* templ) override
    {
        ++aufrufe;
        // Stays true once both handlers were set during a call, since the handlers themselves are
        // cleared again when the check is over.
        verbunden = verbunden || (OnTemplComb && OnTemplShift);
        // Counts the calls since the last marker; -1 means that none is pending. A second marker
        // within the delay sets the count back to 0 and the first is then never reported, so
        // markers of one channel must lie more than kVerzoegerung samples apart.
        seit = s >= kMarke ? 0 : seit >= 0 ? seit + 1 : -1;
        if (seit != kVerzoegerung)
            return 0;
        seit = -1;
        typ = 1;
        iso = 7;
        ende = 30;
        beginn = 15;
        *onset = 4;
        *offset = 0;
        *templ = 2;
        return kVerzoegerung;
    }
    void ResetBDAC() override
    {
        // Besides being counted, a reset drops a marker still waiting for its delay, so a beat
        // marked just before it is not reported after it.
        ++resets;
        seit = -1;
    }
    int aufrufe = 0, resets = 0, seit = -1;
    bool verbunden = false;
};

// An examination that records its progress and can fail in it.
struct ProgressProbe : TLangzeitEKG {
    explicit ProgressProbe(TdmPat* dm) : TLangzeitEKG("", dm, nullptr, false) {}
    void DBProgress(const AnsiString& a, const AnsiString& o, const AnsiString& d, int p) override
    {
        // Throws before anything is recorded, so texte and prozente hold just the reports that
        // went through.
        if (fehler)
            throw std::runtime_error("Abbruch beim Fortschritt");
        texte.push_back(a + "|" + o + "|" + d);
        prozente.push_back(p);
    }
    bool fehler = false;
    std::vector<std::string> texte;
    std::vector<int> prozente;
};

// Owns three scripted detectors and hands them to the host as raw pointers; the examinations are
// built on dm_, which is made from that host. A test scripts a beat by placing a marker in a
// channel's signal and can read the detectors' counters afterwards.
class LZEKGLuecken : public SuiteSettings {
protected:
    LZEKGLuecken()
    {
        for (auto& d : detektoren_) {
            d = std::make_unique<MarkenDetektor>(nullptr);
        }
        for (int k = 0; k < 3; ++k)
            host_->plaus[k] = detektoren_[std::size_t(k)].get();
    }
    // Eleven beats each 1 s, a gap of 3 s after the beat at 2400, five more
    // beats; markers in channel c at the given frames.
    std::unique_ptr<ProgressProbe> Aufnahme3s(int kanaele,
                                              const std::vector<std::vector<int>>& marken)
    {
        auto l = std::make_unique<ProgressProbe>(dm_);
        Aufnahme(*l, kanaele, 2);
        // Eleven intervals of 200 put beats 0 to 11 at 200 to 2400, the 600 puts beat 12 at 3000,
        // and the last entry repeats for the rest, up to beat 17 at 4000. Tests that index beats
        // rely on 11 and 12 being the two sides of the gap.
        std::vector<int> rr(11, 200);
        rr.push_back(600);
        rr.push_back(200);
        Schlaege(*l, std::string(18, 'N'), rr, 200);
        // The 4400 frames reach past the last beat at 4000. A frame without a marker is 0, and
        // marken may name fewer channels than the recording has.
        SignalSetzen(*l, 4400, kanaele, 2, [&](int t, int c) {
            if (c < int(marken.size()))
                for (int m : marken[std::size_t(c)])
                    if (m == t)
                        return kMarke;
            return 0;
        });
        return l;
    }
    static std::vector<int> RPos(const TLangzeitEKG& l)
    {
        std::vector<int> r;
        for (int i = 0; i < l.ekgklKomplexe->Count(); ++i)
            r.push_back(l.ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
        return r;
    }

    // Members are initialised in the order they stand here, and dm_ is made from host_, so host_
    // has to stay above it.
    std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
    TdmPat* dm_ = NewComponent<TdmPat>(host_.get());
    std::array<std::unique_ptr<MarkenDetektor>, 3> detektoren_;
    TMessageBoxRecorder boxes_;
};

class LZEKGPausen : public SuiteSettings {
protected:
    LZEKGPausen()
    {
        Aufnahme(l_);
        // At 200 samples per second the three limits are 400, 500 and 600 samples.
        l_.lzahHeader.dPause1 = 2.0;
        l_.lzahHeader.dPause2 = 2.5;
        l_.lzahHeader.dPause3 = 3.0;
        l_.lzahHeader.eaEreignisArten << eaPause1 << eaPause2 << eaPause3;
    }
    TEKGEreignisList& Liste(int art)
    {
        return *l_.ekgellEreignisse->GetEKGEreignisListenByType(art);
    }
    // Takes the kind from the events themselves instead of relying on the list they stand in, so
    // an event filed in the wrong list shows up.
    std::vector<int> Arten(int art)
    {
        std::vector<int> arten;
        for (int i = 0; i < Liste(art).Count(); ++i)
            arten.push_back(Liste(art).GetEKGEreignisse(i)->eArt);
        return arten;
    }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
};

}  // namespace

// Inside the gap, markers at 2700, 2703 and 2800 give two beats, not three: 2703 lies 3 samples
// from 2700 and counts as the same beat. The 18 beats become 20, and the new ones take places 12
// and 13, between 2400 and 3000.
TEST_F(LZEKGLuecken, DetectorsFindTheMissedBeatsOfAGap)
{
    // Channel 0 also marks a beat in the lead-in, which only teaches the detector.
    auto l = Aufnahme3s(3, {{1000, 2700}, {2703}, {2800}});
    int gaps = 0;
    ASSERT_TRUE(l->LueckenPruefen(1, 3, gaps, false));
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(l->nQRSCheckZaehler, 1);
    EXPECT_EQ(l->lekgklEPPausen, nullptr);
    EXPECT_EQ(boxes_.Count(), 0u);
    ASSERT_EQ(l->ekgklKomplexe->Count(), 20);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(12)->nRPos, 2700);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(13)->nRPos, 2800);
    const TEKGKomplex& k = *l->ekgklKomplexe->GetEKGKomplexe(12);
    EXPECT_EQ(k.nTemplate, 42);
    EXPECT_EQ(k.nQuelle, 4);
    EXPECT_EQ(k.nTyp, 1);
    EXPECT_EQ(k.cClass, 'N');
    EXPECT_EQ(k.anWerte[0], 7);
    EXPECT_EQ(k.nBegin, 15);
    EXPECT_EQ(k.nEnd, 30);
    EXPECT_EQ(k.nOnset, 4);
    EXPECT_EQ(k.nOffset, 9);
    EXPECT_EQ(k.nHESPos, 1);
    // The intervals around the new beats.
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(11)->nRRDist, 300);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(12)->nRRDist, 100);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(13)->nRRDist, 200);
    for (auto& d : detektoren_) {
        EXPECT_EQ(d->resets, 1);
        EXPECT_TRUE(d->verbunden);
        // The detectors get their own handlers back.
        EXPECT_FALSE(d->OnTemplComb);
        EXPECT_FALSE(d->OnTemplShift);
    }
    // Progress from 90 % on, one report per tenth.
    EXPECT_EQ(l->prozente.size(), 18u);
    EXPECT_EQ(l->prozente.front(), 90);
    EXPECT_EQ(l->texte.front(), "Analysiere|Langzeit-EKG|");

    // Taking them out restores the gap.
    EXPECT_TRUE(l->DeletePausenQRSCheckKomplexe());
    EXPECT_EQ(l->ekgklKomplexe->Count(), 18);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(11)->nRRDist, 600);
    EXPECT_EQ(l->ekgklKomplexe->GetEKGKomplexe(12)->nRPos, 3000);
}

TEST_F(LZEKGLuecken, ASignalBehindADamagedRawHeaderIsSearchedFromItsStart)
{
    // The header (12 frames of 3 channels) is none: the marker 12 frames
    // further into the signal is found, and no stretch raises an error box.
    auto l = Aufnahme3s(3, {{2688}, {}, {}});
    BeschaedigterKopfDavor(*l, -100000);
    // The case rests on this: the header must fail to be read, or the position expected below
    // would not hold.
    ASSERT_FALSE(l->RohdatenHeaderLesen());
    int gaps = 0;
    ASSERT_TRUE(l->LueckenPruefen(1, 3, gaps, false));
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(boxes_.Count(), 0u);
    const std::vector<int> r = RPos(*l);
    // The 12 frames put in front count as signal, so the marker set at 2688 is found at 2688 + 12
    // = 2700. A count of 1 also rules out the same beat being entered twice.
    EXPECT_EQ(std::count(r.begin(), r.end(), 2700), 1);
}

TEST_F(LZEKGLuecken, OneBeatFromTwoDetectorsOnlyWhenClose)
{
    // The distances lie on both sides of the limit. Up to 10 samples, 50 ms at 200 per second, the
    // beats of two detectors are one and the beat at 2700 stays; at 11 both are entered.
    for (int abstand : {3, 10, 11}) {
        SCOPED_TRACE(abstand);
        auto l = Aufnahme3s(3, {{2700}, {2700 + abstand}, {}});
        int gaps = 0;
        ASSERT_TRUE(l->LueckenPruefen(2, 3, gaps, false));
        const std::vector<int> r = RPos(*l);
        EXPECT_EQ(std::count(r.begin(), r.end(), 2700), 1);
        EXPECT_EQ(std::count(r.begin(), r.end(), 2700 + abstand), abstand > 10 ? 1 : 0);
    }
}

TEST_F(LZEKGLuecken, TwoChannelsFeedTwoDetectors)
{
    // 2700 and 2750 lie too far apart to be merged, so 18 + 2 = 20 beats. The third detector has
    // no channel and must be neither fed nor reset.
    auto l = Aufnahme3s(2, {{2700}, {2750}});
    int gaps = 0;
    ASSERT_TRUE(l->LueckenPruefen(1, 2, gaps, false));
    EXPECT_EQ(l->ekgklKomplexe->Count(), 20);
    EXPECT_EQ(detektoren_[2]->aufrufe, 0);
    EXPECT_EQ(detektoren_[2]->resets, 0);
    EXPECT_GT(detektoren_[1]->aufrufe, 0);
}

TEST_F(LZEKGLuecken, CountOnlyAndShortLists)
{
    auto l = Aufnahme3s(3, {{2700}, {}, {}});
    int gaps = 0;
    // With true as the last argument the gaps are counted and nothing more: no beat is inserted
    // and the first detector is not called, although a marker lies in the gap.
    ASSERT_TRUE(l->LueckenPruefen(3, 3, gaps, true));
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(l->ekgklKomplexe->Count(), 18);
    EXPECT_EQ(detektoren_[0]->aufrufe, 0);

    // Five beats, one gap: a report for every beat.
    auto kurz = std::make_unique<ProgressProbe>(dm_);
    Aufnahme(*kurz, 3, 2);
    // The beats stand at 200, 400, 1000, 1200 and 1400, with the marker at 700 inside the gap.
    // Five beats share the last 10 percent, so progress rises by 2 per beat, from 90 to 98.
    Schlaege(*kurz, "NNNNN", {200, 600, 200}, 200);
    SignalSetzen(*kurz, 1600, 3, 2, [](int t, int c) { return c == 0 && t == 700 ? kMarke : 0; });
    ASSERT_TRUE(kurz->LueckenPruefen(1, 1, gaps, false));
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(kurz->prozente, (std::vector<int>{90, 92, 94, 96, 98}));
    EXPECT_EQ(RPos(*kurz), (std::vector<int>{200, 400, 700, 1000, 1200, 1400}));
    // An artefact next to the gap is not re-checked.
    auto artefakt = std::make_unique<ProgressProbe>(dm_);
    Aufnahme(*artefakt, 3, 2);
    // The 600 interval ends at the artefact, the third beat, and so is no gap. gaps still holds 1
    // from the call before; the 0 shows that a call sets the count afresh instead of adding to it.
    Schlaege(*artefakt, "NNANN", {200, 600, 200}, 200);
    ASSERT_TRUE(artefakt->LueckenPruefen(1, 1, gaps, false));
    EXPECT_EQ(gaps, 0);
}

TEST_F(LZEKGLuecken, AnErrorEndsTheCheckWithMinusOne)
{
    auto l = Aufnahme3s(3, {{2700}, {}, {}});
    l->fehler = true;
    // Starts at a value other than 0 and -1, so the -1 below must have been written by the call.
    int gaps = 5;
    // The exception does not leave LueckenPruefen: its text appears in one box, the list keeps its
    // 18 beats and no pause list stays behind.
    EXPECT_FALSE(l->LueckenPruefen(1, 3, gaps, false));
    EXPECT_EQ(gaps, -1);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(boxes_.Last().Text, "Abbruch beim Fortschritt");
    EXPECT_EQ(l->ekgklKomplexe->Count(), 18);
    EXPECT_EQ(l->lekgklEPPausen, nullptr);
}

TEST_F(LZEKGLuecken, DebugFileListsTheBeatsOfEachDetector)
{
    TempDir log;
    auto l = Aufnahme3s(3, {{2700}, {2720}, {}});
    l->Einstellungen.bLZEKGDebug = true;
    l->Einstellungen.nLogLevel = 2;
    l->Einstellungen.asLogFileDir = log.Path();
    int gaps = 0;
    ASSERT_TRUE(l->LueckenPruefen(1, 3, gaps, false));
    ASSERT_EQ(ExtractFilePath(l->asDebugDatei), log.Path() + "/");
    EXPECT_EQ(ExtractFileName(l->asDebugDatei).rfind("LZEKGDEBUG2_", 0), 0u);
    TStringList zeilen;
    zeilen.LoadFromFile(l->asDebugDatei);
    // The heading is repeated for each of the three detectors, and the number in the second column
    // starts again at 1. The third channel has no marker, so its heading stands alone.
    EXPECT_EQ(zeilen.ToVector(),
              (std::vector<std::string>{"K, PNr, RPos, RR, S, K, C, T", "0,1,2700,0,4,1,N,2",
                                        "K, PNr, RPos, RR, S, K, C, T", "1,1,2720,0,4,1,N,2",
                                        "K, PNr, RPos, RR, S, K, C, T"}));
}

TEST_F(LZEKGPausen, ThreeDurationClasses)
{
    // 520 samples are 2.6 s and fall to the 2.5 s kind; 600 are exactly 3.0 s and already belong
    // to the longest kind; 380 are 1.9 s and stay below the shortest limit. A pause goes into the
    // list of all events and that of its own kind, not into those of the lower limits.
    Schlaege(l_, "NNNNN", {520, 600, 380, 200});
    ASSERT_TRUE(l_.PausenErmitteln());
    EXPECT_EQ(l_.nPausenZaehler, 2);
    EXPECT_EQ(Arten(eaAlle), (std::vector<int>{eaPause2, eaPause3}));
    EXPECT_EQ(Arten(eaPause2), (std::vector<int>{eaPause2}));
    EXPECT_EQ(Arten(eaPause3), (std::vector<int>{eaPause3}));
    EXPECT_EQ(Liste(eaPause1).Count(), 0);
    const TEKGEreignis& e = *Liste(eaPause2).GetEKGEreignisse(0);
    // nBeginn and nEnde are places in the beat list, the beats on either side of the pause, hence
    // nAnzahl 2. nDauer is in samples, and the heart rate follows from it: 60 * 200 / 520 = 23.08,
    // kept as 23.
    EXPECT_EQ(e.nBeginn, 0);
    EXPECT_EQ(e.nEnde, 1);
    EXPECT_EQ(e.nAnzahl, 2);
    EXPECT_EQ(e.nHF, 23);
    EXPECT_EQ(e.nDauer, 520);
    EXPECT_TRUE(e.bAuto);

    // Without kind 9 the longest pause falls to kind 8.
    l_.ResetEreignisListen();
    l_.lzahHeader.eaEreignisArten >> eaPause3;
    ASSERT_TRUE(l_.PausenErmitteln());
    EXPECT_EQ(Arten(eaAlle), (std::vector<int>{eaPause2, eaPause2}));
}

TEST_F(LZEKGPausen, ArtefactsAndImplausiblePausesGiveNoEvent)
{
    // Both 600 intervals touch the artefact at place 1 and are no pauses. The 1200 between places
    // 2 and 3 is counted in nPausenZaehler, even while the limit on the duration keeps it from
    // becoming an event.
    Schlaege(l_, "NANNN", {600, 600, 1200, 200});
    // 6 s is longer than the longest plausible pause (5 s).
    ASSERT_TRUE(l_.PausenErmitteln());
    EXPECT_EQ(l_.nPausenZaehler, 1);
    EXPECT_EQ(Liste(eaAlle).Count(), 0);
    l_.Einstellungen.bEPPauseMaxDauerCheck = false;
    ASSERT_TRUE(l_.PausenErmitteln());
    EXPECT_EQ(Arten(eaAlle), (std::vector<int>{eaPause3}));
    EXPECT_EQ(Liste(eaAlle).GetEKGEreignisse(0)->nBeginn, 2);
}

TEST_F(LZEKGPausen, TunablesAreReadAgain)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kLZEKGBasisKey, true));
    reg.WriteInteger("nDatrixOben", 400);
    // No registry value is written here for this setting, so the one set in memory must outlive
    // the reading that brings nDatrixOben to 400.
    l_.Einstellungen.nEPPauseMaxDauerMS = 9000;
    EXPECT_TRUE(l_.PausenErmitteln());
    EXPECT_EQ(l_.Einstellungen.nDatrixOben, 400);
    EXPECT_EQ(l_.Einstellungen.nEPPauseMaxDauerMS, 9000);
    reg.WriteInteger("nDatrixOben", 388);
    // Without the list of all events a pause cannot be kept: the error is shown.
    TMessageBoxRecorder boxes;
    // The 3 s pause between these two beats gives the search an event to store, which is what
    // fails once the list object is gone.
    Schlaege(l_, "NN", {600});
    l_.ekgellEreignisse.reset();
    EXPECT_FALSE(l_.PausenErmitteln());
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(LZEKGPausen, ResetRemovesEveryPauseEvent)
{
    const int vorher = ZaehlEreignis::lebend;
    auto* pause = new ZaehlEreignis(eaPause1, 0, 1, 30, 420);
    auto* ves = new ZaehlEreignis(eaVES, 3, 3, 60, -1);
    auto* pause3 = new ZaehlEreignis(eaPause3, 5, 6, 20, 620);
    for (TEKGEreignis* e : {static_cast<TEKGEreignis*>(pause), static_cast<TEKGEreignis*>(ves),
                            static_cast<TEKGEreignis*>(pause3)}) {
        Liste(eaAlle).Add(e);
        Liste(e->eArt).AddEKGEreignis(e);
    }
    // This event now stands in three lists. The reset has to take it out of all of them yet delete
    // it once; lebend falls from vorher + 3 to vorher + 1, as the eaVES event stays.
    Liste(eaStreifen).AddEKGEreignis(pause);
    l_.ResetPausenListen();
    EXPECT_EQ(ZaehlEreignis::lebend, vorher + 1);
    EXPECT_EQ(Arten(eaAlle), (std::vector<int>{eaVES}));
    EXPECT_EQ(Liste(eaPause1).Count(), 0);
    EXPECT_EQ(Liste(eaPause3).Count(), 0);
    EXPECT_EQ(Liste(eaStreifen).Count(), 0);
    EXPECT_EQ(Liste(eaVES).Count(), 1);
}

TEST_F(LZEKGPausen, LowPassStepResponse)
{
    EXPECT_EQ(l_.lpfiltNeu(0, 1), 0);
    std::vector<int> y;
    for (int i = 0; i < 12; ++i)
        y.push_back(l_.lpfiltNeu(25, 0));
    // The output rises by 1, 2, 3, 4, 5, 4, 3, 2 and 1, which adds up to 25, so a constant input
    // comes through unchanged from the ninth sample on. Passing 1 as the second argument clears
    // the memory: the next output is 1 again, not 25.
    EXPECT_EQ(y, (std::vector<int>{1, 3, 6, 10, 15, 19, 22, 24, 25, 25, 25, 25}));
    EXPECT_EQ(l_.lpfiltNeu(25, 1), 0);
    EXPECT_EQ(l_.lpfiltNeu(25, 0), 1);
}

TEST_F(LZEKGPausen, TestStreamInTheCurrentFolder)
{
    TempDir dir;
    const auto vorher = std::filesystem::current_path();
    // The working folder belongs to the whole process. It is changed for the two calls and put
    // back before the checks, so later tests do not run in the temporary folder.
    std::filesystem::current_path(dir.Path());
    l_.InitFileStream();
    l_.CloseFileStream();
    std::filesystem::current_path(vorher);
    int dateien = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("Test", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".DAT");
        EXPECT_EQ(name.size(), 4u + 14u + 4u);
        ++dateien;
    }
    EXPECT_EQ(dateien, 1);
}
