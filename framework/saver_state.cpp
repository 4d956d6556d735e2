// The saver run state, the list of full-screen saver windows and a hook that notes which of them are being destroyed.
#include "framework/saver_state.h"

#include "framework/plain_array.h"
#include "framework/screen_hold.h"

#include <new>

// Keeps the run state and two window lists: a window enters the first when noted as full-screen,
// and the second when the thread's hook sees its destruction begin. The destroy queries read the
// second list, so the hook has to be in place before they can tell windows apart. The last part
// decides whether a pointer jump moves the mouse origin.
POINT savedCursorPos = {};
DWORD startTick = 0;
int dialogActive = 0;
UINT32 passwordDelay = 0;
INT32 mouseThreshold = 0;
int activeConfigOn = 0;
volatile LONG closePending = 0;
int passwordGate = 0;

namespace {

PlainArray<HWND> fullScreenWindows;

bool pointerPullExpected = false;

HHOOK destroyHook = nullptr;
DWORD destroyHookThread = 0;
PlainArray<HWND> windowsBeingDestroyed;

// The lists are kept from window and hook procedures, which no exception may leave: PlainArray throws none.
bool Remember(PlainArray<HWND>& windows, HWND window) {
    return windows.Append(window);
}

// The hook notes full-screen windows only: with room for each of them it never needs more.
bool MakeRoomForDestroys() {
    // Reserving here, while a failure can still refuse the window, spares the hook an allocation
    // it could not report.
    return windowsBeingDestroyed.Reserve(fullScreenWindows.Size());
}

LRESULT CALLBACK DestroyHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && IsFullScreenWindow(reinterpret_cast<HWND>(wParam)))
        Remember(windowsBeingDestroyed, reinterpret_cast<HWND>(wParam));
    // Another program's ShowWindow reaches this thread too: the system runs it on the window's own thread.
    if (code == HCBT_MINMAX && RefusesMinimise(reinterpret_cast<HWND>(wParam), LOWORD(lParam)))
        return 1;
    return CallNextHookEx(destroyHook, code, wParam, lParam);
}

// Removes the first match only, and does nothing for an unknown window.
void Forget(PlainArray<HWND>& windows, HWND window) {
    for (size_t index = 0; index < windows.Size(); ++index) {
        if (windows[index] == window) {
            windows.RemoveAt(index);
            return;
        }
    }
}

bool Holds(const PlainArray<HWND>& windows, HWND window) {
    for (HWND known : windows) {
        if (known == window)
            return true;
    }
    return false;
}

}  // namespace

void PostCloseOnce(HWND window) {
    // The exchange returns the old value, so of several threads calling at once only the one that
    // finds 0 posts.
    if (InterlockedExchange(&closePending, 1))
        return;
    // A failed post brings no WM_CLOSE, so the flag is released or every later request would be
    // dropped.
    if (!PostMessageA(window, WM_CLOSE, 0, 0))
        InterlockedExchange(&closePending, 0);
}

bool NoteFullScreenWindow(HWND window) {
    // Dropping an earlier entry first keeps a window noted twice from being listed twice.
    ForgetFullScreenWindow(window);
    if (Remember(fullScreenWindows, window) && MakeRoomForDestroys())
        return true;
    ForgetFullScreenWindow(window);
    return false;
}

void ForgetFullScreenWindow(HWND window) {
    Forget(fullScreenWindows, window);
}

bool IsFullScreenWindow(HWND window) {
    return Holds(fullScreenWindows, window);
}

void WatchDestroyWindow() {
    if (destroyHook)
        return;
    destroyHook = SetWindowsHookExA(WH_CBT, DestroyHookProc, nullptr, GetCurrentThreadId());
    destroyHookThread = GetCurrentThreadId();
}

bool DestroyAnnounced(HWND window) {
    // A handle that is no longer a window gives thread 0, which also counts as announced.
    if (!destroyHook || GetWindowThreadProcessId(window, nullptr) != destroyHookThread)
        return true;
    return Holds(windowsBeingDestroyed, window);
}

bool BeingDestroyed(HWND window) {
    return destroyHook && Holds(windowsBeingDestroyed, window);
}

void ForgetDestroyAnnounced(HWND window) {
    // Handle values can be reused; a leftover entry would vouch for a later window's WM_DESTROY.
    Forget(windowsBeingDestroyed, window);
}

POINT CursorOrigin() {
    return savedCursorPos;
}

void SetCursorOrigin(POINT origin) {
    savedCursorPos = origin;
}

namespace {

// The high bound is exclusive, as in a RECT: 2500 between 0 and 1920 gives 1919.
LONG KeptBetween(LONG value, LONG low, LONG high) {
    if (value >= high)
        value = high - 1;
    return value < low ? low : value;
}

bool Near(LONG value, LONG target, UINT32 limit) {
    const LONG distance = value > target ? value - target : target - value;
    return static_cast<UINT32>(distance) <= limit;
}

}  // namespace

void ExpectPointerPull() {
    pointerPullExpected = true;
}

void StopExpectingPointerPull() {
    pointerPullExpected = false;
}

// With origin (2500, 400), area 0,0 to 1920,1080 and limit 10, the expected point is (1919, 400);
// a cursor at (1915, 402) is accepted and becomes the origin. The expectation stays set until
// StopExpectingPointerPull.
bool FollowPointerPull(POINT cursor, const RECT& area, UINT32 limit) {
    if (!pointerPullExpected || area.right <= area.left || area.bottom <= area.top)
        return false;
    const POINT pulled = {KeptBetween(savedCursorPos.x, area.left, area.right),
                          KeptBetween(savedCursorPos.y, area.top, area.bottom)};
    // An origin already inside the area has nowhere to be pulled, so movement from it is left to
    // count as the user's.
    const bool originOutside = pulled.x != savedCursorPos.x || pulled.y != savedCursorPos.y;
    if (!originOutside || !Near(cursor.x, pulled.x, limit) || !Near(cursor.y, pulled.y, limit))
        return false;
    savedCursorPos = cursor;
    return true;
}
