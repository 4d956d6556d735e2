// Frames per second, the spacing of frames (median and 95th percentile) and the processor time of the whole
// process per second (every thread: Wine's and Mesa's too), over 10 s:
//   preview            the saver's window procedure in a 152 x 112 child window of this program, drawn as the
//                      platform draws previews;
//   preview-direct3d   the same with Direct3D whatever the platform's choice, to compare the two drawings;
//   full               the saver's window procedure full screen in this program;
//   anchor             a minimal full-screen program in this program: the same frame (fade quad, 8001 points, flip)
//                      at 60 Hz on one thread, with no framework around it, to measure the saver against;
//   product <program>  the real program ("veltrix.scr /s") in a process of its own, for its processor time per
//                      second; its frames are counted as they change the screen.
// Run the full-screen modes inside a Wine virtual desktop. In the first three this program only notes when each
// frame is drawn.
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#include <winternl.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/fractal_scene.h"
#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/framework_state.h"
#include "support/picture.h"
#include "stopwatch.h"

namespace {

constexpr DWORD runMs = 10000;
constexpr DWORD warmUpMs = 2000;

LONG frames = 0;
void NoteFrame();
std::vector<LARGE_INTEGER> frameTimes;  // when each frame was done, while measuring
bool measuring = false;

LRESULT CALLBACK CountingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = SaverWndProc(window, message, wParam, lParam);
    // A frame is drawn at a paint or, full screen under Wine, at a tick; each is noted once, whichever of the
    // nested messages sees it first.
    static unsigned long framesSeen = 0;
    for (const unsigned long drawn = SaverFramesDrawn(window); framesSeen < drawn; ++framesSeen) NoteFrame();
    return result;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[at];
}

ULONGLONG ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& time) {
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
    };
    return ms(kernel) + ms(user);
}

void PumpFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        // Bounded by the clock too: when a frame takes longer than a tick the queue is never empty.
        MSG message;
        while (GetTickCount() - start < milliseconds && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&message);
        }
        // Until the next message, as the program's own loop waits: polling would cost the process and the Wine
        // server more than the saver does.
        const DWORD spent = GetTickCount() - start;
        if (spent < milliseconds)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - spent, QS_ALLINPUT);
    }
}

void NoteFrame() {
    ++frames;
    if (measuring)
        frameTimes.push_back(StopwatchNow());
}

void Report(const char* what, DWORD elapsed, LONG drawn, ULONGLONG cpu) {
    std::vector<double> spacing;
    for (size_t i = 1; i < frameTimes.size(); ++i)
        spacing.push_back(MillisecondsBetween(frameTimes[i - 1], frameTimes[i]));
    printf(
        "%s: %ld frames in %lu ms = %.1f frames/s; spacing median %.2f ms, 95th percentile %.2f ms; "
        "process CPU %.0f ms per second (%.2f ms per frame)\n",
        what, drawn, elapsed, drawn * 1000.0 / elapsed, Percentile(spacing, 0.5), Percentile(spacing, 0.95),
        1000.0 * double(cpu) / elapsed, drawn ? double(cpu) / drawn : 0.0);
}

// Pumps for the warm-up, then measures for runMs and reports.
void MeasureThisProcess(const char* what, void (*pump)(DWORD)) {
    pump(warmUpMs);
    LONG framesBefore = frames;
    ULONGLONG cpuBefore = ProcessCpuMs();
    DWORD start = GetTickCount();
    measuring = true;
    pump(runMs);
    measuring = false;
    Report(what, GetTickCount() - start, frames - framesBefore, ProcessCpuMs() - cpuBefore);
}

int RunSaverWindow(bool fullScreen, bool direct3DPreview) {
    if (direct3DPreview)
        SetPreviewDrawing(PreviewDrawing::direct3D);
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 0;
    ScrSetPrefs(prefs);
    PrepareTimerList();
    programInstance = GetModuleHandleA(nullptr);
    RegisterSaverClass(programInstance, CountingSaverProc);

    HWND host = nullptr, saver = nullptr;
    if (fullScreen) {
        saver = CreateWindowExA(WS_EX_TOPMOST, "KeScreenSaverClass", "SaverWindow", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                programInstance, nullptr);
    } else {
        host = CreateWindowExA(0, "STATIC", "preview monitor", WS_POPUP | WS_VISIBLE, 100, 100, 152, 112, nullptr,
                               nullptr, nullptr, nullptr);
        saver = CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 152, 112, host,
                                nullptr, programInstance, nullptr);
    }
    MeasureThisProcess(fullScreen        ? "full screen 640 x 480 x 16"
                       : direct3DPreview ? "preview 152 x 112 with Direct3D"
                                         : "preview 152 x 112",
                       PumpFor);
    DestroyWindow(saver);
    if (host)
        DestroyWindow(host);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The minimal program

