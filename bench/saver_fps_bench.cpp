// Frames per second and processor time per frame of the saver drawing for 10 s: "preview" in a 152 x 112 child
// window, "full" full screen (run it inside a Wine virtual desktop). The saver is the real window procedure;
// this program only counts the frames it draws.
#include <windows.h>

#include <stdio.h>

#include "app/saver_window.h"
#include "framework/framework.h"

namespace {

constexpr DWORD runMs = 10000;
constexpr DWORD warmUpMs = 2000;

LONG frames = 0;

LRESULT CALLBACK CountingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        ++frames;
    return SaverWndProc(window, message, wParam, lParam);
}

ULONGLONG ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& time) {
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
    };
    return ms(kernel) + ms(user);
}

void PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        // Bounded by the clock too: when a frame takes longer than a tick the queue is never empty.
        MSG message;
        while (GetTickCount() - start < milliseconds && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool fullScreen = argc > 1 && lstrcmpA(argv[1], "full") == 0;
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 0;
    ScrSetPrefs(prefs);
    InitializeCriticalSection(&timerListLock);
    programInstance = GetModuleHandleA(nullptr);
    RegisterSaverClass(programInstance, CountingSaverProc);

    HWND host = nullptr, saver = nullptr;
    if (fullScreen) {
        saver = CreateWindowExA(WS_EX_TOPMOST, "KeScreenSaverClass", "SaverWindow", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                programInstance, nullptr);
    } else {
        host = CreateWindowExA(0, "STATIC", "preview monitor", WS_POPUP | WS_VISIBLE, 100, 100, 152, 112, nullptr,
                               nullptr, nullptr, nullptr);
        saver = CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 152, 112, host,
                                nullptr, programInstance, nullptr);
    }
    PumpFor(warmUpMs);
    LONG framesBefore = frames;
    ULONGLONG cpuBefore = ProcessCpuMs();
    DWORD start = GetTickCount();
    PumpFor(runMs);
    DWORD elapsed = GetTickCount() - start;
    LONG drawn = frames - framesBefore;
    ULONGLONG cpu = ProcessCpuMs() - cpuBefore;
    printf("%s: %ld frames in %lu ms = %.1f frames/s, process CPU %.2f ms per frame (%.0f%% of one core)\n",
           fullScreen ? "full screen 640 x 480 x 16" : "preview 152 x 112", drawn, elapsed, drawn * 1000.0 / elapsed,
           drawn ? double(cpu) / drawn : 0.0, 100.0 * double(cpu) / elapsed);
    DestroyWindow(saver);
    if (host)
        DestroyWindow(host);
    return 0;
}
