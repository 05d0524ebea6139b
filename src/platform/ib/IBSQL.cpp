/*
 * Runs one SQL statement through the client API, from text to rows. ParseIfChanged turns names
 * into "?", Prepare allocates and describes the server statement, ExecQuery binds the values,
 * executes and, for a select, fetches the first row into the buffers of out_. stmt_ tells whether
 * a statement is prepared, open_ whether a cursor is open, eof_ whether there is no current row.
 * paramSlots_, described_ and buffers_ are parallel lists with one entry per "?", so they must be
 * rebuilt together with the statement.
 */
#include "platform/ib/IBSQL.h"

#include <algorithm>

#include "platform/ib/IBBlob.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBParamFit.h"
#include "platform/ib/IBParamParser.h"
#include "platform/ib/IBStatus.h"
#include "platform/ib/StatementFault.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

TIBSQL::TIBSQL(TComponent* owner) : TComponent(owner) {}

TIBSQL::~TIBSQL()
{
    // The handle goes first, while Database() still names the connection it belongs to.
    Unprepare();
    SetTransaction(nullptr);
    SetDatabase(nullptr);
}

void TIBSQL::SetDatabase(TIBDatabase* db)
{
    if (db == Database())
        return;
    // A statement handle is bound to its connection and cannot move to another one, so it is
    // dropped before the link changes.
    Unprepare();
    database_.Set(db);
    // The default transaction only fills a gap; one that was set explicitly stays.
    if (db && !Transaction() && db->DefaultTransaction())
        SetTransaction(db->DefaultTransaction());
}

void TIBSQL::SetTransaction(TIBTransaction* tr)
{
    if (tr == Transaction())
        return;
    // Only the cursor depends on the transaction. The prepared statement survives the change and
    // can run in the next one.
    Close();
    transaction_.Set(tr);
}

void TIBSQL::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Only the flags are reset here, without a call to the server; stmt_ stays prepared.
    if (transaction_.Forget(component)) {
        open_ = false;
        eof_ = true;
    }
    // The link is forgotten last because Unprepare still asks Database() for its status.
    if (database_.Get() == component) {
        DatabaseClosing();
        database_.Forget(component);
    }
}

void TIBSQL::DatabaseClosing()
{
    Unprepare();
}

void TIBSQL::TransactionEnding()
{
    Close();
}

TIBDatabase& TIBSQL::ActiveDatabase() const
{
    TIBDatabase* db = Database();
    if (!db)
        throw EIBClientError("Die Anweisung hat keine Datenbank.");
    db->CheckActive();
    return *db;
}

isc_db_handle* TIBSQL::DbHandle() const
{
    return ActiveDatabase().Handle();
}

isc_tr_handle* TIBSQL::TrHandle() const
{
    TIBTransaction* tr = Transaction();
    if (!tr)
        throw EIBClientError("Die Anweisung hat keine Transaktion.");
    tr->CheckInTransaction();
    return tr->Handle();
}

void TIBSQL::CheckReady() const
{
    DbHandle();
    TrHandle();
}

void TIBSQL::ParseIfChanged()
{
    std::string text = sql_.Text();
    if (parsed_ && text == parsedText_ && parsedCheck_ == paramCheck_)
        return;
    // The old statement goes before parsing, so a text that fails to parse leaves nothing prepared
    // that no longer matches it.
    Unprepare();
    ParsedSql parsed = paramCheck_ ? ParseNamedParams(text) : ParsedSql{text, {}};
    if (Trim(parsed.sql).empty())
        throw EIBClientError("Leere SQL-Anweisung.");
    params_.Reset(parsed.names);
    paramSlots_.clear();
    // With "A = :X or B = :X" both marks get the same index, so one value feeds both.
    for (const std::string& n : parsed.names)
        paramSlots_.push_back(params_.IndexOf(n));
    paramNames_ = std::move(parsed.names);
    serverSql_ = std::move(parsed.sql);
    // The text is recorded only after parsing succeeded; after an exception the next call parses
    // again.
    parsedText_ = std::move(text);
    parsedCheck_ = paramCheck_;
    parsed_ = true;
}

TIBXSQLParams& TIBSQL::Params()
{
    ParseIfChanged();
    return params_;
}

