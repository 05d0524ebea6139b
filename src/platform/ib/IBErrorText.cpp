/*
 * Turns the error codes of a failed database call into the German sentence the user reads. Known
 * codes are looked up in one table, and a status without a known code gets a general sentence with
 * its first code. Lost and failed connections and vanished blobs have sentences of their own,
 * which the caller picks.
 */
#include "platform/ib/IBErrorText.h"

#include <ibase.h>

#include <utility>

namespace {

// Brings its own leading space, so an empty name leaves no double blank in the sentence.
std::string Benannt(const std::string& name)
{
    return name.empty() ? std::string() : " " + name;
}

// The errors a user can act on; the first code the status carries wins.
const std::pair<intptr_t, const char*> kTexte[] = {
    {isc_unique_key_violation, "Ein Datensatz mit diesem Schlüssel ist schon vorhanden."},
    {isc_no_dup, "Ein Datensatz mit diesem Schlüssel ist schon vorhanden."},
    {isc_lock_conflict, "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert."},
    {isc_update_conflict, "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert."},
    {isc_deadlock, "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert."},
    {isc_read_conflict, "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert."},
    {isc_string_truncation, "Der Wert ist zu lang für das Feld."},
    {isc_numeric_out_of_range, "Der Wert liegt außerhalb des Bereichs des Feldes."},
    {isc_convert_error, "Der Wert passt nicht zum Typ des Feldes."},
    {isc_foreign_key_target_doesnt_exist,
     "Der Datensatz, auf den sich dieser bezieht, ist nicht mehr vorhanden."},
    {isc_foreign_key_references_present,
     "Der Datensatz kann nicht gelöscht werden, weil andere Datensätze auf ihn verweisen."},
};

}  // namespace

std::string LostConnectionText(const std::string& databaseName)
{
    return "Die Verbindung zur Datenbank" + Benannt(databaseName) + " ist verloren gegangen.";
}

std::string ConnectFailedText(const std::string& databaseName)
{
    return "Die Verbindung zur Datenbank" + Benannt(databaseName) +
           " konnte nicht hergestellt werden.";
}

std::string BlobGoneText()
{
    return "Die Daten wurden beim Lesen gerade an einem anderen Arbeitsplatz geändert und konnten "
           "nicht gelesen werden. Bitte versuchen Sie es noch einmal.";
}

std::string EngineErrorText(const std::vector<intptr_t>& codes)
{
    // The order of the status decides, not that of the table: isc_convert_error followed by
    // isc_no_dup gives the conversion text, although isc_no_dup stands earlier in the table.
    for (const intptr_t code : codes)
        for (const auto& [bekannt, text] : kTexte)
            if (code == bekannt)
                return text;
    // An empty list is reported as code 0, since front() needs at least one element.
    const intptr_t erster = codes.empty() ? 0 : codes.front();
    return "Die Datenbank hat einen Fehler gemeldet (Fehlercode " + std::to_string(erster) + ").";
}
