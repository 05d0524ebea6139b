#include "support/db/QuillstoreDatabase.h"

#include <filesystem>

#include "schema/CreateQuillstoreDatabase.h"

namespace testdb {

namespace {

// The base schema, created on first use; removed when the process ends.
const std::string& TemplateFile()
{
    static DbTempFolder folder("orvano-quillstore");
    static const std::string path = [] {
        std::string file = folder.File("template.fdb");
        CreateQuillstoreDatabase(file);
        return file;
    }();
    return path;
}

} // namespace

QuillstoreDatabase::QuillstoreDatabase()
    : folder_("orvano-quillstore"), path_(folder_.File("quillstore.fdb")), owner_(MakeComponent<TComponent>())
{
    std::filesystem::copy_file(TemplateFile(), path_);
    db_ = NewConnection(owner_.get());
    db_->Open();
}

QuillstoreDatabase::~QuillstoreDatabase()
{
    owner_.reset();  // closes the connections before the folder goes
}

TIBDatabase* QuillstoreDatabase::NewConnection(TComponent* owner, const std::string& user) const
{
    auto* db = NewComponent<TIBDatabase>(owner);
    db->SetDatabaseName(path_);
    db->Params().Add("user_name=" + user);
    db->SetLoginPrompt(false);
    auto* tr = NewComponent<TIBTransaction>(owner);
    for (const char* p : {"read_committed", "rec_version", "nowait"})
        tr->Params().Add(p);
    tr->SetDefaultDatabase(db);
    db->SetDefaultTransaction(tr);
    return db;
}

} // namespace testdb
