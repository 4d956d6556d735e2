// The monitor-picture control: a monitor whose outside is transparent, showing nothing more, a preview host in
// its screen area, or the four hot-corner marks the user clicks to pick each corner's state. The control keeps
// no memory of its own: its whole state is its window style; pictures, menus and geometry are the framework's.
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/monitor/corners.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/veltrix.h"
#include "framework/resources/resource_ids.h"

namespace {

constexpr int noCorner = -1;

int DisplayMode(LONG style) {
    return style & MS_MODEMASK;
}

// The control draws its picture over its whole client area, the rectangle its dialog gave it, so every place on
// the picture is scaled from the picture's own size to the control's.
RECT OnControl(HWND window, const RECT& onPicture) {
    RECT client;
    GetClientRect(window, &client);
    return {MulDiv(onPicture.left, client.right, monitorWidth), MulDiv(onPicture.top, client.bottom, monitorHeight),
            MulDiv(onPicture.right, client.right, monitorWidth),
            MulDiv(onPicture.bottom, client.bottom, monitorHeight)};
}

// A later corner wins where rectangles overlap.
int CornerAt(HWND window, POINT point) {
    int hit = noCorner;
    for (int corner = 0; corner < cornerCount; ++corner) {
        const RECT mark = OnControl(window, cornerRects[corner]);
        if (PtInRect(&mark, point))
            hit = corner;
    }
    return hit;
}

void CreatePreviewHost(HWND window) {
    const auto id = static_cast<INT_PTR>(GetWindowLongA(window, GWL_ID));
    const RECT screen = OnControl(window, screenRect);
    CreateWindowExA(0, MONITOR_WINDOW_CLASS, "Monitor window", WS_CHILD | WS_VISIBLE, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, window, reinterpret_cast<HMENU>(id),
                    frameworkInstance, nullptr);
}

void OnCreate(HWND window) {
    if (DisplayMode(GetWindowLongA(window, GWL_STYLE)) == MS_PREVIEW)
        CreatePreviewHost(window);
}

// The mask keeps the background where the picture is transparent and clears it under the monitor; the picture,
// black outside the monitor, then lays its colours into the cleared part. At the picture's own size the copies
// are one to one; at any other size each pixel of the control takes the nearest of the picture.
void DrawPicture(HWND window, HDC buffer, HDC picture, LONG style) {
    RECT client;
    GetClientRect(window, &client);
    SetStretchBltMode(buffer, COLORONCOLOR);
    StretchBlt(buffer, 0, 0, client.right, client.bottom, picture, monitorWidth, 0, monitorWidth, monitorHeight,
               SRCAND);
    StretchBlt(buffer, 0, 0, client.right, client.bottom, picture, 0, 0, monitorWidth, monitorHeight, SRCINVERT);
    if (DisplayMode(style) != MS_CORNERS)
        return;
    for (int corner = 0; corner < cornerCount; ++corner) {
        SelectedObject mark(picture, markBitmaps[CornerStateOf(style, corner)]);
        const RECT place =
            OnControl(window, {cornerRects[corner].left, cornerRects[corner].top, cornerRects[corner].left + markWidth,
                               cornerRects[corner].top + markHeight});
        StretchBlt(buffer, place.left, place.top, place.right - place.left, place.bottom - place.top, picture, 0, 0,
                   markWidth, markHeight, SRCCOPY);
    }
}

// Composes background, picture and marks off the screen, so that the control reaches the screen in one copy.
void PaintContent(HWND window, HDC target, LONG style) {
    RECT client;
    GetClientRect(window, &client);
    MemoryDC picture(CreateCompatibleDC(target));
    MemoryDC buffer(CreateCompatibleDC(target));
    GdiObject bufferBitmap(CreateCompatibleBitmap(target, client.right, client.bottom));
    if (!picture || !buffer || !bufferBitmap)
        return;
    SelectedObject bufferSelection(buffer.get(), bufferBitmap.get());
    // The class paints no background, so the paint DC still shows what lies under the control.
    BitBlt(buffer.get(), 0, 0, client.right, client.bottom, target, 0, 0, SRCCOPY);
    {
        SelectedObject monitor(picture.get(), monitorBitmap);
        DrawPicture(window, buffer.get(), picture.get(), style);
    }
    BitBlt(target, 0, 0, client.right, client.bottom, buffer.get(), 0, 0, SRCCOPY);
}

void OnPaint(HWND window) {
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    PaintDC target(window);
    if (target.get())
        PaintContent(window, target.get(), style);
}

// Opens the corner's menu at the pointer with the corner's current state ticked; a choice comes back as
// WM_COMMAND once the menu has closed.
void OnLeftButtonDown(HWND window, LPARAM lParam) {
    POINT point = {LOWORD(lParam), HIWORD(lParam)};
    const int corner = CornerAt(window, point);
    if (corner == noCorner)
        return;
    const int state = CornerStateOf(GetWindowLongA(window, GWL_STYLE), corner);
    CheckMenuItem(cornerMenus[corner], state, MF_BYPOSITION | MF_CHECKED);
    ClientToScreen(window, &point);
    TrackPopupMenu(cornerMenus[corner], 0, point.x, point.y, 0, window, nullptr);
    CheckMenuItem(cornerMenus[corner], state, MF_BYPOSITION | MF_UNCHECKED);
}

// Once per process, in any monitor control: hot corners do nothing without the agent. The flag is set before
// the box runs its own message loop, so that nothing arriving meanwhile can open a second one.
void WarnOnceWithoutAgent(HWND window) {
    if (agentPresent || agentWarningShown)
        return;
    agentWarningShown = 1;
    char caption[stringBufferSize];
    char text[stringBufferSize];
    if (LoadFrameworkString(IDS_AGENT_WARNING_CAPTION, caption) > 0 && LoadFrameworkString(IDS_AGENT_WARNING, text) > 0)
        MessageBoxA(GetParent(window), text, caption, MB_OK | MB_ICONWARNING);
}

void NotifyParent(HWND window) {
    const WPARAM id = MAKEWPARAM(LOWORD(GetWindowLongA(window, GWL_ID)), 0);
    SendMessageA(GetParent(window), WM_COMMAND, id, reinterpret_cast<LPARAM>(window));
}

// Every corner is written anew, not only the chosen one: a field that held both bits becomes Default, as it
// was drawn.
void OnCornerChoice(HWND window, UINT id) {
    WarnOnceWithoutAgent(window);
    int corner = 0;
    int state = cornerDefault;
    if (!ReadCornerMenuCommand(id, &corner, &state))
        return;
    LONG style = GetWindowLongA(window, GWL_STYLE);
    for (int each = 0; each < cornerCount; ++each)
        style = WithCornerState(style, each, each == corner ? state : CornerStateOf(style, each));
    SetWindowLongA(window, GWL_STYLE, style);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    NotifyParent(window);
}

}  // namespace

