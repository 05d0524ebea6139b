#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ib/IBClient.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBLink.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"

class TIBDatabase;
class TIBSQL;
class TIBTransaction;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// An open result set whose rows are read as they are needed: Open executes
// the statement and reads the first kFetchRows rows; moving past the rows
// read, SetRecNo, Last, Locate and RecordCount read on, so each answers as
// for the whole result. Rows read are kept, so the set can be walked both
// ways; calculated fields are filled as a row is read. A grid model reads
// FieldCount, Fields(i)->FieldName(), FetchedCount and Value(row, column),
// asks for more with FetchMore and listens through AddDataChangeHandler.
// Open starts the transaction when it is idle; the rows come from the
// transaction the dataset was opened in, and committing or rolling back that
// transaction closes the dataset (also when it was not read to its end).
// Edit, Insert, Append and Delete first read the set to its end: the
// engine's cursor would show the rows the change writes once more.
class TIBCustomDataSet : public TComponent, private IBClient {
public:
    using Event = std::function<void(TIBCustomDataSet*)>;

    // Rows read at Open and by each FetchMore of a grid.
    static constexpr int kFetchRows = 100;

    explicit TIBCustomDataSet(TComponent* owner);
    ~TIBCustomDataSet() override;

    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const;
    void SetTransaction(TIBTransaction* tr);
    TIBXSQLParams& Params();
    TIBXSQLParam* ParamByName(std::string_view name) { return Params().ByName(name); }

    void Prepare();
    void UnPrepare();
    bool Prepared() const;

    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    // All rows: reads the result to its end.
    int RecordCount();
    // The rows read so far (with those posted, without those deleted).
    int FetchedCount() const { return static_cast<int>(rows_.size()); }
    // Whether the result has been read to its end (a closed set has).
    bool AllFetched() const { return !reading_; }
    // Reads up to count further rows; gives how many it read. Moves nothing
    // and tells no listener (the grid that asks knows).
    int FetchMore(int count);
    // Counts the changes of the rows other than rows read at the end: open,
    // close, refresh, an insert begun or posted, a delete.
    int RowsChanged() const { return rowsChanged_; }
    // 1-based number of the current row, 0 when empty.
    int RecNo() const { return rows_.empty() ? 0 : current_ + 1; }
    void SetRecNo(int recNo);
    // Fields separated by ";"; one value per field. Moves to the first match.
    bool Locate(std::string_view keyFields, const std::vector<Variant>& values,
                TLocateOptions options = 0);
    bool Locate(std::string_view keyField, const Variant& value, TLocateOptions options = 0)
    {
        return Locate(keyField, std::vector<Variant>{value}, options);
    }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index);
    TField* FindField(std::string_view name);
    // EIBClientError when there is no such field.
    TField* FieldByName(std::string_view name);
    // A calculated field, filled by OnCalcFields for every row; add it
    // while the dataset is closed.
    void AddCalculatedField(std::string name, TFieldType type);

    // The value at a row and column of the rows read, for grids (the current
    // row as edited); Null for a row not read.
    Variant Value(int row, int column) const;

    Event AfterOpen, AfterClose, AfterScroll, OnCalcFields, BeforePost, AfterPost, AfterInsert,
        AfterEdit, AfterCancel, BeforeDelete, AfterDelete, AfterRefresh;

    int AddDataChangeHandler(Event handler);
    void RemoveDataChangeHandler(int id);

    // Editing; a TIBQuery is read-only and raises EIBClientError.
    // Insert places the new row before the current one, Append at the end.
    virtual bool CanModify() const { return false; }
    // While inserting: the 0-based row the new row will take; else -1.
    int InsertRow() const;
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Reads the result again and stays on the same row number.
    void Refresh();

    // For fields.
    Variant CurrentValue(int column) const;
    void SetCurrentValue(int column, const Variant& value);

protected:
    TStringList& SelectText();
    // Writes the edited row; returns the row as stored (refreshed) when known.
    virtual void ApplyInsert(std::vector<Variant>& row);
    virtual void ApplyModify(const std::vector<Variant>& old, std::vector<Variant>& row);
    virtual void ApplyDelete(const std::vector<Variant>& old);
    void Fire(const Event& e);
    void NotifyChange();
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DatabaseClosing() override;
    void TransactionEnding() override;
    void SyncClients();
    void BuildFields();
    void StartReading();
    // Reads one row from the cursor; false at its end.
    bool ReadNextRow();
    // The same; a failure closes the set.
    bool FetchRow();
    void ReadRow(std::vector<Variant>& row);
    // Reads until count rows are held or the result ends.
    void FetchTo(int count);
    void FetchAll();
    void Calculate(std::vector<Variant>& row);
    void CheckBrowse() const;
    void StartInsert(bool append);
    void Scrolled();

    std::unique_ptr<TIBSQL> select_;
    // The select statement's connection and transaction, to hear of closing.
    IBLink<TIBDatabase> database_{*this, this};
    IBLink<TIBTransaction> transaction_{*this, this};
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<std::pair<std::string, TFieldType>> calcDefs_;
    std::vector<std::vector<Variant>> rows_;
    std::vector<Variant> buffer_;  // the row being edited, inserted or calculated
    // Per output column of the open cursor: its variable, and whether it is
    // a blob (read through the statement's handles).
    std::vector<std::pair<const XSQLVAR*, bool>> columns_;
    bool reading_ = false;  // the cursor is open and has rows left
    int rowsChanged_ = 0;
    int current_ = 0;
    bool appending_ = false;
    bool eof_ = true;
    bool bof_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<std::pair<int, Event>> changeHandlers_;
    int nextHandlerId_ = 1;
};
