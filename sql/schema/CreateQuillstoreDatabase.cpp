/*
 * Creates a database through the IB components, runs a list of SQL scripts in it and drops it
 * again if a later part of the work fails. CreateQuillstoreDatabase chooses the work: the base
 * scripts alone, or the base scripts followed by ApplyUpdateToNewDatabase, which gets RunScript as
 * a callback and so runs its scripts on the same TIBDatabase. CreateDatabaseFromScripts owns that
 * connection from creation to Close.
 */
#include "schema/CreateQuillstoreDatabase.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBScript.h"
#include "platform/ib/IBTransaction.h"
#include "update/NewDatabaseUpdate.h"

namespace {

std::string UserName(const QuillstoreCreateOptions& options)
{
    if (!options.userName.empty())
        return options.userName;
    // An ISC_USER that is set but empty counts as not set.
    const char* env = std::getenv("ISC_USER");
    return env && *env ? env : "SYSDBA";
}

void RunScript(TIBDatabase& db, const SchemaScript& script, bool autoDDL = true)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    // When a throw below leaves the transaction open, this makes its end a rollback, so the
    // uncommitted part of a script is not kept.
    tr->SetDefaultAction(TARollback);
    auto runner = MakeComponent<TIBScript>();
    runner->SetDatabase(&db);
    runner->SetTransaction(tr.get());
    runner->SetAutoDDL(autoDDL);
    runner->Script().SetText(script.text);
    std::string failure;
    auto fail = [&](int line, const std::string& message) {
        failure = std::string(script.name) + ", line " + std::to_string(line) + ": " + message;
    };
    runner->OnExecuteError = [&](TIBScript*, const EIBError& e, const std::string&, int line,
                                 bool&) { fail(line, EngineWords(e)); };
    runner->OnParseError = [&](TIBScript*, const std::string& e, const std::string&, int line,
                               bool&) { fail(line, e); };
    // Either sign counts as failure: a false result, or a message stored by one of the handlers.
    if (!runner->ExecuteScript() || !failure.empty())
        throw ESchemaError(failure.empty() ? std::string(script.name) + " failed" : failure);
    // No transaction may be left here, for instance after a script that ends with its own commit.
    if (tr->InTransaction())
        tr->Commit();
}

}  // namespace

void CreateQuillstoreDatabase(const std::string& path, const QuillstoreCreateOptions& options)
{
    if (!options.withUpdate) {
        CreateDatabaseFromScripts(path, options, QuillstoreBaseScripts());
        return;
    }
    CreateDatabaseFromScripts(path, options, QuillstoreBaseScripts(), [](TIBDatabase& db) {
        ApplyUpdateToNewDatabase(db, [&db](const SchemaScript& script, bool autoDDL) {
            RunScript(db, script, autoDDL);
        });
    });
}

void CreateDatabaseFromScripts(const std::string& path, const QuillstoreCreateOptions& options,
                               const std::vector<SchemaScript>& scripts,
                               const std::function<void(TIBDatabase&)>& then)
{
    if (path.empty())
        throw ESchemaError("No database file given");
    auto owned = MakeComponent<TIBDatabase>();
    TIBDatabase& db = *owned;
    db.SetDatabaseName(path);
    db.SetLoginPrompt(false);
    db.Params().Add("user_name=" + UserName(options));
    if (!options.password.empty())
        db.Params().Add("password=" + options.password);
    // Kept apart from the next try: when the creation itself fails, nothing is dropped, so a
    // database that was already at this path survives.
    try {
        db.CreateDatabase(options.pageSize);
    } catch (const EIBError& e) {
        throw ESchemaError("Cannot create the database " + path + ": " + EngineWords(e));
    }
    try {
        for (const SchemaScript& script : scripts)
            RunScript(db, script);
        if (then)
            then(db);
    } catch (...) {
        try {
            db.DropDatabase();
        } catch (const EIBError&) {
            // the original error is the one to report
        }
        // Passes on what ended the work with its own type, be it ESchemaError from RunScript or
        // another exception from the update.
        throw;
    }
    db.Close();
}
