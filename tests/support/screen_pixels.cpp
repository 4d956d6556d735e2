#include "support/screen_pixels.h"

#include "framework/handles.h"

namespace {

template <typename Test>
int CountPixels(const ScreenPixels& pixels, const RECT& rect, Test test) {
    RECT inside;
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
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    WindowDC screen(nullptr);
    HDC memory = CreateCompatibleDC(screen.get());
    GdiObject bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap) {
        if (memory)
            DeleteDC(memory);
        return pixels;
    }
    {
        SelectedObject selected(memory, bitmap.get());
        BitBlt(memory, 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
        GdiFlush();
    }
    DeleteDC(memory);
    pixels.colours.resize(static_cast<size_t>(width) * height);
    const DWORD* row = static_cast<const DWORD*>(bits);
    for (size_t index = 0; index < pixels.colours.size(); ++index) {
        const DWORD bgr = row[index];  // 0x00RRGGBB in a 32-bit DIB
        pixels.colours[index] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    return pixels;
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
    HWND window = CreateWindowExA(0, plainWindowClass, "plain", style & ~WS_VISIBLE, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), reinterpret_cast<void*>(static_cast<LONG_PTR>(colour)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return window;
}
