#pragma once
// The outcomes of a lost commit answer of a new record's insert in a
// transaction of its own, and the one box each gives; saved again after
// it, the record is stored once (LostInsert.h). Where it was not stored
// while that could not be told, the next save finds its row missing, which
// it cannot tell from a row deleted since at another workstation: that save
// is told so and stores nothing, the one after stores it.

#include <cctype>
#include <string>

#include "db/record/messages/InterruptedConnection.h"
#include "platform/ib/IBTransaction.h"

struct TLostInsertCase {
    const char* was;
    TCommitFault fehler;
    bool weg;        // the database away until the lookups gave up
    bool box;        // the first save is told failed
    bool unbekannt;  // whether it was stored cannot be told
    bool fehlt;      // the next save finds the row missing
};

inline constexpr TLostInsertCase kLostInsertCases[] = {
    {"committed, database away", TCommitFault::LostAfterCommit, true, true, true, false},
    {"not committed, database away", TCommitFault::LostBeforeCommit, true, true, true, true},
    {"committed, database there", TCommitFault::LostAfterCommit, false, false, false, false},
    {"not committed, database there", TCommitFault::LostBeforeCommit, false, true, false, false},
};

// The box of the case for what was inserted (was "Der Patient", ihn "ihn")
// into the database of that name.
inline std::string LostInsertBox(const TLostInsertCase& c, const std::string& database,
                                 const std::string& was, const std::string& ihn)
{
    if (!c.unbekannt)
        return InterruptedConnectionText(database);
    return InterruptedConnectionLead(database) + " Ob " +
           char(std::tolower(static_cast<unsigned char>(was[0]))) + was.substr(1) +
           " gespeichert wurde, lässt sich nicht feststellen, solange die Datenbank nicht "
           "erreichbar ist. Erneutes Speichern legt " +
           ihn + " nicht doppelt an.";
}

// The box of a save that finds the row of such an insert missing, for what
// was inserted (was "Der Patient", er "er", ihn "ihn").
inline std::string MissingRowBox(const std::string& was, const std::string& er,
                                 const std::string& ihn)
{
    return was + " ist in der Datenbank nicht vorhanden: Entweder wurde " + er +
           " nicht gespeichert, oder " + er +
           " wurde inzwischen an einem anderen Arbeitsplatz gelöscht. Erneutes Speichern legt " +
           ihn + " neu an.";
}

// The box of a save that finds the row of such an insert missing and the row
// it refers to gone as well (was "Die Untersuchung", er "sie", of "der
// Patient", zu "dem"): no save can store it.
inline std::string ParentGoneBox(const std::string& was, const std::string& er,
                                 const std::string& of, const std::string& zu)
{
    return was + " ist in der Datenbank nicht vorhanden, und " + of + ", zu " + zu + " " + er +
           " gehört, wurde inzwischen gelöscht. " + was +
           " kann deshalb nicht mehr gespeichert werden.";
}
