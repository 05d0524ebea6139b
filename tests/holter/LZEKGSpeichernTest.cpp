// Storage of a Holter examination: insert, update, read and delete with
// the five children, on a real database.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HESTreiber.h"
#include "HolterTestSupport.h"
#include "LZEKGAnalyseTeile.h"
#include "SyntheticEcg.h"
#include "LZEKGSchlaege.h"
#include "analysis/HRVCalculator.h"
#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/HolterBytes.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcLZEKGHES.h"
#include "holter/HolterSets.h"
#include "holter/edcPacerSpike.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/TempFiles.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcblob.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// GoogleTest builds this fixture anew for each test, so a test starts with its own database,
// temporary folder, progress log and message box list. The helpers split the work: Aufgenommen and
// Neu build a record in memory, Laden reads one back, Gleich and Zeilen compare the outcome.
class LZEKGSpeichern : public SuiteSettings {
protected:
    // dm_ is built from host_, which works because members are initialised in their order of
    // declaration and host_ stands before dm_. Keep that order.
    LZEKGSpeichern() : dm_(NewComponent<TdmPat>(host_.get()))
    {
        // The records in these tests are created for the key QSPATIENT1. Only the last name is
        // given here; a test that needs a first name adds it itself.
        ExecSql(Db(),
                "insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
        // Raw-file mode takes its folder from this registry value, so it has to be written before
        // a record is stored. The folder is created as well, because the tests also iterate over
        // it directly.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("asRawFilePath", RawDir());
        ForceDirectories(RawDir());
    }
    TIBDatabase& Db() { return qs_.Database(); }
    // The trailing slash lets a test check that a stored file name starts with this folder, and
    // lets a message be searched for the folder as a prefix.
    std::string RawDir() const { return tmp_.Path() + "/RAW/"; }
    std::string Seen(const std::string& sql) { return FirstValue(Db(), sql); }
    // Rows of patient events, sub-events, the five child tables.
    std::string Zeilen()
    {
        std::string out;
        // Whole tables are counted, not the rows of one examination. One stored examination gives
        // "1 5 1 1 2 1": one event, a sub-event for each of the five children, and two blobs, for
        // the signal and the analysis. A second one doubles each number.
        for (const char* t : {"tbPatEreignis_", "tbUEreignis_", "tbLZEKGParAufn_",
                              "tbLZEKGParAusw_", "tbBlobs_", "tbLZEKGHES_"})
            out += (out.empty() ? "" : " ") + Seen(std::string("select count(*) from ") + t);
        return out;
    }
    // An examination with its recorder file of 700 s imported, not
    // analysed, as a host passes it: no data size, and the recording's end
    // `dauer` seconds after its begin (0: no end given).
    std::unique_ptr<TLangzeitEKG> Aufgenommen(bool rawFile = false,
                                              const std::string& geraet = "Rekorder",
                                              double dauer = 0.0)
    {
        auto l = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
        l->edbProgress = &facade_;
        const TDateTime beginn = kSchlaegeBeginn;
        // TDateTime counts in days, hence the division by 86400: a dauer of 700 s adds about
        // 0.0081 days.
        const TDateTime ende =
            dauer > 0.0 ? TDateTime(beginn.Val() + dauer / 86400.0) : TDateTime(0.0);
        // This count goes into the header before the file is loaded, and it must match the number
        // of positions handed to SetzePacerData below.
        const int spikes = 2;
        l->SetzeHeaderSonderDatenAufnPar(geraet, 2, 0, beginn, ende, 1, 2, 200, 0.0025, nullptr, 0,
                                         nullptr, spikes, false);
        const std::string datei = tmp_.Path() + "/rekorder.dat";
        // One channel of two-byte samples at 200 per second gives 2 * 200 * 700 = 280000 bytes.
        // Both bytes of a sample are 8, so its value is 0x0808 = 2056 in either byte order.
        std::ofstream(datei, std::ios::binary) << std::string(2 * 200 * 700, '\x08');
        // The size returned includes the header put before the samples. Neu passes it on to the
        // analysis parameters, which is why it is kept in a member.
        groesse_ = l->LoadFromFile(datei, 0, rawFile);
        // EXPECT is used here and in Laden because GoogleTest's ASSERT macros return without a
        // value and so do not compile in a function that returns one.
        EXPECT_GT(groesse_, 0);
        const int anSpikes[] = {100, 5000};
        l->SetzePacerData(anSpikes, 2);
        return l;
    }
    // An analysed examination of 600 beats, its recorder file imported.
    std::unique_ptr<TLangzeitEKG> Neu(bool rawFile = false, const std::string& geraet = "Rekorder")
    {
        auto l = Aufgenommen(rawFile, geraet);
        const TDateTime beginn = kSchlaegeBeginn;
        TEKGEreignisArten arten;
        for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
            arten << art;
        // groesse_ is that of the import done by Aufgenommen just above. This call is what
        // separates an analysed examination from one stored by a host, which has no such size to
        // go by.
        l->SetzeAnalyseParameter(groesse_, 3, 3, 120, 45, 100, 100, 2.0, 2.5, 3.0, false, 1, 1, 1,
                                 20.0, 20.0, arten, 20, 20, 5, 5, 5, 5, 2, 0, 0);
        l->dtAnalyseBeginn = beginn;
        l->dtAnalyseEnde = beginn + 700 / 86400.0;
        // Beats 40, 90 and so on up to 590 become 'V', which makes 12 of the 600; the others stay
        // 'N'.
        std::string klassen(600, 'N');
        for (std::size_t i = 40; i < klassen.size(); i += 50)
            klassen[i] = 'V';
        std::vector<int> rr;
        // The distances run through the 25 values from 190 to 214 samples in a mixed order, as 7
        // and 25 have no common factor. Their mean is 202, so 600 beats take 121200 samples or 606
        // s and fit into the 700 s of signal.
        for (int i = 0; i < 600; ++i)
            rr.push_back(190 + (i * 7) % 25);
        Schlaege(*l, klassen, rr);
        // Event lists, both statistics and the heart rate variability are computed from the beats
        // set above, so Schlaege must come first. They give Gleich real content to compare after a
        // round trip.
        l->SonderKomplexEreignisListenErzeugen(false);
        l->StatistikNeu(60, false, 0, 100);
        l->StatistikEditNeu();
        l->StatistikTrendNeu(60, false, 0, 100);
        l->HRVAnalyse(0, 300);
        // Steps reported while building would otherwise stand in front of those of the store, and
        // the exact lists the tests expect from Prozente would not match.
        facade_.progress.clear();
        return l;
    }
    // Reads into a fresh record, so nothing can be left over from the one that was stored. It
    // expects success; tests of a refused read therefore build their record by hand.
    std::unique_ptr<TLangzeitEKG> Laden(const std::string& key, bool nurBefund = false)
    {
        auto l = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
        l->edbProgress = &facade_;
        l->bNurBefund = nurBefund;
        l->ePK->vWert = Variant(key);
        // Cleared right before the read, so that Prozente afterwards holds the steps of this read
        // alone.
        facade_.progress.clear();
        EXPECT_TRUE(l->ReadFromDB(&Db(), nullptr));
        return l;
    }
    std::vector<int> Prozente() const
    {
        std::vector<int> p;
        for (const auto& r : facade_.progress)
            p.push_back(r.percent);
        return p;
    }
    static std::string HRV(TLangzeitEKG& l)
    {
        TMemoryStream s;
        l.hrvcBerechnung->Write(&s);
        // Writing leaves the position at the end of the stream; without going back to 0 the read
        // would return nothing, and two different results would compare as equal.
        s.SetPosition(0);
        return s.ReadBytes(s.Size());
    }
    static std::string Bytes(const std::vector<_TLZEKGStatistik>& a, int n)
    {
        // Compares n records of 416 bytes each as raw memory, so a difference in a single byte
        // shows. n must not exceed the number of elements in the vector; 0 gives an empty string.
        return std::string(reinterpret_cast<const char*>(a.data()), std::size_t(n) * 416);
    }
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void Gleich(TLangzeitEKG& a, TLangzeitEKG& b)
    {
        EXPECT_EQ(a.lzrhHeader.nDatenOffset, b.lzrhHeader.nDatenOffset);
        EXPECT_EQ(a.lzrhHeader.nPacerAnzahl, b.lzrhHeader.nPacerAnzahl);
        EXPECT_EQ(b.pslSpikes->Count(), 2);  // the spikes come back from the signal
        // Must hold before the loop below, which uses the same index for both lists and reads
        // through the returned pointers.
        ASSERT_EQ(a.ekgklKomplexe->Count(), b.ekgklKomplexe->Count());
        // A sample is enough: with 600 beats the step of 53 visits 12 of them, from 0 to 583.
        for (int i = 0; i < a.ekgklKomplexe->Count(); i += 53)
            EXPECT_EQ(a.ekgklKomplexe->GetEKGKomplexe(i)->nRPos,
                      b.ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
        for (int art : {eaAlle, eaVES, eaMinHF})
            EXPECT_EQ(a.ekgellEreignisse->GetEKGEreignisListenByType(art)->Count(),
                      b.ekgellEreignisse->GetEKGEreignisListenByType(art)->Count());
        EXPECT_EQ(Bytes(a.lzsStatistik, a.nStatistikAnzahl),
                  Bytes(b.lzsStatistik, b.nStatistikAnzahl));
        EXPECT_EQ(Bytes(a.lzsStatistikTrend, a.nStatistikTrendAnzahl),
                  Bytes(b.lzsStatistikTrend, b.nStatistikTrendAnzahl));
        EXPECT_EQ(HRV(a), HRV(b));
    }

    // Cuts the stored examination's raw file to laenge bytes and loads it:
    // it opens with what is there, and fehlt ("" for none) is the message.
    std::unique_ptr<TLangzeitEKG> GeschnittenLaden(const std::string& key, const std::string& datei,
                                                   const std::string& ganz, std::size_t laenge,
                                                   const std::string& fehlt)
    {
        // The cut is made from the full content, not from what the previous case left, so cases
        // can run in any order. The record that created the file must be gone by now, since it
        // keeps the file open.
        WriteFileAtomic(datei, ganz.substr(0, laenge));
        boxes_.Clear();
        auto r = Laden(key);
        EXPECT_EQ(r->bdSignal->EsName("Inhalt")->stmAktuell->Size(), int64_t(laenge));
        if (fehlt.empty()) {
            // GoogleTest evaluates the streamed text only on failure, so Last() is called only
            // when there is a box.
            EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
            return r;
        }
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Text, "Das Rohdatenfile " + datei + " ist unvollständig: " + fehlt +
                                          " der Aufzeichnung. Die Untersuchung wird mit dem "
                                          "vorhandenen Signal geöffnet.");
        return r;
    }

    // Declared first and so destroyed last: the folder outlives the database and the other members
    // that may still use files in it.
    TempDir tmp_;
    testdb::QuillstoreDatabase qs_;
    std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
    TdmPat* dm_;
    FakeZuzOV facade_;
    TMessageBoxRecorder boxes_;
    int groesse_ = 0;  // of the last recorder file imported
};

}  // namespace

