// The interpretation library's run on a Holter recording: files handed over
// and taken back, the beat, ST, event and QT files read into the lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HESTreiber.h"
#include "HolterTestSupport.h"
#include "SyntheticEcg.h"
#include "analysis/HESInterpretation.h"
#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcblob.h"
#include "support/TempDir.h"

namespace {

// Fixed start shared by the recordings here. Expected positions count from the start of the
// recording, so no result depends on the day the tests run.
const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

// Points the runtime folder (the lock of the library run) at a folder.
class ScopedRuntimeDir : public ScopedEnv {
public:
    explicit ScopedRuntimeDir(const std::string& path) : ScopedEnv("XDG_RUNTIME_DIR", path) {}
};

// Gives each test its own temporary folder, data module and message recorder. Tests obtain an
// examination from Untersuchung(), set a driver in host_->hls where a library run is wanted, and
// read the outcome through Inhalt(), Liste() and the beat list.
class LZEKGHESImport : public SuiteSettings {
protected:
    LZEKGHESImport()
    {
        // The raw file path is pointed into the test's temporary folder before any examination
        // exists, so raw files written by a test land there and not in a configured folder.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("asRawFilePath", tmp_.Path() + "/RAW/");
        ForceDirectories(tmp_.Path() + "/RAW/");
        dm_ = NewComponent<TdmPat>(host_.get());
    }

    // A library examination of 3 channels, 2 bytes per point, 200 per second,
    // lasting the given seconds.
    std::unique_ptr<TLangzeitEKG> Untersuchung(int sekunden = 60)
    {
        // Start and end are day fractions, hence the division by 86400: 60 seconds add 60 / 86400
        // of a day to kBeginn. The floating-point divisor matters, since an integer division would
        // give 0 for less than a day.
        auto l = std::make_unique<TLangzeitEKG>("", dm_, nullptr, true);
        l->SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kBeginn, kBeginn + sekunden / 86400.0, 3,
                                         2, 200, 0.0025, nullptr, 0, nullptr, 0, true);
        // No waiting time for the run, so the tests do not pause.
        l->nHESWarteZeitMS = 0;
        return l;
    }
    // Imports the samples of the given channel 1 (channels 2 and 3 zero)
    // behind the library header into the signal blob or a raw file.
    void Signal(TLangzeitEKG& l, const std::vector<short>& kanal1, bool rawFile)
    {
        // The header is written into the examination first, because LoadFromFile puts it in front
        // of the samples it imports.
        auto kopf = MakeComponent<THESInterpretation>();
        kopf->FillHeader(l.abHESHeader.data(), "PAT-1", 'M', 20000, 50, 80, 180, kBeginn, false, 0,
                         3, 5000, 4900, 12, 5000, 50, 4, 74, 0);
        std::string daten;
        // The channels are interleaved point by point, each value as two bytes with the low one
        // first. A sample of 5 becomes 05 00 00 00 00 00, six bytes per point.
        for (short s : kanal1)
            for (int k = 0; k < 3; ++k) {
                const short v = k == 0 ? s : short(0);
                daten += char(v & 0xFF);
                daten += char((v >> 8) & 0xFF);
            }
        const std::string datei = tmp_.Path() + "/rekorder.dat";
        WriteFileAtomic(datei, daten);
        // The result counts the 1024 header bytes too: 200 points of 6 bytes give 1024 + 1200 =
        // 2224. A failed ASSERT in this helper ends only the helper, and the calling test goes on.
        ASSERT_EQ(l.LoadFromFile(datei, 0, rawFile), 1024 + int(daten.size()));
    }
    static TEigenschaft& Inhalt(TLangzeitEKG& l) { return *l.bdSignal->EsName("Inhalt"); }
    static TEKGEreignisList& Liste(TLangzeitEKG& l, _TEKGEreignisArt art)
    {
        // Returns a reference into the examination's own lists, so it must not outlive the
        // examination.
        return *l.ekgellEreignisse->GetEKGEreignisListenByType(art);
    }

