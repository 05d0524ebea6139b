/*
 * Gives each test its own copy of the Quillstore database and connects a TdmPat to it, embedded or
 * through the shared server as the test parameter says. The constructor copies the file before it
 * connects. Name() turns the same path into the right connection string for either way, so
 * Connect() opens the very database the data module uses.
 */
#include "PatientConnection.h"

#include <filesystem>

#include "dialogs/DialogRegistry.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"
#include "support/db/TempDatabase.h"

void PrintTo(TVerbindung v, std::ostream* os)
{
    *os << (v == TVerbindung::Server ? "server" : "embedded");
}

std::string VerbindungName(const testing::TestParamInfo<TVerbindung>& info)
{
    return info.param == TVerbindung::Server ? "Server" : "Embedded";
}

PatientConnectionTest::PatientConnectionTest(const std::string& stem)
{
    RegisterRecordDialogs();
    static int next = 0;
    // The counter runs on through the whole process, so two tests with one stem get different
    // files even in the server's folder.
    file_ = (ServerMode() ? Server().DatabaseFolder() : folder_.Path()) + "/" + stem +
            std::to_string(++next) + ".fdb";
    testdb::CopyNewQuillstore(file_);
    dm_ = NewComponent<TdmPat>(facade_.get());
    const bool connected = ServerMode()
                               ? dm_->Connect(Name(), "SYSDBA", Server().SysdbaPassword(), false,
                                              false, false, nullptr)
                               : dm_->Connect(Name(), "", "", false, false, false, nullptr);
    EXPECT_TRUE(connected);
}

PatientConnectionTest::~PatientConnectionTest()
{
    // The owners go before the file, so their connections are gone when it is removed.
    facade_.reset();
    owner_.reset();
    if (ServerMode())
        std::filesystem::remove(file_);
}

bool PatientConnectionTest::ServerMode()
{
    return GetParam() == TVerbindung::Server;
}

testdb::FirebirdServer& PatientConnectionTest::Server()
{
    return testdb::FirebirdServer::Shared();
}

std::string PatientConnectionTest::Name() const
{
    return ServerMode() ? Server().ConnectionString(file_) : file_;
}

TIBDatabase& PatientConnectionTest::Connect()
{
    TIBDatabase* db = testdb::NewEmbeddedConnection(owner_.get(), Name());
    if (ServerMode())
        db->Params().Add("password=" + Server().SysdbaPassword());
    db->Open();
    return *db;
}
