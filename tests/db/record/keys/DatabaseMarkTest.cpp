// The mark of the database a raw file's store went to: alike however a
// workstation names the database, different for another database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/record/keys/DatabaseMark.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "support/TempDir.h"
#include "support/db/FirebirdServer.h"

namespace {

// Creates two databases on the shared Firebird server and takes the mark of the first as the
// reference. The first is then opened again under other names, and each connection must give that
// same mark, while the second database must give a different one. Both are dropped at the end.
TEST(DatabaseMark, SameDatabaseUnderAnyNameGivesOneMarkAnotherDatabaseAnother)
{
    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    const auto owner = MakeComponent<TComponent>();
    const auto connect = [&](const std::string& name, bool create = false) {
        auto* db = NewComponent<TIBDatabase>(owner.get());
        db->SetDatabaseName(name);
        db->Params().Add("user_name=" + server.User());
        db->Params().Add("password=" + server.Password());
        db->SetDefaultTransaction(NewComponent<TIBTransaction>(owner.get()));
        if (create)
            db->CreateDatabase();
        else
            db->Open();
        return db;
    };
    const std::string folder = server.DatabaseFolder();
    const std::string port = std::to_string(server.Port());
    TIBDatabase* a = connect(server.ConnectionString(folder + "/a.fdb"), true);
    TIBDatabase* b = connect(server.ConnectionString(folder + "/b.fdb"), true);
    TempDir links;
    const std::string link = links.File("daten");
    std::filesystem::create_directory_symlink(folder, link);

    const std::string mark = RawFileDatabaseMark(*a);
    EXPECT_TRUE(IsDatabaseMark(mark)) << mark;
    // One name differs by host name and a "/./" in the path, the other by URL form, numeric
    // address and a symbolic link to the folder.
    for (const std::string& name : {"localhost/" + port + ":" + folder + "/./a.fdb",
                                    "inet://127.0.0.1:" + port + "/" + link + "/a.fdb"}) {
        TIBDatabase* same = connect(name);
        EXPECT_EQ(RawFileDatabaseMark(*same), mark) << name;
        // Firebird does not drop a database that has other attachments, so this one ends before
        // DropDatabase below.
        same->Close();
    }
    EXPECT_NE(RawFileDatabaseMark(*b), mark);

    a->DropDatabase();
    b->DropDatabase();
}

}  // namespace
