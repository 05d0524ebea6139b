#pragma once
// The pick list of the text-module picker: the picked modules in their
// order and, always last, one empty row where the next module is appended.
// A module may be picked more than once. Each change takes the selected row
// and moves the selection as the picker shows it.

#include <string>
#include <vector>

struct TGewaehlterBaustein {
    std::string name;
    std::string text;  // the module's lines, each followed by CR LF
};

class TTextBausteinListe {
public:
    TTextBausteinListe() : rows_(1) {}

    const std::vector<TGewaehlterBaustein>& Rows() const { return rows_; }
    int RowCount() const { return int(rows_.size()); }

    // Puts the module before the selected row (appends it on the empty last
    // row) and selects the row after it.
    void Insert(int& selected, TGewaehlterBaustein module);
    // Removes the selected entry and selects the one before; false on the
    // empty last row, which stays.
    bool Remove(int& selected);
    // Swap the selected entry with the one before / after it; false when
    // there is none (the first entry, the last entry, the empty row).
    bool Up(int& selected);
    bool Down(int& selected);
    // The entries' texts in order, one after the other on new lines ("\n").
    std::string Result() const;

private:
    std::vector<TGewaehlterBaustein> rows_;
};
