// Calling into a library that is not ours without letting a fault inside it end the saver.
#pragma once

#include <windows.h>

using WindowEntry = BOOL(WINAPI*)(HWND window);

// Calls entry(window) inside an exception frame of its own. True, with the entry's answer in *answer, when the
// entry returned; false when a fault inside it was caught (the entry's frames are unwound and it is left behind).
bool CallWithFaultGuard(WindowEntry entry, HWND window, BOOL* answer);
