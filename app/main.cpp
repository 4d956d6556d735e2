// Program entry: the saver's preferences, then the framework runs the mode its command line selects.
#include <windows.h>

#include "app/saver_window.h"
#include "framework/veltrix.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->allowActiveConfig = 0;
    prefs->allowMuteSound = 0;
    prefs->debugTrace = 1;
    prefs->debugWindow = 0;
    ScrSetPrefs(prefs);
    return ScrExecuteWndProc(instance, SaverWndProc, nullptr, nullptr, 0);
}
