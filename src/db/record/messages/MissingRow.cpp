/*
 * Builds the German sentences about a row that is missing. A record's table, or failing that its
 * foreign keys, gives the kind words such as "Der Patient", and the article they begin with then
 * decides the pronouns. The text functions join these pieces with the shared phrases below.
 */
#include "db/record/messages/MissingRow.h"

#include <strings.h>

#include <cctype>

#include "db/record/conflict/RowImage.h"
#include "db/record/object/edcDBObject.h"

namespace {

struct TKind {
    const char* table;
    const char* words;
};

// Names are compared without regard to case. The grammar helpers go by the leading "Die " or "Das
// " and treat anything else as masculine, so a new entry needs its article in front.
constexpr TKind kKinds[] = {
    {"tbPatient_", "Der Patient"},
    {"tbPatTrADat_", "Der Patient"},
    {"tbPatTrKDat_", "Der Patient"},
    {"tbPatEreignis_", "Die Untersuchung"},
    {"tbRTrainGruppe_", "Die Trainingsgruppe"},
    {"tbLastprofil_", "Das Lastprofil"},
};

// A part of an examination carries the key of its event row.
bool PartOfExamination(const TDBObject& record)
{
    for (int i = 0; i < record.elForeignKeys->Count(); ++i)
        if (strcasecmp(record.elForeignKeys->EigenschaftAt(i)->asFeldname.c_str(),
                       "vcPatEreignisSur_") == 0)
            return true;
    return false;
}

constexpr const char* kNichtVorhanden = " ist in der Datenbank nicht vorhanden";
constexpr const char* kGeloescht = " wurde inzwischen an einem anderen Arbeitsplatz gelöscht";

// The words of a table's rows; null for a table of no kind of its own.
const char* TableKindWords(const std::string& table)
{
    for (const TKind& kind : kKinds)
        if (strcasecmp(table.c_str(), kind.table) == 0)
            return kind.words;
    return nullptr;
}

// "dem" of "Der Patient", "der" of "Die Untersuchung": the relative pronoun after "zu".
std::string DativeRelative(const std::string& words)
{
    // "Der" and "Das" share the dative "dem", so only "Die " needs a case of its own.
    return words.starts_with("Die ") ? "der" : "dem";
}

}  // namespace

std::string RecordKindWords(const TDBObject& record)
{
    // The table decides first; the foreign keys are searched only for a table that is not listed.
    if (const char* words = TableKindWords(record.asTabellenname))
        return words;
    return PartOfExamination(record) ? "Die Untersuchung" : "Der Datensatz";
}

std::string MissingRowText(const TDBObject& record, bool write)
{
    std::string text = RecordKindWords(record);
    // A committed image shows that the row once existed, so its absence is told as a deletion;
    // without one only the absence itself is stated.
    text += HasCommittedRowImage(record) ? kGeloescht : kNichtVorhanden;
    return text + (write ? "; die Änderungen können nicht gespeichert werden." : ".");
}

std::string UnsettledRowMissingText(const TDBObject& record)
{
    const std::string words = RecordKindWords(record);
    const std::string er = KindPronoun(words, false);
    // For a record of tbPatEreignis_ this reads "Die Untersuchung ist in der Datenbank nicht
    // vorhanden: Entweder wurde sie nicht gespeichert, oder sie wurde inzwischen ...". For a
    // patient, "er" stands in the first two places and "ihn" in the last.
    return words + kNichtVorhanden + ": Entweder wurde " + er + " nicht gespeichert, oder " + er +
           kGeloescht + ". Erneutes Speichern legt " + KindPronoun(words, true) + " neu an.";
}

std::string UnsettledRowParentMissingText(const TDBObject& record, const std::string& parentTable)
{
    const std::string words = RecordKindWords(record);
    const char* known = TableKindWords(parentTable);
    const std::string parent = known ? known : "Der Datensatz";
    // An examination whose tbPatient_ row is gone gives "..., und der Patient, zu dem sie gehört,
    // wurde inzwischen gelöscht." The relative pronoun follows the parent's gender, the personal
    // one the record's.
    return words + kNichtVorhanden + ", und " + KindInSentence(parent) + ", zu " +
           DativeRelative(parent) + " " + KindPronoun(words, false) +
           " gehört, wurde inzwischen gelöscht. " + words +
           " kann deshalb nicht mehr gespeichert werden.";
}

std::string KindInSentence(std::string words)
{
    if (!words.empty())
        words[0] = char(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

std::string KindPronoun(const std::string& words, bool accusative)
{
    if (words.starts_with("Die "))
        return "sie";
    if (words.starts_with("Das "))
        return "es";
    // Only the masculine form differs in the accusative; "sie" and "es" serve both cases.
    return accusative ? "ihn" : "er";
}
