// A saver of our own in the window-procedure style, written as another program using the framework would write it:
// its procedure keeps from DefSaverProc the messages that VELTRIX_SWALLOW names (swallowing_saver_proc.h).
#include <windows.h>

#include "swallowing_saver_proc.h"
#include "veltrix.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;
    ScrSetPrefs(prefs);
    return ScrExecuteWndProc(instance, SwallowingSaverProc, nullptr, nullptr, 0);
}
