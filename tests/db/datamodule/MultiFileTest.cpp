// The multi-file component: file names and numbers, adding secondary files
// on a real database, the other-users notice and the data module's step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DataModuleFixtures.h"
#include "db/setup/DBMultifile.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/setup/dbmdmMulti.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"
#include "support/db/TempDatabase.h"

namespace {

namespace fs = std::filesystem;

// Pages of one file with 8 KiB pages: two gigabytes less 15000 pages.
constexpr int64_t kL = 2 * 131072 - 15000;

// One row of the database's own file list: the name and the page the file starts at. The main file
// is not among them, so a database of three files lists two.
struct SecondaryFile {
    std::string name;
    int64_t start;
    bool operator==(const SecondaryFile&) const = default;
};

// Lets a failed comparison print as name@page.
std::ostream& operator<<(std::ostream& out, const SecondaryFile& f)
{
    return out << f.name << "@" << f.start;
}

// The secondary files the database itself lists, in order.
std::vector<SecondaryFile> SecondaryFiles(TIBDatabase& db)
{
    // Remembered so that the connection is left as it was found. The tests check Connected()
    // around these calls and would otherwise see a state made here.
    const bool wasConnected = db.Connected();
    db.Open();
    std::vector<SecondaryFile> files;
    const std::string count = Scalar(db, "select count(*) from rdb$files");
    // Scalar gives one value, so name and start page are fetched by separate statements. Both sort
    // by start page and so speak of the same file. Rows count from one: i = 0 reads "rows 1 to 1".
    for (int i = 0; i < std::stoi(count); ++i)
        files.push_back(
            {Scalar(db, "select trim(rdb$file_name) from rdb$files order by rdb$file_start rows " +
                            std::to_string(i + 1) + " to " + std::to_string(i + 1)),
             std::stoll(
                 Scalar(db, "select rdb$file_start from rdb$files order by rdb$file_start rows " +
                                std::to_string(i + 1) + " to " + std::to_string(i + 1)))});
    if (!wasConnected)
        db.Close();
    return files;
}

// The stream is a temporary and closes at the end of the statement, so the file has its full size
// when the function returns.
void WriteBytes(const std::string& path, std::size_t n)
{
    std::ofstream(path, std::ios::binary) << std::string(n, 'x');
}

TEST(MultiFileNames, NumberedNamesAndStatementText)
{
    TdmMulti dm(nullptr);
    // The number goes before the extension, with either kind of path separator.
    EXPECT_EQ(dm.FileNameNr("/srv/db/quillstore.cdb", 2), "/srv/db/quillstore_2.cdb");
    EXPECT_EQ(dm.FileNameNr("D:\\DB\\quillstore.cdb", 3), "D:\\DB\\quillstore_3.cdb");
    EXPECT_EQ(dm.FileNameNr("/srv/db/daten.fdb", 12), "/srv/db/daten_12.fdb");
    EXPECT_EQ(dm.FileNameNr("/srv/db/grüße.cdb", 2), "/srv/db/grüße_2.cdb");

    // The name ends up inside an SQL literal, so quotes are doubled. Control characters are
    // refused with an exception instead of being changed.
    EXPECT_EQ(QuotedDDLFileName("/srv/db/it's.cdb"), "/srv/db/it''s.cdb");
    EXPECT_EQ(QuotedDDLFileName("/srv/db/'x'"), "/srv/db/''x''");
    EXPECT_THROW(QuotedDDLFileName("/srv/db/a\nb.cdb"), EConvertError);
    // The length is given because the text holds a zero character. Without it the string would end
    // after "a" and hold nothing to refuse.
    EXPECT_THROW(QuotedDDLFileName(std::string("/srv/db/a\0b", 11)), EConvertError);
}

// The start page is the number of files times two gigabytes of pages less 15000. With 8 KiB pages
// that is 262144 - 15000 = 247144 for one file and 741432 for three.
TEST(MultiFileNames, PagesStartPagesAndNeed)
{
    struct Case {
        int pageSize, files;
        // Size in bytes of the file before the last one, or -1 where none was measured. A file is
        // needed only from three files on, and only when this size is above two pages. With two
        // files even 100000 bytes ask for nothing.
        int64_t lastSize;
        int perGB;
        int64_t start;
        bool need;
    };
    const Case cases[] = {
        {8192, 1, -1, 131072, kL, false},
        {8192, 2, -1, 131072, 2 * kL, false},
        // A new file holds two pages: with 8 KiB pages that is 16384 bytes.
        {8192, 3, 16384, 131072, 3 * kL, false},
        {8192, 3, 16385, 131072, 3 * kL, true},
        {4096, 3, 8192, 262144, 3 * (2 * 262144 - 15000), false},
        {4096, 3, 8193, 262144, 3 * (2 * 262144 - 15000), true},
        {4096, 2, 100000, 262144, 2 * (2 * 262144 - 15000), false},
        // Far beyond what 32 bits hold.
        {4096, 10000, 0, 262144, int64_t(10000) * (2 * 262144 - 15000), false},
    };
    for (const Case& c : cases) {
        const TNextFile next = NextFile(c.pageSize, c.files, c.lastSize);
        EXPECT_EQ(next.nPagesPerGB, c.perGB) << c.pageSize << "/" << c.files;
        EXPECT_EQ(next.nStartPage, c.start) << c.pageSize << "/" << c.files;
        EXPECT_EQ(next.bAddNeeded, c.need) << c.pageSize << "/" << c.files << "/" << c.lastSize;
    }
}

// A component on its own connection to a new embedded database that no one
// else is attached to.
class MultiFileDatabase : public SettingsFixture {
protected:
    // The fixture's own connection is closed first, since the component needs the database to
    // itself. The connection under test gets the account EKG and the component SYSDBA, so a test
    // can see whether the first account was put back.
    MultiFileDatabase()
    {
        db.Database().Close();
        conn = db.NewConnection(owner.get(), "EKG");
        conn->Params().SetValue("password", "before");
        multi = NewComponent<TDBMultiFile>(owner.get());
        multi->SetibdbMulti(conn);
        // New files are named after asDBFile, while sizes are measured beside asUNCFileName. Both
        // are the same path here, and some tests set them apart.
        multi->asDBFile = db.Path();
        multi->asUNCFileName = db.Path();
        multi->asUser = "SYSDBA";
        multi->asPassword = "masterkey";
    }

