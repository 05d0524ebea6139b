#pragma once
// A grid of texts whose cells below the title row take typed numbers, each
// column its field (TypedNumber.h): a cell keeps what was typed, and what
// is no value of its column is told by the grid's name and the column's
// title, never read as another number. The first row holds the titles.

#include <QTableWidget>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TypedNumber.h"

class TZahlenRaster : public QTableWidget, public TNumberCells {
public:
    // felder: per column, none for a column that takes no number.
    TZahlenRaster(int zeilen, std::vector<std::optional<TNumberField>> felder, std::string name,
                  QWidget* parent);

    // The cell's number, none while its text is no value of its column.
    std::optional<double> Zahl(int row, int column) const;
    // No cell of the row holds a text.
    bool Leer(int row) const;
    // Rows that show nothing tell nothing.
    std::vector<std::string> CellProblems() const override;

private:
    std::vector<std::optional<TNumberField>> felder_;
    std::string name_;
};
