// The database configuration form: filling and reading back, the location
// and port controls, the raw-data question, the browse keys and the
// connection test against a server on loopback.
#include <gtest/gtest.h>

#include <fstream>

#include <QGroupBox>
#include <QProgressBar>
#include <QToolButton>

#include "ServicesFileFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/setup/ServicesFile.h"
#include "db/setup/fsfmDB.h"
#include "platform/ui/Button.h"
#include "platform/ui/FilenameEdit.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/db/FirebirdServer.h"

namespace {

// Fills the configuration form through SetDBInfo, works its controls and reads the result back
// through GetDBInfo into this struct. Reading back is not passive: it also brings the Firebird
// entry of the services file into line with the chosen port, so the tests compare returned values,
// file text and recorded message boxes together. The port is no value of its own but comes from
// that entry, which is why the file is written before the form is filled. The last fixture adds a
// database on a real server and presses the connection test button, which may change the entry for
// the attempt and then has to restore it.
struct DBInfo {
    TProtocol protocol = Local;
    std::string server, local, file, unc, raw;
};

class DBConfigForm : public ServicesFileFixture {
protected:
    // The members, and with them the form, are already built when this body runs. That is enough
    // because the form takes the port from the services file when it is filled.
    DBConfigForm() { WriteServices(""); }

    // Has a side effect: GetDBInfo writes the services file if the chosen port differs from its
    // entry, and shows a box if that fails. Tests call it on purpose before they look at the file.
    DBInfo Info()
    {
        DBInfo i;
        form->GetDBInfo(i.protocol, i.server, i.local, i.file, i.unc, i.raw);
        return i;
    }
    // Passes Local whatever the server is. The form goes by the server name, so a result of TCP
    // for srv is its own finding.
    void Fill(const std::string& server, const std::string& file = "/srv/db/x.cdb",
              const std::string& unc = "/mnt/db/x.cdb", const std::string& raw = "")
    {
        form->SetDBInfo(Local, server, "PRAXIS1", file, unc, raw);
    }

