// The DirectDraw/Direct3D framework object: windowed in a real child window, full screen in a Wine virtual
// desktop, its failures and its release order.
#include "app/d3d/d3d_framework.h"

#include "app/d3d/direct_draw.h"
#include "app/d3d/enumeration.h"

#include <gtest/gtest.h>

#include "framework/frame_paint.h"
#include "framework/handles.h"
#include "support/pump.h"
#include "support/screen_pixels.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr char TEST_WINDOW_CLASS[] = "VeltrixD3DFrameworkTestWindow";

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class is registered at most once in a process and stays registered for the windows of later
// tests. A failed registration leaves the flag false, so the next call tries again, and the caller
// notices the failure through the null window it then gets.
void RegisterTestWindowClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // With a null brush the default erase handling paints nothing, so a test that reads the screen
    // sees what the framework put there and not a background filled in by the window class.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = TEST_WINDOW_CLASS;
    registered = RegisterClassA(&windowClass) != 0;
}

void PumpMessages() {
    PumpQueuedMessages();
}

// The edges are compared exactly. Right and bottom lie one past the last pixel, as usual for a
// RECT: a child at x = 300 with a width of 152 has right = 452.
bool SameRect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom) {
    return rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom;
}

std::string Describe(const RECT& rect) {
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

// Used both after Destroy and after a failed Create, because either one must leave no interface
// pointer behind. A stale pointer here would let a later Destroy release the same object twice.
void ExpectNoInterfaces(const D3DFramework& framework) {
    EXPECT_EQ(nullptr, framework.primary);
    EXPECT_EQ(nullptr, framework.backBuffer);
    EXPECT_EQ(nullptr, framework.renderTarget);
    EXPECT_EQ(nullptr, framework.depthBuffer);
    EXPECT_EQ(nullptr, framework.device);
    EXPECT_EQ(nullptr, framework.viewport);
    EXPECT_EQ(nullptr, framework.directDraw);
    EXPECT_EQ(nullptr, framework.direct3D);
}

// DrawPrimitive reads this struct as raw memory in the order that POINT_FVF implies: four floats
// for the position, then the diffuse colour, 20 bytes in all. Fields may not be reordered or added
// without changing the format constant too.
struct PointVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// XYZRHW says that the position is already in pixels of the render target, so no matrices have to
// be set before a point lands on a known pixel.
constexpr DWORD POINT_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD POINT_DRAW_FLAGS = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;
constexpr D3DCOLOR GREEN = 0xFF00FF00;

// Makes the back buffer black and draws one green point at (x, y) with the framework's device.
void DrawGreenPoint(const D3DFramework& framework, float x, float y) {
    DDBLTFX fill = {};
    fill.dwSize = sizeof fill;
    // The fill colour is a raw pixel value and not a D3DCOLOR. Zero is black in 16-bit and 32-bit
    // RGB formats alike, so the format need not be asked for here.
    fill.dwFillColor = 0;
    // A failed ASSERT leaves only this helper and not the test that called it. The test goes on
    // and will normally report the missing point as well.
    ASSERT_EQ(DD_OK, framework.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill));
    PointVertex point = {x, y, 0.5f, 1.0f, GREEN};
    ASSERT_EQ(D3D_OK, framework.device->BeginScene());
    // This check is an EXPECT, so that EndScene still runs when drawing fails and the device is
    // not left inside an open scene.
    EXPECT_EQ(D3D_OK, framework.device->DrawPrimitive(D3DPT_POINTLIST, POINT_FVF, &point, 1, POINT_DRAW_FLAGS));
    ASSERT_EQ(D3D_OK, framework.device->EndScene());
}

// Channels are kept as lit or unlit and not as values, which makes the same check work for 16-bit
// and 32-bit surfaces although their channels differ in width.
struct PixelColour {
    bool red, green, blue;
};

// Reads one pixel of a surface through Lock and tells which colour channels are lit.
PixelColour ReadPixel(IDirectDrawSurface4* surface, int x, int y) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    // Starts with no channel lit. A failed Lock returns this value together with a recorded
    // failure, and no Unlock is due on that path.
    PixelColour colour = {};
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK) {
        ADD_FAILURE() << "Lock failed";
        return colour;
    }
    // The pitch is in bytes and may be larger than the width times the pixel size, so the row is
    // found with byte arithmetic and only then indexed by pixel. At 16 bits, pixel (20, 30) lies
    // 30 pitches plus 40 bytes after the surface start.
    const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
    DWORD pixel = 0;
    switch (desc.ddpfPixelFormat.dwRGBBitCount) {
        case 16:
            pixel = reinterpret_cast<const WORD*>(row)[x];
            break;
        case 32:
            pixel = reinterpret_cast<const DWORD*>(row)[x];
            break;
        // An unexpected depth leaves the pixel at zero and falls through to the code below, so
        // that the surface is still unlocked.
        default:
            ADD_FAILURE() << "unexpected depth " << desc.ddpfPixelFormat.dwRGBBitCount;
    }
    // The masks come from the locked surface itself. With a green mask of 0x07E0, for example,
    // pure green is stored as 0x07E0: the green test is non-zero and the other two are zero.
    colour.red = (pixel & desc.ddpfPixelFormat.dwRBitMask) != 0;
    colour.green = (pixel & desc.ddpfPixelFormat.dwGBitMask) != 0;
    colour.blue = (pixel & desc.ddpfPixelFormat.dwBBitMask) != 0;
    surface->Unlock(nullptr);
    return colour;
}

void ExpectGreenPointAt(IDirectDrawSurface4* surface, int x, int y) {
    PixelColour lit = ReadPixel(surface, x, y);
    EXPECT_TRUE(lit.green && !lit.red && !lit.blue) << "pixel (" << x << ", " << y << ") is not green";
    // A second pixel must be dark, or a surface filled with green would pass as well. The caller
    // has to choose a point for which x + 7 and y + 5 are still inside the surface: (30, 40) reads
    // (37, 45) in the 152 x 112 buffer.
    PixelColour elsewhere = ReadPixel(surface, x + 7, y + 5);
    EXPECT_FALSE(elsewhere.red || elsewhere.green || elsewhere.blue) << "a pixel away from the point is lit";
}

// These are writable copies because the device parameters are plain GUID pointers, while the
// interface identifiers are constants. Their addresses matter too: the name generator of the
// drawing tests tells the devices apart by pointer, not by content.
GUID halDevice = IID_IDirect3DHALDevice;
GUID rgbDevice = IID_IDirect3DRGBDevice;
// No device is expected to answer to this identifier. It makes Create fail at the choice of the
// device, with otherwise good arguments.
GUID unknownDeviceGuid = {0x5a1e0300, 0x1234, 0x5678, {0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78}};

