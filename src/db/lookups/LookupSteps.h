#pragma once
// Steps the data module's look-ups share.

#include <cstddef>
#include <string>

class TIBQuery;
class TIBTransaction;

// External and internal IDs, event codes: texts of up to 30 characters.
inline constexpr std::size_t kIDSpalte = 30;

// Whether value can be stored in a text column of that many characters
// (trailing blanks aside, as the server compares): a longer one matches no row.
bool PasstInSpalte(const std::string& value, std::size_t columnChars = kIDSpalte);

// The field of the open dataset's current row; "" when it has no rows.
std::string FieldText(TIBQuery& q, const char* field);

// Opens q, reads the field of its first row ("" when there is none) and
// closes q, also on an error.
std::string FirstValue(TIBQuery& q, const char* field);

// Commits tr when it is active. A failing commit is shown in the error box
// with an empty caption and rolled back.
void CommitIfActive(TIBTransaction& tr);

// Rolls tr back when it is active; never raises.
void RollbackIfActive(TIBTransaction& tr) noexcept;
