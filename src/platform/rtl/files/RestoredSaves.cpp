/*
 * Holds restored saves in one list for the whole process, between the read that notes them and the
 * program that takes them, and words each for the user.
 */
#include "platform/rtl/files/RestoredSaves.h"

#include <utility>

#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/SaveNotes.h"
#include "platform/rtl/Strings.h"

namespace {

TSaveNotes<TRestoredSave> noted;

}  // namespace

void NoteRestoredSave(TRestoredSave save)
{
    noted.Note(std::move(save));
}

std::vector<TRestoredSave> TakeRestoredSaves()
{
    return noted.Take();
}

std::string RestoredSaveText(const TRestoredSave& save)
{
    // The reason in why appears only in the second text, so a save noted with writtenBack false
    // needs it filled in.
    if (save.writtenBack)
        return Format(
            "Das Speichern der Datei %s%s wurde unterbrochen; der Stand davor wurde "
            "wiederhergestellt, diese Änderungen fehlen.",
            save.file, SaveWhoText(save.mark));
    return Format(
        "Das Speichern der Datei %s%s wurde unterbrochen; der Stand davor wurde gelesen, diese "
        "Änderungen fehlen. In die Datei selbst kann er von hier aus nicht zurückgeschrieben "
        "werden (%s); sie bleibt unterbrochen, bis sie an einem Arbeitsplatz geladen wird, "
        "dessen Benutzer sie ändern darf.",
        save.file, SaveWhoText(save.mark), save.why);
}
