/*
 * Keeps the result of a select as rows in memory and lets callers scroll, search and edit them.
 * Open runs the query and reads a first batch; further rows are fetched when a move, a search or a
 * count needs them. The cursor is current_ with the flags bof_ and eof_, and a row being edited,
 * inserted or calculated lives in buffer_ until it is done. Post and Delete hand the change to the
 * Apply methods first and alter rows_ only after these return. Closing the connection or ending
 * the transaction closes the set and drops its rows.
 */
#include "platform/ib/IBCustomDataSet.h"

#include <algorithm>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBSqlda.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

namespace {

TFieldType FieldTypeOf(const XSQLVAR& v)
{
    // The lowest bit of sqltype only says whether the column may be null, so it is masked off
    // before the comparison.
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING: return ftString;
    // An integer column with a scale holds a decimal number, e.g. 1250 with scale -2 is 12.50, and
    // so must not be treated as an integer field.
    case SQL_SHORT: return v.sqlscale ? ftBCD : ftSmallint;
    case SQL_LONG: return v.sqlscale ? ftBCD : ftInteger;
    case SQL_INT64: return v.sqlscale ? ftBCD : ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return ftFloat;
    case SQL_TYPE_DATE: return ftDate;
    case SQL_TYPE_TIME: return ftTime;
    case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BOOLEAN: return ftBoolean;
    case SQL_BLOB: return v.sqlsubtype == 1 ? ftMemo : ftBlob;
    default: return ftUnknown;
    }
}

// Cuts at semicolons and trims the parts: "A; B" gives "A" and "B". An empty list still gives one
// empty name, and so does a trailing semicolon.
std::vector<std::string> SplitFields(std::string_view list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        names.push_back(Trim(list.substr(start, end - start)));
        start = end + 1;
    }
    return names;
}

bool Matches(const Variant& have, const Variant& want, TLocateOptions options)
{
    // Null or empty matches nothing but null or empty, whatever the options say.
    if (want.IsEmptyOrNull() || have.IsEmptyOrNull())
        return want.IsEmptyOrNull() && have.IsEmptyOrNull();
    // Two values that are not strings are also compared as numbers, so that the same number held
    // in different types matches. Values that have no number form simply do not match.
    if (!want.IsString() && !have.IsString()) {
        try {
            return have == want || have.AsDouble() == want.AsDouble();
        } catch (const EVariantError&) {
            return false;
        }
    }
    std::string h = VarToStr(have), w = VarToStr(want);
    // Cuts the row's value to the length of the wanted one, so "Mei" finds "Meier". The case
    // option is applied afterwards to the shortened text.
    if (options & loPartialKey)
        h = h.substr(0, w.size());
    return (options & loCaseInsensitive) ? SameText(h, w) : h == w;
}

}  // namespace

TIBCustomDataSet::TIBCustomDataSet(TComponent* owner)
    : TComponent(owner), select_(MakeComponent<TIBSQL>())
{
}

// select_ is detached first because SyncClients copies its pointers: database_ and transaction_
// then become null as well. No Close is called here, so no event reaches a handler from the
// destructor.
TIBCustomDataSet::~TIBCustomDataSet()
{
    select_->SetTransaction(nullptr);
    select_->SetDatabase(nullptr);
    SyncClients();
}

TIBDatabase* TIBCustomDataSet::Database() const
{
    return select_->Database();
}

void TIBCustomDataSet::SetDatabase(TIBDatabase* db)
{
    if (db == Database())
        return;
    // The open cursor and the rows belong to the old connection, so they go before select_ is
    // switched over. SetTransaction follows the same order.
    Close();
    select_->SetDatabase(db);
    SyncClients();
}

TIBTransaction* TIBCustomDataSet::Transaction() const
{
    return select_->Transaction();
}

void TIBCustomDataSet::SetTransaction(TIBTransaction* tr)
{
    if (tr == Transaction())
        return;
    Close();
    select_->SetTransaction(tr);
    SyncClients();
}

// select_ holds the valid pointers and these two members follow it. Call this after each change of
// select_'s database or transaction.
void TIBCustomDataSet::SyncClients()
{
    database_.Set(Database());
    transaction_.Set(Transaction());
}

void TIBCustomDataSet::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Reacts only if the component being removed is the database or transaction in use here; the
    // rows cannot outlive either of them.
    if (database_.Forget(component) || transaction_.Forget(component))
        Close();
}

void TIBCustomDataSet::DatabaseClosing()
{
    Close();
}

