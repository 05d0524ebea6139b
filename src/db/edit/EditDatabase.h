#pragma once
// The database the records edited on this thread are stored in, while an
// edit runs: the edit dialogs learn from it how many characters each text
// column of the record's table holds, so that their edits take no more,
// and which columns hold numbers, so that a number typed where the record
// holds none yet is read as one.
//
//   const TEditDatabase editiert(db);   // around the dialog's fill

#include <map>
#include <string>

#include "platform/rtl/Variant.h"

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
// The kind of number the record's column holds in the current edit's
// database: varInteger for whole numbers, varDouble for others; varEmpty for
// a column of another kind, outside an edit or when the database cannot tell.
TVarType EditColumnNumberKind(const TDBObject& record, const std::string& column);