    TMessageBoxRecorder boxes;
    // Held by pointer so that a derived fixture can replace it with a form built after its
    // settings are stored.
    std::unique_ptr<TfmDB> form = std::make_unique<TfmDB>();
};

TEST_F(DBConfigForm, ServerWithServiceRoundTrip)
{
    WriteServices("kr_fb 30500/tcp\n");
    // The part after the slash names the service. The form splits it off, shows srv as the server
    // and finds port 30500 in the services entry, which selects the matching button.
    Fill("srv/kr_fb", "/srv/db/x.cdb", "/mnt/db/x.cdb", "/mnt/db/RAW");
    EXPECT_EQ(form->edServer->Text(), "srv");
    EXPECT_TRUE(form->rbtnOther->isChecked());
    EXPECT_TRUE(form->rbtnPortKestrel->isChecked());
    EXPECT_EQ(form->edLokal->Text(), "PRAXIS1");
    EXPECT_EQ(form->GetDBConnectName(30500), "srv/kr_fb:/srv/db/x.cdb");
    // The standard port 3050 needs no service name, so the suffix is dropped; with 30500 it stays.
    EXPECT_EQ(form->GetDBConnectName(3050), "srv:/srv/db/x.cdb");

    DBInfo i = Info();
    EXPECT_EQ(i.protocol, TCP);
    EXPECT_EQ(i.server, "srv/kr_fb");
    EXPECT_EQ(i.local, "PRAXIS1");
    EXPECT_EQ(i.file, "/srv/db/x.cdb");
    EXPECT_EQ(i.unc, "/mnt/db/x.cdb");
    EXPECT_EQ(i.raw, "/mnt/db/RAW");
    EXPECT_EQ(ServicesText(), "kr_fb 30500/tcp\n");  // its entry names the port already

    form->rbtnPortStandard->setChecked(true);
    // This call does the writing that the next check looks at, so the two cannot change places.
    EXPECT_EQ(Info().server, "srv");
    // The old entry is replaced and not added to: one line with 3050 remains, and none with 30500.
    EXPECT_EQ(ServicesText(), FbServicesLine(3050) + "\n");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DBConfigForm, PortControls)
{
    struct Case {
        std::string services;
        TRadioButton* TfmDB::*checked;
        const char* custom;
    };
    // A missing entry counts as 3050. The custom field is filled only for a port that has no
    // button of its own, here 3051.
    for (const Case& c : {Case{"", &TfmDB::rbtnPortStandard, ""},
                          Case{"kr_fb 3050/tcp\n", &TfmDB::rbtnPortStandard, ""},
                          Case{"kr_fb 30500/tcp\n", &TfmDB::rbtnPortKestrel, ""},
                          Case{"kr_fb 3051/tcp\n", &TfmDB::rbtnPortCustom, "3051"}}) {
        WriteServices(c.services);
        Fill("srv");
        // The button is named by a pointer to member, which unique_ptr cannot apply itself, hence
        // the get().
        EXPECT_TRUE((form.get()->*c.checked)->isChecked()) << c.services;
        EXPECT_EQ(form->edPortCustom->Text(), c.custom) << c.services;
    }
    form->rbtnPortCustom->setChecked(true);
    form->edPortCustom->SetText("abc");  // pasted past the digits-only input
    // Text that is no number yields the standard port, and the fallback is written into the field
    // as well, without a message box.
    EXPECT_EQ(form->GetFbPortFromCtrl(), 3050);
    EXPECT_EQ(form->edPortCustom->Text(), "3050");
    // Typed letters do not get in; at most nine digits do.
    form->edPortCustom->clear();
    // Ten digits are typed among the letters, 4567890123. The tenth is refused, which leaves
    // 456789012; nine digits always fit a 32-bit int.
    TypeText(form->edPortCustom, "4a5b67890123");
    EXPECT_EQ(form->edPortCustom->Text(), "456789012");
    EXPECT_EQ(boxes.Count(), 0u);

    // Without a services file the reason is shown and the standard port chosen.
    UseServicesFile(dir.File("fehlt"));
    Fill("srv");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_TRUE(form->rbtnPortStandard->isChecked());
}

TEST_F(DBConfigForm, PortsOutsideTheRangeAreNotWritten)
{
    // An entry that differs from both tried ports and from the standard one, so any write would
    // show in the text.
    WriteServices("kr_fb 4000/tcp\n");
    Fill("srv");
    // One value below and one above the valid TCP ports, 1 to 65535.
    for (const char* port : {"0", "70000"}) {
        form->rbtnPortCustom->setChecked(true);
        form->edPortCustom->SetText(port);
        // Cleared in each round so that the count of one holds for both ports.
        boxes.Clear();
        const DBInfo i = Info();
        EXPECT_EQ(i.server, "srv/kr_fb") << port;  // the values are read all the same
        EXPECT_EQ(i.file, "/srv/db/x.cdb") << port;
        const std::string message =
            "Der Firebird-Netzwerk-Port konnte nicht gesetzt werden!\n" + ServicesPath();
        ASSERT_EQ(boxes.Count(), 1u) << port;
        EXPECT_EQ(boxes.Last().Text, message);
        EXPECT_EQ(boxes.Last().Caption, "Fehler");
        EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
        EXPECT_EQ(ServicesText(), "kr_fb 4000/tcp\n") << port;

        // The test stops before connecting.
        boxes.Clear();
        form->bbtnTestconnect->click();
        // Exactly one box: an attempt to connect would have added its own message, whether it
        // succeeded or failed.
        ASSERT_EQ(boxes.Count(), 1u) << port;
        EXPECT_EQ(boxes.Last().Text, message);
        EXPECT_EQ(ServicesText(), "kr_fb 4000/tcp\n") << port;
    }
}

// A services file this user cannot write (here: no temporary file can be
// made beside a name this long): OK with the port its entry names writes
// nothing and shows nothing; a port that would need a new entry shows 17512
// once, with the file's name, and the test does not connect.
TEST_F(DBConfigForm, UnwritableServicesFileIsOnlyWrittenWhenItsEntryDiffers)
{
    // Common Linux file systems allow 255 bytes for a name, so 250 leaves too little for a
    // temporary name derived from it. Unlike a removed write permission, this stops root as well.
    const std::string name = dir.File(std::string(250, 's'));
    std::ofstream(name) << "kr_fb 30500/tcp\n";
    UseServicesFile(name);
    Fill("srv");
    EXPECT_TRUE(form->rbtnPortKestrel->isChecked());
    EXPECT_EQ(Info().server, "srv/kr_fb");
    EXPECT_EQ(boxes.Count(), 0u);

    // Port 3050 differs from the entry's 30500, so reading back now has to write. It fails with a
    // box, yet the server name is still returned.
    form->rbtnPortStandard->setChecked(true);
    EXPECT_EQ(Info().server, "srv");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text,
              "Der Firebird-Netzwerk-Port konnte nicht gesetzt werden!\n" + name);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    form->bbtnTestconnect->click();
    // The connection test tries the write again and stops there, which adds one box and not two.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().Text,
              "Der Firebird-Netzwerk-Port konnte nicht gesetzt werden!\n" + name);
    EXPECT_EQ(FileText(name), "kr_fb 30500/tcp\n");
}

