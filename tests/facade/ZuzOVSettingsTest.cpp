// Connection settings of the facade: defaults written back, unusable values
// repaired, the raw-data folder created.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "db/setup/DBMultifile.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "facade/zuzov.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "platform/sys/System.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/SaveSteps.h"
#include "support/SettingsFixture.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"
#include "support/TracedChild.h"

namespace {

constexpr const char* kComputerNameKey =
    "\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";

class ZuzOVSettings : public SettingsFixture {
protected:
    static TRegistry MachineKey()
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        return reg;
    }
    static void SetComputerName(const std::string& name)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kComputerNameKey, true);
        reg.WriteString("ComputerName", name);
    }
    static std::unique_ptr<TZuzOV> NewFacade() { return MakeComponent<TZuzOV>(); }
};

// A facade's start as the user on the settings in ordner, its boxes
// answered in turn (then each with its default), then dann done with the
// facade: the server name it starts with and what dann tells, then each
// box as "caption: text" on a line, a question whose default is "Nein"
// marked "[Nein] ".
std::string Gestartet(const TestUser& wer, const std::string& ordner,
                      const std::vector<int>& antworten,
                      const std::function<std::string(TZuzOV&)>& dann = {})
{
    return AsOtherUser(wer, [&] {
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
        TMessageBoxRecorder boxes;
        for (const int antwort : antworten)
            boxes.Answer(antwort);
        const std::unique_ptr<TZuzOV> facade = MakeComponent<TZuzOV>();
        std::string gesehen = facade->asServerName();
        if (dann)
            gesehen += dann(*facade);
        for (const TMessageBoxRequest& box : boxes.Boxes())
            gesehen += "\n" + box.Caption + ": " + (box.DefaultButton() == IDNO ? "[Nein] " : "") +
                       box.Text;
        return gesehen;
    });
}

// The machine's settings file, the facade's values and 400 more as a
// facade's start leaves them, in a folder of the practice's that takes no
// new file; and a colleague's write of it cut off after its mark, what the
// file kept from before damaged.
struct TAbgebrocheneEinstellungen {
    const PracticeFolder einstellungen{0755};
    const std::string datei = einstellungen.File("HKEY_LOCAL_MACHINE.reg");
    std::string vorher;       // the file before the write
    std::string kopie;        // the colleague's copy from before it
    std::string gesichert;    // that copy's bytes as kept
    std::string abgebrochen;  // the file cut off

    TAbgebrocheneEinstellungen()
    {
        std::string text =
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n"
            "\"Protocol\"=dword:00000000\r\n\"DBFile\"=\"/srv/orvano/quillstore.cdb\"\r\n";
        for (int i = 0; i < 400; ++i)
            text += "\"Wert" + std::to_string(1000 + i) + "\"=\"alt-000000000000\"\r\n";
        einstellungen.Put("HKEY_LOCAL_MACHINE.reg", text, 0664);
        EXPECT_EQ(Gestartet(praxis::kVerwalter, einstellungen.Path(), {}), "dbhost");
        vorher = ReadFileBytes(datei);
        const std::string neu = vorher + "\"Neu\"=\"1\"\r\n";
        const std::optional<TSaveMark> marke = SaveMarkOf(AsOtherUser(praxis::kKollege, [&] {
            const TKeptCopy kopie(datei, vorher, ContentHash(vorher), StretchOf(neu));
            return SaveMarkBytes(kopie.Mark());
        }));
        EXPECT_TRUE(marke && !marke->copy.empty());
        kopie = marke ? marke->copy : std::string();
        gesichert = ReadFileBytes(kopie);
        TSaveSteps schritte(vorher, neu);
        if (marke)
            schritte.TakeMark(*marke);
        abgebrochen = schritte.Marked(false);
        abgebrochen[schritte.mark.kept->offset + 100] ^= 1;
    }

    // The file cut off again, and the colleague's copy as bytes tell: none
    // (the colleague's data folder replaced) where none are given.
    void Abbrechen(const std::optional<std::string>& bytes) const
    {
        einstellungen.Put("HKEY_LOCAL_MACHINE.reg", abgebrochen, 0664);
        std::filesystem::remove(KeptCopyAsideName(kopie));
        if (!bytes) {
            std::filesystem::remove(kopie);
            return;
        }
        WriteFileAtomic(kopie, *bytes, 0600);
        EXPECT_EQ(::chown(kopie.c_str(), praxis::kKollege.uid, praxis::kKollege.gid), 0);
    }
};

// How many boxes a start showed (Gestartet).
std::size_t Boxen(const std::string& gesehen)
{
    std::size_t n = 0;
    for (const char* caption : {"\nHinweis: ", "\nFehler: "})
        for (std::size_t at = gesehen.find(caption); at != std::string::npos;
             at = gesehen.find(caption, at + 1))
            ++n;
    return n;
}

