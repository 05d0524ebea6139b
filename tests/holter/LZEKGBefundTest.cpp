// The German findings text of a Holter analysis and its storing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "holter/edcEreignisListList.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/Strings.h"

namespace {

struct BefundProbe : TLangzeitEKG {
    BefundProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    using TLangzeitEKG::EreignisAufnehmen;
};

// The double space after "von" surrounds an empty name. The text stops before the beat total, so
// that each test can append its own figures.
const char* const kKopf =
    "Das EKG von  wurde über 24:00:00 Stunden aufgezeichnet. Die Aufzeichnung begann am "
    "03.02.2021 um 08:15 Uhr. Die Gesamtanzahl der Schläge betrug ";

class LZEKGBefund : public SuiteSettings {
public:  // the cases of a table set their record through the fixture
    // One day from 08:15, beats every second from 0.5 s on.
    LZEKGBefund()
    {
        Aufnahme(l_);
        // Twenty normal beats, 200 samples or one second apart. Beat i lies at i + 0.5 s, so an
        // event at beat 2 is printed as 08:15:02.
        Schlaege(l_, std::string(20, 'N'), {200});
    }
    void AlleArten()
    {
        // Atrial fibrillation is not in this range; the test for it adds that kind on its own.
        for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
            l_.lzahHeader.eaEreignisArten << art;
    }
    // beginn is a beat index and serves as start and end alike. dauer counts samples, 200 to the
    // second, so 600 is printed as 3.0 s. Atrial fibrillation differs: there a negative beginn is
    // a sample position with its sign turned, and anzahl holds the milliseconds.
    void Ereignis(_TEKGEreignisArt art, int beginn, int hf, int dauer, int anzahl = 1,
                  bool streifen = false)
    {
        l_.EreignisAufnehmen(std::make_unique<TEKGEreignis>(art, "", beginn, beginn, anzahl, hf,
                                                            dauer, true, streifen, 0));
    }
    // Totals of the edited statistics.
    void Gesamt(int n, int m, int vTotal, int sTotal, int vSchlaege, int sSchlaege)
    {
        // Record 0 holds the totals. The extrasystoles are set twice because the text has two
        // sources for them: GetasBefundText uses slots 83 and 82, ErzeugeBefundText(false) uses 16
        // and 31.
        l_.lzsStatistikEdit.assign(3, _TLZEKGStatistik{});
        l_.nStatistikEditAnzahl = 1;
        _TLZEKGStatistik& g = l_.lzsStatistikEdit[0];
        g.Slot(12) = n;
        g.Slot(8) = m;
        g.Slot(83) = vTotal;
        g.Slot(82) = sTotal;
        g.Slot(16) = vSchlaege;
        g.Slot(31) = sSchlaege;
    }
    std::string Text() { return l_.GetasBefundText(); }
    std::string Blob(const char* name)
    {
        TStream* s = l_.lzekgParAusw->EsName(name)->stmAktuell;
        // Reading goes on from the current position, so the stream is rewound first, and once more
        // afterwards for the next reader.
        s->SetPosition(0);
        std::string bytes = s->ReadBytes(s->Size());
        s->SetPosition(0);
        // The stored bytes are in code page 1252 and the expected texts in UTF-8, so umlauts only
        // compare after the conversion.
        return Utf8FromCp1252(bytes);
    }

    BefundProbe l_;
};

}  // namespace

TEST_F(LZEKGBefund, NothingEvaluatedAndNoStatistics)
{
    // Without statistics the beat total and the mean rate appear as "--", while the extrasystoles
    // are given as 0. The pauses read as none found even though no kind was evaluated; the other
    // kinds say that they were not evaluated.
    EXPECT_EQ(Text(), std::string(kKopf) +
                          "--, davon 0 ( 0.0 %) ventrikuläre Extrasystolen und 0 ( 0.0 %) "
                          "supraventrikuläre Extrasystolen). Die durchschn. Herzfrequenz betrug -- "
                          "BPM. Es wurden keine Pausen entdeckt. Tachykardien wurden nicht "
                          "ausgewertet Bradykardien wurden nicht ausgewertet Couplets wurden nicht "
                          "ausgewertet Ventrikuläre Salven wurden nicht ausgewertet. Ventr. "
                          "Tachykardien wurden nicht ausgewertet Supraventrikuläre Paare wurden "
                          "nicht ausgewertet Supraventrikuläre Salven wurden nicht ausgewertet. "
                          "Supraventr. Tachykardien wurden nicht ausgewertet");
}

