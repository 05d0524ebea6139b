#pragma once
// Texts of the schema update by string number, with the German text as
// fallback while the string table lacks them.

#include <string>

std::string UpdateText(int id);
