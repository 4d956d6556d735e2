// Time per frame of presenting a windowed frame (under Wine: the GDI copy), 152 x 112 and 640 x 480, into a child
// of a window of this process and into a child of another process's window (this program started again as the
// host). Each case renders and presents 300 frames after 20 unmeasured ones; only the presentation is timed.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "app/d3d/d3d_framework.h"
#include "framework/frame_paint.h"

namespace {

constexpr int warmUpFrames = 20;
constexpr int measuredFrames = 300;
constexpr char hostTitle[] = "gdi present bench host";
constexpr DWORD hostLifetimeMs = 120000;

void PumpBriefly() {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 5 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

HWND MakeHost(int width, int height) {
    HWND host = CreateWindowExA(0, "STATIC", hostTitle, WS_POPUP | WS_CLIPCHILDREN, 50, 50, width, height, nullptr,
                                nullptr, nullptr, nullptr);
    ShowWindow(host, SW_SHOWNOACTIVATE);
    return host;
}

// The host process: one window of the largest size, until it is closed or its time is over.
int RunHost() {
    HWND host = MakeHost(640, 480);
    const DWORD start = GetTickCount();
    while (IsWindow(host) && GetTickCount() - start < hostLifetimeMs) {
        PumpBriefly();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return 0;
}

HWND StartHostProcess(PROCESS_INFORMATION* process) {
    char executable[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, executable, sizeof executable);
    char commandLine[MAX_PATH + 16];
    wsprintfA(commandLine, "\"%s\" host", executable);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, process))
        return nullptr;
    HWND host = nullptr;
    const DWORD start = GetTickCount();
    while (!host && GetTickCount() - start < 10000 && WaitForSingleObject(process->hProcess, 10) == WAIT_TIMEOUT)
        host = FindWindowA("STATIC", hostTitle);
    return host;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// Each frame is rendered by the device before it is presented, as the saver's are: the copy then has to fetch
// what the renderer drew, not a picture that is already at hand.
void DrawPoint(const D3DFramework& presenter, int frame) {
    struct {
        float x, y, z, rhw;
        D3DCOLOR colour;
    } point = {float(frame % presenter.width), float(frame % presenter.height), 0.5f, 1.0f, 0xFF00FF00};
    presenter.device->BeginScene();
    presenter.device->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, &point, 1,
                                    D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT);
    presenter.device->EndScene();
}

void Measure(const char* label, HWND host, int width, int height) {
    HWND child =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, host, nullptr, nullptr, nullptr);
    D3DFramework presenter;
    GUID device = IID_IDirect3DHALDevice;
    if (!child || FAILED(presenter.Create(child, nullptr, &device, nullptr, FWC_BACKBUFFER))) {
        printf("%s: could not set up\n", label);
        DestroyWindow(child);
        return;
    }
    std::vector<double> times;
    HRESULT result = DD_OK;
    for (int frame = 0; frame < warmUpFrames + measuredFrames; ++frame) {
        DrawPoint(presenter, frame);
        LARGE_INTEGER before, after;
        QueryPerformanceCounter(&before);
        result = presenter.ShowFrame();
        QueryPerformanceCounter(&after);
        if (frame >= warmUpFrames)
            times.push_back(Milliseconds(before, after));
        PumpBriefly();
    }
    double total = 0;
    for (double time : times) total += time;
    std::sort(times.begin(), times.end());
    printf("%-34s %3d x %3d: mean %.2f ms, median %.2f ms, slowest %.2f ms per frame (last result 0x%08lx)\n", label,
           width, height, total / times.size(), times[times.size() / 2], times.back(),
           static_cast<unsigned long>(result));
    presenter.Destroy();
    DestroyWindow(child);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && lstrcmpA(argv[1], "host") == 0)
        return RunHost();
    printf("presenting %s\n", RunningUnderWine() ? "with GDI (Wine)" : "with a DirectDraw blit");
    const int sizes[2][2] = {{152, 112}, {640, 480}};

    HWND ownHost = MakeHost(640, 480);
    for (const auto& size : sizes) Measure("same process", ownHost, size[0], size[1]);
    DestroyWindow(ownHost);

    PROCESS_INFORMATION process = {};
    HWND otherHost = StartHostProcess(&process);
    if (!otherHost) {
        printf("the host process did not start\n");
        return 1;
    }
    for (const auto& size : sizes) Measure("child of another process's window", otherHost, size[0], size[1]);
    PostMessageA(otherHost, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