// What no box may say of a file nothing brings back.
void ErwarteKeinVersprechen(const std::string& gesehen)
{
    for (const char* versprochen : {"wiederhergestellt,", "wurde wiederhergestellt",
                                    "Soll dieser Stand wiederhergestellt", "zurückgeschrieben"})
        EXPECT_EQ(gesehen.find(versprochen), std::string::npos) << versprochen << "\n" << gesehen;
}

TEST_F(ZuzOVSettings, EmptyStoreGetsDefaultsAndRawFolder)
{
    auto facade = NewFacade();
    const std::string dbFile = ProgramDir() + "DB/quillstore.cdb";
    TRegistry reg = MachineKey();
    EXPECT_EQ(reg.ReadString("ServerName"), "localhost");
    EXPECT_EQ(reg.ReadInteger("Protocol"), 0);
    EXPECT_EQ(reg.ReadString("DBFile"), dbFile);
    EXPECT_EQ(reg.ReadString("UNCDBFile"), dbFile);
    EXPECT_FALSE(reg.ReadBool("StartLocalIB"));
    EXPECT_EQ(reg.ReadInteger("nMaxMemoryStreamSize"), 524288);
    EXPECT_EQ(reg.ReadInteger("nCompLevel"), 3);
    EXPECT_EQ(reg.ReadString("asRawFilePath"), ProgramDir() + "DB/RAW/");
    for (const char* absent : {"MiniMerge", "bDoNotCheckCreateFiles", "DestServerName",
                               "DestProtocol", "DestDBFile", "UNCDestDBFile", "asDestRawFilePath"})
        EXPECT_FALSE(reg.ValueExists(absent)) << absent;
    EXPECT_TRUE(DirectoryExists(ProgramDir() + "DB/RAW"));
    EXPECT_EQ(facade->asRawFilePath(), ProgramDir() + "DB/RAW/");
    EXPECT_TRUE(facade->bNetzwerkFaehig());
    EXPECT_FALSE(facade->bAktiv());
    // the alternative database's subkey is read only when it exists
    EXPECT_FALSE(reg.KeyExists("AltDB"));
}

TEST_F(ZuzOVSettings, ServerEqualToThisComputerBecomesLocalhost)
{
    SetComputerName("PraxisPC");
    {
        TRegistry reg = MachineKey();
        reg.WriteString("ServerName", "PRAXISPC");
        reg.WriteBool("MiniMerge", true);
        reg.WriteString("DestServerName", "PRAXISPC");
        reg.WriteInteger("DestProtocol", 0);
        reg.WriteString("DestDBFile", "/daten/ziel.cdb");
    }
    auto facade = NewFacade();
    EXPECT_EQ(facade->asLocalName(), "PraxisPC");
    EXPECT_EQ(facade->asServerName(), "localhost");
    EXPECT_EQ(MachineKey().ReadString("ServerName"), "localhost");
    // the destination server is compared with its letter case
    EXPECT_EQ(facade->asDestServerName, "PRAXISPC");
    EXPECT_EQ(MachineKey().ReadString("DestServerName"), "PRAXISPC");
}

TEST_F(ZuzOVSettings, DestinationValuesWithMiniMerge)
{
    SetComputerName("PraxisPC");
    TempDir dest;
    {
        TRegistry reg = MachineKey();
        reg.WriteBool("MiniMerge", true);
        reg.WriteString("DestServerName", "PraxisPC");
        reg.WriteInteger("DestProtocol", 2);
        reg.WriteString("UNCDestDBFile", dest.File("quillstore.cdb"));
    }
    auto facade = NewFacade();
    EXPECT_TRUE(facade->bMiniMerge);
    EXPECT_EQ(facade->asDestServerName, "localhost");
    EXPECT_EQ(facade->ibpDestProtocol, TCP);
    EXPECT_EQ(facade->asDestDBFile, ProgramDir() + "DBDest/quillstore.cdb");
    EXPECT_EQ(facade->asDestRawFilePath, dest.Path() + "/RAW/");
    EXPECT_TRUE(DirectoryExists(dest.Path() + "/RAW"));
    TRegistry reg = MachineKey();
    EXPECT_EQ(reg.ReadInteger("DestProtocol"), 0);
    EXPECT_EQ(reg.ReadString("DestDBFile"), ProgramDir() + "DBDest/quillstore.cdb");
}

TEST_F(ZuzOVSettings, StoredValuesAreRepaired)
{
    TempDir raw;
    {
        TRegistry reg = MachineKey();
        reg.WriteInteger("Protocol", 2);
        reg.WriteInteger("nCompLevel", 12);
        reg.WriteString("asRawFilePath", raw.Path());
        reg.WriteBool("StartLocalIB", true);
    }
    auto facade = NewFacade();
    EXPECT_EQ(facade->ibpProtocol(), TCP);
    EXPECT_EQ(facade->nCompLevel(), 3);
    EXPECT_EQ(facade->asRawFilePath(), raw.Path() + "/");
    EXPECT_FALSE(facade->bStartLocalIB);
    TRegistry reg = MachineKey();
    EXPECT_EQ(reg.ReadInteger("Protocol"), 0);
    EXPECT_EQ(reg.ReadInteger("nCompLevel"), 3);
    EXPECT_EQ(reg.ReadString("asRawFilePath"), raw.Path() + "/");
    EXPECT_FALSE(reg.ReadBool("StartLocalIB"));
}

