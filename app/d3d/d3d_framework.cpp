// The DirectDraw/Direct3D framework object.
#include "app/d3d/d3d_framework.h"

#include <string.h>

#include "app/d3d/direct_draw.h"
#include "app/d3d/gdi_present.h"
#include "framework/frame_paint.h"
#include "framework/handles.h"

namespace {

// Builds the DirectDraw and Direct3D objects in dependency order, shows finished frames and takes
// everything down again. Create runs the private steps one after another, each filling members the
// next one reads, and on the first failure Destroy releases whatever exists so far. The fullScreen
// member steers the rest: a flipping chain in exclusive mode, or an off-screen back buffer copied
// to the window, through GDI under Wine. After that ShowFrame runs once per frame, and Restore
// brings lost surfaces back. Every interface member is either null or usable, which is what lets
// Destroy run at any stage.
constexpr DWORD FULL_SCREEN_LEVEL = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_FPUSETUP;
constexpr DWORD WINDOWED_LEVEL = DDSCL_NORMAL | DDSCL_FPUSETUP;
constexpr DWORD FLIPPING_PRIMARY_CAPS = DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
constexpr DWORD WINDOWED_BACK_BUFFER_CAPS = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;

// Running out of video memory is worth telling apart from other surface failures, so it is passed on as it is.
HRESULT SurfaceFailure(HRESULT result, HRESULT mapped) {
    return result == DDERR_OUTOFVIDEOMEMORY ? result : mapped;
}

// Releases a member and empties it; returns the count Release reported, 0 when the member was empty.
template <typename Interface>
ULONG ReleaseMember(Interface*& member) {
    if (!member)
        return 0;
    ULONG count = member->Release();
    member = nullptr;
    return count;
}

// Both dwSize fields must be filled in before a call, since DirectDraw checks them to tell which
// structure it was handed. All else stays zero, so a field counts only when the caller sets it
// together with its flag.
DDSURFACEDESC2 EmptySurfaceDesc() {
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
    return desc;
}

// Under Wine a window that DirectDraw is bound to shows nothing drawn into it (see gdi_present.h): there the
// windowed object binds DirectDraw to no window, has no clipper and copies its frames with GDI.
bool PresentsThroughGdi(int fullScreen) {
    return !fullScreen && RunningUnderWine();
}

// TakeCooperativeLevel and Destroy both ask here, so the level is given back for the same window,
// or the same null, that it was taken with.
HWND CooperativeLevelWindow(HWND window, int fullScreen) {
    return PresentsThroughGdi(fullScreen) ? nullptr : window;
}

// 320 x 200 at 8 bits exists both as Mode X and as the standard VGA mode; the flag chosen from
// this answer asks for the latter.
bool IsStandardVgaMode(const DDSURFACEDESC2& mode) {
    return mode.dwWidth == 320 && mode.dwHeight == 200 && mode.ddpfPixelFormat.dwRGBBitCount == 8;
}

}  // namespace

