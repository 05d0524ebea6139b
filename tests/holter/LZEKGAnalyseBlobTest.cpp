// The analysis blob with its header versions and sections, the time-course
// statistics, manual events and print strips, the statistics export and
// the heart-rate extremes from the trend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "analysis/HRVCalculator.h"
#include "holter/HolterBytes.h"
#include "holter/edcEreignisListList.h"
#include "holter/edclzekgParAusw.h"
#include "records/edcPatient.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// The using declaration makes EreignisAufnehmen public, so that tests can add single events
// without running an analysis.
struct BlobProbe : TLangzeitEKG {
    BlobProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    using TLangzeitEKG::EreignisAufnehmen;
};

// Reads a 32-bit number at a byte offset, mostly one of the section offsets in the header. No
// length is passed on, so the caller has to keep ofs + 4 within the string.
int32_t Int(const std::string& b, std::size_t ofs)
{
    return Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), ofs);
}

// Fenster describes the recording, Analysieren adds beats and runs the analysis,
// AnalyseDatenVonListeInBlob stores it and Blob copies the bytes out. Lesen feeds such bytes to a
// second object, which the tests compare with the first.
class LZEKGAnalyseBlob : public SuiteSettings {
protected:
    // A window of the given seconds at 200 per second, one channel of 2 bytes.
    static void Fenster(TLangzeitEKG& l, int sekunden)
    {
        Aufnahme(l);
        l.lzrhHeader.dBeginn = kSchlaegeBeginn;
        l.lzahHeader.nMagic = kMRVN;
        l.lzahHeader.nErsterSample = 0;
        // At 600 seconds this gives 120000 samples and 240000 bytes.
        l.lzahHeader.nLetzterSample = sekunden * 200;
        l.lzahHeader.nAnalyseBytes = sekunden * 200 * 2;
        l.lzahHeader.dPause1 = 2.0;
        l.lzahHeader.dPause2 = 2.5;
        l.lzahHeader.dPause3 = 3.0;
        // Chooses every kind in this range, so a test that wants no events has to clear the set
        // again.
        for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
            l.lzahHeader.eaEreignisArten << art;
        l.lzahHeader.nVTachHF = l.lzahHeader.nSTachHF = 100;
        l.lzahHeader.nTachykardieHF = 120;
        l.lzahHeader.nBradykardieHF = 45;
        l.lzahHeader.nTachykardieSchlaege = l.lzahHeader.nBradykardieSchlaege = 3;
        l.lzahHeader.dSVorzeitProzent = l.lzahHeader.dVVorzeitProzent = 20.0;
        l.dtAnalyseBeginn = kSchlaegeBeginn;
        // Times are in days, hence the division by 86400.
        l.dtAnalyseEnde = kSchlaegeBeginn + sekunden / 86400.0;
    }
    // 550 beats of about a second with a few V beats, events, the four
    // statistics and the heart-rate variability.
    static void Analysieren(BlobProbe& l, int beats = 550)
    {
        Fenster(l, 600);
        std::string klassen(std::size_t(beats), 'N');
        // V beats at 30, 70, 110 and so on: 3 among 150 beats and 13 among 550.
        for (std::size_t i = 30; i < klassen.size(); i += 40)
            klassen[i] = 'V';
        std::vector<int> rr;
        for (int i = 0; i < beats; ++i)
            rr.push_back(190 + (i * 7) % 25);
        Schlaege(l, klassen, rr);
        // A failed ASSERT leaves just this function, not the calling test, which goes on with a
        // half-made analysis. It also requires the function to return void.
        ASSERT_TRUE(l.SonderKomplexEreignisListenErzeugen(false));
        l.StatistikNeu(60, false, 10, 100);
        l.StatistikEditNeu();
        l.StatistikTrendNeu(60, false, 10, 100);
        l.StatistikOrgSaveNeu();
        l.EStatistikOrgSaveNeu();
        ASSERT_TRUE(l.HRVAnalyse(0, 300));
    }
    static std::string Blob(TLangzeitEKG& l) { return Content(*l.bdAnalyse->EsName("Inhalt")); }
    // A new examination with the same recording that reads the blob.
    static std::unique_ptr<BlobProbe> Lesen(const std::string& blob)
    {
        // The result of the read is dropped, since cut and damaged blobs pass through here as
        // well; the callers judge what ended up in the lists.
        auto l = std::make_unique<BlobProbe>();
        Fenster(*l, 600);
        Fill(*l->bdAnalyse->EsName("Inhalt"), blob);
        l->AnalyseDatenVonBlobInListe();
        return l;
    }
    // The first n records as raw bytes, so that a difference in any field shows. A record takes
    // 416 bytes, and the vector must hold at least n of them.
    static std::string Bytes(const std::vector<_TLZEKGStatistik>& a, int n)
    {
        return std::string(reinterpret_cast<const char*>(a.data()), std::size_t(n) * 416);
    }
    static std::string HRV(TLangzeitEKG& l)
    {
        TMemoryStream s;
        l.hrvcBerechnung->Write(&s);
        // Writing leaves the position at the end, so it is set back before the bytes are read.
        s.SetPosition(0);
        return s.ReadBytes(s.Size());
    }
    static int Anzahl(TLangzeitEKG& l, int art)
    {
        return l.ekgellEreignisse->GetEKGEreignisListenByType(art)->Count();
    }