// ---------------------------------------------------------------------------------------------------------------
// Windowed: a child window whose client area is 152 x 112 at screen point (300, 200), inside a top-level window.

class WindowedFrameworkTest : public ::testing::Test {
protected:
    static constexpr int CHILD_X = 300, CHILD_Y = 200, CHILD_WIDTH = 152, CHILD_HEIGHT = 112;

    void SetUp() override {
        RegisterTestWindowClass();
        // The popup has no border, so its client area starts at its own corner, (250, 150). The
        // child at (50, 50) inside it therefore begins at screen point (300, 200), which the
        // rectangle and screen tests rely on.
        topWindow_ = CreateWindowExA(0, TEST_WINDOW_CLASS, "Framework test", WS_POPUP | WS_CLIPCHILDREN, CHILD_X - 50,
                                     CHILD_Y - 50, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, topWindow_);
        // Shown without activation: Wine leaves such a window unmanaged, and then destroying it does not wait for
        // a window manager that an X server for tests does not have.
        ShowWindow(topWindow_, SW_SHOWNOACTIVATE);
        childWindow_ = CreateWindowExA(0, TEST_WINDOW_CLASS, "Preview", WS_CHILD | WS_VISIBLE, 50, 50, CHILD_WIDTH,
                                       CHILD_HEIGHT, topWindow_, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, childWindow_);
        PumpMessages();
    }
    void TearDown() override {
        // The framework goes first, while the window it was created for still exists. Many tests
        // have already called Destroy themselves, so a repeated call has to be harmless.
        framework_.Destroy();
        // TearDown also runs when SetUp stopped at a failed ASSERT, so the window may be null.
        // Destroying the top window takes its child windows with it, including those that single
        // tests add.
        if (topWindow_)
            DestroyWindow(topWindow_);
        PumpMessages();
    }

    // Null for the mode and no full-screen flag make this a windowed creation. The return value is
    // handed on unchecked, since some tests expect a failure.
    HRESULT CreateInChild(GUID* device = &halDevice) {
        return framework_.Create(childWindow_, nullptr, device, nullptr, FWC_BACKBUFFER);
    }

    HWND topWindow_ = nullptr;
    HWND childWindow_ = nullptr;
    D3DFramework framework_;
};

TEST_F(WindowedFrameworkTest, CreatesEveryObjectForTheChildWindow) {
    ASSERT_EQ(0, CreateInChild());

    EXPECT_EQ(childWindow_, framework_.window);
    EXPECT_EQ(0, framework_.fullScreen);
    EXPECT_NE(nullptr, framework_.primary);
    ASSERT_NE(nullptr, framework_.backBuffer);
    EXPECT_NE(framework_.primary, framework_.backBuffer);
    // Only a back buffer is asked for, so the device draws straight into it and no depth buffer
    // may exist.
    EXPECT_EQ(framework_.backBuffer, framework_.renderTarget);
    EXPECT_EQ(nullptr, framework_.depthBuffer);
    EXPECT_NE(nullptr, framework_.device);
    EXPECT_NE(nullptr, framework_.viewport);
    EXPECT_NE(nullptr, framework_.directDraw);
    EXPECT_NE(nullptr, framework_.direct3D);

    DDSURFACEDESC2 backBufferDesc = {};
    backBufferDesc.dwSize = sizeof backBufferDesc;
    ASSERT_EQ(DD_OK, framework_.backBuffer->GetSurfaceDesc(&backBufferDesc));
    EXPECT_EQ(static_cast<DWORD>(CHILD_WIDTH), backBufferDesc.dwWidth);
    EXPECT_EQ(static_cast<DWORD>(CHILD_HEIGHT), backBufferDesc.dwHeight);
    EXPECT_NE(0u, backBufferDesc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN);

    // GetClipper adds a reference to what it returns. It is given back below, and the count of 1
    // that then remains shows that the framework kept no clipper reference besides the one held by
    // the primary.
    IDirectDrawClipper* clipper = nullptr;
    const HRESULT clipperResult = framework_.primary->GetClipper(&clipper);
    if (RunningUnderWine()) {
        // A window bound to DirectDraw would show nothing: the frames are copied with GDI instead.
        EXPECT_EQ(DDERR_NOCLIPPERATTACHED, clipperResult);
    } else {
        ASSERT_EQ(DD_OK, clipperResult);
        HWND clipperWindow = nullptr;
        EXPECT_EQ(DD_OK, clipper->GetHWnd(&clipperWindow));
        EXPECT_EQ(childWindow_, clipperWindow);
        EXPECT_EQ(1u, clipper->Release()) << "the primary holds the only other reference to its clipper";
    }

    IDirect3DViewport3* currentViewport = nullptr;
    // The viewport comes back with an added reference, which is released as soon as its
    // description has been read, so the test does not keep it alive past the framework.
    ASSERT_EQ(D3D_OK, framework_.device->GetCurrentViewport(&currentViewport));
    EXPECT_EQ(framework_.viewport, currentViewport);
    D3DVIEWPORT2 viewportDesc = {};
    viewportDesc.dwSize = sizeof viewportDesc;
    EXPECT_EQ(D3D_OK, currentViewport->GetViewport2(&viewportDesc));
    currentViewport->Release();
    EXPECT_EQ(static_cast<DWORD>(CHILD_WIDTH), viewportDesc.dwWidth);
    EXPECT_EQ(static_cast<DWORD>(CHILD_HEIGHT), viewportDesc.dwHeight);
    // The clip volume starts at the left edge, x = -1, and at the top edge, y = 1. With a width
    // and height of 2 it reaches x = 1 and y = -1, whatever the shape of the window.
    EXPECT_FLOAT_EQ(-1.0f, viewportDesc.dvClipX);
    EXPECT_FLOAT_EQ(1.0f, viewportDesc.dvClipY);
    EXPECT_FLOAT_EQ(2.0f, viewportDesc.dvClipWidth);
    EXPECT_FLOAT_EQ(2.0f, viewportDesc.dvClipHeight);
}

TEST_F(WindowedFrameworkTest, HardwareDeviceDescriptionAndDepthFormat) {
    ASSERT_EQ(0, CreateInChild());
    EXPECT_EQ(static_cast<DWORD>(DDSCAPS_VIDEOMEMORY), framework_.memoryCaps);
    // Non-zero flags show that the description was really filled in for the chosen device. The
    // depth format is found as well, although this creation asks for no depth buffer.
    EXPECT_NE(0u, framework_.deviceDesc.dwFlags);
    EXPECT_EQ(sizeof(DDPIXELFORMAT), framework_.depthFormat.dwSize);
    EXPECT_EQ(static_cast<DWORD>(DDPF_ZBUFFER), framework_.depthFormat.dwFlags);
    EXPECT_EQ(16u, framework_.depthFormat.dwZBufferBitDepth) << "Wine offers a plain 16-bit format";
}

