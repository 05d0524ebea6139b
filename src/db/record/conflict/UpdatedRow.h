#pragma once
// A record's row as its update is about to write it, read once in the
// update's transaction for both who ask: the record's image of the row
// (UpdateCheck.h) and an update image taken for that transaction
// (UpdateImage.h).

#include <memory>
#include <string>
#include <vector>

#include "db/record/blob/ColumnContent.h"
#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TIBXSQLVAR;

// Where a property's column and, for a value asked with flags, the flag
// "holds what the property writes" stand in a select of the row.
struct TRowColumn {
    TEigenschaft* e;
    int column;
    int flag;  // -1: none (a blob, or no flags asked)
};

// The select of the record's row by its key with the columns of props. With
// flags, a value column is followed by its flag, the engine comparing it with
// the bound value as the update's statement binds it. With lock, the row is
// locked as an update locks it, until the transaction ends.
std::string RowSelect(const TDBObject& r, const std::vector<TEigenschaft*>& props, bool flags,
                      bool lock, std::vector<TRowColumn>& columns);
// Binds the key and, for the flags, the property values.
void BindRowSelect(TIBSQL& q, const TDBObject& r, const std::vector<TRowColumn>& columns);

class TUpdatedRow {
public:
    // Reads the columns the record's update writes in tr, with the statement
    // in slot, kept prepared for the record's next update.
    TUpdatedRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr, bool flags, bool lock,
                std::unique_ptr<TIBSQL>& slot);
    ~TUpdatedRow();
    TUpdatedRow(const TUpdatedRow&) = delete;
    TUpdatedRow& operator=(const TUpdatedRow&) = delete;

    bool Found() const;
    // The columns, one per property the update writes, in list order.
    std::size_t Count() const { return columns_.size(); }
    TEigenschaft& Property(std::size_t i) const { return *columns_.at(i).e; }
    TIBXSQLVAR& Column(std::size_t i) const;
    Variant Value(std::size_t i) const;
    // What column i keeps of v written to it (SqlVarKeptValue).
    Variant Kept(std::size_t i, const Variant& v) const;
    // The flag: the column holds the value the property writes.
    bool HoldsWritten(std::size_t i) const;
    // A blob column's content, read at the first call.
    TBlobColumnContent& Blob(std::size_t i);

private:
    TIBSQL* q_;
    std::vector<TRowColumn> columns_;
    std::vector<std::unique_ptr<TBlobColumnContent>> blobs_;
};
