#include "platform/ui/KeptCopyOffer.h"

#include <ctime>
#include <exception>
#include <optional>

#include "platform/rtl/KeptCopy.h"
#include "platform/rtl/Resources.h"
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

}  // namespace

bool KeptCopyOffered(const std::string& file)
{
    const std::optional<TDamagedFile> beschaedigt = DamagedByAKilledWrite(file);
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