HRESULT CALLBACK DepthFormatCallback(LPDDPIXELFORMAT format, LPVOID wanted) {
    auto* depthFormat = static_cast<DDPIXELFORMAT*>(wanted);
    if (!format || !depthFormat)
        return D3DENUMRET_CANCEL;
    // The flags must be equal, not merely overlap: with DDPF_ZBUFFER wanted, a format that also
    // carries stencil bits is passed over.
    if (format->dwFlags != depthFormat->dwFlags)
        return D3DENUMRET_OK;
    memcpy(depthFormat, format, sizeof *depthFormat);
    // A match of another depth is kept but the search goes on, so a later match overwrites it.
    // Offered 24 then 16 bits, the result is 16; offered 24 then 32, it is 32.
    return format->dwZBufferBitDepth == 16 ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

HRESULT D3DFramework::Create(HWND newWindow, GUID* driverGuid, GUID* deviceGuid, const DDSURFACEDESC2* mode,
                             DWORD flags, IDirectDraw4* driverObject) {
    // Bad arguments are turned away before any member changes, so these early returns need no
    // Destroy.
    const bool wantFullScreen = (flags & FWC_FULLSCREEN) != 0;
    if (!newWindow || !deviceGuid || (wantFullScreen && !mode))
        return E_INVALIDARG;
    // Both configurations render into a back buffer; one without it is not built.
    if (!(flags & FWC_BACKBUFFER))
        return E_INVALIDARG;

    // Set before the first step, because the cooperative level, and Destroy after a failure,
    // depend on both.
    window = newWindow;
    fullScreen = wantFullScreen ? 1 : 0;
    HRESULT result = CreateDirectDraw(driverGuid, driverObject);
    if (SUCCEEDED(result))
        result = CreateDirect3D(deviceGuid);
    if (SUCCEEDED(result))
        result = fullScreen ? CreateFullScreenSurfaces(*mode) : CreateWindowedSurfaces();
    if (SUCCEEDED(result)) {
        // The second reference lets Destroy release renderTarget separately from backBuffer.
        renderTarget = backBuffer;
        renderTarget->AddRef();
        result = CreateDevice(deviceGuid);
    }
    if (SUCCEEDED(result))
        result = CreateViewport();
    if (FAILED(result)) {
        // The caller gets the code of the step that failed; what Destroy returns is dropped.
        Destroy();
        return result;
    }
    return 0;
}

HRESULT D3DFramework::CreateDirectDraw(GUID* driverGuid, IDirectDraw4* driverObject) {
    if (driverObject) {
        directDraw = driverObject;
        directDraw->AddRef();
        return TakeCooperativeLevel();
    }
    if (!CreateDirectDraw4(driverGuid, &directDraw))
        return FW_E_NODIRECTDRAW;
    return TakeCooperativeLevel();
}

HRESULT D3DFramework::TakeCooperativeLevel() {
    // This has to come before any display mode is set or surface created: DirectDraw refuses
    // surfaces until a level is taken, and a flipping primary needs the exclusive one.
    if (FAILED(directDraw->SetCooperativeLevel(CooperativeLevelWindow(window, fullScreen),
                                               fullScreen ? FULL_SCREEN_LEVEL : WINDOWED_LEVEL))) {
        return FW_E_COOPLEVEL;
    }
    return 0;
}

HRESULT D3DFramework::CreateDirect3D(GUID* deviceGuid) {
    if (FAILED(directDraw->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&direct3D)))) {
        direct3D = nullptr;
        return FW_E_NODIRECT3D;
    }
    D3DFINDDEVICESEARCH search = {};
    search.dwSize = sizeof search;
    search.dwFlags = D3DFDS_GUID;
    search.guid = *deviceGuid;
    D3DFINDDEVICERESULT found = {};
    found.dwSize = sizeof found;
    if (FAILED(direct3D->FindDevice(&search, &found)))
        return FW_E_NODIRECT3D;
    // A hardware description with no flags set means the device has no hardware support, so the
    // software description is the one that holds.
    if (found.ddHwDesc.dwFlags != 0) {
        memoryCaps = DDSCAPS_VIDEOMEMORY;
        deviceDesc = found.ddHwDesc;
    } else {
        memoryCaps = DDSCAPS_SYSTEMMEMORY;
        deviceDesc = found.ddSwDesc;
    }

    // No depth buffer is created, but a device without a plain depth format is not one this object works with.
    memset(&depthFormat, 0, sizeof depthFormat);
    depthFormat.dwFlags = DDPF_ZBUFFER;
    direct3D->EnumZBufferFormats(*deviceGuid, DepthFormatCallback, &depthFormat);
    // The format was zeroed above and the callback copies whole records, so dwSize is still 0 here
    // when nothing matched.
    if (depthFormat.dwSize != sizeof(DDPIXELFORMAT))
        return FW_E_NODEPTHFORMAT;
    return 0;
}

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER formerFaultFilter = nullptr;
bool faultFilterSet = false;

// A fault that nothing caught ends the process without releasing DirectDraw, which would leave the desktop in the
// saver's mode: put the user's mode back first, then let the fault take its course.
LONG WINAPI PutBackDesktopModeOnFault(EXCEPTION_POINTERS* fault) {
    // A null mode returns the display to the settings stored in the registry, and needs none of
    // the framework's objects, whose state is unknown after a fault.
    ChangeDisplaySettingsA(nullptr, 0);
    return formerFaultFilter ? formerFaultFilter(fault) : EXCEPTION_CONTINUE_SEARCH;
}

void PutBackDesktopModeOnAnyFault() {
    // A second installation would get this very filter back as the former one, and a fault would
    // then make it call itself without end.
    if (faultFilterSet)
        return;
    formerFaultFilter = SetUnhandledExceptionFilter(PutBackDesktopModeOnFault);
    faultFilterSet = true;
}

}  // namespace