TEST_F(ZuzOVSettings, DatabaseFileWithServerPartBecomesDefault)
{
    const std::string byDefault = ProgramDir() + "DB/quillstore.cdb";
    const struct {
        const char* stored;
        bool replaced;
    } cases[] = {
        {"server:/data/quillstore.cdb", true},  {"\\\\server\\share\\quillstore.cdb", true},
        {"sysdba@server/quillstore.cdb", true}, {"C:\\Daten\\quillstore.cdb", false},
        {"/srv/daten/quillstore.cdb", false},
    };
    for (const auto& c : cases) {
        MachineKey().WriteString("DBFile", c.stored);
        auto facade = NewFacade();
        EXPECT_EQ(facade->asDBFile(), c.replaced ? byDefault : std::string(c.stored)) << c.stored;
        EXPECT_EQ(MachineKey().ReadString("DBFile"), facade->asDBFile()) << c.stored;
    }
}

TEST_F(ZuzOVSettings, SettersNormaliseAndWrite)
{
    auto facade = NewFacade();
    facade->SetnCompLevel(12);
    EXPECT_EQ(facade->nCompLevel(), 9);
    facade->SetnCompLevel(-1);
    EXPECT_EQ(facade->nCompLevel(), 3);
    EXPECT_EQ(MachineKey().ReadInteger("nCompLevel"), 3);

    facade->SetasServerName("dbserver");
    EXPECT_EQ(MachineKey().ReadString("ServerName"), "dbserver");
    facade->SetbNetzwerkFaehig(false);
    EXPECT_EQ(facade->asServerName(), "localhost");
    facade->SetasServerName("dbserver");
    EXPECT_EQ(facade->asServerName(), "localhost");
    EXPECT_EQ(MachineKey().ReadString("ServerName"), "localhost");

    facade->SetibpProtocol(Local);
    EXPECT_EQ(facade->ibpProtocol(), TCP);

    const std::string local = facade->asLocalName();
    facade->SetasDBName("other:/x.cdb");
    facade->SetasLocalName("other");
    EXPECT_EQ(facade->asLocalName(), local);
}

TEST_F(ZuzOVSettings, StoreWinsOverTheFormAfterLoading)
{
    MachineKey().WriteInteger("nMaxMemoryStreamSize", 1000);
    MachineKey().WriteString("ServerName", "dbserver");
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* facade = new TZuzOV(owner.get());
    facade->BeginLoading();
    facade->SetnMaxMemoryStreamSize(524288);
    facade->SetasServerName("fromtheform");
    facade->SetbNetzwerkFaehig(false);
    EXPECT_EQ(facade->nMaxMemoryStreamSize(), 1000);
    EXPECT_FALSE(facade->bNetzwerkFaehig());
    facade->Loaded();
    EXPECT_EQ(facade->nMaxMemoryStreamSize(), 1000);
    EXPECT_EQ(facade->asServerName(), "localhost");
    EXPECT_EQ(MachineKey().ReadInteger("nMaxMemoryStreamSize"), 1000);
    // after loading the setters write again
    facade->SetnMaxMemoryStreamSize(2000);
    EXPECT_EQ(MachineKey().ReadInteger("nMaxMemoryStreamSize"), 2000);
}

TEST_F(ZuzOVSettings, AlternativeDatabaseDefaultsWhenTheSubkeyExists)
{
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", true);
        reg.WriteString("asAltDBDefaultName", "archiv:/daten/alt.cdb");
    }
    auto facade = NewFacade();
    EXPECT_EQ(facade->asAltDBDefaultName(), "archiv:/daten/alt.cdb");
    EXPECT_FALSE(facade->bAskAltDB);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", false));
    EXPECT_TRUE(reg.ValueExists("bAskAltDB"));
    EXPECT_EQ(reg.ReadString("asAltDBDefaultRAWPath"), "");
}

TEST_F(ZuzOVSettings, UnreadableValueShowsTheErrorBoxAndStopsReading)
{
    MachineKey().WriteString("nCompLevel", "drei");
    TMessageBoxRecorder boxes;
    auto facade = NewFacade();
    // read by the constructor and by Loaded, shown once
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Fehler");
    EXPECT_TRUE(boxes.Boxes()[0].TaskModal());
    // values before the broken one were read, the one after was not
    EXPECT_EQ(facade->nMaxMemoryStreamSize(), 524288);
    EXPECT_EQ(facade->asRawFilePath(), "");
}

TEST_F(ZuzOVSettings, DamagedSettingsFileIsReportedOnce)
{
    // a settings file without its header line
    std::ofstream(SettingsDir() + "/HKEY_LOCAL_MACHINE.reg")
        << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\n\"ServerName\"=\"dbhost\"\n";
    TMessageBoxRecorder boxes;
    auto facade = NewFacade();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find("Kopfzeile fehlt"), std::string::npos) << boxes.Last().Text;
    // a second facade reports it again
    auto second = NewFacade();
    EXPECT_EQ(boxes.Count(), 2u);
}

