#pragma once
// The desktop's top-level windows with the process that owns each, as the
// X11 window manager lists them. Other displays (Wayland, offscreen) let
// no program see other programs' windows.

#include <cstdint>
#include <vector>

struct TTopLevelWindow {
    uint32_t Handle = 0;
    int ProcessId = 0;
};

// Fills windows from every screen's client list; windows that name no
// process are left out. False when the display is not an X11 display.
bool ListTopLevelWindows(std::vector<TTopLevelWindow>& windows);
