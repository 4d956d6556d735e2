/*
 * Saver window procedure that can answer creation and destruction itself, so that DefSaverProc
 * does not see them. The environment is asked again at each of those two messages. A window of
 * swallowingSaverClass can be made only after RegisterSwallowingSaverClass has run.
 */
#include "swallowing_saver_proc.h"

#include <string.h>

#include "veltrix.h"

namespace {

constexpr LRESULT tickMs = 40;

// A substring search, so "create,destroy" matches either name. An unset or empty value, or one of
// 64 characters or more, matches nothing.
bool Swallows(const char* name) {
    char names[64] = "";
    DWORD length = GetEnvironmentVariableA("VELTRIX_SWALLOW", names, sizeof names);
    return length > 0 && length < sizeof names && strstr(names, name) != nullptr;
}

}  // namespace

bool SwallowingWanted() {
    return Swallows("create") || Swallows("destroy");
}

LRESULT CALLBACK SwallowingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Shared by all windows of the process, so the line is traced once per process.
    static bool ticked = false;
    switch (message) {
        case WM_CREATE:
            if (Swallows("create"))
                return 0;
            break;
        case WM_DESTROY:
            if (Swallows("destroy"))
                return 0;
            break;
        case SCRM_TIMER:
            if (!ticked)
                OutputDebugStringA("test saver: first tick");
            ticked = true;
            return tickMs;
        default:
            break;
    }
    return DefSaverProc(window, message, wParam, lParam);
}

void RegisterSwallowingSaverClass(HINSTANCE instance) {
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.style = CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = SwallowingSaverProc;
    saverClass.hInstance = instance;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = swallowingSaverClass;
    RegisterClassExA(&saverClass);
}
