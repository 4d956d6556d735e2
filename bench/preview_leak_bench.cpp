// What a process keeps when previews of the saver come and go inside a monitor control of its own dialog, as a
// display dialog that the user opens and closes again and again. Each round opens the dialog, starts the preview,
// lets it set up and draw, and closes the dialog. The process's threads, handles, USER and GDI objects, windows and
// private bytes are read after a few warming rounds (the first DirectDraw object loads the drivers) and then every
// quarter of the run. Run inside a Wine virtual desktop: preview_leak_bench [rounds, default 1000].
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "app/d3d/d3d_framework.h"
#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/framework_state.h"
#include "support/monitor_dialog.h"
#include "support/process_resources.h"
#include "support/pump.h"
#include "stopwatch.h"

namespace {

constexpr int warmingRounds = 5;
constexpr DWORD setUpTimeoutMs = 15000;
constexpr DWORD drawingMs = 60;  // several frames, one per refresh of the display

void PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        PumpQueuedMessages();
        Sleep(1);
    }
}

bool Drawing(HWND preview) {
    const D3DFramework* objects = SaverFrameworkOf(preview);
    return SaverPictureOf(preview) || (objects && objects->device);
}

// One round; false when the preview never came or never set up.
bool PreviewRound() {
    HWND dialog = OpenMonitorDialog(100, 100);
    HWND preview = dialog ? StartMonitorPreview(dialog) : nullptr;
    bool drew = preview && PumpMessagesUntil([&] { return Drawing(preview); }, setUpTimeoutMs);
    if (drew)
        PumpFor(drawingMs);
    if (dialog)
        DestroyWindow(dialog);
    return drew;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? atoi(argv[1]) : 1000;
    PrepareTimerList();
    UseFractalSaverWindows();

    for (int round = 0; round < warmingRounds; ++round) PreviewRound();
    const ProcessResources before = MeasureSettledResources(CountProcessThreads());
    printf("%d rounds after %d warming rounds\n", rounds, warmingRounds);

    std::vector<double> roundMs;
    int failed = 0;
    ProcessResources after = before;
    for (int round = 1; round <= rounds; ++round) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        if (!PreviewRound())
            ++failed;
        roundMs.push_back(MillisecondsSince(start));
        if (round % (rounds >= 4 ? rounds / 4 : 1) == 0 || round == rounds) {
            after = MeasureSettledResources(before.threads);
            printf("\nafter round %d:\n%s", round, DescribeResourceChange(before, after).c_str());
            fflush(stdout);
        }
    }

    std::sort(roundMs.begin(), roundMs.end());
    printf("\nround (open, set up, draw %lu ms, close): median %.1f ms, 95th percentile %.1f ms, max %.1f ms\n",
           static_cast<unsigned long>(drawingMs), roundMs[roundMs.size() / 2], roundMs[roundMs.size() * 95 / 100],
           roundMs.back());
    printf("previews that did not draw: %d\n", failed);
    const bool grew = after.threads > before.threads || after.handles > before.handles ||
                      after.userObjects > before.userObjects || after.gdiObjects > before.gdiObjects ||
                      after.windows > before.windows;
    printf("%s\n", grew ? "RESOURCES GREW" : "no thread, handle, USER or GDI object or window was left behind");
    return failed || grew ? 1 : 0;
}
