// Tick pacing: a saver window answering 5 ms to every tick; the interval between ticks over 2000 ticks.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "support/framework_state.h"

namespace {

constexpr int tickCount = 2000;
constexpr LRESULT periodMs = 5;

std::vector<LONGLONG> tickTimes;
LARGE_INTEGER frequency;

LRESULT CALLBACK PacedSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_TIMER) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        if (tickTimes.size() <= tickCount)
            tickTimes.push_back(now.QuadPart);
        // Ticks are sent messages, which never end GetMessageA by themselves.
        if (tickTimes.size() > tickCount)
            PostQuitMessage(0);
        return periodMs;
    }
    return DefSaverProc(window, message, wParam, lParam);
}

}  // namespace

int main() {
    EnsureInitialised();
    PrepareTimerList();
    QueryPerformanceFrequency(&frequency);
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.lpfnWndProc = PacedSaverProc;
    saverClass.hInstance = GetModuleHandleA(nullptr);
    saverClass.lpszClassName = "PacedSaver";
    RegisterClassExA(&saverClass);
    // A preview inside a window of our own: it ticks like any saver window but input does not close it.
    HWND host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    HWND saver = CreateWindowExA(0, "PacedSaver", "SaverPreview", WS_CHILD, 0, 0, 64, 64, host, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    MSG message;
    while (tickTimes.size() <= tickCount && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    DestroyWindow(saver);
    DestroyWindow(host);

    std::vector<double> intervalsMs;
    for (size_t index = 1; index < tickTimes.size(); ++index) {
        intervalsMs.push_back(double(tickTimes[index] - tickTimes[index - 1]) * 1000.0 / double(frequency.QuadPart));
    }
    double sum = 0;
    for (double interval : intervalsMs) sum += interval;
    std::sort(intervalsMs.begin(), intervalsMs.end());
    printf("tick pacing, answer %d ms, %u intervals: mean %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
           static_cast<int>(periodMs), static_cast<unsigned>(intervalsMs.size()), sum / intervalsMs.size(),
           intervalsMs[intervalsMs.size() / 2], intervalsMs[intervalsMs.size() * 99 / 100], intervalsMs.back());
    return 0;
}
