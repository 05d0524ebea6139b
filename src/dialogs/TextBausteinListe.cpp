/*
 * Keeps the picked modules in order ahead of one empty last row, which the bounds in each method
 * protect.
 */
#include "dialogs/TextBausteinListe.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/Strings.h"

void TTextBausteinListe::Insert(int& selected, TGewaehlterBaustein module)
{
    // A selection of -1 (none) becomes row 0, and one past the end becomes the empty row.
    const int at = std::clamp(selected, 0, RowCount() - 1);
    rows_.insert(rows_.begin() + at, std::move(module));
    selected = std::min(at + 1, RowCount() - 1);
}

bool TTextBausteinListe::Remove(int& selected)
{
    if (selected < 0 || selected >= RowCount() - 1)
        return false;
    rows_.erase(rows_.begin() + selected);
    if (selected > 0)
        --selected;
    return true;
}

bool TTextBausteinListe::Up(int& selected)
{
    if (selected <= 0 || selected >= RowCount() - 1)
        return false;
    std::swap(rows_[selected], rows_[selected - 1]);
    --selected;
    return true;
}

bool TTextBausteinListe::Down(int& selected)
{
    // RowCount() - 2 is the last entry; moving it down would swap it with the empty row.
    if (selected < 0 || selected >= RowCount() - 2)
        return false;
    std::swap(rows_[selected], rows_[selected + 1]);
    ++selected;
    return true;
}

std::string TTextBausteinListe::Result() const
{
    std::string result;
    for (int i = 0; i + 1 < RowCount(); ++i) {
        std::string line = LfLines(rows_[i].text);
        // Drops one final line end, so "a\r\n" and "b\r\n" give "a\nb" without a blank line.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        result += (i > 0 ? "\n" : "") + line;
    }
    return result;
}
