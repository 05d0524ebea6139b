#pragma once
// Data-aware edit: shows a field of the data source's current row, a long
// value from its start; typing puts the row into edit mode and stores the
// text in the field, no longer than the field's column holds (a longer
// value that came in is shown whole). Text that is no value of the field
// (letters in a number) stays in the edit until it is left, then an error
// box tells and the field's value comes back.

#include <QLineEdit>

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
    std::string invalidMessage_;  // why the typed text is not stored yet
};
