#pragma once
// In-memory table: typed fields, a cursor, append/insert/edit/post/cancel/
// delete, sorting, a filter event, locate, and the dataset events the forms
// hook into. Moving the cursor posts a modified row and cancels an unmodified
// one, as data-aware grids expect. Closing the table drops its rows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/GridSource.h"
#include "platform/ui/MemoryField.h"

ORVANO_DECLARE_EXCEPTION(EMemoryTableError, Exception);

enum class TMemTableState { Inactive, Browse, Edit, Insert };

using TMemTableChange = TGridChange;

class TMemoryTable {
public:
    using TEvent = std::function<void(TMemoryTable&)>;
    using TFilterEvent = std::function<void(TMemoryTable&, bool& accept)>;
    static constexpr unsigned loCaseInsensitive = 1;
    static constexpr unsigned loPartialKey = 2;

    TMemoryTable();
    ~TMemoryTable();
    TMemoryTable(const TMemoryTable&) = delete;
    TMemoryTable& operator=(const TMemoryTable&) = delete;

    // Structure (only while closed)
    TMemoryField& AddField(const std::string& name, TMemFieldType type, int size = 0);
    void ClearFields();
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TMemoryField& Fields(int index) const;
    // Names compare without regard to letter case.
    TMemoryField* FindField(std::string_view name) const;
    TMemoryField& FieldByName(std::string_view name) const;

    void Open();
    void Close();
    bool Active() const { return state_ != TMemTableState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TMemTableState State() const { return state_; }
    void SetCapacity(int rows);

    // Cursor over the rows that pass the filter
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return view_.empty(); }
    int RecordCount() const { return static_cast<int>(view_.size()); }
    // 1-based position of the current row; while inserting, the position the
    // new row takes; 0 for an empty table.
    int RecNo() const;
    void SetRecNo(int recNo);
    // The current row's identity: kept through edits, sorting and filtering,
    // never given to another row of this table; 0 without a current row.
    uint64_t RowId() const { return CurrentId(); }

    // Editing
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyTable();
    void CheckBrowseMode();
    bool Modified() const { return modified_; }

    // Moves to the first row whose fields ("A;B") equal the values.
    bool Locate(std::string_view fieldNames, const std::vector<Variant>& values,
                unsigned options = 0);
    bool Locate(std::string_view fieldName, const Variant& value, unsigned options = 0);
    // Stable sort on the fields ("A;B"); the current row stays current. Null first.
    void SortOnFields(std::string_view fieldNames, bool caseInsensitive = true,
                      bool descending = false);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);

    TEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TEvent BeforeDelete, AfterDelete, AfterScroll;
    TFilterEvent OnFilterRecord;

    // Grid access without moving the cursor. Grid rows are the visible rows
    // plus a row being inserted (at RecNo() - 1); a row being edited or
    // inserted shows its pending values.
    int GridRowCount() const { return RecordCount() + (state_ == TMemTableState::Insert ? 1 : 0); }
    Variant Cell(int row, int field) const;
    // Change listeners for grids; the id unsubscribes. Listeners hear
    // Destroyed when the table goes first.
    int Subscribe(std::function<void(const TMemTableChange&)> listener);
    void Unsubscribe(int id);
    // Collects changes into one Reset while disabled (nesting counts).
    void DisableControls();
    void EnableControls();

private:
    friend class TMemoryField;
    struct TRow {
        uint64_t Id;
        std::vector<Variant> Values;
    };

    const Variant& Read(int field) const;
    // The current row as posted: while it is edited, without the edits;
    // while one is inserted, Null.
    const Variant& ReadPosted(int field) const;
    void Write(int field, Variant value);
    void CheckActive() const;
    void CheckBrowse();
    bool Accepts(const TRow& row);
    void RebuildView(uint64_t keepId);
    // The view after the row at the end of rows_ was appended to them: the
    // rows before it keep their places, it comes last where it is shown.
    void ViewAppended();
    uint64_t CurrentId() const;
    void MoveTo(int viewIndex);
    void BeginInsert(int viewPos);
    std::vector<int> ResolveFields(std::string_view fieldNames) const;
    void Notify(TMemTableChange change);

    // The order the rows were last sorted in, so that sorting again after one
    // row was posted only moves that row.
    struct TSortOrder {
        std::vector<int> Fields;
        bool CaseInsensitive = true;
        bool Descending = false;
        bool operator==(const TSortOrder&) const = default;
    };
    enum class TSortState { Unsorted, Sorted, OneRowMoved };
    bool Before(const TRow& a, const TRow& b, const TSortOrder& order) const;
    void RowPosted(uint64_t id);
    void MoveIntoOrder(uint64_t id);

    std::vector<std::unique_ptr<TMemoryField>> fields_;
    TSortOrder sortOrder_;
    TSortState sortState_ = TSortState::Unsorted;
    uint64_t movedRow_ = 0;
    std::vector<TRow> rows_;
    std::vector<int> view_;  // indices into rows_ of the rows passing the filter
    int cur_ = -1;           // index into view_
    bool bof_ = true;
    bool eof_ = true;
    TMemTableState state_ = TMemTableState::Inactive;
    std::vector<Variant> buffer_;  // row being edited or inserted
    int insertPos_ = 0;            // view position of the row being inserted
    bool modified_ = false;
    bool filtered_ = false;
    uint64_t nextId_ = 1;
    const TRow* filterRow_ = nullptr;  // row the filter event is looking at
    std::vector<std::pair<int, std::function<void(const TMemTableChange&)>>> listeners_;
    int nextListener_ = 1;
    int disabled_ = 0;
    bool changedWhileDisabled_ = false;
};