    // The declaration order matters: tmpdir_ takes its path from tmp_, and members are destroyed
    // in reverse, so the redirection ends before the folder goes. dm_ is filled in the constructor
    // body, when host_ already exists.
    TempDir tmp_;
    ScopedTmpDir tmpdir_{tmp_.Path()};
    TMessageBoxRecorder boxes_;
    std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
    TdmPat* dm_ = nullptr;
};

// Expected beat: R position in samples, class letter, and the ST values of the three leads as they
// stand in elements 1 to 3 of anHESWerte.
struct Schlag {
    int nRPos;
    char cClass;
    int16_t st1, st2, st3;
};
// Expected event. Begin and end are negative sample positions, nAnzahl is the duration in
// milliseconds, and nHF is the heart rate, or -1 when there is none.
struct Ereignis {
    _TEKGEreignisArt eArt;
    int nBeginn, nEnde, nAnzahl, nHF;
};

// Three header lines come before the first data row of an ST file. The constant alone therefore
// stands for a table without rows.
const std::string kSTKopf = "HES STF 1\r\nZeit Ableitungen\r\nms uV\r\n";

// A row of the ST file: time and the three leads in words 3, 8 and 13.
std::string STZeile(int zeit, int a, int b, int c)
{
    std::string z = std::to_string(zeit);
    // Words without a meaning for the test are 7, so a reader that takes the wrong column shows up
    // in the result. STZeile(1000, 1000, 29999, -500) gives "1000 7 1000 7 7 7 7 29999 7 7 7 7
    // -500 7 7 7".
    for (int w = 2; w <= 16; ++w)
        z += " " + std::to_string(w == 3 ? a : w == 8 ? b : w == 13 ? c : 7);
    return z + "\r\n";
}

}  // namespace