TEST_F(WindowedFrameworkTest, RectanglesFollowTheClientAreaAndMove) {
    ASSERT_EQ(0, CreateInChild());
    EXPECT_EQ(CHILD_WIDTH, framework_.width);
    EXPECT_EQ(CHILD_HEIGHT, framework_.height);
    EXPECT_TRUE(SameRect(framework_.viewRect, 0, 0, 152, 112)) << Describe(framework_.viewRect);
    // The view rectangle starts at zero, while the output rectangle is in screen coordinates: 300
    // + 152 = 452 and 200 + 112 = 312.
    EXPECT_TRUE(SameRect(framework_.outputRect, 300, 200, 452, 312)) << Describe(framework_.outputRect);

    // Move shifts only the output rectangle and keeps its size: 310 + 152 = 462 and 220 + 112 =
    // 332. The child window itself stays where it is, and a frame must still be shown without an
    // error.
    framework_.Move(310, 220);
    EXPECT_TRUE(SameRect(framework_.outputRect, 310, 220, 462, 332)) << Describe(framework_.outputRect);
    EXPECT_TRUE(SameRect(framework_.viewRect, 0, 0, 152, 112)) << Describe(framework_.viewRect);
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
}

class WindowedDrawingTest : public WindowedFrameworkTest, public ::testing::WithParamInterface<GUID*> {};

TEST_P(WindowedDrawingTest, DrawnPointIsInTheBackBufferAndFrameIsShown) {
    ASSERT_EQ(0, CreateInChild(GetParam()));
    DrawGreenPoint(framework_, 20.0f, 30.0f);
    ExpectGreenPointAt(framework_.backBuffer, 20, 30);
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
    // The blit leaves the back buffer as it was: the next frame draws over the previous one.
    ExpectGreenPointAt(framework_.backBuffer, 20, 30);
}

INSTANTIATE_TEST_SUITE_P(Devices, WindowedDrawingTest, ::testing::Values(&halDevice, &rgbDevice),
                         [](const ::testing::TestParamInfo<GUID*>& info) {
                             return std::string(info.param == &halDevice ? "Hal" : "Rgb");
                         });

TEST_F(WindowedFrameworkTest, DestroyReleasesEverythingAndASecondDestroyFindsNothing) {
    ASSERT_EQ(0, CreateInChild());
    EXPECT_EQ(0, framework_.Destroy());
    ExpectNoInterfaces(framework_);
    // The second call finds only null pointers and must report success, not a leftover reference.
    EXPECT_EQ(0, framework_.Destroy());
    ExpectNoInterfaces(framework_);
}

TEST_F(WindowedFrameworkTest, ShowFrameNeedsACreatedObject) {
    // The same error is expected before creation and after Destroy, so callers can't tell the two
    // states apart by it.
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
    ASSERT_EQ(0, CreateInChild());
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
    framework_.Destroy();
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
}

TEST_F(WindowedFrameworkTest, CanBeCreatedAgainAfterDestroy) {
    ASSERT_EQ(0, CreateInChild());
    ASSERT_EQ(0, framework_.Destroy());
    // The second creation uses another device on the same framework object. Drawing and reading
    // back a point shows that the new device and back buffer work together and that nothing of the
    // first set is still in use.
    ASSERT_EQ(0, CreateInChild(&rgbDevice));
    DrawGreenPoint(framework_, 5.0f, 6.0f);
    ExpectGreenPointAt(framework_.backBuffer, 5, 6);
}

// Which interface a caller keeps an extra reference to when Destroy runs.
enum class KeptReference { Device, DirectDraw, Primary };

class LeftoverReferenceTest : public WindowedFrameworkTest, public ::testing::WithParamInterface<KeptReference> {};

TEST_P(LeftoverReferenceTest, DestroyReportsStillReferencedAndReleasesItsOwnShare) {
    ASSERT_EQ(0, CreateInChild());
    // IUnknown is enough here, as the test only counts references. The pointer has to be copied
    // before Destroy, which sets the framework's own members to null.
    IUnknown* kept = nullptr;
    switch (GetParam()) {
        case KeptReference::Device:
            kept = framework_.device;
            break;
        case KeptReference::DirectDraw:
            kept = framework_.directDraw;
            break;
        case KeptReference::Primary:
            kept = framework_.primary;  // a surface keeps its DirectDraw object alive
            break;
    }
    kept->AddRef();
    // Destroy reports the leftover reference but still lets go of its own share and clears its
    // pointers. It doesn't keep the object for another attempt, so the last Destroy in this test
    // finds nothing and returns 0.
    EXPECT_EQ(FW_E_STILLREFERENCED, framework_.Destroy());
    ExpectNoInterfaces(framework_);
    // A count of zero after this Release means the test held the last reference. A higher number
    // would mean that the framework had leaked one.
    EXPECT_EQ(0u, kept->Release()) << "the framework released its own reference";
    EXPECT_EQ(0, framework_.Destroy());
}

INSTANTIATE_TEST_SUITE_P(Interfaces, LeftoverReferenceTest,
                         ::testing::Values(KeptReference::Device, KeptReference::DirectDraw, KeptReference::Primary),
                         [](const ::testing::TestParamInfo<KeptReference>& info) {
                             switch (info.param) {
                                 case KeptReference::Device:
                                     return std::string("Device");
                                 case KeptReference::DirectDraw:
                                     return std::string("DirectDraw");
                                 case KeptReference::Primary:
                                     return std::string("Primary");
                             }
                             return std::string("Unknown");
                         });

TEST_F(WindowedFrameworkTest, EndOfLifetimeReleasesEverything) {
    IDirect3DDevice3* device = nullptr;
    {
        D3DFramework shortLived;
        ASSERT_EQ(0, shortLived.Create(childWindow_, nullptr, &halDevice, nullptr, FWC_BACKBUFFER));
        device = shortLived.device;
        // The extra reference keeps the device readable after the framework is gone. There is no
        // call to Destroy in this block, so only the destructor can have dropped the framework's
        // references when the Release below returns zero.
        device->AddRef();
    }
    EXPECT_EQ(0u, device->Release());
}