template <typename Interface>
struct Owned {
    Interface* pointer = nullptr;
    ~Owned() {
        if (pointer)
            pointer->Release();
    }
    Interface* operator->() const { return pointer; }
};

struct AnchorObjects {
    HWND window = nullptr;
    Owned<IDirectDraw4> directDraw;
    Owned<IDirectDrawSurface4> primary;
    IDirectDrawSurface4* backBuffer = nullptr;  // the flipping chain's
    Owned<IDirect3D3> direct3D;
    Owned<IDirect3DDevice3> device;
    Owned<IDirect3DViewport3> viewport;
    std::unique_ptr<FractalScene> scene;
    LONGLONG nextFrame = 0;  // performance-counter time of the next 60 Hz frame
    LONGLONG period = 0;
};

AnchorObjects* anchor = nullptr;

const char* SetUpAnchor(AnchorObjects& objects) {
    IDirectDraw* first = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &first, nullptr)))
        return "DirectDrawCreate";
    HRESULT result = first->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&objects.directDraw.pointer));
    first->Release();
    if (FAILED(result))
        return "IDirectDraw4";
    if (FAILED(objects.directDraw->SetCooperativeLevel(
            objects.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_FPUSETUP)) ||
        FAILED(objects.directDraw->SetDisplayMode(640, 480, 16, 0, 0))) {
        return "exclusive 640 x 480 x 16";
    }
    DDSURFACEDESC2 primaryDesc = {};
    primaryDesc.dwSize = sizeof primaryDesc;
    primaryDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primaryDesc.dwBackBufferCount = 1;
    primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (FAILED(objects.directDraw->CreateSurface(&primaryDesc, &objects.primary.pointer, nullptr)))
        return "CreateSurface";
    DDSCAPS2 backCaps = {};
    backCaps.dwCaps = DDSCAPS_BACKBUFFER;
    if (FAILED(objects.primary->GetAttachedSurface(&backCaps, &objects.backBuffer)))
        return "GetAttachedSurface";
    objects.backBuffer->Release();
    if (FAILED(
            objects.directDraw->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&objects.direct3D.pointer))) ||
        FAILED(objects.direct3D->CreateDevice(IID_IDirect3DHALDevice, objects.backBuffer, &objects.device.pointer,
                                              nullptr)) ||
        FAILED(objects.direct3D->CreateViewport(&objects.viewport.pointer, nullptr))) {
        return "device";
    }
    D3DVIEWPORT2 viewportDesc = {};
    viewportDesc.dwSize = sizeof viewportDesc;
    viewportDesc.dwWidth = 640;
    viewportDesc.dwHeight = 480;
    viewportDesc.dvClipX = -1.0f;
    viewportDesc.dvClipY = 1.0f;
    viewportDesc.dvClipWidth = 2.0f;
    viewportDesc.dvClipHeight = 2.0f;
    viewportDesc.dvMaxZ = 1.0f;
    if (FAILED(objects.device->AddViewport(objects.viewport.pointer)) ||
        FAILED(objects.viewport->SetViewport2(&viewportDesc)) ||
        FAILED(objects.device->SetCurrentViewport(objects.viewport.pointer))) {
        return "viewport";
    }
    objects.scene = std::make_unique<FractalScene>(SceneRect{0, 0, 640, 480});
    return nullptr;
}

void DrawAnchorFrame(AnchorObjects& objects) {
    IDirect3DDevice3* device = objects.device.pointer;
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->Begin(D3DPT_TRIANGLEFAN, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT);
    PointVertex corners[4] = {
        {0, 0, 1, 1, 0x50000000}, {0, 480, 1, 1, 0x50000000}, {640, 480, 1, 1, 0x50000000}, {640, 0, 1, 1, 0x50000000}};
    for (PointVertex& corner : corners) device->Vertex(&corner);
    device->End(0);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    objects.scene->Advance();
    device->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, objects.scene->vertices,
                          objects.scene->count, D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT);
    device->EndScene();
    objects.primary->Flip(nullptr, DDFLIP_WAIT);
    NoteFrame();
}

// A frame whenever the 60 Hz grid says so; the thread sleeps in between, reading its messages.
void PumpAnchorFor(DWORD milliseconds) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        LONGLONG now = StopwatchNow().QuadPart;
        if (now >= anchor->nextFrame) {
            DrawAnchorFrame(*anchor);
            anchor->nextFrame = std::max(anchor->nextFrame + anchor->period, now);
            continue;
        }
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        // Rounded up: a wait that ends early would only wait again.
        DWORD waitMs =
            static_cast<DWORD>(((anchor->nextFrame - now) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    }
}