TEST_F(DBConfigForm, LocationControls)
{
    Fill("localhost", "/srv/db/x.cdb", "/other/x.cdb");
    EXPECT_TRUE(form->rbtnLocal->isChecked());
    EXPECT_FALSE(form->edServer->isEnabled());
    // For a local database both paths are the same, so the /other/x.cdb passed in gives way to the
    // database file's path and the field is locked.
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/srv/db/x.cdb");
    EXPECT_FALSE(form->fnedUNCDBName->isEnabled());
    EXPECT_EQ(form->fnedDBFile->ButtonWidth(), 21);
    EXPECT_EQ(form->fnedDBFile->ButtonHint(), "Alt-D oder Click zum Durchsuchen");
    EXPECT_EQ(form->fnedUNCDBName->ButtonWidth(), 0);
    EXPECT_EQ(form->fnedUNCDBName->ButtonHint(), "");
    // Surrounding quotes, as in a pasted path, are removed, and the locked field follows the
    // change.
    form->fnedDBFile->SetText("\"/srv/db/y.cdb\"");
    EXPECT_EQ(form->fnedDBFile->Text(), "/srv/db/y.cdb");
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/srv/db/y.cdb");

    form->rbtnOther->setChecked(true);
    EXPECT_TRUE(form->edServer->isEnabled());
    // The name counts as well as the button, as the end of this test shows, so the remote
    // behaviour is checked only after a real server name is set.
    form->edServer->SetText("srv");
    EXPECT_TRUE(form->fnedUNCDBName->isEnabled());
    // A width of 0 means no browse button. It moves to the path as seen from this computer, since
    // the other path belongs to the server.
    EXPECT_EQ(form->fnedDBFile->ButtonWidth(), 0);
    EXPECT_EQ(form->fnedUNCDBName->ButtonWidth(), 21);
    EXPECT_EQ(form->fnedUNCDBName->ButtonHint(), "Alt-D oder Click zum Durchsuchen");
    form->fnedUNCDBName->SetText("\"/mnt/db/y.cdb\"");
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/mnt/db/y.cdb");
    form->fnedDBFile->SetText("/srv/db/z.cdb");
    // With a remote server the two paths are independent, so editing the first no longer changes
    // the second.
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/mnt/db/y.cdb");

    // LOCALHOST typed with the other computer chosen behaves as local.
    form->edServer->SetText("LOCALHOST");
    EXPECT_TRUE(form->rbtnOther->isChecked());
    EXPECT_TRUE(form->edServer->isEnabled());
    EXPECT_FALSE(form->fnedUNCDBName->isEnabled());
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/srv/db/z.cdb");
    EXPECT_EQ(form->fnedDBFile->ButtonWidth(), 21);
}

