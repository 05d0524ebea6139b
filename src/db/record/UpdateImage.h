#pragma once
// What an update changed, kept to settle a commit whose answer is lost: for
// each record the update wrote, the columns whose value it changed, each
// with what the row held before the transaction (a blob by its digest). The
// row is read in the update's own transaction just before its update
// statement runs, and only while an image is taken for that transaction; a
// record written twice keeps what its first statement found.

#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBTransaction;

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

    // A record's update calls it in tr right before its statement runs.
    static void BeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr);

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
    void Note(TDBObject& record, TIBDatabase& db, TIBTransaction& tr);
    TUpdateOutcome SettleRow(TIBDatabase& db, TRow& row);

    const TIBTransaction& tr_;
    TUpdateImage* previous_;
    std::vector<TRow> rows_;
};
