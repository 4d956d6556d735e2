// Full-screen Direct3D under Wine when the saver window has child windows.
#include "app/d3d/child_windows.h"

#include "framework/frame_paint.h"

namespace {

BOOL CALLBACK PaintChild(HWND child, LPARAM) {
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

bool HasChildren(HWND window) {
    return GetWindow(window, GW_CHILD) != nullptr;
}

}  // namespace

void KeepChildrenAboveFrames(HWND window) {
    if (!RunningUnderWine() || !HasChildren(window))
        return;
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CLIPCHILDREN);
}

void FitDrawableToWindow(HWND window) {
    if (!RunningUnderWine() || !HasChildren(window))
        return;
    // A child that lives for an instant is enough for Wine to make the drawable again.
    HWND briefChild = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, window, nullptr, nullptr, nullptr);
    if (briefChild)
        DestroyWindow(briefChild);
    EnumChildWindows(window, PaintChild, 0);
}
