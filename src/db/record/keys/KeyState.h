#pragma once
// What records knew of their keys before an attempt to store them: key,
// new-record flag, where the key came from, their unsettled inserts and their
// image of the row (with bFK their foreign keys too), to put back when the
// attempt is undone.

#include <optional>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "platform/rtl/Variant.h"

class KeyState {
public:
    explicit KeyState(const std::vector<TDBObject*>& records, bool bFK = false);
    void Restore() const;
    // The same after an insert whose commit answer was lost while its rows
    // could not be looked up: a record the attempt inserted (new before, or
    // under another key) keeps its image of the row it wrote there, no
    // commit confirming it (RowImage.h).
    void RestoreKeepingInsertedRows() const;

private:
    struct Entry {
        TDBObject* record;
        Variant key;
        bool neu;
        std::optional<TDBObject::TDatabaseKey> origin;
        std::vector<TDBObject::TDatabaseKey> unsettled;
        std::optional<TRowImage> image;
        std::vector<Variant> fks;
    };
    static void Restore(const Entry& s);

    std::vector<Entry> saved_;
};
