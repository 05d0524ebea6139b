// Holter examinations made through the facade from a recorder's data file:
// imported, analysed and stored in one call, the file deleted only once the
// examination is stored; a raw file deleted only once it is certain that no
// row names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LZEKGErzeugung.h"
#include "Meldungen.h"
#include "UntersuchungFixture.h"
#include "VerlorenerCommit.h"
#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"
#include "db/RecordProbes.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/property/edcEigenschaft.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "holter/LZEKGSettings.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "support/FileSizeLimit.h"
#include "support/FileWrites.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

using namespace lzekgtest;
namespace fs = std::filesystem;

class ZuzOVLZEKGErzeugen : public FacadeExaminationTest {
protected:
    void SetUp() override
    {
        FacadeExaminationTest::SetUp();
        teile.Hosten(*facade);
        WriteFileAtomic(datei, Aufzeichnung());
    }
    // A facade that reads the alternative database's settings anew.
    void NeueFassade(const std::string& db, const std::string& rawPath = "")
    {
        SetAltDB(db, rawPath);
        facade = NewFacade();
        teile.Hosten(*facade);
    }
    TLangzeitEKG* Erzeugen(bool rawFile, const std::string& zweiterText = "Treppe",
                           bool hes = false, int analyseKanal = 1)
    {
        return lzekgtest::Erzeugen(*facade, patient.get(), datei, rawFile, zweiterText, hes,
                                   analyseKanal);
    }
    std::string Holter() const
    {
        return Rows("tbPatEreignis_",
                    std::string("vcEreignis_ = 'ULZEKG' and vcPatSur_ = ") + Quoted(kPatient));
    }
    // Runs a creation that must fail: the exception names the file, which
    // stays, and no examination is stored.
    void ErwarteFehler(bool rawFile, const std::string& grund, bool hes = false,
                       int analyseKanal = 1)
    {
        const std::string vorher = Holter();
        try {
            std::unique_ptr<TLangzeitEKG> l(Erzeugen(rawFile, "Treppe", hes, analyseKanal));
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(datei), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(grund), std::string::npos) << e.Message();
        }
        EXPECT_TRUE(FileExists(datei));
        EXPECT_EQ(ReadFileBytes(datei).size(), std::size_t(kFrames) * kKanaele * 2);
        EXPECT_EQ(Holter(), vorher);
    }

    TempDir host;
    const std::string datei = host.File("rekorder.dat");
    TAnalyseTeile teile;
};

