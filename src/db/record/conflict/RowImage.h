#pragma once
// What a record last read from or stored into its row, for each column its
// update writes: the value as the row keeps it (a float column's 82.1 as
// 82.0999984741211) beside the value the record held then, a blob by its
// digest; and the row's record version where it tells the row unchanged
// since. The update compares the row with it (UpdateCheck.h), so that no
// value another workstation stored in between is overwritten unseen.
//
// An update in a transaction the record does not end is not known to stay:
// until that transaction confirms its commit, the image also keeps what the
// row held before the update, for the columns the update changed. A row
// holding either counts as unchanged by others, and a value the record
// wrote there counts as the user's change (never silently replaced).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;
class TIBSQL;
class TRecordTransaction;

// A row's record version as a read in a later transaction than the one
// that wrote the row gave it, with the attachment it was read on
// (TIBDatabase::Attachment): transaction numbers start again after a
// restore or with an older copy of the file, which no attachment outlives.
struct TRowVersion {
    int64_t number = 0;
    uint64_t attachment = 0;
};

struct TRowImage {
    struct TColumn {
        TEigenschaft* e;
        Variant value;       // what a value column holds
        std::string digest;  // what a blob column holds (BlobDigest)
        Variant held;        // the value the record held then
    };
    struct TUncommitted {
        bool committed = false;    // the transaction confirmed its commit
        bool beforeKnown = false;  // the update read the row before
        std::vector<TColumn> before;
    };
    std::string key;       // the row's key
    std::string database;  // and its database (DatabaseMark.h)
    std::vector<TColumn> columns;
    std::shared_ptr<TUncommitted> uncommitted;  // null: read, or stored and committed
    // The row's record version where a read took the image and the row was
    // then written by an ended transaction: while the row has it, it holds
    // the columns above. None after a write: a trigger, another record
    // object or a statement of the writing transaction may have written the
    // row after it, with that transaction's number all the same.
    std::optional<TRowVersion> version;
};

// The row as a statement that read or wrote it returned it: a value per
// value column (in the record's form where the statement gave none) and its
// record version where a read told one.
struct TReturnedRow {
    std::vector<std::pair<const TEigenschaft*, Variant>> values;
    std::optional<TRowVersion> version;
};

// What e holds, in the image's form.
TRowImage::TColumn HeldByRecord(TEigenschaft& e);
// Two columns of one property hold the same (SameColumnValue, or the digest).
bool SameColumn(const TRowImage::TColumn& a, const TRowImage::TColumn& b);
// Whether the record's value of e (here, HeldByRecord) is the one it held
// when the image column seen was taken: the user left it as it was.
bool UnchangedSince(const TRowImage::TColumn& here, const TRowImage::TColumn& seen);

// The properties the record's update writes, in list order.
std::vector<TEigenschaft*> UpdatedProperties(const TDBObject& record);

// The record version column a read of the row adds (RowVersionColumn): null
// where the version is the reading transaction's own.
extern const char* const kRowVersionColumn;
std::string RowVersionColumn();
// The row as q read it, with RowVersionColumn among its columns (values
// missing in q are taken as the record holds them).
TReturnedRow ReturnedRow(TIBSQL& q, const TDBObject& record);
// The row as q wrote it: each value as its column keeps it
// (TIBSQL::KeptParamValue), no record version.
TReturnedRow WrittenRow(TIBSQL& q, const TDBObject& record);
// The record version q read, where it told one, on q's attachment.
std::optional<TRowVersion> RowVersion(TIBSQL& q);

// After the record's row was read in database (its values now the
// record's), or stored there and committed: its image of the row. Forgets
// the values it was told of.
void TakeRowImage(TDBObject& record, const std::string& database, const TReturnedRow& row);
// After the record's row was stored in database in t: in a transaction of
// the operation's own, committed, as TakeRowImage; in the caller's, until
// it confirms its commit, with what the row held before (held; empty for an
// insert; null where the update did not read the row: the image is then
// used only once the commit is confirmed).
void TakeStoredRowImage(TDBObject& record, const std::string& database, const TRecordTransaction& t,
                        const std::vector<TRowImage::TColumn>* held, const TReturnedRow& row);
// A column the record read or took from its row alone, its value now the
// record's: the image holds it too (until the image is taken anew; an
// attempt undone keeps what the record took: WriteAttempt.h).
void NoteRowColumn(TDBObject& record, const TRowImage::TColumn& column);

// The image of the row the record's key names in database; null when the
// record holds none to go by there (a key set by hand, a record never read
// or stored, or stored unread in a transaction still open).
const TRowImage* RowImageFor(const TDBObject& record, const std::string& database);
// Whether the record took an image of the row its key names.
bool HasRowImage(const TDBObject& record);
// The same, read or stored with its commit confirmed.
bool HasCommittedRowImage(const TDBObject& record);
// The record version at which the row holds the image's columns, where an
// update on attachment (TIBDatabase::Attachment) may go by it alone: null
// where no read gave one, or the version was read on another attachment.
std::optional<int64_t> CertainRowVersion(const TRowImage& image, uint64_t attachment);
// The column of e among columns, or null.
const TRowImage::TColumn* ImageColumn(const std::vector<TRowImage::TColumn>& columns,
                                      const TEigenschaft& e);
// What the row held before an update of e whose commit is not confirmed.
const TRowImage::TColumn* UncommittedBefore(const TRowImage& image, const TEigenschaft& e);
