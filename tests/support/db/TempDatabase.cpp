/*
 * Opens databases through the embedded engine. NewEmbeddedConnection pairs a connection with a
 * transaction, and TempDatabase uses it to create a file in its temporary folder and run scripts
 * there.
 */
#include "support/db/TempDatabase.h"

#include "platform/ib/IBScript.h"

namespace testdb {

TIBDatabase* NewEmbeddedConnection(TComponent* owner, const std::string& path,
                                   const std::string& user)
{
    auto* db = NewComponent<TIBDatabase>(owner);
    db->SetDatabaseName(path);
    db->Params().Add("user_name=" + user);
    db->SetLoginPrompt(false);
    auto* tr = NewComponent<TIBTransaction>(owner);
    for (const char* p : {"read_committed", "rec_version", "nowait"})
        tr->Params().Add(p);
    // Linked both ways: the TempDatabase constructor fetches its transaction through the
    // connection.
    tr->SetDefaultDatabase(db);
    db->SetDefaultTransaction(tr);
    return db;
}

TempDatabase::TempDatabase() : path_(folder_.File("test.fdb")), owner_(MakeComponent<TComponent>())
{
    db_ = NewEmbeddedConnection(owner_.get(), path_, "SYSDBA");
    tr_ = db_->DefaultTransaction();
    db_->CreateDatabase();
}

TempDatabase::TempDatabase(std::string_view script) : TempDatabase()
{
    // The delegated constructor has finished by now, so the destructor still cleans up if the
    // script throws.
    RunScript(script);
}

TempDatabase::~TempDatabase()
{
    owner_.reset();  // closes the connections before the folder goes
}

void TempDatabase::RunScript(std::string_view script)
{
    auto sc = MakeComponent<TIBScript>();
    sc->SetDatabase(db_);
    sc->SetTransaction(tr_);
    sc->Script().SetText(script);
    TIBTransactionGuard guard(*tr_);
    sc->ExecuteScript();
    // Reached only when the script did not throw.
    guard.Commit();
}

TIBDatabase* TempDatabase::NewConnection(TComponent* owner, const std::string& user) const
{
    return NewEmbeddedConnection(owner, path_, user);
}

}  // namespace testdb
