// Start-up time: from launch to the first frame on the screen, for "veltrix.scr /s" and for a minimal program
// (this program started with "minimal") that creates one DirectDraw object on the primary driver, goes exclusive
// at 640 x 480 x 16, makes a flipping chain, the HAL device and a viewport, and flips a frame cleared to magenta.
// Run inside a Wine virtual desktop: startup_bench <path of veltrix.scr> [runs of each, default 5].
// The two are launched alternately; the screen is read with GDI until the frame shows.
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stopwatch.h"
#include "support/process_list.h"

namespace {

// The size matches the display mode both programs are expected to switch to. On a larger desktop
// only the top-left part is read.
constexpr int captureWidth = 640;
constexpr int captureHeight = 480;
constexpr DWORD frameTimeoutMs = 30000;   // a start-up that shows nothing for this long counts as failed
constexpr DWORD endTimeoutMs = 15000;     // for a closed program to end
constexpr DWORD restoreTimeoutMs = 5000;  // for the desktop to come back to its own size
// Longer than frameTimeoutMs, so the minimal program's own timer cannot end it while the bench is
// still watching for its frame.
constexpr DWORD minimalLifetimeMs = 60000;
// Full red and blue with no green. The mode has 16 bits a pixel, so the reader accepts a range
// around this colour rather than the exact value.
constexpr D3DCOLOR magenta = 0xFFFF00FF;

// ---------------------------------------------------------------------------------------------------------------
// The minimal program

struct MinimalObjects {
    IDirectDraw4* directDraw = nullptr;
    IDirectDrawSurface4* primary = nullptr;
    // Borrowed: its reference is given back during set-up and the primary surface keeps it alive,
    // so the destructor must not release it.
    IDirectDrawSurface4* backBuffer = nullptr;
    IDirect3D3* direct3D = nullptr;
    IDirect3DDevice3* device = nullptr;
    IDirect3DViewport3* viewport = nullptr;

    // Set-up can stop at any step, hence the null checks. What was made from another object goes
    // first and the DirectDraw object last.
    ~MinimalObjects() {
        if (viewport)
            viewport->Release();
        if (device)
            device->Release();
        if (primary)
            primary->Release();
        if (direct3D)
            direct3D->Release();
        if (directDraw) {
            // Leaves the exclusive level before the last release. The window is already destroyed
            // by then, so none is passed.
            directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
            directDraw->Release();
        }
    }
};

// Returns null on success, else the name of the step that failed. Whatever was created before the
// failure stays in objects, whose destructor releases it.
const char* SetUpAndShowClearedFrame(HWND window, MinimalObjects& objects) {
    IDirectDraw* first = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &first, nullptr)))
        return "DirectDrawCreate";
    HRESULT result = first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&objects.directDraw));
    // Released before the result is checked, so the first interface is let go on both paths; the
    // queried one holds its own reference.
    first->Release();
    if (FAILED(result))
        return "IDirectDraw4";
    // This has to precede the mode change and the flipping chain, as both need the exclusive
    // level.
    if (FAILED(objects.directDraw->SetCooperativeLevel(
            window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_FPUSETUP))) {
        return "SetCooperativeLevel";
    }
    if (FAILED(objects.directDraw->SetDisplayMode(640, 480, 16, 0, 0)))
        return "SetDisplayMode";
    DDSURFACEDESC2 primaryDesc = {};
    primaryDesc.dwSize = sizeof primaryDesc;
    primaryDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // One back buffer besides the front one, which is the least that can flip.
    primaryDesc.dwBackBufferCount = 1;
    primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (FAILED(objects.directDraw->CreateSurface(&primaryDesc, &objects.primary, nullptr)))
        return "CreateSurface";
    DDSCAPS2 backCaps = {};
    backCaps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(objects.primary->GetAttachedSurface(&backCaps, &objects.backBuffer)))
        return "GetAttachedSurface";
    objects.backBuffer->Release();  // the flipping chain keeps it
    if (FAILED(objects.directDraw->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&objects.direct3D))))
        return "IDirect3D3";
    if (FAILED(objects.direct3D->CreateDevice(IID_IDirect3DHALDevice, objects.backBuffer, &objects.device, nullptr)))
        return "CreateDevice";
    if (FAILED(objects.direct3D->CreateViewport(&objects.viewport, nullptr)))
        return "CreateViewport";
    // The clip volume runs from -1 to 1 on both axes: it starts at the top left (-1, 1) and is 2
    // wide and 2 high, mapped onto the 640 x 480 target.
    D3DVIEWPORT2 viewportDesc = {};
    viewportDesc.dwSize = sizeof viewportDesc;
    viewportDesc.dwWidth = 640;
    viewportDesc.dwHeight = 480;
    viewportDesc.dvClipX = -1.0f;
    viewportDesc.dvClipY = 1.0f;
    viewportDesc.dvClipWidth = 2.0f;
    viewportDesc.dvClipHeight = 2.0f;
    viewportDesc.dvMaxZ = 1.0f;
    // The order matters: a viewport must belong to a device before its data can be set and before
    // it can be made current. The short circuit stops at the first failure.
    if (FAILED(objects.device->AddViewport(objects.viewport)) ||
        FAILED(objects.viewport->SetViewport2(&viewportDesc)) ||
        FAILED(objects.device->SetCurrentViewport(objects.viewport))) {
        return "viewport";
    }
    // Only the colour is cleared, since no depth buffer is attached; the depth and stencil
    // arguments have no effect.
    D3DRECT all = {0, 0, 640, 480};
    if (FAILED(objects.viewport->Clear2(1, &all, D3DCLEAR_TARGET, magenta, 0.0f, 0)))
        return "Clear2";
    // The clear went to the back buffer, so magenta reaches the screen only with this flip.
    // DDFLIP_WAIT retries while the surface is busy instead of failing.
    if (FAILED(objects.primary->Flip(nullptr, DDFLIP_WAIT)))
        return "Flip";
    return nullptr;
}

