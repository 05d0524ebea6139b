#pragma once
// Measurements and measurement blobs for the blood-pressure tests.

#include <cstring>
#include <string>
#include <vector>

#include "abpm_fitness/edcLBDM.h"
#include "platform/rtl/DateTime.h"

inline TDateTime Uhr(int h, int m, int s = 0)
{
    return EncodeTime(h, m, s, 0);
}

inline TDateTime Am(int day, int h, int m, int s = 0)
{
    return EncodeDate(2016, 3, day) + Uhr(h, m, s);
}

inline TLBDMMesswert Messung(TDateTime when, int sys, int dias, int puls, bool excluded = false)
{
    TLBDMMesswert m{};
    m.dtZeitpunkt = when;
    m.nSys = sys;
    m.nDias = dias;
    m.nPuls = puls;
    m.bAusgeschlossen = excluded ? 1 : 0;
    return m;
}

// The blob: version, count, then the entries as they lie in memory.
inline std::string Blob(int32_t version, int32_t count, const std::vector<TLBDMMesswert>& entries)
{
    std::string b(8, '\0');
    std::memcpy(&b[0], &version, 4);
    std::memcpy(&b[4], &count, 4);
    for (const TLBDMMesswert& m : entries)
        b.append(reinterpret_cast<const char*>(&m), sizeof m);
    return b;
}

// Puts the measurements into the examination as a host does, and splits.
inline void Setze(TLangzeitBlutdruckMessung& u, const std::vector<TLBDMMesswert>& entries)
{
    u.ArraysLoeschen(true, true, true);
    for (std::size_t i = 0; i < entries.size(); ++i)
        u.Messwerte[i] = entries[i];
    u.AnzahlRoh = int32_t(entries.size());
    u.MessdatenInTagNachtSplitten();
}
