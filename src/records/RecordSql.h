#pragma once
// Statements of the examination's own SQL (event row insert, status).

#include <memory>
#include <string>

class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TStringList;

// A statement for one call on db and tr with the given text.
std::unique_ptr<TIBSQL> NewStatement(TIBDatabase* db, TIBTransaction* tr, const std::string& text);
// The lines of a generated statement joined, without its closing ";" line.
std::string GeneratedText(const TStringList& lines);
// Closes the statement and releases its preparation; never raises.
void CloseStatement(TIBSQL& q) noexcept;