// A workstation whose administrator lets users change the settings files
// but create no file beside them (the folder theirs, the files writable by
// the practice's group), the machine's file lacking defaults: a facade
// starts without a box, and a value a host sets as a colleague is stored
// where the file is, read back by the next facade. Where the file may not
// be changed, the host's user is told in a box that names the file and
// why; the facade keeps the value.
TEST_F(ZuzOVSettings, ValueSetWhereTheFolderTakesNoNewFileIsStoredOrTold)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder einstellungen(0755);
    const std::string datei = einstellungen.Put(
        "HKEY_LOCAL_MACHINE.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n");
    // The host in a process of the colleague's: its boxes, then what the
    // next facade reads.
    const auto alsKollege = [&](const std::string& server) {
        return AsOtherUser(praxis::kKollege, [&] {
            ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
            TMessageBoxRecorder boxes;
            auto facade = NewFacade();
            facade->SetasServerName(server);
            std::string gesehen = facade->asServerName() + " / " + NewFacade()->asServerName();
            for (const TMessageBoxRequest& box : boxes.Boxes())
                gesehen += "\n" + box.Caption + ": " + box.Text;
            return gesehen;
        });
    };
    EXPECT_EQ(alsKollege("neuhost"), "neuhost / neuhost");
    EXPECT_NE(ReadFileBytes(datei).find("\"ServerName\"=\"neuhost\""), std::string::npos);
    EXPECT_NE(ReadFileBytes(datei).find("\"nCompLevel\"=dword:00000003"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, praxis::kVerwalter.uid);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(einstellungen.Path()), {}), 1);

    ASSERT_EQ(::chmod(datei.c_str(), 0640), 0);
    EXPECT_EQ(alsKollege("anderer"),
              "anderer / neuhost\nFehler: Die Einstellungen wurden nicht gespeichert. Datei " +
                  datei +
                  " kann nicht geschrieben werden: Dieser Benutzer darf die Datei nicht ändern.");
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) sets a value through the facade, stored in
// the machine's settings file written over where it is (the folder takes no
// new file): the value is stored, and one box tells, when it is saved, that
// no copy of the file before could be kept on the workstation.
TEST_F(ZuzOVSettings, AValueStoredWhereNoCopyCanBeKeptIsToldWhenItIsSaved)
{
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder einstellungen(0755);
    const std::string datei = einstellungen.Put(
        "HKEY_LOCAL_MACHINE.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n",
        0664);
    const std::string gezeigt = AsOtherUser(praxis::kKollege, [&] {
        ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        TMessageBoxRecorder boxes;
        auto facade = NewFacade();
        boxes.Clear();
        facade->SetasServerName("neuhost");
        return boxes.Shown();
    });
    EXPECT_EQ(gezeigt.rfind("\nHinweis: " + UncopiedSaveText({datei, ""}), 0), 0u) << gezeigt;
    EXPECT_EQ(gezeigt.find('\n', 1), std::string::npos) << gezeigt;
    EXPECT_NE(ReadFileBytes(datei).find("\"ServerName\"=\"neuhost\""), std::string::npos);
}