HRESULT D3DFramework::CreateFullScreenSurfaces(const DDSURFACEDESC2& mode) {
    viewRect = {0, 0, static_cast<LONG>(mode.dwWidth), static_cast<LONG>(mode.dwHeight)};
    outputRect = viewRect;
    width = static_cast<int>(mode.dwWidth);
    height = static_cast<int>(mode.dwHeight);
    const DWORD modeFlags = IsStandardVgaMode(mode) ? DDSDM_STANDARDVGAMODE : 0;
    PutBackDesktopModeOnAnyFault();
    POINT pointerBefore = {0, 0};
    GetCursorPos(&pointerBefore);
    if (FAILED(directDraw->SetDisplayMode(mode.dwWidth, mode.dwHeight, mode.ddpfPixelFormat.dwRGBBitCount,
                                          mode.dwRefreshRate, modeFlags))) {
        return FW_E_DISPLAYMODE;
    }
    DDSURFACEDESC2 displayMode = EmptySurfaceDesc();
    refreshRate = SUCCEEDED(directDraw->GetDisplayMode(&displayMode)) ? displayMode.dwRefreshRate : 0;

    DDSURFACEDESC2 primaryDesc = EmptySurfaceDesc();
    primaryDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primaryDesc.dwBackBufferCount = 1;
    primaryDesc.ddsCaps.dwCaps = FLIPPING_PRIMARY_CAPS;
    HRESULT result = directDraw->CreateSurface(&primaryDesc, &primary, nullptr);
    if (FAILED(result)) {
        primary = nullptr;
        return SurfaceFailure(result, FW_E_NOPRIMARY);
    }
    // The exclusive window is fitted to the mode with the primary: the pointer has been moved, if at all, by now.
    POINT pointerAfter = {0, 0};
    GetCursorPos(&pointerAfter);
    modePointerShift = {pointerAfter.x - pointerBefore.x, pointerAfter.y - pointerBefore.y};

    DDSCAPS2 backBufferCaps = {};
    backBufferCaps.dwCaps = DDSCAPS_BACKBUFFER;
    result = primary->GetAttachedSurface(&backBufferCaps, &backBuffer);
    if (FAILED(result)) {
        backBuffer = nullptr;
        return SurfaceFailure(result, FW_E_NOBACKBUFFER);
    }
    return 0;
}

HRESULT D3DFramework::CreateWindowedSurfaces() {
    GetClientRect(window, &viewRect);
    outputRect = viewRect;
    // The RECT is converted as two points, left/top and right/bottom. A 300 x 200 client area at
    // screen point (100, 50) gives viewRect (0, 0, 300, 200) and outputRect (100, 50, 400, 250).
    ClientToScreen(window, reinterpret_cast<POINT*>(&outputRect.left));
    ClientToScreen(window, reinterpret_cast<POINT*>(&outputRect.right));
    width = viewRect.right;
    height = viewRect.bottom;

    DDSURFACEDESC2 primaryDesc = EmptySurfaceDesc();
    primaryDesc.dwFlags = DDSD_CAPS;
    primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT result = directDraw->CreateSurface(&primaryDesc, &primary, nullptr);
    if (FAILED(result)) {
        primary = nullptr;
        return SurfaceFailure(result, FW_E_NOPRIMARY);
    }

    if (!PresentsThroughGdi(fullScreen)) {
        // The primary keeps a reference of its own to the clipper it is given.
        ComRef<IDirectDrawClipper> clipper;
        if (FAILED(directDraw->CreateClipper(0, clipper.out(), nullptr)))
            return FW_E_NOCLIPPER;
        if (FAILED(clipper->SetHWnd(0, window)) || FAILED(primary->SetClipper(clipper.get())))
            return FW_E_NOCLIPPER;
    }

    DDSURFACEDESC2 backBufferDesc = EmptySurfaceDesc();
    // No pixel format is given, so the back buffer gets the primary's.
    backBufferDesc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    backBufferDesc.dwWidth = static_cast<DWORD>(width);
    backBufferDesc.dwHeight = static_cast<DWORD>(height);
    backBufferDesc.ddsCaps.dwCaps = WINDOWED_BACK_BUFFER_CAPS;
    result = directDraw->CreateSurface(&backBufferDesc, &backBuffer, nullptr);
    if (FAILED(result)) {
        backBuffer = nullptr;
        return SurfaceFailure(result, FW_E_NOBACKBUFFER);
    }
    return 0;
}

HRESULT D3DFramework::CreateDevice(GUID* deviceGuid) {
    DDSURFACEDESC2 displayMode = EmptySurfaceDesc();
    directDraw->GetDisplayMode(&displayMode);
    // Catches palette modes, and also a failed query that leaves the zeroed description at 0 bits.
    if (displayMode.ddpfPixelFormat.dwRGBBitCount <= 8)
        return FW_E_PALETTEDISPLAY;
    if (FAILED(direct3D->CreateDevice(*deviceGuid, renderTarget, &device, nullptr))) {
        device = nullptr;
        return FW_E_NODEVICE;
    }
    return 0;
}

