// What the user sees: pixels read back from the screen with GDI, as another program would capture them.
#pragma once

#include <windows.h>

#include <vector>

// One capture of a screen rectangle, 8 bits per channel.
struct ScreenPixels {
    RECT area = {};
    std::vector<COLORREF> colours;  // row by row, top first; empty when the screen could not be read
    bool Read() const { return !colours.empty(); }
    // The colour at a screen point inside the area.
    COLORREF At(int x, int y) const;
    // How many pixels of a screen rectangle (clipped to the area) are not black.
    int LitIn(const RECT& rect) const;
    // How many pixels of a screen rectangle (clipped to the area) have exactly this colour.
    int CountOf(const RECT& rect, COLORREF colour) const;
};

// Reads a screen rectangle. Under Wine this hangs for good once a child window has been bound to DirectDraw (a
// window that shows nothing anyway): a test that finds the product doing so again ends by its time limit.
ScreenPixels CaptureScreen(const RECT& area);

// A window's client area in screen coordinates.
RECT ClientOnScreen(HWND window);

// Whether the screen rectangle looks different 100 ms later: a picture that animates there.
bool ScreenChanges(const RECT& area);

// A top-level window that shows one colour and nothing else (a host under a preview, a window over one), shown at
// the top without taking the activation. The colour's first pixel on the screen is exactly this colour.
HWND MakePlainWindow(COLORREF colour, DWORD style, const RECT& bounds);
