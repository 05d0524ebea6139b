// The services file's "kr_fb" line: reading, writing, and service names in
// connection names resolved through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <fstream>

#include "ServicesFileFixture.h"
#include "db/setup/ServicesFile.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/SaveSteps.h"
#include "support/TracedChild.h"

namespace {

namespace fs = std::filesystem;

const std::string kLine3050 = "kr_fb            3050/tcp                           # Kestrel";
const std::string kLine30500 = "kr_fb           30500/tcp                           # Kestrel";

class ServicesFile : public ServicesFileFixture {
protected:
    void Write(const std::string& text) const { WriteServices(text); }
    std::string Read() const { return ServicesText(); }

    TMessageBoxRecorder boxes;
};

TEST_F(ServicesFile, LineIsPaddedToItsColumns)
{
    EXPECT_EQ(FbServicesLine(3050), kLine3050);
    EXPECT_EQ(FbServicesLine(30500), kLine30500);
    EXPECT_EQ(FbServicesLine(5), "kr_fb               5/tcp                           # Kestrel");
    EXPECT_EQ(FbServicesLine(123456789).substr(0, 22), "kr_fb       123456789/");
}

TEST_F(ServicesFile, ReadAndWriteCases)
{
    struct Case {
        const char* what;
        std::string before;
        int read;
        int write;
        std::string after;
    };
    const Case cases[] = {
        {"no line: appended", "ftp\t\t21/tcp\n", -1, 3050, "ftp\t\t21/tcp\n" + kLine3050 + "\n"},
        {"empty file", "", -1, 30500, kLine30500 + "\n"},
        {"two lines: the last is read, both replaced",
         "kr_fb 3051/tcp\nssh 22/tcp\n  kr_fb\t30500/tcp # x\n", 30500, 3050,
         kLine3050 + "\nssh 22/tcp\n" + kLine3050 + "\n"},
        {"no slash: ignored when read, replaced when written", "kr_fb 4000/tcp\nkr_fb 3051\n", 4000,
         30500, kLine30500 + "\n" + kLine30500 + "\n"},
        {"CR LF in, LF out", "ssh 22/tcp\r\nkr_fb  4000/tcp\r\n", 4000, 30500,
         "ssh 22/tcp\n" + kLine30500 + "\n"},
        {"no number", "kr_fb abc/tcp\n", -1, 3050, kLine3050 + "\n"},
        {"other services keep their lines", "kr_fbx 5000/tcp\n#kr_fb 6000/tcp\n", -1, 3050,
         "kr_fbx 5000/tcp\n#kr_fb 6000/tcp\n" + kLine3050 + "\n"},
        {"last line without line end", "a 1/tcp\nkr_fb 7000/tcp", 7000, 7001,
         "a 1/tcp\n" + FbServicesLine(7001) + "\n"},
    };
    for (const Case& c : cases) {
        Write(c.before);
        EXPECT_EQ(GetFbPortFromServices(), c.read) << c.what;
        EXPECT_TRUE(SetFbPortToServices(c.write)) << c.what;
        EXPECT_EQ(Read(), c.after) << c.what;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ServicesFile, PortsOutsideTheRangeTouchNothing)
{
    Write("kr_fb 4000/tcp\n");
    const ino_t inode = ServicesInode();
    for (int port : {0, -1, 65536, 70000}) {
        EXPECT_FALSE(SetFbPortToServices(port)) << port;
        EXPECT_EQ(Read(), "kr_fb 4000/tcp\n") << port;
    }
    EXPECT_EQ(ServicesInode(), inode);
    EXPECT_TRUE(SetFbPortToServices(65535));
    EXPECT_TRUE(SetFbPortToServices(1));
    EXPECT_EQ(boxes.Count(), 0u);
}

// Only a file whose entry differs is written: one whose "kr_fb" lines all
// name the port already stays as it is, spelling and line ends included.
TEST_F(ServicesFile, EntryThatNamesThePortAlreadyIsLeftAlone)
{
    const std::string text =
        "ssh 22/tcp\r\nkr_fb\t30500/tcp # eigene Zeile\r\n  kr_fb 30500/tcp\r\n";
    Write(text);
    const ino_t inode = ServicesInode();
    EXPECT_TRUE(SetFbPortToServices(30500));
    EXPECT_EQ(ServicesInode(), inode);
    EXPECT_EQ(Read(), text);
    // A line of another port, or one without a port, is written.
    for (const std::string& other :
         {std::string("kr_fb 30500/tcp\nkr_fb 3050/tcp\n"), std::string("kr_fb\n")}) {
        Write(other);
        EXPECT_TRUE(SetFbPortToServices(30500)) << other;
        EXPECT_EQ(Read(),
                  std::string(other == "kr_fb\n" ? "" : kLine30500 + "\n") + kLine30500 + "\n")
            << other;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ServicesFile, PermissionsAndLinkAreKept)
{
    Write("kr_fb 4000/tcp\n");
    chmod(dir.File("services").c_str(), 0640);
    fs::create_symlink(dir.File("services"), dir.File("link"));
    UseServicesFile(dir.File("link"));
    ASSERT_TRUE(SetFbPortToServices(3050));
    EXPECT_TRUE(fs::is_symlink(dir.File("link")));
    EXPECT_EQ(Read(), kLine3050 + "\n");
    EXPECT_EQ(fs::status(dir.File("services")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// Reading reports a missing file; writing only fails (its caller tells the
// user).
TEST_F(ServicesFile, MissingOrUnwritableFile)
{
    UseServicesFile(dir.File("missing"));
    EXPECT_EQ(GetFbPortFromServices(), -1);
    EXPECT_FALSE(SetFbPortToServices(3050));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_NE(boxes.Last().Text.find("missing"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.File("missing")));

    // No temporary file can be made beside a file whose name is this long.
    const std::string longName = dir.File(std::string(250, 's'));
    std::ofstream(longName) << "kr_fb 4000/tcp\n";
    UseServicesFile(longName);
    boxes.Clear();
    EXPECT_EQ(GetFbPortFromServices(), 4000);
    EXPECT_FALSE(SetFbPortToServices(3050));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(FileText(longName), "kr_fb 4000/tcp\n");
}

TEST_F(ServicesFile, ServiceNamesInConnectionNames)
{
    Write("kr_fb 30500/tcp\nother 4711/tcp\n");
    struct Case {
        const char* name;
        const char* resolved;
    };
    for (const Case& c : {Case{"srv/kr_fb:/srv/db/x.cdb", "srv/30500:/srv/db/x.cdb"},
                          Case{"10.0.0.1/other:/x.cdb", "10.0.0.1/4711:/x.cdb"},
                          Case{"srv/unknown:/x.cdb", "srv/unknown:/x.cdb"},
                          Case{"srv/3051:/x.cdb", "srv/3051:/x.cdb"},
                          Case{"srv:/x.cdb", "srv:/x.cdb"}, Case{"/srv/db/x.cdb", "/srv/db/x.cdb"},
                          Case{"/tmp/a/kr_fb:b/x.cdb", "/tmp/a/kr_fb:b/x.cdb"},
                          Case{"C:\\db\\x.cdb", "C:\\db\\x.cdb"}})
        EXPECT_EQ(ResolveServiceName(c.name), c.resolved) << c.name;

    UseServicesFile(dir.File("missing"));
    EXPECT_EQ(ResolveServiceName("srv/kr_fb:/x.cdb"), "srv/kr_fb:/x.cdb");
    EXPECT_EQ(boxes.Count(), 0u);
}

// A services file a write of an earlier version cut off, which keeps
// nothing from before it: its torn lines name no port, for the look-up, the
// writing of the line or a connection name; the line is not written over
// it, and the file stays as it is. Its reader is told, once.
TEST_F(ServicesFile, ACutOffFileThatKeepsNothingNamesNoPortAndIsNotWritten)
{
    TSaveMark mark = NewSaveMark();
    mark.copy = "/home/kollege/.local/share/orvano/Sicherungskopien/services.1";
    const std::string abgebrochen = SaveMarkBytes(mark) + "other 4711/tcp\nkr_fb 30500/tcp\nhalb";
    Write(abgebrochen);
    EXPECT_FALSE(SetFbPortToServices(3051));
    EXPECT_EQ(Read(), abgebrochen);
    EXPECT_EQ(ResolveServiceName("srv/kr_fb:/x.cdb"), "srv/kr_fb:/x.cdb");
    EXPECT_EQ(ResolveServiceName("srv/other:/x.cdb"), "srv/other:/x.cdb");
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(GetFbPortFromServices(), -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_NE(boxes.Last().Text.find(" unterbrochen. Die Datei ist unvollständig und wird "
                                     "nicht gelesen. Den Stand davor enthält sie nicht."),
              std::string::npos)
        << boxes.Last().Text;
    EXPECT_EQ(Read(), abgebrochen);
}

// A services file whose write was cut off, keeping its lines from before:
// the port is set over those lines, and the user is told, once, whose
// change was lost.
TEST_F(ServicesFile, PortSetOverACutOffFilePutsItBackAndTellsWhoseChangeIsLost)
{
    const std::string alt = "other 4711/tcp\n" + kLine3050 + "\n";
    const TSaveSteps schritte(alt, "other 4711/tcp\n" + kLine30500 + "\n");
    Write(schritte.Marked(true));
    EXPECT_TRUE(SetFbPortToServices(3051));
    EXPECT_EQ(Read(), "other 4711/tcp\n" + FbServicesLine(3051) + "\n");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes.Last().Text.rfind("Das Speichern der Datei " + ServicesPath(), 0), 0u)
        << boxes.Last().Text;
    EXPECT_NE(boxes.Last().Text.find("der Stand davor wurde wiederhergestellt, diese Änderungen "
                                     "fehlen."),
              std::string::npos)
        << boxes.Last().Text;
}

// A services file of 12 KB with CR LF lines in a folder that takes no new
// file, the file group-writable: a colleague sets the port 30500 over the
// line of 3050, and the write is killed at each call it makes on the disk.
// The administrator, on another workstation, reads the old port or the new
// one; where the write was cut off, the old file is put back and the
// administrator told (while it is cut off, its first line is a comment line
// to any other reader). The colleague then reads the same port, and the
// administrator sets a port of their own.
TEST_F(ServicesFile, PortSetInPlaceAndKilledReadsOldOrNewEverywhere)
{
    // The settings every user reads: a folder of the practice's, naming the
    // services file.
    const auto einstellungen = [](const std::string& ordner) {
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
    };
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        einstellungen(aufgabe);
        traced::Answer(SetFbPortToServices(kKestrelPort) ? "gesetzt" : "nicht gesetzt");
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const PracticeFolder praxis(0755);
    praxis.Put("HKEY_LOCAL_MACHINE.reg",
               "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" +
                   std::string(kZuzOVKey) + "]\r\n\"ServicesFile\"=\"" + ordner.File("services") +
                   "\"\r\n",
               0644);
    std::string text;
    for (int i = 0; text.size() < 12000; ++i)
        text += Format("dienst%04d      %5d/tcp                # Dienst %d\r\n", i, 20000 + i, i);
    text.insert(text.find("\r\n", text.size() / 2) + 2, "kr_fb            3050/tcp\r\n");
    const auto anfangen = [&] { return ordner.Put("services", text, 0664); };
    const std::string datei = anfangen();
    // The port the user reads, or sets first, and each box.
    const auto hafen = [&](const TestUser& user, int setzen) {
        return AsOtherUser(user, [&] {
            einstellungen(praxis.Path());
            boxes.Clear();
            std::string gelesen = setzen ? SetFbPortToServices(setzen) ? "gesetzt" : "nicht gesetzt"
                                         : std::to_string(GetFbPortFromServices());
            for (const TMessageBoxRequest& box : boxes.Boxes())
                gelesen += " " + box.Caption + ": " + box.Text;
            return gelesen;
        });
    };
    const traced::TRun lauf = traced::Run(praxis.Path());
    ASSERT_EQ(lauf.answer, "gesetzt");
    EXPECT_EQ(hafen(praxis::kVerwalter, 0), "30500");
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    const std::vector<traced::TCall> stellen = traced::CallsIn(lauf.log, {ordner.Path(), kopien});
    ASSERT_GE(stellen.size(), 12u);
    int zurueck = 0;
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        anfangen();
        EXPECT_TRUE(traced::Run(praxis.Path(), traced::KillAt(stelle)).killed);
        const bool cut = FileStateOf(FileText(datei)).CutOff();
        if (cut) {
            ++zurueck;
            EXPECT_EQ(FileText(datei).substr(0, 2), "#~");
            const std::string elsewhere = hafen(praxis::kVerwalter, 0);
            EXPECT_EQ(elsewhere.rfind("3050 Hinweis: Das Speichern der Datei " + datei +
                                          " durch den Benutzer 4712",
                                      0),
                      0u)
                << elsewhere;
            EXPECT_NE(elsewhere.find("der Stand davor wurde wiederhergestellt, diese Änderungen "
                                     "fehlen."),
                      std::string::npos)
                << elsewhere;
            EXPECT_TRUE(FileText(datei) == text);
        } else {
            const std::string elsewhere = hafen(praxis::kVerwalter, 0);
            EXPECT_TRUE(elsewhere == "3050" || elsewhere == "30500") << elsewhere;
        }
        const std::string gelesen = hafen(praxis::kKollege, 0);
        EXPECT_TRUE(gelesen == "3050" || gelesen == "30500") << gelesen;
        EXPECT_EQ(hafen(praxis::kVerwalter, 3051), "gesetzt");
        EXPECT_EQ(hafen(praxis::kKollege, 0), "3051");
    }
    EXPECT_GE(zurueck, 4);
    std::cerr << "killed at " << stellen.size() << " points: " << zurueck
              << " cut off and put back elsewhere\n";
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) sets the port in a services file written
// over where it is (the folder takes no new file): no copy of the file
// before can be kept on the workstation, and the port is set all the
// same; one box tells so.
TEST_F(ServicesFile, PortIsSetWhereNoCopyOfTheFileCanBeKeptAndTheUserTold)
{
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.Put("services", "other 4711/tcp\n" + kLine3050 + "\n", 0664);
    // The settings every user reads: a folder of the practice's, naming the
    // services file.
    const PracticeFolder praxis(0755);
    praxis.Put("HKEY_LOCAL_MACHINE.reg",
               "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" +
                   std::string(kZuzOVKey) + "]\r\n\"ServicesFile\"=\"" + datei + "\"\r\n",
               0644);
    const std::string gesetzt = AsOtherUser(praxis::kKollege, [&] {
        ::setenv("ORVANO_CONFIG_DIR", praxis.Path().c_str(), 1);
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        boxes.Clear();
        const std::string was = SetFbPortToServices(30500) ? "gesetzt" : "nicht gesetzt";
        return was + boxes.Shown();
    });
    // One box: the note, with why no copy was kept.
    EXPECT_EQ(gesetzt.rfind("gesetzt\nHinweis: " + UncopiedSaveText({datei, ""}), 0), 0u)
        << gesetzt;
    EXPECT_EQ(gesetzt.find("\n", 9), std::string::npos) << gesetzt;
    EXPECT_EQ(FileText(datei), "other 4711/tcp\n" + kLine30500 + "\n");
}

TEST(ServicesFileSetting, DefaultIsTheSystemFile)
{
    ScopedSettingsFolder settings;
    EXPECT_EQ(GetServicesFileName(), "/etc/services");
}

}  // namespace
