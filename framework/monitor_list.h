// The display's monitors as the system lists them, for the cover windows and for ScrGetMonitors.
#pragma once

#include <windows.h>

constexpr int maxMonitors = 16;

struct MonitorPlace {
    RECT rect;     // in virtual-screen coordinates; the primary's top-left corner is (0, 0)
    bool primary;  // the monitor whose top-left corner is (0, 0)
};

// Fills up to maxMonitors places, the primary first; returns how many. A system without a list of monitors (one
// that predates them) has one, the screen.
int ListMonitors(MonitorPlace* places);
