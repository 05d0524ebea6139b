#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Component.h"

class TIBDatabase;
class TIBSQL;
class TIBTransaction;

// A stored procedure called by name. Input parameters are set by name
// before the call (unset ones are null); after ExecProc the outputs are read
// by name as well. Database and transaction may change from call to call.
// A selectable procedure is read row by row with Open, Eof, Next. A call
// starts the transaction when it is idle (ending it is the caller's task).
class TIBStoredProc : public TComponent {
public:
    explicit TIBStoredProc(TComponent* owner);
    ~TIBStoredProc() override;

    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const;
    void SetTransaction(TIBTransaction* tr);
    const std::string& StoredProcName() const { return name_; }
    void SetStoredProcName(std::string name);

    // Inputs and, after ExecProc, outputs. An unknown name is added and
    // checked against the procedure when it runs.
    TIBXSQLParam* ParamByName(std::string_view name);
    TIBXSQLParams& Params() { return params_; }
    // Reads the parameter list of the procedure (needs an active transaction).
    void Prepare();
    void ExecProc();

    void Open();
    void Close();
    bool Eof() const;
    void Next();
    TIBXSQLVAR* FieldByName(std::string_view name);

private:
    void LoadParameters();
    std::string CallText(const char* verb) const;
    void BindInputs();
    TIBSQL& Sql();

    std::string name_;
    TIBXSQLParams params_;
    std::vector<std::string> inputs_, outputs_;
    std::string loadedFor_;  // procedure the lists were read for
    std::unique_ptr<TIBSQL> sql_;
};
