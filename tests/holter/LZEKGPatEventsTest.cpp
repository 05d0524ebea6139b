// The recorder's patient-event markers: stored beside the raw data and in
// the interpretation archive, and turned into patient events.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "db/RecordProbes.h"
#include "holter/HolterBytes.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcblob.h"
#include "support/TempDir.h"

namespace {

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

// Gives the four bytes with the lowest first: 2000 is 0x7D0 and becomes D0 07 00 00. The cast to
// unsigned lets negative lengths be written too, -4 as FC FF FF FF.
std::string Int32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// Builds a marker block: count, positions, text length, text. The length is passed separately and
// not taken from the text, so a test can store one that does not match.
std::string Block(const std::vector<int>& positionen, const std::string& text, int32_t laenge)
{
    std::string b = Int32(int32_t(positionen.size()));
    for (int p : positionen)
        b += Int32(p);
    return b + Int32(laenge) + text;
}

// An expected event. Events carry the marker's sample position negated, so a marker at 1000 is
// expected as nBeginn -1000.
struct Erwartet {
    int nBeginn;
    std::string text;
};

class LZEKGPatEvents : public SuiteSettings {
protected:
    // An examination of 1 channel, 2 bytes per point, with room for the
    // given markers and spikes in its raw header and 400 sample bytes 'd'.
    std::unique_ptr<TLangzeitEKG> Untersuchung(int rate, int marker, int spikes, bool hes = false)
    {
        auto l = std::make_unique<TLangzeitEKG>("", nullptr, nullptr, hes);
        // A count with nullptr reserves header room for that many entries without giving any. The
        // recording lasts one hour, 1/24 of a day.
        l->SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kBeginn, kBeginn + 1.0 / 24, 1, 2, rate,
                                         0.0025, nullptr, marker, nullptr, spikes, hes);
        const std::string datei = tmp_.Path() + "/rekorder.dat";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when LoadFromFile reads it.
        std::ofstream(datei, std::ios::binary) << std::string(400, 'd');
        EXPECT_GT(l->LoadFromFile(datei, 0, false), 0);
        l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
        return l;
    }
    static std::unique_ptr<TStringList> Texte(const std::string& text)
    {
        auto sl = std::make_unique<TStringList>();
        sl->SetText(text);
        return sl;
    }
    static std::string Signal(TLangzeitEKG& l) { return Content(*l.bdSignal->EsName("Inhalt")); }
    // Converts the markers and compares the resulting events with the expected ones. ende is the
    // event's length of 5000 ms in samples, 1000 at 200 per second and 1250 at 250; it is
    // subtracted because the positions are negative.
    static void Pruefen(TLangzeitEKG& l, const std::vector<Erwartet>& erwartet, int ende)
    {
        ASSERT_TRUE(l.PatEvents2EreignisListe());
        const TEKGEreignisList& pe =
            *l.ekgellEreignisse->GetEKGEreignisListenByType(eaPatientenEreignis);
        ASSERT_EQ(pe.Count(), int(erwartet.size()));
        for (int i = 0; i < pe.Count(); ++i) {
            const TEKGEreignis& e = *pe.GetEKGEreignisse(i);
            EXPECT_EQ(e.nBeginn, erwartet[std::size_t(i)].nBeginn) << i;
            EXPECT_EQ(e.nEnde, e.nBeginn - ende) << i;
            EXPECT_EQ(e.asBeschreibung, erwartet[std::size_t(i)].text) << i;
            EXPECT_EQ(e.nAnzahl, 5000);
            EXPECT_EQ(e.nDauer, -1);
            EXPECT_TRUE(e.bAuto);
        }
        // The events must stand in the list of all events as well, with nothing else beside them.
        EXPECT_EQ(l.ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(), pe.Count());
    }

