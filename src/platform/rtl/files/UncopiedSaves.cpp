/*
 * Holds one list for the whole process of saves made without a local copy, and words the message
 * for each.
 */
#include "platform/rtl/files/UncopiedSaves.h"

#include <utility>

#include "platform/rtl/files/SaveNotes.h"
#include "platform/rtl/Strings.h"

namespace {

TSaveNotes<TUncopiedSave> noted;

}  // namespace

void NoteUncopiedSave(TUncopiedSave save)
{
    // The first save's reason stays until taken; later ones of that file are dropped.
    noted.Note(std::move(save),
               [](const TUncopiedSave& a, const TUncopiedSave& b) { return a.file == b.file; });
}

std::vector<TUncopiedSave> TakeUncopiedSaves()
{
    return noted.Take();
}

std::string UncopiedSaveText(const TUncopiedSave& save)
{
    // The reason follows the full stop directly, so it brings its own blank.
    return Format(
        "Die Datei %s wurde gespeichert. Für ihren bisherigen Inhalt konnte an diesem "
        "Arbeitsplatz keine Sicherungskopie angelegt werden; nur die Datei selbst hat ihn "
        "behalten, bis das Speichern abgeschlossen war.%s",
        save.file, save.why);
}