void TIBSQL::Prepare()
{
    ParseIfChanged();
    // ParseIfChanged has dropped the handle if the text changed, so one that is left fits the
    // current text.
    if (Prepared())
        return;
    CheckReady();
    IBStatus st(Database());
    isc_dsql_allocate_statement(&st, DbHandle(), &stmt_);
    st.Check();
    // Length 0 means the text ends at its terminating zero; 3 is the SQL dialect.
    isc_dsql_prepare(&st, TrHandle(), &stmt_, 0, serverSql_.c_str(), 3, nullptr);
    if (st.Failed()) {
        // The drop gets a status of its own, so that st still holds the prepare error to raise.
        IBStatus ignored;
        isc_dsql_free_statement(&ignored, &stmt_, DSQL_drop);
        stmt_ = 0;
        st.Check();
    }
    try {
        ReadStatementType();
        Describe();
    } catch (...) {
        // Otherwise Prepared() would be true for a statement whose columns and parameters are only
        // half described.
        Unprepare();
        throw;
    }
}

void TIBSQL::ReadStatementType()
{
    const char items[] = {isc_info_sql_stmt_type};
    char result[16] = {};
    IBStatus st(Database());
    isc_dsql_sql_info(&st, &stmt_, sizeof items, items, sizeof result, result);
    st.Check();
    type_ = SQLUnknown;
    // The reply is the item byte, a two-byte length and then the value, hence offsets 1 and 3.
    if (result[0] == isc_info_sql_stmt_type) {
        const short len = static_cast<short>(isc_vax_integer(result + 1, 2));
        const long t = isc_vax_integer(result + 3, len);
        // The enum follows the API's numbering, from 1 for a select to 13 for set generator; other
        // values stay SQLUnknown.
        if (t >= SQLSelect && t <= SQLSetGenerator)
            type_ = static_cast<TIBSQLTypes>(t);
    }
}

void TIBSQL::Describe()
{
    IBStatus st(Database());
    // If the area has room for 1 column and the server reports 5, FitDescribed enlarges it and the
    // second round fills in all 5.
    do {
        isc_dsql_describe(&st, &stmt_, 3, out_.Get());
        st.Check();
    } while (out_.FitDescribed());
    out_.AllocateBuffers();
    fields_.clear();
    for (int i = 0; i < out_.Count(); ++i) {
        fields_.emplace_back(*this, i);
        fields_.back().name_ = SqlVarName(out_.Var(i));
    }
    in_ = IBSqlda(static_cast<int>(paramNames_.size()));
    do {
        isc_dsql_describe_bind(&st, &stmt_, 3, in_.Get());
        st.Check();
    } while (in_.FitDescribed());
    // Every parameter the server counts needs a name, or BindParams would index past the end of
    // paramSlots_.
    if (in_.Count() != static_cast<int>(paramNames_.size()))
        throw EIBClientError("Parameter brauchen Namen (:NAME).");
    // Bind overwrites type and length in in_, so the server's description is kept apart for later
    // runs and for the questions about columns.
    described_.assign(in_.Get()->sqlvar, in_.Get()->sqlvar + in_.Count());
    buffers_.assign(in_.Count(), IBParamBuffer());
}

void TIBSQL::Unprepare()
{
    open_ = false;
    eof_ = true;
    fields_.clear();
    if (!stmt_)
        return;
    // The status is deliberately not checked: this also runs in the destructor and after a lost
    // connection.
    IBStatus st(Database());
    isc_dsql_free_statement(&st, &stmt_, DSQL_drop);
    stmt_ = 0;
}

void TIBSQL::BindParams()
{
    for (int i = 0; i < in_.Count(); ++i) {
        XSQLVAR& v = in_.Var(i);
        // Starts from the column's own description again, since the previous run left the type of
        // its value here.
        v = described_[i];
        IBParamBuffer& b = buffers_[i];
        b.Bind(v, params_.Items(paramSlots_[i])->AsVariant());
        // A blob parameter carries only an id, so the content must be written, in the same
        // transaction, before the statement executes.
        if (b.NeedsBlob())
            b.SetBlobId(v, WriteBlob(ActiveDatabase(), TrHandle(), b.BlobBytes()));
    }
}

std::string TIBSQL::FailedParamName(const EIBInterBaseError& error)
{
    // Both sizes are checked because a new text rebuilds paramSlots_ at once, while described_
    // keeps its old length until the next Prepare.
    for (std::size_t i = 0; i < described_.size() && i < paramSlots_.size(); ++i) {
        TIBXSQLParam& param = *params_.Items(paramSlots_[i]);
        if (ParamCausedError(described_[i], param.AsVariant(), error))
            return param.Name();
    }
    return "";
}

int TIBSQL::ParamTextLength(const std::string& name)
{
    for (std::size_t i = 0; i < described_.size() && i < paramSlots_.size(); ++i)
        if (params_.Items(paramSlots_[i])->Name() == name)
            return SqlVarCharLength(described_[i]);
    return 0;
}

