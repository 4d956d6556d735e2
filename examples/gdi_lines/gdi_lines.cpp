// A saver that paints with plain GDI: four corners bounce about the window and a quadrilateral joins them, with
// a fading trail of where it has been. Each tick moves the corners and paints a frame between ScrBeginFrame and
// ScrEndFrame, so the picture shows full screen (on every monitor), in a monitor control and in another program's
// preview window.
#include <windows.h>

#include "veltrix.h"

namespace {

constexpr int cornerCount = 4;
constexpr int trailLength = 12;  // the shapes drawn in each frame, the newest brightest
constexpr int scale = 1000;      // corner positions are kept in thousandths of the window's size
constexpr LRESULT tickMs = 30;

struct Corner {
    int x, y;    // 0 to scale
    int dx, dy;  // per tick
};

struct Shape {
    POINT corners[cornerCount];  // in thousandths
};

// One picture for every window of the process: a preview and a full-screen window show the same animation.
Corner corners[cornerCount] = {{100, 200, 13, 7}, {700, 100, -9, 11}, {900, 800, -12, -8}, {300, 900, 8, -13}};
Shape trail[trailLength] = {};
int newest = 0;
int frames = 0;

void Bounce(int& position, int& speed) {
    position += speed;
    if (position < 0 || position > scale) {
        speed = -speed;
        position += 2 * speed;
    }
}

void Advance() {
    for (Corner& corner : corners) {
        Bounce(corner.x, corner.dx);
        Bounce(corner.y, corner.dy);
    }
    newest = (newest + 1) % trailLength;
    for (int i = 0; i < cornerCount; ++i) trail[newest].corners[i] = {corners[i].x, corners[i].y};
    if (frames < trailLength)
        ++frames;
}

// Older shapes are darker; the hue turns slowly with time.
COLORREF ShapeColour(int age) {
    const int level = 255 - age * 200 / trailLength;
    switch ((GetTickCount() / 3000) % 3) {
        case 0:
            return RGB(level, level / 3, 40);
        case 1:
            return RGB(40, level, level / 3);
        default:
            return RGB(level / 3, 40, level);
    }
}

void DrawShape(HDC dc, const Shape& shape, int width, int height, COLORREF colour) {
    POINT points[cornerCount + 1];
    for (int i = 0; i <= cornerCount; ++i) {
        const POINT& corner = shape.corners[i % cornerCount];
        points[i] = {MulDiv(corner.x, width - 1, scale), MulDiv(corner.y, height - 1, scale)};
    }
    HPEN pen = CreatePen(PS_SOLID, width > 300 ? 2 : 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    Polyline(dc, points, cornerCount + 1);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void PaintFrame(HWND window) {
    ScrFrame frame;
    if (HDC dc = ScrBeginFrame(window, &frame)) {
        for (int age = frames - 1; age >= 0; --age) {
            const Shape& shape = trail[(newest - age + trailLength) % trailLength];
            DrawShape(dc, shape, frame.width, frame.height, ShapeColour(age));
        }
    }
    ScrEndFrame(window, &frame);
}

// Full screen the framework covers every monitor, the saver window the primary and a window of its own each other
// one: the lines are drawn on all of them, each monitor showing the whole picture.
void PaintEveryMonitor(HWND saver) {
    ScrMonitor monitors[8];
    const int count = ScrGetMonitors(saver, monitors, 8);
    PaintFrame(saver);
    for (int index = 0; index < count && index < 8; ++index) {
        if (monitors[index].window && monitors[index].window != saver)
            PaintFrame(monitors[index].window);
    }
}

LRESULT CALLBACK LinesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SCRM_TIMER:
            Advance();
            PaintEveryMonitor(window);
            return tickMs;
        case WM_PAINT:
            PaintFrame(window);
            return 0;
        default:
            return DefSaverProc(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    return ScrExecuteWndProc(instance, LinesProc, nullptr, nullptr, 0);
}
