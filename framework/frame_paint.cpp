// Painting a saver's frame so that it shows wherever the saver window is.
#include "framework/frame_paint.h"

#include "framework/handles.h"
#include "framework/veltrix.h"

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

// One question to the system, where walking the parents asks two for each level (a preview's frames ask it
// sixty times a second).
HWND TopLevelOf(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    return root ? root : window;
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

// The window's own device context shows what is drawn into it, except under Wine in a child of another process's
// window.
bool OwnDcShows(HWND window) {
    return !RunningUnderWine() || TopLevelIsOurs(window);
}

bool CopyIntoWindow(HWND window, HDC source, int sourceX, int sourceY, int width, int height) {
    WindowDC target(window);
    return target.get() && BitBlt(target.get(), 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
}

// A device context of the whole display, made once for the process and kept: under Wine each GetDC of the screen
// and its release ask the system for the display's set-up again, which a preview's sixty copies a second pay for.
// Frames are copied on the thread of the saver windows, the run's main thread, so the one context is never shared
// between threads at once.
HDC ScreenDc() {
    static HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return screen;
}

bool CopyThroughScreen(HWND window, HDC source, int sourceX, int sourceY, int width, int height) {
    GdiObject visible(VisibleClientRegion(window));
    if (!visible)
        return false;
    RECT visibleBounds;
    if (GetRgnBox(static_cast<HRGN>(visible.get()), &visibleBounds) == NULLREGION)
        return true;  // covered or hidden: nothing of it can be seen
    HDC screen = ScreenDc();
    if (!screen)
        return false;
    const RECT client = ClientRectOnScreen(window);
    // The device context is ours alone: the clipping stays until the next copy sets its own.
    SelectClipRgn(screen, static_cast<HRGN>(visible.get()));
    return BitBlt(screen, client.left, client.top, width, height, source, sourceX, sourceY, SRCCOPY) != FALSE;
}

// The frame's picture is never empty, so that a saver can paint into it before its window has a size.
int PictureSide(int side) {
    return side > 0 ? side : 1;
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

BOOL ScrPresentFrame(HWND window, HDC source, int sourceX, int sourceY, int width, int height) {
    if (!IsWindow(window) || !source)
        return FALSE;
    const bool copied = OwnDcShows(window) ? CopyIntoWindow(window, source, sourceX, sourceY, width, height)
                                           : CopyThroughScreen(window, source, sourceX, sourceY, width, height);
    return copied ? TRUE : FALSE;
}

HDC ScrBeginFrame(HWND window, ScrFrame* frame) {
    if (!frame)
        return nullptr;
    *frame = ScrFrame{};
    RECT client;
    if (!IsWindow(window) || !GetClientRect(window, &client))
        return nullptr;
    frame->width = client.right - client.left;
    frame->height = client.bottom - client.top;
    MemoryDC dc;
    GdiObject picture;
    {
        WindowDC screen(nullptr);
        if (!screen.get())
            return nullptr;
        dc.reset(CreateCompatibleDC(screen.get()));
        picture.reset(CreateCompatibleBitmap(screen.get(), PictureSide(frame->width), PictureSide(frame->height)));
    }
    if (!dc || !picture)
        return nullptr;
    frame->previousBitmap = SelectObject(dc.get(), picture.get());
    // A new bitmap's content is undefined: every frame starts from black.
    PatBlt(dc.get(), 0, 0, PictureSide(frame->width), PictureSide(frame->height), BLACKNESS);
    frame->picture = static_cast<HBITMAP>(picture.release());
    frame->dc = dc.release();
    return frame->dc;
}

void ScrEndFrame(HWND window, ScrFrame* frame) {
    if (frame && frame->dc) {
        ScrPresentFrame(window, frame->dc, 0, 0, frame->width, frame->height);
        SelectObject(frame->dc, frame->previousBitmap);
        DeleteDC(frame->dc);
        DeleteObject(frame->picture);
        *frame = ScrFrame{};
    }
    // The whole client area has been drawn, as after BeginPaint and EndPaint: no WM_PAINT is left waiting.
    if (IsWindow(window))
        ValidateRect(window, nullptr);
}
