// A saver of our own in the callback style, written as another program using the framework would write it. What
// it hands the framework is chosen by its environment, so that one program serves every case:
//   VELTRIX_CALLBACKS  unset: no callbacks at all; "all": all four
//   VELTRIX_CREATE     what the creation callback does: "record" (or unset) makes the window from the record,
//                      "none" returns none, "junk" returns a number that names no window; with
//                      VELTRIX_SWALLOW set the window is of our own class (swallowing_saver_proc.h)
//   VELTRIX_ANSWER     what the configuration, About and password callbacks return (unset: 9, the default)
// Each callback writes a trace line "callback saver: ..." when it is called.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "swallowing_saver_proc.h"
#include "veltrix.h"

namespace {

bool Setting(const char* name, char* value, DWORD size) {
    DWORD length = GetEnvironmentVariableA(name, value, size);
    return length > 0 && length < size;
}

int OverrideAnswer() {
    char value[32];
    return Setting("VELTRIX_ANSWER", value, sizeof value) ? atoi(value) : SCR_USEDEFAULT;
}

void Trace(const char* text) {
    OutputDebugStringA(text);
}

HWND CreateSaverWindow(int windowMode, CREATESTRUCTA* record) {
    char line[96];
    sprintf(line, "callback saver: create mode=%d", windowMode);
    Trace(line);
    char behaviour[16] = "record";
    Setting("VELTRIX_CREATE", behaviour, sizeof behaviour);
    if (strcmp(behaviour, "none") == 0)
        return nullptr;
    if (strcmp(behaviour, "junk") == 0)
        return reinterpret_cast<HWND>(0x12345);
    const char* windowClass = SwallowingWanted() ? swallowingSaverClass : record->lpszClass;
    return CreateWindowExA(record->dwExStyle, windowClass, record->lpszName, record->style, record->x, record->y,
                           record->cx, record->cy, record->hwndParent, record->hMenu, record->hInstance,
                           record->lpCreateParams);
}

int RunSheet(HWND /*hostDialog*/, PROPSHEETHEADERA* /*header*/, int activeConfig) {
    char line[64];
    sprintf(line, "callback saver: config active=%d", activeConfig);
    Trace(line);
    return OverrideAnswer();
}

int ShowAbout(HWND /*parent*/) {
    Trace("callback saver: about");
    return OverrideAnswer();
}

int ChangeThePassword(HWND /*parent*/) {
    Trace("callback saver: change password");
    return OverrideAnswer();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;
    ScrSetPrefs(prefs);
    RegisterSwallowingSaverClass(instance);
    char callbacks[16] = "";
    if (!Setting("VELTRIX_CALLBACKS", callbacks, sizeof callbacks))
        return ScrExecuteCallbacks(instance, nullptr, nullptr, nullptr, nullptr);
    return ScrExecuteCallbacks(instance, CreateSaverWindow, RunSheet, ShowAbout, ChangeThePassword);
}
