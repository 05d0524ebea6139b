/*
 * Words the shortfall of a raw file for the user and computes the size a recording of known length
 * should have. Both functions are pure calculations that answer unusable input with an empty text
 * or 0.
 */
#include "holter/LZEKGRohdateiLaenge.h"

#include <cstdint>
#include <cmath>

#include "platform/rtl/Strings.h"

std::string FehlendeRohdatenText(const std::string& datei, int64_t erwartet, int64_t vorhanden,
                                 int64_t bytesProSekunde)
{
    if (erwartet <= 0 || vorhanden >= erwartet)
        return {};
    const int64_t fehlt = erwartet - vorhanden;
    std::string text =
        Format("Das Rohdatenfile %s ist unvollständig: Es fehlen %lld von %lld Bytes", datei,
               static_cast<long long>(fehlt), static_cast<long long>(erwartet));
    if (bytesProSekunde > 0) {
        // Half a second's bytes are added to round to the nearest second: 1500 bytes at 1000 per
        // second give 2, shown as 0:00:02.
        const int64_t sekunden = (fehlt + bytesProSekunde / 2) / bytesProSekunde;
        text += Format(", das sind die letzten %lld:%02d:%02d h der Aufzeichnung",
                       static_cast<long long>(sekunden / 3600), int(sekunden / 60 % 60),
                       int(sekunden % 60));
    }
    return text + ". Die Untersuchung wird mit dem vorhandenen Signal geöffnet.";
}

int64_t RohdatenGroesseAusDauer(int64_t datenOffset, double sekunden, int abtastRate, int kanaele,
                                int bytesProPunkt)
{
    // The negated comparison also rejects NaN, which a plain sekunden <= 0.0 would let through.
    if (datenOffset < 0 || !(sekunden > 0.0) || abtastRate <= 0 || kanaele <= 0 ||
        bytesProPunkt <= 0)
        return 0;
    const double punkte = std::round(sekunden * abtastRate);
    const double groesse = double(datenOffset) + punkte * kanaele * bytesProPunkt;
    // double(INT64_MAX) rounds up to 2^63, so the strict comparison keeps the cast in range.
    return groesse < double(INT64_MAX) ? int64_t(groesse) : 0;
}
