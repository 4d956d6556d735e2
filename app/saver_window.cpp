#include "app/saver_window.h"

#include "framework/saver_create_param.h"

// Until the saver's own behaviour arrives, a plain procedure: it frees its creation parameter and ends the run's
// message loop with 2 when it goes away.
LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            delete static_cast<SaverCreateParam*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(2);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}
