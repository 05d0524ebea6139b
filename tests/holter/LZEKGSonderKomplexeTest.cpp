// The prematurity and event passes over beat lists built from letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "holter/edcEreignisListList.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

std::vector<int> Wiederholt(std::initializer_list<std::pair<int, int>> teile)
{
    std::vector<int> rr;
    for (auto [anzahl, wert] : teile)
        rr.insert(rr.end(), std::size_t(anzahl), wert);
    return rr;
}

class LZEKGSonderKomplexe : public SuiteSettings {
protected:
    LZEKGSonderKomplexe() { Neu(l_); }
    // An examination at 200 per second with every kind selected, no pause
    // limits, tachycardia at 120 and bradycardia at 45 per minute.
    static void Neu(TLangzeitEKG& l)
    {
        Aufnahme(l);
        _TLZEKGAnalyseHeader& h = l.lzahHeader;
        for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
            h.eaEreignisArten << art;
        h.nVTachHF = h.nSTachHF = 100;
        h.nTachykardieHF = 120;
        h.nBradykardieHF = 45;
        h.nTachykardieSchlaege = h.nBradykardieSchlaege = 3;
        h.dSVorzeitProzent = h.dVVorzeitProzent = 20.0;
    }
    // Beats from letters (each interval 200 unless given), then the event
    // pass.
    void Pass(const std::string& klassen, std::vector<int> rr = {200})
    {
        l_.ResetAlleKomplexEreignisListen();
        Schlaege(l_, klassen, std::move(rr));
        EXPECT_TRUE(l_.SKELEE(false, false));
    }
    // The events of kinds von..bis as "kind:first-last/count", ordered by
    // first beat and kind.
    std::string Ereignisse(int von = eaSVES, int bis = eaQuadrigeminus)
    {
        std::vector<const TEKGEreignis*> gefunden;
        for (int art = von; art <= bis; ++art)
            if (TEKGEreignisList* liste = l_.ekgellEreignisse->GetEKGEreignisListenByType(art))
                for (int i = 0; i < liste->Count(); ++i)
                    gefunden.push_back(liste->GetEKGEreignisse(i));
        std::stable_sort(gefunden.begin(), gefunden.end(), [](auto* a, auto* b) {
            return a->nBeginn != b->nBeginn ? a->nBeginn < b->nBeginn : a->eArt < b->eArt;
        });
        std::string s;
        for (const TEKGEreignis* e : gefunden)
            s += (s.empty() ? "" : " ") + std::to_string(e->eArt) + ":" +
                 std::to_string(e->nBeginn) + "-" + std::to_string(e->nEnde) + "/" +
                 std::to_string(e->nAnzahl);
        return s;
    }
    TEKGEreignisList& Liste(int art)
    {
        return *l_.ekgellEreignisse->GetEKGEreignisListenByType(art);
    }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
};

}  // namespace

namespace {

// Throws from the heart rate of a stretch.
struct HFFehler : TLangzeitEKG {
    HFFehler() : TLangzeitEKG("", nullptr, nullptr, false) {}
    int GetEreignisHF(int, int) override { throw std::runtime_error("kaputt"); }
};

class LZEKGVorzeitig : public SuiteSettings {
protected:
    LZEKGVorzeitig() { l_.lzahHeader.dSVorzeitProzent = l_.lzahHeader.dVVorzeitProzent = 20.0; }
    ~LZEKGVorzeitig() override { Modus(0); }
    static void Modus(int m)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kLZEKGBasisKey, true);
        reg.WriteInteger("VorzMode", m);
    }
    // Classes after the pass, and '*' under each premature beat.
    std::string Vorz(const std::string& klassen, std::vector<int> rr, bool ohneVorz = false)
    {
        l_.ResetHauptKomplexListe();
        Schlaege(l_, klassen, std::move(rr));
        EXPECT_TRUE(l_.SKELEVorz(ohneVorz));
        std::string c, v;
        for (int i = 0; i < l_.ekgklKomplexe->Count(); ++i) {
            c += l_.ekgklKomplexe->GetEKGKomplexe(i)->cClass;
            v += l_.ekgklKomplexe->GetEKGKomplexe(i)->bVorzeitig ? '*' : ' ';
        }
        return c + "|" + v;
    }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
};

}  // namespace

