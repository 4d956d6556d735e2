// Presenting a windowed frame with GDI instead of a DirectDraw blit. Under Wine a window that DirectDraw is bound
// to (by the cooperative level or by a clipper) becomes its Direct3D window, and a child window that has become one
// shows nothing at all on the screen, not even what GDI draws into it. So under Wine the windowed framework binds
// DirectDraw to no window and copies each finished frame with GDI.
#pragma once

#include <windows.h>
#include <ddraw.h>

// True when the program runs under Wine (its ntdll exports wine_get_version); found out once.
bool RunningUnderWine();

// True when the window's top-level window belongs to this process. A child of another process's window shows
// nothing drawn through its own device context under Wine; it is reached through the screen instead.
bool TopLevelIsOurs(HWND window);

// Where the window's client area can be seen, in screen coordinates: its client rectangle, less what its
// ancestors' client areas cut off, less the siblings above it at every level and the top-level windows above its
// own. The caller deletes the region.
HRGN VisibleClientRegion(HWND window);

// Copies the view rectangle of the source surface to the window: through the window's own device context when its
// top-level window is ours, else through the screen at output's top-left corner, clipped to VisibleClientRegion.
// DD_OK, the surface's GetDC failure, or DDERR_GENERIC when GDI refuses the copy.
HRESULT PresentThroughGdi(HWND window, IDirectDrawSurface4* source, const RECT& view, const RECT& output);