void TIBCustomDataSet::TransactionEnding()
{
    // The rows already in memory go too, together with an edit that was not posted. After a hard
    // commit the caller has to open the set again.
    Close();
}

TStringList& TIBCustomDataSet::SelectText()
{
    return select_->SQL();
}

TIBXSQLParams& TIBCustomDataSet::Params()
{
    return select_->Params();
}

void TIBCustomDataSet::Prepare()
{
    select_->Prepare();
}

void TIBCustomDataSet::UnPrepare()
{
    Close();
    select_->Unprepare();
}

bool TIBCustomDataSet::Prepared() const
{
    return select_->Prepared();
}

// Puts the select's columns first, in their order, and the calculated fields after them. A field's
// index is therefore also its position in a row of rows_, which Locate and the value methods rely
// on.
void TIBCustomDataSet::BuildFields()
{
    fields_.clear();
    for (int i = 0; i < select_->FieldCount(); ++i) {
        const XSQLVAR& column = select_->OutVar(i);
        fields_.push_back(std::make_unique<TField>(*this, i, select_->Fields(i)->Name(),
                                                   FieldTypeOf(column), false,
                                                   SqlVarCharLength(column)));
    }
    for (const auto& [name, type] : calcDefs_)
        fields_.push_back(std::make_unique<TField>(*this, FieldCount(), name, type, true));
}

// Keeps a pointer to each output column and whether it is a blob, so that ReadRow need not work
// this out for each row. An empty result closes the statement at once, but the set itself still
// counts as open.
void TIBCustomDataSet::StartReading()
{
    columns_.clear();
    for (int i = 0; i < select_->FieldCount(); ++i)
        columns_.emplace_back(&select_->OutVar(i), SqlVarIsBlob(select_->OutVar(i)));
    reading_ = !select_->Eof();
    if (!reading_)
        select_->Close();
}

void TIBCustomDataSet::ReadRow(std::vector<Variant>& row)
{
    row.reserve(fields_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& [var, blob] = columns_[i];
        // Blob columns take the way through the field object; the others are converted straight
        // from the output buffer.
        row.push_back(blob ? select_->Fields(static_cast<int>(i))->AsVariant() : SqlVarValue(*var));
    }
    // Fills the places of the calculated fields with null, so that a row has as many values as
    // there are fields even if no handler sets them.
    row.resize(fields_.size(), Variant::Null());
}

// Stores the row select_ stands on and then moves select_ one row ahead. The end is thus noticed
// together with the last row, and the statement is closed without waiting for another request.
// Returns false once nothing is left to read.
bool TIBCustomDataSet::ReadNextRow()
{
    if (!reading_)
        return false;
    // reading_ says that rows are still due, so a statement that is no longer open was closed from
    // elsewhere. Stopping quietly would pass off a partial list as the whole one.
    if (!select_->Open())
        throw EIBClientError("Die Liste " + Name() +
                             " wurde beim Lesen geändert und hat ihre Position verloren.");
    std::vector<Variant> row;
    ReadRow(row);
    Calculate(row);
    rows_.push_back(std::move(row));
    select_->Next();
    if (select_->Eof()) {
        reading_ = false;
        select_->Close();
    }
    return true;
}

// Used for fetching after Open. Open calls ReadNextRow directly because it has its own cleanup,
// which fires no close events.
bool TIBCustomDataSet::FetchRow()
{
    try {
        return ReadNextRow();
    } catch (...) {
        // Rows that cannot be read would make the set look shorter than it is.
        Close();
        throw;
    }
}

void TIBCustomDataSet::FetchTo(int count)
{
    while (FetchedCount() < count && FetchRow()) {}
}

void TIBCustomDataSet::FetchAll()
{
    while (FetchRow()) {}
}

// Returns how many rows were really added: asked for 100 with 30 left, it gives 30. A closed set
// or a negative count gives 0.
int TIBCustomDataSet::FetchMore(int count)
{
    const int before = FetchedCount();
    if (Active())
        FetchTo(before + std::max(count, 0));
    return FetchedCount() - before;
}

// Reads all remaining rows to get the count, which can be slow on a large result. FetchedCount
// gives the number read so far without touching the server.
int TIBCustomDataSet::RecordCount()
{
    FetchAll();
    return FetchedCount();
}

