#pragma once
// Rows and fields a data-aware grid shows: an in-memory table or a database
// query, seen through one small interface.

#include <functional>
#include <string>

#include "platform/rtl/Variant.h"

// What changed in a source, for the grids that show it.
struct TGridChange {
  // Reset: rows came or went; DataChanged: any value of any row, same rows.
  enum Kind { Reset, DataChanged, RowChanged, Scrolled } What;
  int Row;  // 0-based row for RowChanged and Scrolled
};

class TGridSource {
 public:
  virtual ~TGridSource() = default;

  virtual int RowCount() const = 0;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int field) const = 0;
  virtual Variant Value(int row, int field) const = 0;
  virtual std::string DisplayText(int row, int field) const { return VarToStr(Value(row, field)); }

  // Column defaults a grid starts with.
  virtual std::string DefaultTitle(int field) const { return FieldName(field); }
  virtual bool DefaultVisible(int /*field*/) const { return true; }
  virtual int DefaultWidth(int /*field*/) const { return 0; }

  virtual bool CanEdit(int /*field*/) const { return false; }
  // Stores a value typed into the grid; sources that cannot edit raise.
  virtual void SetValue(int row, int field, const Variant& value);

  // The source's cursor, kept in step with the grid's current row.
  virtual int CurrentRow() const { return -1; }
  virtual void SetCurrentRow(int /*row*/) {}

  // One listener: the model that shows the source.
  void SetListener(std::function<void(const TGridChange&)> listener) { listener_ = std::move(listener); }

 protected:
  void Changed(const TGridChange& change) const {
    if (listener_) listener_(change);
  }

 private:
  std::function<void(const TGridChange&)> listener_;
};
