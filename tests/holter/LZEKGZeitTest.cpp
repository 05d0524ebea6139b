// Sample positions and time, period texts and the heart rate of a stretch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "HolterTestSupport.h"
#include "db/RecordProbes.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "records/edcblob.h"

namespace {

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

class LZEKGZeit : public SuiteSettings {
protected:
    // The recording lasts one day at 200 samples per second, so one second is 200 positions and an
    // hour 720000.
    LZEKGZeit() { l_.SetzeAufnahmeParameter("Rekorder", kBeginn, kBeginn + 1.0, 2, 2, 200, 0.0); }
    // Beats of the given classes and distances to the next beat.
    void Komplexe(std::initializer_list<std::pair<char, int>> beats)
    {
        int r = 100;
        for (auto [c, rr] : beats) {
            // Each distance is stored in the beat and also moves the next R position on, so the
            // two agree: 200, 100, 200 put the first beats at 100, 300 and 400.
            l_.ekgklKomplexe->Add(new TEKGKomplex(r, 1, c, 0, 0, rr, 0, 0, 0, 0, {}, false));
            r += rr;
        }
    }
    static TDateTime Sekunden(double s) { return kBeginn + s / 86400.0; }

    TLangzeitEKG l_{"", nullptr, nullptr, false};
};

}  // namespace

TEST_F(LZEKGZeit, SamplePositionsAndTime)
{
    EXPECT_DOUBLE_EQ(l_.RPos2DateTime(0), kBeginn);
    EXPECT_NEAR(l_.RPos2DateTime(200 * 3600) - kBeginn, 1.0 / 24, 1e-9);
    // A time as a fraction of a day cannot hold each sample exactly, so the way back may land one
    // position lower, but not higher. 17279999 is the last sample of a 24 hour recording: 86400 *
    // 200 - 1.
    for (int p : {0, 1, 199, 200, 12345, 17279999, 2000000000 / 200}) {
        const int zurueck = l_.DateTime2RPos(l_.RPos2DateTime(p));
        EXPECT_TRUE(zurueck == p || zurueck == p - 1) << p << " " << zurueck;
    }
}

TEST_F(LZEKGZeit, Durations)
{
    // Hours run on past 24 instead of turning into days, and fractions of a second are cut off,
    // not rounded: 59.9 s stays 0:00:59.
    EXPECT_EQ(TLangzeitEKG::GetDauerAsString(kBeginn, Sekunden(90000)), "25:00:00");
    EXPECT_EQ(TLangzeitEKG::GetDauerAsString(kBeginn, Sekunden(59.9)), "0:00:59");
    EXPECT_EQ(TLangzeitEKG::GetDauerAsString(kBeginn, Sekunden(3723)), "1:02:03");
    EXPECT_EQ(TLangzeitEKG::GetDauerAsString(kBeginn, kBeginn), "0:00:00");
}

TEST_F(LZEKGZeit, PeriodTexts)
{
    EXPECT_EQ(l_.GetasAufzeichnungsZeitraum(), "03.02.2021 08:15:00 - 04.02.2021 08:15:00");
    EXPECT_EQ(l_.GetasAufzeichnungsDauer(), "24:00:00");
    EXPECT_EQ(l_.GetasAufzeichnungsDatum(), "03.02.2021");
    EXPECT_EQ(l_.GetasAufzeichnungsUhrzeit(), "08:15");
    l_.lzahHeader.nErsterSample = 200 * 60 + 150;  // 1:00.75
    l_.lzahHeader.nLetzterSample = 200 * 7200;
    EXPECT_EQ(l_.GetasAnalyseBeginn(), "03.02.2021 08:16:00");
    EXPECT_EQ(l_.GetasAnalyseEnde(), "03.02.2021 10:15:00");
    EXPECT_EQ(l_.GetasAnalyseZeitraum(), "03.02.2021 08:16:00 - 03.02.2021 10:15:00");
    // The samples lie 7139.25 s apart, which cut off would read 1:58:59. The expected 1:59:00 is
    // the difference of the two times as shown, in whole seconds.
    EXPECT_EQ(l_.GetasAnalyseDauer(), "1:59:00");
}

TEST_F(LZEKGZeit, SamplesInTheSignal)
{
    l_.SetnKanalAnzahl(3);
    l_.lzrhHeader.nDatenOffset = 72;
    // Behind the 72 bytes of offset lie 6000000 bytes; three channels of two bytes each make
    // 1000000 samples. Content shorter than the offset, or no channels at all, must give 0.
    Fill(*l_.bdSignal->EsName("Inhalt"), std::string(6000072, '\0'));
    EXPECT_EQ(l_.GetnEndePos(), 1000000);
    Fill(*l_.bdSignal->EsName("Inhalt"), std::string(50, '\0'));
    EXPECT_EQ(l_.GetnEndePos(), 0);
    l_.SetnKanalAnzahl(0);
    EXPECT_EQ(l_.GetnEndePos(), 0);
}

TEST_F(LZEKGZeit, HeartRateOfAStretch)
{
    // A beat counts with the interval that ends at it. Beats 1 and 2 therefore use the distances
    // 200 and 100, which is 60 and 120 per minute.
    Komplexe({{'N', 200}, {'N', 100}, {'N', 200}, {'A', 50}, {'N', 300}, {'N', 200}});
    EXPECT_EQ(l_.GetEreignisHF(1, 2), 90);  // 60 and 120
    EXPECT_EQ(l_.GetEreignisHF(3, 4), 0);   // both intervals touch the artefact
    EXPECT_EQ(l_.GetEreignisHF(1, 5), 73);  // 60, 120, 40: the artefact's neighbours left out
    EXPECT_EQ(l_.GetEreignisHF(-3, -1), 0);
    // With this setting the intervals are averaged before the rate is formed: 60 * 200 / 150 = 80,
    // where averaging the rates gives 90.
    l_.Einstellungen.bEreignisHFMeanRR = true;
    EXPECT_EQ(l_.GetEreignisHF(1, 2), 80);  // mean of 150 samples
}

TEST_F(LZEKGZeit, EventMarks)
{
    Komplexe({{'N', 200}, {'N', 200}, {'N', 200}, {'N', 200}});
    l_.EreignisMarkerSetzen(1, 2);
    l_.EreignisMarkerSetzen(3, 2);
    // The range reaches past the four beats and must end at the last one.
    l_.EreignisMarkerSetzen(3, 9);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l_.ekgklKomplexe->GetEKGKomplexe(i)->bEreignisMarker, i >= 1) << i;
}
