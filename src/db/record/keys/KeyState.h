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
    std::vector<Entry> saved_;
};
