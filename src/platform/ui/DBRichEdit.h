#pragma once
// Read-only data-aware rich edit over a text blob: shows the current row's
// field as a rich-text document (RTF, or plain text without an RTF header).
// Unbound, or without a current row, it is empty. Its pictures are
// decoded for the lines in view (DrawnPictures.h).

#include <QTextEdit>

#include <string>

#include "platform/ui/rtf/DrawnPictures.h"
#include "platform/ui/FieldDataLink.h"

class TDBRichEdit : public QTextEdit, public TDataAwareControl {
    Q_OBJECT

public:
    explicit TDBRichEdit(QWidget* parent = nullptr);

    // Null unbinds.
    void SetDataSource(TGridSource* source) { link_.SetDataSource(source); }
    TGridSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const std::string& fieldName) { link_.SetDataField(fieldName); }
    const std::string& DataField() const { return link_.DataField(); }
    // The text without formatting, paragraphs separated by "\n", without
    // pictures and hidden text.
    std::string Text() const;
    std::string RowText(int row) const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowField();

    TDrawnPictures pictures_;
    TFieldDataLink link_;
};
