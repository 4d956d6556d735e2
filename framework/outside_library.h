// Libraries the framework calls but does not contain, loaded only from trusted folders.
#pragma once

#include <windows.h>

// Loads a library by file name from the program's own folder, else from the system folder; never from the current
// directory or the search path, where a planted library of the same name would be run. NULL when not found.
HMODULE LoadOutsideLibrary(const char* fileName);
