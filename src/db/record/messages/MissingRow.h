#pragma once
// What a user is told of a record whose row is not in the database: the
// record's kind in the user's words, never its key or table.

#include <string>

#include "platform/rtl/Exception.h"

class TDBObject;

// A record's row that is not in the database, told in MissingRowText.
ORVANO_DECLARE_EXCEPTION(EDatensatzFehlt, Exception);

// "Der Patient" (with the records a patient owns), "Die Untersuchung" (its
// event row and the rows of its parts), "Die Trainingsgruppe", "Das
// Lastprofil"; "Der Datensatz" for any other record.
std::string RecordKindWords(const TDBObject& record);

// For a record whose row was read, or stored and committed, before: deleted
// in between at another workstation; otherwise not in the database. A write adds that the
// changes cannot be stored.
std::string MissingRowText(const TDBObject& record, bool write);

// For a record whose insert may be stored (its commit answer was lost while
// its row could not be looked up: UnsettledInsert.h), saved again where that
// row is missing: it was not stored, or deleted since at another
// workstation; saved once more, it is stored anew.
std::string UnsettledRowMissingText(const TDBObject& record);
// For such a record whose row is missing where a row it refers to (of
// parentTable) is gone as well: no save can store it again.
std::string UnsettledRowParentMissingText(const TDBObject& record, const std::string& parentTable);

// What words names in the way of RecordKindWords, inside a sentence ("der
// Patient").
std::string KindInSentence(std::string words);

// The pronoun for what words names in the way of RecordKindWords ("Der
// Patient": "er", accusative "ihn"; "Die Untersuchung", "Die Datensätze":
// "sie"; "Das Lastprofil": "es").
std::string KindPronoun(const std::string& words, bool accusative);
