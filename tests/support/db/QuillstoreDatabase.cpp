#include "support/db/QuillstoreDatabase.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include "schema/CreateQuillstoreDatabase.h"
#include "schema/QuillstoreBaseScripts.h"
#include "support/db/TempDatabase.h"

namespace testdb {

namespace {

// A name that changes whenever the built-in scripts change.
std::string TemplateName()
{
    std::string all;
    for (const SchemaScript& script : QuillstoreBaseScripts())
        all.append(script.text);
    return "orvano-quillstore-" + std::to_string(std::hash<std::string>{}(all)) + ".fdb";
}

// The base schema, created once and shared by the test processes of this
// machine: made under a private name, then renamed, so a reader only ever
// sees a complete file. Fixtures copy it and never open it.
const std::string& TemplateFile()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / TemplateName();
        if (!std::filesystem::exists(file)) {
            DbTempFolder scratch("orvano-quillstore");
            const std::string made = scratch.File("template.fdb");
            QuillstoreCreateOptions baseOnly;
            baseOnly.withUpdate = false;
            CreateQuillstoreDatabase(made, baseOnly);
            std::error_code ec;  // another process may have won: its file is as good
            std::filesystem::rename(made, file, ec);
        }
        return file.string();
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
    return NewEmbeddedConnection(owner, path_, user);
}

} // namespace testdb