TEST_F(LZEKGBefund, EverythingEvaluatedNothingFound)
{
    AlleArten();
    // Of 1000 beats, 1 gives 0.1 % and 55 give 5.5 %. The second pair, 7 and 9, differs from the
    // first so that the text shows which slots were read.
    Gesamt(1000, 72, 1, 55, 7, 9);
    const std::string rest =
        "Die durchschn. Herzfrequenz betrug 72 BPM. Es wurden keine Pausen entdeckt. Es wurden "
        "keine Tachykardien entdeckt. Es wurden keine Bradykardien entdeckt. Es wurden keine "
        "Couplets entdeckt. Es wurden keine Salven entdeckt. Es wurden keine ventrikulären "
        "Tachykardien entdeckt. Es wurden keine supraventrikulären Paare entdeckt. Es wurden keine "
        "supraventrikulären Salven entdeckt. Es wurden keine supraventrikulären Tachykardien "
        "entdeckt.";
    EXPECT_EQ(Text(), std::string(kKopf) +
                          "1000, davon 1 ( 0.1 %) ventrikuläre Extrasystolen und 55 ( 5.5 %) "
                          "supraventrikuläre Extrasystolen). " +
                          rest);
    EXPECT_NE(l_.ErzeugeBefundText(false).find("davon 7 ( 0.7 %) ventrikuläre Extrasystolen und 9 "
                                               "( 0.9 %)"),
              std::string::npos);
    // Hours are not limited to a day.
    l_.SetzeAufnahmeParameter("Rekorder", kSchlaegeBeginn, kSchlaegeBeginn + 90000 / 86400.0, 1, 2,
                              200, 0.0);
    // Date values count in days, so 90000 / 86400.0 adds 90000 seconds, which are 25 hours.
    EXPECT_NE(Text().find("über 25:00:00 Stunden"), std::string::npos);
}

