// Where a saver's picture can be seen, and how a frame gets there. Under Wine a child window of another process's
// window shows nothing drawn through its own device context, so a frame for it is copied through the screen at
// the child's place instead, clipped to what of the child can be seen. The public calls (ScrBeginFrame,
// ScrEndFrame, ScrPresentFrame) are declared in veltrix.h.
#pragma once

#include <windows.h>

// True when the program runs under Wine (its ntdll exports wine_get_version); found out once.
bool RunningUnderWine();

// True when the window's top-level window belongs to this process.
bool TopLevelIsOurs(HWND window);

// Where the window's client area can be seen, in screen coordinates: its client rectangle, less what its
// ancestors' client areas cut off, less the siblings above it at every level and the top-level windows above its
// own. The caller deletes the region.
HRGN VisibleClientRegion(HWND window);
