#pragma once
// Whether a copy of an examination in another database holds the state the
// source's records hold now: their creation user and time, and every value
// and blob content, save what the copy and the transfer write themselves
// (event code, program name and version, export flag) and the keys.

#include <string>
#include <vector>

class TDBObject;
class TIBDatabase;

// A child record of the source and the event code its copy carries.
struct TCopiedChild {
    TDBObject* record;
    std::string code;
};

// True when the event row of copyKey in db holds eventRow's values and,
// for each child, exactly one row of that event and code holds the child's.
// Errors pass (EIBError when the database cannot be asked).
bool CopyHoldsState(TIBDatabase& db, const std::string& copyKey, TDBObject& eventRow,
                    const std::vector<TCopiedChild>& children);
