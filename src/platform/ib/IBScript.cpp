/*
 * Runs or validates a script by feeding its statements one after another to a single TIBSQL.
 * ParseScript splits the text and classifies the entries; RunStatement then handles transaction
 * commands itself and sends the rest to the server. Statement() supplies the shared TIBSQL with
 * its current database and transaction and must succeed before anything runs. A transaction guard
 * spans the whole run, so each commit or rollback inside the script has to leave a started
 * transaction behind.
 */
#include "platform/ib/IBScript.h"

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBScriptParser.h"
#include "platform/ib/IBTransaction.h"

namespace {

constexpr int kSqlCodeSyntax = -104;

using Kind = ScriptStatement::Kind;

}  // namespace

TIBScript::TIBScript(TComponent* owner) : TComponent(owner) {}

TIBScript::~TIBScript() = default;

void TIBScript::SetDatabase(TIBDatabase* db)
{
    database_.Set(db);
    if (sql_)
        sql_->SetDatabase(db);
}

void TIBScript::SetTransaction(TIBTransaction* tr)
{
    transaction_.Set(tr);
    if (sql_)
        sql_->SetTransaction(tr);
}

void TIBScript::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    database_.Forget(component);  // the statement hears of it itself
    transaction_.Forget(component);
}

TIBSQL& TIBScript::Statement()
{
    if (!sql_) {
        sql_ = MakeComponent<TIBSQL>();
        sql_->SetParamCheck(false);
    }
    // The links are renewed at every call, so a default transaction assigned to the database in
    // the meantime is picked up.
    sql_->SetDatabase(Database());
    TIBTransaction* tr =
        Transaction() ? Transaction() : (Database() ? Database()->DefaultTransaction() : nullptr);
    if (!tr)
        throw EIBClientError("Das Skript hat keine Transaktion.");
    sql_->SetTransaction(tr);
    return *sql_;
}

bool TIBScript::ReportParseError(const std::string& error, const ScriptStatement& st)
{
    bool ignore = false;
    if (!OnParseError)
        throw EIBClientError(error + " (Zeile " + std::to_string(st.line) + ")");
    OnParseError(this, error, st.text, st.line, ignore);
    return ignore;
}

void TIBScript::SetTerminator(const std::string& terminator)
{
    const bool blank = terminator.find_first_of(" \t\r\n") != std::string::npos;
    // An empty terminator would match at every position, and ParseScript would never get past the
    // first statement.
    if (terminator.empty() || blank)
        throw EIBClientError("Ungültiges Skript-Endezeichen \"" + terminator + "\"");
    terminator_ = terminator;
}

bool TIBScript::ValidateScript()
{
    TIBSQL& sql = Statement();
    TIBTransaction& tr = *sql.Transaction();
    TIBTransactionGuard guard(tr);
    bool ok = true;
    for (const ScriptStatement& st : ParseScript(script_.Text(), terminator_)) {
        std::string error = st.error;
        if (st.kind == Kind::Sql) {
            try {
                sql.SQL().SetText(st.text);
                sql.Prepare();
            } catch (const EIBError& e) {
                // Only syntax errors count. A statement may fail to prepare because its table is
                // created earlier in the script, and nothing is created here.
                if (e.SQLCode() == kSqlCodeSyntax)
                    error = e.Message();
            }
        }
        if (error.empty())
            continue;
        ok = false;
        bool ignore = false;
        if (OnParseError)
            OnParseError(this, error, st.text, st.line, ignore);
        if (!ignore)
            break;
    }
    // The statement is released while the transaction it was prepared in is still there.
    sql.Unprepare();
    return ok;  // the guard rolls back a transaction it started: nothing ran
}

void TIBScript::Restart()
{
    TIBTransaction& tr = *Statement().Transaction();
    tr.Commit();
    // The following statements need an active transaction, so a new one starts at once.
    tr.StartTransaction();
}

// The result tells whether the script goes on, not whether the statement succeeded: an ignored
// error gives true.
bool TIBScript::RunStatement(const ScriptStatement& st, bool& autoDDL)
{
    switch (st.kind) {
    case Kind::ParseError: return ReportParseError(st.error, st);
    case Kind::Commit: Restart(); return true;
    case Kind::Rollback: {
        TIBTransaction& tr = *Statement().Transaction();
        tr.Rollback();
        tr.StartTransaction();
        return true;
    }
    case Kind::AutoDDLOn:
    case Kind::AutoDDLOff: autoDDL = st.kind == Kind::AutoDDLOn; return true;
    case Kind::Ignored: return true;
    case Kind::Sql: break;
    }
    TIBSQL& sql = Statement();
    try {
        sql.SQL().SetText(st.text);
        sql.ExecQuery();
        sql.Close();
        // The definition is committed at once so that later statements can use the new object;
        // Close comes first, as a commit would end the cursor.
        if (autoDDL && sql.SQLType() == SQLDDL)
            Restart();
        return true;
    } catch (const EIBError& e) {
        bool ignore = false;
        if (!OnExecuteError)
            throw;
        OnExecuteError(this, e, st.text, st.line, ignore);
        return ignore;
    }
}

bool TIBScript::ExecuteScript()
{
    TIBSQL& sql = Statement();
    TIBTransaction& tr = *sql.Transaction();
    TIBTransactionGuard guard(tr);
    // SET AUTODDL changes this copy, so it lasts for one run and leaves the property alone.
    bool autoDDL = autoDDL_;
    bool ok = true;
    for (const ScriptStatement& st : ParseScript(script_.Text(), terminator_)) {
        if (!RunStatement(st, autoDDL)) {
            ok = false;
            break;
        }
    }
    sql.Unprepare();
    // This is also reached when the script stopped at a reported error, so the work of the
    // statements before it is kept. Only an exception bypasses it.
    guard.Commit();
    return ok;
}
