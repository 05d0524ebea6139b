#pragma once
// The database the records edited on this thread are stored in, while an
// edit runs: the edit dialogs learn from it how many characters each text
// column of the record's table holds, so that their edits take no more,
// and which columns hold numbers and what range each takes, so that a
// number typed where the record holds none yet is read as one and a number
// past the column's range is refused by its field before the save.
//
//   const TEditDatabase editiert(db);   // around the dialog's fill

#include <map>
#include <optional>
#include <string>

#include "platform/ib/IBTextColumns.h"

class TDBObject;
class TIBDatabase;

class TEditDatabase {
public:
    // db null: no database, as before any edit.
    explicit TEditDatabase(TIBDatabase* db);
    ~TEditDatabase();
    TEditDatabase(const TEditDatabase&) = delete;
    TEditDatabase& operator=(const TEditDatabase&) = delete;

private:
    TIBDatabase* previous_;
};

// The characters each text column of the record's table holds in the
// current edit's database, by upper-case column name; none outside an edit
// or when the database cannot tell (the save then reports what does not fit).
std::map<std::string, int> EditColumnLengths(const TDBObject& record);
// The number the record's column holds in the current edit's database,
// whole or not and its range; none for a column of another kind, outside
// an edit or when the database cannot tell.
std::optional<TNumberColumn> EditNumberColumn(const TDBObject& record, const std::string& column);
