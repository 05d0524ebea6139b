/*
 * Looks a text up in the string table first and falls back to a built-in German one; an id known
 * to neither gives an empty text.
 */
#include "db/update/UpdateTexts.h"

#include "platform/rtl/Resources.h"

std::string UpdateText(int id)
{
    std::string text = LoadStr(id);
    if (!text.empty())
        return text;
    switch (id) {
    case 15101: return "Fehler";
    case 15340: return "Aktualisierung der Datenbankstruktur Schritt %d";
    case 15341: return "Aktualisierung der Texte";
    case 15342:
        // RunScript fills these in order: script name, error, SQL, line.
        return "Fehler beim Ausführen des Update-Skriptes %s\nFehler: %s\nSQL: %s\nZeile: %d";
    case 15421: return "Programm";
    case 15422: return "Beschreibung Programm";
    default: return text;
    }
}
