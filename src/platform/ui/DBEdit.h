#pragma once
// Data-aware edit: shows a field of the data source's current row, a long
// value from its start; typing puts the row into edit mode and stores the
// text in the field, no longer than the field's column holds (a longer
// value that came in is shown whole). A number field reads what is typed
// as typed numbers are read (TypedNumber.h). Text that is no value of the
// field stays in the edit until it is left, then an error box tells it by
// the field's title and the field's value from before the typing comes back.

#include <QLineEdit>

#include <optional>
#include <string>

#include "platform/ui/FieldDataLink.h"

class TDBEdit : public QLineEdit, public TDataAwareControl {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);

    void SetDataSource(TGridSource* source) { link_.SetDataSource(source); }
    void SetDataField(const std::string& fieldName) { link_.SetDataField(fieldName); }
    const std::string& DataField() const { return link_.DataField(); }
    std::string RowText(int row) const override { return link_.DisplayText(row); }

private:
    void ShowField();
    void Edited(const QString& text);
    void Left();

    TFieldDataLink link_;
    std::string invalidMessage_;     // why the typed text is not stored yet
    std::optional<Variant> vorher_;  // the field's value before the typing
};