// The machine's settings file in a folder of the practice's that takes no
// new file, a colleague's batch of settings killed once it began to write
// the file over where it is (after its mark). The administrator's facade,
// on another workstation, starts with the values from before the batch,
// told in one box; a value it sets is stored and read by the next facade.
// The colleague's workstation keeping its copy or not makes no difference;
// the colleague's next facade leaves none.
// Where the file keeps nothing from before such a write (cut off by an
// earlier version), the facade asks whether to begin the file anew;
// declined (Return), it starts with its defaults, told so, and sets no
// value in the file.
TEST_F(ZuzOVSettings, ASettingsWriteCutOffIsUndoneAtTheNextFacadeStartAnywhere)
{
    if (const std::string ordner = traced::Task(); !ordner.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
        TSettingsBatch batch;
        TRegistry reg = MachineKey();
        reg.WriteString("ServerName", "kollegenhost");
        for (int i = 0; i < 200; ++i)
            reg.WriteString(("Wert" + std::to_string(i)).c_str(), std::string(40, 'w'));
        batch.Finish();
        traced::Answer("geschrieben");
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder einstellungen(0755);
    const std::string vorher =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n"
        "\"Protocol\"=dword:00000000\r\n\"DBFile\"=\"/srv/orvano/quillstore.cdb\"\r\n";
    const std::string datei = einstellungen.Put("HKEY_LOCAL_MACHINE.reg", vorher, 0664);
    const traced::TRun lauf = traced::Run(einstellungen.Path());
    ASSERT_EQ(lauf.answer, "geschrieben");
    const traced::TCall halt = traced::AfterMark(traced::CallsIn(lauf.log, {einstellungen.Path()}));
    ASSERT_FALSE(halt.name.empty());
    // The administrator's host: the server name its facade starts with,
    // then the one it sets and the next facade's, and each box.
    const auto alsVerwalter = [&] {
        return AsOtherUser(praxis::kVerwalter, [&] {
            ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
            TMessageBoxRecorder boxes;
            auto facade = NewFacade();
            std::string gesehen = facade->asServerName();
            facade->SetasServerName("verwalterhost");
            gesehen += " / " + NewFacade()->asServerName();
            for (const TMessageBoxRequest& box : boxes.Boxes())
                gesehen += "\n" + box.Caption + ": " + box.Text;
            return gesehen;
        });
    };
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    for (const bool ohneKopie : {false, true}) {
        SCOPED_TRACE(ohneKopie);
        einstellungen.Put("HKEY_LOCAL_MACHINE.reg", vorher, 0664);
        EXPECT_TRUE(traced::Run(einstellungen.Path(), traced::KillAt(halt)).killed);
        ASSERT_TRUE(FileStateOf(ReadFileBytes(datei)).CutOff());
        if (ohneKopie)
            std::filesystem::remove_all(kopien);
        const std::string gesehen = alsVerwalter();
        EXPECT_EQ(gesehen.rfind("dbhost / verwalterhost\nHinweis: Das Speichern der Datei " +
                                    datei + " durch den Benutzer 4712 am Arbeitsplatz ",
                                0),
                  0u)
            << gesehen;
        EXPECT_NE(gesehen.find(" wurde unterbrochen; der Stand davor wurde wiederhergestellt, "
                               "diese Änderungen fehlen."),
                  std::string::npos)
            << gesehen;
        EXPECT_EQ(std::count(gesehen.begin(), gesehen.end(), '\n'), 1) << gesehen;
        EXPECT_EQ(ReadFileBytes(datei).find("kollegenhost"), std::string::npos);
        // The colleague's next facade reads the file put back and saved
        // since: its copy from before the batch goes.
        AsOtherUser(praxis::kKollege, [&] {
            ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
            TMessageBoxRecorder boxes;
            return NewFacade()->asServerName();
        });
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(kopien) || std::filesystem::is_empty(kopien, ec));
    }

    // Cut off by an earlier version: the file keeps nothing from before.
    const std::string abgebrochen = SaveMarkBytes(NewSaveMark()) + "\"ServerName\"=\"halb";
    einstellungen.Put("HKEY_LOCAL_MACHINE.reg", abgebrochen, 0664);
    const std::string gesehen = alsVerwalter();
    EXPECT_EQ(gesehen.rfind("localhost / localhost\nHinweis: Das Speichern der Datei " + datei, 0),
              0u)
        << gesehen;
    EXPECT_NE(gesehen.find("Den Stand davor enthält sie nicht."), std::string::npos) << gesehen;
    EXPECT_NE(gesehen.find("arbeitet die Datenbankkomponente an diesem Arbeitsplatz mit ihren "
                           "Vorgaben (Server „localhost“"),
              std::string::npos)
        << gesehen;
    EXPECT_NE(gesehen.find("\nFehler: Die Einstellungen wurden nicht gespeichert. "),
              std::string::npos)
        << gesehen;
    EXPECT_EQ(ReadFileBytes(datei), abgebrochen);
}

