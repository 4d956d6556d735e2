// The monitor-picture control and the preview host inside it.
#include "framework/framework.h"

// The picture, its corner marks and the hosted preview come with the configuration pages; until then both
// classes exist (dialogs can name them) and behave as plain windows.
LRESULT CALLBACK MonitorControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK PreviewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