// Lends the row to buffer_ and sets dsCalcFields while the handler runs, so that field access
// reads this row and SetCurrentValue accepts calculated fields only. The earlier state and buffer
// are put back on both ways out; Post depends on that, since its edit is still in buffer_ at this
// point.
void TIBCustomDataSet::Calculate(std::vector<Variant>& row)
{
    if (calcDefs_.empty() || !OnCalcFields)
        return;
    const TDataSetState saved = state_;
    std::swap(buffer_, row);
    state_ = dsCalcFields;
    try {
        OnCalcFields(this);
    } catch (...) {
        state_ = saved;
        std::swap(buffer_, row);
        throw;
    }
    state_ = saved;
    std::swap(buffer_, row);
}

void TIBCustomDataSet::Open()
{
    if (Active())
        return;
    StartTransactionIfIdle(Transaction());
    // Stands outside the try: if the query fails, nothing of the set has been changed yet.
    select_->ExecQuery();
    try {
        BuildFields();
        rows_.clear();
        ++rowsChanged_;
        StartReading();
        state_ = dsBrowse;
        // Reads a first batch of at most kFetchRows rows; the statement stays open for the rest.
        while (FetchedCount() < kFetchRows && ReadNextRow()) {}
    } catch (...) {
        rows_.clear();
        reading_ = false;
        state_ = dsInactive;
        select_->Close();
        throw;
    }
    // The position is set before the events, so handlers of AfterOpen and AfterScroll find the
    // first row current. With no rows both bof_ and eof_ are true.
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    Fire(AfterOpen);
    Scrolled();
}

void TIBCustomDataSet::Close()
{
    if (!Active())
        return;
    // The state changes first, so a Close called again from a handler returns at once. Everything
    // is cleared before AfterClose fires.
    state_ = dsInactive;
    rows_.clear();
    buffer_.clear();
    reading_ = false;
    ++rowsChanged_;
    current_ = 0;
    eof_ = bof_ = true;
    select_->Close();
    Fire(AfterClose);
    NotifyChange();
}

// Guards the cursor moves and the start of a change. While a row is edited or inserted they are
// refused, since moving away would lose track of which row buffer_ belongs to.
void TIBCustomDataSet::CheckBrowse() const
{
    if (!Active())
        throw EIBClientError("Die Liste " + Name() + " ist nicht geöffnet.");
    if (state_ == dsEdit || state_ == dsInsert)
        throw EIBClientError(
            "Der Datensatz wird gerade bearbeitet: bitte speichern oder verwerfen Sie zuerst die "
            "Änderungen.");
}

void TIBCustomDataSet::Scrolled()
{
    Fire(AfterScroll);
    NotifyChange();
}

void TIBCustomDataSet::First()
{
    CheckBrowse();
    current_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    Scrolled();
}

void TIBCustomDataSet::Last()
{
    CheckBrowse();
    // RecordCount fetches the whole rest, so the last row is that of the full result and not of
    // the batch read so far.
    current_ = rows_.empty() ? 0 : RecordCount() - 1;
    eof_ = true;
    bof_ = rows_.empty();
    Scrolled();
}

// Running past an end sets the flag but keeps the cursor on the outermost row. With 10 rows and
// current_ 4, a distance of 10 gives target 14: eof_ becomes true and current_ 9. Reaching the
// last row exactly does not set eof_; that takes one more step, so a loop of Next until the end
// visits the last row too.
void TIBCustomDataSet::MoveBy(int distance)
{
    CheckBrowse();
    if (rows_.empty() || distance == 0)
        return;
    const int target = current_ + distance;
    // Fetches up to the target before the comparison, as otherwise the end of the batch would be
    // taken for the end of the result.
    FetchTo(target + 1);
    bof_ = target < 0;
    eof_ = target >= FetchedCount();
    current_ = std::clamp(target, 0, FetchedCount() - 1);
    Scrolled();
}

void TIBCustomDataSet::Next()
{
    if (!eof_)
        MoveBy(1);
}

void TIBCustomDataSet::Prior()
{
    if (!bof_)
        MoveBy(-1);
}

// Counts from 1. A number outside the result leaves the cursor where it was and fires no event,
// though the rows up to it may have been fetched on the way.
void TIBCustomDataSet::SetRecNo(int recNo)
{
    CheckBrowse();
    FetchTo(recNo);
    if (recNo < 1 || recNo > FetchedCount())
        return;
    current_ = recNo - 1;
    bof_ = eof_ = false;
    Scrolled();
}