TEST_F(LZEKGSpeichern, InsertInItsOwnTransactionAndReadBack)
{
    auto l = Neu();
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    // The steps 20 and 95 come only with a transaction of the insert's own; they are absent when
    // the caller brings one. The fall from 20 back to 15 is expected.
    EXPECT_EQ(Prozente(), (std::vector<int>{0, 15, 18, 20, 15, 25, 35, 60, 70, 90, 95, 100}));
    EXPECT_EQ(facade_.progress.front().object, "Langzeit-EKG");
    EXPECT_EQ(facade_.progress.front().action, "Speichere");
    EXPECT_EQ(Zeilen(), "1 5 1 1 2 1");
    EXPECT_FALSE(l->bNeu);

    auto r = Laden(key);
    EXPECT_TRUE(r->bAfterReadNeu);
    Gleich(*l, *r);
    EXPECT_EQ(boxes_.Count(), 0u);

    // A copy with six new keys.
    const std::string alt = VarToStr(l->lzekgParAusw->ePK->vWert);
    // Without new keys the second insert would meet the rows already stored. With them the same
    // record is written once more as a complete second examination.
    l->MakeNew();
    const std::string zweiter = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(zweiter.empty());
    EXPECT_NE(zweiter, key);
    EXPECT_NE(VarToStr(l->lzekgParAusw->ePK->vWert), alt);
    EXPECT_EQ(Zeilen(), "2 10 2 2 4 2");
}

