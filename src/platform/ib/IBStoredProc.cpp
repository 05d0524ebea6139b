/*
 * Calls a database procedure by name through one owned TIBSQL, which serves both the catalogue
 * lookup and the call itself. The parameter names are read from the system tables and kept until
 * the procedure name changes; the statement text is built from them and the values in params_ are
 * bound by name. ExecProc copies the result row back into params_ and closes the query, while Open
 * leaves it open for Eof, Next and FieldByName.
 */
#include "platform/ib/IBStoredProc.h"

#include <algorithm>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

TIBStoredProc::TIBStoredProc(TComponent* owner) : TComponent(owner), sql_(MakeComponent<TIBSQL>())
{
}

TIBStoredProc::~TIBStoredProc() = default;

TIBSQL& TIBStoredProc::Sql()
{
    return *sql_;
}

TIBDatabase* TIBStoredProc::Database() const
{
    return sql_->Database();
}

void TIBStoredProc::SetDatabase(TIBDatabase* db)
{
    sql_->SetDatabase(db);
}

TIBTransaction* TIBStoredProc::Transaction() const
{
    return sql_->Transaction();
}

void TIBStoredProc::SetTransaction(TIBTransaction* tr)
{
    sql_->SetTransaction(tr);
}

// The name is upper-cased because the catalogue query compares it exactly and CallText puts it in
// double quotes: " p_add " becomes P_ADD. A quotation mark inside it would end that quoted name
// early, so it is refused. Setting the same name again keeps the parameter values and an open
// query.
void TIBStoredProc::SetStoredProcName(std::string name)
{
    name = UpperCase(Trim(name));
    if (name.find('"') != std::string::npos)
        throw EIBClientError("Ungültiger Prozedurname: " + name);
    if (name == name_)
        return;
    Close();
    name_ = std::move(name);
    params_.Reset({});
    inputs_.clear();
    outputs_.clear();
    loadedFor_.clear();
}

TIBXSQLParam* TIBStoredProc::ParamByName(std::string_view name)
{
    if (!loadedFor_.empty()) {
        const auto known = [&](const std::vector<std::string>& v) {
            return std::any_of(v.begin(), v.end(),
                               [&](const std::string& n) { return SameText(n, name); });
        };
        if (!known(inputs_) && !known(outputs_))
            throw EIBClientError("Parameter " + std::string(name) +
                                 " nicht gefunden in der Prozedur " + name_);
    }
    return params_.Add(name);
}

void TIBStoredProc::LoadParameters()
{
    if (name_.empty())
        throw EIBClientError("Der Prozedurname fehlt.");
    // Done before the early return, since a call whose lists are already loaded needs a running
    // transaction as well.
    StartTransactionIfIdle(Transaction());
    if (loadedFor_ == name_)
        return;
    TIBSQL& q = Sql();
    q.SQL().SetText(
        "select trim(rdb$parameter_name), rdb$parameter_type from rdb$procedure_parameters"
        " where rdb$procedure_name = :NAME order by rdb$parameter_type, rdb$parameter_number");
    q.ParamByName("NAME")->SetAsString(name_);
    inputs_.clear();
    outputs_.clear();
    // Parameter type 0 is an input, otherwise an output; the sort by number puts the inputs in the
    // order the call passes them.
    for (q.ExecQuery(); !q.Eof(); q.Next())
        (q.Fields(1)->AsInteger() == 0 ? inputs_ : outputs_).push_back(q.Fields(0)->AsString());
    q.Close();
    // Two empty lists mean either a procedure without parameters or none of that name, so a second
    // query tells them apart.
    if (inputs_.empty() && outputs_.empty()) {
        q.SQL().SetText("select count(*) from rdb$procedures where rdb$procedure_name = :NAME");
        q.ParamByName("NAME")->SetAsString(name_);
        q.ExecQuery();
        const bool exists = q.Fields(0)->AsInteger() > 0;
        q.Close();
        if (!exists)
            throw EIBClientError("Prozedur nicht gefunden: " + name_);
    }
    // Set before the loop because ParamByName checks names only once loadedFor_ is filled. A
    // failed check clears it, so the next call reads the lists again.
    loadedFor_ = name_;
    try {
        for (int i = 0; i < params_.Count(); ++i)
            ParamByName(params_.Items(i)->Name());  // a name set before must exist
    } catch (...) {
        loadedFor_.clear();
        throw;
    }
}

void TIBStoredProc::Prepare()
{
    LoadParameters();
}

// With inputs A and B, "execute procedure" and P give: execute procedure "P" (:A, :B). Without
// inputs the parentheses are left out.
std::string TIBStoredProc::CallText(const char* verb) const
{
    std::string text = std::string(verb) + " \"" + name_ + "\"";
    if (!inputs_.empty()) {
        text += " (";
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            text += (i ? ", :" : ":") + inputs_[i];
        text += ")";
    }
    return text;
}

void TIBStoredProc::BindInputs()
{
    for (const std::string& in : inputs_) {
        TIBXSQLParam* p = params_.Find(in);
        Sql().ParamByName(in)->SetValue(p ? p->AsVariant() : Variant::Null());
    }
}

void TIBStoredProc::ExecProc()
{
    LoadParameters();
    TIBSQL& q = Sql();
    q.SQL().SetText(CallText("execute procedure"));
    BindInputs();
    q.ExecQuery();
    // The outputs are copied before Close, while the row is current; without a row, params_ stays
    // as it was.
    for (int i = 0; i < q.FieldCount() && !q.Eof(); ++i)
        params_.Add(q.Fields(i)->Name())->SetValue(q.Fields(i)->AsVariant());
    q.Close();
}

void TIBStoredProc::Open()
{
    LoadParameters();
    TIBSQL& q = Sql();
    q.SQL().SetText(CallText("select * from"));
    BindInputs();
    q.ExecQuery();
}

void TIBStoredProc::Close()
{
    sql_->Close();
}

bool TIBStoredProc::Eof() const
{
    return sql_->Eof();
}

void TIBStoredProc::Next()
{
    sql_->Next();
}

TIBXSQLVAR* TIBStoredProc::FieldByName(std::string_view name)
{
    return sql_->FieldByName(name);
}