TEST_F(LZEKGSonderKomplexe, RunsAndPatternsOfTheEventPass)
{
    struct Fall {
        const char* klassen;
        int vTachHF;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"NVNVNVNV", 100, "20:0-7/8"},
        {"NVVN", 100, "16:1-2/2"},
        {"NVVVN", 60, "17:1-3/3 18:1-3/3 19:1-3/3"},
        {"NVVVN", 61, "17:1-3/3"},
        {"NVVV", 60, "15:1-1/1 15:2-2/1 15:3-3/1"},  // a run open at the end
        {"NNVNN", 100, "15:2-2/1"},
        {"NVNVNVVN", 100, "20:0-5/6 15:6-6/1"},
        {"NVVSN", 100, "16:1-2/2 10:3-3/1"},
        {"NSSVN", 100, "11:1-2/2 15:3-3/1"},
        {"NSSSN", 100, "12:1-3/3"},
        {"NVNVPNV", 100, "20:1-6/6"},
        {"VNNN", 100, ""},
        {"NNVNNVNNVNNV", 100, "21:0-11/12"},
        {"NNNVNNNVNNNV", 100, "22:0-11/12"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.klassen);
        l_.lzahHeader.nVTachHF = f.vTachHF;
        Pass(f.klassen);
        EXPECT_EQ(Ereignisse(), f.erwartet);
    }
    // The class and template lists were filled; the paced beat is in none.
    Pass("NVPS");
    EXPECT_EQ(l_.ekgklN->Count(), 1);
    EXPECT_EQ(l_.ekgklV->Count(), 1);
    EXPECT_EQ(l_.ekgklS->Count(), 1);
    EXPECT_EQ(l_.ekgklP->Count(), 0);
    EXPECT_EQ(l_.ekgkllTemplates->GetEKGKomplexListen(2, 0)->Count(), 1);
    EXPECT_EQ(l_.anRRDist[1], 200);
    // Events only: the lists stay as they are.
    l_.ResetEreignisListen();
    EXPECT_TRUE(l_.EreignisListenErzeugen());
    EXPECT_EQ(l_.ekgklN->Count(), 1);
}

TEST_F(LZEKGSonderKomplexe, RateEventsLeaveOutTheLastBeatArtefactsAndFastRates)
{
    Pass("NNANN");
    std::vector<int> beginn;
    for (int i = 0; i < Liste(eaMinRR).Count(); ++i)
        beginn.push_back(Liste(eaMinRR).GetEKGEreignisse(i)->nBeginn);
    std::sort(beginn.begin(), beginn.end());
    EXPECT_EQ(beginn, (std::vector<int>{0, 3}));
    EXPECT_EQ(Liste(eaMaxRR).Count(), 2);
    EXPECT_EQ(Liste(eaMinHF).Count(), 0);  // no steady normal rhythm around them

    Pass("NNN", {52});  // 230 per minute
    EXPECT_EQ(Liste(eaMinRR).Count(), 0);
    Pass("NNN", {53});
    EXPECT_EQ(Liste(eaMinRR).Count(), 2);

    // Heart-rate extremes where seven normal intervals surround them; the
    // capped lists' survivors join the chronological list of all events.
    Pass(std::string(12, 'N'));
    EXPECT_EQ(Liste(eaMinHF).Count(), 5);
    EXPECT_EQ(Liste(eaMaxHF).GetEKGEreignisse(0)->nHF, 60);
    TEKGEreignisList& alle = Liste(eaAlle);
    EXPECT_EQ(alle.Count(), 11 + 11 + 5 + 5);
    for (int i = 1; i < alle.Count(); ++i)
        EXPECT_LE(EreignisVergleichBeginn(alle.GetEKGEreignisse(i - 1), alle.GetEKGEreignisse(i)),
                  0);
}

TEST_F(LZEKGSonderKomplexe, BradycardiaAndTachycardia)
{
    struct Fall {
        const char* name;
        std::vector<int> rr;
        const char* erwartet;
        int hf, dauer;
    };
    const Fall faelle[] = {
        {"slow run", Wiederholt({{4, 200}, {6, 300}, {10, 200}}), "6:5-10/6", 40, 1500},
        {"kept by the hysteresis", Wiederholt({{4, 200}, {3, 300}, {3, 260}, {10, 200}}),
         "6:5-10/6", 43, 1380},
        {"not started by it", Wiederholt({{4, 200}, {6, 260}, {10, 200}}), "", 0, 0},
        {"a beat between", Wiederholt({{4, 200}, {4, 300}, {1, 200}, {2, 300}, {9, 200}}),
         "6:5-11/7", 43, 1700},
        {"running at the end", Wiederholt({{4, 200}, {16, 300}}), "", 0, 0},
        {"fast run", Wiederholt({{4, 200}, {6, 80}, {10, 200}}), "5:5-10/6", 150, 400},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Pass(std::string(20, 'N'), f.rr);
        EXPECT_EQ(Ereignisse(eaTachykardie, eaBradykardie), f.erwartet);
        for (int art : {eaTachykardie, eaBradykardie})
            if (Liste(art).Count() == 1) {
                EXPECT_EQ(Liste(art).GetEKGEreignisse(0)->nHF, f.hf);
                EXPECT_EQ(Liste(art).GetEKGEreignisse(0)->nDauer, f.dauer);
            }
    }
    // A hysteresis as large as the rate: every interval keeps the run going.
    l_.Einstellungen.nTachHFInt = 120;
    Pass(std::string(20, 'N'), Wiederholt({{4, 200}, {6, 80}, {10, 200}}));
    EXPECT_EQ(Ereignisse(eaTachykardie, eaBradykardie), "");
    l_.Einstellungen.nTachHFInt = 3;
    // Rates of 0 become the defaults.
    l_.lzahHeader.nTachykardieHF = l_.lzahHeader.nBradykardieHF = 0;
    Pass("NNNN");
    EXPECT_EQ(l_.lzahHeader.nTachykardieHF, 120);
    EXPECT_EQ(l_.lzahHeader.nBradykardieHF, 45);
}

