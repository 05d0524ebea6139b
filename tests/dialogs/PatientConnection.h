#pragma once
// A patient database of the test's own, reached through the embedded engine
// or over a Firebird server on loopback (the test's parameter): a data
// module owned by a fake facade and connected to it, and connections of the
// test's own to the same database.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "records/PatientFixture.h"
#include "support/db/DbTempFolder.h"

namespace testdb {
class FirebirdServer;
}

enum class TVerbindung { Eingebettet, Server };

void PrintTo(TVerbindung v, std::ostream* os);
// "Embedded" or "Server", for INSTANTIATE_TEST_SUITE_P.
std::string VerbindungName(const testing::TestParamInfo<TVerbindung>& info);

class PatientConnectionTest : public SettingsFixture,
                              public testing::WithParamInterface<TVerbindung> {
protected:
    // The database file's name starts with stem.
    explicit PatientConnectionTest(const std::string& stem);
    ~PatientConnectionTest() override;

    static bool ServerMode();
    static testdb::FirebirdServer& Server();
    // The database's connection string.
    std::string Name() const;
    // A new connection of the test's own, open.
    TIBDatabase& Connect();
    // The data module's connection.
    TIBDatabase& Db() { return *dm_->ibdbQuillstore; }
    TdmPat& Dm() { return *dm_; }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }

    testdb::DbTempFolder folder_{"orvano-verbindung"};
    std::string file_;
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    std::unique_ptr<PatientFacade> facade_ = std::make_unique<PatientFacade>();
    TdmPat* dm_ = nullptr;
    TMessageBoxRecorder boxes_;
    TModalRunner dialogs_;
};
