#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// German texts by number. LoadStr gives "" for an unknown number.
std::string LoadStr(int id);

// Adds texts to the table; a later registration of a number replaces the
// earlier one. A folder registers its own numbers with a static object:
//     static const StringTable kTexts{{15401, "..."}, ...};
// placed in a source file that its library links for other reasons (an
// object file nothing refers to is left out of a static library's link).
class StringTable {
public:
    StringTable(std::initializer_list<std::pair<int, const char*>> entries);
};

void RegisterStrings(std::initializer_list<std::pair<int, const char*>> entries);