    // The component logs on with its own account for its work and must leave the connection's user
    // and password as they were, after failures too.
    void ExpectAccountBack()
    {
        EXPECT_EQ(conn->Params().Values("user_name"), "EKG");
        EXPECT_EQ(conn->Params().Values("password"), "before");
    }

    std::string Numbered(int n) const
    {
        return db.Folder().File("test_" + std::to_string(n) + ".fdb");
    }

    testdb::TempDatabase db;
    // Owns the connection and the component below. It is declared after the database, so it is
    // destroyed first and takes both with it.
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    TIBDatabase* conn = nullptr;
    TDBMultiFile* multi = nullptr;
    TMessageBoxRecorder boxes;
};

// Three runs on one database: forced, unforced with an empty spare file, and unforced once data
// has reached file 2.
TEST_F(MultiFileDatabase, ForcedSingleFileGetsTwoFilesThenGrowsOnlyWithData)
{
    // A forced run on a single file adds two at once, so that one to grow into and one spare are
    // there.
    multi->bForced = true;
    ASSERT_TRUE(multi->Execute());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(SecondaryFiles(*conn),
              (std::vector<SecondaryFile>{{Numbered(2), kL}, {Numbered(3), 2 * kL}}));
    EXPECT_TRUE(fs::exists(Numbered(2)));
    EXPECT_TRUE(fs::exists(Numbered(3)));
    EXPECT_EQ(multi->nFiles, 3);
    EXPECT_EQ(multi->nPageSize, 8192);
    EXPECT_EQ(multi->nPagesPerGB, 131072);
    // The values are read anew after the adding: three files now, and the start page a fourth
    // would get.
    EXPECT_EQ(multi->nStartPage, 3 * kL);
    // The component's own connection is counted, so 1 means that nobody else is attached.
    EXPECT_EQ(multi->nAttachments, 1);
    EXPECT_FALSE(conn->Connected());
    ExpectAccountBack();

    // Not forced: the spare file is still empty, nothing is added.
    multi->bForced = false;
    // True also when there was nothing to add.
    ASSERT_TRUE(multi->Execute());
    EXPECT_FALSE(multi->bAddNeeded);
    EXPECT_EQ(SecondaryFiles(*conn).size(), 2u);

    // Data has reached file 2 (seen through this computer's path).
    TempDir unc;
    WriteBytes(unc.File("test_2.fdb"), 16385);
    multi->asUNCFileName = unc.File("test.fdb");
    ASSERT_TRUE(multi->Execute());
    // The new file takes number 4 and starts where the third one's share ends, at 3 * 247144 =
    // 741432.
    EXPECT_EQ(SecondaryFiles(*conn).back(), (SecondaryFile{Numbered(4), 3 * kL}));
    EXPECT_EQ(multi->nFiles, 4);
    EXPECT_EQ(multi->nLastFileSize, 0);  // test_3 is not there
    EXPECT_EQ(boxes.Count(), 0u);
}

// With the main file and one more, no size is measured, which shows as -1, and no file is added.
// The run still succeeds.
TEST_F(MultiFileDatabase, TwoFilesAreNeverExtendedUnforced)
{
    db.Database().Open();
    Exec(db.Database(),
         "alter database add file '" + Numbered(2) + "' starting at " + std::to_string(kL));
    db.Database().Close();
    ASSERT_TRUE(multi->Execute());
    EXPECT_EQ(multi->nFiles, 2);
    EXPECT_EQ(multi->nLastFileSize, -1);
    EXPECT_EQ(SecondaryFiles(*conn).size(), 1u);
}

TEST_F(MultiFileDatabase, QuoteInFileNameIsAddedVerbatim)
{
    // This name differs from the database's real one, which the connection keeps. Only the names
    // of the new files come from it, and the quote has to arrive in them single, not doubled.
    multi->asDBFile = db.Folder().File("it's.fdb");
    multi->bForced = true;
    ASSERT_TRUE(multi->Execute());
    const auto files = SecondaryFiles(*conn);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, db.Folder().File("it's_2.fdb"));
    EXPECT_TRUE(fs::exists(db.Folder().File("it's_3.fdb")));
}