TEST_F(DBConfigForm, RawPathQuestion)
{
    const char* question =
        "Das Verzeichnis für die LZEKG-Rohdaten ist kein Unterverzeichnis des Datenbankverzeichnisses "
        "(aus Sicht dieses Computers).\n Soll das Verzeichnis für die LZEKG-Rohdaten angepasst werden?";
    Fill("srv", "/srv/db/x.cdb", "/mnt/db/x.cdb");
    // None of these raises the question: a blank path has nothing to check, and the others contain
    // /mnt/db/, compared without regard to case and at any position.
    for (const char* raw : {"", "  ", "/MNT/DB/RAW", "/archiv/mnt/db/raw", "/mnt/db/"}) {
        form->fnedRawFilePath->SetText(raw);
        form->CheckRawFilePath();
        EXPECT_EQ(boxes.Count(), 0u) << raw;
    }
    form->fnedRawFilePath->SetText("/daten/raw");
    // The answer is set beforehand because the box is raised and answered inside the exit
    // handler's call.
    boxes.Answer(IDNO);
    form->fnedUNCDBNameExit();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, question);
    EXPECT_EQ(boxes.Last().ButtonSet(), MB_YESNO);
    EXPECT_EQ(form->fnedRawFilePath->Text(), "/daten/raw");
    boxes.Answer(IDYES);
    form->edUNCDBName1Exit();
    // Yes replaces the path with RAW in the folder of the database as seen from this computer:
    // /mnt/db/x.cdb gives /mnt/db/RAW.
    EXPECT_EQ(form->fnedRawFilePath->Text(), "/mnt/db/RAW");
}

