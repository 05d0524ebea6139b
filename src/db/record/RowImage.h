#pragma once
// What a record last read from or stored into its row, for each column its
// update writes: the value, a blob by its digest. The update compares the
// row with it (UpdateCheck.h), so that no value another workstation stored
// in between is overwritten unseen.
//
// An update in a transaction the record does not end is not known to stay:
// until that transaction confirms its commit, the image also keeps what the
// row held before the update, for the columns the update changed. A row
// holding either counts as unchanged by others, and a value the record
// wrote there counts as the user's change (never silently replaced).

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;
class TRecordTransaction;

struct TRowImage {
    struct TColumn {
        TEigenschaft* e;
        Variant value;       // a value column's
        std::string digest;  // a blob column's (BlobDigest)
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
};

// What e holds, in the image's form.
TRowImage::TColumn HeldByRecord(TEigenschaft& e);
// Two columns of one property hold the same (SameColumnValue, or the digest).
bool SameColumn(const TRowImage::TColumn& a, const TRowImage::TColumn& b);

// The properties the record's update writes, in list order.
std::vector<TEigenschaft*> UpdatedProperties(const TDBObject& record);

// After the record's row was read in database, or stored there and
// committed: its image of the row from the values it holds now. Forgets
// the values it was told of.
void TakeRowImage(TDBObject& record, const std::string& database);
// After the record's row was stored in database in t: in a transaction of
// the operation's own, committed, as TakeRowImage; in the caller's, until
// it confirms its commit, with what the row held before (held; empty for an
// insert; null where the update did not read the row: the image is then
// used only once the commit is confirmed).
void TakeStoredRowImage(TDBObject& record, const std::string& database, const TRecordTransaction& t,
                        const std::vector<TRowImage::TColumn>* held);

// The image of the row the record's key names in database; null when the
// record holds none to go by there (a key set by hand, a record never read
// or stored, or stored unread in a transaction still open).
const TRowImage* RowImageFor(const TDBObject& record, const std::string& database);
// Whether the record took an image of the row its key names.
bool HasRowImage(const TDBObject& record);
// The same, read or stored with its commit confirmed.
bool HasCommittedRowImage(const TDBObject& record);
// The column of e among columns, or null.
const TRowImage::TColumn* ImageColumn(const std::vector<TRowImage::TColumn>& columns,
                                      const TEigenschaft& e);
// What the row held before an update of e whose commit is not confirmed.
const TRowImage::TColumn* UncommittedBefore(const TRowImage& image, const TEigenschaft& e);