// Runs the whole way from the library's result files to the lists, with a driver that supplies
// prepared files. The beats are checked after HESAnalyse, the events only after
// HESEreignisse2EreignisListe, which reads them in a second step.
TEST_F(LZEKGHESImport, ResultFilesIntoBeatsAndEvents)
{
    // The expected values fit a division by 4.9: 1000 gives 204, -500 gives -102 and 50 gives 10.
    // The value 29999 comes out as 0.
    const std::string st = kSTKopf + STZeile(1000, 1000, 29999, -500) + STZeile(2600, 50, 29999, 0);
    // Time in milliseconds and a class code per row. The last row has no line end on purpose and
    // must still be read.
    const std::string beats = "HES BTF 1\r\n1 1000 1\r\n2 1800 10\r\n3 2600 5\r\n4 3400 0";
    struct Fall {
        const char* name;
        std::string btf, stf, etf, qtf;
        std::vector<Schlag> schlaege;
        std::vector<Ereignis> ereignisse;
    };
    // A time t lands at t / 5 + 10, so 1000 gives 210 and 1800 gives 370. The beat at 1800 carries
    // the values of the ST row at 2600, the next one in time. The beat at 3400 has no later row
    // and keeps zeros.
    const std::vector<Schlag> vier = {
        {210, 'N', 204, 0, -102}, {370, 'V', 10, 0, 0}, {530, 'A', 10, 0, 0}, {690, 'U', 0, 0, 0}};
    // In the event case code 50 is a suspected and 51 a confirmed fibrillation, and code 30 yields
    // no event. The adjoining rows at 10000 and 12000 become one event of 2000 + 1000 = 3000 ms,
    // from -2000 to -2600, with the mean rate (70 + 80) / 2 = 75. The change of code at 13000
    // starts a new event. The QT value 29999 leaves the last one without a rate.
    const std::vector<Fall> faelle = {
        {"ohne Zeilenende", beats, st, "HES ETF 1 0", "HES QTF 1 0", vier, {}},
        {"mit Zeilenende",
         beats + "\r\n",
         st + "\r\n",
         "HES ETF 1 0\r\n",
         "HES QTF 1 0\r\n",
         vier,
         {}},
        {"Ereignisse",
         "HES BTF 1\n",
         kSTKopf,
         "HES ETF 1 0\r\n1 9999 50 1000\r\n2 10000 50 2000\r\n3 12000 50 1000\r\n"
         "4 13000 51 500\r\n5 13500 50 500\r\n6 20000 30 800\r\n7 20000 51 1000\r\n",
         "HES QTF 1 0\r\n10000 0 0 70\r\n12000 0 0 80\r\n13000 0 0 90\r\n13500 0 0 80\r\n"
         "20000 0 0 29999\r\n",
         {},
         {{eaVerdachtVorhofflimmern, -2000, -2600, 3000, 75},
          {eaVorhofflimmern, -2600, -2700, 500, 90},
          {eaVerdachtVorhofflimmern, -2700, -2800, 500, 80},
          {eaVorhofflimmern, -4000, -4200, 1000, -1}}},
    };
    auto treiber = MakeComponent<SchreibTreiber>();
    host_->hls = treiber.get();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto l = Untersuchung();
        l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
        // The extension selects the result file, and the text is its content. The map is replaced
        // for each case, so nothing of the case before remains in it.
        treiber->dateien = {{".btf", f.btf}, {".stf", f.stf}, {".etf", f.etf}, {".qtf", f.qtf}};
        ASSERT_TRUE(l->HESAnalyse(false, false)) << l->GetasHESFehler();
        EXPECT_TRUE(treiber->lteGesehen);
        EXPECT_EQ(treiber->nLTEPar1, 60);
        EXPECT_EQ(treiber->nLTEPar2, 100);
        EXPECT_EQ(treiber->nLTEPar3, 450);
        // Matches the 60 seconds that Untersuchung() uses by default.
        EXPECT_EQ(treiber->nAufnahmedauer, 60);
        EXPECT_EQ(ExtractFileName(treiber->asPMFile), "Dummy.pmf");

        const TEKGKomplexList& k = *l->ekgklKomplexe;
        // Must stop the test on a mismatch, because the loop uses the same index for the expected
        // beats.
        ASSERT_EQ(k.Count(), int(f.schlaege.size()));
        for (int i = 0; i < k.Count(); ++i) {
            const TEKGKomplex& b = *k.GetEKGKomplexe(i);
            const Schlag& s = f.schlaege[std::size_t(i)];
            EXPECT_EQ(b.nRPos, s.nRPos) << i;
            EXPECT_EQ(b.cClass, s.cClass) << i;
            // The whole array is compared, so a value written outside elements 1 to 3 fails too.
            EXPECT_EQ(b.anHESWerte, (std::array<int16_t, 7>{0, s.st1, s.st2, s.st3, 0, 0, 0})) << i;
            EXPECT_TRUE(b.bErweitert);
            EXPECT_EQ(b.nOnset, 10);
            EXPECT_EQ(b.nOffset, 10);
        }
        if (k.Count() == 4) {
            // 160 samples apart; the interval after the 'A' beat is its whole distance.
            EXPECT_EQ(k.GetEKGKomplexe(0)->nBegin, 24);
            EXPECT_EQ(k.GetEKGKomplexe(0)->nRRDist, 160);
            // The end of beat 0 and the begin of beat 1 share the distance between them: 96 + 64 =
            // 160 samples.
            EXPECT_EQ(k.GetEKGKomplexe(0)->nEnd, 96);
            EXPECT_EQ(k.GetEKGKomplexe(1)->nBegin, 64);
            EXPECT_EQ(k.GetEKGKomplexe(2)->nRRDist, 160);
            EXPECT_EQ(k.GetEKGKomplexe(2)->nEnd, 0);
            EXPECT_EQ(k.GetEKGKomplexe(3)->nBegin, 0);
        }

        TEKGEreignisArten arten;
        // eaVES is asked for along with the fibrillation kinds. It does not make the call fail,
        // and its list is expected to stay empty further down.
        arten << eaVerdachtVorhofflimmern << eaVorhofflimmern << eaVES;
        ASSERT_TRUE(l->HESEreignisse2EreignisListe(arten));
        std::vector<Ereignis> gelesen;
        for (_TEKGEreignisArt art : {eaVerdachtVorhofflimmern, eaVorhofflimmern})
            for (int i = 0; i < Liste(*l, art).Count(); ++i) {
                const TEKGEreignis& e = *Liste(*l, art).GetEKGEreignisse(i);
                // The duration is not in nDauer, which stays -1, but in nAnzahl.
                EXPECT_EQ(e.nDauer, -1);
                EXPECT_TRUE(e.bAuto);
                gelesen.push_back({e.eArt, e.nBeginn, e.nEnde, e.nAnzahl, e.nHF});
            }
        // The events were collected kind by kind and have to be brought into time order. Positions
        // are negative, so the larger value is the earlier one: -2000 comes before -2600.
        std::sort(gelesen.begin(), gelesen.end(),
                  [](const Ereignis& a, const Ereignis& b) { return a.nBeginn > b.nBeginn; });
        ASSERT_EQ(gelesen.size(), f.ereignisse.size());
        for (std::size_t i = 0; i < gelesen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(gelesen[i].eArt, f.ereignisse[i].eArt);
            EXPECT_EQ(gelesen[i].nBeginn, f.ereignisse[i].nBeginn);
            EXPECT_EQ(gelesen[i].nEnde, f.ereignisse[i].nEnde);
            EXPECT_EQ(gelesen[i].nAnzahl, f.ereignisse[i].nAnzahl);
            EXPECT_EQ(gelesen[i].nHF, f.ereignisse[i].nHF);
        }
        // The common list holds the events of both kinds, four in the event case and none in the
        // others.
        EXPECT_EQ(Liste(*l, eaAlle).Count(), int(f.ereignisse.size()));
        EXPECT_EQ(Liste(*l, eaVES).Count(), 0);
        // The results are kept in the archive, the blobs writable as before.
        EXPECT_EQ(Content(*l->lzekgHES->EsName("BeatTable")), f.btf);
        EXPECT_EQ(Content(*l->lzekgHES->EsName("QTInt")), f.qtf);
        for (const char* blob : {"BeatTable", "ST", "EventTable", "QTInt"})
            EXPECT_FALSE(l->lzekgHES->EsName(blob)->bReadOnly) << blob;
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGHESImport, ConfirmingAtrialFibrillationAndSelectionsWithoutLibraryKinds)
{
    auto l = Untersuchung();
    l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
    // Neither kind here is one the library's event table supplies, so the call reports that it did
    // nothing.
    TEKGEreignisArten ohne;
    ohne << eaVES << eaPause1;
    EXPECT_FALSE(l->HESEreignisse2EreignisListe(ohne));
    // The files are missing: an error, not a success.
    TEKGEreignisArten mit;
    mit << eaVorhofflimmern;
    EXPECT_FALSE(l->HESEreignisse2EreignisListe(mit));

    // The events go into the common list only. EreignisseAufListenVerteilen then has to put them
    // into the list of their kind.
    for (int beginn : {-3000, -1000})
        l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->AddEKGEreignis(new TEKGEreignis(
            eaVerdachtVorhofflimmern, "", beginn, beginn - 100, 1, 80, -1, true, false, 0));
    l->EreignisseAufListenVerteilen();
    TEKGEreignisList& verdacht = Liste(*l, eaVerdachtVorhofflimmern);
    TEKGEreignisList& bestaetigt = Liste(*l, eaVorhofflimmern);
    ASSERT_EQ(verdacht.Count(), 2);
    // With two suspected events the valid indexes are 0 and 1. An index on either side is refused
    // and both lists stay as they were.
    EXPECT_FALSE(l->HESChangeCVFF2VFF(-1));
    EXPECT_FALSE(l->HESChangeCVFF2VFF(2));
    EXPECT_EQ(verdacht.Count(), 2);
    EXPECT_EQ(bestaetigt.Count(), 0);

    // The pointer is taken before the call, as the event leaves this list. Comparing it afterwards
    // shows that the same object moved and was not replaced by a copy.
    TEKGEreignis* e = verdacht.GetEKGEreignisse(1);
    EXPECT_TRUE(l->HESChangeCVFF2VFF(1));
    EXPECT_EQ(e->eArt, eaVorhofflimmern);
    EXPECT_EQ(verdacht.Count(), 1);
    ASSERT_EQ(bestaetigt.Count(), 1);
    EXPECT_EQ(bestaetigt.GetEKGEreignisse(0), e);
    // The common list keeps both events, since a confirmation changes the kind and adds nothing.
    EXPECT_EQ(Liste(*l, eaAlle).Count(), 2);
}

