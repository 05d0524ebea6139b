#pragma once
// A facade on a current test database that it reaches as its alternative
// database, with the helpers the facade tests share.

#include <memory>
#include <string>

#include "db/datamodule/eddmPatientHooks.h"
#include "support/SettingsFixture.h"
#include "platform/ui/MessageBoxRecorder.h"

class TZuzOV;
namespace testdb {
class QuillstoreDatabase;
}

// The alternative database's defaults in the settings store.
void SetAltDB(const std::string& name, const std::string& rawPath = "", bool ask = false);

// Restores the data module's connect steps after a test replaced them.
class ScopedConnectSteps {
public:
    ScopedConnectSteps() : saved_(ConnectSteps()) {}
    ~ScopedConnectSteps() { ConnectSteps() = saved_; }

private:
    TConnectSteps saved_;
};

// What a facade operation runs around its work: the activation bracket
// inside the error box; answers whether the work ran.
bool BracketedOperation(TZuzOV& facade);

// One current database per test suite; each test gets fresh settings that
// name it as the alternative database and a message-box recorder.
class FacadeDatabaseTest : public SettingsFixture {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static testdb::QuillstoreDatabase& Db() { return *db_; }
    // A facade that uses the alternative database, account SYSDBA.
    static std::unique_ptr<TZuzOV> NewFacade();
    // The first column of the first row, read on the fixture's connection.
    static std::string Value(const std::string& sql);
    // Runs one statement on the fixture's connection and commits.
    static void Exec(const std::string& sql);

    ScopedConnectSteps steps_;
    TMessageBoxRecorder boxes;

private:
    static testdb::QuillstoreDatabase* db_;
};
