#pragma once
// A raw file shorter than the signal its examination stored (a copy that
// broke off, a full disk): what is missing, in words for the user.

#include <cstdint>
#include <string>

// The message for the raw file datei of vorhanden bytes whose examination
// stored erwartet bytes, with the time the missing bytes held at
// bytesProSekunde (left out when that is not known); empty when nothing
// is missing or the length is not known.
std::string FehlendeRohdatenText(const std::string& datei, int64_t erwartet, int64_t vorhanden,
                                 int64_t bytesProSekunde);

// The size of a raw file whose samples start at datenOffset and hold a
// recording of that many seconds; 0 when a value is not known.
int64_t RohdatenGroesseAusDauer(int64_t datenOffset, double sekunden, int abtastRate, int kanaele,
                                int bytesProPunkt);
