/*
 * A table widget that parses its cells on demand: the cell's text is the only store, and both
 * reading a number and reporting problems go through the field of the cell's column.
 */
#include "training/ZahlenRaster.h"

// The base is initialised before the members, so felder.size() is taken while the vector is still
// full; the move into felder_ comes after.
TZahlenRaster::TZahlenRaster(int zeilen, std::vector<std::optional<TNumberField>> felder,
                             std::string name, QWidget* parent)
    : QTableWidget(zeilen, int(felder.size()), parent),
      felder_(std::move(felder)),
      name_(std::move(name))
{
}

std::optional<double> TZahlenRaster::Zahl(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    // A column outside the field list, a negative one included, throws std::out_of_range.
    const std::optional<TNumberField>& feld = felder_.at(std::size_t(column));
    if (!cell || !feld)
        return std::nullopt;
    const TTypedNumber typed = ReadTypedNumber(cell->text().toStdString(), *feld);
    return typed.State == TTypedState::Number ? std::optional<double>(typed.Value) : std::nullopt;
}

// Missing items and texts of blanks count as empty.
bool TZahlenRaster::Leer(int row) const
{
    for (int column = 0; column < columnCount(); ++column)
        if (const QTableWidgetItem* cell = item(row, column);
            cell && !cell->text().trimmed().isEmpty())
            return false;
    return true;
}

std::vector<std::string> TZahlenRaster::CellProblems() const
{
    std::vector<std::string> problems;
    // Row 0 holds the titles. A blank cell in a partly filled row is still checked.
    for (int row = 1; row < rowCount(); ++row)
        for (int column = 0; column < columnCount() && !Leer(row); ++column) {
            const QTableWidgetItem* cell = item(row, column);
            const std::optional<TNumberField>& feld = felder_[std::size_t(column)];
            // Read-only cells are not reported.
            if (!cell || !feld || !(cell->flags() & Qt::ItemIsEditable))
                continue;
            const QTableWidgetItem* titel = item(0, column);
            const std::string label =
                name_ + ", " + (titel ? titel->text().toStdString() : std::string());
            if (const std::string p =
                    TypedNumberProblem(label, cell->text().toStdString(), *feld, false);
                !p.empty())
                problems.push_back(p);
        }
    return problems;
}
