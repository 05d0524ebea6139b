#include "platform/ui/KeptCopyOffer.h"

#include <exception>

#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBox.h"

namespace {

// Asks whether the copy is to come back, and brings it back; false where
// the user declines or it cannot be written back (told).
bool CopyTakenBack(const TCutOffSave& save)
{
    const std::string frage = Format(
        "Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen; die Datei "
        "ist seitdem unvollständig. Der Stand vor dem Speichern ist in der Datei %s "
        "erhalten.\n\nSoll dieser Stand wiederhergestellt werden?",
        save.file, SaveTimeText(save.mark.time), save.keptCopy);
    if (MessageBox(frage, LoadStr(15102), MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) != IDYES)
        return false;
    try {
        // Saved since by another: nothing to bring back, the file is read.
        RestoreKeptCopy(save);
        return true;
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return false;
    }
}

}  // namespace

std::optional<std::string> LoadSavedFile(const std::string& file)
{
    for (bool offered = false;; offered = true) {
        try {
            return ReadSavedFile(file);
        } catch (const ESaveCutOff& e) {
            if (e.Save().keptCopy.empty() || offered) {
                MessageBox(e.Message(), LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
                return std::nullopt;
            }
            if (!CopyTakenBack(e.Save()))
                return std::nullopt;
        }
    }
}
