// The recording of a Holter examination: raw header, import, pacemaker
// spikes, the header read back, the recording values and the analysis header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "analysis/EKGAnal.h"
#include "analysis/HESInterpretation.h"
#include "db/RecordProbes.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "platform/sys/TempFiles.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/HolterBytes.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edcPacerSpike.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

const TDateTime kBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

// A detector that counts the resets of its two filters.
struct ZaehlAnalyse : TEKGAnalyse {
    using TEKGAnalyse::TEKGAnalyse;
    // Counts a reset, which is a call with init 1 and sample 0, and passes the call on, so the
    // filter works as it does without the counter.
    short lpfilt(short d, short init) override
    {
        lp += init == 1 && d == 0;
        return TEKGAnalyse::lpfilt(d, init);
    }
    short hpfilt(short d, short init) override
    {
        hp += init == 1 && d == 0;
        return TEKGAnalyse::hpfilt(d, init);
    }
    int lp = 0, hp = 0;
};

std::string Int32(int32_t v)
{
    // Takes the four bytes as they lie in memory, the form in which the header and the spike
    // blocks are compared below.
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// A recorder file that starts with its own raw header.
std::string MitEigenemKopf(const std::string& daten)
{
    // Three int32 make 12 bytes, and 60 bytes of filler complete the 72 that the second one names
    // as length. The filler differs from the header an import writes, so a recorder header left in
    // by mistake shows in the comparison.
    return Int32(kMRVN) + Int32(72) + Int32(1) + std::string(60, '\x11') + daten;
}

// An examination whose stretches of the signal can be read.
struct SignalProbe : TLangzeitEKG {
    // The using line below makes the reader public, so the tests can call it directly.
    SignalProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    using TLangzeitEKG::SignalAbschnittLesen;
};

class LZEKGRohdaten : public SuiteSettings {
protected:
    LZEKGRohdaten()
    {
        // The raw folder is read from the settings during an import, so the path is written and
        // the folder made before a test starts.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("asRawFilePath", RawDir());
        ForceDirectories(RawDir());
    }
    std::string RawDir() const { return tmp_.Path() + "/RAW/"; }
    // Reuses one file name: a second call overwrites the input of the first, so a test imports
    // before it asks for the next file.
    std::string Datei(const std::string& inhalt)
    {
        const std::string name = tmp_.Path() + "/rekorder.dat";
        std::ofstream(name, std::ios::binary) << inhalt;
        return name;
    }
    // An examination of 2 channels, 2 bytes per point, 200 per second, with
    // the given patient events and spikes.
    static void Kopf(TLangzeitEKG& l, int patEvents, int spikes, bool hes = false, int groesse = 0)
    {
        // The end is one day after the begin. Events and spikes are given as counts without data,
        // which reserves their blocks in the header and leaves the values to SetzePatEventData and
        // SetzePacerData.
        l.SetzeHeaderSonderDatenAufnPar("Rekorder", 2, groesse, kBeginn, kBeginn + 1.0, 2, 2, 200,
                                        0.0025, nullptr, patEvents, nullptr, spikes, hes);
    }
    static TEigenschaft& Signal(TLangzeitEKG& l) { return *l.bdSignal->EsName("Inhalt"); }
    static std::string KopfBytes(const TLangzeitEKG& l)
    {
        // The bytes of the header now held in memory, to compare with what an import has stored.
        const auto b = RohdatenHeaderBytes(l.lzrhHeader);
        return std::string(b.begin(), b.end());
    }

    // Stands before tmpdir_, which needs its path: members are constructed in the order of
    // declaration and destroyed in reverse.
    TempDir tmp_;
    ScopedTmpDir tmpdir_{tmp_.Path()};
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(LZEKGRohdaten, HeaderBlockOffsets)
{
    struct Fall {
        int pat, spikes;
        bool hes;
        int patOfs, pacerOfs, daten;
    };
    // A block is a count of 4 bytes and 4 bytes per entry, and blocks follow the 72 bytes of the
    // header without gaps. 2 patient events take 12 bytes, from 72 to 84, and 3 spikes take 16,
    // from 84 to 100, where the data begin. An offset of 0 means that there is no block. A library
    // recording has neither block and begins its data at 1024; a negative count is stored as 0.
    for (const Fall& f : {Fall{0, 3, false, 0, 72, 88}, Fall{2, 0, false, 72, 0, 84},
                          Fall{2, 3, false, 72, 84, 100}, Fall{2, 3, true, 0, 0, 1024},
                          Fall{-4, 0, false, 0, 0, 72}}) {
        SCOPED_TRACE(std::to_string(f.pat) + "/" + std::to_string(f.spikes));
        TLangzeitEKG l("", nullptr, nullptr, f.hes);
        Kopf(l, f.pat, f.spikes, f.hes);
        const std::string b = KopfBytes(l);
        EXPECT_EQ(b.substr(0, 12), Int32(kMRVN) + Int32(72) + Int32(1));
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 48), std::max(f.pat, 0));
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 52), f.patOfs);
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 56), f.spikes);
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 60), f.pacerOfs);
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 64), f.daten);
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 36), 200);
        EXPECT_EQ(Get<int32_t>(reinterpret_cast<const uint8_t*>(b.data()), 32), 2);
        // The signal of a library recording has no room for the raw header, so it is kept in
        // "RHeader"; other recordings leave that field empty.
        EXPECT_EQ(Content(*l.lzekgHES->EsName("RHeader")), f.hes ? b : std::string());
    }
}

