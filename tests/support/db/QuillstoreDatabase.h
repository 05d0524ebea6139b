#pragma once

#include <memory>
#include <string>

#include "support/db/DbTempFolder.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

namespace testdb {

// Which structure a new test database holds.
enum class Schema {
    Current,  // the base schema and the schema update, all done-marks set (what a new database gets)
    BaseOnly,  // the base schema alone, the state older programs left
};

// Writes a new database of that kind at path (a copy of the shared template),
// e.g. into a server's database folder; nothing has it open.
void CopyNewQuillstore(const std::string& path, Schema schema = Schema::Current);

// A temporary database created from the built-in schema, opened through the
// embedded engine (FIREBIRD must name the build's private root). The schema
// is created once per kind (a template file in the temp folder, named after
// the scripts' content and the kind) and copied for each fixture, so a
// fixture costs a file copy. The file goes with the object.
class QuillstoreDatabase {
public:
    explicit QuillstoreDatabase(Schema schema = Schema::Current);
    ~QuillstoreDatabase();
    QuillstoreDatabase(const QuillstoreDatabase&) = delete;
    QuillstoreDatabase& operator=(const QuillstoreDatabase&) = delete;

    const std::string& Path() const { return path_; }
    const DbTempFolder& Folder() const { return folder_; }
    // The fixture's connection (user "SYSDBA"), connected, with a
    // read-committed, record-version, nowait default transaction.
    TIBDatabase& Database() { return *db_; }
    TIBTransaction& Transaction() { return *db_->DefaultTransaction(); }
    // A further connection to the same file (not connected yet) with the
    // same kind of default transaction, owned by owner.
    TIBDatabase* NewConnection(TComponent* owner, const std::string& user = "SYSDBA") const;

private:
    DbTempFolder folder_;
    std::string path_;
    std::unique_ptr<TComponent> owner_;
    TIBDatabase* db_ = nullptr;
};

}  // namespace testdb
