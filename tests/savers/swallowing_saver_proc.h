// The saver window of our test savers whose procedure keeps messages from DefSaverProc, as a saver's own procedure
// may: each message named in the environment variable VELTRIX_SWALLOW ("create", "destroy", or both with a comma
// between) is answered 0 and not passed on. It answers every tick with a period and writes the trace line
// "test saver: first tick" at the first.
#pragma once

#include <windows.h>

constexpr char swallowingSaverClass[] = "SwallowingSaver";

// Whether VELTRIX_SWALLOW names any message.
bool SwallowingWanted();
LRESULT CALLBACK SwallowingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers swallowingSaverClass with SwallowingSaverProc.
void RegisterSwallowingSaverClass(HINSTANCE instance);