void FitMonitorToPicture(HWND monitor) {
    RECT bounds;
    GetWindowRect(monitor, &bounds);
    if (bounds.right - bounds.left == monitorWidth && bounds.bottom - bounds.top == monitorHeight)
        return;
    POINT centre = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    ScreenToClient(GetParent(monitor), &centre);
    MoveWindow(monitor, centre.x - monitorWidth / 2, centre.y - monitorHeight / 2, monitorWidth, monitorHeight, FALSE);
    // The preview host follows the screen area of the picture, now at its own size.
    if (HWND host = GetWindow(monitor, GW_CHILD))
        MoveWindow(host, screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                   screenRect.bottom - screenRect.top, FALSE);
}

LRESULT CALLBACK MonitorControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window);
            return 0;
        case WM_PAINT:
            OnPaint(window);
            return 0;
        case WM_LBUTTONDOWN:
            OnLeftButtonDown(window, lParam);
            return 0;
        case WM_COMMAND:
            OnCornerChoice(window, LOWORD(wParam));
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The host of a preview on the pictured screen: the desktop colour where no preview covers it.
LRESULT CALLBACK PreviewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BACKGROUND));
            return 1;
        }
        case WM_DESTROY:
            // The preview's timer thread must stop before the preview window goes, or it would tick a window that
            // is being destroyed.
            if (HWND preview = GetWindow(window, GW_CHILD))
                ScrStopTimer(preview);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