LRESULT CALLBACK AnchorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunAnchor() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = AnchorWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "VeltrixFpsAnchor";
    RegisterClassA(&windowClass);
    AnchorObjects objects;
    objects.window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "Anchor", WS_POPUP | WS_VISIBLE, 0, 0,
                                     GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
    if (const char* failed = SetUpAnchor(objects)) {
        fprintf(stderr, "anchor: %s failed\n", failed);
        return 1;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    objects.period = frequency.QuadPart / 60;
    objects.nextFrame = StopwatchNow().QuadPart;
    anchor = &objects;
    MeasureThisProcess("anchor 640 x 480 x 16", PumpAnchorFor);
    anchor = nullptr;
    objects.directDraw->SetCooperativeLevel(objects.window, DDSCL_NORMAL);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The real program in a process of its own

// Processor time of another process so far, in ms. GetProcessTimes answers 0 for another process under Wine, whose
// system process list has every thread's times: the sum of its threads, the process's own figure where larger.
ULONGLONG OtherProcessCpuMs(DWORD processId) {
    std::vector<BYTE> list(1 << 20);
    ULONG needed = 0;
    while (NtQuerySystemInformation(SystemProcessInformation, list.data(), static_cast<ULONG>(list.size()),
                                    &needed) == static_cast<NTSTATUS>(0xC0000004)) {  // length mismatch
        list.resize(list.size() * 2);
    }
    for (size_t offset = 0;;) {
        const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(list.data() + offset);
        if (reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId) == processId) {
            const auto* threads = reinterpret_cast<const SYSTEM_THREAD_INFORMATION*>(entry + 1);
            ULONGLONG threadSum = 0;
            for (ULONG i = 0; i < entry->NumberOfThreads; ++i)
                threadSum += threads[i].Reserved1[0].QuadPart + threads[i].Reserved1[1].QuadPart;
            const ULONGLONG own = entry->UserTime.QuadPart + entry->KernelTime.QuadPart;
            return std::max(threadSum, own) / 10000;
        }
        if (!entry->NextEntryOffset)
            return 0;
        offset += entry->NextEntryOffset;
    }
}

// The frames another process puts on the screen, as the user sees them: a part of the screen read back with GDI
// every millisecond or so; each read that differs from the one before is a new frame (the fade changes every lit
// pixel every frame, and new points land all over).
class FrameWatcher {
public:
    // Watches until the process ends or the time is over; true when the time ran out.
    bool WatchFor(HANDLE process, DWORD milliseconds) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < milliseconds) {
            if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0)
                return false;
            HDC screen = GetDC(nullptr);
            BitBlt(now_.dc(), 0, 0, watchedWidth, watchedHeight, screen, watchedLeft, watchedTop, SRCCOPY);
            ReleaseDC(nullptr, screen);
            GdiFlush();
            if (!now_.SameAs(last_)) {
                BitBlt(last_.dc(), 0, 0, watchedWidth, watchedHeight, now_.dc(), 0, 0, SRCCOPY);
                GdiFlush();
                NoteFrame();
            }
        }
        return true;
    }

private:
    // The middle of the 640 x 480 screen, where the fractal always has points.
    static constexpr int watchedLeft = 240, watchedTop = 180, watchedWidth = 160, watchedHeight = 120;
    Picture now_{watchedWidth, watchedHeight};   // the latest read
    Picture last_{watchedWidth, watchedHeight};  // the read of the last frame noted
};

BOOL CALLBACK CloseSaverWindow(HWND window, LPARAM processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(processId))
        PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

int RunProduct(const char* program) {
    std::string commandLine = std::string("\"") + program + "\" /s";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        fprintf(stderr, "cannot start %s\n", program);
        return 1;
    }
    // Set-up and the credit flash are over by then.
    constexpr DWORD productWarmUpMs = 4000;
    Sleep(productWarmUpMs);
    FrameWatcher watcher;
    const ULONGLONG cpuBefore = OtherProcessCpuMs(process.dwProcessId);
    const DWORD start = GetTickCount();
    const LONG framesBefore = frames;
    measuring = true;
    const bool ranOut = watcher.WatchFor(process.hProcess, runMs);
    measuring = false;
    const DWORD elapsed = GetTickCount() - start;
    const ULONGLONG cpu = OtherProcessCpuMs(process.dwProcessId) - cpuBefore;
    EnumWindows(CloseSaverWindow, static_cast<LPARAM>(process.dwProcessId));
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!ranOut) {
        fprintf(stderr, "%s ended while it was measured\n", program);
        return 1;
    }
    Report("product /s, frames seen on the screen", elapsed, frames - framesBefore, cpu);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "preview";
    if (mode == "anchor")
        return RunAnchor();
    if (mode == "product") {
        if (argc < 3) {
            fprintf(stderr, "usage: saver_fps_bench product <path of veltrix.scr>\n");
            return 1;
        }
        return RunProduct(argv[2]);
    }
    return RunSaverWindow(mode == "full", mode == "preview-direct3d");
}
