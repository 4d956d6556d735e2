// Frames per second, the spacing of frames (median and 95th percentile) and the processor time of the whole
// process per second, of the saver drawing for 10 s: "preview" in a 152 x 112 child window (as the platform draws
// previews; "preview-direct3d" with Direct3D), "full" full screen (run it inside a Wine virtual desktop). The saver is
// the real window procedure; this program only notes when each frame is drawn.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/framework_state.h"
#include "stopwatch.h"

namespace {

constexpr DWORD runMs = 10000;
constexpr DWORD warmUpMs = 2000;

LONG frames = 0;
std::vector<LARGE_INTEGER> frameTimes;  // when each frame was done, while measuring
bool measuring = false;

// A frame is drawn in the paint (Direct3D) or in the tick (a preview in memory): any message may end with one more.
LRESULT CALLBACK CountingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = SaverWndProc(window, message, wParam, lParam);
    const LONG drawn = static_cast<LONG>(SaverFramesDrawn(window));
    if (drawn > frames) {
        frames = drawn;
        if (measuring)
            frameTimes.push_back(StopwatchNow());
    }
    return result;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[at];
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
    // "preview-direct3d": the preview with Direct3D whatever the platform's choice, to compare the two drawings.
    const bool direct3DPreview = argc > 1 && lstrcmpA(argv[1], "preview-direct3d") == 0;
    if (direct3DPreview)
        SetPreviewDrawing(PreviewDrawing::direct3D);
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 0;
    ScrSetPrefs(prefs);
    PrepareTimerList();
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
    measuring = true;
    PumpFor(runMs);
    measuring = false;
    DWORD elapsed = GetTickCount() - start;
    LONG drawn = frames - framesBefore;
    ULONGLONG cpu = ProcessCpuMs() - cpuBefore;
    std::vector<double> spacing;
    for (size_t i = 1; i < frameTimes.size(); ++i)
        spacing.push_back(MillisecondsBetween(frameTimes[i - 1], frameTimes[i]));
    printf(
        "%s: %ld frames in %lu ms = %.1f frames/s; spacing median %.2f ms, 95th percentile %.2f ms; "
        "process CPU %.0f ms per second (%.2f ms per frame)\n",
        fullScreen        ? "full screen 640 x 480 x 16"
        : direct3DPreview ? "preview 152 x 112 with Direct3D"
                          : "preview 152 x 112",
        drawn, elapsed, drawn * 1000.0 / elapsed, Percentile(spacing, 0.5), Percentile(spacing, 0.95),
        1000.0 * double(cpu) / elapsed, drawn ? double(cpu) / drawn : 0.0);
    DestroyWindow(saver);
    if (host)
        DestroyWindow(host);
    return 0;
}
