// Stand-in for the system's screen-saver page: a top-level window ("screen saver page") with a 152 x 112 monitor
// child (class "VeltrixPageMonitor"), in which a /p preview is started, and an edit box beside it (id 100) that
// takes what the user types. The page comes to the front with the keyboard in its edit box, as a page the user has
// just opened does. It ends on WM_CLOSE, or by itself after two minutes.
#include <windows.h>

namespace {

constexpr DWORD lifetimeMs = 120000;
constexpr UINT_PTR lifetimeTimer = 1;
constexpr int editId = 100;
constexpr int monitorWidth = 152, monitorHeight = 112;

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
            SetFocus(GetDlgItem(window, editId));
            return 0;
        case WM_TIMER:
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RegisterClasses(HINSTANCE instance) {
    WNDCLASSA pageClass = {};
    pageClass.lpfnWndProc = PageProc;
    pageClass.hInstance = instance;
    pageClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    pageClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    pageClass.lpszClassName = "VeltrixPageHost";
    RegisterClassA(&pageClass);
    // The monitor's screen is black where no preview covers it.
    WNDCLASSA monitorClass = {};
    monitorClass.lpfnWndProc = DefWindowProcA;
    monitorClass.hInstance = instance;
    monitorClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    monitorClass.lpszClassName = "VeltrixPageMonitor";
    RegisterClassA(&monitorClass);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    RegisterClasses(instance);
    HWND page = CreateWindowExA(0, "VeltrixPageHost", "screen saver page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60,
                                60, 420, 220, nullptr, nullptr, instance, nullptr);
    if (!page)
        return 1;
    CreateWindowExA(0, "VeltrixPageMonitor", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, monitorWidth,
                    monitorHeight, page, nullptr, instance, nullptr);
    CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 200, 20, 180, 24,
                    page, reinterpret_cast<HMENU>(editId), instance, nullptr);
    SetTimer(page, lifetimeTimer, lifetimeMs, nullptr);
    ShowWindow(page, SW_SHOW);
    SetForegroundWindow(page);
    SetFocus(GetDlgItem(page, editId));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