TEST_F(LZEKGSpeichern, InsertInTheCallersTransaction)
{
    auto l = Neu();
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&Db());
    tr->StartTransaction();
    ASSERT_FALSE(l->InsertIntoDBSur(&Db(), nullptr, tr.get()).empty());
    // Same as for an insert in its own transaction, less the steps 20 and 95.
    EXPECT_EQ(Prozente(), (std::vector<int>{0, 15, 18, 15, 25, 35, 60, 70, 90, 100}));
    // The insert must leave a transaction it was given open, so that the caller can still add to
    // it, commit it or roll it back.
    EXPECT_TRUE(tr->InTransaction());
    tr->Commit();
    EXPECT_EQ(Zeilen(), "1 5 1 1 2 1");
}

TEST_F(LZEKGSpeichern, UpdateLeavesEventRowAndSignalAlone)
{
    auto l = Neu();
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string signalKey = VarToStr(l->bdSignal->ePK->vWert);
    // The length is enough to notice a rewrite: the text put into the signal below has 6 bytes,
    // the stored recording more than 280000.
    const std::string signalVorher = Seen(
        "select octet_length(blInhalt_) from tbBlobs_ where vcSurrogat_ = '" + signalKey + "'");
    const std::string zeitVorher =
        Seen("select dtUpdateDatum_ from tbPatEreignis_ where vcSurrogat_ = '" + key + "'");
    // Changes the signal in memory only. The update must not carry it into the database, which the
    // length compared below proves.
    Fill(*l->bdSignal->EsName("Inhalt"), "anders");
    l->lzekgParAusw->EsName("BefundetDurch")->vWert = Variant("Dr. Muster");
    // Index 599 is the last of the 600 beats, so 599 must come back. This shows that the analysis
    // blob is rewritten while the signal blob is not.
    ASSERT_TRUE(l->DeleteKomplex(l->ekgklKomplexe->GetEKGKomplexe(599), false));
    facade_.progress.clear();
    ASSERT_TRUE(l->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Prozente(), (std::vector<int>{0, 0, 25, 35, 55, 75, 95, 100}));
    EXPECT_EQ(Seen("select octet_length(blInhalt_) from tbBlobs_ where vcSurrogat_ = '" +
                   signalKey + "'"),
              signalVorher);
    EXPECT_EQ(Seen("select dtUpdateDatum_ from tbPatEreignis_ where vcSurrogat_ = '" + key + "'"),
              zeitVorher);
    auto r = Laden(key);
    EXPECT_EQ(VarToStr(r->lzekgParAusw->EsName("BefundetDurch")->vWert), "Dr. Muster");
    EXPECT_EQ(r->ekgklKomplexe->Count(), 599);

    // An update whose analysis row is gone fails and changes nothing.
    ExecSql(Db(), "delete from tbBlobs_ where vcSurrogat_ = '" +
                      VarToStr(l->bdAnalyse->ePK->vWert) + "'");
    l->lzekgParAusw->EsName("BefundetDurch")->vWert = Variant("Dr. Anders");
    EXPECT_FALSE(l->UpdateInDB(&Db(), nullptr, nullptr));
    // The name was changed in the record before the failing update, yet the table keeps the old
    // one: a failure in one child undoes the whole update, not just that child's part.
    EXPECT_EQ(Seen("select vcBefundetDurch_ from tbLZEKGParAusw_"), "Dr. Muster");
}

