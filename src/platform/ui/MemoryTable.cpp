/*
 * Keeps rows in memory and shows them through a view, a list of indices into the row store that
 * holds the rows the filter accepts; the cursor is a position in that view. Edits and inserts work
 * on a separate buffer that Post writes into the row store and Cancel drops. Since indices shift
 * when rows are inserted, deleted or sorted, the current row is carried over such changes by its
 * id and found again while the view is rebuilt. Moving, searching, sorting and filtering first end
 * a pending edit. Listeners hear of changes through one notification path, which can be held back
 * and then reports a single reset.
 */
#include "platform/ui/MemoryTable.h"

#include <algorithm>

#include "platform/rtl/Strings.h"

namespace {

// Read and ReadPosted return references, so the Null they give when there is no row must outlive
// the call.
const Variant& NullValue()
{
    static const Variant null = Variant::Null();
    return null;
}

bool Editing(TMemTableState state)
{
    return state == TMemTableState::Edit || state == TMemTableState::Insert;
}

int CompareValues(const Variant& a, const Variant& b, TMemFieldType type, bool caseInsensitive)
{
    const bool aNull = a.IsEmptyOrNull();
    const bool bNull = b.IsEmptyOrNull();
    // Null equals Null and sorts before any value; a descending sort turns the sign round and so
    // puts Null last.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
    case TMemFieldType::String:
        return caseInsensitive ? CompareText(a.AsString(), b.AsString())
                               : CompareStr(a.AsString(), b.AsString());
    case TMemFieldType::Float:
    case TMemFieldType::DateTime: {
        const double x = a.AsDouble(), y = b.AsDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        const int64_t x = a.AsInt64(), y = b.AsInt64();
        // Compared rather than subtracted, since a difference of two large values could overflow.
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
}

bool TextMatches(const std::string& value, const std::string& key, unsigned options)
{
    const bool ci = (options & TMemoryTable::loCaseInsensitive) != 0;
    const std::string v = ci ? LowerCase(value) : value;
    const std::string k = ci ? LowerCase(key) : key;
    // With loPartialKey only the first k.size() characters count, so key "Ha" finds "Haus"; a
    // value shorter than the key does not match.
    return (options & TMemoryTable::loPartialKey) != 0 ? v.compare(0, k.size(), k) == 0 : v == k;
}

}  // namespace

TMemoryTable::TMemoryTable() = default;
TMemoryTable::~TMemoryTable()
{
    // Lifts any DisableControls still in force, as Notify would otherwise hold back the Destroyed
    // message and listeners would not learn that the table is going.
    disabled_ = 0;
    Notify({TMemTableChange::Destroyed, -1});
}

TMemoryField& TMemoryTable::AddField(const std::string& name, TMemFieldType type, int size)
{
    // Each row holds one value per field, placed by field index, so the field list may change only
    // while no rows are loaded.
    if (Active())
        throw EMemoryTableError("Felder können nur bei geschlossener Datenmenge angelegt werden");
    if (FindField(name) != nullptr)
        throw EMemoryTableError(Format("Feld '%s' ist bereits vorhanden", name));
    // The field's index is the count before it is added. Fields are held by pointer, so the
    // reference returned stays valid while further fields are added, until ClearFields.
    fields_.push_back(std::make_unique<TMemoryField>(*this, FieldCount(), name, type, size));
    sortState_ = TSortState::Unsorted;
    return *fields_.back();
}

void TMemoryTable::ClearFields()
{
    if (Active())
        throw EMemoryTableError("Felder können nur bei geschlossener Datenmenge entfernt werden");
    fields_.clear();
    // The sort order names fields by index, and those indices mean nothing once the fields are
    // gone.
    sortOrder_ = {};
    sortState_ = TSortState::Unsorted;
}

TMemoryField& TMemoryTable::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EMemoryTableError(Format("Feldindex %d außerhalb des Bereichs", index));
    return *fields_[index];
}