Variant TIBSQL::KeptParamValue(const std::string& name, int& hint)
{
    const int n = static_cast<int>(std::min(described_.size(), paramSlots_.size()));
    for (int k = 1; k <= n; ++k) {
        // With n = 3 and hint = 2 the places are tried in the order 0, 1, 2; a hint of -1 also
        // starts at 0. The hinted place itself comes last, and n = 0 never reaches the modulo.
        const int i = (hint + k) % n;
        TIBXSQLParam& param = *params_.Items(paramSlots_[std::size_t(i)]);
        if (param.Name() == name) {
            hint = i;
            return SqlVarKeptValue(described_[std::size_t(i)], param.AsVariant());
        }
    }
    if (TIBXSQLParam* param = params_.Find(name))
        return param->AsVariant();
    return Variant::Null();
}

void TIBSQL::ExecQuery()
{
    Prepare();
    // An unchanged statement keeps its handle, and with it perhaps an open cursor from the last
    // run, which must be closed before executing again.
    Close();
    // Prepare returns early for a prepared statement, so connection and transaction are checked
    // here once more.
    CheckReady();
    BindParams();
    XSQLDA* in = in_.Count() ? in_.Get() : nullptr;
    CheckStatementFault(Database(), serverSql_);
    IBStatus st(Database());
    if (type_ == SQLExecProcedure) {
        // A procedure delivers its row directly into out_, without a cursor; open_ stays false and
        // eof_ alone marks the row as current.
        isc_dsql_execute2(&st, TrHandle(), &stmt_, 3, in, out_.Count() ? out_.Get() : nullptr);
        st.Check();
        bof_ = true;
        eof_ = out_.Count() == 0;
        return;
    }
    isc_dsql_execute(&st, TrHandle(), &stmt_, 3, in);
    st.Check();
    bof_ = true;
    eof_ = true;
    if (type_ == SQLSelect || type_ == SQLSelectForUpdate) {
        open_ = true;
        // Next does nothing while eof_ is set, so it must be cleared before the first fetch.
        eof_ = false;
        Next();
    }
}

void TIBSQL::Next()
{
    if (!open_) {
        if (!eof_)
            bof_ = false;
        eof_ = true;  // the one row of a procedure has been read
        return;
    }
    if (eof_)
        return;
    IBStatus st(Database());
    const ISC_STATUS rc = isc_dsql_fetch(&st, &stmt_, 3, out_.Get());
    // 100 is the API's end-of-cursor code and no error, so it is tested before the status is
    // checked.
    if (rc == 100) {
        eof_ = true;
        return;
    }
    st.Check();
}

void TIBSQL::Close()
{
    if (!open_) {
        // A procedure has no cursor, but its row must not count as current after Close either.
        eof_ = true;
        return;
    }
    open_ = false;
    eof_ = true;
    IBStatus st(Database());
    // DSQL_close ends the cursor only and keeps the statement prepared, unlike DSQL_drop.
    isc_dsql_free_statement(&st, &stmt_, DSQL_close);
}

int64_t TIBSQL::RowsAffected()
{
    if (!Prepared())
        return 0;
    const char items[] = {isc_info_sql_records};
    char result[64] = {};
    IBStatus st(Database());
    isc_dsql_sql_info(&st, &stmt_, sizeof items, items, sizeof result, result);
    st.Check();
    if (result[0] != isc_info_sql_records)
        return 0;
    int64_t count = 0;
    // Skips the item byte and the two-byte total length; then come entries of item, two-byte
    // length and count.
    const char* p = result + 3;
    while (*p != isc_info_end && p < result + sizeof result - 3) {
        const char item = *p++;
        const short len = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const long n = isc_vax_integer(p, len);
        p += len;
        const bool selecting = type_ == SQLSelect || type_ == SQLSelectForUpdate;
        // An update of 4 rows may report 4 updated and 4 selected. Reads count only for a select,
        // so the result is 4 and not 8.
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
            item == isc_info_req_delete_count || (selecting && item == isc_info_req_select_count))
            count += n;
    }
    return count;
}

TIBXSQLVAR* TIBSQL::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EIBClientError("Feldnummer außerhalb des Bereichs.");
    // The pointer leads into fields_ and is valid only until the statement is unprepared.
    return &fields_[index];
}

int TIBSQL::FieldIndex(std::string_view name) const
{
    // Quoted aliases can differ in case alone, so an exact match anywhere wins over an earlier one
    // that differs in case.
    for (int i = 0; i < FieldCount(); ++i)
        if (fields_[i].Name() == name)
            return i;
    for (int i = 0; i < FieldCount(); ++i)
        if (SameText(fields_[i].Name(), name))
            return i;
    return -1;
}

TIBXSQLVAR* TIBSQL::FieldByName(std::string_view name)
{
    const int i = FieldIndex(name);
    if (i < 0)
        throw EIBClientError("Feld nicht gefunden: " + std::string(name));
    return &fields_[i];
}
