#pragma once
// A dataset as grids and data-aware controls see it: an in-memory table or a
// database query behind one small interface.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/ui/TypedNumber.h"

// What changed in a source, for the controls that show it.
struct TGridChange {
    // Reset: rows or fields came or went; DataChanged: any value of any row;
    // Appended: rows read at the end from Row on, nothing else changed;
    // Destroyed: the source goes away (listeners forget it and must not call it).
    enum Kind { Reset, DataChanged, RowChanged, Scrolled, Appended, Destroyed } What;
    int Row;  // 0-based row for RowChanged, Scrolled and Appended
};

class TGridSource;
// A source with no rows and no fields, for controls without one.
TGridSource& EmptyGridSource();

// The navigator's buttons and what they do to the dataset.
enum class TNavigateBtn { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

class TGridSource {
public:
    TGridSource() = default;
    TGridSource(const TGridSource&) = delete;
    TGridSource& operator=(const TGridSource&) = delete;
    virtual ~TGridSource();

    virtual bool Active() const { return true; }
    // The rows known so far; a source that reads its rows as they are shown
    // has more while CanFetchMore.
    virtual int RowCount() const = 0;
    virtual bool CanFetchMore() const { return false; }
    // Reads about the next screenful of rows; gives how many it added at the
    // end. Listeners are not told: the caller knows.
    virtual int FetchMore() { return 0; }
    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int field) const = 0;
    virtual Variant Value(int row, int field) const = 0;
    virtual std::string DisplayText(int row, int field) const
    {
        return VarToStr(Value(row, field));
    }
    // Index of a field by name (letter case ignored), -1 when none.
    int FieldIndex(std::string_view name) const;

    // Column defaults a grid starts with.
    virtual std::string DefaultTitle(int field) const { return FieldName(field); }
    virtual bool DefaultVisible(int /*field*/) const { return true; }
    virtual int DefaultWidth(int /*field*/) const { return 0; }
    // The characters a field's column holds; 0 for no limit.
    virtual int FieldSize(int /*field*/) const { return 0; }
    // What a field that holds numbers takes (whole or not, its range), for
    // controls that read typed numbers into it; none for other fields.
    virtual std::optional<TNumberField> NumberField(int /*field*/) const { return std::nullopt; }

    // Whether rows can be inserted, edited and deleted, and a field edited.
    virtual bool CanModify() const { return false; }
    virtual bool CanEdit(int /*field*/) const { return CanModify(); }
    // A row is being edited or inserted.
    virtual bool Editing() const { return false; }
    // The row being edited is a new one.
    virtual bool Inserting() const { return false; }
    // Stores a value typed into a control (the row goes into edit mode);
    // sources that cannot edit raise.
    virtual void SetValue(int row, int field, const Variant& value);
    // Runs a navigator button; sources raise for what they cannot do.
    virtual void Navigate(TNavigateBtn button);

    // The source's cursor, kept in step with the grid's current row.
    virtual int CurrentRow() const { return -1; }
    virtual void SetCurrentRow(int /*row*/) {}

    // Listeners (grids, data-aware controls); the id removes one. Listeners
    // hear Destroyed when the source goes first.
    int AddListener(std::function<void(const TGridChange&)> listener);
    void RemoveListener(int id);

protected:
    void Changed(const TGridChange& change) const;

private:
    std::vector<std::pair<int, std::function<void(const TGridChange&)>>> listeners_;
    int nextListener_ = 1;
};

// A control's listening link to a source: follows it, forgets it when it
// goes away, and stops listening when the link goes.
class TGridSourceLink {
public:
    explicit TGridSourceLink(std::function<void(const TGridChange&)> onChange)
        : onChange_(std::move(onChange))
    {
    }
    ~TGridSourceLink() { SetSource(nullptr); }
    TGridSourceLink(const TGridSourceLink&) = delete;
    TGridSourceLink& operator=(const TGridSourceLink&) = delete;

    // Listens to the source (null: none); the old one is left.
    void SetSource(TGridSource* source);
    TGridSource* Source() const { return source_; }

private:
    TGridSource* source_ = nullptr;
    int listener_ = 0;
    std::function<void(const TGridChange&)> onChange_;
};

// A text typed into a number field as the value the field takes: a whole
// number as a 64-bit integer, others as a double. A text that is no value
// of the field raises EConvertError with TypedNumberProblem's message by
// the label (a blank text included).
Variant TypedFieldValue(const std::string& label, const std::string& text,
                        const TNumberField& field);
