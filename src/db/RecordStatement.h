#pragma once
// Helpers shared by the record operations that run generated statements.

#include <memory>
#include <string>

class TComponent;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TStringList;

// The lines of a generated statement joined, without a closing ";" line.
std::string StatementText(const TStringList& sl);

// A statement for one call on db and tr with the given text.
std::unique_ptr<TIBSQL> NewRecordStatement(TIBDatabase* db, TIBTransaction* tr,
                                           const std::string& text);

// Releases the statement's preparation; never raises.
void ReleaseStatement(TIBSQL& q) noexcept;