TEST_F(LZEKGSpeichern, RawFileModeDeleteAndAMissingRawFile)
{
    // Counts the entries of the raw-data folder, which holds one file for each examination stored
    // in raw-file mode.
    const auto dateien = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(RawDir()))
            ++n;
        return n;
    };
    auto l = Neu(true);
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    // Kept as a string because the record itself has to go before its file can be opened again.
    const std::string hrv = HRV(*l);
    l.reset();  // a record holds its raw file locked
    auto zweite = Neu(true);
    const std::string key2 = zweite->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key2.empty());
    zweite.reset();
    EXPECT_EQ(dateien(), 2);
    auto r = Laden(key);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_TRUE(r->bAfterReadNeu);
    // A header without pacemaker data has 72 bytes; the block for the two spikes adds 12, so the
    // samples begin at 84.
    EXPECT_EQ(r->lzrhHeader.nDatenOffset, 84);
    EXPECT_EQ(r->pslSpikes->Count(), 2);
    EXPECT_EQ(r->ekgklKomplexe->Count(), 600);
    EXPECT_EQ(HRV(*r), hrv);

    // Deleting removes every row of the examination, and the schema's
    // trigger the raw file with its row (only inside the raw-data folder).
    const std::string datei = r->bdSignal->EsName("Inhalt")->asFileName;
    ASSERT_TRUE(FileExists(datei));
    facade_.progress.clear();
    {
        // The variable is set just for the deletion, to the same folder the registry value names,
        // so that the file counts as lying inside the raw-data folder.
        ScopedEnv rohdaten("ORVANO_RAWDATA_DIR", RawDir());
        EXPECT_TRUE(r->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    }
    EXPECT_EQ(Prozente(), (std::vector<int>{30, 100}));
    // What remains is the second examination, complete: the deletion took nothing from its
    // neighbour.
    EXPECT_EQ(Zeilen(), "1 5 1 1 2 1");
    EXPECT_FALSE(FileExists(datei));
    EXPECT_EQ(dateien(), 1);

    // The other one's file gone: its read fails.
    for (const auto& e : std::filesystem::directory_iterator(RawDir()))
        std::filesystem::remove(e.path());
    // Built by hand because Laden would report the refused read as a failure.
    auto fehlt = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
    fehlt->ePK->vWert = Variant(key2);
    boxes_.Clear();
    EXPECT_FALSE(fehlt->ReadFromDB(&Db(), nullptr));
    ASSERT_GE(boxes_.Count(), 1u);
    // Only the folder is looked for, as the name of this examination's file was not noted before
    // its record was released.
    EXPECT_NE(boxes_.Last().Text.find("Das Rohdatenfile " + RawDir()), std::string::npos)
        << boxes_.Last().Text;
}