TEST_F(ZuzOVLZEKGErzeugen, RecordingIsAnalysedStoredAndItsFileDeleted)
{
    std::unique_ptr<TLangzeitEKG> l(Erzeugen(false));
    ASSERT_TRUE(l);
    const std::string key = VarToStr(l->ePK->vWert);
    EXPECT_EQ(
        Value("select vcEreignis_ || '|' || vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " +
              Quoted(key)),
        std::string("ULZEKG|") + kPatient);
    EXPECT_FALSE(FileExists(datei));
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    // The whole recording is analysed (its size counts the raw header as
    // well), the prematurities where they belong.
    EXPECT_EQ(l->lzahHeader.nErsterSample, 0);
    EXPECT_GE(l->lzahHeader.nLetzterSample, kFrames - 1);
    EXPECT_LT(l->lzahHeader.nLetzterSample, kFrames + 100);
    EXPECT_EQ(l->lzahHeader.nKanalAnzahl, kKanaele);
    EXPECT_EQ(l->lzahHeader.dSVorzeitProzent, 20.0);
    EXPECT_EQ(l->lzahHeader.dVVorzeitProzent, 30.0);
    EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    EXPECT_EQ(VarToStr(l->lzekgParAusw->EsName("BefundetDurch")->vWert), "Dr. Muster");
    EXPECT_EQ(l->bStatOrgSave, facade->bLZEKGStatOrgSave);

    // What was stored reads back.
    facade->SetbAktiv(true);
    std::unique_ptr<TLangzeitEKG> r(facade->LadeLangzeitEKG(key, nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ekgklKomplexe->Count(), l->ekgklKomplexe->Count());
}

// A creation and a load whose settings the store holds already write none.
TEST_F(ZuzOVLZEKGErzeugen, ASecondCreationLeavesTheSettingsFileAsItIs)
{
    std::unique_ptr<TLangzeitEKG> l(Erzeugen(false));
    ASSERT_TRUE(l);
    WriteFileAtomic(datei, Aufzeichnung());
    FileWrites writes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    l.reset(Erzeugen(false));
    ASSERT_TRUE(l);
    facade->SetbAktiv(true);
    std::unique_ptr<TLangzeitEKG> r(facade->LadeLangzeitEKG(VarToStr(l->ePK->vWert), nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(writes.Count(), 0);
}

// An analysis without the detectors and filters the host supplies, or with
// channels the recording lacks, would store the examination without beats:
// refused, naming the cause, before the file is read; the file stays and
// nothing is stored.
TEST_F(ZuzOVLZEKGErzeugen, AnalysisThatCannotRunRefusesTheExamination)
{
    struct TFall {
        const char* was;
        std::function<void(TZuzOV&)> entfernen;
        bool hes;
        const char* grund;
        int analyseKanal = 1;
    };
    const TFall faelle[] = {
        {"none supplied",
         [](TZuzOV& f) {
             f.ekgaEKGAnalyse = f.ekgaEKGAnalyseReferenz = nullptr;
             f.ekgaPlaus1 = f.ekgaPlaus2 = f.ekgaPlaus3 = nullptr;
             f.sfLZEKGK = f.sfLZEKGTP = nullptr;
         },
         false,
         "fehlen ekgaEKGAnalyse, ekgaEKGAnalyseReferenz, ekgaPlaus1, ekgaPlaus2, ekgaPlaus3, "
         "sfLZEKGK, sfLZEKGTP; die Datei bleibt erhalten"},
        {"reference detector", [](TZuzOV& f) { f.ekgaEKGAnalyseReferenz = nullptr; }, false,
         "fehlen ekgaEKGAnalyseReferenz;"},
        {"a plausibility detector", [](TZuzOV& f) { f.ekgaPlaus3 = nullptr; }, false,
         "fehlen ekgaPlaus3;"},
        {"baseline filter", [](TZuzOV& f) { f.sfLZEKGTP = nullptr; }, false, "fehlen sfLZEKGTP;"},
        {"interpretation driver", [](TZuzOV&) {}, true, "fehlen hlsAnalyse;"},
        {"analysis channel beyond the recording's", [](TZuzOV&) {}, false,
         "passen nicht: Analysekanal 4, Referenzkanal 2, 3 Kanäle", 4},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.was);
        teile.Hosten(*facade);
        f.entfernen(*facade);
        ErwarteFehler(false, f.grund, f.hes, f.analyseKanal);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }

    // With them the same recording gives its beats.
    teile.Hosten(*facade);
    std::unique_ptr<TLangzeitEKG> l(Erzeugen(false));
    ASSERT_TRUE(l);
    EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    EXPECT_FALSE(FileExists(datei));
}

// The last channel of the recording is one the beat detection reads; a host
// whose start analysis detects no beats needs neither detectors nor filters.
TEST_F(ZuzOVLZEKGErzeugen, AnalysisOnTheLastChannelOrWithoutBeatsRuns)
{
    std::unique_ptr<TLangzeitEKG> l(Erzeugen(false, "Treppe", false, kKanaele));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetnAnalyseKanal(), kKanaele);
    EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    EXPECT_FALSE(FileExists(datei));
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kLZEKGAnalyseKey, true));
        reg.WriteInteger("lsStartAnalyse", 0);
    }
    facade->ekgaEKGAnalyse = facade->ekgaEKGAnalyseReferenz = nullptr;
    facade->ekgaPlaus1 = facade->ekgaPlaus2 = facade->ekgaPlaus3 = nullptr;
    facade->sfLZEKGK = facade->sfLZEKGTP = nullptr;
    WriteFileAtomic(datei, Aufzeichnung());
    const std::string vorher = Holter();
    l.reset(Erzeugen(false));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ekgklKomplexe->Count(), 0);
    EXPECT_NE(Holter(), vorher);
    EXPECT_FALSE(FileExists(datei));
}

