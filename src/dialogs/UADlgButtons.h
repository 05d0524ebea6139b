#pragma once
// Buttons of the examination selection dialog, chosen by its creator.

#include <cstdint>
#include <set>

enum _TUADlgButton : uint8_t {
    uadbSchliessen,
    uadbAuswaehlen,
    uadbHilfe,
    uadbLoeschen,
    uadbEditieren,
    uadbAnzeigen,
    uadbDrucken,
    uadbXDTExp
};
using TUADlgButtons = std::set<_TUADlgButton>;
