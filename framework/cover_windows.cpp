// The cover windows: one black topmost window of the framework on each monitor but the one the full-screen saver
// window is on, so that nothing of the desktop is seen on any monitor while the saver runs. They never take the
// activation, so keys keep going to the saver; whatever input reaches them is passed to the saver window, which
// closes or asks for the password by its usual rules.
#include "framework/cover_windows.h"

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/screen_hold.h"

namespace {

constexpr char coverClassName[] = "VeltrixCoverClass";

HWND coveredSaver = nullptr;        // the full-screen saver window the covers are for, none outside a run
HWND covers[maxMonitors] = {};      // the covers, the first coverCount of them in use
RECT coverRects[maxMonitors] = {};  // the monitor each cover is on
int coverCount = 0;
bool placingCovers = false;  // the framework itself is making or moving a cover

LONG OverlapArea(const RECT& a, const RECT& b) {
    RECT overlap;
    if (!IntersectRect(&overlap, &a, &b))
        return 0;
    return (overlap.right - overlap.left) * (overlap.bottom - overlap.top);
}

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// Where the saver window shows: nowhere while it is minimised (another program took the front from it).
RECT SaverPlace(HWND saver) {
    RECT place = {};
    if (!IsIconic(saver))
        GetWindowRect(saver, &place);
    return place;
}

// Mouse messages carry the pointer in the receiver's client coordinates.
LPARAM InSaverCoordinates(HWND cover, LPARAM lParam) {
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    MapWindowPoints(cover, coveredSaver, &point, 1);
    return MAKELPARAM(point.x, point.y);
}

bool IsMouseInput(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_RBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MBUTTONUP || message == WM_RBUTTONUP;
}

bool IsKeyInput(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

int CoverIndex(HWND window) {
    for (int index = 0; index < coverCount; ++index) {
        if (window && covers[index] == window)
            return index;
    }
    return -1;
}

// Another program may move, size, hide or lower a cover as it may the saver window: the cover keeps its monitor,
// stays shown and keeps its height. Only the framework's own placing changes it.
void KeepCoverInPlace(HWND cover, WINDOWPOS* change) {
    const int index = CoverIndex(cover);
    if (placingCovers || index < 0)
        return;
    const RECT& rect = coverRects[index];
    change->flags &= ~SWP_HIDEWINDOW;
    if (!(change->flags & SWP_NOMOVE)) {
        change->x = rect.left;
        change->y = rect.top;
    }
    if (!(change->flags & SWP_NOSIZE)) {
        change->cx = rect.right - rect.left;
        change->cy = rect.bottom - rect.top;
    }
    if (!(change->flags & SWP_NOZORDER) && change->hwndInsertAfter != HWND_TOPMOST &&
        change->hwndInsertAfter != HWND_TOP)
        change->flags |= SWP_NOZORDER;
}

void KeepCoverStyle(HWND cover, WPARAM which, STYLESTRUCT* style) {
    if (!placingCovers && CoverIndex(cover) >= 0)
        KeepCoveringStyle(which, style);
}

LRESULT CALLBACK CoverProc(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsMouseInput(message) && coveredSaver) {
        SendMessageA(coveredSaver, message, wParam, InSaverCoordinates(cover, lParam));
        return 0;
    }
    if (IsKeyInput(message) && coveredSaver) {
        SendMessageA(coveredSaver, message, wParam, lParam);
        return 0;
    }
    switch (message) {
        case WM_MOUSEACTIVATE:
            // A click here is input on the saver, which keeps the activation and the keyboard.
            return MA_NOACTIVATE;
        case WM_SETCURSOR:
            if (coveredSaver)
                SendMessageA(coveredSaver, WM_SETCURSOR, reinterpret_cast<WPARAM>(coveredSaver), lParam);
            return TRUE;
        case WM_DISPLAYCHANGE:
            // The monitors move when one of them changes its mode (the second follows the first's new width).
            FitCoverWindows(coveredSaver);
            return 0;
        case WM_CLOSE:
            // Only the saver's end takes a cover away.
            return 0;
        case WM_WINDOWPOSCHANGING:
            KeepCoverInPlace(cover, reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_STYLECHANGING:
            KeepCoverStyle(cover, wParam, reinterpret_cast<STYLESTRUCT*>(lParam));
            return 0;
        case WM_SYSCOMMAND:
            // Minimised, moved or closed by another program, a cover would uncover its monitor.
            if ((wParam & 0xFFF0) == SC_MONITORPOWER)
                break;
            return 0;
        default:
            break;
    }
    return DefWindowProcA(cover, message, wParam, lParam);
}

bool RegisterCoverClass() {
    WNDCLASSA existing = {};
    if (GetClassInfoA(frameworkInstance, coverClassName, &existing))
        return true;
    return RegisterSaverWindowClass(frameworkInstance, coverClassName, CoverProc, BLACK_BRUSH) != 0;
}

void PlaceCover(HWND cover, const RECT& rect) {
    placingCovers = true;
    SetWindowPos(cover, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    placingCovers = false;
}

HWND MakeCover(const RECT& rect) {
    if (!RegisterCoverClass())
        return nullptr;
    HWND cover =
        CreateWindowExA(WS_EX_TOPMOST, coverClassName, "", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, nullptr, nullptr, frameworkInstance, nullptr);
    if (cover)
        ShowWindow(cover, SW_SHOWNOACTIVATE);
    return cover;
}

// The monitor the saver window is on: the one it shares most of itself with (the first of equals); -1 while it is
// minimised or on none. A saver window that reaches onto a neighbour (its size from before its mode was set) is on
// one monitor all the same: the neighbour is covered.
int SaverMonitor(HWND saver, const MonitorPlace* monitors, int monitorCount) {
    const RECT saverPlace = SaverPlace(saver);
    int found = -1;
    LONG largest = 0;
    for (int index = 0; index < monitorCount; ++index) {
        const LONG area = OverlapArea(saverPlace, monitors[index].rect);
        if (area > largest) {
            largest = area;
            found = index;
        }
    }
    return found;
}

// Every monitor but the saver's own, in the order of the list; returns how many.
int UncoveredMonitors(HWND saver, RECT* uncovered) {
    MonitorPlace monitors[maxMonitors];
    const int monitorCount = ListMonitors(monitors);
    const int own = SaverMonitor(saver, monitors, monitorCount);
    int count = 0;
    for (int index = 0; index < monitorCount; ++index) {
        if (index != own)
            uncovered[count++] = monitors[index].rect;
    }
    return count;
}

void DestroyCoversFrom(int first) {
    for (int index = first; index < coverCount; ++index) {
        placingCovers = true;
        if (covers[index])
            DestroyWindow(covers[index]);
        placingCovers = false;
        covers[index] = nullptr;
    }
    if (first < coverCount)
        coverCount = first;
}

}  // namespace

void CoverOtherMonitors(HWND saver) {
    if (!saver)
        return;
    if (coveredSaver && coveredSaver != saver)
        UncoverMonitors(coveredSaver);
    coveredSaver = saver;
    FitCoverWindows(saver);
}

void FitCoverWindows(HWND saver) {
    if (!saver || saver != coveredSaver)
        return;
    RECT uncovered[maxMonitors];
    const int needed = UncoveredMonitors(saver, uncovered);
    for (int index = 0; index < needed; ++index) {
        if (index < coverCount && covers[index]) {
            PlaceCover(covers[index], uncovered[index]);
        } else {
            covers[index] = MakeCover(uncovered[index]);
        }
        coverRects[index] = uncovered[index];
    }
    if (needed > coverCount)
        coverCount = needed;
    DestroyCoversFrom(needed);
}

namespace {

// Without a window manager the X server stacks a window shown later over the covers, whatever Wine's topmost order
// says, and Wine restacks a window in X only when its place in that order changes (a topmost cover's never does).
// A window made now starts over every other in X too: after another program's window has come up, each cover is
// made anew over its monitor before the old one goes, so that the monitor is never uncovered meanwhile.
void MakeCoversAnew(HWND saver) {
    if (!saver || saver != coveredSaver)
        return;
    for (int index = 0; index < coverCount; ++index) {
        HWND renewed = MakeCover(coverRects[index]);
        if (!renewed)
            continue;
        // Black at once: the old cover goes next, and the monitor must not show what the new one has not painted.
        RedrawWindow(renewed, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
        placingCovers = true;
        if (covers[index])
            DestroyWindow(covers[index]);
        placingCovers = false;
        covers[index] = renewed;
    }
}

// The other program's own requests to the X server may still be on their way when the saver has taken the screen
// back (the guard is quick): once more a little later, when its window is surely up.
constexpr UINT_PTR renewAgainTimer = 0x5645;
constexpr UINT renewAgainMs = 250;

void CALLBACK RenewAgain(HWND saver, UINT, UINT_PTR timer, DWORD) {
    KillTimer(saver, timer);
    MakeCoversAnew(saver);
}

}  // namespace

void RenewCovers(HWND saver) {
    MakeCoversAnew(saver);
    if (saver && saver == coveredSaver)
        SetTimer(saver, renewAgainTimer, renewAgainMs, RenewAgain);
}

void TakeBackMonitors(HWND saver) {
    if (!saver || saver != coveredSaver || IsIconic(saver))
        return;
    const RECT primary = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT place = {};
    GetWindowRect(saver, &place);
    if (!SameRect(place, primary)) {
        SetWindowPos(saver, HWND_TOPMOST, 0, 0, primary.right, primary.bottom, SWP_NOACTIVATE);
    }
    FitCoverWindows(saver);
}

void UncoverMonitors(HWND saver) {
    if (!saver || saver != coveredSaver)
        return;
    DestroyCoversFrom(0);
    coveredSaver = nullptr;
}

bool IsCoverWindow(HWND window) {
    return CoverIndex(window) >= 0;
}

HWND WindowCovering(HWND saver, const MonitorPlace& monitor) {
    if (!saver)
        return nullptr;
    if (saver != coveredSaver) {
        // A preview, or the debug window: covers no monitor, though it may show on one.
        return nullptr;
    }
    for (int index = 0; index < coverCount; ++index) {
        if (covers[index] && SameRect(coverRects[index], monitor.rect))
            return covers[index];
    }
    return saver;
}

int ScrGetMonitors(HWND saver, ScrMonitor* monitors, int capacity) {
    MonitorPlace places[maxMonitors];
    const int count = ListMonitors(places);
    for (int index = 0; monitors && index < count && index < capacity; ++index) {
        monitors[index].rect = places[index].rect;
        monitors[index].primary = places[index].primary ? TRUE : FALSE;
        monitors[index].window = WindowCovering(saver, places[index]);
    }
    return count;
}