// Uses the real library on a generated signal, so it checks rules such as tolerance and class
// instead of exact file contents. It also checks that a successful run hands the signal back
// unchanged.
TEST_F(LZEKGHESImport, ARunOfTheLibraryOnASyntheticRecording)
{
    // A runtime folder of its own keeps the lock of this run apart from other runs on the same
    // machine.
    TempDir laufzeit;
    ScopedRuntimeDir runtime(laufzeit.Path());
    auto treiber = MakeComponent<THESInterpretation>();
    treiber->asLibraryDir = HES_LIBRARY_DIR;
    host_->hls = treiber.get();

    auto l = Untersuchung(30);
    TSyntheticEcg ekg(30 * TSyntheticEcg::kRate);
    const std::vector<long> r = ekg.AddTrain(TSyntheticEcg::kRate / 2, ekg.Length() - 100, 75);
    Signal(*l, ekg.Samples(), false);
    TEigenschaft& e = Inhalt(*l);
    const std::string datei = e.asFileName;
    const std::string signal = Content(e);
    // A position in the middle of the signal, so that a run which leaves the stream at its start
    // or end is noticed.
    e.stmAktuell->SetPosition(1500);

    ASSERT_TRUE(l->HESAnalyse(false, false)) << l->GetasHESFehler();
    EXPECT_EQ(e.asFileName, datei);
    EXPECT_TRUE(e.bTempFile);
    EXPECT_EQ(e.nSpeicherort, 1);
    // Compared before Content reads the blob again, so that reading cannot influence the result.
    EXPECT_EQ(e.stmAktuell->Position(), 1500);
    EXPECT_EQ(Content(e), signal);

    // Every generated R after the detector's learning phase has a normal
    // beat at library time / 5 + 10.
    const TEKGKomplexList& k = *l->ekgklKomplexe;
    EXPECT_LE(k.Count(), int(r.size()));
    // 1800 samples are 9 seconds at 200 per second. The last 130 samples, 0.65 seconds, are left
    // out as well, so beats from 1800 up to 5869 are checked.
    constexpr long kGelernt = 1800, kEnde = 30 * 200 - 130;
    for (long pos : r) {
        if (pos < kGelernt || pos >= kEnde)
            continue;
        bool gefunden = false;
        for (int i = 0; i < k.Count(); ++i) {
            const TEKGKomplex& b = *k.GetEKGKomplexe(i);
            // The fixed offset of 10 is taken off first, then 5 samples or 25 ms of deviation are
            // allowed. For an R at 2000 a normal beat from 2005 to 2015 counts.
            gefunden |= std::abs(b.nRPos - 10 - pos) <= 5 && b.cClass == 'N';
        }
        EXPECT_TRUE(gefunden) << "R bei " << pos;
    }
    for (const char* blob : {"BeatTable", "EventTable", "QTInt", "ST"})
        EXPECT_FALSE(Content(*l->lzekgHES->EsName(blob)).empty()) << blob;
    EXPECT_EQ(Content(*l->lzekgHES->EsName("BeatTable")).substr(0, 9), "HES BTF 1");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Covers two ways to fail, a driver that throws and a library folder that does not exist, each
// with three storage places of the signal. After each run the signal, its stream position and the
// archive are compared with what was noted before.
TEST_F(LZEKGHESImport, AFailedRunLeavesSignalAndArchiveAsTheyWere)
{
    auto treiber = MakeComponent<SchreibTreiber>();
    auto ohneBibliothek = MakeComponent<THESInterpretation>();
    ohneBibliothek->asLibraryDir = tmp_.Path() + "/keine";
    TempDir laufzeit;
    ScopedRuntimeDir runtime(laufzeit.Path());
    treiber->werfen = true;
    for (THESInterpretation* hls :
         {static_cast<THESInterpretation*>(treiber.get()), ohneBibliothek.get()}) {
        // 0 fills the signal blob directly, 1 imports into the blob, 2 imports into a raw file.
        for (int ort : {0, 1, 2}) {
            SCOPED_TRACE(std::string(hls == treiber.get() ? "wirft" : "fehlt") + " " +
                         std::to_string(ort));
            host_->hls = hls;
            auto l = Untersuchung();
            if (ort == 0) {
                Fill(Inhalt(*l), std::string(2000, 's'));
                // This branch does not go through LoadFromFile, so the archive's file name is set
                // by hand.
                l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
            } else {
                Signal(*l, std::vector<short>(200, 5), ort == 2);
            }
            // Old results with recognisable text, so that a blob emptied or overwritten by the
            // failed run is noticed.
            for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
                Fill(*l->lzekgHES->EsName(d.property), std::string("alt ") + d.property);
            Fill(*l->lzekgHES->EsName("PatEvents"), "markierungen");
            TEigenschaft& e = Inhalt(*l);
            const std::string signal = Content(e);
            const std::string datei = e.asFileName;
            const bool temp = e.bTempFile, raw = e.bRawFile;
            // Lies inside the signal in each case, which is 2000 bytes long when filled and 2224
            // when imported.
            e.stmAktuell->SetPosition(1234);
            boxes_.Clear();

            EXPECT_FALSE(l->HESAnalyse(true, true));
            EXPECT_FALSE(l->GetasHESFehler().empty());
            ASSERT_EQ(boxes_.Count(), 1u);
            // The user sees the same text that the examination keeps as its error.
            EXPECT_EQ(boxes_.Last().Text, l->GetasHESFehler());
            EXPECT_EQ(e.stmAktuell->Position(), 1234);
            EXPECT_EQ(Content(e), signal);
            // Only the throwing driver records what it received. It had the complete signal before
            // it failed.
            if (hls == treiber.get()) {
                EXPECT_EQ(treiber->ecgGesehen, signal);
            }
            // A directly filled blob starts at place 0 and stands at 1 after the attempt, while a
            // raw file stays at 2.
            EXPECT_EQ(e.nSpeicherort, ort == 2 ? 2 : 1);
            EXPECT_EQ(e.bRawFile, raw);
            // For the directly filled blob the storage place changes, so its file name and
            // temporary flag are not compared.
            if (ort != 0) {
                EXPECT_EQ(e.asFileName, datei);
                EXPECT_EQ(e.bTempFile, temp);
            }
            for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
                EXPECT_EQ(Content(*l->lzekgHES->EsName(d.property)),
                          std::string("alt ") + d.property);
            EXPECT_EQ(Content(*l->lzekgHES->EsName("PatEvents")), "markierungen");
            EXPECT_EQ(l->ekgklKomplexe->Count(), 0);
        }
    }
    // Without a driver nothing is handed over.
    host_->hls = nullptr;
    auto l = Untersuchung();
    Fill(Inhalt(*l), "roh");
    boxes_.Clear();
    EXPECT_FALSE(l->HESAnalyse(false, false));
    // Still the place that Fill gives, which shows that the signal was not even moved to a file.
    EXPECT_EQ(Inhalt(*l).nSpeicherort, 0);
    EXPECT_EQ(boxes_.Count(), 1u);
}

// A damaged event table from outside (kept with the result-file harness's
// inputs): atrial fibrillation of 500 ms and of 2^31 - 1 ms at the same time
// in a recording of one hour. The episode longer than the recording is left
// out with a notice; the fibrillation time is the other one's.
TEST_F(LZEKGHESImport, AnEpisodeLongerThanTheRecordingIsLeftOutWithANotice)
{
    // The environment variable must be set, because a std::string cannot be built from the null
    // pointer that getenv returns otherwise.
    std::ifstream datei(std::string(std::getenv("ORVANO_SOURCE_DIR")) +
                            "/tests/fuzz/regressions/holter_result_files/af-duration-sum-overflow",
                        std::ios::binary);
    ASSERT_TRUE(datei);
    const std::string bytes((std::istreambuf_iterator<char>(datei)),
                            std::istreambuf_iterator<char>());
    // The input holds the four result files in one. Their order is that of the extensions below.
    const auto teile = fuzz::Parts(bytes, 4);

    constexpr int kSekunden = 3600, kIntervall = 600;
    auto l = Untersuchung(kSekunden);
    // No library run takes place here, so the state it would leave is set by hand: the library
    // flag, the analysed range and the analysis times.
    l->SetbHES(true);
    l->lzahHeader.nErsterSample = 0;
    l->lzahHeader.nLetzterSample = 200 * kSekunden - 1;
    // 720000 points of 3 channels with 2 bytes each, 4320000 bytes. The last sample index is
    // therefore 719999.
    l->lzahHeader.nAnalyseBytes = 200 * kSekunden * 2 * 3;
    l->dtAnalyseBeginn = kBeginn;
    l->dtAnalyseEnde = kBeginn + kSekunden / 86400.0;
    l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
    const char* const endungen[] = {".btf", ".stf", ".etf", ".qtf"};
    for (std::size_t i = 0; i < 4; ++i)
        WriteFileAtomic(l->lzekgHES->DateiName(endungen[i]), std::string(teile[i]));

    TEKGEreignisArten arten;
    arten << eaVerdachtVorhofflimmern << eaVorhofflimmern;
    // Leaving out a row does not make the reading fail. The notice checked below is the only sign
    // of it.
    ASSERT_TRUE(l->HESEreignisse2EreignisListe(arten));
    std::vector<_TLZEKGStatistik> a;
    // One hour in steps of 600 seconds makes six intervals, and the call returns 8. The 500 ms
    // appear in a[1] and again in a[0], but not in a[2].
    ASSERT_EQ(l->StatistikErzeugen(a, kIntervall, false, 0, 100), 8);
    EXPECT_EQ(a[1].Slot(73), 500);
    EXPECT_EQ(a[2].Slot(73), 0);
    EXPECT_EQ(a[0].Slot(73), 500);

    EXPECT_EQ(Liste(*l, eaVerdachtVorhofflimmern).Count(), 1);
    EXPECT_EQ(Liste(*l, eaVorhofflimmern).Count(), 0);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes_.Last().Text,
              "Die Ereignistabelle der Interpretation enthält 1 Ereignis, dessen Dauer nicht "
              "in die Aufzeichnung passt. Es wurde nicht übernommen.");
}

