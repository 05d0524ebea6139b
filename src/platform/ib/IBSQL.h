#pragma once

#include <ibase.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ib/IBClient.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBLink.h"
#include "platform/ib/IBSqlda.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class TIBDatabase;
class TIBTransaction;

enum TIBSQLTypes {
    SQLUnknown,
    SQLSelect,
    SQLInsert,
    SQLUpdate,
    SQLDelete,
    SQLDDL,
    SQLGetSegment,
    SQLPutSegment,
    SQLExecProcedure,
    SQLStartTransaction,
    SQLCommit,
    SQLRollback,
    SQLSelectForUpdate,
    SQLSetGenerator
};

// One SQL statement with named parameters (":NAME"). A select's ExecQuery
// opens the cursor and reads the first row; Next moves on, Eof tells the end.
// An "execute procedure" yields its one output row the same way.
class TIBSQL : public TComponent, private IBClient {
public:
    explicit TIBSQL(TComponent* owner);
    ~TIBSQL() override;

    TIBDatabase* Database() const { return database_.Get(); }
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const { return transaction_.Get(); }
    void SetTransaction(TIBTransaction* tr);
    // The text; a change is noticed at the next Prepare, ExecQuery or Params.
    TStringList& SQL() { return sql_; }
    // Off: ":" is passed to the server unchanged (procedure bodies).
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool on) { paramCheck_ = on; }

    void Prepare();
    bool Prepared() const { return stmt_ != 0; }
    // Releases the statement; never raises (a lost connection took it along).
    void Unprepare();
    void FreeHandle() { Unprepare(); }
    TIBSQLTypes SQLType() const { return type_; }

    void ExecQuery();
    void Next();
    // Closes the cursor; never raises.
    void Close();
    bool Open() const { return open_; }
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    // Rows changed by the last insert, update or delete (selects: rows read).
    int64_t RowsAffected();

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TIBXSQLVAR* Fields(int index);
    // EIBClientError when there is no such column.
    TIBXSQLVAR* FieldByName(std::string_view name);
    int FieldIndex(std::string_view name) const;

    TIBXSQLParams& Params();
    TIBXSQLParam* ParamByName(std::string_view name) { return Params().ByName(name); }
    // The parameter whose value the engine's error of the last ExecQuery came
    // from, as far as the error tells (see ParamCausedError); "" otherwise.
    // Valid while the statement is prepared.
    std::string FailedParamName(const EIBInterBaseError& error);
    // The characters the text column a parameter stands for holds; 0 for a
    // parameter of another type or none of that name. Valid while prepared.
    int ParamTextLength(const std::string& name);
    // What the column a parameter stands for keeps of the value bound to it
    // (SqlVarKeptValue); the value itself for a name not in the statement.
    // Valid while prepared. The search starts after the place hint, which is
    // set to the place found: names asked in statement order are each found
    // at the first look.
    Variant KeptParamValue(const std::string& name, int& hint);

    // For columns: the output variable and the handles a blob read needs.
    const XSQLVAR& OutVar(int index) const { return out_.Var(index); }
    TIBDatabase& ActiveDatabase() const;
    isc_db_handle* DbHandle() const;
    isc_tr_handle* TrHandle() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DatabaseClosing() override;
    void TransactionEnding() override;
    void ParseIfChanged();
    void CheckReady() const;
    void BindParams();
    void Describe();
    void ReadStatementType();

    IBLink<TIBDatabase> database_{*this, this};
    IBLink<TIBTransaction> transaction_{*this, this};
    TStringList sql_;
    bool paramCheck_ = true;
    std::string parsedText_;
    bool parsed_ = false;
    bool parsedCheck_ = true;
    std::vector<std::string> paramNames_;  // per "?", in order
    std::vector<int> paramSlots_;          // per "?": index in params_
    std::string serverSql_;
    TIBXSQLParams params_;

    isc_stmt_handle stmt_ = 0;
    TIBSQLTypes type_ = SQLUnknown;
    IBSqlda in_;
    std::vector<XSQLVAR> described_;
    std::vector<IBParamBuffer> buffers_;
    IBSqlda out_;
    std::vector<TIBXSQLVAR> fields_;
    bool open_ = false;
    bool eof_ = true;
    bool bof_ = true;
};
