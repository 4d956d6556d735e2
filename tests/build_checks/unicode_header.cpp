// Compiled with UNICODE and _UNICODE defined, as a program that takes the system's wide names builds its own code:
// the framework's public header and its handle owners must compile there as well as in an ANSI build.
#ifndef UNICODE
#error "this unit checks the UNICODE build; it must be compiled with UNICODE defined"
#endif

#include "veltrix.h"
#include "handles.h"

// Uses of the header's declarations, so that their types are really instantiated under the wide names.
int UnicodeBuildUsesTheHeader(HWND window) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 0;
    ScrSetPrefs(prefs);
    KernelHandle handle;
    return ScrGetWindowMode(window) + (handle ? 1 : 0);
}