TEST_F(DBConfigForm, BrowseKeys)
{
    std::vector<TFileDialogRequest> asked;
    // Stands in for the file dialog. The request is stored before the size is tested, so the third
    // one gets the empty string, which means cancelled, and the first gets /chosen/1.cdb.
    TFileChooserScope chooser([&](const TFileDialogRequest& r) {
        asked.push_back(r);
        return asked.size() == 3 ? std::string()
                                 : "/chosen/" + std::to_string(asked.size()) + ".cdb";
    });
    Fill("localhost");
    // Shift held along with Alt does not matter. With a local database Alt-D browses for the
    // database file.
    PressKey(form->fnedDBFile->Edit(), Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title,
              "Datenbankfile aus Sicht des Computers, auf dem sich die Datenbank befindet");
    EXPECT_EQ(asked[0].Filter, "Quillstore-Dateien (*.cdb)|*.cdb|Alle Dateien (*.*)|*.*");
    EXPECT_EQ(asked[0].DefaultExt, "cdb");
    EXPECT_EQ(asked[0].FileName, "/srv/db/x.cdb");
    EXPECT_EQ(form->fnedDBFile->Text(), "/chosen/1.cdb");

    form->rbtnOther->setChecked(true);
    form->edServer->SetText("srv");
    // The same key pressed in the raw-data field still browses for the database, now for the path
    // seen from this computer because the server is remote. The focused field does not decide.
    PressKey(form->fnedRawFilePath->Edit(), Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Title, "Datenbankfile aus Sicht dieses Computers");
    EXPECT_EQ(form->fnedUNCDBName->Text(), "/chosen/2.cdb");

    form->fnedRawFilePath->SetText("/raw");
    PressKey(form->fnedDBFile->Edit(), Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].Title, "Verzeichnis der Langzeit-EKG-Rohdaten");
    EXPECT_EQ(form->fnedRawFilePath->Text(), "/raw");  // cancelled

    // Without Alt the keys are the edit's.
    PressKey(form->edServer, Qt::Key_V);
    EXPECT_EQ(asked.size(), 3u);
    // Browsing asks no raw-data question either, although /raw lies outside /chosen.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DBConfigForm, ShownModally)
{
    Fill("srv");
    TModalRunner dialogs;
    // Registered before ShowModal, which does not return until the form closes. The handler ends
    // it by clicking OK, so the mrOk below also shows that the checks in here ran.
    dialogs.On<TfmDB>([](TfmDB& f) {
        EXPECT_EQ(f.focusWidget(), f.edServer);
        EXPECT_FALSE(f.Animate->isVisible());
        f.bbtnOK->click();
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(form->Caption(), "Datenbank");
    // The designed size, taller where the fonts need it; its content fits.
    EXPECT_EQ(form->width(), 591);
    EXPECT_GE(form->height(), 500);
    // expandedTo takes the larger value in each direction, so the sizes are equal only if neither
    // width nor height is below the minimum hint.
    EXPECT_EQ(form->size(), form->size().expandedTo(form->minimumSizeHint()));
}

// The connection test against a server on loopback, reached through the
// services line the test writes.
class DBConfigTest : public DBConfigForm {
protected:
    void SetUp() override
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteString("asDBTestUser", server.User());
        reg.WriteString("asDBTestPassword", server.Password());
        // The form made by the base fixture predates the test account stored above, so it is
        // replaced by one built afterwards.
        form = std::make_unique<TfmDB>();
        Connection()->CreateDatabase();
    }
    void TearDown() override
    {
        // Firebird drops a database through an open attachment, so a connection is made first.
        // Dropping it lets the next test create the same file again.
        auto db = Connection();
        db->Open();
        db->DropDatabase();
    }
    // Connects with the server's full connection string and so does not depend on the services
    // file that the tests change.
    std::unique_ptr<TIBDatabase> Connection() const
    {
        auto db = std::make_unique<TIBDatabase>(nullptr);
        db->SetDatabaseName(server.ConnectionString(file));
        db->Params().SetValue("user_name", server.User());
        db->Params().SetValue("password", server.Password());
        return db;
    }
    void FillForServer(const std::string& unc)
    {
        Fill("127.0.0.1", file, unc);
        // Has to follow Fill, which sets the port controls from the services file and would undo
        // the choice.
        form->rbtnPortCustom->setChecked(true);
        form->edPortCustom->SetText(std::to_string(server.Port()));
    }

    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    // Uses server in its initialiser and must therefore be declared after it.
    std::string file = server.DatabaseFolder() + "/config.fdb";
};

TEST_F(DBConfigTest, ChangedPortIsWrittenForTheTestAndRestored)
{
    // The foreign ssh line has to survive both the change and the restoring, as the comparison
    // with the whole text shows.
    WriteServices("ssh 22/tcp\n" + FbServicesLine(3050) + "\n");
    const std::string before = ServicesText();
    FillForServer(file);
    form->bbtnTestconnect->click();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Verbindung erfolgreich!");
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Information);
    EXPECT_TRUE(boxes.Last().TaskModal());
    // The entry named 3050 beforehand and the server listens on its own port, so the success above
    // needed a changed entry; here it is back as it was.
    EXPECT_EQ(ServicesText(), before);
    EXPECT_FALSE(form->ibdbQuillstore->Connected());
    EXPECT_TRUE(form->Animate->isHidden());

    // A port nobody listens on: the failure is shown, the line restored.
    form->edPortCustom->SetText("1");
    form->bbtnTestconnect->click();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(ServicesText(), before);
}

TEST_F(DBConfigTest, UnchangedPortLeavesTheFileUntouched)
{
    WriteServices(FbServicesLine(server.Port()) + "\n");
    FillForServer(file);
    // The text alone could not tell an untouched file from one rewritten with the same content. A
    // file replaced by way of a temporary one would have a new inode.
    const ino_t inode = ServicesInode();
    form->bbtnTestconnect->click();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Verbindung erfolgreich!");
    EXPECT_EQ(ServicesInode(), inode);
}

TEST_F(DBConfigTest, MissingFileIsReportedWithoutConnecting)
{
    WriteServices(FbServicesLine(3050) + "\n");
    // The server's path is right and only the path seen from this computer is missing, so the
    // message comes from the check made here before any connection.
    FillForServer(dir.File("fehlt.cdb"));
    form->edPortCustom->SetText("1");  // connecting would fail otherwise
    form->bbtnTestconnect->click();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Datenbankfile (aus Sicht dieses Computers) nicht gefunden!");
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(ServicesText(), FbServicesLine(3050) + "\n");
    EXPECT_TRUE(form->Animate->isHidden());
}

}  // namespace