// A close request and the lifetime timer take the same path: DestroyWindow sends WM_DESTROY, which
// posts the quit message that ends the loop in RunMinimalProgram.
LRESULT CALLBACK MinimalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:  // nobody closed it: end anyway
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        // Claims the background is erased, so that GDI paints nothing over the flipped frame.
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunMinimalProgram() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MinimalWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "VeltrixMinimalStartup";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "MinimalStartup", WS_POPUP | WS_VISIBLE, 0,
                                  0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (!window)
        return 2;
    SetTimer(window, 1, minimalLifetimeMs, nullptr);
    int exitCode = 0;
    {
        // Lives until the message loop is over, which keeps the frame on the screen for the
        // watching process to find.
        MinimalObjects objects;
        if (const char* failed = SetUpAndShowClearedFrame(window, objects)) {
            fprintf(stderr, "minimal program: %s failed\n", failed);
            // Destroying the window posts the quit message, so the loop below still runs but soon
            // ends, and the program returns 1.
            DestroyWindow(window);
            exitCode = 1;
        }
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    }
    return exitCode;
}

// ---------------------------------------------------------------------------------------------------------------
// Watching the screen

enum class Awaited { SaverPoints, Magenta };

// Copies the screen into a bitmap whose pixels this process can read directly, and judges the
// picture by counting colours. One reader serves many looks without allocating again.
class ScreenReader {
public:
    ScreenReader() {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = captureWidth;
        // A negative height makes the rows run from top to bottom.
        info.bmiHeader.biHeight = -captureHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        memoryDc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(memoryDc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
        // The DC's original bitmap is kept because ours cannot be deleted while it is selected;
        // the destructor puts the old one back first.
        oldBitmap_ = SelectObject(memoryDc_, bitmap_);
    }
    ~ScreenReader() {
        SelectObject(memoryDc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(memoryDc_);
    }
    // A copy would delete the same GDI handles a second time.
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Whether the top-left 640 x 480 of the screen shows what is awaited now.
    bool Shows(Awaited awaited) {
        HDC screen = GetDC(nullptr);
        BOOL copied = BitBlt(memoryDc_, 0, 0, captureWidth, captureHeight, screen, 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        if (!copied)
            return false;
        // GDI may batch the copy. Without the flush the loop could read pixels from an earlier
        // look.
        GdiFlush();
        int black = 0, lit = 0, magentaLike = 0;
        for (int i = 0; i < captureWidth * captureHeight; ++i) {
            const DWORD pixel = pixels_[i];
            const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            // Dim pixels count as neither: 0x202020 is not black, yet no channel exceeds 0x30. A
            // magenta pixel counts as lit as well as magentaLike.
            if (red < 0x10 && green < 0x10 && blue < 0x10)
                ++black;
            else if (red > 0x30 || green > 0x30 || blue > 0x30)
                ++lit;
            if (red > 0xC0 && green < 0x40 && blue > 0xC0)
                ++magentaLike;
        }
        // Of 307200 pixels, magenta needs more than 276480. The saver needs more than 245760 black
        // ones and at least 300 lit ones, so an entirely black screen, as during a mode change,
        // does not pass.
        const int all = captureWidth * captureHeight;
        if (awaited == Awaited::Magenta)
            return magentaLike > all * 9 / 10;
        // The saver's first frame: a black screen with the fractal's points on it.
        return black > all * 8 / 10 && lit >= 300;
    }

private:
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    // Points into the memory of bitmap_ and is valid only as long as that exists.
    DWORD* pixels_ = nullptr;
};

bool DesktopAtItsOwnSize(int width, int height) {
    return GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height;
}

// Closes the program's windows, waits (bounded) for it to end, kills it if it does not, and waits for the desktop
// to come back to its own size so that every run starts from the same screen.
void EndProgram(const PROCESS_INFORMATION& process, int desktopWidth, int desktopHeight) {
    // Posted rather than sent, so a program that no longer handles messages cannot block the
    // bench. If the process has already ended, the wait below returns at once.
    for (HWND window : TopLevelWindowsOf(process.dwProcessId)) {
        if (IsWindowVisible(window))
            PostMessageA(window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, endTimeoutMs) != WAIT_OBJECT_0) {
        fprintf(stderr, "  the program did not end after WM_CLOSE; killed\n");
        TerminateProcess(process.hProcess, 3);
        // TerminateProcess only starts the ending, so the process is waited for again.
        WaitForSingleObject(process.hProcess, endTimeoutMs);
    }
    const DWORD start = GetTickCount();
    while (!DesktopAtItsOwnSize(desktopWidth, desktopHeight) && GetTickCount() - start < restoreTimeoutMs) {
        Sleep(50);
    }
    // Falls back to the mode stored in the registry when the size has not come back by itself.
    if (!DesktopAtItsOwnSize(desktopWidth, desktopHeight))
        ChangeDisplaySettingsA(nullptr, 0);
    Sleep(300);  // let the desktop repaint
}

// Launch to first frame in milliseconds; negative when nothing showed in time or the program could not start.
double TimeToFirstFrame(const std::string& program, const std::string& arguments, Awaited awaited) {
    // Read before the launch, because the program changes the display mode.
    const int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    // Built before the clock starts, so its set-up is not part of the measured time.
    ScreenReader reader;
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    LARGE_INTEGER launched;
    // Taken before CreateProcessA, so creating the process and loading the program count as
    // start-up time.
    QueryPerformanceCounter(&launched);
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fprintf(stderr, "  cannot start %s (%lu)\n", program.c_str(), GetLastError());
        return -1;
    }
    double elapsed = -1;
    // Ends in one of three ways: the frame shows, the process ends early, or the time runs out. In
    // the last two elapsed stays -1.
    while (MillisecondsSince(launched) < frameTimeoutMs) {
        if (reader.Shows(awaited)) {
            elapsed = MillisecondsSince(launched);
            break;
        }
        // Also the pause between two looks: the result can be late by about 5 ms plus the time of
        // one screen copy.
        if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0)
            break;
    }
    EndProgram(process, desktopWidth, desktopHeight);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

// Sorts its own copy, so the caller's values keep the order of the runs. With 900, 1000, 1100 and
// 1200, middle is 2 and the result is (1000 + 1100) / 2 = 1050. No values give -1.
double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Whole milliseconds in run order, separated by spaces: 812.4 and 799.6 become "812 800".
std::string Listed(const std::vector<double>& values) {
    std::string text;
    char number[32];
    for (double value : values) {
        snprintf(number, sizeof number, "%s%.0f", text.empty() ? "" : " ", value);
        text += number;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && lstrcmpiA(argv[1], "minimal") == 0)
        return RunMinimalProgram();
    if (argc < 2) {
        printf("usage: startup_bench <path of veltrix.scr> [runs of each]\n");
        return 1;
    }
    // atoi gives 0 for text that is not a number; that and negative counts are raised to one run.
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    char self[MAX_PATH];
    // The minimal program is this executable, started again with another argument.
    GetModuleFileNameA(nullptr, self, sizeof self);

    std::vector<double> saver, minimal;
    // Counts launches of both programs, so one run can add two.
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        const double saverMs = TimeToFirstFrame(argv[1], "/s", Awaited::SaverPoints);
        const double minimalMs = TimeToFirstFrame(self, "minimal", Awaited::Magenta);
        printf("run %d: saver %.0f ms, minimal program %.0f ms\n", run + 1, saverMs, minimalMs);
        fflush(stdout);
        // Failed launches stay out of the medians. The cast to void gives both branches the same
        // type, as push_back returns nothing.
        saverMs >= 0 ? saver.push_back(saverMs) : void(++failures);
        minimalMs >= 0 ? minimal.push_back(minimalMs) : void(++failures);
    }
    const double saverMedian = Median(saver), minimalMedian = Median(minimal);
    // When no minimal run succeeded its median is -1, and the ratio is printed as 0.00.
    printf(
        "launch to first frame, median of %d: veltrix.scr /s %.0f ms (%s), minimal program %.0f ms (%s), "
        "ratio %.2f\n",
        runs, saverMedian, Listed(saver).c_str(), minimalMedian, Listed(minimal).c_str(),
        minimalMedian > 0 ? saverMedian / minimalMedian : 0.0);
    if (failures)
        printf("%d runs showed no frame within %lu ms\n", failures, frameTimeoutMs);
    return failures ? 1 : 0;
}
