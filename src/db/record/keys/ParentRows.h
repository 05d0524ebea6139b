#pragma once
// The rows a record's row refers to: those its foreign keys name, as the
// database's constraints declare them.

#include <optional>
#include <string>

class TDBObject;
class TIBDatabase;
class TIBTransaction;

// The table of a row that one of the record's foreign keys names and that
// is not in db, asked in tr (active); nothing when every row they name is
// there or they name none.
std::optional<std::string> MissingParentTable(const TDBObject& record, TIBDatabase& db,
                                              TIBTransaction& tr);
