#pragma once
// Data-aware memo over a text blob. The field holds Windows-1252 bytes with
// CR LF line breaks, the stored form of memo texts; typing puts the row into
// edit mode and stores the text in that form. An edit that brings in a
// character CP1252 cannot hold is taken back and an error box names the
// character; the rest of the text stays as typed.

#include <QPlainTextEdit>

#include <string>

#include "platform/ui/FieldDataLink.h"

class TDBMemo : public QPlainTextEdit, public TDataAwareControl {
    Q_OBJECT

public:
    explicit TDBMemo(QWidget* parent = nullptr);

    void SetDataSource(TGridSource* source) { link_.SetDataSource(source); }
    void SetDataField(const std::string& fieldName) { link_.SetDataField(fieldName); }
    const std::string& DataField() const { return link_.DataField(); }
    // The text as shown (UTF-8, "\n" line breaks).
    std::string Text() const { return toPlainText().toStdString(); }
    std::string RowText(int row) const override;

private:
    void ShowField();
    void Edited();
    void TakeBackEdit();

    TFieldDataLink link_;
    bool showing_ = false;
};
