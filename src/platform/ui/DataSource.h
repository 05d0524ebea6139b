#pragma once
// The link between a dataset and the controls that show it (a grid, a
// navigator, data-aware edits). The dataset can be set and changed while
// controls are attached; without one the controls show nothing.
//
//   TDataSource dsZwAdr;
//   dsZwAdr.SetDataSet(rxmdZwAdr);
//   dbgZuweiser->SetDataSource(&dsZwAdr);

#include <memory>

#include "platform/ui/GridSource.h"

class TMemoryTable;
class TIBCustomDataSet;

class TDataSource : public TGridSource {
public:
    TDataSource();
    explicit TDataSource(TMemoryTable& table);

    void SetDataSet(TMemoryTable& table);
    // Needs the database client layer (orvano_ib).
    void SetDataSet(TIBCustomDataSet& dataSet);
    // Shows any other source; null shows nothing.
    void SetSource(std::unique_ptr<TGridSource> source);
    TGridSource* Source() const { return source_.get(); }
    // Takes the source out; the controls show nothing until another is set.
    std::unique_ptr<TGridSource> TakeSource();
    // The database dataset shown; null for any other source. Needs the
    // database client layer (orvano_ib).
    TIBCustomDataSet* DataSet() const;

    bool Active() const override { return source_ && source_->Active(); }
    int RowCount() const override { return source_ ? source_->RowCount() : 0; }
    bool CanFetchMore() const override { return source_ && source_->CanFetchMore(); }
    int FetchMore() override { return source_ ? source_->FetchMore() : 0; }
    int FieldCount() const override { return source_ ? source_->FieldCount() : 0; }
    std::string FieldName(int field) const override { return source_->FieldName(field); }
    Variant Value(int row, int field) const override
    {
        return source_ ? source_->Value(row, field) : Variant::Null();
    }
    std::string DisplayText(int row, int field) const override
    {
        return source_ ? source_->DisplayText(row, field) : "";
    }
    std::string DefaultTitle(int field) const override { return source_->DefaultTitle(field); }
    bool DefaultVisible(int field) const override { return source_->DefaultVisible(field); }
    int DefaultWidth(int field) const override { return source_->DefaultWidth(field); }
    int FieldSize(int field) const override { return source_ ? source_->FieldSize(field) : 0; }
    std::optional<TNumberField> NumberField(int field) const override
    {
        return source_ ? source_->NumberField(field) : std::nullopt;
    }
    bool CanModify() const override { return source_ && source_->CanModify(); }
    bool CanEdit(int field) const override { return source_ && source_->CanEdit(field); }
    bool Editing() const override { return source_ && source_->Editing(); }
    bool Inserting() const override { return source_ && source_->Inserting(); }
    void SetValue(int row, int field, const Variant& value) override;
    void Navigate(TNavigateBtn button) override;
    int CurrentRow() const override { return source_ ? source_->CurrentRow() : -1; }
    void SetCurrentRow(int row) override
    {
        if (source_)
            source_->SetCurrentRow(row);
    }

private:
    std::unique_ptr<TGridSource> source_;
    TGridSourceLink link_;  // declared after source_: stops listening before it goes
};

// Shows another source while it lives, then the one shown before again
// (also when the scope is left by an exception).
class TDataSourceRedirect {
public:
    TDataSourceRedirect(TDataSource& dataSource, std::unique_ptr<TGridSource> other);
    ~TDataSourceRedirect();
    TDataSourceRedirect(const TDataSourceRedirect&) = delete;
    TDataSourceRedirect& operator=(const TDataSourceRedirect&) = delete;

private:
    TDataSource& dataSource_;
    std::unique_ptr<TGridSource> saved_;
};
