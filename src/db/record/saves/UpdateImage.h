#pragma once
// What an update changed, kept to settle a commit whose answer is lost: for
// each record the update wrote, the columns whose value it changed, each
// with what the row held before the transaction (a blob by its digest). It
// takes the row as the update reads it in its own transaction just before
// its statement runs (UpdateCheck.h); a record written twice keeps what its
// first statement found.

#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBTransaction;
class TUpdatedRow;

enum class TUpdateOutcome { Stored, NotStored, Undetermined };

class TUpdateImage {
public:
    // Notes the record updates that run in tr on this thread while it lives.
    explicit TUpdateImage(const TIBTransaction& tr);
    ~TUpdateImage();
    TUpdateImage(const TUpdateImage&) = delete;
    TUpdateImage& operator=(const TUpdateImage&) = delete;

    // Whether the rows hold what the updates wrote, asked as StoredRows asks
    // (in a transaction of its own, again while the connection is lost):
    // Stored when every written row is there and every changed column holds
    // the written value (an image of no update is stored), NotStored when
    // one holds its value from before or a row is gone, Undetermined when
    // one holds a third value. Errors pass (EIBError when the database
    // cannot be asked).
    TUpdateOutcome Settle(TIBDatabase& db);
    // Whether the record's update ran in the transaction while it lived.
    bool Noted(const TDBObject& record) const;

    // The image taken for tr on this thread, or null.
    static TUpdateImage* For(const TIBTransaction& tr);
    // A record's update in the image's transaction calls it with the row it
    // read right before its statement runs; taken are the properties that
    // took the row's value (they change nothing).
    void Note(TDBObject& record, TUpdatedRow& row, const std::vector<TEigenschaft*>& taken);

private:
    struct TChange {
        TEigenschaft* e;
        Variant before;      // a value column's
        std::string digest;  // a blob column's
    };
    struct TRow {
        TDBObject* record;
        std::vector<TChange> changes;
    };
    TUpdateOutcome SettleRow(TIBDatabase& db, TRow& row);

    const TIBTransaction& tr_;
    TUpdateImage* previous_;
    std::vector<TRow> rows_;
};
