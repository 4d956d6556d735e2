/*
 * Runs saver windows inside the test process, with a window procedure that counts SCRM_TIMER ticks
 * and returns the answer the test chose. SetUp initialises the framework and resets the static
 * tick state before a window exists. The Make functions record their windows, and TearDown
 * destroys them, children before parents. The pumps all go through PumpPending, which keeps the
 * code of a WM_QUIT.
 */
#include "support/saver_window_fixture.h"

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "support/framework_state.h"
#include "support/pump.h"

LRESULT SaverWindowTest::tickAnswer = passTimerOn;
volatile LONG SaverWindowTest::ticks = 0;

namespace {

constexpr char testSaverClass[] = "TestSaverClass";

LRESULT CALLBACK TestSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_TIMER) {
        InterlockedIncrement(&SaverWindowTest::ticks);
        if (SaverWindowTest::tickAnswer != passTimerOn)
            return SaverWindowTest::tickAnswer;
    }
    return DefSaverProc(window, message, wParam, lParam);
}

}  // namespace

void SaverWindowTest::SetUp() {
    EnsureInitialised();
    PrepareTimerList();
    tickAnswer = passTimerOn;
    ticks = 0;
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.style = CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = TestSaverProc;
    saverClass.hInstance = GetModuleHandleA(nullptr);
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = testSaverClass;
    // The class is not unregistered between tests, so from the second test on this call fails and
    // the first registration stays in use.
    RegisterClassExA(&saverClass);
}

void SaverWindowTest::TearDown() {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        // The test may have destroyed the window already, so the handle is checked first.
        if (IsWindow(*it))
            DestroyWindow(*it);
    }
    // Delivers what the destruction left in the queue before the base class looks for unexpected
    // boxes.
    PumpFor(50);
    VeltrixTest::TearDown();
}

HWND SaverWindowTest::MakeFullScreen() {
    POINT cursor;
    GetCursorPos(&cursor);
    SettleCursorAt(cursor.x, cursor.y);
    HWND window = CreateWindowExA(0, testSaverClass, "SaverWindow", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    windows_.push_back(window);
    SetForegroundWindow(window);
    return window;
}

HWND SaverWindowTest::MakeParentWindow(const char* className) {
    HWND parent = CreateWindowExA(0, className, "host", WS_OVERLAPPEDWINDOW, 400, 300, 200, 150, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    // Shown without taking the activation, which would close a full-screen saver of the same test.
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    // Parents go to the front because TearDown walks the list backwards: MakePreview() leaves
    // {parent, preview}, and the preview is destroyed first.
    windows_.insert(windows_.begin(), parent);
    return parent;
}

HWND SaverWindowTest::MakePreview(HWND parent) {
    if (!parent)
        parent = MakeParentWindow();
    HWND window = CreateWindowExA(0, testSaverClass, "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 150, 100, parent,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    windows_.push_back(window);
    return window;
}

void SaverWindowTest::PumpPending() {
    PumpQueuedMessages(20, &quitCode);
}

bool SaverWindowTest::PumpUntilDestroyed(HWND window, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        // The unsigned difference stays right when GetTickCount wraps to 0.
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpPending();
        Sleep(1);
    }
    // The quit is posted while the window is destroyed: take it too.
    PumpPending();
    return true;
}

void SaverWindowTest::PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    // The last turn can run past the limit by its pumping budget of 20 ms and the sleep.
    while (GetTickCount() - start < milliseconds) {
        PumpPending();
        Sleep(1);
    }
}