TEST_F(LZEKGRohdaten, EndFollowsFromTheDataSize)
{
    TLangzeitEKG l("", nullptr, nullptr, false);
    l.SetzeHeaderSonderDatenAufnPar("Rekorder", 1, 57600000, kBeginn, 0.0, 2, 2, 200, 0.0025,
                                    nullptr, 0, nullptr, 0, false);
    // 2 channels * 2 bytes * 200 per second are 800 bytes a second, so 57600000 bytes last 72000
    // seconds, or 20 hours.
    EXPECT_NEAR(l.GetdtUntersuchungsEnde() - kBeginn, 72000.0 / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(l.lzrhHeader.dEnde, l.GetdtUntersuchungsEnde());
    EXPECT_EQ(l.GetasGeraet(), "Rekorder");
    EXPECT_EQ(l.GetnKanalAnzahl(), 2);
    EXPECT_EQ(l.GetnAbtastRate(), 200);
    EXPECT_DOUBLE_EQ(l.GetdMVPerDigit(), 0.0025);
    // Without a sampling rate the end stays at the begin.
    l.SetzeHeaderSonderDatenAufnPar("Rekorder", 1, 57600000, kBeginn, 0.0, 2, 2, 0, 0.0, nullptr, 0,
                                    nullptr, 0, false);
    EXPECT_DOUBLE_EQ(l.GetdtUntersuchungsEnde(), kBeginn);
}

// An end given as 0 is that of the samples the import takes, whatever data
// size was given; the header stored with them carries it.
TEST_F(LZEKGRohdaten, AnEndOfZeroFollowsFromTheSamplesTaken)
{
    const std::string daten(8000, '\x42');  // 10 s of 2 channels, 2 bytes, 200 per second
    struct Fall {
        const char* was;
        bool raw, hes;
        std::string eingabe;
        int groesse;  // the data size given
        double ende;  // the end given
        double sekunden;
    };
    // A second takes 800 bytes, so 8000 bytes last 10 s. The recorder's own 72 bytes must not
    // count as samples, and the size of 800 given too small would end the recording after 1 s. An
    // end that was given is kept, here a day or 86400 s, however short the samples are.
    const Fall faelle[] = {
        {"raw file", true, false, daten, 0, 0.0, 10},
        {"raw file, the recorder's header left out", true, false, MitEigenemKopf(daten), 0, 0.0,
         10},
        {"in the database", false, false, daten, 0, 0.0, 10},
        {"data size given too small", true, false, daten, 800, 0.0, 10},
        {"library recording", false, true, daten, 0, 0.0, 10},
        {"end given", true, false, daten, 0, kBeginn.Val() + 1.0, 86400},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TLangzeitEKG l("", nullptr, nullptr, f.hes);
        l.SetzeHeaderSonderDatenAufnPar("Rekorder", 2, f.groesse, kBeginn, TDateTime(f.ende), 2, 2,
                                        200, 0.0025, nullptr, 0, nullptr, 0, f.hes);
        ASSERT_GT(l.LoadFromFile(Datei(f.eingabe), 0, f.raw), 0);
        // A date near day 44230 has steps of about 6e-7 s in a double, so the tolerance allows
        // little more than one step.
        EXPECT_NEAR((l.GetdtUntersuchungsEnde() - kBeginn) * 86400.0, f.sekunden, 1e-6);
        EXPECT_DOUBLE_EQ(l.lzrhHeader.dEnde, l.GetdtUntersuchungsEnde());
        // The end is known only after the import, so the stored header is compared as well: it
        // must be the one with the new end, not the one Kopf made.
        const std::string kopf =
            f.hes ? Content(*l.lzekgHES->EsName("RHeader")) : Content(Signal(l)).substr(0, 72);
        EXPECT_EQ(kopf, KopfBytes(l));
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGRohdaten, RecordingAndEvaluationValues)
{
    TLangzeitEKG l("", nullptr, nullptr, false);
    l.lzekgParAufn->EsName("KanalAnzahl")->vWert = Variant(int32_t(2));
    EXPECT_EQ(l.GetnKanalAnzahl(), 2);
    // KanalZahl and KanalAnzahl are separate values: setting the first to 3 leaves the second at
    // 2.
    l.SetnKanalZahl(3);
    EXPECT_EQ(l.GetnKanalZahl(), 3);
    EXPECT_EQ(l.GetnKanalAnzahl(), 2);

    // The setter and GetdVorzeitProzent reach the same value, which SetzeAuswerteParameter
    // overwrites with 30 further down.
    l.SetdFrueheVProzent(12.5);
    EXPECT_DOUBLE_EQ(l.GetdVorzeitProzent(), 12.5);
    l.SetzeAuswerteParameter(2, 1, 30.0);
    EXPECT_EQ(l.GetnAnalyseKanal(), 2);
    EXPECT_EQ(l.GetnReferenzKanal(), 1);
    EXPECT_EQ(l.lzekgParAusw->EsName("Analysekanal")->vWert.AsInteger(), 2);
    EXPECT_DOUBLE_EQ(l.GetdFrueheVProzent(), 30.0);

    // Whatever is not a usable truth value counts as false, and asking has a side effect: the
    // field holds a Boolean afterwards.
    for (const Variant& leer : {Variant(), Variant::Null(), Variant(""), Variant("ja")}) {
        l.lzekgParAusw->EsName("HES")->vWert = leer;
        EXPECT_FALSE(l.GetbHES());
        EXPECT_EQ(l.lzekgParAusw->EsName("HES")->vWert.VarType(), varBoolean);
    }
    l.lzekgParAusw->EsName("HES")->vWert = Variant(int16_t(1));
    EXPECT_TRUE(l.GetbHES());

    Kopf(l, 0, 0);
    // Moving the begin keeps the length: Kopf gave one day, so a begin half a day later ends at
    // 1.5 days. The header has to follow, or the two ends would differ.
    l.SetzeAufzeichnungsBeginn(kBeginn + 0.5);
    EXPECT_DOUBLE_EQ(l.GetdtUntersuchungsBeginn(), kBeginn + 0.5);
    EXPECT_DOUBLE_EQ(l.GetdtUntersuchungsEnde(), kBeginn + 1.5);
    EXPECT_DOUBLE_EQ(l.lzrhHeader.dEnde, kBeginn + 1.5);
}

TEST_F(LZEKGRohdaten, ImportInBothModes)
{
    const std::string daten(1000, '\x42');
    for (bool raw : {true, false}) {
        for (const std::string& eingabe : {daten, MitEigenemKopf(daten)}) {
            SCOPED_TRACE(std::string(raw ? "raw" : "db") + " " + std::to_string(eingabe.size()));
            TLangzeitEKG l("", nullptr, nullptr, false);
            Kopf(l, 0, 3);
            const std::string datei = Datei(eingabe);
            const int n = l.LoadFromFile(datei, 0, raw);
            // The header, then 16 bytes for the 3 spikes (4 + 3 * 4) still filled with zeros, then
            // the data. A raw file drops the recorder's 72 bytes, while the database keeps the
            // input whole: 1072 input bytes become 88 + 1000 raw and 88 + 1072 in the database.
            const std::string gespeichert =
                KopfBytes(l) + std::string(16, '\0') +
                (raw && eingabe.size() != daten.size() ? eingabe.substr(72) : eingabe);
            EXPECT_EQ(n, int(gespeichert.size()));
            TEigenschaft& e = Signal(l);
            EXPECT_EQ(Content(e), gespeichert);
            // The import reads the recorder's file and must not change it, also when it leaves the
            // recorder's header out.
            EXPECT_EQ(ReadFileBytes(datei), eingabe);
            EXPECT_EQ(e.bRawFile, raw);
            EXPECT_EQ(e.bKomprimiert, !raw);
            EXPECT_EQ(e.bTempFile, !raw);
            // A raw file is marked unfinished until it is stored; its
            // stored name is the final one.
            const std::string name = raw ? e.asRawFileName : ExtractFileName(e.asFileName);
            if (raw) {
                EXPECT_EQ(ExtractFileName(e.asFileName),
                          UnfinishedRawFileName(name, ThisProcessMark()));
            }
            EXPECT_EQ(name.substr(0, 3), raw ? "LZR" : "EDB");
            EXPECT_EQ(ExtractFileExt(name), raw ? ".LZE" : ".TMP");
            EXPECT_EQ(ExtractFilePath(e.asFileName), raw ? RawDir() : TempDirectory());
            // The name for the library is the import's own name with another prefix: 7 characters
            // go, three in front and the extension of four.
            EXPECT_EQ(VarToStr(l.lzekgHES->EsName("FileName")->vWert),
                      "LZH" + name.substr(3, name.size() - 7));
        }
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The file holds the whole import once it returns (the raw file is then
// analysed and named by its row); a disk too full for it fails the import.
TEST_F(LZEKGRohdaten, TheImportIsInTheFileWhenItReturns)
{
    const std::string daten(100000, '\x42');
    const std::string datei = Datei(daten);
    for (bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "db");
        TLangzeitEKG l("", nullptr, nullptr, false);
        Kopf(l, 0, 3);
        ASSERT_GT(l.LoadFromFile(datei, 0, raw), 0);
        // Reads the file by its name and not through the open stream, so bytes that still wait in
        // a buffer would be missing here.
        EXPECT_TRUE(ReadFileBytes(Signal(l).asFileName) ==
                    KopfBytes(l) + std::string(16, '\0') + daten);

        TLangzeitEKG voll("", nullptr, nullptr, false);
        Kopf(voll, 0, 3);
        const std::size_t boxen = boxes_.Count();
        {
            // The limit of 50000 bytes lies below the 100000 to be written. Its scope ends before
            // the next round, so the raw and the database import both meet it anew.
            const FileSizeLimit grenze(daten.size() / 2);
            EXPECT_EQ(voll.LoadFromFile(datei, 0, raw), -1);
        }
        ASSERT_EQ(boxes_.Count(), boxen + 1);
        EXPECT_NE(boxes_.Last().Text.find(std::strerror(EFBIG)), std::string::npos)
            << boxes_.Last().Text;
    }
    EXPECT_EQ(ReadFileBytes(datei), daten);
}

// A raw-data folder that takes no file (not there: a share not mounted)
// fails the import with a box that names the raw file and why.
TEST_F(LZEKGRohdaten, ARawDataFolderThatTakesNoFileIsToldByTheRawFile)
{
    const std::string ordner = tmp_.Path() + "/NICHTDA";
    // Replaces the folder set by the fixture; this one is deliberately not created.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteString("asRawFilePath", ordner + "/");
    TLangzeitEKG l("", nullptr, nullptr, false);
    Kopf(l, 0, 3);
    EXPECT_EQ(l.LoadFromFile(Datei("abc"), 0, true), -1);
    ASSERT_EQ(boxes_.Count(), 1u);
    const std::string text = boxes_.Last().Text;
    const std::string datei = ordner + "/LZR";
    // rfind with position 0 tests for a prefix. The characters between the prefix LZR and .LZE are
    // chosen by the import, so the text is compared at its two ends.
    EXPECT_EQ(text.rfind("Die Rohdatendatei " + datei, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(".LZE kann nicht erstellt werden: Der Ordner " + ordner +
                               " ist nicht vorhanden."))
        << text;
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
}

TEST_F(LZEKGRohdaten, ImportOfALibraryRecordingGetsItsHeaderImage)
{
    TLangzeitEKG l("", nullptr, nullptr, true);
    Kopf(l, 2, 3, true);
    const std::string eingabe = MitEigenemKopf("abc");
    // The image of 1024 bytes stands in front of the whole input, the recorder's 72 bytes
    // included: 1024 + 75 = 1099. With neither patient nor driver the image is all zeros.
    EXPECT_EQ(l.LoadFromFile(Datei(eingabe), 0, false), 1024 + int(eingabe.size()));
    EXPECT_EQ(Content(Signal(l)), std::string(1024, '\0') + eingabe);
}

TEST_F(LZEKGRohdaten, LibraryHeaderFromThePatientThroughTheDriver)
{
    auto host = std::make_unique<TestHost>();
    auto driver = MakeComponent<THESInterpretation>();
    // The examination finds the driver by way of the data module and its owner, so host and driver
    // have to be linked before the header is made.
    host->hls = driver.get();
    TdmPat* dm = NewComponent<TdmPat>(host.get());
    TPatient patient(awEKG, nullptr, false);
    patient.EsName("ExtID")->vWert = Variant("PAT-4711");
    patient.EsName("Geschlecht")->vWert = Variant("W");
    patient.EsName("GebDatum")->vWert = Variant(EncodeDate(1968, 5, 17));
    patient.EsName("AktAlter")->vWert = Variant(int32_t(52));
    patient.EsName("AktGewicht")->vWert = Variant(70.6);
    patient.EsName("AktGroesse")->vWert = Variant(168.0);
    TLangzeitEKG l("", dm, &patient, true);
    Kopf(l, 0, 2, true);
    const std::string kopf(reinterpret_cast<const char*>(l.abHESHeader.data()), 1024);
    // Text fields have a fixed width: the 8 characters of the number are filled up with 32 blanks
    // to 40. Dates are written as day, month, year.
    EXPECT_EQ(kopf.substr(0, 40), "PAT-4711" + std::string(32, ' '));
    EXPECT_EQ(kopf.substr(40, 14), "03022021081500");
    EXPECT_EQ(kopf.substr(56, 8), "17051968");
    // Weight, height and age take three places each, then one letter for the sex. 70.6 is cut to
    // 70, not rounded, and W becomes F.
    EXPECT_EQ(kopf.substr(96, 10), " 70168 52F");
    EXPECT_EQ(kopf.substr(894, 6), "zHYeWs");
    EXPECT_EQ(kopf[900], 3);

    // The signal starts with it, the raw header goes to "RHeader", and
    // reading back finds the header there.
    ASSERT_EQ(l.LoadFromFile(Datei("abc"), 0, false), 1027);
    EXPECT_EQ(Content(Signal(l)), kopf + "abc");
    const int spikes[] = {200};
    // The file counts milliseconds, the examination samples: 200 samples at 200 per second are
    // 1000 ms.
    l.SetzePacerData(spikes, 1);
    const std::string pmf =
        l.lzekgHES->GetasWorkingDir() + VarToStr(l.lzekgHES->EsName("FileName")->vWert) + ".pmf";
    EXPECT_EQ(ReadFileBytes(pmf), "PAT-4711" + std::string(32, ' ') + "\r\n1000\r\n");
    // Empties the header in memory, so the values checked next can come only from "RHeader".
    l.lzrhHeader = {};
    EXPECT_TRUE(l.RohdatenHeaderLesen());
    // The flag speaks of a header inside the signal; one read from "RHeader" leaves it false
    // although the reading succeeds.
    EXPECT_FALSE(l.bRohdatenHeaderGefunden);
    EXPECT_EQ(l.lzrhHeader.nPacerAnzahl, 2);
    EXPECT_EQ(l.lzrhHeader.nDatenOffset, 1024);

    // Without a patient the image stays empty.
    TLangzeitEKG ohne("", dm, nullptr, true);
    // The driver is there, but without a patient there is nothing to fill the image with.
    Kopf(ohne, 0, 0, true);
    EXPECT_EQ(ohne.abHESHeader, (std::array<uint8_t, 1024>{}));
}

TEST_F(LZEKGRohdaten, UnreadableInputAndMissingDetectors)
{
    TLangzeitEKG l("", nullptr, nullptr, false);
    Kopf(l, 0, 0);
    EXPECT_EQ(l.LoadFromFile(tmp_.Path() + "/fehlt.dat", 0, true), -1);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");

    // Without facade, with a facade without detector, and with one.
    EXPECT_EQ(l.LoadFromFile(Datei("xy"), 0, true), 74);
    auto host = std::make_unique<TestHost>();
    TdmPat* dm = NewComponent<TdmPat>(host.get());
    TLangzeitEKG mitHost("", dm, nullptr, false);
    Kopf(mitHost, 0, 0);
    EXPECT_EQ(mitHost.LoadFromFile(Datei("xy"), 0, true), 74);
    auto detektor = MakeComponent<ZaehlAnalyse>();
    host->ekga = detektor.get();
    // A raw import resets both filters of the detector once. The database import further down
    // leaves the counts as they are.
    EXPECT_EQ(mitHost.LoadFromFile(Datei("xyz"), 0, true), 75);
    EXPECT_EQ(detektor->lp, 1);
    EXPECT_EQ(detektor->hp, 1);
    EXPECT_EQ(mitHost.LoadFromFile(Datei("xyz"), 0, false), 75);
    EXPECT_EQ(detektor->lp, 1);
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(LZEKGRohdaten, PacemakerSpikesInTheSignalBlock)
{
    TLangzeitEKG l("", nullptr, nullptr, false);
    Kopf(l, 2, 3);
    // 72 bytes of header, 12 for 2 patient events and 16 for 3 spikes make 100, so the spike block
    // lies at 84.
    ASSERT_EQ(l.LoadFromFile(Datei(std::string(40, 'd')), 0, false), 100 + 40);
    const int spikes[] = {10, 20, 3000};
    l.SetzePacerData(spikes, 3);
    const std::string inhalt = Content(Signal(l));
    // The block holds the count first and then the positions. Writing it must stop at byte 100,
    // where the samples begin.
    EXPECT_EQ(inhalt.substr(84, 16), Int32(3) + Int32(10) + Int32(20) + Int32(3000));
    EXPECT_EQ(inhalt.substr(100), std::string(40, 'd'));
    EXPECT_TRUE(l.PacerSpikesLesen());
    ASSERT_EQ(l.pslSpikes->Count(), 3);
    EXPECT_EQ(l.pslSpikes->GetPacerSpikes(2)->nPosition, 3000);
    EXPECT_EQ(l.pslSpikes->GetnAbtastRate(), 200);
    // The stream is shared with the other readers, so reading the spikes has to leave it at the
    // start.
    EXPECT_EQ(Signal(l).stmAktuell->Position(), 0);
}

TEST_F(LZEKGRohdaten, PacemakerSpikesOfALibraryRecording)
{
    TLangzeitEKG l("", nullptr, nullptr, true);
    Kopf(l, 0, 2, true);
    ASSERT_GT(l.LoadFromFile(Datei("abc"), 0, false), 0);
    const int spikes[] = {1001, 400};
    l.SetzePacerData(spikes, 2);
    EXPECT_EQ(Content(*l.lzekgHES->EsName("Frei1")), Int32(2) + Int32(1001) + Int32(400));
    const std::string pmf =
        l.lzekgHES->GetasWorkingDir() + VarToStr(l.lzekgHES->EsName("FileName")->vWert) + ".pmf";
    // A sample lasts 5 ms at 200 per second: 1001 becomes 5005 and 400 becomes 2000, in the order
    // given and not sorted. Without a patient the first line is 40 blanks.
    EXPECT_EQ(ReadFileBytes(pmf), std::string(40, ' ') + "\r\n5005\r\n2000\r\n");
    EXPECT_TRUE(l.PacerSpikesLesen());
    ASSERT_EQ(l.pslSpikes->Count(), 2);
    EXPECT_EQ(l.pslSpikes->GetPacerSpikes(0)->nPosition, 1001);
    EXPECT_EQ(boxes_.Count(), 0u);

    // A pacemaker file the disk has no room for is told, naming it; the
    // spikes stay in "Frei1".
    TLangzeitEKG voll("", nullptr, nullptr, true);
    Kopf(voll, 0, 10, true);
    ASSERT_GT(voll.LoadFromFile(Datei("abc"), 0, false), 0);
    const std::vector<int> zehn(10, 1001);
    {
        // The first line takes 42 bytes and ten lines of "5005" take 60, so 50 bytes run out
        // within the spikes. The part written is removed, as the FileExists check shows.
        const FileSizeLimit grenze(50);
        voll.SetzePacerData(zehn.data(), 10);
    }
    const std::string vollPmf = voll.lzekgHES->GetasWorkingDir() +
                                VarToStr(voll.lzekgHES->EsName("FileName")->vWert) + ".pmf";
    ASSERT_EQ(boxes_.Count(), 1u);
    const std::string text = boxes_.Last().Text;
    EXPECT_EQ(
        text.rfind("Das Langzeit-EKG erhält keine Schrittmacherdatei: Datei " + vollPmf + " ", 0),
        0u)
        << text;
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_FALSE(FileExists(vollPmf));
    EXPECT_TRUE(voll.PacerSpikesLesen());
    EXPECT_EQ(voll.pslSpikes->Count(), 10);

    // Nothing for no spikes; an empty source reads as a failure.
    TLangzeitEKG ohne("", nullptr, nullptr, true);
    // No spikes leave "Frei1" empty, without even a count of 0. Reading that back is a failure,
    // not an empty list.
    ohne.SetzePacerData(spikes, 0);
    EXPECT_EQ(Content(*ohne.lzekgHES->EsName("Frei1")), "");
    EXPECT_FALSE(ohne.PacerSpikesLesen());
    EXPECT_EQ(ohne.pslSpikes->Count(), 0);
}

TEST_F(LZEKGRohdaten, HeaderReadBack)
{
    TLangzeitEKG quelle("", nullptr, nullptr, false);
    Kopf(quelle, 0, 3);
    const std::string kopf = KopfBytes(quelle);

    // Both times differ from those in the stored header, which shows that the examination's own
    // times win, even where no header is found.
    const TDateTime beginn = kBeginn + 2.0, ende = kBeginn + 3.0;
    auto Lesen = [&](const std::string& signal, const std::string& rheader, bool erwartet) {
        TLangzeitEKG l("", nullptr, nullptr, false);
        l.SetdtUntersuchungsBeginn(beginn);
        l.SetdtUntersuchungsEnde(ende);
        // Set the wrong way round, so that a failed reading has to clear it.
        l.bRohdatenHeaderGefunden = true;
        Fill(Signal(l), signal);
        Fill(*l.lzekgHES->EsName("RHeader"), rheader);
        EXPECT_EQ(l.RohdatenHeaderLesen(), erwartet);
        EXPECT_DOUBLE_EQ(l.lzrhHeader.dBeginn, beginn);
        EXPECT_DOUBLE_EQ(l.lzrhHeader.dEnde, ende);
        EXPECT_EQ(Signal(l).stmAktuell->Position(), 0);
        return std::make_pair(l.lzrhHeader, l.bRohdatenHeaderGefunden);
    };
    auto [eigen, gefunden] = Lesen(kopf + std::string(16, '\0') + "samples", "", true);
    EXPECT_TRUE(gefunden);
    EXPECT_EQ(eigen.nPacerOffset, 72);
    EXPECT_EQ(eigen.nAbtastRate, 200);

    // These six characters at 894 mark a library recording, and that mark is what sends the
    // reading on to "RHeader".
    std::string hes(1100, '\0');
    std::memcpy(hes.data() + 894, "zHYeWs", 6);
    auto [bibliothek, gefunden2] = Lesen(hes, kopf, true);
    EXPECT_FALSE(gefunden2);
    // 72 bytes of header and 16 for 3 spikes, the value that Kopf gave the source.
    EXPECT_EQ(bibliothek.nDatenOffset, 88);

    // The signal has neither a raw header nor the library's mark, so the header in "RHeader" is
    // not used although it is good. The fields are cleared, with the exception of the two times.
    auto [keiner, gefunden3] = Lesen(std::string(2000, '\x01'), kopf, false);
    EXPECT_FALSE(gefunden3);
    EXPECT_EQ(keiner.nMagic, 0);
    EXPECT_EQ(keiner.nAbtastRate, 0);
    // The mark is there, but 4 bytes cannot hold a header of 72.
    Lesen(hes, "kurz", false);
}

TEST_F(LZEKGRohdaten, AnalysisWindowAndParameters)
{
    TLangzeitEKG l("", nullptr, nullptr, false);
    l.bStatOrgSave = true;
    Kopf(l, 0, 0);
    TEKGEreignisArten arten;
    arten << eaVESPaar << eaStreifen;
    const int groesse = 1000000 * 2 * 2;
    // The last two numbers are the window. A begin of -5 becomes 0, and an end of 0 stands for the
    // last sample: 1000000 frames end at 999999.
    l.SetzeAnalyseParameter(groesse, 4, 5, 120, 40, 130, 140, 2.0, 2.5, 3.0, true, 2, 1, 2, 25.0,
                            20.0, arten, 1, 2, 3, 4, 5, 6, 2, -5, 0);
    const auto b = AnalyseHeaderBytes(l.lzahHeader);
    const uint8_t* p = b.data();
    EXPECT_EQ(Get<int32_t>(p, 0), kMRVN);
    // The header takes 192 bytes and the beats follow it directly. The five offsets after that are
    // -1, because nothing has been written for them yet.
    EXPECT_EQ(Get<int32_t>(p, 4), 192);
    EXPECT_EQ(Get<int32_t>(p, 8), 4);
    EXPECT_EQ(Get<int32_t>(p, 12), 192);
    for (int ofs = 16; ofs <= 32; ofs += 4)
        EXPECT_EQ(Get<int32_t>(p, ofs), -1) << ofs;
    EXPECT_EQ(Get<int32_t>(p, 36), groesse);
    // The distance from sample 0 to 999999 times 4 bytes, so one frame less than the data size
    // above.
    EXPECT_EQ(Get<int32_t>(p, 40), 999999 * 2 * 2);
    EXPECT_EQ(Get<int32_t>(p, 44), 0);
    EXPECT_EQ(Get<int32_t>(p, 48), 999999);
    EXPECT_EQ(Get<int32_t>(p, 68), 130);
    EXPECT_EQ(Get<int32_t>(p, 76), 0);
    EXPECT_DOUBLE_EQ(Get<double>(p, 88), 2.5);
    EXPECT_EQ(p[104], 1);
    EXPECT_EQ(Get<int32_t>(p, 112), 1);
    EXPECT_DOUBLE_EQ(Get<double>(p, 120), 25.0);
    // The kinds are bits from byte 136 on: kind 16 is byte 16 / 8 = 2, bit 0, and kind 99 is byte
    // 12, bit 3.
    EXPECT_EQ(p[136 + 2], 1 << 0);   // kind 16
    EXPECT_EQ(p[136 + 12], 1 << 3);  // kind 99
    EXPECT_EQ(Get<int32_t>(p, 188), 6);
    EXPECT_EQ(l.GetnAnalyseKanal(), 1);
    // The longer header adds two offsets of 4 bytes behind the 192, so its beats begin at 200.
    EXPECT_EQ(l.lzahHeaderV5.nHeaderLaenge, 200);
    EXPECT_EQ(l.lzahHeaderV5.nVersion, 5);
    EXPECT_EQ(l.lzahHeaderV5.nKomplexOffset, 200);
    EXPECT_EQ(l.lzahHeaderV5.nLetzterSample, 999999);

    auto v6 = l.lzahHeader;
    v6.nStatistikOrgSaveOffset = 7777;
    v6.nEStatistikOffset = 8888;
    const auto b56 = AnalyseHeaderBytes56(v6);
    EXPECT_EQ(Get<int32_t>(b56.data(), 192), 7777);
    EXPECT_EQ(Get<int32_t>(b56.data(), 196), 8888);
    const _TLZEKGAnalyseHeader zurueck = AnalyseHeaderAusBytes(b56.data(), true);
    // Written, read and written again: equal bytes show that the reader loses none of the stored
    // fields, the two added offsets included.
    EXPECT_EQ(AnalyseHeaderBytes56(zurueck), b56);
    EXPECT_TRUE(zurueck.eaEreignisArten.Contains(eaStreifen));

    // A window inside the data is kept; one beyond it ends at the last sample.
    l.SetzeAnalyseParameter(groesse, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 2, 1, 2, 0, 0, arten, 0, 0,
                            0, 0, 0, 0, 2, 10, 500);
    EXPECT_EQ(l.lzahHeader.nErsterSample, 10);
    EXPECT_EQ(l.lzahHeader.nLetzterSample, 500);
    EXPECT_EQ(l.lzahHeader.nAnalyseBytes, 490 * 4);
    l.SetzeAnalyseParameter(groesse, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 2, 1, 2, 0, 0, arten, 0, 0,
                            0, 0, 0, 0, 2, 0, 5000000);
    EXPECT_EQ(l.lzahHeader.nLetzterSample, 999999);
}

TEST_F(LZEKGRohdaten, AHeaderWhoseBlocksOrDataLieOutsideTheSignalIsNone)
{
    // 2 channels of 2 bytes: patient events at 72 (2), spikes at 84 (3),
    // data from 100, then 100 frames: 500 bytes.
    TLangzeitEKG quelle("", nullptr, nullptr, false);
    Kopf(quelle, 2, 3);
    ASSERT_EQ(quelle.LoadFromFile(Datei(std::string(400, '\x08')), 0, false), 500);
    const int pos[] = {5, 6};
    // The blocks are filled before the copy is taken, so the cases below change one number in an
    // otherwise complete signal.
    quelle.SetzePatEventData(pos, 2, nullptr);
    const int spikes[] = {10, 20, 30};
    quelle.SetzePacerData(spikes, 3);
    const std::string gut = Content(Signal(quelle));
    ASSERT_EQ(gut.size(), 500u);

    struct Fall {
        const char* name;
        std::size_t ofs;  // of the int32 changed
        int32_t wert;
        bool kopf;
    };
    // The blocks must end by the data offset of 100. Patient events start at 72: 6 of them need 4
    // + 6 * 4 = 28 bytes and just fit, 7 end at 104. Spikes start at 84: 3 end at 100, 4 at 104. A
    // data offset of 500, the size of the signal, is allowed and means no samples. With INT_MAX
    // spikes the block size exceeds 32 bits, so the sum must not be allowed to wrap.
    const Fall faelle[] = {
        {"as written", 64, 100, true},
        {"data offset negative", 64, -4096, false},
        {"data offset inside the header", 64, 71, false},
        {"data offset at the end: no samples", 64, 500, true},
        {"data offset beyond the end", 64, 501, false},
        {"patient events negative", 52, -8, false},
        {"patient events inside the header", 52, 71, false},
        {"no patient-event block", 52, 0, true},
        {"patient-event block up to the data", 48, 6, true},
        {"patient-event block into the data", 48, 7, false},
        {"patient-event count negative", 48, -1, false},
        {"spikes negative", 60, -8, false},
        {"spike block up to the data", 56, 3, true},
        {"spike block into the data", 56, 4, false},
        {"spike count INT_MAX", 56, INT32_MAX, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::string signal = gut;
        std::memcpy(signal.data() + f.ofs, &f.wert, 4);
        SignalProbe l;
        Kopf(l, 0, 0);
        Fill(Signal(l), signal);
        EXPECT_EQ(l.RohdatenHeaderLesen(), f.kopf);
        EXPECT_EQ(l.bRohdatenHeaderGefunden, f.kopf);
        // Without a header the signal is read from its start, as one
        // without a header is.
        EXPECT_EQ(l.lzrhHeader.nDatenOffset, !f.kopf ? 0 : f.ofs == 64 ? f.wert : 100);
        EXPECT_EQ(l.PacerSpikesLesen(), f.kopf);
        std::vector<std::vector<int32_t>> k;
        // 4 bytes make a frame: 400 bytes behind the header give 100, an offset of 500 gives 0,
        // and a signal without a header is read from byte 0 as 500 / 4 = 125.
        const int frames = (500 - l.lzrhHeader.nDatenOffset) / 4;
        EXPECT_EQ(l.GetnEndePos(), frames);
        EXPECT_EQ(l.SignalAbschnittLesen(0, 1000, k), frames);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGRohdaten, SignalReadersGiveOnlyTheFramesThere)
{
    // 100 frames of 2 channels, 2 bytes each, behind a data offset of 100.
    SignalProbe l;
    Kopf(l, 2, 3);
    std::string daten;
    // The value tells frame and channel apart: 2048 is the zero line the reader takes off, t the
    // frame, and 1000 is added on channel 1. The first two of the four bytes are the low ones.
    for (int t = 0; t < 100; ++t)
        for (int c = 0; c < 2; ++c)
            daten += Int32(2048 + t + 1000 * c).substr(0, 2);
    ASSERT_EQ(l.LoadFromFile(Datei(daten), 0, false), 500);
    TStream* s = Signal(l).stmAktuell;

    struct Fall {
        int start, anzahl, frames;
    };
    // Frame 95 has 5 frames left, frame 100 is the first one missing, and a negative begin gives
    // nothing. With INT32_MAX twice, begin plus count overflows an int, so the count has to be
    // limited without forming that sum in 32 bits.
    for (const Fall& f :
         {Fall{0, 10, 10}, Fall{95, 10, 5}, Fall{99, 1, 1}, Fall{100, 1, 0}, Fall{-1, 10, 0},
          Fall{INT32_MAX, INT32_MAX, 0}, Fall{0, INT32_MAX, 100}}) {
        SCOPED_TRACE(std::to_string(f.start) + "+" + std::to_string(f.anzahl));
        std::vector<std::vector<int32_t>> k;
        ASSERT_EQ(l.SignalAbschnittLesen(f.start, f.anzahl, k), f.frames);
        // Room for the frames there and 100 more, not for the count asked.
        ASSERT_EQ(k.size(), f.frames ? 2u : 0u);
        if (f.frames) {
            EXPECT_EQ(k[1].size(), std::size_t(f.frames) + 100);
            EXPECT_EQ(k[0][0], f.start);
            // The last frame on channel 1, for example 95 + 5 - 1 + 1000 = 1099 for the second
            // case.
            EXPECT_EQ(k[1][std::size_t(f.frames) - 1], f.start + f.frames - 1 + 1000);
        }
        // GetSamples writes into memory the caller provides, 4 bytes per frame. The count is held
        // to 200 because a buffer for INT32_MAX frames would need 8 GB.
        std::vector<unsigned char> puffer(std::size_t(std::min(f.anzahl, 200)) * 4);
        EXPECT_EQ(l.GetSamples(s, 2, 2, 1, 100, f.start, std::min(f.anzahl, 200), puffer.data()),
                  std::min(f.frames, 200));
    }
    // A data offset outside the signal has no frames.
    unsigned char puffer[40];
    // One offset lies before the signal and one just behind its 500 bytes. The buffer of 40 bytes
    // would hold the 10 frames asked for.
    for (int offset : {-4096, 501})
        EXPECT_EQ(l.GetSamples(s, 2, 2, 1, offset, 0, 10, puffer), 0) << offset;
    EXPECT_EQ(boxes_.Count(), 0u);
}