// An episode fits when it ends at the recording's end at the latest; one a
// millisecond longer, or one of negative duration, is left out.
TEST_F(LZEKGHESImport, AnEpisodeEndingAtTheRecordingsEndFits)
{
    auto l = Untersuchung(60);
    l->lzekgHES->EsName("FileName")->vWert = Variant("LZH0001");
    // The recording lasts 60000 ms. The first row ends at 10000 + 50000 = 60000 and fits, the
    // second ends at 60001, and the third has a duration of -1.
    WriteFileAtomic(l->lzekgHES->DateiName(".etf"),
                    "HES ETF 1 0\r\n1 10000 51 50000\r\n2 50000 50 10001\r\n3 55000 50 -1\r\n");
    WriteFileAtomic(l->lzekgHES->DateiName(".qtf"), "HES QTF 1 0\r\n");
    TEKGEreignisArten arten;
    arten << eaVerdachtVorhofflimmern << eaVorhofflimmern;
    ASSERT_TRUE(l->HESEreignisse2EreignisListe(arten));
    ASSERT_EQ(Liste(*l, eaVorhofflimmern).Count(), 1);
    EXPECT_EQ(Liste(*l, eaVorhofflimmern).GetEKGEreignisse(0)->nAnzahl, 50000);
    EXPECT_EQ(Liste(*l, eaVerdachtVorhofflimmern).Count(), 0);
    ASSERT_EQ(boxes_.Count(), 1u);
    // Two rows were left out, yet there is one notice, with the count and the plural form in its
    // text.
    EXPECT_NE(boxes_.Last().Text.find("enthält 2 Ereignisse"), std::string::npos);
}