// The machine's settings file (the facade's values and 400 more) in a
// folder that takes no new file, which a colleague's write cut off, what
// it kept from before damaged; and the colleague's copy from before that
// write damaged too: a byte changed at its start, or cut to 5,000 of its
// bytes, in a line or at its end. The administrator's facade starts on
// its defaults, told that the copy restores the file there only while it
// is whole. The colleague's facade asks; nothing tells of a restore. A
// copy the settings cannot be read from whole cannot be written back: the
// box offers to begin the file anew, the copy set aside under the name it
// tells. Of one cut at a line's end the question says it is cut short and
// how long. Return keeps file and copy, the facade on its defaults; "Ja"
// writes back the cut copy, or begins the file anew and sets the copy aside
// byte for byte: the facade starts with the values then, stored, and the
// next facade on either workstation starts without a box.
TEST_F(ZuzOVSettings, ASettingsCopyThatCannotComeBackLetsItsWorkstationGoOn)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder einstellungen(0755);
    std::string vorher =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n"
        "\"Protocol\"=dword:00000000\r\n\"DBFile\"=\"/srv/orvano/quillstore.cdb\"\r\n";
    for (int i = 0; i < 400; ++i)
        vorher += "\"Wert" + std::to_string(1000 + i) + "\"=\"alt-000000000000\"\r\n";
    const std::string neu = vorher + "\"Neu\"=\"1\"\r\n";
    const std::string datei = einstellungen.Put("HKEY_LOCAL_MACHINE.reg", vorher, 0664);
    const std::size_t zeilenende = vorher.rfind("\r\n", 5000) + 2;
    ASSERT_NE(vorher[4999], '\n');
    // A facade's start as the user, the first box answered so: the server
    // name it starts with, and each box.
    const auto gestartet = [&](const TestUser& wer, int antwort) {
        return AsOtherUser(wer, [&] {
            ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
            TMessageBoxRecorder boxes;
            boxes.Answer(antwort);
            std::string gesehen = NewFacade()->asServerName();
            for (const TMessageBoxRequest& box : boxes.Boxes())
                gesehen += "\n" + box.Caption + ": " + box.Text;
            return gesehen;
        });
    };
    const struct {
        const char* was;
        std::size_t laenge;  // cut to; 0: a byte changed at its start
    } schaeden[] = {{"a byte changed at its start", 0},
                    {"cut in a line", 5000},
                    {"cut at a line's end", zeilenende}};
    for (const auto& schaden : schaeden)
        for (const int antwort : {TMessageBoxRecorder::kReturn, IDYES}) {
            SCOPED_TRACE(std::string(schaden.was) + (antwort == IDYES ? ", Ja" : ", Return"));
            // The colleague's copy, and the write cut off after its mark.
            einstellungen.Put("HKEY_LOCAL_MACHINE.reg", vorher, 0664);
            const std::optional<TSaveMark> marke = SaveMarkOf(AsOtherUser(praxis::kKollege, [&] {
                const TKeptCopy kopie(datei, vorher, ContentHash(vorher), StretchOf(neu));
                return SaveMarkBytes(kopie.Mark());
            }));
            ASSERT_TRUE(marke && !marke->copy.empty());
            const std::string kopie = marke->copy, beiseite = KeptCopyAsideName(kopie);
            TSaveSteps schritte(vorher, neu);
            schritte.TakeMark(*marke);
            std::string abgebrochen = schritte.Marked(false);
            abgebrochen[schritte.mark.kept->offset + 100] ^= 1;
            einstellungen.Put("HKEY_LOCAL_MACHINE.reg", abgebrochen, 0664);
            std::string beschaedigt = ReadFileBytes(kopie);
            if (schaden.laenge)
                beschaedigt.resize(schaden.laenge);
            else
                beschaedigt[0] ^= 1;
            WriteFileAtomic(kopie, beschaedigt, 0600);
            ASSERT_EQ(::chown(kopie.c_str(), praxis::kKollege.uid, praxis::kKollege.gid), 0);

            const std::string anderswo =
                gestartet(praxis::kVerwalter, TMessageBoxRecorder::kReturn);
            EXPECT_EQ(anderswo.rfind("localhost\nHinweis: Das Speichern der Datei " + datei, 0), 0u)
                << anderswo;
            EXPECT_NE(anderswo.find(" zusätzlich in der Datei " + kopie +
                                    " gesichert; solange diese Kopie besteht und unversehrt ist, "
                                    "kann er dort beim Laden der Datei wiederhergestellt werden."),
                      std::string::npos)
                << anderswo;

            const bool lesbar = schaden.laenge == zeilenende;
            const std::string hier = gestartet(praxis::kKollege, antwort);
            const std::size_t erste = hier.find("\nHinweis: "),
                              zweite = hier.find("\nHinweis: ", erste + 1);
            const std::string frage = hier.substr(erste, zweite - erste);
            EXPECT_EQ(frage.find("wiederhergestellt"), std::string::npos) << frage;
            EXPECT_NE(frage.find(lesbar ? "Soll die Sicherungskopie trotzdem in die Datei "
                                          "zurückgeschrieben werden?"
                                        : "Soll die Datei neu begonnen werden? Alle Einstellungen "
                                          "der Datei gehen dabei verloren"),
                      std::string::npos)
                << hier;
            EXPECT_EQ(frage.find(beiseite) != std::string::npos, !lesbar) << frage;
            if (lesbar) {
                EXPECT_NE(frage.find(Format("Sie umfasst %zu Bytes, der Stand davor %zu.",
                                            zeilenende, vorher.size())),
                          std::string::npos)
                    << frage;
            }
            if (antwort != IDYES) {
                EXPECT_EQ(hier.rfind("localhost\nHinweis: ", 0), 0u) << hier;
                EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
                EXPECT_TRUE(ReadFileBytes(kopie) == beschaedigt);
                continue;
            }
            // Going on: one box, the question.
            EXPECT_EQ(zweite, std::string::npos) << hier;
            EXPECT_EQ(hier.rfind(lesbar ? "dbhost\n" : "localhost\n", 0), 0u) << hier;
            EXPECT_FALSE(std::filesystem::exists(kopie));
            EXPECT_EQ(std::filesystem::exists(beiseite), !lesbar);
            if (!lesbar) {
                EXPECT_TRUE(ReadFileBytes(beiseite) == beschaedigt);
                std::filesystem::remove(beiseite);
            }
            for (const TestUser* wer : {&praxis::kKollege, &praxis::kVerwalter})
                EXPECT_EQ(gestartet(*wer, TMessageBoxRecorder::kReturn),
                          lesbar ? "dbhost" : "localhost")
                    << wer->uid;
        }
}

