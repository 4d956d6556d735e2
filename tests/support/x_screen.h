// What the user sees on every monitor of a desktop without Wine's virtual desktop: the X screen, captured outside
// Wine as any X client would (ImageMagick's import of the root window), so that nothing of Wine's own idea of the
// screen comes between the test and the pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct XScreen {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, row by row, top first; empty when no capture could be made
    bool Read() const { return !rgb.empty(); }
    // How many pixels of a rectangle of the X screen (clipped to it) are not black.
    int LitIn(const RECT& rect) const;
    // How many are light: each channel at least 0xE0 (a white window, not the saver's coloured points).
    int LightIn(const RECT& rect) const;
};

// Captures the X screen of this process's DISPLAY; waits at most timeoutMs for the capture.
XScreen CaptureXScreen(DWORD timeoutMs = 20000);
// Saves a capture as a PPM picture at a Unix path (for a failing case's log).
bool SaveXScreen(const XScreen& screen, const std::string& unixPath);