// While the record of its creation lives, the examination's raw file is
// held open: the read is refused, and its message names the file.
TEST_F(LZEKGSpeichern, ARawFileThatCannotBeOpenedIsNamed)
{
    auto l = Neu(true);
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string datei = l->bdSignal->EsName("Inhalt")->asFileName;
    // rfind with position 0 can match only at the start, so this asks whether the path begins with
    // the raw-data folder.
    ASSERT_EQ(datei.rfind(RawDir(), 0), 0u);
    boxes_.Clear();
    auto r = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
    r->ePK->vWert = Variant(key);
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
    // Two boxes are expected in this order: the first contains the path, the last is the same text
    // as for a missing file.
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_NE(boxes_.Boxes()[0].Text.find(datei), std::string::npos) << boxes_.Boxes()[0].Text;
    EXPECT_EQ(boxes_.Last().Text, "Das Rohdatenfile " + datei + " ist nicht vorhanden!");

    // Once the record is gone the examination loads.
    l.reset();
    boxes_.Clear();
    EXPECT_TRUE(Laden(key)->bAfterReadNeu);
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A raw file cut by a failed copy or a full disk is named with what is
// missing; the examination opens with the signal that is there.
TEST_F(LZEKGSpeichern, ACutRawFileIsNamedWithWhatIsMissing)
{
    auto l = Neu(true);
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // The path is read while the record lives; the release after it frees the file for reading and
    // cutting.
    const std::string datei = l->bdSignal->EsName("Inhalt")->asFileName;
    l.reset();
    const std::string ganz = ReadFileBytes(datei);
    ASSERT_EQ(ganz.size(), 84u + 280000u);  // header, pacemaker block, 700 s at 400 bytes/s

    struct Fall {
        const char* was;
        std::size_t laenge;
        const char* fehlt;  // "" for no message
    };
    // The message gives bytes and time, at 400 bytes per second. Half the file lacks 140042 bytes,
    // or 350 s, shown as 0:05:50. A cut to 72 bytes also loses the 12 bytes of the pacemaker
    // block, so 280012 are missing and not 280000. A single byte is reported too, although its
    // time rounds down to zero.
    const Fall faelle[] = {
        {"whole", ganz.size(), ""},
        {"half", ganz.size() / 2,
         "Es fehlen 140042 von 280084 Bytes, das sind die letzten 0:05:50 h"},
        {"a tenth", ganz.size() / 10,
         "Es fehlen 252076 von 280084 Bytes, das sind die letzten 0:10:30 h"},
        {"bare header", 72, "Es fehlen 280012 von 280084 Bytes, das sind die letzten 0:11:40 h"},
        {"one byte short", ganz.size() - 1,
         "Es fehlen 1 von 280084 Bytes, das sind die letzten 0:00:00 h"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto r = GeschnittenLaden(key, datei, ganz, f.laenge, f.fehlt);
        // The beats come from the analysis row in the database, so they are complete however short
        // the signal is.
        EXPECT_EQ(r->ekgklKomplexe->Count(), 600);
    }
}

// A host stores the recording it imported without the analysis and its
// signal size: the recording's period tells what a cut file is missing.
// Without an end given, the period is that of the samples imported.
TEST_F(LZEKGSpeichern, ACutRawFileOfAHostStoredExaminationIsNamed)
{
    constexpr std::size_t kGanz = 84u + 280000u;  // header, pacemaker block, 700 s at 400 bytes/s
    struct Fall {
        const char* was;
        double dauer;  // s, as the host gave the recording's end (0: none)
        std::size_t laenge;
        const char* fehlt;  // "" for no message
    };
    // The expected size follows from the period: 4800 s * 400 + 84 = 1920084 bytes, of which the
    // file has 280084. The 1640000 missing ones are 4100 s, or 1:08:20. An end given one second
    // late would mean 400 bytes too few, but stays without a message.
    const Fall faelle[] = {
        {"no end given", 0, kGanz, ""},
        {"no end given, half", 0, kGanz / 2,
         "Es fehlen 140042 von 280084 Bytes, das sind die letzten 0:05:50 h"},
        {"no end given, bare header", 0, 84,
         "Es fehlen 280000 von 280084 Bytes, das sind die letzten 0:11:40 h"},
        {"whole", 700, kGanz, ""},
        {"end given a second late", 701, kGanz, ""},
        {"half", 700, kGanz / 2,
         "Es fehlen 140042 von 280084 Bytes, das sind die letzten 0:05:50 h"},
        {"bare header", 700, 84,
         "Es fehlen 280000 von 280084 Bytes, das sind die letzten 0:11:40 h"},
        {"more than an hour missing", 4800, kGanz,
         "Es fehlen 1640000 von 1920084 Bytes, das sind die letzten 1:08:20 h"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        std::string key, datei;
        {
            // The inner block ends the record's life, and with it the hold on the raw file, before
            // the file is read and cut.
            auto l = Aufgenommen(true, "Rekorder", f.dauer);
            key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
            ASSERT_FALSE(key.empty());
            datei = l->bdSignal->EsName("Inhalt")->asFileName;
        }
        const std::string ganz = ReadFileBytes(datei);
        ASSERT_EQ(ganz.size(), kGanz);
        const auto r = GeschnittenLaden(key, datei, ganz, f.laenge, f.fehlt);
        // The period must survive the cut: it is the one the host gave, or 700 s from the samples
        // if none was given. The tolerance of a millisecond allows for rounding, as the times are
        // fractions of days.
        EXPECT_NEAR((r->GetdtUntersuchungsEnde() - r->GetdtUntersuchungsBeginn()) * 86400.0,
                    f.dauer > 0 ? f.dauer : 700.0, 1e-3);
    }
}

// A raw path that names a fifo is refused like a missing file, at once.
TEST_F(LZEKGSpeichern, ARawPathThatIsNoRegularFileIsRefusedLikeAMissingOne)
{
    auto l = Neu(true);
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string datei = l->bdSignal->EsName("Inhalt")->asFileName;
    l.reset();
    // mkfifo fails if the path already exists, so the regular file has to go first.
    ASSERT_TRUE(DeleteFile(datei));
    // Opening a fifo for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a read that just opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(datei.c_str(), 0600), 0);

    boxes_.Clear();
    auto r = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
    r->ePK->vWert = Variant(key);
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
    ASSERT_GE(boxes_.Count(), 1u);
    for (const auto& box : boxes_.Boxes())
        EXPECT_EQ(box.Text, "Das Rohdatenfile " + datei + " ist nicht vorhanden!");
}

// A host may store the recording before any analysis: it loads without a
// box and without recomputing what it has not got.
TEST_F(LZEKGSpeichern, AnExaminationStoredBeforeItsAnalysisLoadsQuietly)
{
    auto l = Aufgenommen();
    // A text from the host stands in the findings. It must come back unchanged, which shows that
    // loading does not replace it with generated findings.
    Fill(*l->lzekgParAusw->EsName("Befund"), "Vom Rekorder");
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    auto r = Laden(key);
    // Lists each unexpected box with its caption and text, which tells more than a wrong count
    // would.
    for (const auto& b : boxes_.Boxes())
        ADD_FAILURE() << b.Caption << ": " << b.Text;
    EXPECT_TRUE(r->bAfterReadNeu);
    EXPECT_EQ(r->ekgklKomplexe->Count(), 0);
    EXPECT_EQ(HRV(*r), HRV(*l));
    EXPECT_FALSE(r->bHRVFehler);
    EXPECT_FALSE(r->bBefundNeu);
    EXPECT_EQ(Content(*r->lzekgParAusw->EsName("Befund")), "Vom Rekorder");
    EXPECT_EQ(r->nStatistikAnzahl, 0);

    // Updated and loaded again, still quietly.
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    // The new record is read while the old one still lives, until the assignment replaces it. That
    // works because this signal is kept in the database and no raw file is held open.
    r = Laden(key);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(Content(*r->lzekgParAusw->EsName("Befund")), "Vom Rekorder");
}

// Loaded without a patient, an examination whose findings must be made
// anew (its interval statistics were not stored) names its own patient.
TEST_F(LZEKGSpeichern, FindingsMadeAnewOnLoadNameTheExaminationsPatient)
{
    ExecSql(Db(), "update tbPatient_ set vcVorname_ = 'Juergen' where vcSurrogat_ = 'QSPATIENT1'");
    auto l = Neu();
    // Makes the record store no interval statistics, which is what forces new findings on loading.
    l->nStatistikAnzahl = 0;
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    auto r = Laden(key);
    EXPECT_TRUE(r->bBefundNeu);
    // No patient object is attached to the loaded record, so the name in the findings has to come
    // from the patient row.
    EXPECT_EQ(r->patLZEKGAkt, nullptr);
    EXPECT_NE(Content(*r->lzekgParAusw->EsName("Befund")).find("Das EKG von Muster, Juergen wurde"),
              std::string::npos)
        << Content(*r->lzekgParAusw->EsName("Befund"));
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGSpeichern, ReadWithoutAnalysisRowOrBulkData)
{
    auto l = Neu();
    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string anal = VarToStr(l->bdAnalyse->ePK->vWert);
    // Both the analysis blob and the sub-event that points to it are removed, as if the analysis
    // had not been stored.
    ExecSql(Db(), "delete from tbUEreignis_ where vcDatSur_ = '" + anal + "'");
    ExecSql(Db(), "delete from tbBlobs_ where vcSurrogat_ = '" + anal + "'");
    // The read itself repairs the gap: it creates an analysis row under a new key and stores it
    // with its sub-event, so the counts below are back to those of a complete examination.
    auto r = Laden(key);
    const std::string neu = VarToStr(r->bdAnalyse->ePK->vWert);
    EXPECT_NE(neu, anal);
    EXPECT_FALSE(r->bdAnalyse->bNeu);
    EXPECT_EQ(Seen("select vcEreignis_ from tbUEreignis_ where vcDatSur_ = '" + neu + "'"),
              "ULZEKGANAL");
    EXPECT_EQ(Zeilen(), "1 5 1 1 2 1");
    EXPECT_EQ(r->ekgklKomplexe->Count(), 0);  // nothing to rebuild from

    // A read for the findings alone takes fewer steps and leaves bAfterReadNeu unset, unlike the
    // full read above.
    auto b = Laden(key, true);
    EXPECT_EQ(Prozente(), (std::vector<int>{0, 6, 15, 45, 90, 100}));
    EXPECT_FALSE(b->bAfterReadNeu);
    EXPECT_EQ(facade_.progress.front().action, "Lade");
}

TEST_F(LZEKGSpeichern, AFailingChildLeavesNothingBehind)
{
    auto l = Neu(false, std::string(60, 'R'));  // longer than the recorder column
    // An empty key is how the insert reports failure. The rows written before the failing child
    // must be rolled back, hence the zero counts in the six tables.
    EXPECT_EQ(l->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    EXPECT_EQ(Zeilen(), "0 0 0 0 0 0");
    EXPECT_GE(boxes_.Count(), 1u);
    // The record has to fall back to the placeholder key, as it would otherwise carry the key of a
    // row that does not exist.
    EXPECT_EQ(VarToStr(l->ePK->vWert), "NEWSUR");
}

TEST_F(LZEKGSpeichern, AStoreAfterAFailedLibraryRunKeepsSignalAndArchive)
{
    auto treiber = MakeComponent<SchreibTreiber>();
    // Makes the driver's run fail, so that Analyse returns false below.
    treiber->werfen = true;
    host_->hls = treiber.get();
    std::string daten;
    // 18000 samples of two bytes, three channels for 30 s. The low byte repeats after 251 samples
    // and the high byte after 7, so the pattern as a whole repeats only after 1757, and shifted or
    // swapped data would show.
    for (int i = 0; i < 3 * 200 * 30; ++i)
        daten += std::string{char(i % 251), char(i % 7)};
    const std::string rekorder = tmp_.Path() + "/rekorder.dat";
    std::ofstream(rekorder, std::ios::binary) << daten;
    for (bool rawFile : {false, true}) {
        SCOPED_TRACE(rawFile ? "raw file" : "database");
        auto l = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, true);
        l->nHESWarteZeitMS = 0;
        l->SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kSchlaegeBeginn,
                                         kSchlaegeBeginn + 30 / 86400.0, 3, 2, 200, 0.0025, nullptr,
                                         0, nullptr, 0, true);
        // The header of a record created this way takes 1024 bytes, not 72 as in the other
        // imports.
        ASSERT_EQ(l->LoadFromFile(rekorder, 0, rawFile), 1024 + int(daten.size()));
        // Each archive field gets its own text, so a field that was overwritten, emptied or mixed
        // up with another is noticed.
        for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
            Fill(*l->lzekgHES->EsName(d.property), std::string("alt ") + d.property);
        Fill(*l->lzekgHES->EsName("PatEvents"), "markierungen");
        const std::string signal = Content(*l->bdSignal->EsName("Inhalt"));

        EXPECT_FALSE(l->Analyse({lzatKomplexe}, 3600, 60, false));
        // The driver really received the signal before it failed; otherwise the checks after
        // loading would say nothing about a failed run.
        EXPECT_EQ(treiber->ecgGesehen, signal);
        const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        l.reset();

        auto r = Laden(key);
        EXPECT_EQ(Content(*r->bdSignal->EsName("Inhalt")), signal);
        for (const TLZEKGHESDatei& d : kLZEKGHESDateien)
            EXPECT_EQ(Content(*r->lzekgHES->EsName(d.property)), std::string("alt ") + d.property);
        EXPECT_EQ(Content(*r->lzekgHES->EsName("PatEvents")), "markierungen");
    }
}

TEST_F(LZEKGSpeichern, SyntheticRecordingAnalysedStoredAndReadBack)
{
    // Ten minutes, three channels of different amplitude and noise: a normal
    // rhythm, a salvo of four wide beats and a pause of three seconds.
    const long laenge = 600L * 200;
    std::vector<long> rPos;
    std::vector<TBeatShape> form;
    // 171 samples at 200 per second are 0.855 s, or about 70 beats a minute. The last beat of this
    // stretch falls on sample 59908.
    for (long r = 400; r < 60000; r += 171) {
        rPos.push_back(r);
        form.push_back(TBeatShape::Normal);
    }
    // The distance of 80 samples is 0.4 s, or 150 beats a minute, so the salvo is both wide and
    // early.
    for (int k = 0; k < 4; ++k) {
        rPos.push_back(rPos.back() + 80);
        form.push_back(TBeatShape::Ventricular);
    }
    rPos.push_back(rPos.back() + 171);
    form.push_back(TBeatShape::Normal);
    // 600 samples are the three seconds at 200 per second.
    rPos.push_back(rPos.back() + 600);  // the pause
    form.push_back(TBeatShape::Normal);
    for (long r = rPos.back() + 171; r < laenge - 400; r += 171) {
        rPos.push_back(r);
        form.push_back(TBeatShape::Normal);
    }
    std::vector<std::vector<short>> kanaele;
    for (int c = 0; c < 3; ++c) {
        // The channels get amplitudes of 1.0, 0.8 and 0.6 with growing noise. The seeds 7, 8 and 9
        // are fixed, so the recording is the same in each run.
        TSyntheticEcg ecg(laenge);
        for (std::size_t i = 0; i < rPos.size(); ++i)
            ecg.AddBeat(rPos[i], form[i], 1.0 - 0.2 * c);
        ecg.AddNoise(0, laenge, 0.01 * (c + 1), uint32_t(7 + c));
        kanaele.push_back(ecg.Samples());
    }
    std::string bytes;
    bytes.reserve(std::size_t(laenge) * 6);
    for (long t = 0; t < laenge; ++t)
        for (int c = 0; c < 3; ++c) {
            // The offset lifts the signal so that it swings around 2048. Samples are written
            // interleaved, channel by channel for each moment and low byte first, which is the
            // layout the import is told to expect: three channels of two bytes.
            const int v = kanaele[std::size_t(c)][std::size_t(t)] + 2048;
            bytes += char(v & 0xFF);
            bytes += char((v >> 8) & 0xFF);
        }
    const std::string datei = tmp_.Path() + "/synthetisch.dat";
    std::ofstream(datei, std::ios::binary) << bytes;

    // Set up on the host before the analysis, and declared before the records so that it outlives
    // them.
    const LZEKGAnalyseTeile teile(*host_);

    auto l = std::make_unique<TLangzeitEKG>("QSPATIENT1", dm_, nullptr, false);
    l->SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, kSchlaegeBeginn, 0.0, 3, 2, 200, 0.005,
                                     nullptr, 0, nullptr, 0, false);
    const int groesse = l->LoadFromFile(datei, 0, false);
    ASSERT_EQ(groesse, int(bytes.size()) + 72);
    TEKGEreignisArten arten;
    for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
        arten << art;
    l->SetzeAnalyseParameter(groesse, 3, 3, 120, 45, 100, 100, 2.0, 2.5, 3.0, false, 3, 1, 2, 20.0,
                             20.0, arten, 20, 20, 5, 5, 5, 5, 2, 0, 0);
    TLZEKGAnalyseTypen alle;
    for (int s = 0; s <= 6; ++s)
        alle << s;
    EXPECT_TRUE(l->Analyse(alle, 3600, 60, false));

    // The generated beats are found (after the detectors' learning phase).
    int gefunden = 0, gesamt = 0;
    for (long r : rPos) {
        // Skips the first 15 s; the first beat that counts is the one at sample 3136.
        if (r < 3000)
            continue;
        ++gesamt;
        const int i = l->ekgklKomplexe->FindeKomplexAnPos(int(r) - 10, 0, 0);
        // The search position may yield the beat itself or a neighbour, so the entries on both
        // sides are tried as well. The lower bound keeps the index from going negative, and the
        // null check covers an index past the end. A beat counts as found within 10 samples, or 50
        // ms.
        for (int j = std::max(i - 1, 0); j <= i + 1; ++j)
            if (const TEKGKomplex* x = l->ekgklKomplexe->GetEKGKomplexe(j);
                x && std::abs(x->nRPos - r) <= 10) {
                ++gefunden;
                break;
            }
    }
    // Of the 681 beats that count, 681 * 95 / 100 = 646 must be found, so 35 may be missed.
    EXPECT_GE(gefunden, gesamt * 95 / 100) << gefunden << " of " << gesamt;
    const auto anzahl = [](TLangzeitEKG& x, int art) {
        return x.ekgellEreignisse->GetEKGEreignisListenByType(art)->Count();
    };
    // A pair is accepted too, in case not each of the four wide beats is recognised.
    EXPECT_GE(anzahl(*l, eaVESSalve) + anzahl(*l, eaVESPaar), 1);
    // The pause of three seconds, in the class of its length.
    EXPECT_EQ(anzahl(*l, eaPause1) + anzahl(*l, eaPause2) + anzahl(*l, eaPause3), 1);

    // A second run gives the same.
    std::vector<int> erste;
    for (int i = 0; i < l->ekgklKomplexe->Count(); ++i)
        erste.push_back(l->ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
    const int ereignisse = anzahl(*l, eaAlle);
    // Run on the same record, so results of the first run must be replaced and not added to.
    EXPECT_TRUE(l->Analyse(alle, 3600, 60, false));
    std::vector<int> zweite;
    for (int i = 0; i < l->ekgklKomplexe->Count(); ++i)
        zweite.push_back(l->ekgklKomplexe->GetEKGKomplexe(i)->nRPos);
    EXPECT_EQ(zweite, erste);
    EXPECT_EQ(anzahl(*l, eaAlle), ereignisse);

    const std::string key = l->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    auto r = Laden(key);
    EXPECT_EQ(r->ekgklKomplexe->Count(), int(erste.size()));
    EXPECT_EQ(anzahl(*r, eaAlle), ereignisse);
    // The statistics are compared byte by byte, so they must be stored exactly or come out
    // identical when made again on loading.
    EXPECT_EQ(Bytes(r->lzsStatistik, r->nStatistikAnzahl),
              Bytes(l->lzsStatistik, l->nStatistikAnzahl));
}
