// The DirectDraw/Direct3D objects the saver draws with: created once for a window or for full screen, presented
// once per frame and released in a fixed order.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// Creation flags.
constexpr DWORD FWC_FULLSCREEN = 0x01;  // exclusive mode, display-mode change, flipping chain
constexpr DWORD FWC_BACKBUFFER = 0x02;  // render into a back buffer (the only configuration this object builds)

// Result codes of the framework object.
constexpr HRESULT FW_E_NODIRECTDRAW = static_cast<HRESULT>(0x82000001);
constexpr HRESULT FW_E_COOPLEVEL = static_cast<HRESULT>(0x82000002);
constexpr HRESULT FW_E_NODIRECT3D = static_cast<HRESULT>(0x82000003);
constexpr HRESULT FW_E_NODEVICE = static_cast<HRESULT>(0x82000004);
constexpr HRESULT FW_E_NODEPTHFORMAT = static_cast<HRESULT>(0x82000005);
constexpr HRESULT FW_E_NOVIEWPORT = static_cast<HRESULT>(0x82000006);
constexpr HRESULT FW_E_NOPRIMARY = static_cast<HRESULT>(0x82000007);
constexpr HRESULT FW_E_NOCLIPPER = static_cast<HRESULT>(0x82000008);
constexpr HRESULT FW_E_DISPLAYMODE = static_cast<HRESULT>(0x82000009);
constexpr HRESULT FW_E_NOBACKBUFFER = static_cast<HRESULT>(0x8200000A);
constexpr HRESULT FW_E_STILLREFERENCED = static_cast<HRESULT>(0x8200000B);
constexpr HRESULT FW_E_PALETTEDISPLAY = static_cast<HRESULT>(0x8200000D);
constexpr HRESULT FW_E_NOTCREATED = static_cast<HRESULT>(0x8200000E);

static_assert(sizeof(DDSURFACEDESC2) == 124, "surfaces are described with dwSize 124");
static_assert(sizeof(DDPIXELFORMAT) == 32, "a depth format is complete when its dwSize is 32");
static_assert(sizeof(D3DFINDDEVICESEARCH) == 92 && sizeof(D3DFINDDEVICERESULT) == 524, "FindDevice records");
static_assert(sizeof(D3DVIEWPORT2) == 44, "the viewport is described with dwSize 44");
static_assert(sizeof(D3DDEVICEDESC) == 252, "a device description is 252 bytes");

// The members are read by the saver's frame code; only the four operations change them. Each interface member
// holds one reference of its own; copies taken by callers are not counted.
class D3DFramework {
public:
    D3DFramework() = default;
    ~D3DFramework() { Destroy(); }
    D3DFramework(const D3DFramework&) = delete;
    D3DFramework& operator=(const D3DFramework&) = delete;

    // driverGuid NULL means the primary display driver; mode is required with FWC_FULLSCREEN only. A caller that
    // already holds that driver's DirectDraw object (the enumeration's) passes it as driverObject: the object then
    // takes a reference of its own to it instead of creating another, and the caller still releases its own.
    HRESULT Create(HWND window, GUID* driverGuid, GUID* deviceGuid, const DDSURFACEDESC2* mode, DWORD flags,
                   IDirectDraw4* driverObject = nullptr);
    // Flips (full screen) or blits the back buffer to the window's place on the screen.
    HRESULT ShowFrame();
    // The window's client area now starts at screen point (x, y).
    void Move(int x, int y);
    // Full screen: the surface GDI draws into becomes the visible one, so that windows over the saver (a dialog
    // it owns) show; the next ShowFrame takes the display back. Nothing to do in a window.
    HRESULT HandDisplayToGdi();
    // After the surfaces were lost (another program took the foreground from the exclusive mode), sets the
    // full-screen mode again where it was changed and restores every surface; the device draws into them as before,
    // their content is lost. 0 when nothing was lost, FW_E_NOTCREATED without a primary, FW_E_DISPLAYMODE when the
    // mode cannot be set, else the platform's answer to the restore.
    HRESULT Restore();
    // 0, or FW_E_STILLREFERENCED when the device or DirectDraw outlived its last Release here.
    HRESULT Destroy();

    HWND window = nullptr;
    int fullScreen = 0;
    int width = 0;
    int height = 0;
    RECT outputRect = {};  // where the frame goes on the screen
    RECT viewRect = {};    // the rendering rectangle in back-buffer pixels
    IDirectDrawSurface4* primary = nullptr;
    IDirectDrawSurface4* backBuffer = nullptr;
    IDirectDrawSurface4* renderTarget = nullptr;  // the back buffer, with a reference of its own
    IDirectDrawSurface4* depthBuffer = nullptr;   // never created by this program; released if present
    IDirect3DDevice3* device = nullptr;
    IDirect3DViewport3* viewport = nullptr;
    IDirectDraw4* directDraw = nullptr;
    IDirect3D3* direct3D = nullptr;
    D3DDEVICEDESC deviceDesc = {};
    DWORD memoryCaps = 0;  // where a depth buffer would live: video memory for a hardware device
    DDPIXELFORMAT depthFormat = {};
    DWORD refreshRate = 0;  // full screen: the mode's refresh rate as the driver reports it (0 or 1: its default)
    // Full screen: how far setting the mode moved the pointer (on a desktop of several monitors it is pulled to the
    // first one's new edge), which is no movement of the user's.
    POINT modePointerShift = {0, 0};

private:
    HRESULT CreateDirectDraw(GUID* driverGuid, IDirectDraw4* driverObject);
    HRESULT TakeCooperativeLevel();
    HRESULT CreateDirect3D(GUID* deviceGuid);
    HRESULT CreateFullScreenSurfaces(const DDSURFACEDESC2& mode);
    HRESULT CreateWindowedSurfaces();
    HRESULT CreateDevice(GUID* deviceGuid);
    HRESULT CreateViewport();
    HRESULT PutBackDisplayMode();
};

// Chooses the depth-buffer format among those a device offers: the context is a DDPIXELFORMAT whose dwFlags are
// the wanted ones; a format with exactly those flags is copied into it, and the first 16-bit one ends the search.
HRESULT CALLBACK DepthFormatCallback(LPDDPIXELFORMAT format, LPVOID wanted);
