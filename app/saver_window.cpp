// The saver's own window procedure: it turns the framework's ticks into frames of the fractal.
#include "app/saver_window.h"

#include "app/d3d/child_windows.h"
#include "app/d3d/d3d_framework.h"
#include "app/d3d/enumeration.h"
#include "app/d3d/renderer_threads.h"
#include "app/fractal_scene.h"
#include "app/frame_pacer.h"
#include "app/point_raster.h"
#include "app/preview_picture.h"
#include "framework/cover_windows.h"
#include "framework/frame_paint.h"
#include "framework/handles.h"
#include "framework/saver_state.h"
#include "framework/trace.h"
#include "framework/veltrix.h"
#include "framework/window_table.h"

#include <memory>
#include <new>

#ifdef VELTRIX_TEST_MARKERS
#include "tests/markers/test_markers.h"
#endif

namespace {

constexpr LRESULT framePeriodMs = 5;
constexpr DWORD fadeAlpha = 80;
constexpr DWORD pointListFlags = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;  // 0x1C
constexpr DWORD fanFlags = D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT;                          // 0x18
constexpr UINT drawFrameMessage = WM_USER + 1;                                                   // our class's own
constexpr DWORD vertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;                                   // 0x44

// What one saver window draws with. A process can hold several saver windows at once (a dialog with a previewing
// monitor over a running saver, or a dialog opened for the second time), so nothing of a window's drawing is shared.
struct SaverWindowState {
    bool fullScreen = false;                  // the window has no parent
    bool settingUp = false;                   // from the first tick until the first frame is drawn, or set-up failed
    bool setUpDone = false;                   // the set-up ran: later ticks never repeat it, whatever it could make
    bool switchedAway = false;                // another program came to the front while setting up
    bool framePosted = false;                 // a drawFrameMessage is on its way
    bool dialogOpen = false;                  // a dialog is open over the saver: no frames until it has closed
    bool inMemory = false;                    // a preview drawn without Direct3D, into `picture`
    unsigned long framesDrawn = 0;            // how often the scene has advanced: what tests and benchmarks count
    FramePacer pacer;                         // one frame per refresh: of the mode in full screen, of the display else
    D3DFramework framework;                   // its device is none when creation failed
    std::unique_ptr<PreviewPicture> picture;  // a preview in memory: none before the set-up or when it failed
    std::unique_ptr<FractalScene> scene;      // made by the set-up; none when it could not be allocated
};

// How previews draw from now on; the platform's choice unless a test or benchmark asks for one of the two.
PreviewDrawing previewDrawing = PreviewDrawing::platformChoice;

// Under Wine a preview's Direct3D frame reaches the screen only through a GDI copy anyway (see gdi_present.h),
// and its device costs Wine's OpenGL adapter: two processor cores and some 300 MB for a 152 x 112 picture. The
// same frame rasterised in memory costs a few milliseconds a second. Elsewhere the device draws and blits the
// preview itself, as designed.
bool PreviewDrawsInMemory() {
    if (previewDrawing == PreviewDrawing::platformChoice)
        return RunningUnderWine();
    return previewDrawing == PreviewDrawing::inMemory;
}

// The display's refresh rate; 0 or 1, the hardware's default, when the system does not tell (the pacer takes 60).
unsigned DisplayRefreshRate() {
    WindowDC screen(nullptr);
    const int rate = screen.get() ? GetDeviceCaps(screen.get(), VREFRESH) : 0;
    return rate > 1 ? static_cast<unsigned>(rate) : 0;
}

// The driver list of a set-up is process-wide. A tick of another saver window can arrive while a set-up waits on
// another thread (ticks are sent from the timer threads), and that window then waits for a later tick.
bool setUpInProgress = false;

// Each window's state, where no other program can replace it (its user data word is open to any of them).
WindowTable<SaverWindowState> windowStates;

SaverWindowState* StateOf(HWND window) {
    return windowStates.Get(window);
}

void SetUpWith(SaverWindowState& state, HWND window, int request, const DDSURFACEDESC2* mode, DWORD flags) {
    EnumerateDriversFor(request);
    DriverInfo* driver = nullptr;
    DeviceInfo* device = nullptr;
    if (SUCCEEDED(GetSelection(&driver, &device)) && driver && device) {
        state.framework.Create(window, driver->guidRef, device->guidRef, mode, flags, driver->directDraw);
    }
    // Gives up the enumeration's reference to the object the framework now uses.
    FreeDriverList();
}

void SetUpFullScreen(SaverWindowState& state, HWND window) {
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
    KeepChildrenAboveFrames(window);
    const POINT origin = CursorOrigin();
    {
        OneRendererThreadWhileStarting oneRendererThread;
        SetUpWith(state, window, SELECT_NOWINDOWED, &mode, FWC_FULLSCREEN | FWC_BACKBUFFER);
    }
    // The window must be the mode's size, on its monitor alone, before the drawable is fitted to it: a window left at
    // the size it had before the mode was set reaches onto the next monitor of a desktop of several.
    TakeBackMonitors(window);
    FitDrawableToWindow(window);
    // The threshold's origin follows the pointer as far as the mode moved it: a movement of the user's still counts.
    const POINT shift = state.framework.modePointerShift;
    SetCursorOrigin(POINT{origin.x + shift.x, origin.y + shift.y});
    state.pacer = FramePacer(state.framework.refreshRate);
}

void SetUpWindowed(SaverWindowState& state, HWND window) {
    SetUpWith(state, window, SELECT_FIRSTDRIVER, nullptr, FWC_BACKBUFFER);
}

// No DirectDraw object at all: the picture in memory is the whole of the preview's drawing.
void SetUpInMemory(SaverWindowState& state, HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    auto picture = std::unique_ptr<PreviewPicture>(new (std::nothrow) PreviewPicture());
    if (picture && picture->Create(client.right, client.bottom))
        state.picture = std::move(picture);
}

// The rectangle the scene is made for: the back buffer's view, or the picture in memory.
RECT ViewOf(const SaverWindowState& state) {
    if (state.inMemory)
        return state.picture ? RECT{0, 0, state.picture->Width(), state.picture->Height()} : RECT{};
    return state.framework.viewRect;
}

bool CanDraw(const SaverWindowState& state) {
    return state.inMemory ? state.picture != nullptr : state.framework.device != nullptr;
}

SceneRect SceneRectOf(const RECT& view) {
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
void NoteSwitchAway(SaverWindowState& state) {
    if (AnotherProgramInFront())
        state.switchedAway = true;
}

// From now on activation messages reach DefSaverProc; a switch made while they were passed by closes the saver as
// any deactivation does.
void EndSetUp(SaverWindowState& state, HWND window) {
    NoteSwitchAway(state);
    state.settingUp = false;
    if (state.fullScreen && state.switchedAway)
        DefSaverProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
}

// The scene's constructor allocates its maps as well: no failure of those may leave the window procedure. Without
// a scene the window goes on as it does without a device, painting no frames.
std::unique_ptr<FractalScene> NewScene(const SceneRect& viewRect) {
    try {
        return std::make_unique<FractalScene>(viewRect);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

LRESULT OnFirstTick(SaverWindowState& state, HWND window) {
    if (setUpInProgress)
        return framePeriodMs;
    setUpInProgress = true;
    TraceLine("SaverWndProc: first tick, setting up the display and the device");
    state.settingUp = true;
    state.switchedAway = false;
    if (state.inMemory) {
        SetUpInMemory(state, window);
    } else {
        state.fullScreen ? SetUpFullScreen(state, window) : SetUpWindowed(state, window);
    }
    state.scene = NewScene(SceneRectOf(ViewOf(state)));
    state.setUpDone = true;
    setUpInProgress = false;
    // Without a device, a picture or a scene no frame will ever end the set-up.
    if (!CanDraw(state) || !state.scene)
        EndSetUp(state, window);
    InvalidateRect(window, nullptr, TRUE);
    return framePeriodMs;
}

std::int64_t MicrosecondsNow() {
    LARGE_INTEGER frequency, now;
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now) || frequency.QuadPart <= 0)
        return std::int64_t(GetTickCount()) * 1000;
    const std::int64_t ticks = now.QuadPart, perSecond = frequency.QuadPart;
    return ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
}

void DrawFrame(SaverWindowState& state, HWND window);

// A frame only when the display's next refresh has come, and the next tick at the refresh after it. The window's
// thread rests between frames, so its other messages (the credit flash's timer among them) are not crowded out.
// Once set up, the tick draws the frame itself: a paint for every frame would cost the window's thread seven
// more calls to the Wine server per frame (the invalidation, the paint message, its update and visible regions,
// the caret), and its device context is never used. The first frame still comes with a paint, after the input
// and the display changes of the set-up have been read.
LRESULT OnPacedTick(SaverWindowState& state, HWND window) {
    const std::int64_t now = MicrosecondsNow();
    if (state.pacer.FrameDue(now)) {
        if (state.settingUp)
            InvalidateRect(window, nullptr, TRUE);
        else if (!IsIconic(window))  // a minimised window has nothing to paint, and gets no frame either
            DrawFrame(state, window);
    }
    // Rounded up: a tick that came early would only ask again.
    return static_cast<LRESULT>((state.pacer.UntilNextRefresh(now) + 999) / 1000);
}

// The system offers the paint of the first window of the thread that needs one, and a preview whose frame takes
// longer than its tick would always need one: the other windows of its thread (a second preview, the dialog it
// sits in) would never be painted again. So a preview's frame is drawn on a posted message of its own, which paints
// the preview at once, one at a time; and while another window of the thread waits for its paint, the tick draws
// no frame, so that the thread's queue runs dry and that window is painted.
// The same goes for input: posted messages are read before the mouse and the keyboard, so a thread that always has
// a frame message waiting never reads its input. A preview in another program's window shares that program's
// input queue (the system attaches the input of a child's thread to its parent's), and the program's own input then
// waits behind the preview's click for good: the page the preview sits in takes no more input.
bool ThreadHasOtherWork() {
    return (HIWORD(GetQueueStatus(QS_PAINT | QS_INPUT)) & (QS_PAINT | QS_INPUT)) != 0;
}

// The same frame as DrawFrame's, rasterised in memory and copied to the window.
void DrawFrameInMemory(SaverWindowState& state, HWND window) {
    if (state.settingUp)
        EndSetUp(state, window);
    const RasterPicture raster = state.picture->Raster();
    FadePicture(raster, fadeAlpha);
    state.scene->Advance();
    ++state.framesDrawn;
    AddPoints(raster, state.scene->vertices, state.scene->count);
    ScrPresentFrame(window, state.picture->Dc(), 0, 0, raster.width, raster.height);
}

// A frame in memory needs no paint: it is drawn in the tick and copied to the window at once, which spares the
// round of messages a paint takes. A device's frame is drawn in the paint, as the design has it.
void DrawOrPostFrame(SaverWindowState& state, HWND window) {
    if (state.inMemory)
        DrawFrameInMemory(state, window);
    else
        state.framePosted = PostMessageA(window, drawFrameMessage, 0, 0) != FALSE;
}

// At most one frame per refresh of the display, as in full screen, so that the picture moves and fades as fast as
// there; the window's thread rests until the next refresh.
LRESULT OnPreviewTick(SaverWindowState& state, HWND window) {
    if (state.framePosted || ThreadHasOtherWork())
        return framePeriodMs;
    const std::int64_t now = MicrosecondsNow();
    if (state.pacer.FrameDue(now))
        DrawOrPostFrame(state, window);
    // Rounded up, and never 0: a tick that came early would only ask again.
    const LRESULT untilNext = static_cast<LRESULT>((state.pacer.UntilNextRefresh(now) + 999) / 1000);
    return untilNext > 0 ? untilNext : 1;
}

void OnDrawFrame(SaverWindowState& state, HWND window) {
    state.framePosted = false;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
}

LRESULT OnTick(SaverWindowState& state, HWND window) {
    // The ticks go on while a dialog is open, so the picture moves again as soon as it has closed.
    if (state.dialogOpen)
        return framePeriodMs;
    // Once only: a set-up over the objects of the last one would leak them, and costs a new enumeration.
    if (!state.setUpDone)
        return OnFirstTick(state, window);
    // Without a scene there is nothing to draw, and no paint to ask for.
    if (!state.scene)
        return framePeriodMs;
    // Under Wine a flip shows the frame at once instead of at the next vertical blank, so full-screen frames would
    // come as fast as they can be drawn: the animation would race and the processor never rest.
    if (state.fullScreen && state.framework.device && RunningUnderWine())
        return OnPacedTick(state, window);
    if (!state.fullScreen && !state.settingUp && CanDraw(state))
        return OnPreviewTick(state, window);
    // The full-screen saver keeps to the paint, which comes after the input and the display changes of its set-up:
    // it must see those first.
    InvalidateRect(window, nullptr, TRUE);
    return framePeriodMs;
}

// Under Wine another program coming to the front minimises the exclusive-mode window, gives the desktop its own
// mode back and loses the surfaces. A close that leaves the saver running (a refused password) must leave it as it
// was, in front, in its mode and drawing; and the password is asked with the saver back in front, so that the
// provider's prompt comes over the saver and the desktop stays covered meanwhile. The prompt is not up at either
// point; a box of our own timer thread loses the front as another program's window does, or the next key would go
// to it behind the saver. Taking the front back is what sets the mode again under Wine; restoring the minimised
// window before that would activate and deactivate it once more.
void RegainScreen(SaverWindowState& state, HWND window) {
    if (!state.fullScreen || !state.framework.primary)
        return;
    if (GetForegroundWindow() != window)
        SetForegroundWindow(window);
    if (IsIconic(window))
        ShowWindow(window, SW_SHOWNOACTIVATE);
    state.framework.Restore();
    TakeBackMonitors(window);
}

// The full-screen saver is in front and not minimised: restoring its surfaces can only succeed then.
bool HoldsTheScreen(const SaverWindowState& state, HWND window) {
    return state.fullScreen && GetForegroundWindow() == window && !IsIconic(window);
}

LRESULT OnClose(SaverWindowState& state, HWND window, WPARAM wParam, LPARAM lParam) {
    RegainScreen(state, window);
    LRESULT result = DefSaverProc(window, WM_CLOSE, wParam, lParam);
    // The saver may be gone, and its state with it; or another program came to the front during the prompt.
    if (SaverWindowState* running = StateOf(window))
        RegainScreen(*running, window);
    return result;
}

void MoveToClientOrigin(SaverWindowState& state, HWND window) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    state.framework.Move(origin.x, origin.y);
}

PointVertex FadeVertex(float x, float y, DWORD alpha) {
    return PointVertex{x, y, 1.0f, 1.0f, alpha << 24};
}

// Darkens what the render target holds to 175/255 before the new points are added: the trails.
void DrawFadeQuad(IDirect3DDevice3* device, const RECT& view, DWORD alpha) {
    const float left = float(view.left), top = float(view.top);
    const float right = float(view.right), bottom = float(view.bottom);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->Begin(D3DPT_TRIANGLEFAN, vertexFormat, fanFlags);
    PointVertex corners[4] = {FadeVertex(left, top, alpha), FadeVertex(left, bottom, alpha),
                              FadeVertex(right, bottom, alpha), FadeVertex(right, top, alpha)};
    for (PointVertex& corner : corners) device->Vertex(&corner);
    device->End(0);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
}

void DrawFrame(SaverWindowState& state, HWND window) {
    if (state.settingUp)
        EndSetUp(state, window);
    IDirect3DDevice3* device = state.framework.device;
    FractalScene& scene = *state.scene;
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
    device->BeginScene();
    DrawFadeQuad(device, state.framework.viewRect, fadeAlpha);
    scene.Advance();
    ++state.framesDrawn;
    // Each point adds its colour to what the render target already holds.
    if (scene.count > 0)
        device->DrawPrimitive(D3DPT_POINTLIST, vertexFormat, scene.vertices, scene.count, pointListFlags);
#ifdef VELTRIX_TEST_MARKERS
    if (TestMarkersWanted())
        DrawTestMarkers(device, state.framework.viewRect);
#endif
    device->EndScene();
    // Wine's notice of the display change can come after the screen was taken back, and loses the surfaces again.
    if (state.framework.ShowFrame() == DDERR_SURFACELOST && HoldsTheScreen(state, window))
        state.framework.Restore();
}

void OnEraseBackground(SaverWindowState& state, HWND window) {
    MoveToClientOrigin(state, window);
    // No device or picture (creation failed) or no points (an empty view): nothing is drawn; nor while a dialog is
    // open.
    if (!CanDraw(state) || !state.scene || state.dialogOpen)
        return;
    state.inMemory ? DrawFrameInMemory(state, window) : DrawFrame(state, window);
}

// The framework opens its dialogs over the saver (the password prompt) between these two messages. The user must
// see what he types into: a full-screen frame presented meanwhile goes over the dialog, so the saver presents
// none and gives the display to GDI, which draws the dialog, until the dialog has closed.
void OnDialogActive(SaverWindowState& state, HWND window, bool open) {
    state.dialogOpen = open;
    if (open)
        state.framework.HandDisplayToGdi();
    else
        InvalidateRect(window, nullptr, TRUE);
}

bool IsActivation(UINT message) {
    return message == WM_ACTIVATE || message == WM_ACTIVATEAPP || message == WM_NCACTIVATE;
}

void OnCreate(HWND window) {
    // Without a state the window gets the framework's default for everything, as before WM_CREATE.
    SaverWindowState* state = new (std::nothrow) SaverWindowState();
    if (!state)
        return;
    state->fullScreen = GetParent(window) == nullptr;
    state->inMemory = !state->fullScreen && PreviewDrawsInMemory();
    if (!state->fullScreen)
        state->pacer = FramePacer(DisplayRefreshRate());
    if (!windowStates.Set(window, state)) {
        delete state;
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
}

// The state leaves the window first: whatever reaches the window from here on gets the framework's default.
void OnDestroy(HWND window) {
    delete windowStates.Take(window);
}

}  // namespace

const D3DFramework* SaverFrameworkOf(HWND window) {
    SaverWindowState* state = StateOf(window);
    return state ? &state->framework : nullptr;
}

const PreviewPicture* SaverPictureOf(HWND window) {
    SaverWindowState* state = StateOf(window);
    return state ? state->picture.get() : nullptr;
}

unsigned long SaverFramesDrawn(HWND window) {
    SaverWindowState* state = StateOf(window);
    return state ? state->framesDrawn : 0;
}

void SetPreviewDrawing(PreviewDrawing drawing) {
    previewDrawing = drawing;
}

LRESULT CALLBACK SaverWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        OnCreate(window);
    SaverWindowState* state = StateOf(window);
    if (!state)
        return DefSaverProc(window, message, wParam, lParam);
    if (state->settingUp)
        NoteSwitchAway(*state);
    switch (message) {
        case WM_DESTROY:
            if (ScrDestroyIsReal(window))
                OnDestroy(window);
            break;
        case WM_MOVE:
            MoveToClientOrigin(*state, window);
            break;
        case WM_CLOSE:
            return OnClose(*state, window, wParam, lParam);
        case WM_ERASEBKGND:
            OnEraseBackground(*state, window);
            break;
        case SCRM_TIMER:
            return OnTick(*state, window);
        case SCRM_DIALOGACTIVE:
            // DefSaverProc keeps its own flag of it.
            OnDialogActive(*state, window, wParam != 0);
            break;
        case drawFrameMessage:
            OnDrawFrame(*state, window);
            return 0;
        default:
            // The display mode and the cooperative level change while setting up: the deactivations that come
            // with it must not close the saver.
            if (IsActivation(message) && state->settingUp)
                return DefWindowProcA(window, message, wParam, lParam);
            break;
    }
    return DefSaverProc(window, message, wParam, lParam);
}
