#include "support/db/QuillstoreDatabase.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "schema/CreateQuillstoreDatabase.h"
#include "schema/QuillstoreBaseScripts.h"
#include "support/db/TempDatabase.h"
#include "update/QuillstoreUpdateScripts.h"
#include "update/QuillstoreUpdateSteps.h"

namespace testdb {

namespace {

void Append(std::string& all, const std::vector<SchemaScript>& scripts)
{
    for (const SchemaScript& script : scripts) {
        all.append(script.name).append(1, '\0');
        all.append(script.text).append(1, '\0');
    }
}

// The update's step table: which scripts run in which order, the marks set.
void AppendSteps(std::string& all)
{
    for (const TUpdateStep& step : UpdateSteps()) {
        all.append(step.label).append(1, '\0').append(step.date).append(1, '\0');
        for (const TConnectionBlock& block : step.blocks)
            for (const TBlockItem& item : block.items) {
                const TUpdateSubStep& subStep = UpdateSubStep(item.subStep);
                all.append(subStep.name).append(1, '\0').append(subStep.probe).append(1, '\0');
                all.append(std::to_string(static_cast<int>(subStep.condition)) + ":" +
                           std::to_string(subStep.threshold));
                for (const TUpdateScriptRef& script : subStep.scripts)
                    all.append(script.name)
                        .append(1, script.oneTransaction ? 'T' : '-')
                        .append(1, script.reconnectBefore ? 'R' : '-')
                        .append(1, script.completes ? 'C' : '-');
            }
    }
    all.append(std::to_string(kDefaultLoadProfiles))
        .append(".")
        .append(std::to_string(kDefaultLoadProfileRevision));
}

// A name that changes whenever the built-in scripts, the update's steps or
// the kind change.
std::string TemplateName(Schema schema)
{
    std::string all;
    Append(all, QuillstoreBaseScripts());
    if (schema == Schema::Current) {
        Append(all, QuillstoreUpdateScripts());
        AppendSteps(all);
    }
    const char* kind = schema == Schema::Current ? "current" : "base";
    return std::string("orvano-quillstore-") + kind + "-" +
           std::to_string(std::hash<std::string>{}(all)) + ".fdb";
}

// The template of one kind, created once and shared by the test processes of
// this machine: made under a private name, then renamed, so a reader only
// ever sees a complete file. Fixtures copy it and never open it.
std::string MakeTemplate(Schema schema)
{
    const auto file = std::filesystem::temp_directory_path() / TemplateName(schema);
    if (!std::filesystem::exists(file)) {
        DbTempFolder scratch("orvano-quillstore");
        const std::string made = scratch.File("template.fdb");
        QuillstoreCreateOptions options;
        options.withUpdate = schema == Schema::Current;
        CreateQuillstoreDatabase(made, options);
        std::error_code ec;  // another process may have won: its file is as good
        std::filesystem::rename(made, file, ec);
    }
    return file.string();
}

const std::string& TemplateFile(Schema schema)
{
    if (schema == Schema::BaseOnly) {
        static const std::string base = MakeTemplate(Schema::BaseOnly);
        return base;
    }
    static const std::string current = MakeTemplate(Schema::Current);
    return current;
}

}  // namespace

void CopyNewQuillstore(const std::string& path, Schema schema)
{
    std::filesystem::copy_file(TemplateFile(schema), path);
}

QuillstoreDatabase::QuillstoreDatabase(Schema schema)
    : folder_("orvano-quillstore"),
      path_(folder_.File("quillstore.fdb")),
      owner_(MakeComponent<TComponent>())
{
    CopyNewQuillstore(path_, schema);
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

}  // namespace testdb
