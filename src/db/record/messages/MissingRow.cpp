#include "db/record/messages/MissingRow.h"

#include <strings.h>

#include "db/record/conflict/RowImage.h"
#include "db/record/object/edcDBObject.h"

namespace {

struct TKind {
    const char* table;
    const char* words;
};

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

}  // namespace

std::string RecordKindWords(const TDBObject& record)
{
    for (const TKind& kind : kKinds)
        if (strcasecmp(record.asTabellenname.c_str(), kind.table) == 0)
            return kind.words;
    return PartOfExamination(record) ? "Die Untersuchung" : "Der Datensatz";
}

std::string MissingRowText(const TDBObject& record, bool write)
{
    std::string text = RecordKindWords(record);
    text += HasCommittedRowImage(record) ? kGeloescht : kNichtVorhanden;
    return text + (write ? "; die Änderungen können nicht gespeichert werden." : ".");
}

std::string UnsettledRowMissingText(const TDBObject& record)
{
    const std::string words = RecordKindWords(record);
    const std::string er = KindPronoun(words, false);
    return words + kNichtVorhanden + ": Entweder wurde " + er + " nicht gespeichert, oder " + er +
           kGeloescht + ". Erneutes Speichern legt " + KindPronoun(words, true) + " neu an.";
}

std::string KindPronoun(const std::string& words, bool accusative)
{
    if (words.starts_with("Die "))
        return "sie";
    if (words.starts_with("Das "))
        return "es";
    return accusative ? "ihn" : "er";
}
