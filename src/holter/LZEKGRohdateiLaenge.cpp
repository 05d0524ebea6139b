#include "holter/LZEKGRohdateiLaenge.h"

#include "platform/rtl/Strings.h"

std::string FehlendeRohdatenText(const std::string& datei, int64_t erwartet, int64_t vorhanden,
                                 int64_t bytesProSekunde)
{
    if (erwartet <= 0 || vorhanden >= erwartet)
        return {};
    const int64_t fehlt = erwartet - vorhanden;
    std::string text = Format("Das Rohdatenfile %s ist unvollständig: Es fehlen %lld von %lld Bytes",
                              datei, static_cast<long long>(fehlt), static_cast<long long>(erwartet));
    if (bytesProSekunde > 0) {
        const int64_t sekunden = (fehlt + bytesProSekunde / 2) / bytesProSekunde;
        text += Format(", das sind die letzten %lld:%02d:%02d h der Aufzeichnung",
                       static_cast<long long>(sekunden / 3600), int(sekunden / 60 % 60),
                       int(sekunden % 60));
    }
    return text + ". Die Untersuchung wird mit dem vorhandenen Signal geöffnet.";
}
