#pragma once
// Data-aware check box on a boolean field of the data source's current row.

#include <QCheckBox>

#include <string>

#include "platform/ui/FieldDataLink.h"

class TDBCheckBox : public QCheckBox {
    Q_OBJECT

public:
    explicit TDBCheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    void SetDataSource(TGridSource* source) { link_.SetDataSource(source); }
    void SetDataField(const std::string& fieldName) { link_.SetDataField(fieldName); }
    const std::string& DataField() const { return link_.DataField(); }

private:
    void ShowField();

    TFieldDataLink link_;
};