TEST_F(WindowedFrameworkTest, UnknownDeviceFailsWithNoDirect3DAndReleasesEverything) {
    EXPECT_EQ(FW_E_NODIRECT3D, CreateInChild(&unknownDeviceGuid));
    // The failed Create must clean up by itself: no Destroy comes between the failure and this
    // check.
    ExpectNoInterfaces(framework_);
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
}

TEST_F(WindowedFrameworkTest, ReferenceRasteriserIsNotFoundUnderWine) {
    GUID referenceDevice = IID_IDirect3DRefDevice;
    EXPECT_EQ(FW_E_NODIRECT3D, CreateInChild(&referenceDevice));
    ExpectNoInterfaces(framework_);
}

TEST_F(WindowedFrameworkTest, EmptyClientAreaFailsWithNoBackBufferAndReleasesEverything) {
    HWND emptyWindow = CreateWindowExA(0, TEST_WINDOW_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 20, 0, 0, topWindow_,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, emptyWindow);
    // A back buffer of 0 x 0 can't be made, so creation gets as far as the back buffer and stops
    // there. The rectangles were set by then, unlike in the cases with bad arguments, which are
    // refused before anything changes.
    EXPECT_EQ(FW_E_NOBACKBUFFER, framework_.Create(emptyWindow, nullptr, &halDevice, nullptr, FWC_BACKBUFFER));
    ExpectNoInterfaces(framework_);
    // What was set before the failure stays.
    EXPECT_TRUE(SameRect(framework_.viewRect, 0, 0, 0, 0)) << Describe(framework_.viewRect);
    // The empty window sits at (10, 20) in a parent whose corner is at (250, 150), which gives
    // (260, 170). Without a width or height, both corners are the same point.
    EXPECT_TRUE(SameRect(framework_.outputRect, 260, 170, 260, 170)) << Describe(framework_.outputRect);
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
}

// The window and the mode are given as flags because the parameter values are made before SetUp
// has created a window. The test turns them into a real handle and a real description, or into
// null.
struct BadArgumentsCase {
    const char* label;
    bool window;
    GUID* device;
    bool mode;
    DWORD flags;
};

class BadArgumentsTest : public WindowedFrameworkTest, public ::testing::WithParamInterface<BadArgumentsCase> {};