// The colleague's write of the settings cut off, what the file kept
// damaged, and no copy of it left anywhere (the colleague's data folder
// replaced). At the colleague's workstation and at the administrator's
// the facade asks whether to begin the file anew, saying every setting is
// lost, "Nein" the default; no box promises a restore. Return starts on
// the defaults, the notice saying the question comes again at the next
// start, and, at the colleague's, speaking of it as this workstation. "Ja"
// begins the file anew: the facade starts on its defaults, a value set is
// stored, and the next facade on either workstation starts with it
// without a box.
TEST_F(ZuzOVSettings, ASettingsFileNothingCanBringBackIsBegunAnewAtOneAnswer)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const TAbgebrocheneEinstellungen e;
    const std::string& ordner = e.einstellungen.Path();
    const auto setzen = [](TZuzOV& facade) {
        facade.SetasServerName("neuhost");
        return " / " + facade.asServerName();
    };
    for (const TestUser* wer : {&praxis::kKollege, &praxis::kVerwalter}) {
        SCOPED_TRACE(wer->uid);
        const bool hier = wer == &praxis::kKollege;
        e.Abbrechen(std::nullopt);
        const std::string nein = Gestartet(*wer, ordner, {TMessageBoxRecorder::kReturn});
        EXPECT_EQ(nein.rfind("localhost\nHinweis: [Nein] Das Speichern der Datei " + e.datei, 0),
                  0u)
            << nein;
        EXPECT_NE(nein.find("\n\nSoll die Datei neu begonnen werden? Alle Einstellungen der "
                            "Datei gehen dabei verloren"),
                  std::string::npos)
            << nein;
        EXPECT_NE(nein.find("Die Frage kommt beim nächsten Start der Datenbankkomponente wieder."),
                  std::string::npos)
            << nein;
        EXPECT_EQ(Boxen(nein), 2u) << nein;
        EXPECT_EQ(nein.find(" wurde an diesem Arbeitsplatz am ") != std::string::npos, hier)
            << nein;
        EXPECT_EQ(nein.find("durch den Benutzer 4712") != std::string::npos, !hier) << nein;
        ErwarteKeinVersprechen(nein);
        EXPECT_TRUE(ReadFileBytes(e.datei) == e.abgebrochen);

        const std::string ja = Gestartet(*wer, ordner, {IDYES}, setzen);
        EXPECT_EQ(ja.rfind("localhost / neuhost\nHinweis: [Nein] Das Speichern der Datei ", 0), 0u)
            << ja;
        EXPECT_EQ(Boxen(ja), 1u) << ja;
        for (const TestUser* jeder : {&praxis::kKollege, &praxis::kVerwalter})
            EXPECT_EQ(Gestartet(*jeder, ordner, {}), "neuhost") << jeder->uid;
    }
}

// The colleague's write of the settings cut off, what the file kept
// damaged, the colleague's copy from before it whole; and the file begun
// anew at the administrator's workstation ("Ja"). The file names the
// colleague's write, and the colleague's next start offers the copy back,
// saying what is lost: Escape keeps file and copy, "Ja" writes the
// settings back byte for byte, the copy gone, and the next facade on
// either workstation starts with them without a box.
TEST_F(ZuzOVSettings, ASettingsFileBegunAnewElsewhereOffersTheSavingWorkstationsCopy)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const TAbgebrocheneEinstellungen e;
    const std::string& ordner = e.einstellungen.Path();
    e.Abbrechen(e.gesichert);
    const std::string anderswo = Gestartet(praxis::kVerwalter, ordner, {IDYES});
    EXPECT_EQ(anderswo.rfind("localhost\nHinweis: [Nein] ", 0), 0u) << anderswo;
    EXPECT_NE(anderswo.find("Soll die Datei neu begonnen werden?"), std::string::npos);
    const std::string begonnen = ReadFileBytes(e.datei);
    const TReplacedSaves benannt = ReplacedSavesOf(begonnen);
    ASSERT_EQ(benannt.size(), 1u);
    EXPECT_EQ(benannt[0].mark.copy, e.kopie);

    const std::string behalten =
        Gestartet(praxis::kKollege, ordner, {TMessageBoxRecorder::kEscape});
    EXPECT_EQ(behalten.rfind("localhost\nHinweis: Das Speichern der Datei " + e.datei +
                                 " wurde an diesem Arbeitsplatz am ",
                             0),
              0u)
        << behalten;
    EXPECT_NE(behalten.find("Der Stand davor ist an diesem Arbeitsplatz in der Datei " + e.kopie +
                            " erhalten.\n\nSoll dieser Stand wiederhergestellt werden? Was "
                            "seitdem in der Datei gespeichert wurde, geht dabei verloren."),
              std::string::npos)
        << behalten;
    EXPECT_EQ(Boxen(behalten), 1u) << behalten;
    EXPECT_TRUE(ReadFileBytes(e.datei) == begonnen);
    EXPECT_TRUE(ReadFileBytes(e.kopie) == e.gesichert);

    const std::string zurueck = Gestartet(praxis::kKollege, ordner, {IDYES});
    EXPECT_EQ(zurueck.rfind("dbhost\nHinweis: Das Speichern der Datei ", 0), 0u) << zurueck;
    EXPECT_EQ(Boxen(zurueck), 1u) << zurueck;
    EXPECT_TRUE(ReadFileBytes(e.datei) == e.vorher);
    EXPECT_FALSE(std::filesystem::exists(e.kopie));
    for (const TestUser* jeder : {&praxis::kKollege, &praxis::kVerwalter})
        EXPECT_EQ(Gestartet(*jeder, ordner, {}), "dbhost") << jeder->uid;
}

