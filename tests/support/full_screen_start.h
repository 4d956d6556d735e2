// The moment a full-screen run of the saver has its picture on the screen, as another process sees it.
#pragma once

#include <windows.h>

#include "support/process_runner.h"

// The saver's screen inside the 1024 x 768 virtual desktop, and its part below where the credit flash can be (at
// most 60 pixels high).
constexpr RECT saverScreen = {0, 0, 640, 480};
constexpr RECT belowTheFlash = {0, 64, 640, 480};

// Waits (pumping this thread's messages) until the desktop is 640 pixels wide and the screen below the flash shows
// lit pixels, and then, with flashGone, until the saver window has no credit flash left. False when the child
// ended first or the time ran out.
bool WaitForFullScreenPicture(const ChildProcess& child, HWND saver, DWORD timeoutMs, bool flashGone);
