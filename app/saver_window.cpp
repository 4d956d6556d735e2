#include "app/saver_window.h"

#include "framework/veltrix.h"

namespace {

constexpr LRESULT framePeriodMs = 5;

}  // namespace

// Until the fractal arrives the saver asks for a tick every 5 ms and leaves everything else to the framework.
LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_TIMER)
        return framePeriodMs;
    return DefSaverProc(window, message, wParam, lParam);
}
