#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/db/DbTempFolder.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

namespace testdb {

// A connection (not connected yet) to a database file through the embedded
// engine, with a "read_committed", "rec_version", "nowait" default
// transaction; both owned by owner.
TIBDatabase* NewEmbeddedConnection(TComponent* owner, const std::string& path,
                                   const std::string& user = "SYSDBA");

// A new database file in a temporary folder, opened through the embedded
// engine (FIREBIRD must name the private root). Created empty, or from a
// script that runs with AutoDDL on. The file goes with the object.
class TempDatabase {
public:
    TempDatabase();
    explicit TempDatabase(std::string_view script);
    ~TempDatabase();

    const std::string& Path() const { return path_; }
    const DbTempFolder& Folder() const { return folder_; }
    // The fixture's connection (user "SYSDBA") with a read-committed,
    // record-version, nowait default transaction.
    TIBDatabase& Database() { return *db_; }
    TIBTransaction& Transaction() { return *tr_; }
    // Runs a script on the fixture's connection and commits it.
    void RunScript(std::string_view script);
    // A further connection to the same file (not connected yet), with the
    // same kind of default transaction, owned by the caller's owner.
    TIBDatabase* NewConnection(TComponent* owner, const std::string& user = "SYSDBA") const;

private:
    DbTempFolder folder_;
    std::string path_;
    std::unique_ptr<TComponent> owner_;
    TIBDatabase* db_ = nullptr;
    TIBTransaction* tr_ = nullptr;
};

}  // namespace testdb