    TMessageBoxRecorder boxes;
};

}  // namespace

TEST_F(LZEKGAnalyseBlob, HeaderVersionsFollowTheTwoFlags)
{
    struct Fall {
        bool statOrgSave, eStatOrgSave;
        int laenge, version;
    };
    // The second flag counts only together with the first: on its own it still gives version 4
    // with 192 bytes.
    for (const Fall& f : {Fall{false, false, 192, 4}, Fall{true, false, 200, 5},
                          Fall{true, true, 200, 6}, Fall{false, true, 192, 4}}) {
        SCOPED_TRACE(f.version);
        BlobProbe l;
        l.bStatOrgSave = f.statOrgSave;
        l.bEStatOrgSave = f.eStatOrgSave;
        Analysieren(l, 150);
        ASSERT_TRUE(l.AnalyseDatenVonListeInBlob());
        const std::string b = Blob(l);
        EXPECT_EQ(Int(b, 0), kMRVN);
        EXPECT_EQ(Int(b, 4), f.laenge);
        EXPECT_EQ(Int(b, 8), f.version);
        EXPECT_EQ(Int(b, 12), f.laenge);
        // The beats follow the header directly, so their count stands at the header's length, the
        // value also stored at offset 12.
        EXPECT_EQ(Int(b, std::size_t(f.laenge)), 150);  // the beat count
        // The five section offsets at 16, 20, 24, 28 and 32 must point behind the header.
        for (std::size_t ofs = 16; ofs <= 32; ofs += 4)
            EXPECT_GT(Int(b, ofs), f.laenge) << ofs;
        // These fields exist only in the longer header. In a version 4 blob, byte 192 already
        // holds the beat count and must not be read as an offset.
        if (f.version >= 5) {
            EXPECT_GT(Int(b, 192), Int(b, 32));  // after the HRV section
        }
        if (f.version == 6) {
            EXPECT_GT(Int(b, 196), Int(b, 192));
        }
        EXPECT_EQ(l.lzahHeader.nVersion, 4);  // the current header stays at 192 bytes
    }
}