// An empty name just gives false, while a control character throws. The connection must be closed
// and the account back even when the exception leaves Execute.
TEST_F(MultiFileDatabase, NothingToAddWithoutFileNameOrWithControlCharacters)
{
    multi->bForced = true;
    multi->asDBFile = "";
    EXPECT_FALSE(multi->Execute());
    multi->asDBFile = db.Folder().File("a\tb.fdb");
    EXPECT_THROW(multi->Execute(), EConvertError);
    EXPECT_TRUE(SecondaryFiles(*conn).empty());
    EXPECT_FALSE(conn->Connected());
    ExpectAccountBack();
}

TEST_F(MultiFileDatabase, ConnectFailureShowsErrorAndRestores)
{
    // Only the connection's database name is wrong here. The component's own file names still
    // point to the existing database.
    conn->SetDatabaseName(db.Folder().File("missing.fdb"));
    EXPECT_FALSE(multi->Execute());
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, "Fehler");
    EXPECT_EQ(boxes.Boxes()[0].Icon(), TMsgIcon::Error);
    EXPECT_TRUE(boxes.Boxes()[0].TaskModal());
    ExpectAccountBack();
}

// A connection that was open before the run is open again afterwards, logged on as EKG and not as
// the component's SYSDBA.
TEST_F(MultiFileDatabase, ConnectedStateComesBack)
{
    conn->Open();
    ASSERT_TRUE(multi->Execute());
    EXPECT_TRUE(conn->Connected());
    EXPECT_EQ(Scalar(*conn, "select current_user from rdb$database"), "EKG");
}

TEST_F(MultiFileDatabase, WithoutDatabaseOrWorkerNothingRuns)
{
    multi->SetibdbMulti(nullptr);
    EXPECT_FALSE(multi->Execute());
    EXPECT_FALSE(multi->GetDatabaseInfo());
    EXPECT_FALSE(multi->AddFile());
    EXPECT_EQ(boxes.Count(), 0u);
}

// The component reads the setting when it is made and again in Loaded, which overwrites a value
// set in between. Without the setting it is not forced, and reading must not create the key.
TEST(MultiFileSettings, ForcedOnlyWhenTheSettingSaysSo)
{
    ScopedSettingsFolder settings;
    {
        auto multi = MakeComponent<TDBMultiFile>();
        EXPECT_FALSE(multi->bForced);
        EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists("\\Software\\Kestrel\\ZuzOV"));
        multi->bForced = true;
        multi->Loaded();
        EXPECT_FALSE(multi->bForced);
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", true));
    reg.WriteBool("ForceDBContainers", true);
    // A component made after the setting was written picks it up at once.
    EXPECT_TRUE(MakeComponent<TDBMultiFile>()->bForced);

    auto multi = MakeComponent<TDBMultiFile>();
    EXPECT_EQ(multi->asVersionName(), "DBMultiFile");
    EXPECT_EQ(multi->asVersion(), "1.02.002");
    EXPECT_EQ(multi->asVersionDate(), "05.12.2013");
}