TEST_P(BadArgumentsTest, AreRefusedWithoutChangingAnything) {
    const BadArgumentsCase& badCase = GetParam();
    // Only the size is filled in. That is enough, since these calls must be refused before the
    // mode is put to use.
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    EXPECT_EQ(E_INVALIDARG, framework_.Create(badCase.window ? childWindow_ : nullptr, nullptr, badCase.device,
                                              badCase.mode ? &mode : nullptr, badCase.flags));
    // The window member must still be null even in the cases that passed a valid window. This
    // shows that the arguments are checked before the first member is written.
    EXPECT_EQ(nullptr, framework_.window);
    EXPECT_EQ(0, framework_.fullScreen);
    ExpectNoInterfaces(framework_);
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentsTest,
    ::testing::Values(BadArgumentsCase{"NoWindow", false, &halDevice, false, FWC_BACKBUFFER},
                      BadArgumentsCase{"NoWindowFullScreen", false, &halDevice, true, FWC_FULLSCREEN | FWC_BACKBUFFER},
                      BadArgumentsCase{"FullScreenWithoutMode", true, &halDevice, false,
                                       FWC_FULLSCREEN | FWC_BACKBUFFER},
                      BadArgumentsCase{"NoDevice", true, nullptr, false, FWC_BACKBUFFER},
                      BadArgumentsCase{"NoBackBuffer", true, &halDevice, false, 0},
                      BadArgumentsCase{"FullScreenWithoutBackBuffer", true, &halDevice, true, FWC_FULLSCREEN}),
    [](const ::testing::TestParamInfo<BadArgumentsCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------------
// A DirectDraw object handed to Create: the framework holds a reference of its own, the caller keeps its own.

IDirectDraw4* NewPrimaryDirectDraw() {
    // The caller owns the one reference that comes back and has to release it. The pointer starts
    // as null so that the test can notice when no object was made.
    IDirectDraw4* directDraw = nullptr;
    CreateDirectDraw4(nullptr, &directDraw);
    return directDraw;
}

// One row says which device to ask for, what Create should return, and who lets go last. The
// release order has a meaning only for rows in which creation succeeds.
struct HandedObjectCase {
    const char* label;
    GUID* device;
    HRESULT created;
    bool callerReleasesFirst;  // the caller gives up its reference before Destroy, as the set-up does
};

class HandedObjectTest : public WindowedFrameworkTest, public ::testing::WithParamInterface<HandedObjectCase> {};

TEST_P(HandedObjectTest, FrameworkUsesItAndItsLastReleaseReachesZero) {
    const HandedObjectCase& handedCase = GetParam();
    IDirectDraw4* handed = NewPrimaryDirectDraw();
    ASSERT_NE(nullptr, handed);
    ASSERT_EQ(handedCase.created,
              framework_.Create(childWindow_, nullptr, handedCase.device, nullptr, FWC_BACKBUFFER, handed));
    // On this path the test holds the only reference that should be left, so its Release must
    // return zero. A framework that had added a reference and forgotten it would leave the count
    // at one.
    if (FAILED(handedCase.created)) {
        ExpectNoInterfaces(framework_);
        EXPECT_EQ(0u, handed->Release()) << "a failed creation gives back what it took";
        return;
    }
    EXPECT_EQ(handed, framework_.directDraw);
    DrawGreenPoint(framework_, 12.0f, 14.0f);
    ExpectGreenPointAt(framework_.backBuffer, 12, 14);
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
    // Both orders must end at zero, but Destroy answers differently. When the caller has already
    // released, the framework's release is the last and Destroy returns 0. When the caller still
    // holds on, Destroy reports it and the caller's Release is the last.
    if (handedCase.callerReleasesFirst) {
        EXPECT_NE(0u, handed->Release()) << "the framework holds a reference of its own";
        EXPECT_EQ(0, framework_.Destroy()) << "the framework held the last reference";
    } else {
        EXPECT_EQ(FW_E_STILLREFERENCED, framework_.Destroy()) << "the caller still holds its reference";
        EXPECT_EQ(0u, handed->Release());
    }
    ExpectNoInterfaces(framework_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandedObjectTest,
    ::testing::Values(HandedObjectCase{"ReleasedByTheCallerFirst", &halDevice, 0, true},
                      HandedObjectCase{"StillHeldByTheCaller", &halDevice, 0, false},
                      HandedObjectCase{"FailedCreation", &unknownDeviceGuid, FW_E_NODIRECT3D, false}),
    [](const ::testing::TestParamInfo<HandedObjectCase>& info) { return std::string(info.param.label); });

// The saver's set-up: the framework takes the chosen driver's object from the enumeration, whose list is freed.
TEST_F(WindowedFrameworkTest, FromTheEnumerationsObjectDestroyReleasesEverything) {
    ASSERT_EQ(0, EnumerateDriversFor(SELECT_FIRSTDRIVER));
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    ASSERT_EQ(0, GetSelection(&driver, &device));
    // The object's pointer is copied out of the list entry, because the comparison after
    // FreeDriverList can no longer go through the entry.
    IDirectDraw4* enumerated = driver->directDraw;
    ASSERT_EQ(0,
              framework_.Create(childWindow_, driver->guidRef, device->guidRef, nullptr, FWC_BACKBUFFER, enumerated));
    // The list may be freed only after Create has taken a reference of its own. From here on
    // neither driver nor device is used, and the drawing below shows that the object outlived the
    // list.
    FreeDriverList();
    EXPECT_EQ(enumerated, framework_.directDraw);
    DrawGreenPoint(framework_, 30.0f, 40.0f);
    ExpectGreenPointAt(framework_.backBuffer, 30, 40);
    EXPECT_EQ(0, framework_.Destroy());
    ExpectNoInterfaces(framework_);
}

// ---------------------------------------------------------------------------------------------------------------
// What reaches the screen: the child's place read back from the screen, as a capture by another program sees it.

constexpr COLORREF SCREEN_GREEN = RGB(0, 255, 0);
// This colour differs from the green of the frame in each channel, so a pixel can't be counted
// both as cover and as frame.
constexpr COLORREF COVER_COLOUR = RGB(200, 40, 160);
constexpr DWORD SCREEN_WAIT_MS = 3000;

// Fills the whole back buffer with pure green, whatever its pixel format.
void FillGreen(const D3DFramework& framework) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(DD_OK, framework.backBuffer->GetSurfaceDesc(&desc));
    DDBLTFX fill = {};
    fill.dwSize = sizeof fill;
    // Using the green mask as the fill value sets each green bit and no other, which is full green
    // in the surface's own format: 0x07E0 with a 5-6-5 layout, 0xFF00 with a common 32-bit one. On
    // the screen it should read back as RGB(0, 255, 0).
    fill.dwFillColor = desc.ddpfPixelFormat.dwGBitMask;
    ASSERT_EQ(DD_OK, framework.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill));
}

HWND MakeCoverWindow(const RECT& bounds) {
    return MakePlainWindow(COVER_COLOUR, WS_POPUP, bounds);
}

int RectArea(const RECT& rect) {
    return (rect.right - rect.left) * (rect.bottom - rect.top);
}

int RegionArea(HRGN region) {
    // The first call only asks how many bytes are needed: a header followed by the rectangles. The
    // second call fills the buffer. If either fails the result is -1, which can't be mistaken for
    // an area.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (size == 0 || GetRegionData(region, size, data) != size)
        return -1;
    const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
    int area = 0;
    // The rectangles of a region don't overlap, so their areas can simply be added. An empty
    // region has a header with a count of zero and gives 0, which is what the hidden window
    // expects.
    for (DWORD index = 0; index < data->rdh.nCount; ++index) area += RectArea(rects[index]);
    return area;
}

class FrameOnScreenTest : public WindowedFrameworkTest {
protected:
    void TearDown() override {
        // The cover is created without any link to the top window, so the base class would not
        // remove it, and it would stay on the screen over the windows of the next test.
        if (cover_)
            DestroyWindow(cover_);
        WindowedFrameworkTest::TearDown();
    }
    static RECT ChildOnScreen() { return {CHILD_X, CHILD_Y, CHILD_X + CHILD_WIDTH, CHILD_Y + CHILD_HEIGHT}; }
    // Shows the frame again until the screen has what the test waits for, or the time is over: the screen may take
    // a moment to show what was drawn. The last capture.
    template <typename Done>
    ScreenPixels ShowUntil(Done done) {
        // The loop body runs before the first check, so there is at least one frame and one
        // capture. The capture returned may be one that ran out of time, so callers must check it
        // again. The unsigned tick subtraction stays right when the counter wraps.
        const DWORD start = GetTickCount();
        ScreenPixels seen;
        do {
            EXPECT_EQ(DD_OK, framework_.ShowFrame());
            PumpMessages();
            seen = CaptureScreen(ChildOnScreen());
        } while (seen.Read() && !done(seen) && GetTickCount() - start < SCREEN_WAIT_MS);
        EXPECT_TRUE(seen.Read()) << "the screen could not be read";
        return seen;
    }

    HWND cover_ = nullptr;
};

TEST_F(FrameOnScreenTest, EveryPixelOfTheChildShowsTheFrame) {
    ASSERT_EQ(0, CreateInChild());
    FillGreen(framework_);
    const RECT child = ChildOnScreen();
    ScreenPixels seen =
        ShowUntil([&](const ScreenPixels& pixels) { return pixels.CountOf(child, SCREEN_GREEN) == RectArea(child); });
    // The count is compared again because ShowUntil may have given up. A failure then shows how
    // many of the 152 x 112 = 17024 pixels were green.
    EXPECT_EQ(RectArea(child), seen.CountOf(child, SCREEN_GREEN)) << "of " << RectArea(child) << " pixels";
}

TEST_F(FrameOnScreenTest, AWindowAboveThePreviewKeepsItsPixels) {
    ASSERT_EQ(0, CreateInChild());
    // Over the right half of the child and beyond it.
    cover_ = MakeCoverWindow({CHILD_X + 76, CHILD_Y - 20, CHILD_X + 200, CHILD_Y + 60});
    ASSERT_NE(nullptr, cover_);
    FillGreen(framework_);
    // The cover spans x 376 to 500 and y 180 to 260, and the child x 300 to 452 and y 200 to 312.
    // They share 76 x 60 = 4560 pixels, which leaves 12464 of the child's 17024 for the frame.
    const RECT covered = {CHILD_X + 76, CHILD_Y, CHILD_X + CHILD_WIDTH, CHILD_Y + 60};
    const RECT child = ChildOnScreen();
    const int uncoveredArea = RectArea(child) - RectArea(covered);
    // Both counts must hold in the same capture. Looking only for green would miss a frame that is
    // painted over the cover, and looking only at the cover would miss a frame that is not shown
    // at all.
    ScreenPixels seen = ShowUntil([&](const ScreenPixels& pixels) {
        return pixels.CountOf(covered, COVER_COLOUR) == RectArea(covered) &&
               pixels.CountOf(child, SCREEN_GREEN) == uncoveredArea;
    });
    EXPECT_EQ(RectArea(covered), seen.CountOf(covered, COVER_COLOUR)) << "the covered part";
    EXPECT_EQ(uncoveredArea, seen.CountOf(child, SCREEN_GREEN)) << "the rest of the child";
}

// What stands above or around the child when its visible region is asked for.
enum class Surroundings { Nothing, SiblingAbove, TopLevelAbove, PartlyOutsideItsParent, Hidden };

struct VisibleRegionCase {
    const char* label;
    Surroundings surroundings;
    int expectedArea;
    POINT hiddenPoint;  // a screen point of the child that must not be in the region; (0, 0): none
};

class VisibleRegionTest : public FrameOnScreenTest, public ::testing::WithParamInterface<VisibleRegionCase> {
protected:
    // Changes the scene that SetUp built, before the region is asked for. The queued messages are
    // handled at the end, so the windows have settled by the time the test measures.
    void Arrange(Surroundings surroundings) {
        switch (surroundings) {
            case Surroundings::Nothing:
                break;
            case Surroundings::SiblingAbove:
                // Children are made at the bottom of their siblings' order: this one is raised above the child,
                // 52 x 62 of it over the child's lower right corner.
                sibling_ = CreateWindowExA(0, TEST_WINDOW_CLASS, "Sibling", WS_CHILD | WS_VISIBLE, 150, 100, 100, 100,
                                           topWindow_, nullptr, GetModuleHandleA(nullptr), nullptr);
                // The zeros for position and size are ignored because of the two flags; only the
                // order changes. Without this step the sibling would lie below the child and cover
                // none of it.
                SetWindowPos(sibling_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                break;
            case Surroundings::TopLevelAbove:
                cover_ = MakeCoverWindow({CHILD_X + 76, CHILD_Y - 20, CHILD_X + 200, CHILD_Y + 60});
                break;
            case Surroundings::PartlyOutsideItsParent:
                // The parent's client area ends 50 pixels right of and below the child's new corner.
                MoveWindow(childWindow_, 350, 250, CHILD_WIDTH, CHILD_HEIGHT, TRUE);
                break;
            case Surroundings::Hidden:
                ShowWindow(childWindow_, SW_HIDE);
                break;
        }
        PumpMessages();
    }
    HWND sibling_ = nullptr;
};

TEST_P(VisibleRegionTest, LeavesOutWhatCoversTheChild) {
    const VisibleRegionCase& regionCase = GetParam();
    Arrange(regionCase.surroundings);
    GdiObject region(VisibleClientRegion(childWindow_));
    ASSERT_TRUE(region);
    // The area alone would accept a region of the right size in the wrong place, which is why the
    // covered cases also name a screen point that must be left out.
    EXPECT_EQ(regionCase.expectedArea, RegionArea(static_cast<HRGN>(region.get())));
    // Only x is looked at to tell whether a point was given, so a hidden point in a new case needs
    // an x other than zero.
    if (regionCase.hiddenPoint.x != 0) {
        EXPECT_FALSE(PtInRegion(static_cast<HRGN>(region.get()), regionCase.hiddenPoint.x, regionCase.hiddenPoint.y));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisibleRegionTest,
    ::testing::Values(VisibleRegionCase{"Nothing", Surroundings::Nothing, 152 * 112, {0, 0}},
                      VisibleRegionCase{"SiblingAbove", Surroundings::SiblingAbove, 152 * 112 - 52 * 62, {420, 280}},
                      VisibleRegionCase{"TopLevelAbove", Surroundings::TopLevelAbove, 152 * 112 - 76 * 60, {400, 210}},
                      VisibleRegionCase{
                          "PartlyOutsideItsParent", Surroundings::PartlyOutsideItsParent, 50 * 50, {700, 420}},
                      VisibleRegionCase{"Hidden", Surroundings::Hidden, 0, {0, 0}}),
    [](const ::testing::TestParamInfo<VisibleRegionCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------------
// Depth-format choice

struct DepthFormatCase {
    const char* label;
    std::vector<std::pair<DWORD, DWORD>> offered;  // dwFlags and dwZBufferBitDepth of each format, in order
    DWORD expectedDepth;                           // 0: nothing chosen
    size_t expectedOffered;                        // how many formats the callback saw before it stopped
};

class DepthFormatTest : public ::testing::TestWithParam<DepthFormatCase> {};

TEST_P(DepthFormatTest, ChoosesFirst16BitPlainFormatOrElseTheLastPlainOne) {
    const DepthFormatCase& depthCase = GetParam();
    // The result starts with a size of zero and with the wanted kind in its flags. The size
    // doubles as the sign of success: it becomes the real structure size only when a format is
    // taken.
    DDPIXELFORMAT chosen = {};
    chosen.dwFlags = DDPF_ZBUFFER;
    size_t offered = 0;
    // This loop stands in for the device's own enumeration: it offers the formats in order and
    // stops when the callback cancels. The counter goes up before the call, so the format that
    // ended the search is counted too.
    for (const auto& [flags, depth] : depthCase.offered) {
        DDPIXELFORMAT format = {};
        format.dwSize = sizeof format;
        format.dwFlags = flags;
        format.dwZBufferBitDepth = depth;
        ++offered;
        if (DepthFormatCallback(&format, &chosen) == D3DENUMRET_CANCEL)
            break;
    }
    EXPECT_EQ(depthCase.expectedOffered, offered);
    if (depthCase.expectedDepth == 0) {
        EXPECT_NE(sizeof(DDPIXELFORMAT), chosen.dwSize) << "a complete format means one was chosen";
    } else {
        EXPECT_EQ(sizeof(DDPIXELFORMAT), chosen.dwSize);
        EXPECT_EQ(static_cast<DWORD>(DDPF_ZBUFFER), chosen.dwFlags);
        EXPECT_EQ(depthCase.expectedDepth, chosen.dwZBufferBitDepth);
    }
}

constexpr DWORD PLAIN = DDPF_ZBUFFER;
constexpr DWORD WITH_STENCIL = DDPF_ZBUFFER | DDPF_STENCILBUFFER;

INSTANTIATE_TEST_SUITE_P(
    Offers, DepthFormatTest,
    ::testing::Values(DepthFormatCase{"First16BitPlainEndsTheSearch", {{PLAIN, 32}, {PLAIN, 16}, {PLAIN, 24}}, 16, 2},
                      DepthFormatCase{"LastPlainWithout16Bit", {{PLAIN, 32}, {PLAIN, 24}}, 24, 2},
                      DepthFormatCase{"StencilFormatsArePassedOver", {{WITH_STENCIL, 16}, {PLAIN, 32}}, 32, 2},
                      DepthFormatCase{"OnlyStencilFormats", {{WITH_STENCIL, 16}, {WITH_STENCIL, 32}}, 0, 2},
                      DepthFormatCase{"WineOrder", {{PLAIN, 16}, {PLAIN, 32}, {WITH_STENCIL, 32}, {PLAIN, 24}}, 16, 1},
                      DepthFormatCase{"NothingOffered", {}, 0, 0}),
    [](const ::testing::TestParamInfo<DepthFormatCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------------------------
// Full screen. Wine changes display modes only inside a virtual desktop, so each of these tests runs again in a
// child process on a desktop of its own, which Wine shows as a 1024 x 768 virtual desktop.

constexpr char VIRTUAL_DESKTOP_VARIABLE[] = "VELTRIX_D3D_TEST_VIRTUAL_DESKTOP";
// The upper limit for one full-screen test in its child process, including the start of the
// virtual desktop. After that the child is ended and the test fails, so a hanging display change
// can't block the whole run.
constexpr DWORD CHILD_TIMEOUT_MS = 90000;

bool InVirtualDesktopChild() {
    // With no buffer the call returns the length the value needs, including its end mark, and zero
    // when the variable isn't set. The value itself doesn't matter as long as it is not empty.
    return GetEnvironmentVariableA(VIRTUAL_DESKTOP_VARIABLE, nullptr, 0) != 0;
}

// Holds the size of one named Wine desktop in the registry for as long as the object lives. It has
// to exist before the child process starts on that desktop, and the destructor takes the entry
// away again.
class DesktopSizeSetting {
public:
    explicit DesktopSizeSetting(const std::string& desktopName) : name_(desktopName) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            // A null key marks the failure: ok() then returns false and the destructor has nothing
            // to undo.
            key_ = nullptr;
            return;
        }
        static const char size[] = "1024x768";
        // The size of the array includes the terminating zero, which a REG_SZ value should
        // contain.
        RegSetValueExA(key_, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size), sizeof size);
    }
    ~DesktopSizeSetting() {
        if (!key_)
            return;
        // Only this desktop's value is deleted. The key itself stays, since it may hold the sizes
        // of other desktops.
        RegDeleteValueA(key_, name_.c_str());
        RegCloseKey(key_);
    }
    // A copy would delete the value and close the same key a second time.
    DesktopSizeSetting(const DesktopSizeSetting&) = delete;
    DesktopSizeSetting& operator=(const DesktopSizeSetting&) = delete;
    bool ok() const { return key_ != nullptr; }

private:
    std::string name_;
    HKEY key_ = nullptr;
};

// Runs the current test in a child process whose windows live on a virtual desktop; the child's result is the
// test's result.
void RunCurrentTestInVirtualDesktop() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The filter names exactly the test that is running. The child therefore enters the same test
    // body, sees the variable and goes past the hand-over to the real checks.
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // The process id keeps two test runs at the same time from sharing a desktop or removing each
    // other's size entry.
    const std::string desktopName = "VeltrixD3DTest" + std::to_string(GetCurrentProcessId());
    DesktopSizeSetting desktopSize(desktopName);
    ASSERT_TRUE(desktopSize.ok());

    char executable[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, executable, sizeof executable));
    // The quotes keep a path with spaces together as one argument.
    std::string commandLine = std::string("\"") + executable + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.lpDesktop = const_cast<char*>(desktopName.c_str());
    PROCESS_INFORMATION process = {};
    // The variable is set only around the start of the process. The child gets a copy of the
    // environment, since none is passed explicitly. It must be cleared here afterwards, or the
    // next full-screen test would take this process for the child and change the real display
    // mode.
    SetEnvironmentVariableA(VIRTUAL_DESKTOP_VARIABLE, "1");
    BOOL started =
        CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(VIRTUAL_DESKTOP_VARIABLE, nullptr);
    ASSERT_TRUE(started) << "CreateProcess failed with " << GetLastError();

    DWORD waited = WaitForSingleObject(process.hProcess, CHILD_TIMEOUT_MS);
    // A child that ran out of time is ended and not left behind in full screen. Its handles are
    // closed before the ASSERT below, which would otherwise leave the function without closing
    // them.
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 3);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(WAIT_OBJECT_0, waited) << "the full-screen test did not finish";
    // The child's exit code carries its result: it is zero when its tests passed. Details appear
    // only in the child's own output, so this message points the reader there.
    EXPECT_EQ(0u, exitCode) << "the full-screen test failed in its virtual desktop (its output is above)";
}

struct DisplayState {
    int width, height, bitsPerPixel;
};

// The mode is read in two ways, here from a device context of the screen and below from the
// display settings. Both have to change with the mode and both have to come back, so the tests
// compare each of them.
DisplayState ScreenCaps() {
    HDC screen = GetDC(nullptr);
    DisplayState state = {GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES),
                          GetDeviceCaps(screen, BITSPIXEL)};
    ReleaseDC(nullptr, screen);
    return state;
}

