// Presenting a windowed frame with GDI instead of a DirectDraw blit. Under Wine a window that DirectDraw is bound
// to (by the cooperative level or by a clipper) becomes its Direct3D window, and a child window that has become one
// shows nothing at all on the screen, not even what GDI draws into it. So under Wine the windowed framework binds
// DirectDraw to no window and copies each finished frame with the saver framework's ScrPresentFrame, which knows
// how a window's frame reaches the screen.
#pragma once

#include <windows.h>
#include <ddraw.h>

// Copies the view rectangle of the source surface to the window's client area. DD_OK, the surface's GetDC
// failure, or DDERR_GENERIC when GDI refuses the copy.
HRESULT PresentThroughGdi(HWND window, IDirectDrawSurface4* source, const RECT& view);