// Event texts are stored as CP1252: a marker text the recorder block cannot
// hold refuses the examination, named, and the file stays; an event text
// that cannot be stored fails the update and the stored texts stay.
TEST_F(ZuzOVLZEKGErzeugen, EventTextsOutsideCp1252AreRefused)
{
    const std::string vorher = Holter();
    try {
        std::unique_ptr<TLangzeitEKG> l(Erzeugen(false, "Treppe ≥ 2 Stockwerke"));
        ADD_FAILURE() << "not refused";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message().find("\"≥\""), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(FileExists(datei));
    EXPECT_EQ(Holter(), vorher);

    std::unique_ptr<TLangzeitEKG> l(Erzeugen(false, "Treppe"));
    ASSERT_TRUE(l);
    const std::string key = VarToStr(l->ePK->vWert);
    const auto texte = [](TLangzeitEKG& u) {
        std::vector<std::string> t;
        const TEKGEreignisList& alle = *u.ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
        for (int i = 0; i < alle.Count(); ++i)
            t.push_back(alle.GetEKGEreignisse(i)->asBeschreibung);
        return t;
    };
    const std::vector<std::string> gespeichert = texte(*l);
    ASSERT_FALSE(gespeichert.empty());
    l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->GetEKGEreignisse(0)->asBeschreibung =
        "Salve ≥ 3 Schläge";
    facade->SetbAktiv(true);
    EXPECT_FALSE(facade->UpdateLangzeitEKG(l.get()));
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find("\"≥\""), std::string::npos) << boxes.Last().Text;
    std::unique_ptr<TLangzeitEKG> r(facade->LadeLangzeitEKG(key, nullptr));
    ASSERT_TRUE(r);
    EXPECT_EQ(texte(*r), gespeichert);

    l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->GetEKGEreignisse(0)->asBeschreibung =
        "Salve über 3 Schläge";
    EXPECT_TRUE(facade->UpdateLangzeitEKG(l.get()));
    std::unique_ptr<TLangzeitEKG> neu(facade->LadeLangzeitEKG(key, nullptr));
    ASSERT_TRUE(neu);
    EXPECT_EQ(texte(*neu).at(0), "Salve über 3 Schläge");
}

TEST_F(ZuzOVLZEKGErzeugen, FailedImportKeepsTheFileAndStoresNothing)
{
    // The raw-data folder lies below a plain file: no raw file can be made.
    const std::string sperre = host.File("sperre");
    WriteFileAtomic(sperre, "x");
    NeueFassade(Db().Path(), sperre + "/RAW/");
    facade->SetbAktiv(true);
    ASSERT_TRUE(facade->bAktiv());
    ErwarteFehler(true, "nicht übernommen");
}