TEST_F(LZEKGAnalyseBlob, RoundTripAndAShorterSecondWrite)
{
    BlobProbe l;
    // Both flags give version 6, so that every section takes part in the round trip.
    l.bStatOrgSave = l.bEStatOrgSave = true;
    Analysieren(l);
    l.AnalyseDatenVonListeInBlob();
    const std::string blob = Blob(l);
    auto r = Lesen(blob);
    EXPECT_EQ(boxes.Count(), 0u);
    ASSERT_EQ(r->ekgklKomplexe->Count(), l.ekgklKomplexe->Count());
    // A sample of the beats: every 37th R position is compared.
    for (int i = 0; i < l.ekgklKomplexe->Count(); i += 37)
        EXPECT_EQ(r->ekgklKomplexe->GetEKGKomplexe(i)->nRPos,
                  l.ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
    for (int art : {eaAlle, eaVES, eaMinHF, eaMaxRR})
        EXPECT_EQ(Anzahl(*r, art), Anzahl(l, art)) << art;
    // Keeps the comparison above from passing with two empty lists.
    EXPECT_GT(Anzahl(*r, eaVES), 0);
    EXPECT_EQ(r->ekgklV->Count(), l.ekgklV->Count());  // class lists rebuilt
    EXPECT_EQ(r->nStatistikAnzahl, l.nStatistikAnzahl);
    EXPECT_EQ(Bytes(r->lzsStatistik, r->nStatistikAnzahl),
              Bytes(l.lzsStatistik, l.nStatistikAnzahl));
    EXPECT_EQ(Bytes(r->lzsStatistikEdit, r->nStatistikEditAnzahl),
              Bytes(l.lzsStatistikEdit, l.nStatistikEditAnzahl));
    EXPECT_EQ(Bytes(r->lzsStatistikTrend, r->nStatistikTrendAnzahl),
              Bytes(l.lzsStatistikTrend, l.nStatistikTrendAnzahl));
    EXPECT_EQ(Bytes(r->lzsStatistikOrgSave, r->nStatistikOrgSaveAnzahl),
              Bytes(l.lzsStatistikOrgSave, l.nStatistikOrgSaveAnzahl));
    EXPECT_EQ(r->nTCEStatistikOrgSaveAnzahl, l.nTCEStatistikOrgSaveAnzahl);
    EXPECT_EQ(r->nTCEStatistikIntervall, 3600);
    EXPECT_EQ(HRV(*r), HRV(l));
    EXPECT_EQ(r->nHRVIntervallLaenge, 300);
    // Nothing had to be rebuilt, so the findings must not be marked as new.
    EXPECT_FALSE(r->bBefundNeu);

    // A shorter analysis cuts the blob to what it wrote.
    l.ResetAlleKomplexEreignisListen();
    Analysieren(l, 200);
    l.AnalyseDatenVonListeInBlob();
    const std::string kurz = Blob(l);
    EXPECT_LT(kurz.size(), blob.size());
    EXPECT_EQ(Lesen(kurz)->ekgklKomplexe->Count(), 200);
}

// A day's analysis blob lies in a file: written section by section, its
// header written back after each, it holds the bytes a blob in memory
// holds, in the file once the write returns, a shorter second write too.
TEST_F(LZEKGAnalyseBlob, ABlobInAFileHoldsTheSameBytesOnceWritten)
{
    BlobProbe imSpeicher, inDatei;
    TEigenschaft& datei = *inDatei.bdAnalyse->EsName("Inhalt");
    // Moved to a file before the first write; the assertion makes sure that this really happened,
    // since asFileName is used below.
    datei.SetbForceFileStream(true);
    ASSERT_EQ(datei.nSpeicherort, 1);
    // The second round is shorter, so bytes left over from the first would make the file longer
    // than the blob in memory.
    for (const int beats : {550, 200}) {
        SCOPED_TRACE(beats);
        for (BlobProbe* l : {&imSpeicher, &inDatei}) {
            l->bStatOrgSave = l->bEStatOrgSave = true;
            l->ResetAlleKomplexEreignisListen();
            Analysieren(*l, beats);
            ASSERT_TRUE(l->AnalyseDatenVonListeInBlob());
        }
        const std::string blob = Blob(imSpeicher);
        // Read past the property, straight from the disk, which would reveal bytes still waiting
        // in a stream. Comparing inside EXPECT_TRUE keeps a mismatch from printing both blobs.
        EXPECT_TRUE(ReadFileBytes(datei.asFileName) == blob);
        EXPECT_TRUE(Blob(inDatei) == blob);
    }
    EXPECT_EQ(Lesen(Blob(inDatei))->ekgklKomplexe->Count(), 200);
}

// An empty event list is stored and read as it is. A blob an older store
// wrote without the section gets the events the beats give; its findings
// are made anew, naming the patient, only when there are such events.
TEST_F(LZEKGAnalyseBlob, EmptyOrMissingEventSection)
{
    struct Fall {
        const char* name;
        bool arten;          // event kinds chosen: the beats give events
        bool ohneAbschnitt;  // offset -1, as older stores left an empty list
    };
    const Fall faelle[] = {{"empty list", false, false},
                           {"older store, no events in the beats", false, true},
                           {"older store, events in the beats", true, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // New findings are due only when the section is missing and the beats yield events; either
        // one alone leaves the text as it was.
        const bool neu = f.arten && f.ohneAbschnitt;
        BlobProbe l;
        Analysieren(l);
        ASSERT_GT(Anzahl(l, eaVES), 0);
        if (!f.arten) {
            // Clearing the kinds and building the list again empties the events while the beats
            // stay.
            l.lzahHeader.eaEreignisArten = TEKGEreignisArten();
            l.ErzeugeEreignisListe();
        }
        l.AnalyseDatenVonListeInBlob();
        std::string blob = Blob(l);
        // An empty list still gets a section of its own behind the beats; it is not marked as
        // missing.
        ASSERT_GT(Int(blob, 16), Int(blob, 12));
        // Four bytes of 0xFF read as the 32-bit number -1, the mark of a missing section.
        if (f.ohneAbschnitt)
            std::memset(&blob[16], 0xFF, 4);
        BlobProbe r;
        // Fenster chooses the event kinds again on the reading side. The case without events still
        // expects none, so the kinds that count must be those stored in the blob.
        Fenster(r, 600);
        // The patient read with the examination.
        r.patGelesen = std::make_unique<TPatient>(awKeine, nullptr, false);
        r.patGelesen->EsName("Name")->vWert = Variant("Mueller");
        r.patGelesen->EsName("Vorname")->vWert = Variant("Juergen");
        // A text that must survive unless the findings are made anew.
        Fill(*r.lzekgParAusw->EsName("Befund"), "Vom Arzt korrigiert");
        Fill(*r.bdAnalyse->EsName("Inhalt"), blob);
        ASSERT_TRUE(r.AnalyseDatenVonBlobInListe());
        EXPECT_EQ(r.bBefundNeu, neu);
        EXPECT_EQ(Anzahl(r, eaAlle), Anzahl(l, eaAlle));
        EXPECT_EQ(Anzahl(r, eaVES), Anzahl(l, eaVES));
        EXPECT_GT(r.ekgklV->Count(), 0);
        EXPECT_EQ(r.ekgklV->Count(), l.ekgklV->Count());
        const std::string befund = Content(*r.lzekgParAusw->EsName("Befund"));
        if (neu)
            EXPECT_NE(befund.find("Das EKG von Mueller, Juergen wurde"), std::string::npos);
        else
            EXPECT_EQ(befund, "Vom Arzt korrigiert");
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

TEST_F(LZEKGAnalyseBlob, MissingAndOutdatedSectionsAreRebuilt)
{
    // A statistics section of version 5, a forged count and a foreign HRV stream.
    BlobProbe l;
    Analysieren(l);
    l.AnalyseDatenVonListeInBlob();
    std::string blob = Blob(l);
    // The section offsets are taken from the header, so the damage below hits the right places
    // whatever the beats take up.
    const std::size_t stat = std::size_t(Int(blob, 20)), edit = std::size_t(Int(blob, 24));
    const std::size_t hrv = std::size_t(Int(blob, 32));
    blob[stat + 4] = 5;
    // At 416 bytes a record this count goes far beyond the blob. The reader has to compare it with
    // the bytes at hand before it makes room.
    const int32_t riesig = 0x7FFFFFF0;
    std::memcpy(&blob[edit + 8], &riesig, 4);
    blob[hrv + 4] = 'X';  // the calculator's tag
    auto r = Lesen(blob);
    // Each statistics box once, the calculator's own box, then 15406.
    ASSERT_EQ(boxes.Count(), 4u);
    EXPECT_NE(boxes.Boxes()[0].Text.find("Statistik-Datenstruktur"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[1].Text.find("Statistik-Datenstruktur"), std::string::npos);
    EXPECT_NE(boxes.Last().Text.find("HRV-Datenstruktur"), std::string::npos);
    // The stored rows were minutes, the rebuilt ones are hours. 600 seconds hold no full hour,
    // which leaves row 0 with the total and row 1 with the hour begun.
    EXPECT_EQ(r->nStatistikAnzahl, 2);  // rebuilt per hour
    EXPECT_EQ(r->nStatistikIntervall, 3600);
    EXPECT_EQ(r->nStatistikEditAnzahl, r->nStatistikAnzahl);
    // The foreign stream was replaced by a fresh calculation that succeeded, so no error remains.
    EXPECT_FALSE(r->bHRVFehler);
    EXPECT_TRUE(r->bBefundNeu);
}

// A recording stored before its analysis: what it has comes back, nothing is
// rebuilt from beats it has not got and its findings stay.
TEST_F(LZEKGAnalyseBlob, WithoutBeatsNothingIsRebuiltOrShown)
{
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        BlobProbe l;
        l.bStatOrgSave = l.bEStatOrgSave = saved;
        // Three hours without a single beat: a rebuild would have rows to make here, so their
        // absence below means something.
        Fenster(l, 3 * 3600);
        l.AnalyseDatenVonListeInBlob();
        const std::string blob = Blob(l);
        EXPECT_GT(Int(blob, 16), 0);  // the event list, empty
        for (std::size_t ofs : {20u, 24u, 28u})
            EXPECT_EQ(Int(blob, ofs), -1) << ofs;  // nothing to write
        EXPECT_GT(Int(blob, 32), 0);               // the calculator, empty
        auto r = std::make_unique<BlobProbe>();
        r->bStatOrgSave = r->bEStatOrgSave = saved;
        Fenster(*r, 3 * 3600);
        Fill(*r->lzekgParAusw->EsName("Befund"), "Vom Rekorder");
        Fill(*r->bdAnalyse->EsName("Inhalt"), blob);
        EXPECT_TRUE(r->AnalyseDatenVonBlobInListe());
        // Reports every unexpected box with its text, where a bare count would not tell which
        // message came.
        for (const auto& b : boxes.Boxes())
            ADD_FAILURE() << b.Caption << ": " << b.Text;
        // Counts are not negative, so a sum of 0 means that each of them is 0.
        EXPECT_EQ(r->nStatistikAnzahl + r->nStatistikEditAnzahl + r->nStatistikTrendAnzahl, 0);
        EXPECT_EQ(r->nStatistikOrgSaveAnzahl + r->nTCEStatistikOrgSaveAnzahl, 0);
        EXPECT_EQ(HRV(*r), HRV(l));
        EXPECT_FALSE(r->bHRVFehler);
        EXPECT_FALSE(r->bBefundNeu);
        EXPECT_EQ(Content(*r->lzekgParAusw->EsName("Befund")), "Vom Rekorder");
    }
}

// An analysis that finds no beats over several hours: the calculator's own
// box, not one about the sections.
TEST_F(LZEKGAnalyseBlob, HRVWithoutBeatsShowsOnlyTheCalculatorsBox)
{
    BlobProbe l;
    Fenster(l, 3 * 3600);
    // Without beats the calculation fails with its result, one box and bHRVFehler together.
    EXPECT_FALSE(l.HRVAnalyse(0, 300));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Die Anzahl der NN-Intervalle ist zu gering!");
    EXPECT_TRUE(l.bHRVFehler);
}

TEST_F(LZEKGAnalyseBlob, ACutBlobNeverCrashes)
{
    BlobProbe l;
    l.bStatOrgSave = l.bEStatOrgSave = true;
    Analysieren(l, 150);
    l.AnalyseDatenVonListeInBlob();
    const std::string blob = Blob(l);
    // Cuts within the header, at the end of the 192-byte and the 200-byte header, and right behind
    // the beat count at 200.
    std::vector<std::size_t> schnitte = {0, 10, 100, 192, 200, 204};
    // For each of the five sections, one cut at its start and one 9 bytes in, in the middle of its
    // head.
    for (std::size_t ofs = 16; ofs <= 32; ofs += 4)
        for (int d : {0, 9})
            schnitte.push_back(std::size_t(Int(blob, ofs)) + std::size_t(d));
    for (std::size_t ofs : {192u, 196u})
        schnitte.push_back(std::size_t(Int(blob, ofs)) + 12);
    for (std::size_t n : schnitte) {
        SCOPED_TRACE(n);
        // Offset plus 12 may lie beyond the end, so the length is limited to the blob. The check
        // below asks merely that no beats are invented; how many survive depends on the cut.
        auto r = Lesen(blob.substr(0, std::min(n, blob.size())));
        EXPECT_LE(r->ekgklKomplexe->Count(), 150);
    }
}

TEST_F(LZEKGAnalyseBlob, TimeCourseStatistics)
{
    BlobProbe l;
    Fenster(l, 7200);
    Schlaege(l, "NNNNNN", {200});
    l.EreignisAufnehmen(
        std::make_unique<TEKGEreignis>(eaPause1, "", 1, 1, 1, 0, 600, true, false, 0));
    l.EreignisAufnehmen(
        std::make_unique<TEKGEreignis>(eaVESPaar, "", 2, 3, 2, 90, -1, true, false, 0));
    // Two hours give four rows: the total in row 0, two full hours and a last one that ends with
    // the window. The vector holds two more than that, hence 6.
    EXPECT_EQ(l.EStatistikOrgSaveNeu(), 4);
    ASSERT_EQ(l.tcesOrgSave.size(), 6u);
    // Row 1 is the first hour, which contains both events; the total in row 0 has to agree with
    // it.
    EXPECT_EQ(l.tcesOrgSave[1].nEreignisse, 2);
    EXPECT_EQ(l.tcesOrgSave[1].nKomplexe, 2);  // the pair's beats; the pause adds none
    EXPECT_EQ(l.tcesOrgSave[0].nEreignisse, 2);
    EXPECT_NEAR(l.tcesOrgSave[2].dBeginn, kSchlaegeBeginn + 1 / 24.0, 1e-9);
    EXPECT_EQ(l.tcesOrgSave[3].dEnde, l.dtAnalyseEnde);

    std::vector<_TTCEStatistik> a(28);
    TMemoryStream s;
    EXPECT_TRUE(l.TCEStatistikSchreiben(a, 26, 3600, &s, 0));
    // 2512 bytes are a head of 16 and 26 records of 96.
    EXPECT_EQ(s.Size(), 2512);
    TMemoryStream leer;
    // Without rows nothing is written and the answer is false; the caller then records -1 as the
    // offset, as the end of this test shows.
    EXPECT_FALSE(l.TCEStatistikSchreiben(a, 0, 3600, &leer, 0));
    EXPECT_EQ(leer.Size(), 0);
    // A foreign section: one box, true, no rows.
    s.SetPosition(4);
    s.WriteInt32(2);
    // Starting values that differ from the expected ones, so that the reset of the count to 0 is
    // visible.
    int n = 7, intervall = 9;
    EXPECT_TRUE(l.TCEStatistikLesen(a, n, intervall, &s, 0));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(boxes.Count(), 1u);
    // Version 6 without time-course rows records -1.
    l.bStatOrgSave = l.bEStatOrgSave = true;
    l.nTCEStatistikOrgSaveAnzahl = 0;
    l.AnalyseDatenVonListeInBlob();
    EXPECT_EQ(Int(Blob(l), 196), -1);
}

TEST_F(LZEKGAnalyseBlob, AStatisticsSectionHoldsItsRecordsOrIsForeign)
{
    // A section of 3 records; the count must fit the bytes behind it.
    BlobProbe l;
    std::vector<_TLZEKGStatistik> a(5);
    // Slot 13 numbers the records from 10 upwards, so that the order can be checked after reading.
    // Five exist but three are written.
    for (int i = 0; i < 5; ++i)
        a[std::size_t(i)].Slot(13) = 10 + i;
    TMemoryStream s;
    ASSERT_TRUE(l.StatistikSchreiben(a, 3, 0, &s, 60));
    const std::string drei = s.Bytes();
    ASSERT_EQ(drei.size(), 16u + 3 * 416);
    // The section's head with another count, then the given bytes.
    const auto mitZahl = [&](int32_t n, const std::string& rest) {
        return drei.substr(0, 8) + std::string(reinterpret_cast<const char*>(&n), 4) +
               drei.substr(12, 4) + rest;
    };
    const std::string saetze = drei.substr(16);
    struct Fall {
        const char* name;
        std::string bytes;
        int anzahl;  // -1: foreign
    };
    // More bytes than the count needs are fine, while a count that needs more than there are makes
    // the section foreign. Zero records are valid and differ from a foreign section: no box
    // appears.
    const Fall faelle[] = {
        {"3 records", drei, 3},
        {"3 records and more bytes", drei + std::string(10, 'x'), 3},
        {"0 records", mitZahl(0, ""), 0},
        {"one record too many", mitZahl(4, saetze), -1},
        {"one byte short", drei.substr(0, drei.size() - 1), -1},
        {"negative count", mitZahl(-1, saetze), -1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        boxes.Clear();
        TMemoryStream in(f.bytes);
        std::vector<_TLZEKGStatistik> gelesen;
        int n = 7, intervall = 0;
        // The answer is true for a foreign section too, so the result alone does not tell whether
        // rows were read; the count and the box do.
        ASSERT_TRUE(l.StatistikLesen(gelesen, n, intervall, &in, 0, 0, 100));
        if (f.anzahl < 0) {
            EXPECT_EQ(n, 0);
            EXPECT_TRUE(gelesen.empty());
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().Caption, "Hinweis");
            continue;
        }
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(n, f.anzahl);
        EXPECT_EQ(intervall, 60);
        // The vector is made two entries longer than the count, so 3 records give 5.
        ASSERT_EQ(gelesen.size(), std::size_t(f.anzahl) + 2);
        for (int i = 0; i < f.anzahl; ++i)
            EXPECT_EQ(gelesen[std::size_t(i)].Slot(13), 10 + i);
    }
}

TEST_F(LZEKGAnalyseBlob, ManualEventsSurviveANewAnalysis)
{
    BlobProbe l;
    Fenster(l, 600);
    Schlaege(l, std::string(40, 'N'), {200});
    auto manuell =
        std::make_unique<TEKGEreignis>(eaManuell, "Schwindel", 5, 5, 1, 60, 0, false, true, 0);
    l.EreignisAufnehmen(std::move(manuell));
    // The second round shows whether the saved event piles up: a copy added once too often would
    // give 2.
    for (int runde = 0; runde < 2; ++runde) {
        // The order matters: both resets clear the lists, SKELEE fills them from the beats, and
        // then the manual events, which no beats can give, are put back.
        l.ResetEreignisListen();
        l.ResetSonderKomplexListen();
        ASSERT_TRUE(l.SKELEE(false, false));
        l.AddSavedManualEvents();
        ASSERT_EQ(Anzahl(l, eaManuell), 1);
        // The event has to stand once in the list of all events as well, not just in the list of
        // its own kind.
        int inAlle = 0;
        TEKGEreignisList* alle = l.ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
        for (int i = 0; i < alle->Count(); ++i)
            inAlle += alle->GetEKGEreignisse(i)->eArt == eaManuell;
        EXPECT_EQ(inAlle, 1);
    }
}

TEST_F(LZEKGAnalyseBlob, StripsToPrint)
{
    BlobProbe l;
    Fenster(l, 600);
    Schlaege(l, std::string(40, 'N'), {200});
    const auto neu = [&](_TEKGEreignisArt art, const char* text, int beginn, bool autom,
                         bool streifen) {
        auto e =
            std::make_unique<TEKGEreignis>(art, text, beginn, beginn, 1, 60, 0, autom, streifen, 0);
        // Taken before the move, which leaves e empty. From then on l owns the event, and the
        // pointer serves to recognise it in the lists.
        TEKGEreignis* roh = e.get();
        l.EreignisAufnehmen(std::move(e));
        return roh;
    };
    TEKGEreignis* m1 = neu(eaManuell, "Herzrasen", 9, false, true);
    TEKGEreignis* m2 = neu(eaManuell, "Schwindel", 12, false, true);
    // Not marked for a strip, so it must stay out although its text begins like the one asked for.
    // Of the 13 events added here, 12 are left for the strips.
    neu(eaManuell, "Schwindel am Abend", 14, false, false);
    TEKGEreignis* minHF = neu(eaMinHF, "", 20, true, true);
    TEKGEreignis* maxHF = neu(eaMaxHF, "", 3, true, true);
    for (int i : {30, 10, 2})
        neu(eaPatientenEreignis, "", i, false, true);
    for (int i : {25, 4, 18, 7, 33})
        neu(eaVES, "", i, true, true);
    int pat = -1, andere = -1;
    // The manual event with the given text comes first, then the lowest and highest rate, then the
    // remaining manual one. The VES and after them the patient events follow, each group sorted by
    // begin.
    l.ErzeugeTCStreifenToPrint(TLZEKGStreifenArten(), pat, andere, "Schwindel");
    TEKGEreignisList& streifen = *l.ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen);
    std::vector<TEKGEreignis*> reihe;
    for (int i = 0; i < streifen.Count(); ++i)
        reihe.push_back(streifen.GetEKGEreignisse(i));
    ASSERT_EQ(reihe.size(), 12u);
    EXPECT_EQ(std::vector<TEKGEreignis*>(reihe.begin(), reihe.begin() + 4),
              (std::vector<TEKGEreignis*>{m2, minHF, maxHF, m1}));
    std::vector<int> beginne;
    for (std::size_t i = 4; i < reihe.size(); ++i)
        beginne.push_back(reihe[i]->nBeginn);
    EXPECT_EQ(beginne, (std::vector<int>{4, 7, 18, 25, 33, 2, 10, 30}));
    // Three patient events, and 9 others: 12 strips altogether.
    EXPECT_EQ(pat, 3);
    EXPECT_EQ(andere, 9);
    EXPECT_TRUE(minHF->bDrucken);

    // No manual event is singled out now, so both follow the extremes in order of their begin, 9
    // before 12. The count stays 12: the list is built anew, not added to.
    l.ErzeugeTCStreifenToPrint(TLZEKGStreifenArten(), pat, andere, "");
    EXPECT_EQ(streifen.GetEKGEreignisse(0), minHF);
    EXPECT_EQ(streifen.GetEKGEreignisse(2), m1);
    EXPECT_EQ(streifen.GetEKGEreignisse(3), m2);
    EXPECT_EQ(streifen.Count(), 12);

    // Deleting the maximum list takes its events out of the strips too.
    EXPECT_TRUE(l.EreignisListeLoeschen(l.ekgellEreignisse->GetEKGEreignisListenByType(eaMaxHF)));
    EXPECT_EQ(streifen.Count(), 11);
    EXPECT_EQ(streifen.IndexOf(maxHF), -1);
    EXPECT_EQ(Anzahl(l, eaMaxHF), 0);
    // 13 events were added, and the one maximum is gone from here too.
    EXPECT_EQ(Anzahl(l, eaAlle), 12);
}

TEST_F(LZEKGAnalyseBlob, StatisticsExport)
{
    BlobProbe l;
    Fenster(l, 84600);  // 23.5 hours
    Schlaege(l, "NNNVNNN", {200});
    l.StatistikNeu(3600, false, 0, 100);
    l.StatistikEditNeu();
    TStringList liste;
    // An old line that must be gone afterwards, since the header is expected at index 0.
    liste.Add("alt");
    l.GetStatistikASCII(liste);
    // The header, 24 hours (the last one only half filled) and the line with the total.
    ASSERT_EQ(liste.Count(), 1 + 24 + 1);
    EXPECT_EQ(liste[0],
              "Zeit,Anzahl,Min. HF,Mittl. HF,Max. HF,VES,VES Paar,VES Salve,SVES,SVES "
              "Paar,SVES Salve,Pause  2.0,Pause  2.5,Pause  3.0,Bigeminus,Unbekannt,"
              "Gelöscht,Ereignisse gelöscht,Schläge mit Ereignissen gelöscht");
    // 200 samples between beats at 200 per second make a mean rate of 60. VES stays 0 despite the
    // V beat, because no event lists were made.
    EXPECT_EQ(liste[1], "08:15:00,7,0,60,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // rfind from position 0 finds the text only at the very start, so this asks for the beginning
    // of the line.
    EXPECT_EQ(liste[2].rfind("09:15:00,0,", 0), 0u);
    EXPECT_EQ(liste[25].rfind("Gesamt,7,", 0), 0u);

    // Deleted beats against the saved statistics.
    l.StatistikOrgSaveNeu();
    l.lzsStatistikEdit[1].Slot(12) = 5;
    {
        // The braces close the key before the export runs; the second block removes the value
        // again, so that the extended form does not stay switched on.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Marovin24\\Batch", true));
        reg.WriteBool("bErwStatExp", true);
    }
    auto erweitert = l.GetStatistikASCII();
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Marovin24\\Batch", true));
        reg.DeleteValue("bErwStatExp");
    }
    // 29 commas are 30 columns, matching the line below: 5 values, 22 zeros and 3 for what was
    // deleted.
    EXPECT_EQ(std::count((*erweitert)[0].begin(), (*erweitert)[0].end(), ','), 29);
    EXPECT_EQ((*erweitert)[0].rfind(
                  "Zeit,Anzahl,Min. HF,Mittl. HF,Max. HF,V tot.,VES,VES Paar,V in Paar,", 0),
              0u);
    std::string zeile = "08:15:00,5,0,60,0";
    for (int i = 0; i < 22; ++i)
        zeile += ",0";
    EXPECT_EQ((*erweitert)[1], zeile + ",2,0,0");  // two beats deleted

    // Without edited statistics: the header alone.
    l.nStatistikEditAnzahl = 0;
    l.lzsStatistikEdit.clear();
    EXPECT_EQ(l.GetStatistikASCII()->Count(), 1);
}

TEST_F(LZEKGAnalyseBlob, HeartRateExtremesFromTheTrend)
{
    BlobProbe l;
    Fenster(l, 7200);
    Schlaege(l, "NNNNNNNN", {200});
    // Two hours give 4 rows, and 120 minutes give 122. The vectors are two entries longer, as the
    // statistics keep them.
    l.nStatistikAnzahl = 4;
    l.nStatistikIntervall = 3600;
    l.lzsStatistik.assign(6, _TLZEKGStatistik{});
    l.nStatistikTrendAnzahl = 122;
    l.nStatistikTrendIntervall = 60;
    l.lzsStatistikTrend.assign(124, _TLZEKGStatistik{});
    // Fills just the first hour: 70 throughout, with 50 in minute 30 and 110 in minutes 45 and 50.
    // Minute j begins j - 1 minutes after the start.
    for (int j = 1; j <= 60; ++j) {
        l.lzsStatistikTrend[std::size_t(j)].Slot(8) = j == 30 ? 50 : j == 45 || j == 50 ? 110 : 70;
        l.lzsStatistikTrend[std::size_t(j)].dBeginn = kSchlaegeBeginn + (j - 1) / 1440.0;
    }
    ASSERT_TRUE(l.StatistikHFMinMaxAusStatistikTrend());
    const _TLZEKGStatistik& i1 = l.lzsStatistik[1];
    EXPECT_EQ(i1.Slot(6), 50);
    EXPECT_EQ(i1.Slot(7), 110);
    EXPECT_EQ(i1.GetdMinHFZeit(), l.lzsStatistikTrend[30].dBeginn);
    EXPECT_EQ(i1.GetdMaxHFZeit(), l.lzsStatistikTrend[45].dBeginn);  // the first of a tie
    // The second hour has no rates. It keeps 999 as minimum, 0 as maximum and no time, and must
    // not spoil the total in row 0.
    EXPECT_EQ(l.lzsStatistik[2].Slot(6), 999);
    EXPECT_EQ(l.lzsStatistik[2].Slot(7), 0);
    EXPECT_EQ(l.lzsStatistik[2].GetdMinHFZeit(), 0.0);
    EXPECT_EQ(l.lzsStatistik[0].Slot(6), 50);
    EXPECT_EQ(l.lzsStatistik[0].Slot(7), 110);

    // A day of minutes as candidates: the lists keep their cap of the extremes.
    l.nStatistikTrendAnzahl = 1442;
    l.lzsStatistikTrend.assign(1444, _TLZEKGStatistik{});
    for (int j = 1; j <= 1440; ++j) {
        // Rates run from 40 to 139. 40 occurs 14 times and 41 occurs 15 times, so a list of the
        // lowest stays at 41 or below as long as its cap is no more than 29.
        l.lzsStatistikTrend[std::size_t(j)].Slot(8) = 40 + j % 100;
        l.lzsStatistikTrend[std::size_t(j)].dBeginn = kSchlaegeBeginn + (j - 1) / 1440.0;
    }
    // With the minimum as the one chosen kind, the maximum list has to stay empty, and the list of
    // all events holds the minima alone.
    l.lzahHeader.eaEreignisArten = TEKGEreignisArten();
    l.lzahHeader.eaEreignisArten << eaMinHF;
    ASSERT_TRUE(l.EKGEMinMaxHFAusTrend());
    TEKGEreignisList& minListe = *l.ekgellEreignisse->GetEKGEreignisListenByType(eaMinHF);
    ASSERT_EQ(minListe.Count(), l.Einstellungen.nMaxEreignisse);
    for (int i = 0; i < minListe.Count(); ++i)
        EXPECT_LE(minListe.GetEKGEreignisse(i)->nHF, 41);
    EXPECT_EQ(Anzahl(l, eaMaxHF), 0);
    EXPECT_EQ(Anzahl(l, eaAlle), l.Einstellungen.nMaxEreignisse);

    // The marked extremes into the edited totals.
    l.StatistikEditNeu();
    // An entry from the middle of the list is marked, so the total must follow the mark and not
    // simply take the first event.
    minListe.GetEKGEreignisse(3)->bStreifen = true;
    ASSERT_TRUE(l.EKGEMinMaxHF2StatEditGesamt());
    EXPECT_EQ(l.lzsStatistikEdit[0].Slot(6), minListe.GetEKGEreignisse(3)->nHF);
}
