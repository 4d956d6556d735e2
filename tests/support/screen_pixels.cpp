/*
 * Copies a screen rectangle into a memory picture, keeps its colours row by row and answers
 * questions by counting them. Both counts share one template that clips the asked rectangle to the
 * captured area, so a failed capture counts as 0. Two captures 100 ms apart show whether something
 * animates. The plain window paints itself from a colour kept in its user data.
 */
#include "support/screen_pixels.h"

#include "framework/handles.h"
#include "support/picture.h"

namespace {

template <typename Test>
int CountPixels(const ScreenPixels& pixels, const RECT& rect, Test test) {
    RECT inside;
    // IntersectRect also fails when the two rectangles do not overlap, so that case gives 0 before
    // any pixel is read.
    if (!pixels.Read() || !IntersectRect(&inside, &rect, &pixels.area))
        return 0;
    int count = 0;
    for (int y = inside.top; y < inside.bottom; ++y) {
        for (int x = inside.left; x < inside.right; ++x) count += test(pixels.At(x, y)) ? 1 : 0;
    }
    return count;
}

constexpr char plainWindowClass[] = "VeltrixTestPlainWindow";

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Kept at WM_NCCREATE, which comes before the first erase, so the colour is there when the
        // background is painted.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_ERASEBKGND) {
        GdiObject brush(CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA))));
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(brush.get()));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

COLORREF ScreenPixels::At(int x, int y) const {
    const int width = area.right - area.left;
    // The point must lie inside a capture that was read. With left 100, right 110 and top 50, the
    // point (103, 52) is at 2 * 10 + 3 = 23.
    return colours[(y - area.top) * width + (x - area.left)];
}

int ScreenPixels::LitIn(const RECT& rect) const {
    return CountPixels(*this, rect, [](COLORREF colour) { return (colour & 0xFFFFFF) != 0; });
}

int ScreenPixels::CountOf(const RECT& rect, COLORREF colour) const {
    return CountPixels(*this, rect, [colour](COLORREF seen) { return seen == colour; });
}

ScreenPixels CaptureScreen(const RECT& area) {
    ScreenPixels pixels;
    pixels.area = area;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return pixels;
    Picture copy(width, height);
    WindowDC screen(nullptr);
    if (!copy.dc() || !BitBlt(copy.dc(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY))
        return pixels;
    // GDI may hold drawing calls back in a batch; the flush completes the copy before its pixels
    // are read.
    GdiFlush();
    pixels.colours.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.colours.push_back(copy.At(x, y));
    }
    return pixels;
}

bool ScreenChanges(const RECT& area) {
    ScreenPixels before = CaptureScreen(area);
    Sleep(100);
    ScreenPixels after = CaptureScreen(area);
    // A failed capture is empty and would differ from a good one, so both must have been read.
    return before.Read() && after.Read() && before.colours != after.colours;
}

HWND MakePlainWindow(COLORREF colour, DWORD style, const RECT& bounds) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = plainWindowClass;
        registered = RegisterClassA(&windowClass) != 0;
    }
    // Created hidden even if the style asks for WS_VISIBLE, so that the call below can show it
    // without activating it.
    HWND window = CreateWindowExA(0, plainWindowClass, "plain", style & ~WS_VISIBLE, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), reinterpret_cast<void*>(static_cast<LONG_PTR>(colour)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return window;
}

RECT ClientOnScreen(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    // The rectangle is passed as its two corner points.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}
