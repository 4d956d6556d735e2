// Presenting a windowed frame with GDI, for Wine.
#include "app/d3d/gdi_present.h"

#include "framework/handles.h"

namespace {

RECT ClientRectOnScreen(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// The parent of a child window; none for a top-level window, whose GetParent would answer its owner.
HWND ParentOf(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
}

HWND TopLevelOf(HWND window) {
    for (HWND parent = ParentOf(window); parent; parent = ParentOf(window)) window = parent;
    return window;
}

void CutRect(HRGN region, const RECT& rect, int mode) {
    GdiObject cut(CreateRectRgnIndirect(&rect));
    if (cut)
        CombineRgn(region, region, static_cast<HRGN>(cut.get()), mode);
}

// Takes away every visible window above this one in its own z-order: its siblings, or for a top-level window
// the top-level windows above it. Wine's own visible region of a child leaves the top-level windows of other
// processes out, and those are drawn over by a copy through the screen.
void CutWindowsAbove(HRGN region, HWND window) {
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above))
            continue;
        RECT bounds;
        GetWindowRect(above, &bounds);
        CutRect(region, bounds, RGN_DIFF);
    }
}

int Width(const RECT& rect) {
    return rect.right - rect.left;
}

int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

bool CopyIntoWindow(HWND window, HDC source, const RECT& view) {
    WindowDC target(window);
    return target.get() && BitBlt(target.get(), 0, 0, Width(view), Height(view), source, view.left, view.top, SRCCOPY);
}

bool CopyThroughScreen(HWND window, HDC source, const RECT& view, const RECT& output) {
    GdiObject visible(VisibleClientRegion(window));
    if (!visible)
        return false;
    RECT visibleBounds;
    if (GetRgnBox(static_cast<HRGN>(visible.get()), &visibleBounds) == NULLREGION)
        return true;  // covered or hidden: nothing of it can be seen
    WindowDC screen(nullptr);
    if (!screen.get())
        return false;
    SelectClipRgn(screen.get(), static_cast<HRGN>(visible.get()));
    const bool copied = BitBlt(screen.get(), output.left, output.top, Width(view), Height(view), source, view.left,
                               view.top, SRCCOPY) != FALSE;
    // The screen's device context is shared: it goes back without our clipping.
    SelectClipRgn(screen.get(), nullptr);
    return copied;
}

}  // namespace

bool RunningUnderWine() {
    static const bool underWine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
}

bool TopLevelIsOurs(HWND window) {
    DWORD owner = 0;
    GetWindowThreadProcessId(TopLevelOf(window), &owner);
    return owner == GetCurrentProcessId();
}

HRGN VisibleClientRegion(HWND window) {
    HRGN visible = CreateRectRgn(0, 0, 0, 0);
    if (!visible || !IsWindowVisible(window))
        return visible;
    CutRect(visible, ClientRectOnScreen(window), RGN_OR);
    HWND level = window;
    for (HWND parent = ParentOf(level); parent; parent = ParentOf(level)) {
        CutWindowsAbove(visible, level);
        CutRect(visible, ClientRectOnScreen(parent), RGN_AND);
        level = parent;
    }
    CutWindowsAbove(visible, level);
    return visible;
}

HRESULT PresentThroughGdi(HWND window, IDirectDrawSurface4* source, const RECT& view, const RECT& output) {
    HDC surfaceDc = nullptr;
    HRESULT result = source->GetDC(&surfaceDc);
    if (FAILED(result))
        return result;
    const bool copied = TopLevelIsOurs(window) ? CopyIntoWindow(window, surfaceDc, view)
                                               : CopyThroughScreen(window, surfaceDc, view, output);
    source->ReleaseDC(surfaceDc);
    return copied ? DD_OK : DDERR_GENERIC;
}