TEST_F(LZEKGBefund, ExtremesPausesAndEpisodes)
{
    struct Fall {
        const char* name;
        // Fills the fixture's record for one case. erwartet is only a part of the text to be
        // found, so the other sentences do not matter; name labels a failure.
        std::function<void(LZEKGBefund&)> setzen;
        const char* erwartet;
    };
    AlleArten();
    const Fall faelle[] = {
        {"maximum with its strip",
         [](LZEKGBefund& t) {
             // 170 is the higher rate, but the event with a strip takes precedence, so the text
             // gives 150 BPM at beat 2.
             t.Ereignis(eaMaxHF, 3, 170, 70);
             t.Ereignis(eaMaxHF, 2, 150, 80, 1, true);
         },
         "Die maximale Herzfrequenz betrug 150 BPM am 03.02.2021 um 08:15:02 Uhr."},
        {"pause limit 2 only",
         [](LZEKGBefund& t) {
             // Limits 1 and 3 are still 0.0 from the reset in the loop, and the sentence leaves
             // them out.
             t.l_.lzahHeader.dPause2 = 2.5;
             for (int i : {1, 4, 6})
                 t.Ereignis(eaPause2, i, 0, 600);
         },
         "Es wurden 3 Pausen über  2.5 s entdeckt."},
        {"pause limits 1 and 3",
         [](LZEKGBefund& t) {
             t.l_.lzahHeader.dPause1 = 2.0;
             t.l_.lzahHeader.dPause3 = 3.0;
             // Each limit has its own kind of event and its own count: two for limit 1, one for
             // limit 3. Limit 2 stays at 0.0 and is skipped.
             t.Ereignis(eaPause1, 1, 0, 500);
             t.Ereignis(eaPause1, 3, 0, 500);
             t.Ereignis(eaPause3, 5, 0, 700);
         },
         "Es wurden 2 Pausen über  2.0 s, 1 Pausen über  3.0 s entdeckt."},
        {"one tachycardia", [](LZEKGBefund& t) { t.Ereignis(eaTachykardie, 2, 140, 900); },
         "Es wurde eine Tachykardie entdeckt (HF: 140 bpm, Dauer:  4.5 s, Uhrzeit: 03.02.2021 "
         "08:15:02)."},
        {"two tachycardias at one rate",
         [](LZEKGBefund& t) {
             // Both have 150 bpm, and the tie for the fastest goes to the earlier one at beat 2.
             // The longest is the one at beat 5 with 1000 samples, 5.0 s. Together 1400 samples
             // make 7.0 s.
             t.Ereignis(eaTachykardie, 2, 150, 400);
             t.Ereignis(eaTachykardie, 5, 150, 1000);
         },
         "Es wurden 2 Tachykardien von insgesamt  7.0 s Gesamtdauer entdeckt (Längste: HF: 150 "
         "bpm, Dauer:  5.0 s, Uhrzeit: 03.02.2021 08:15:05; schnellste: HF: 150 bpm, Dauer:  2.0 "
         "s, Uhrzeit: 03.02.2021 08:15:02)."},
        {"four hours of bradycardia",
         [](LZEKGBefund& t) { t.Ereignis(eaBradykardie, 3, 40, 4 * 3600 * 200); },
         "Es wurde eine Bradykardie entdeckt (HF: 40 bpm, Dauer: 14400.0 s, Uhrzeit: 03.02.2021 "
         "08:15:03)."},
        {"ventricular tachycardias among salvos",
         [](LZEKGBefund& t) {
             // The tachycardias at beats 4 and 8 share their start with two of the three salvos,
             // and the text lists them under "Davon". 600 + 400 samples are 5.0 s in total; the
             // longest is at beat 4, the fastest at beat 8.
             for (int i : {1, 4, 8})
                 t.Ereignis(eaVESSalve, i, 130, 600);
             t.Ereignis(eaVESTachLaengste, 4, 130, 600);
             t.Ereignis(eaVESTachLaengste, 8, 160, 400);
         },
         "Es wurden 3 ventrikuläre Salven entdeckt. Davon: 2 ventrikuläre Tachykardien von "
         "insgesamt  5.0 s Gesamtdauer. (Längste: HF: 130 bpm, Dauer:  3.0 s, Uhrzeit: 03.02.2021 "
         "08:15:04; schnellste: HF: 160 bpm, Dauer:  2.0 s, Uhrzeit: 03.02.2021 08:15:08)."},
        {"one ventricular tachycardia among salvos",
         [](LZEKGBefund& t) {
             // With a single tachycardia the total and the comparison of longest and fastest drop
             // out, and its own values follow directly.
             t.Ereignis(eaVESSalve, 4, 130, 600);
             t.Ereignis(eaVESTachLaengste, 4, 130, 600);
         },
         "Es wurde eine ventrikuläre Salve entdeckt. Davon: eine ventrikuläre Tachykardie (HF: 130 "
         "bpm, Dauer:  3.0 s, Uhrzeit: 03.02.2021 08:15:04)."},
        {"ventricular tachycardias without salvos",
         [](LZEKGBefund& t) {
             // Without salvos the tachycardias get a sentence of their own. This case has to stay
             // last in the table, because the check after the loop still counts its two events.
             t.Ereignis(eaVESTachLaengste, 4, 130, 600);
             t.Ereignis(eaVESTachLaengste, 8, 160, 400);
         },
         "Es wurden keine Salven entdeckt. Es wurden 2 ventrikuläre Tachykardien von insgesamt  "
         "5.0 s Gesamtdauer entdeckt. (Längste:"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases share one record, so the event list and the pause limits start afresh each
        // time; otherwise the counts would include events of the case before.
        l_.ErzeugeEreignisListe();
        l_.lzahHeader.dPause1 = l_.lzahHeader.dPause2 = l_.lzahHeader.dPause3 = 0.0;
        f.setzen(*this);
        const std::string text = Text();
        EXPECT_NE(text.find(f.erwartet), std::string::npos) << text;
    }
    // Salvos not evaluated: the plain forms.
    l_.lzahHeader.eaEreignisArten >> eaVESSalve;
    EXPECT_NE(Text().find("Ventrikuläre Salven wurden nicht ausgewertet. Es wurden 2 ventrikuläre "
                          "Tachykardien von insgesamt  5.0 s Gesamtdauer entdeckt."),
              std::string::npos);
}

TEST_F(LZEKGBefund, AtrialFibrillationWithTheLibrary)
{
    AlleArten();
    // Without the library the text does not mention atrial fibrillation at all, not even as not
    // evaluated. The later texts are this one with a sentence appended.
    const std::string ohne = Text();
    EXPECT_EQ(ohne.find("Vorhofflimmern"), std::string::npos);
    l_.SetbHES(true);
    EXPECT_EQ(Text(), ohne + " Vorhofflimmern /-flattern wurde nicht ausgewertet.");
    l_.lzahHeader.eaEreignisArten << eaVorhofflimmern;
    EXPECT_EQ(Text(), ohne + " Es wurden keine Episoden von Vorhofflimmern /-flattern entdeckt.");
    // Sample 2000 is 10 s in, hence 08:15:10, and 12300 ms are 12.3 s. The suspected episodes last
    // 1500 + 2500 ms, 4.0 s in total; the longer starts at sample 1000, 08:15:05, the shorter at
    // 400, 08:15:02. The text names the suspected ones first, whatever the order of adding.
    Ereignis(eaVorhofflimmern, -2000, 0, 0, 12300);
    Ereignis(eaVerdachtVorhofflimmern, -400, 0, 0, 1500);
    Ereignis(eaVerdachtVorhofflimmern, -1000, 0, 0, 2500);
    EXPECT_EQ(Text(),
              ohne +
                  " Es wurden 2 Episoden mit 'Verdacht auf Vorhofflimmern /-flattern' von "
                  "insgesamt  4.0 s Dauer entdeckt. (Längste:  2.5 s Dauer am 03.02.2021 um "
                  "08:15:05 Uhr, kürzeste  1.5 s Dauer am 03.02.2021 um 08:15:02 Uhr). Es "
                  "wurde 1 Episode mit 'Vorhofflimmern /-flattern' entdeckt (Dauer 12.3 s, "
                  "Uhrzeit: 03.02.2021 08:15:10).");
}

TEST_F(LZEKGBefund, StoredUnlessTheFindingsAreDone)
{
    TLZEKGParAusw& a = *l_.lzekgParAusw;
    const TDateTime frueher = EncodeDate(2021, 2, 5);
    // Findings marked as done keep both their text and their date when the analysis creates its
    // own text again.
    a.EsName("Befundet")->vWert = Variant(true);
    a.EsName("BefundetAm")->vWert = Variant(frueher);
    Fill(*a.EsName("Befund"), "vom Arzt");
    l_.CreateLZEKGBefund(false);
    EXPECT_EQ(Blob("Befund"), "vom Arzt");
    EXPECT_EQ(a.EsName("BefundetAm")->vWert.AsDateTime(), frueher);

    a.EsName("Befundet")->vWert = Variant(false);
    l_.CreateLZEKGBefund(false);
    EXPECT_EQ(Blob("Befund"), Text());
    // The date is now the time of storing; 1.0 / 24 of a day allows an hour of difference.
    EXPECT_NEAR(a.EsName("BefundetAm")->vWert.AsDateTime(), Now(), 1.0 / 24);

    // Empty medication and diagnosis are stored as "keine Angabe", while an empty doctor's name
    // stays empty.
    l_.SetzeMedIndArzt("", "", "");
    EXPECT_EQ(Blob("Medikation"), "keine Angabe");
    EXPECT_EQ(Blob("Diagnose"), "keine Angabe");
    EXPECT_EQ(VarToStr(a.EsName("BefundetDurch")->vWert), "");
    l_.SetzeMedIndArzt("ASS 100", "KHK", "Dr. Muster");
    EXPECT_EQ(Blob("Medikation"), "ASS 100");
    EXPECT_EQ(Blob("Diagnose"), "KHK");
    EXPECT_EQ(VarToStr(a.EsName("BefundetDurch")->vWert), "Dr. Muster");
}