DisplayState CurrentSettings() {
    DEVMODEA settings = {};
    settings.dmSize = sizeof settings;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &settings);
    return {static_cast<int>(settings.dmPelsWidth), static_cast<int>(settings.dmPelsHeight),
            static_cast<int>(settings.dmBitsPerPel)};
}

// The source goes into the failure text, because the same numbers are checked for both ways of
// reading the mode.
void ExpectDisplay(const DisplayState& expected, const DisplayState& actual, const char* source) {
    EXPECT_EQ(expected.width, actual.width) << source;
    EXPECT_EQ(expected.height, actual.height) << source;
    EXPECT_EQ(expected.bitsPerPixel, actual.bitsPerPixel) << source;
}

// The display mode the full-screen saver asks for.
DDSURFACEDESC2 SaverMode(DWORD bitDepth) {
    DDSURFACEDESC2 mode = {};
    mode.dwSize = sizeof mode;
    // The flags tell which fields of the description are filled in. A field set below without its
    // flag would count as not given.
    mode.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    mode.dwWidth = 640;
    mode.dwHeight = 480;
    mode.dwBackBufferCount = 1;
    // By DirectDraw's convention a refresh rate of zero leaves the choice to the driver.
    mode.dwRefreshRate = 0;
    mode.ddpfPixelFormat.dwSize = sizeof mode.ddpfPixelFormat;
    mode.ddpfPixelFormat.dwFlags = DDPF_RGB;
    mode.ddpfPixelFormat.dwRGBBitCount = bitDepth;
    return mode;
}

class FullScreenFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In the parent process nothing is set up, because the test body hands over to the child
        // at once. The window stays null there, and TearDown copes with that.
        if (!InVirtualDesktopChild())
            return;
        RegisterTestWindowClass();
        // Taken before Create can change the mode, as this is what the display is compared with
        // after Destroy.
        before_ = ScreenCaps();
        window_ = CreateWindowExA(WS_EX_TOPMOST, TEST_WINDOW_CLASS, "Full screen", WS_POPUP | WS_VISIBLE, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, window_);
        PumpMessages();
    }
    void TearDown() override {
        // The framework is destroyed while the window still exists, so leaving full screen doesn't
        // have to work with a dead window handle.
        framework_.Destroy();
        if (window_)
            DestroyWindow(window_);
    }

    void ExpectDisplayAsBefore() {
        ExpectDisplay(before_, ScreenCaps(), "GetDeviceCaps");
        ExpectDisplay(before_, CurrentSettings(), "EnumDisplaySettings");
    }

    DisplayState before_ = {};
    HWND window_ = nullptr;
    D3DFramework framework_;
};

TEST_F(FullScreenFrameworkTest, RunsIn640x480x16WithAFlippingChainAndRestoresTheDisplay) {
    // In the parent the test ends here with the child's result. The lines below run only in the
    // child, on its virtual desktop.
    if (!InVirtualDesktopChild())
        return RunCurrentTestInVirtualDesktop();
    // If the desktop were at 16 bits already, neither the change of depth nor its restoration
    // could be seen.
    ASSERT_NE(16, before_.bitsPerPixel) << "the test needs a desktop that is not already at 16 bits";

    DDSURFACEDESC2 mode = SaverMode(16);
    ASSERT_EQ(0, framework_.Create(window_, nullptr, &halDevice, &mode, FWC_FULLSCREEN | FWC_BACKBUFFER));

    EXPECT_EQ(1, framework_.fullScreen);
    EXPECT_EQ(640, framework_.width);
    EXPECT_EQ(480, framework_.height);
    EXPECT_TRUE(SameRect(framework_.viewRect, 0, 0, 640, 480)) << Describe(framework_.viewRect);
    EXPECT_TRUE(SameRect(framework_.outputRect, 0, 0, 640, 480)) << Describe(framework_.outputRect);

    const DisplayState saverMode = {640, 480, 16};
    ExpectDisplay(saverMode, ScreenCaps(), "GetDeviceCaps");
    ExpectDisplay(saverMode, CurrentSettings(), "EnumDisplaySettings");
    DDSURFACEDESC2 displayMode = {};
    displayMode.dwSize = sizeof displayMode;
    ASSERT_EQ(DD_OK, framework_.directDraw->GetDisplayMode(&displayMode));
    EXPECT_EQ(640u, displayMode.dwWidth);
    EXPECT_EQ(480u, displayMode.dwHeight);
    EXPECT_EQ(16u, displayMode.ddpfPixelFormat.dwRGBBitCount);

    ASSERT_NE(nullptr, framework_.primary);
    ASSERT_NE(nullptr, framework_.backBuffer);
    EXPECT_NE(framework_.primary, framework_.backBuffer);
    EXPECT_EQ(framework_.backBuffer, framework_.renderTarget);
    DDSURFACEDESC2 backBufferDesc = {};
    backBufferDesc.dwSize = sizeof backBufferDesc;
    ASSERT_EQ(DD_OK, framework_.backBuffer->GetSurfaceDesc(&backBufferDesc));
    // In full screen the back buffer belongs to the primary's flipping chain. In a window it is a
    // separate off-screen surface instead, which the windowed test checks.
    EXPECT_NE(0u, backBufferDesc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    EXPECT_EQ(640u, backBufferDesc.dwWidth);
    EXPECT_EQ(480u, backBufferDesc.dwHeight);

    // A full-screen picture always fills the mode, so Move must leave the output rectangle as it
    // is, unlike in a window.
    framework_.Move(30, 40);
    EXPECT_TRUE(SameRect(framework_.outputRect, 0, 0, 640, 480)) << Describe(framework_.outputRect);

    DrawGreenPoint(framework_, 320.0f, 240.0f);
    ExpectGreenPointAt(framework_.backBuffer, 320, 240);
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
    // The second frame shows that presenting still works once the first frame has gone through the
    // chain.
    EXPECT_EQ(DD_OK, framework_.ShowFrame());

    EXPECT_EQ(0, framework_.Destroy());
    ExpectNoInterfaces(framework_);
    // The display must be back as soon as Destroy returns, not only when the process ends.
    ExpectDisplayAsBefore();
    EXPECT_EQ(FW_E_NOTCREATED, framework_.ShowFrame());
    EXPECT_EQ(0, framework_.Destroy());
}

TEST_F(FullScreenFrameworkTest, PaletteDisplayIsRefusedAndTheDisplayRestored) {
    if (!InVirtualDesktopChild())
        return RunCurrentTestInVirtualDesktop();
    // With 8 bits a pixel the display would need a palette, which the framework refuses.
    DDSURFACEDESC2 mode = SaverMode(8);
    EXPECT_EQ(FW_E_PALETTEDISPLAY,
              framework_.Create(window_, nullptr, &halDevice, &mode, FWC_FULLSCREEN | FWC_BACKBUFFER));
    ExpectNoInterfaces(framework_);
    // The rectangle already has the size of the mode, so the refusal comes after Create has begun
    // its work, and there is something to undo. No Destroy is called before the display is
    // checked: the failed Create has to restore it.
    EXPECT_TRUE(SameRect(framework_.viewRect, 0, 0, 640, 480)) << Describe(framework_.viewRect);
    ExpectDisplayAsBefore();
}

TEST_F(FullScreenFrameworkTest, SoftwareDeviceRunsFullScreenToo) {
    if (!InVirtualDesktopChild())
        return RunCurrentTestInVirtualDesktop();
    DDSURFACEDESC2 mode = SaverMode(16);
    // The same mode and flags as for the hardware device, so only the device differs. Reading back
    // a point shows that the software device can draw into the back buffer of a flipping chain as
    // well.
    ASSERT_EQ(0, framework_.Create(window_, nullptr, &rgbDevice, &mode, FWC_FULLSCREEN | FWC_BACKBUFFER));
    DrawGreenPoint(framework_, 100.0f, 200.0f);
    ExpectGreenPointAt(framework_.backBuffer, 100, 200);
    EXPECT_EQ(DD_OK, framework_.ShowFrame());
    EXPECT_EQ(0, framework_.Destroy());
    ExpectDisplayAsBefore();
}

}  // namespace
