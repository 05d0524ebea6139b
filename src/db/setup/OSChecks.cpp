#include "db/setup/OSChecks.h"

// A Linux system is not of the NT family.
bool IsVistaOrLater()
{
    return false;
}

// Settings writes are never redirected per user here.
int GetVirtualizationState()
{
    return 0;
}

bool IsNotVirtualized()
{
    return GetVirtualizationState() != 1;
}

// A native process: no emulation layer, no settings redirection.
bool IsWow64()
{
    return false;
}
