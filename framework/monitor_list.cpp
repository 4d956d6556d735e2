// The display's monitors. The calls that list them came with Windows 98: they are looked up at run time, so that
// the program still loads where they are missing, and there the screen is the one monitor.
#include "framework/monitor_list.h"

namespace {

using EnumMonitorsCall = BOOL(WINAPI*)(HDC, LPCRECT, MONITORENUMPROC, LPARAM);
using MonitorInfoCall = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);

struct Listing {
    MonitorInfoCall monitorInfo;
    MonitorPlace* places;
    int count;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* listing = reinterpret_cast<Listing*>(data);
    if (listing->count >= maxMonitors)
        return FALSE;
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!listing->monitorInfo(monitor, &info))
        return TRUE;
    MonitorPlace& place = listing->places[listing->count++];
    place.rect = info.rcMonitor;
    place.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    return TRUE;
}

int ScreenAlone(MonitorPlace* places) {
    places[0].rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    places[0].primary = true;
    return 1;
}

void PutPrimaryFirst(MonitorPlace* places, int count) {
    for (int index = 1; index < count; ++index) {
        if (!places[index].primary)
            continue;
        MonitorPlace primary = places[index];
        for (int later = index; later > 0; --later) places[later] = places[later - 1];
        places[0] = primary;
        return;
    }
}

// Through a pointer to a function without parameters, as the platform hands it out, to the call's own type.
template <typename Call>
Call EntryOf(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

int ListMonitors(MonitorPlace* places) {
    HMODULE user = GetModuleHandleA("user32.dll");
    auto enumMonitors = EntryOf<EnumMonitorsCall>(user, "EnumDisplayMonitors");
    auto monitorInfo = EntryOf<MonitorInfoCall>(user, "GetMonitorInfoA");
    if (!enumMonitors || !monitorInfo)
        return ScreenAlone(places);
    Listing listing = {monitorInfo, places, 0};
    enumMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&listing));
    if (listing.count == 0)
        return ScreenAlone(places);
    PutPrimaryFirst(places, listing.count);
    return listing.count;
}
