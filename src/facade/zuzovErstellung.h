#pragma once
// What an examination and its children held before an insert gave them
// other values: their creation user and date, their keys.

#include <vector>

#include "db/record/object/edcDBObject.h"
#include "records/CompositeSteps.h"
#include "records/edcUntersuchung.h"

// The examination row, then its children.
inline std::vector<TDBObject*> Datensaetze(TUntersuchung& u)
{
    std::vector<TDBObject*> records{&u};
    records.insert(records.end(), u.lDBObjects.begin(), u.lDBObjects.end());
    return records;
}

// The creation user and date, written back after the insert.
class TErstellung {
public:
    explicit TErstellung(TUntersuchung& u)
    {
        for (TDBObject* r : Datensaetze(u))
            eintraege_.push_back(
                {r, r->VFName("CreateUser")->vWert, r->VFName("CreateDatum")->vWert});
    }
    void Zurueckschreiben() const
    {
        for (const Eintrag& e : eintraege_) {
            e.record->VFName("CreateUser")->vWert = e.user;
            e.record->VFName("CreateDatum")->vWert = e.datum;
        }
    }

private:
    struct Eintrag {
        TDBObject* record;
        Variant user, datum;
    };
    std::vector<Eintrag> eintraege_;
};

// The keys and new-record flags, put back after a copy gave them the
// destination's, with what the records knew of their keys.
class TSchluessel {
public:
    explicit TSchluessel(TUntersuchung& u) : stand_(Datensaetze(u)) {}
    void Zurueck() const { stand_.Restore(); }

private:
    KeyState stand_;
};
