#pragma once
// Tool window with the seven figures of the memory status.

#include "platform/ui/Form.h"

class QTableWidget;

class TfmMemory : public TForm {
    Q_OBJECT

public:
    explicit TfmMemory(QWidget* parent = nullptr);

    void FormCreate();
    // The text of a cell of sgMemory.
    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);

    QTableWidget* sgMemory;
};