TEST_F(LZEKGSonderKomplexe, AnErrorShowsTheBeatAndTheMessage)
{
    HFFehler l;
    Neu(l);
    Schlaege(l, "NNVVNN", {200});
    TMessageBoxRecorder boxes;
    EXPECT_FALSE(l.SKELEE(false, false));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "4");
    EXPECT_EQ(boxes.Boxes()[0].Caption, "1");
    EXPECT_EQ(boxes.Boxes()[1].Text, "kaputt");
    EXPECT_EQ(boxes.Boxes()[1].Caption, "");
    // What was found before stays, owned by the list of all events.
    EXPECT_GT(l.ekgellEreignisse->GetEKGEreignisListenByType(eaMinRR)->Count(), 0);
    EXPECT_EQ(l.ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(),
              l.ekgellEreignisse->GetEKGEreignisListenByType(eaMinRR)->Count() +
                  l.ekgellEreignisse->GetEKGEreignisListenByType(eaMaxRR)->Count());
}

TEST_F(LZEKGVorzeitig, PrematureNormalBeatsBecomeSupraventricular)
{
    const std::vector<int> rr = {400, 400, 400, 400, 200, 400};
    EXPECT_EQ(Vorz("NNNNNNNN", rr), "NNNNNSNN|     *  ");
    // A steady rhythm is required: a limit of 0 allows no scatter at all.
    l_.Einstellungen.nSVorzSDMeanProz100 = 0;
    EXPECT_EQ(Vorz("NNNNNNNN", rr), "NNNNNNNN|        ");
    l_.Einstellungen.nSVorzSDMeanProz100 = 1;
    EXPECT_EQ(Vorz("NNNNNNNN", rr), "NNNNNSNN|     *  ");
    // A run at a steady rate goes on up to the limit of the interval change.
    const std::vector<int> lauf = {400, 400, 400, 400, 200, 250, 400};
    l_.Einstellungen.nSFidIntv100 = 2500;
    EXPECT_EQ(Vorz("NNNNNNNN", lauf), "NNNNNSSN|     ** ");
    l_.Einstellungen.nSFidIntv100 = 2499;
    EXPECT_EQ(Vorz("NNNNNNNN", lauf), "NNNNNSNN|     *  ");
    l_.Einstellungen.nSFidIntv100 = 500;
    // Without the supraventricular evaluation only V beats are flagged.
    l_.lzahHeader.bKeineSAusw = true;
    EXPECT_EQ(Vorz("NNNNNNNN", rr), "NNNNNNNN|        ");
    EXPECT_EQ(Vorz("NNNNNVNN", rr), "NNNNNVNN|     *  ");
    l_.lzahHeader.bKeineSAusw = false;
    EXPECT_EQ(Vorz("NNNNNNNN", rr, true), "NNNNNNNN|        ");
}

TEST_F(LZEKGVorzeitig, ModeOneAveragesOnlyIntervalsEndingAtNormalBeats)
{
    const std::vector<int> rr = {400, 400, 400, 400, 400, 200, 600, 340, 400};
    Modus(1);
    EXPECT_EQ(Vorz("NNNNNNVNNN", rr), "NNNNNNVNSN|      * * ");
    Modus(0);
    EXPECT_EQ(Vorz("NNNNNNVNNN", rr), "NNNNNNVNNN|      *   ");
    // A value outside 0..1 is taken as 0 and written so.
    Modus(7);
    EXPECT_EQ(Vorz("NNNNNNVNNN", rr), "NNNNNNVNNN|      *   ");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kLZEKGBasisKey, true);
    EXPECT_EQ(reg.ReadInteger("VorzMode"), 0);
    // A value of another type ends the pass with the store's error.
    reg.WriteString("VorzMode", "eins");
    EXPECT_THROW(l_.SKELEVorz(false), std::exception);
}
