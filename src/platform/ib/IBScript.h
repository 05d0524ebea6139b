#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ib/IBLink.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class EIBError;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
struct ScriptStatement;

// Runs a script of statements separated by ";" ("SET TERM" changes the
// terminator; "COMMIT", "ROLLBACK", "SET AUTODDL ON|OFF" are understood).
// With AutoDDL on, each definition statement is committed as soon as it ran;
// off, everything runs in the given transaction.
class TIBScript : public TComponent {
public:
    // Line numbers are 1-based lines of Script(). Set ignore to go on after
    // the failing statement; otherwise the script stops there.
    using ExecuteErrorHandler =
        std::function<void(TIBScript* sender, const EIBError& error, const std::string& sqlText,
                           int line, bool& ignore)>;
    using ParseErrorHandler =
        std::function<void(TIBScript* sender, const std::string& error, const std::string& sqlText,
                           int line, bool& ignore)>;

    explicit TIBScript(TComponent* owner);
    ~TIBScript() override;

    TIBDatabase* Database() const { return database_.Get(); }
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const { return transaction_.Get(); }
    void SetTransaction(TIBTransaction* tr);
    TStringList& Script() { return script_; }
    bool AutoDDL() const { return autoDDL_; }
    void SetAutoDDL(bool on) { autoDDL_ = on; }
    // The terminator a script starts with (";"); "SET TERM" changes it
    // within the script. Blank or empty terminators are refused.
    const std::string& Terminator() const { return terminator_; }
    void SetTerminator(const std::string& terminator);

    ExecuteErrorHandler OnExecuteError;
    ParseErrorHandler OnParseError;

    // Splits the script and prepares every statement without running it.
    // Syntax errors go to OnParseError; false when there was one. Errors
    // about objects the script itself would create do not count.
    bool ValidateScript();
    // Runs the script. A failing statement goes to OnExecuteError (without
    // a handler the error is raised). Returns true when every statement ran
    // or was ignored. When it starts the transaction itself, it commits it
    // at the end (rolls it back when an error is raised).
    bool ExecuteScript();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool ReportParseError(const std::string& error, const ScriptStatement& st);
    bool RunStatement(const ScriptStatement& st, bool& autoDDL);
    void Restart();
    TIBSQL& Statement();

    IBLink<TIBDatabase> database_{*this};
    IBLink<TIBTransaction> transaction_{*this};
    TStringList script_;
    bool autoDDL_ = true;
    std::string terminator_ = ";";
    std::unique_ptr<TIBSQL> sql_;
};
