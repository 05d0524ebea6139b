#include "platform/ui/KeptCopyOffer.h"

#include <ctime>
#include <exception>
#include <optional>

#include "platform/rtl/KeptCopy.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"

namespace {

std::string Zeitpunkt(time_t t)
{
    struct tm lokal {};
    char text[32] = "";
    if (localtime_r(&t, &lokal))
        std::strftime(text, sizeof text, "%d.%m.%Y um %H:%M", &lokal);
    return text;
}

// Judged under the file's shared lock: a save in progress, which holds the
// lock with its copy kept and the file half written, is waited for and
// never taken for one that was killed. A file that cannot be opened or is
// still locked after the wait is left to the load, which tells it.
std::optional<TDamagedFile> DamagedUnlessSaving(const std::string& file)
{
    try {
        const TFileStream held(file, fmOpenRead | fmShareDenyWrite);
        return DamagedByAKilledWrite(file);
    } catch (const EFOpenError&) {
        return std::nullopt;
    }
}

}  // namespace

bool KeptCopyOffered(const std::string& file)
{
    const std::optional<TDamagedFile> beschaedigt = DamagedUnlessSaving(file);
    if (!beschaedigt)
        return true;
    const std::string frage = Format(
        "Das Speichern der Datei %s wurde an diesem Arbeitsplatz am %s unterbrochen. Die Datei "
        "hat seitdem weder ihren Stand davor noch den neuen; zuletzt geändert wurde sie am %s. "
        "Der Stand vor dem Speichern ist in der Datei %s erhalten.\n\nSoll dieser Stand "
        "wiederhergestellt werden?",
        beschaedigt->file, Zeitpunkt(beschaedigt->interrupted), Zeitpunkt(beschaedigt->changed),
        beschaedigt->copy);
    if (MessageBox(frage, LoadStr(15102), MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) != IDYES)
        return false;
    try {
        RestoreKeptCopy(*beschaedigt);
        return true;
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return false;
    }
}