    TempDir tmp_;
    ScopedTmpDir tmpdir_{tmp_.Path()};
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(LZEKGPatEvents, MarkersTooCloseAreSkippedAndTextsFollowTheirMarkers)
{
    // 1300 comes 300 samples or 1.5 s after 1000, within the minimum of 2000 ms, and is skipped.
    // 1401 is measured from 1000, the last marker kept, not from 1300: 401 samples are 2005 ms. It
    // keeps the third text although it becomes the second event.
    const int pos[] = {1000, 1300, 1401};
    auto texte = Texte("Schwindel\r\nHerzrasen\r\nÜbelkeit\r\n");
    for (bool hes : {false, true}) {
        SCOPED_TRACE(hes);
        auto l = Untersuchung(200, 3, 0, hes);
        // Normal beats every 160 samples (75 per minute) for the heart rate.
        for (int r = 40; r < 4000; r += 160)
            l->ekgklKomplexe->Add(new TEKGKomplex(r, 1, 'N', 1, 1, 160, 0, 0, 0, 0, {}, false));
        l->SetzePatEventData(pos, 3, texte.get());
        Pruefen(*l, {{-1000, "Schwindel"}, {-1401, "Übelkeit"}}, 1000);
        const TEKGEreignisList& pe =
            *l->ekgellEreignisse->GetEKGEreignisListenByType(eaPatientenEreignis);
        EXPECT_EQ(pe.GetEKGEreignisse(0)->nHF, 75);
        ASSERT_TRUE(l->slPatEventTexte);
        EXPECT_EQ(l->slPatEventTexte->Count(), 3);
        // The block with its texts in the archive, in CP1252.
        const std::string text =
            "Schwindel\r\nHerzrasen\r\n\xdc"
            "belkeit\r\n";
        // The length counts CP1252 bytes, 11 + 11 + 10 = 32, with the umlaut as one byte. The
        // literal is split after \xdc because the b and e that follow are hex digits and would
        // join the escape.
        EXPECT_EQ(Content(*l->lzekgHES->EsName("PatEvents")),
                  Block({1000, 1300, 1401}, text, int32_t(text.size())));
    }
}

TEST_F(LZEKGPatEvents, SpacingAndDurationFollowTheSamplingRate)
{
    // The third marker is 501 samples or 2004 ms after the first, just over the minimum, so it is
    // kept while the second is not.
    const int pos[] = {0, 500, 501};
    auto l = Untersuchung(250, 3, 0);
    l->SetzePatEventData(pos, 3, nullptr);
    // 500 samples at 250 per second are 2000 ms: not more than the minimum.
    Pruefen(*l, {{0, ""}, {-501, ""}}, 1250);
    EXPECT_EQ(l->ekgellEreignisse->GetEKGEreignisListenByType(eaPatientenEreignis)
                  ->GetEKGEreignisse(0)
                  ->nHF,
              0);

    // With 1000 ms as the minimum the marker at 500 is kept, and 501, now 4 ms behind it, is the
    // one skipped. The lists are emptied before, since Pruefen compares their full length.
    l->Einstellungen.nMinPatEventTimeDiff = 1000;
    l->ResetEreignisListen();
    Pruefen(*l, {{0, ""}, {-500, ""}}, 1250);

    // Without a sampling rate samples cannot be turned into milliseconds, and the conversion
    // reports failure.
    l->SetnAbtastRate(0);
    EXPECT_FALSE(l->PatEvents2EreignisListe());
}

TEST_F(LZEKGPatEvents, TextsNeverOverwriteThePacemakerBlockOrTheSamples)
{
    const int pos[] = {100, 900};
    const int spikes[] = {5, 6, 7};
    auto texte = Texte("ein langer Text, der nicht in den Kopf passt\r\nzwei\r\n");
    auto l = Untersuchung(200, 2, 3);
    // The blocks lie close together: count and two positions take 12 bytes, 72 + 12 = 84, and
    // count and three spikes take 16, 84 + 16 = 100. Anything longer written at 72 would run into
    // the spikes and then into the samples.
    ASSERT_EQ(l->lzrhHeader.nPatEventOffset, 72);
    ASSERT_EQ(l->lzrhHeader.nPacerOffset, 84);
    ASSERT_EQ(l->lzrhHeader.nDatenOffset, 100);
    l->SetzePacerData(spikes, 3);
    const std::string vorher = Signal(*l);
    l->SetzePatEventData(pos, 2, texte.get());
    const std::string nachher = Signal(*l);
    EXPECT_EQ(nachher.substr(72, 12), Int32(2) + Int32(100) + Int32(900));
    EXPECT_EQ(nachher.substr(84), vorher.substr(84));
    EXPECT_EQ(nachher.substr(100), std::string(400, 'd'));
    Pruefen(*l, {{-100, "ein langer Text, der nicht in den Kopf passt"}, {-900, "zwei"}}, 1000);
    EXPECT_TRUE(l->PacerSpikesLesen());
    EXPECT_EQ(l->pslSpikes->Count(), 3);

    // More markers than the header made room for: the signal keeps its room.
    const int viele[] = {1, 2, 3, 4};
    l->SetzePatEventData(viele, 4, nullptr);
    // The stored count is cut to 2 along with the positions, so it still matches the room of 12
    // bytes.
    EXPECT_EQ(Signal(*l).substr(72, 12), Int32(2) + Int32(1) + Int32(2));
    EXPECT_EQ(Signal(*l).substr(84), vorher.substr(84));
}

TEST_F(LZEKGPatEvents, CountsAndTextsMustFitTheirBlock)
{
    // Two texts for three markers: no text is given out.
    {
        // The markers lie 5 s apart, so all three become events; it is the descriptions that stay
        // empty.
        const int pos[] = {1000, 2000, 3000};
        auto l = Untersuchung(200, 3, 0);
        auto zwei = Texte("eins\r\nzwei\r\n");
        l->SetzePatEventData(pos, 3, zwei.get());
        Pruefen(*l, {{-1000, ""}, {-2000, ""}, {-3000, ""}}, 1000);
    }
    // Records of older programs: the texts behind the positions in the signal.
    struct Fall {
        const char* name;
        int spikes;
        int32_t laenge;
        std::string text;
    };
    for (const Fall& f :
         {Fall{"ohne Spikes", 0, 11, "alt\r\nalt2\r\n"}, Fall{"mit Spikes", 1, 11, ""},
          Fall{"gefaelschte Laenge", 0, 0x7fffffff, ""}, Fall{"negative Laenge", 0, -4, ""}}) {
        SCOPED_TRACE(f.name);
        auto l = Untersuchung(200, 2, f.spikes);
        TEigenschaft& e = *l->bdSignal->EsName("Inhalt");
        std::string signal = Content(e);
        // The text has 11 bytes, so the first two cases store its true length. With a spike in the
        // header the bytes behind the positions belong to the pacemaker block, and no text may be
        // read from them.
        const std::string block = Block({2000, 4000}, "alt\r\nalt2\r\n", f.laenge);
        signal.replace(72, block.size(), block);
        Fill(e, signal);
        if (f.text.empty())
            Pruefen(*l, {{-2000, ""}, {-4000, ""}}, 1000);
        else
            Pruefen(*l, {{-2000, "alt"}, {-4000, "alt2"}}, 1000);
    }
    // A count beyond the stored bytes fails before anything is made.
    for (bool hes : {false, true}) {
        SCOPED_TRACE(hes);
        auto l = Untersuchung(200, 2, 0, hes);
        TEigenschaft& e = hes ? *l->lzekgHES->EsName("PatEvents") : *l->bdSignal->EsName("Inhalt");
        std::string inhalt = Content(e);
        // At four bytes per position this count needs more bytes than 32 bits can express. It goes
        // into the archive's block or the signal, whichever the examination reads its markers
        // from.
        const std::string zaehler = Int32(0x7fffffff);
        if (hes)
            inhalt = zaehler + Int32(5);
        else
            inhalt.replace(72, 4, zaehler);
        Fill(e, inhalt);
        EXPECT_FALSE(l->PatEvents2EreignisListe());
        EXPECT_EQ(l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(), 0);
    }
    // The archive's block: count, positions, text length, texts. Markers
    // need their positions; texts need their length word and their bytes.
    struct Block {
        const char* name;
        std::string bytes;
        bool markers, texte;
    };
    // The local struct Block hides the helper function of that name from here on, so the head is
    // put together from Int32 calls.
    const std::string kopf = Int32(2) + Int32(2000) + Int32(4000);
    const std::string text = "alt\r\nalt2\r\n";
    for (const Block& b :
         {Block{"ends after its positions", kopf, true, false},
          Block{"half a length word", kopf + std::string(2, '\0'), true, false},
          Block{"no text", kopf + Int32(0), true, false},
          Block{"with its text", kopf + Int32(11) + text, true, true},
          Block{"text one byte short", kopf + Int32(11) + text.substr(0, 10), true, false},
          Block{"one position missing", Int32(2) + Int32(2000), false, false}}) {
        SCOPED_TRACE(b.name);
        auto l = Untersuchung(200, 2, 0, true);
        Fill(*l->lzekgHES->EsName("PatEvents"), b.bytes);
        // A missing position makes the conversion fail with no event made, whereas a missing or
        // cut text costs just the descriptions.
        if (!b.markers) {
            EXPECT_FALSE(l->PatEvents2EreignisListe());
            EXPECT_EQ(l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(), 0);
        } else if (b.texte) {
            Pruefen(*l, {{-2000, "alt"}, {-4000, "alt2"}}, 1000);
        } else {
            Pruefen(*l, {{-2000, ""}, {-4000, ""}}, 1000);
        }
    }
    // No markers stored: no events.
    auto leer = Untersuchung(200, 0, 0, true);
    EXPECT_TRUE(leer->PatEvents2EreignisListe());
    EXPECT_EQ(leer->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(), 0);
    // Neither the failed conversions nor the cut texts have shown a message.
    EXPECT_EQ(boxes_.Count(), 0u);
}
