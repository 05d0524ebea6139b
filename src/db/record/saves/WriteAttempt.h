#pragma once
// An attempt to store records in a transaction that may be undone (rolled
// back to a savepoint, or with the transaction): each record it writes
// notes its key state once, before its first change, and unless the
// attempt is kept every one is put back as it was before the attempt,
// whichever records they were. A kept attempt hands its notes on to the
// attempt around it in the same transaction, which may still be undone.
// What a record took from its row during the attempt (UpdateCheck.h) stays
// in its image when the attempt is undone: the record keeps the values.

#include <vector>

#include "db/record/keys/KeyState.h"

class TDBObject;
class TIBTransaction;

class TWriteAttempt {
public:
    // Notes the records written in tr on this thread while it lives.
    explicit TWriteAttempt(const TIBTransaction& tr);
    // Undoes the attempt unless it was kept.
    ~TWriteAttempt();
    TWriteAttempt(const TWriteAttempt&) = delete;
    TWriteAttempt& operator=(const TWriteAttempt&) = delete;

    // What was written stays; an attempt around it in the same transaction
    // may still undo it.
    void Keep() { kept_ = true; }

    // A write in tr calls it before it changes any of records (a composite
    // for itself and the records it owns); a record keeps its first note.
    static void BeforeWrite(const std::vector<TDBObject*>& records, const TIBTransaction* tr);
    // A write in tr calls it when the record took a column's value from its
    // row.
    static void Took(TDBObject& record, const TRowImage::TColumn& column, const TIBTransaction& tr);

private:
    struct TNote {
        TDBObject* record;
        KeyState before;
        std::vector<TRowImage::TColumn> taken;
        void Restore() const;
    };
    TNote* NoteOf(const TDBObject* record);
    bool Noted(const TDBObject* record) const;
    TWriteAttempt* Enclosing(const TIBTransaction& tr);

    const TIBTransaction& tr_;
    TWriteAttempt* previous_;
    std::vector<TNote> notes_;
    bool kept_ = false;
};