// Another user attached over the network: nothing is added.
TEST(MultiFileServer, OtherAttachmentGivesNoticeAndNoFile)
{
    ScopedSettingsFolder settings;
    auto& server = testdb::FirebirdServer::Shared();
    TempDir dir;
    const std::string file = dir.File("multi.fdb");
    auto owner = MakeComponent<TComponent>();
    // Makes a connection with a transaction of its own and leaves it closed. Both connections of
    // the test name the same file on the server.
    auto connection = [&] {
        auto* c = NewComponent<TIBDatabase>(owner.get());
        c->SetDatabaseName(server.ConnectionString(file));
        c->Params().SetValue("user_name", server.User());
        c->Params().SetValue("password", server.Password());
        auto* tr = NewComponent<TIBTransaction>(owner.get());
        tr->SetDefaultDatabase(c);
        c->SetDefaultTransaction(tr);
        return c;
    };
    TIBDatabase* other = connection();
    // Creating the database leaves this connection attached. It plays the other user, so the
    // component counts two attachments: this one and its own.
    other->CreateDatabase();
    TIBDatabase* conn = connection();
    auto multi = MakeComponent<TDBMultiFile>();
    multi->SetibdbMulti(conn);
    multi->asDBFile = file;
    multi->asUNCFileName = file;
    multi->asUser = server.User();
    multi->asPassword = server.Password();
    multi->bForced = true;
    TMessageBoxRecorder boxes;

    // Being refused exclusive access is a failure for the caller, but the user gets a notice,
    // captioned "Hinweis", and not "Fehler". No file may be made, neither in the database's list
    // nor on the disk.
    EXPECT_FALSE(multi->Execute());
    EXPECT_EQ(multi->nAttachments, 2);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(
        boxes.Last().Text,
        "Die Kapazität des Datenbankfiles ist fast erreicht. Es muß ein weiteres Datenbankfile angelegt "
        "werden.\nFür diese Funktion wird exklusiver Zugriff auf die Datenbank benötigt.\nStellen Sie "
        "sicher, dass keine anderen Benutzer auf die Datenbank zugreifen.\nStarten Sie dann Ihre Anwendung "
        "neu, damit ein weitere Datenbankfile erzeugt werden kann.");
    EXPECT_TRUE(SecondaryFiles(*other).empty());
    EXPECT_FALSE(fs::exists(dir.File("multi_2.fdb")));
    EXPECT_FALSE(conn->Connected());
    // Dropped over the connection that is still attached, after the component has let go of its
    // own.
    other->DropDatabase();
}

// The data module runs the component while it connects.
class MultiFileConnect : public SettingsFixture {
protected:
    // The steps are shared by the whole program, not held by the data module. TearDown empties
    // them again so that later tests connect without the component.
    void SetUp() override { ConnectSteps() = {MultiFileStep(), {}}; }
    void TearDown() override { ConnectSteps() = {}; }

    testdb::QuillstoreDatabase db;
    TestFacade facade;
    TMessageBoxRecorder boxes;
};

TEST_F(MultiFileConnect, AddsFilesBeforeConnecting)
{
    // An open connection of the fixture would count as another user, and the component would add
    // nothing.
    db.Database().Close();
    auto multi = MakeComponent<TDBMultiFile>();
    multi->asDBFile = db.Path();
    multi->asUNCFileName = db.Path();
    multi->asUser = "SYSDBA";
    multi->bForced = true;
    ASSERT_TRUE(facade.dm().Connect(db.Path(), "EKG", "secret", true, false, true, multi.get()));
    // The step hands the data module's own connection to the component, which had none set before.
    EXPECT_EQ(multi->ibdbMulti(), facade.dm().ibdbQuillstore);
    EXPECT_EQ(multi->nFiles, 3);
    // The files were added as SYSDBA, but the connection that stays open is the user's.
    EXPECT_EQ(Scalar(*facade.dm().ibdbQuillstore, "select current_user from rdb$database"), "EKG");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MultiFileConnect, FailingAddReachesConnectWithAccountRestored)
{
    db.Database().Close();
    auto multi = MakeComponent<TDBMultiFile>();
    // The folder "fehlt" does not exist, so the server cannot create the new file and the
    // statement fails.
    multi->asDBFile = db.Folder().File("fehlt/quillstore.cdb");
    multi->asUNCFileName = db.Path();
    multi->asUser = "SYSDBA";
    multi->bForced = true;
    EXPECT_FALSE(facade.dm().Connect(db.Path(), "EKG", "secret", true, false, true, multi.get()));
    // Exactly one box: the failure is reported once on its way up through Connect.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    TIBDatabaseStart& main = *facade.dm().ibdbQuillstore;
    EXPECT_FALSE(main.Connected());
    EXPECT_EQ(main.Params().Values("user_name"), "EKG");
    EXPECT_EQ(main.Params().Values("password"), "secret");
    // Comes after the checks of the connection, because the helper opens it with the restored
    // account to read the file list.
    EXPECT_TRUE(SecondaryFiles(main).empty());
}

}  // namespace
