// The saver's own window procedure: it turns the framework's ticks into frames of the fractal.
#include "app/saver_window.h"

#include "app/d3d/d3d_framework.h"
#include "app/d3d/enumeration.h"
#include "app/fractal_scene.h"
#include "framework/veltrix.h"

namespace {

constexpr LRESULT framePeriodMs = 5;
constexpr DWORD fadeAlpha = 80;
constexpr DWORD pointListFlags = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;  // 0x1C
constexpr DWORD fanFlags = D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;                          // 0x18
constexpr DWORD vertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;                                   // 0x44

// The saver's state; a process runs one saver window.
bool saverFullScreen = false;             // the window has no parent
bool saverSettingUp = false;              // from the first tick until the first frame is drawn, or set-up failed
bool saverSwitchedAway = false;           // another program came to the front while setting up
bool saverReady = false;                  // set-up is done; later ticks only invalidate
IDirect3DDevice3* saverDevice = nullptr;  // the framework's device, or none when creation failed
FractalScene* saverScene = nullptr;       // made at set-up, never freed

void SetUpWith(HWND window, int request, const DDSURFACEDESC2* mode, DWORD flags) {
    EnumerateDriversFor(request);
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    if (SUCCEEDED(GetSelection(&driver, &device)) && driver && device) {
        framework.Create(window, driver->guidRef, device->guidRef, mode, flags, driver->directDraw);
    }
    // Gives up the enumeration's reference to the object the framework now uses.
    FreeDriverList();
}

void SetUpFullScreen(HWND window) {
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    mode.dwFlags = 0x1FF9EE;  // every field named by the description, as the era's headers define DDSD_ALL
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.dwBackBufferCount = 1;
    mode.dwRefreshRate = 0;
    mode.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    mode.ddpfPixelFormat.dwFlags = DDPF_RGB;
    mode.ddpfPixelFormat.dwRGBBitCount = 16;
    SetUpWith(window, SELECT_NOWINDOWED, &mode, FWC_FULLSCREEN | FWC_BACKBUFFER);
}

void SetUpWindowed(HWND window) {
    SetUpWith(window, SELECT_FIRSTDRIVER, nullptr, FWC_BACKBUFFER);
}

SceneRect FrameworkViewRect() {
    const RECT& view = framework.viewRect;
    return SceneRect{view.left, view.top, view.right, view.bottom};
}

bool AnotherProgramInFront() {
    HWND front = GetForegroundWindow();
    DWORD owner = 0;
    if (front)
        GetWindowThreadProcessId(front, &owner);
    return front && owner != GetCurrentProcessId();
}

// Set-up does not read its messages, so a switch to another program shows only in what the system reports as the
// front window; taking the exclusive display brings the saver back to the front and hides the switch afterwards.
void NoteSwitchAway() {
    if (AnotherProgramInFront())
        saverSwitchedAway = true;
}

// From now on activation messages reach DefSaverProc; a switch made while they were passed by closes the saver as
// any deactivation does.
void EndSetUp(HWND window) {
    NoteSwitchAway();
    saverSettingUp = false;
    if (saverFullScreen && saverSwitchedAway)
        DefSaverProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
}

LRESULT OnFirstTick(HWND window) {
    saverSettingUp = true;
    saverSwitchedAway = false;
    saverFullScreen ? SetUpFullScreen(window) : SetUpWindowed(window);
    saverDevice = framework.device;
    saverScene = new FractalScene(FrameworkViewRect());
    saverReady = true;
    // Without a device no frame will ever end the set-up.
    if (!saverDevice)
        EndSetUp(window);
    InvalidateRect(window, nullptr, TRUE);
    return framePeriodMs;
}

LRESULT OnTick(HWND window) {
    if (!saverReady)
        return OnFirstTick(window);
    InvalidateRect(window, nullptr, TRUE);
    return framePeriodMs;
}

void MoveToClientOrigin(HWND window) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    framework.Move(origin.x, origin.y);
}

PointVertex FadeVertex(float x, float y, DWORD alpha) {
    return PointVertex{x, y, 1.0f, 1.0f, alpha << 24};
}

// Darkens what the render target holds to 175/255 before the new points are added: the trails.
void DrawFadeQuad(DWORD alpha) {
    const float left = float(framework.viewRect.left), top = float(framework.viewRect.top);
    const float right = float(framework.viewRect.right), bottom = float(framework.viewRect.bottom);
    saverDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    saverDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    saverDevice->Begin(D3DPT_TRIANGLEFAN, vertexFormat, fanFlags);
    PointVertex corners[4] = {FadeVertex(left, top, alpha), FadeVertex(left, bottom, alpha),
                              FadeVertex(right, bottom, alpha), FadeVertex(right, top, alpha)};
    for (PointVertex& corner : corners) saverDevice->Vertex(&corner);
    saverDevice->End(0);
    saverDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    saverDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
}

void DrawFrame(HWND window) {
    if (saverSettingUp)
        EndSetUp(window);
    saverDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    saverDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    saverDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    saverDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    saverDevice->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
    saverDevice->BeginScene();
    DrawFadeQuad(fadeAlpha);
    saverScene->Advance();
    // Each point adds its colour to what the render target already holds.
    if (saverScene->count > 0) {
        saverDevice->DrawPrimitive(D3DPT_POINTLIST, vertexFormat, saverScene->vertices, saverScene->count,
                                   pointListFlags);
    }
    saverDevice->EndScene();
    framework.ShowFrame();
}

void OnEraseBackground(HWND window) {
    MoveToClientOrigin(window);
    // No device (creation failed) or no points (an empty view): nothing is drawn.
    if (saverDevice && saverScene)
        DrawFrame(window);
}

bool IsActivation(UINT message) {
    return message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_NCACTIVATE;
}

}  // namespace

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (saverSettingUp)
        NoteSwitchAway();
    switch (message) {
        case WM_CREATE:
            saverFullScreen = GetParent(window) == nullptr;
            InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_DESTROY:
            framework.Destroy();
            break;
        case WM_MOVE:
            MoveToClientOrigin(window);
            break;
        case WM_ERASEBKGND:
            OnEraseBackground(window);
            break;
        case SCRM_TIMER:
            return OnTick(window);
        default:
            // The display mode and the cooperative level change while setting up: the deactivations that come
            // with it must not close the saver.
            if (IsActivation(message) && saverSettingUp)
                return DefWindowProcA(window, message, wParam, lParam);
            break;
    }
    return DefSaverProc(window, message, wParam, lParam);
}