TMemoryField* TMemoryTable::FindField(std::string_view name) const
{
    for (const auto& field : fields_)
        if (SameText(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TMemoryField& TMemoryTable::FieldByName(std::string_view name) const
{
    TMemoryField* field = FindField(name);
    if (field == nullptr)
        throw EMemoryTableError(Format("Feld '%s' nicht gefunden", std::string(name)));
    return *field;
}

void TMemoryTable::Open()
{
    if (Active())
        return;
    state_ = TMemTableState::Browse;
    RebuildView(0);
    Notify({TMemTableChange::Reset, -1});
}

void TMemoryTable::Close()
{
    if (!Active())
        return;
    state_ = TMemTableState::Inactive;
    // A pending edit is dropped here, not posted; call Post first to keep it.
    buffer_.clear();
    modified_ = false;
    rows_.clear();
    view_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    Notify({TMemTableChange::Reset, -1});
}

void TMemoryTable::SetCapacity(int rows)
{
    rows_.reserve(static_cast<std::size_t>(std::max(rows, 0)));
}

void TMemoryTable::CheckActive() const
{
    if (!Active())
        throw EMemoryTableError("Die Operation ist bei geschlossener Datenmenge nicht möglich");
}

void TMemoryTable::CheckBrowseMode()
{
    if (!Editing(state_))
        return;
    // Leaving a row that was written to posts it, with its handlers; one that was not written to
    // is cancelled, so an untouched insert leaves no blank row behind.
    if (modified_)
        Post();
    else
        Cancel();
}

void TMemoryTable::CheckBrowse()
{
    CheckActive();
    CheckBrowseMode();
}

void TMemoryTable::MoveTo(int viewIndex)
{
    // The cursor is -1 exactly when the view is empty; other methods index view_ with cur_ relying
    // on this.
    cur_ = view_.empty() ? -1 : std::clamp(viewIndex, 0, RecordCount() - 1);
    // Listeners and AfterScroll run before the caller sets bof_ and eof_, so during these calls
    // the flags are still those from before the move.
    Notify({TMemTableChange::Scrolled, cur_});
    if (AfterScroll)
        AfterScroll(*this);
}

void TMemoryTable::First()
{
    CheckBrowse();
    MoveTo(0);
    bof_ = true;
    eof_ = view_.empty();
}

void TMemoryTable::Last()
{
    CheckBrowse();
    MoveTo(RecordCount() - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void TMemoryTable::Next()
{
    CheckBrowse();
    if (cur_ + 1 < RecordCount()) {
        MoveTo(cur_ + 1);
        bof_ = eof_ = false;
    } else {
        // The cursor stays on the last row; only this further step past it sets eof_, so a loop
        // until eof_ also handles the last row.
        eof_ = true;
    }
}

void TMemoryTable::Prior()
{
    CheckBrowse();
    if (cur_ > 0) {
        MoveTo(cur_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

int TMemoryTable::MoveBy(int distance)
{
    CheckBrowse();
    // With the cursor at 2 of 5 rows, a distance of 10 gives target 4 and moved 2; falling short
    // of the distance is what sets eof_ below.
    const int target = std::clamp(cur_ + distance, 0, std::max(RecordCount() - 1, 0));
    const int moved = view_.empty() ? 0 : target - cur_;
    if (moved != 0)
        MoveTo(target);
    bof_ = distance < 0 && moved != distance;
    eof_ = distance > 0 && moved != distance;
    return moved;
}

int TMemoryTable::RecNo() const
{
    // The row being inserted has no place in the view yet, so its number comes from the insert
    // position. Numbers start at 1, and 0 means no current row.
    if (state_ == TMemTableState::Insert)
        return insertPos_ + 1;
    return cur_ + 1;
}

void TMemoryTable::SetRecNo(int recNo)
{
    CheckBrowse();
    if (recNo < 1 || recNo > RecordCount())
        return;
    MoveTo(recNo - 1);
    bof_ = eof_ = false;
}

// Opens an empty row at a view position without touching the row store; the row gets its place and
// id in Post, so Cancel has nothing to take out. cur_ keeps pointing at the row that was current
// before.
void TMemoryTable::BeginInsert(int viewPos)
{
    if (BeforeInsert)
        BeforeInsert(*this);
    buffer_.assign(fields_.size(), Variant::Null());
    insertPos_ = viewPos;
    state_ = TMemTableState::Insert;
    // Cleared before AfterInsert runs, so default values written by that handler count as a change
    // and the row is posted when the cursor moves on.
    modified_ = false;
    bof_ = eof_ = false;
    Notify({TMemTableChange::Reset, -1});
    if (AfterInsert)
        AfterInsert(*this);
}

void TMemoryTable::Append()
{
    CheckBrowse();
    BeginInsert(RecordCount());
}

void TMemoryTable::Insert()
{
    CheckBrowse();
    BeginInsert(std::max(cur_, 0));
}

void TMemoryTable::Edit()
{
    CheckActive();
    if (Editing(state_))
        return;
    // With no row to edit, editing starts a new one.
    if (view_.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    // The edit works on a copy; the stored row stays as it was until Post, which is what
    // PostedValue reads.
    buffer_ = rows_[view_[cur_]].Values;
    state_ = TMemTableState::Edit;
    modified_ = false;
    if (AfterEdit)
        AfterEdit(*this);
}

void TMemoryTable::Post()
{
    CheckActive();
    if (!Editing(state_))
        return;
    // Runs before anything is changed, so a handler that throws stops the post and leaves the
    // table in edit mode with its buffer intact.
    if (BeforePost)
        BeforePost(*this);
    uint64_t id;
    const bool inserted = state_ == TMemTableState::Insert;
    if (inserted) {
        // The insert position counts visible rows and must be turned into a place in the row
        // store. With view_ {0, 3} and insertPos_ 1, the row goes in at store index 3, directly
        // before the second visible row; past the last visible row it goes to the very end, behind
        // rows the filter hides.
        const std::size_t at =
            insertPos_ < RecordCount() ? static_cast<std::size_t>(view_[insertPos_]) : rows_.size();
        id = nextId_++;
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), TRow{id, std::move(buffer_)});
    } else {
        TRow& row = rows_[view_[cur_]];
        id = row.Id;
        row.Values = std::move(buffer_);
    }
    // Kept to tell below whether the edited row is still at its place. If the filter now rejects
    // it, another row may have moved up to the same position, which is why the id is compared as
    // well.
    const int before = cur_;
    RowPosted(id);
    state_ = TMemTableState::Browse;
    buffer_.clear();
    modified_ = false;
    // A table filled row by row is not viewed anew for each row.
    if (inserted && rows_.back().Id == id)
        ViewAppended();
    else
        RebuildView(id);
    if (!inserted && cur_ == before && CurrentId() == id)
        Notify({TMemTableChange::RowChanged, cur_});
    else
        Notify({TMemTableChange::Reset, -1});
    if (AfterPost)
        AfterPost(*this);
}

void TMemoryTable::Cancel()
{
    if (!Editing(state_))
        return;
    // Read before the state changes: a cancelled insert takes a line out of the grid and needs a
    // full reset, while a cancelled edit only changes one row.
    const bool inserting = state_ == TMemTableState::Insert;
    state_ = TMemTableState::Browse;
    buffer_.clear();
    modified_ = false;
    if (inserting)
        Notify({TMemTableChange::Reset, -1});
    else if (cur_ >= 0)
        Notify({TMemTableChange::RowChanged, cur_});
}

void TMemoryTable::Delete()
{
    CheckActive();
    // An unposted row exists only in the buffer, so deleting it means cancelling; BeforeDelete and
    // AfterDelete are not called.
    if (state_ == TMemTableState::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (view_.empty())
        throw EMemoryTableError("Die Operation ist bei einer leeren Datenmenge nicht möglich");
    if (BeforeDelete)
        BeforeDelete(*this);
    // The row after the deleted one becomes current, or the one before it when the last is
    // deleted. It is remembered by id, because the erase shifts the store indices behind it. The
    // sort state can stay, since removing a row does not disturb the order of the others.
    const int next = cur_ + 1 < RecordCount() ? cur_ + 1 : cur_ - 1;
    const uint64_t keep = next >= 0 ? rows_[view_[next]].Id : 0;
    rows_.erase(rows_.begin() + view_[cur_]);
    RebuildView(keep);
    Notify({TMemTableChange::Reset, -1});
    if (AfterDelete)
        AfterDelete(*this);
}

void TMemoryTable::EmptyTable()
{
    CheckActive();
    Cancel();
    rows_.clear();
    RebuildView(0);
    Notify({TMemTableChange::Reset, -1});
}

// Splits a list such as "A; B;" at semicolons, trims each name and skips empty ones, giving the
// indices of A and B. An unknown name raises, and so does a list without names.
std::vector<int> TMemoryTable::ResolveFields(std::string_view fieldNames) const
{
    std::vector<int> indices;
    std::size_t start = 0;
    // start may equal the length, where substr still yields an empty piece; one further ends the
    // loop.
    while (start <= fieldNames.size()) {
        const std::size_t end = std::min(fieldNames.find(';', start), fieldNames.size());
        const std::string name = Trim(fieldNames.substr(start, end - start));
        if (!name.empty())
            indices.push_back(FieldByName(name).Index());
        start = end + 1;
    }
    if (indices.empty())
        throw EMemoryTableError("Keine Felder angegeben");
    return indices;
}

// Searches the visible rows from the top for the first that matches every field. Without a match
// the cursor stays where it is, though a pending edit has been ended either way.
bool TMemoryTable::Locate(std::string_view fieldNames, const std::vector<Variant>& values,
                          unsigned options)
{
    CheckBrowse();
    const std::vector<int> indices = ResolveFields(fieldNames);
    if (indices.size() != values.size())
        throw EMemoryTableError("Anzahl der Suchwerte passt nicht zu den Feldern");
    auto matches = [&](const TRow& row, std::size_t k) {
        const TMemoryField& field = *fields_[indices[k]];
        const Variant& value = row.Values[indices[k]];
        // Null is found only by a Null key.
        if (values[k].IsEmptyOrNull() || value.IsEmptyOrNull())
            return values[k].IsEmptyOrNull() && value.IsEmptyOrNull();
        if (field.DataType() == TMemFieldType::String)
            return TextMatches(value.AsString(), values[k].AsString(), options);
        // The key is converted to the field's type, so a text key can find a number. One that
        // cannot be converted matches nothing instead of ending the search with an error. The
        // options apply to string fields only.
        try {
            return CompareValues(value, field.Convert(values[k]), field.DataType(), false) == 0;
        } catch (const EMemoryTableError&) {
            return false;
        }
    };
    for (int i = 0; i < RecordCount(); ++i) {
        const TRow& row = rows_[view_[i]];
        bool all = true;
        for (std::size_t k = 0; all && k < indices.size(); ++k)
            all = matches(row, k);
        if (all) {
            MoveTo(i);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

bool TMemoryTable::Locate(std::string_view fieldName, const Variant& value, unsigned options)
{
    return Locate(fieldName, std::vector<Variant>{value}, options);
}

// A strict ordering as the standard sort and bound searches need it: the first field that differs
// decides, and rows equal in all fields are not before each other.
bool TMemoryTable::Before(const TRow& a, const TRow& b, const TSortOrder& order) const
{
    for (int index : order.Fields) {
        int c = CompareValues(a.Values[index], b.Values[index], fields_[index]->DataType(),
                              order.CaseInsensitive);
        if (order.Descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Tracks how far the rows are from the last sort. One posted row after a sort can be moved into
// place alone, and posting it again changes nothing; a second row posted makes the next sort a
// full one.
void TMemoryTable::RowPosted(uint64_t id)
{
    if (sortState_ == TSortState::Sorted) {
        sortState_ = TSortState::OneRowMoved;
        movedRow_ = id;
    } else if (sortState_ == TSortState::OneRowMoved && movedRow_ != id) {
        sortState_ = TSortState::Unsorted;
    }
}

// Puts the one row out of order where a stable sort would put it: among the
// rows of equal key it keeps its place relative to them.
void TMemoryTable::MoveIntoOrder(uint64_t id)
{
    const auto it =
        std::find_if(rows_.begin(), rows_.end(), [id](const TRow& r) { return r.Id == id; });
    // The row may have been deleted since it was posted; the rest are then still in order.
    if (it == rows_.end())
        return;
    const auto oldIndex = it - rows_.begin();
    TRow row = std::move(*it);
    rows_.erase(it);
    const auto less = [&](const TRow& a, const TRow& b) { return Before(a, b, sortOrder_); };
    // The two bounds enclose the rows of equal key. In keys 1, 3, 5, 7 with the 3 changed to 7,
    // the others are 1, 5, 7, the bounds are 2 and 3, and the old index 1 is clamped to 2: the row
    // lands before the other 7, as it stood before it.
    const auto first = std::lower_bound(rows_.begin(), rows_.end(), row, less) - rows_.begin();
    const auto last = std::upper_bound(rows_.begin(), rows_.end(), row, less) - rows_.begin();
    rows_.insert(rows_.begin() + std::clamp(oldIndex, first, last), std::move(row));
}

void TMemoryTable::SortOnFields(std::string_view fieldNames, bool caseInsensitive, bool descending)
{
    CheckBrowse();
    const TSortOrder order{ResolveFields(fieldNames), caseInsensitive, descending};
    // Taken before the rows move, while the view's indices still fit them.
    const uint64_t keep = CurrentId();
    if (order == sortOrder_ && sortState_ == TSortState::Sorted)
        return;
    if (order == sortOrder_ && sortState_ == TSortState::OneRowMoved)
        MoveIntoOrder(movedRow_);
    else
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const TRow& a, const TRow& b) { return Before(a, b, order); });
    sortOrder_ = order;
    sortState_ = TSortState::Sorted;
    RebuildView(keep);
    Notify({TMemTableChange::Reset, -1});
}

void TMemoryTable::SetFiltered(bool filtered)
{
    // A pending edit is ended while the old filter setting still holds, before the view is rebuilt
    // with the new one.
    if (Active())
        CheckBrowseMode();
    filtered_ = filtered;
    if (!Active())
        return;
    RebuildView(CurrentId());
    Notify({TMemTableChange::Reset, -1});
}

bool TMemoryTable::Accepts(const TRow& row)
{
    if (!filtered_ || !OnFilterRecord)
        return true;
    // Clears filterRow_ on every way out, including a handler that throws; otherwise all later
    // reads would go on returning the filtered row's values.
    struct Reset {
        const TRow*& ptr;
        ~Reset() { ptr = nullptr; }
    } reset{filterRow_};
    // While this is set, Read and ReadPosted serve the row under test, so the handler can use the
    // ordinary field getters.
    filterRow_ = &row;
    bool accept = true;
    OnFilterRecord(*this, accept);
    return accept;
}

uint64_t TMemoryTable::CurrentId() const
{
    return cur_ >= 0 ? rows_[view_[cur_]].Id : 0;
}

// Collects the accepted rows in store order and puts the cursor on the row with keepId. Where that
// row is not in the view, the cursor keeps its position as far as the row count allows. Callers
// pass 0 when there is no row to keep.
void TMemoryTable::RebuildView(uint64_t keepId)
{
    view_.clear();
    int found = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (!Accepts(rows_[i]))
            continue;
        if (rows_[i].Id == keepId)
            found = RecordCount();
        view_.push_back(static_cast<int>(i));
    }
    cur_ = view_.empty() ? -1 : (found >= 0 ? found : std::clamp(cur_, 0, RecordCount() - 1));
    bof_ = eof_ = view_.empty();
}

// Extends the view by the row just added at the end of the store, without filtering the others
// again. This is valid only for the last row, since one put in earlier would shift the indices
// already in the view.
void TMemoryTable::ViewAppended()
{
    if (Accepts(rows_.back())) {
        view_.push_back(static_cast<int>(rows_.size() - 1));
        cur_ = RecordCount() - 1;
    } else {
        cur_ = view_.empty() ? -1 : std::clamp(cur_, 0, RecordCount() - 1);
    }
    bof_ = eof_ = view_.empty();
}

const Variant& TMemoryTable::Read(int field) const
{
    if (filterRow_ != nullptr)
        return filterRow_->Values[field];
    // During an edit or insert the buffer stands for the current row, so unposted values are seen
    // by readers.
    if (Editing(state_))
        return buffer_[field];
    if (cur_ >= 0)
        return rows_[view_[cur_]].Values[field];
    return NullValue();
}

const Variant& TMemoryTable::ReadPosted(int field) const
{
    if (filterRow_ != nullptr)
        return filterRow_->Values[field];
    if (state_ != TMemTableState::Insert && cur_ >= 0)
        return rows_[view_[cur_]].Values[field];
    return NullValue();
}

void TMemoryTable::Write(int field, Variant value)
{
    if (!Editing(state_))
        throw EMemoryTableError("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus");
    buffer_[field] = std::move(value);
    modified_ = true;
    // RecNo covers both modes: it gives the edited row's line or the line of the row being
    // inserted.
    Notify({TMemTableChange::RowChanged, RecNo() - 1});
}

Variant TMemoryTable::Cell(int row, int field) const
{
    if (row < 0 || row >= GridRowCount() || field < 0 || field >= FieldCount())
        return Variant::Null();
    // The grid line being edited or inserted shows the buffer; the others show stored values.
    if (Editing(state_) && row == RecNo() - 1)
        return buffer_[field];
    if (state_ == TMemTableState::Insert && row > insertPos_)
        --row;
    return rows_[view_[row]].Values[field];
}

int TMemoryTable::Subscribe(std::function<void(const TMemTableChange&)> listener)
{
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void TMemoryTable::Unsubscribe(int id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TMemoryTable::DisableControls()
{
    ++disabled_;
}

void TMemoryTable::EnableControls()
{
    // Calls nest, and only the last one to be undone reports. However many changes were held back,
    // listeners get one reset; without changes they get nothing. A surplus call does nothing.
    if (disabled_ > 0 && --disabled_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        Notify({TMemTableChange::Reset, -1});
    }
}

void TMemoryTable::Notify(TMemTableChange change)
{
    if (disabled_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    // Works on a copy, because a listener may subscribe or unsubscribe during its call, which
    // would invalidate the iteration; such changes take effect from the next notification.
    const auto listeners = listeners_;
    for (const auto& entry : listeners)
        entry.second(change);
}