HRESULT D3DFramework::CreateViewport() {
    D3DVIEWPORT2 viewportDesc = {};
    viewportDesc.dwSize = sizeof viewportDesc;
    viewportDesc.dwX = 0;
    viewportDesc.dwY = 0;
    viewportDesc.dwWidth = static_cast<DWORD>(width);
    viewportDesc.dwHeight = static_cast<DWORD>(height);
    // The clip rectangle starts at the top left, (-1, 1), and reaches 2 units right and 2 down, to
    // (1, -1). In a 640 x 480 view, (0, 0) therefore falls on pixel (320, 240).
    viewportDesc.dvClipX = -1.0f;
    viewportDesc.dvClipY = 1.0f;
    viewportDesc.dvClipWidth = 2.0f;
    viewportDesc.dvClipHeight = 2.0f;
    viewportDesc.dvMinZ = 0.0f;
    viewportDesc.dvMaxZ = 1.0f;
    if (FAILED(direct3D->CreateViewport(&viewport, nullptr))) {
        viewport = nullptr;
        return FW_E_NOVIEWPORT;
    }
    // The order matters: a viewport must belong to a device before its data can be set or it can
    // be made current.
    if (FAILED(device->AddViewport(viewport)) || FAILED(viewport->SetViewport2(&viewportDesc)) ||
        FAILED(device->SetCurrentViewport(viewport))) {
        return FW_E_NOVIEWPORT;
    }
    return 0;
}

HRESULT D3DFramework::ShowFrame() {
    if (!primary)
        return FW_E_NOTCREATED;
    // Flip exchanges the memory behind the surfaces, not the interfaces, so backBuffer and
    // renderTarget still name the hidden surface for the next frame.
    if (fullScreen)
        return primary->Flip(nullptr, DDFLIP_WAIT);
    if (PresentsThroughGdi(fullScreen))
        return PresentThroughGdi(window, backBuffer, viewRect);
    // The clipper bound to the window limits the copy to the window's visible part.
    return primary->Blt(&outputRect, backBuffer, &viewRect, DDBLT_WAIT, nullptr);
}

HRESULT D3DFramework::HandDisplayToGdi() {
    if (!fullScreen || !primary)
        return 0;
    return directDraw->FlipToGDISurface();
}

void D3DFramework::Move(int x, int y) {
    if (fullScreen)
        return;
    // Only the position changes; the size stays as created. The 300 x 200 window moved to (10, 20)
    // gets (10, 20, 310, 220).
    outputRect = {x, y, x + width, y + height};
}

// The full-screen mode is the primary's own size and depth; only a mode that differs is set again, since a change of
// mode makes the surfaces to be restored once more.
HRESULT D3DFramework::PutBackDisplayMode() {
    DDSURFACEDESC2 own = EmptySurfaceDesc();
    DDSURFACEDESC2 current = EmptySurfaceDesc();
    if (FAILED(primary->GetSurfaceDesc(&own)) || FAILED(directDraw->GetDisplayMode(&current)))
        return FW_E_DISPLAYMODE;
    const DWORD bitsPerPixel = own.ddpfPixelFormat.dwRGBBitCount;
    if (current.dwWidth == own.dwWidth && current.dwHeight == own.dwHeight &&
        current.ddpfPixelFormat.dwRGBBitCount == bitsPerPixel) {
        return 0;
    }
    if (FAILED(directDraw->SetDisplayMode(own.dwWidth, own.dwHeight, bitsPerPixel, 0, 0)))
        return FW_E_DISPLAYMODE;
    return 0;
}

HRESULT D3DFramework::Restore() {
    if (!primary)
        return FW_E_NOTCREATED;
    if (primary->IsLost() == DD_OK)
        return 0;
    // The mode goes first, because surfaces made for one mode cannot be restored in another. If it
    // fails, the surfaces stay lost and a later call tries again.
    if (fullScreen) {
        HRESULT result = PutBackDisplayMode();
        if (FAILED(result))
            return result;
    }
    return directDraw->RestoreAllSurfaces();
}

HRESULT D3DFramework::Destroy() {
    // Users go before what they use: viewport, device, surfaces, Direct3D, and DirectDraw last.
    // Each member is emptied on the way, so a second call, such as the destructor's after an
    // explicit Destroy, finds nothing to release and returns 0.
    ReleaseMember(viewport);
    const ULONG deviceCount = ReleaseMember(device);
    if (fullScreen) {
        // The back buffer is part of the primary's flipping chain and goes with it.
        backBuffer = nullptr;
    } else {
        ReleaseMember(backBuffer);
    }
    ReleaseMember(renderTarget);
    ReleaseMember(depthBuffer);
    ReleaseMember(primary);
    ReleaseMember(direct3D);
    ULONG directDrawCount = 0;
    if (directDraw) {
        // Exclusive mode is given up while the object still exists to do it.
        directDraw->SetCooperativeLevel(CooperativeLevelWindow(window, fullScreen), DDSCL_NORMAL);
        directDrawCount = ReleaseMember(directDraw);
    }
    // A DirectDraw object passed in by the caller still carries the caller's reference, so its
    // count is at least 1 and the result is FW_E_STILLREFERENCED even though every member was
    // released.
    return (deviceCount != 0 || directDrawCount != 0) ? FW_E_STILLREFERENCED : 0;
}