// Searches from the first row, not from the cursor, and makes the first row current in which all
// the fields match. If none does, it returns false with the cursor unmoved, but by then the whole
// result has been fetched.
bool TIBCustomDataSet::Locate(std::string_view keyFields, const std::vector<Variant>& values,
                              TLocateOptions options)
{
    CheckBrowse();
    const std::vector<std::string> names = SplitFields(keyFields);
    if (names.size() != values.size())
        throw EIBClientError("Die Suche braucht für jedes Feld einen Wert.");
    std::vector<int> columns;
    for (const std::string& n : names)
        columns.push_back(FieldByName(n)->Index());
    // FetchRow is called only when the scan has used up the rows in memory, so an early hit leaves
    // the rest on the server.
    for (int r = 0; r < FetchedCount() || FetchRow(); ++r) {
        bool all = true;
        for (std::size_t k = 0; k < columns.size() && all; ++k)
            all = Matches(rows_[r][columns[k]], values[k], options);
        if (all) {
            current_ = r;
            bof_ = eof_ = false;
            Scrolled();
            return true;
        }
    }
    return false;
}

TField* TIBCustomDataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EIBClientError("Feldnummer außerhalb des Bereichs.");
    return fields_[index].get();
}

TField* TIBCustomDataSet::FindField(std::string_view name)
{
    // Callers mostly spell the name as the server does: that match is cheap.
    for (auto& f : fields_)
        if (f->FieldName() == name)
            return f.get();
    // The second pass ignores case. It runs after the first is complete, so an exact spelling wins
    // over an earlier field that differs only in case.
    for (auto& f : fields_)
        if (SameText(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField* TIBCustomDataSet::FieldByName(std::string_view name)
{
    TField* f = FindField(name);
    if (!f)
        throw EIBClientError("Feld nicht gefunden: " + std::string(name));
    return f;
}

void TIBCustomDataSet::AddCalculatedField(std::string name, TFieldType type)
{
    // The fields are built in Open and the rows have their width from them, so a definition takes
    // effect with the next Open.
    if (Active())
        throw EIBClientError("Berechnete Felder werden nur bei geschlossener Liste angelegt.");
    calcDefs_.emplace_back(std::move(name), type);
}

Variant TIBCustomDataSet::Value(int row, int column) const
{
    if (row < 0 || row >= FetchedCount() || column < 0 || column >= FieldCount())
        return Variant::Null();
    // Shows the edit in progress in place of the stored row. A row being inserted is not in rows_
    // yet; InsertRow tells where it is to appear.
    if (row == current_ && state_ == dsEdit)
        return buffer_[column];
    return rows_[row][column];
}

Variant TIBCustomDataSet::CurrentValue(int column) const
{
    // In these states the values come from buffer_, which also lets a calculation handler read the
    // row being fetched although it is not in rows_ yet.
    if (state_ == dsEdit || state_ == dsInsert || state_ == dsCalcFields)
        return buffer_[column];
    if (!Active() || rows_.empty())
        return Variant::Null();
    return rows_[current_][column];
}

void TIBCustomDataSet::SetCurrentValue(int column, const Variant& value)
{
    // A calculation handler may not overwrite what came from the server.
    if (state_ == dsCalcFields && !fields_[column]->Calculated())
        throw EIBClientError("Hier lassen sich nur berechnete Felder setzen.");
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsCalcFields)
        throw EIBClientError("Der Datensatz der Liste " + Name() + " wird nicht bearbeitet.");
    buffer_[column] = value;
}

void TIBCustomDataSet::Fire(const Event& e)
{
    if (e)
        e(this);
}

int TIBCustomDataSet::AddDataChangeHandler(Event handler)
{
    changeHandlers_.emplace_back(nextHandlerId_, std::move(handler));
    return nextHandlerId_++;
}

void TIBCustomDataSet::RemoveDataChangeHandler(int id)
{
    std::erase_if(changeHandlers_, [id](const auto& h) { return h.first == id; });
}

void TIBCustomDataSet::NotifyChange()
{
    // Goes through a copy, so a handler may add or remove handlers without upsetting the loop. One
    // that is removed during the round is still called in it.
    for (auto& [id, handler] : std::vector(changeHandlers_))
        handler(this);
}

void TIBCustomDataSet::Insert()
{
    StartInsert(false);
}

void TIBCustomDataSet::Append()
{
    StartInsert(true);
}

void TIBCustomDataSet::StartInsert(bool append)
{
    CheckBrowse();
    if (!CanModify())
        throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
    // The rest must be in memory first: rows fetched later would be put behind an appended one.
    FetchAll();
    buffer_.assign(fields_.size(), Variant::Null());
    appending_ = append;
    state_ = dsInsert;
    // The pending row is counted as a change of the rows, since it is displayed before it is
    // posted. current_ stays as it is, so Cancel returns to the same row.
    ++rowsChanged_;
    Fire(AfterInsert);
    NotifyChange();
}

// Index at which the pending row is to be shown, or -1 outside an insert. With 5 rows and current_
// 2, Insert gives 2 and Append 5.
int TIBCustomDataSet::InsertRow() const
{
    if (state_ != dsInsert)
        return -1;
    return appending_ ? FetchedCount() : std::min(current_, FetchedCount());
}

void TIBCustomDataSet::Edit()
{
    CheckBrowse();
    if (!CanModify())
        throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
    if (rows_.empty())
        throw EIBClientError("Die Liste " + Name() + " ist leer.");
    FetchAll();
    // Works on a copy. The stored row stays as it was read and later serves Post as the old
    // version for ApplyModify.
    buffer_ = rows_[current_];
    state_ = dsEdit;
    Fire(AfterEdit);
    NotifyChange();
}

void TIBCustomDataSet::Post()
{
    if (state_ != dsEdit && state_ != dsInsert)
        throw EIBClientError("Der Datensatz der Liste " + Name() + " wird nicht bearbeitet.");
    // Fires while the fields can still be set, and the row is copied from buffer_ only afterwards,
    // so values filled in by the handler are posted too. An exception from it stops the post.
    Fire(BeforePost);
    std::vector<Variant> row = buffer_;
    if (state_ == dsInsert) {
        // If this throws, state and buffer_ are unchanged, and the user can correct the row and
        // post again or cancel. The row is passed by reference and may be altered, which is why
        // Calculate comes after it.
        ApplyInsert(row);
        Calculate(row);
        const int at = appending_ ? FetchedCount() : current_;
        rows_.insert(rows_.begin() + at, std::move(row));
        ++rowsChanged_;
        current_ = at;
    } else {
        ApplyModify(rows_[current_], row);
        Calculate(row);
        rows_[current_] = std::move(row);
    }
    buffer_.clear();
    state_ = dsBrowse;
    bof_ = eof_ = false;
    Fire(AfterPost);
    NotifyChange();
}

void TIBCustomDataSet::Cancel()
{
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (state_ == dsInsert)
        ++rowsChanged_;  // the row shown for the insert goes
    buffer_.clear();
    state_ = dsBrowse;
    Fire(AfterCancel);
    NotifyChange();
}

void TIBCustomDataSet::Delete()
{
    CheckBrowse();
    if (!CanModify())
        throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
    if (rows_.empty())
        throw EIBClientError("Die Liste " + Name() + " ist leer.");
    FetchAll();
    // An exception from this handler, or from ApplyDelete below, leaves the row in the list.
    Fire(BeforeDelete);
    ApplyDelete(rows_[current_]);
    rows_.erase(rows_.begin() + current_);
    ++rowsChanged_;
    // The following row moves up into the cursor's place. After deleting the last of 5 rows,
    // current_ goes from 4 to 3; in an emptied list it is 0.
    current_ = std::min(current_, std::max(0, FetchedCount() - 1));
    eof_ = rows_.empty();
    Fire(AfterDelete);
    Scrolled();
}

// Runs the query again and returns to the same row number, not to the same record: if rows were
// added or removed before it, another record is current. From number 8 in a list that now has 5
// rows it goes to the fifth.
void TIBCustomDataSet::Refresh()
{
    CheckBrowse();
    const int recNo = RecNo();
    // Held back so that handlers see a refresh and not a new opening. It is put back on both ways
    // out, as it would otherwise be lost after a failed Open.
    const Event afterOpen = std::exchange(AfterOpen, nullptr);
    try {
        Close();
        Open();
    } catch (...) {
        AfterOpen = afterOpen;
        throw;
    }
    AfterOpen = afterOpen;
    FetchTo(recNo);
    if (recNo > 1 && !rows_.empty())
        current_ = std::min(recNo, FetchedCount()) - 1;
    Fire(AfterRefresh);
    Scrolled();
}

// The three Apply methods refuse by default. A class whose CanModify allows changes has to supply
// its own, which carry out the change and throw if it fails, because the list is altered as soon
// as they return.
void TIBCustomDataSet::ApplyInsert(std::vector<Variant>&)
{
    throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
}

void TIBCustomDataSet::ApplyModify(const std::vector<Variant>&, std::vector<Variant>&)
{
    throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
}

void TIBCustomDataSet::ApplyDelete(const std::vector<Variant>&)
{
    throw EIBClientError("Die Liste " + Name() + " kann nicht geändert werden.");
}