// A raw-data folder on a disk too full for the recording: the import's box
// names the raw file as the user knows it, never the name it is written
// under on the way; the recorder's file stays, nothing is stored, and
// nothing of the import stays in the folder.
TEST_F(ZuzOVLZEKGErzeugen, FullDiskIsToldByTheRawFilesOwnName)
{
    const std::string roh = host.File("RAW");
    std::filesystem::create_directories(roh);
    NeueFassade(Db().Path(), roh + "/");
    facade->SetbAktiv(true);
    ASSERT_TRUE(facade->bAktiv());
    const std::string vorher = Holter();
    std::string meldung;
    {
        const FileSizeLimit voll(std::size_t(kFrames) * kKanaele);  // half the recording
        try {
            std::unique_ptr<TLangzeitEKG> l(Erzeugen(true));
            ADD_FAILURE() << "stored";
        } catch (const Exception& e) {
            meldung = e.Message();
        }
    }
    EXPECT_NE(meldung.find("nicht übernommen"), std::string::npos) << meldung;
    ASSERT_EQ(boxes.Count(), 1u);
    const std::string text = boxes.Last().Text;
    const std::string anfang = "Schreibfehler in " + roh + "/LZR";
    const std::string ende = std::string(".LZE: ") + std::strerror(EFBIG);
    ASSERT_EQ(text.rfind(anfang, 0), 0u) << text;
    ASSERT_TRUE(text.ends_with(ende)) << text;
    const std::string name = text.substr(anfang.size(), text.size() - anfang.size() - ende.size());
    EXPECT_EQ(name.find_first_of("~/"), std::string::npos) << text;
    EXPECT_TRUE(FileExists(datei));
    EXPECT_EQ(Holter(), vorher);
    EXPECT_TRUE(std::filesystem::is_empty(roh));
}

TEST_F(ZuzOVLZEKGErzeugen, StoreThatCannotConnectKeepsTheFile)
{
    NeueFassade(host.File("fehlt.fdb"));
    ErwarteFehler(false, "nicht gespeichert");
}

TEST_F(ZuzOVLZEKGErzeugen, RawFileOfAnUnstoredExaminationIsRemoved)
{
    const std::string roh = host.File("RAW");
    std::filesystem::create_directories(roh);
    NeueFassade(host.File("fehlt.fdb"), roh + "/");
    ErwarteFehler(true, "nicht gespeichert");
    EXPECT_TRUE(std::filesystem::is_empty(roh));
}

// A commit whose answer is lost on the way back: the examination stands
// when its row is there once connected again, also when the server takes a
// moment to take connections again or comes back only after the lookup gave
// up (its raw file's row tells); its raw file goes only when it certainly is
// not stored, and stays while that cannot be told. The user hears of a
// failure once, by the creation's own message.
TEST_F(ZuzOVLZEKGErzeugen, CommitWhoseAnswerIsLostDeletesNothingThatMayBeStored)
{
    std::vector<TVerlorenerCommitFall> faelle;
    for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("nicht feststellen"))
        faelle.push_back(f);
    faelle.push_back({"committed, server back after the lookup gave up",
                      TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter, true, ""});
    for (const TVerlorenerCommitFall& f : faelle) {
        SCOPED_TRACE(f.was);
        TempDir ordner;
        const std::string roh = ordner.File("RAW");
        fs::create_directories(roh);
        NeueFassade(Db().Path(), roh + "/");
        WriteFileAtomic(datei, Aufzeichnung());
        boxes.Clear();
        const int vorher = std::stoi(Holter());
        // A host that keeps the facade active; its connection cannot be made
        // again once it is lost.
        TStringList& verbindung = Dm()->ibdbQuillstore->Params();
        if (f.datenbank != TDatenbank::Da)
            facade->SetbAktiv(true);
        std::unique_ptr<TLangzeitEKG> l;
        std::string meldung;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(facade->DefaultTransaction()), f,
                                       verbindung, true);
            try {
                l.reset(Erzeugen(true));
            } catch (const Exception& e) {
                meldung = e.Message();
            }
            EXPECT_EQ(verloren.Versuche(), f.datenbank == TDatenbank::KommtWieder ? 1 : 0);
        }

        EXPECT_EQ(std::stoi(Holter()), vorher + f.gespeichert);
        const std::vector<std::string> namen = EntryNames(roh);
        if (!*f.grund) {
            ASSERT_TRUE(l) << meldung;
            EXPECT_EQ(namen,
                      std::vector<std::string>{l->bdSignal->EsName("Inhalt")->asRawFileName});
            EXPECT_FALSE(FileExists(datei));
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            continue;
        }
        EXPECT_FALSE(l);
        EXPECT_NE(meldung.find(f.grund), std::string::npos) << meldung;
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        ErwarteOhneClientText(meldung, trace);
        EXPECT_TRUE(FileExists(datei));
        if (!f.gespeichert) {
            EXPECT_TRUE(namen.empty());
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(ErwarteBeideNamen(namen, namen[0]));
        EXPECT_TRUE(RawFileNamedByRow(Db().Database(), namen[0]));
        EXPECT_NE(meldung.find("vielleicht schon gespeichert"), std::string::npos) << meldung;
        EXPECT_EQ(meldung.find("bleibt erhalten"), std::string::npos) << meldung;
        EXPECT_EQ(ReadFileBytes(roh + "/" + namen[0]).size(),
                  ReadFileBytes(roh + "/" + namen[1]).size());
    }
}