// The colleague's "Ja" to begin the settings file anew, its copy from
// before the write cut off damaged so that no settings can be read from
// it, killed at each call the start makes on the disk: the copy is where
// it was or set aside whole, and stays so through the colleague's next
// start (Return); no read removes it. Where the start got so far, the file
// is begun anew.
TEST_F(ZuzOVSettings, ABeginningAnewKilledAnywhereKeepsTheCopyItSetsAside)
{
    if (const std::string ordner = traced::Task(); !ordner.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
        TMessageBoxRecorder boxes;
        boxes.Answer(IDYES);
        traced::Answer(NewFacade()->asServerName());
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrocheneEinstellungen e;
    const std::string& ordner = e.einstellungen.Path();
    std::string beschaedigt = e.gesichert;
    beschaedigt[0] ^= 1;
    const std::string beiseite = KeptCopyAsideName(e.kopie);
    e.Abbrechen(beschaedigt);
    const traced::TRun lauf = traced::Run(ordner);
    ASSERT_EQ(lauf.answer, "localhost");
    ASSERT_TRUE(ReadFileBytes(beiseite) == beschaedigt);
    const std::vector<traced::TCall> stellen =
        traced::CallsIn(lauf.log, {ordner, praxis::KopienOrdner(praxis::kKollege)});
    // The copy where it was or set aside, byte for byte, not both.
    const auto erhalten = [&] {
        const bool da = std::filesystem::exists(e.kopie);
        const bool gelegt = std::filesystem::exists(beiseite);
        EXPECT_NE(da, gelegt);
        if (da || gelegt) {
            EXPECT_TRUE(ReadFileBytes(da ? e.kopie : beiseite) == beschaedigt);
        }
        return da;
    };
    int liegt = 0, begonnen = 0;
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        e.Abbrechen(beschaedigt);
        EXPECT_TRUE(traced::Run(ordner, traced::KillAt(stelle)).killed);
        const bool da = erhalten();
        const bool neu = !FileStateOf(ReadFileBytes(e.datei)).CutOff();
        Gestartet(praxis::kKollege, ordner, {TMessageBoxRecorder::kReturn});
        EXPECT_EQ(erhalten(), da);
        liegt += da;
        begonnen += neu;
    }
    EXPECT_GE(liegt, 1);
    EXPECT_GE(begonnen, 1);
    std::cerr << "killed at " << stellen.size() << " calls: the copy where it was at " << liegt
              << ", the file begun anew at " << begonnen << "\n";
}

TEST_F(ZuzOVSettings, CopiesBetweenMachineAndUserKeys)
{
    auto facade = NewFacade();
    {
        TRegistry user(HKEY_CURRENT_USER);
        user.OpenKey(kZuzOVUserCopyKey, true);
        user.WriteString("ServerName", "userserver");
    }
    facade->CopyExistingRegOnVistaFromMachine();
    TRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(kZuzOVUserCopyKey, false));
    EXPECT_EQ(user.ReadString("ServerName"), "userserver");  // kept
    EXPECT_EQ(user.ReadInteger("nCompLevel"), 3);            // copied
    EXPECT_FALSE(user.ValueExists("nLockConflictRetries"));  // machine lacks it

    facade->CopyExistingRegOnVistaFromUser();
    EXPECT_EQ(MachineKey().ReadString("ServerName"), "userserver");
}

TEST_F(ZuzOVSettings, OneSettingsPlaceAndMultiFileGetsTheFiles)
{
    {
        TRegistry user(HKEY_CURRENT_USER);
        user.OpenKey(kZuzOVUserCopyKey, true);
        user.WriteString("ServerName", "userserver");
    }
    auto facade = NewFacade();
    // No per-user copy is merged or written on this system.
    EXPECT_EQ(facade->asServerName(), "localhost");
    TRegistry user(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKey(kZuzOVUserCopyKey, false));
    EXPECT_FALSE(user.ValueExists("DBFile"));

    auto multi = MakeComponent<TDBMultiFile>();
    facade->dbmfZuzOV = multi.get();
    facade->SetasDBFile("/srv/db/quillstore.cdb");
    facade->SetasUNCFileName("/mnt/srv/db/quillstore.cdb");
    EXPECT_EQ(multi->asDBFile, "/srv/db/quillstore.cdb");
    EXPECT_EQ(multi->asUNCFileName, "/mnt/srv/db/quillstore.cdb");
    facade->dbmfZuzOV = nullptr;
}

}  // namespace