// A store that fails in its steps, here on a value its column cannot hold,
// is told once: by the creation's own message, which names the reason in
// German. No box.
TEST_F(ZuzOVLZEKGErzeugen, FailedStoreIsToldOnceByTheCreationsMessage)
{
    const std::string vorher = Holter();
    std::string meldung;
    TraceCapture trace;
    try {
        std::unique_ptr<TLangzeitEKG> l(lzekgtest::Erzeugen(
            *facade, patient.get(), datei, false, "Treppe", false, 1, false, std::string(80, 'D')));
        ADD_FAILURE() << "stored";
    } catch (const Exception& e) {
        meldung = e.Message();
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    EXPECT_NE(meldung.find("nicht gespeichert"), std::string::npos) << meldung;
    EXPECT_NE(meldung.find("zu lang"), std::string::npos) << meldung;
    EXPECT_NE(meldung.find("Feld vcBefundetDurch_"), std::string::npos) << meldung;
    ErwarteOhneClientText(meldung, trace);
    EXPECT_TRUE(FileExists(datei));
    EXPECT_EQ(Holter(), vorher);
}

// Every commit of a creation, the reads' and the store's, lost before the
// server committed: the creation gives its examination without a box, or
// its one message, with none of the database client's words, and no box.
TEST_F(ZuzOVLZEKGErzeugen, EveryLostCommitIsToldOnce)
{
    facade->SetbAktiv(true);
    bool getroffen = true;
    for (int n = 1; getroffen; ++n) {
        SCOPED_TRACE("commit " + std::to_string(n));
        getroffen = false;
        WriteFileAtomic(datei, Aufzeichnung());
        boxes.Clear();
        std::unique_ptr<TLangzeitEKG> l;
        std::string meldung;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::NterCommit(n, getroffen),
                                       TCommitFault::LostBeforeCommit, TDatenbank::Da,
                                       Dm()->ibdbQuillstore->Params());
            try {
                l.reset(Erzeugen(true));
            } catch (const Exception& e) {
                meldung = e.Message();
            }
        }
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_NE(bool(l), !meldung.empty()) << meldung;
        EXPECT_EQ(FileExists(datei), !l);
        ErwarteOhneClientText(meldung, trace);
        if (!facade->bAktiv())
            facade->SetbAktiv(true);
    }
}

// Without a raw file the examination's own insert tells: a store that may
// be there is not reported as failed.
TEST_F(ZuzOVLZEKGErzeugen, StoreWithoutRawFileThatCannotBeToldSaysItMayBeStored)
{
    facade->SetbAktiv(true);
    const int vorher = std::stoi(Holter());
    std::string meldung;
    {
        TVerlorenerCommit verloren(TVerlorenerCommit::Von(facade->DefaultTransaction()),
                                   TCommitFault::LostAfterCommit, TDatenbank::Weg,
                                   Dm()->ibdbQuillstore->Params());
        try {
            std::unique_ptr<TLangzeitEKG> l(Erzeugen(false));
        } catch (const Exception& e) {
            meldung = e.Message();
        }
    }
    EXPECT_EQ(std::stoi(Holter()), vorher + 1);
    EXPECT_NE(meldung.find("vielleicht schon gespeichert"), std::string::npos) << meldung;
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    EXPECT_TRUE(FileExists(datei));
}

}  // namespace
