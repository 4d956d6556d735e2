/*
 * Checks the windows made by CreateFullScreenWindow, CreatePreviewWindow and CreatePreview:
 * bounds, style bits, title, parent and the mode handed over at creation. The fixture registers a
 * window class whose procedure records that mode in lastWindowMode, so a test calls a creation
 * function and then compares both the real window and the recorded mode. The later tests give
 * CreatePreview a monitor control and check the refusals through captured traces and message
 * boxes. Windows passed through Keep are destroyed in TearDown.
 */
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/password.h"
#include "framework/saver_create_param.h"
#include "support/veltrix_test.h"

namespace {

// What the saver windows were created with, as their procedure saw it. The procedure does not pass WM_CREATE to
// DefSaverProc: the framework frees the parameter that no window took.
INT32 lastWindowMode = -1;

// CreateWindowExA sends WM_CREATE before it returns, so lastWindowMode is already set when the
// creating call is back in the test.
LRESULT CALLBACK RecordingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The cast holds only while creators pass a SaverCreateParam or null. Null records -1, the
        // same value as when no window was created.
        auto* param = static_cast<SaverCreateParam*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        lastWindowMode = param ? param->windowMode : -1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SaverWindows : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        programInstance = GetModuleHandleA(nullptr);
        // The functions are matched to the hooks by position, so their order must follow the
        // declaration of the struct.
        saverHooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
        WNDCLASSEXA saverClass = {};
        saverClass.cbSize = sizeof saverClass;
        saverClass.lpfnWndProc = RecordingSaverProc;
        saverClass.hInstance = programInstance;
        saverClass.lpszClassName = "KeScreenSaverClass";
        // If the class is still registered from an earlier test, this call fails and that
        // registration, with the same procedure, goes on serving.
        RegisterClassExA(&saverClass);
        // Without the reset, a mode recorded by an earlier test could pass for this one's.
        lastWindowMode = -1;
    }
    void TearDown() override {
        // A parent is kept before its preview, so destroying it takes the preview along, and the
        // later call on the preview's handle merely fails.
        for (HWND window : made) DestroyWindow(window);
        VeltrixTest::TearDown();
    }
    // Returns its argument unchanged, so it can wrap a creating call and a null result still
    // reaches the test's assertion.
    HWND Keep(HWND window) {
        if (window)
            made.push_back(window);
        return window;
    }
    // The size is the outer one, frame included. The position 30, 40 keeps the parent off the
    // screen origin, so a preview placed at 0, 0 of the screen would be noticed.
    HWND MakeParent(int width, int height, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return Keep(
            CreateWindowExA(0, "STATIC", "parent", style, 30, 40, width, height, nullptr, nullptr, nullptr, nullptr));
    }
    std::vector<HWND> made;
};

TEST_F(SaverWindows, FullScreenIsATopmostPopupOfTheScreenSize) {
    HWND window = Keep(CreateFullScreenWindow());
    ASSERT_NE(window, nullptr);
    RECT bounds;
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right - bounds.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(bounds.bottom - bounds.top, GetSystemMetrics(SM_CYSCREEN));
    // The low half of a style belongs to the window class, and the system adds WS_CLIPSIBLINGS to
    // top-level windows, so both are masked out. What remains is WS_POPUP (0x80000000) plus
    // WS_VISIBLE (0x10000000).
    EXPECT_EQ(
        static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & 0xFFFF0000u & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
        0x90000000u);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // For a popup GetParent returns the owner, so null here means that the window has none.
    EXPECT_EQ(GetParent(window), nullptr);
    char title[32];
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "SaverWindow");
    EXPECT_EQ(lastWindowMode, saverWindowFullScreen);
}

TEST_F(SaverWindows, DebugWindowIsASixthOfTheScreenAndNotTopmost) {
    prefs.Set(&SaverPrefs::debugWindow, 1);
    HWND window = Keep(CreateFullScreenWindow());
    ASSERT_NE(window, nullptr);
    RECT bounds;
    GetWindowRect(window, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    // Integer division: a 1920 by 1080 screen gives 320 by 180.
    EXPECT_EQ(bounds.right - bounds.left, GetSystemMetrics(SM_CXSCREEN) / 6);
    EXPECT_EQ(bounds.bottom - bounds.top, GetSystemMetrics(SM_CYSCREEN) / 6);
    // WS_VISIBLE (0x10000000) plus WS_OVERLAPPEDWINDOW (0x00CF0000): a framed window in place of
    // the bare popup.
    EXPECT_EQ(
        static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & 0xFFFF0000u & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
        0x10CF0000u);
    EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(SaverWindows, CommandLinePreviewFillsTheParentsOuterSize) {
    HWND parent = MakeParent(200, 150);
    HWND preview = Keep(CreatePreviewWindow(parent, 0));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(GetParent(preview), parent);
    RECT outer, child;
    GetWindowRect(parent, &outer);
    GetWindowRect(preview, &child);
    // The 200 by 150 include the parent's frame and caption, so the child is larger than the
    // client area it sits in and is clipped at the right and bottom.
    EXPECT_EQ(child.right - child.left, 200);
    EXPECT_EQ(child.bottom - child.top, 150);
    // It starts at the parent's client origin.
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    EXPECT_EQ(child.left, origin.x);
    EXPECT_EQ(child.top, origin.y);
    // WS_CHILD (0x40000000) plus WS_VISIBLE. WS_CLIPSIBLINGS is not masked out here, so a preview
    // created with it would fail.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(preview, GWL_STYLE)) & 0xFFFF0000u, 0x50000000u);
    char title[32];
    GetWindowTextA(preview, title, sizeof title);
    EXPECT_STREQ(title, "SaverPreview");
    EXPECT_EQ(lastWindowMode, saverWindowCommandLinePreview);
}

TEST_F(SaverWindows, CreatePreviewOnAPlainWindowUsesItDirectly) {
    HWND parent = MakeParent(120, 90);
    HWND preview = Keep(CreatePreview(parent));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(GetParent(preview), parent);
    // The mode is the in-monitor one even though the parent is a plain STATIC window.
    EXPECT_EQ(lastWindowMode, saverWindowInMonitor);
}

TEST_F(SaverWindows, CreatePreviewWithoutWindowMakesNothingQuietly) {
    // Tracing is turned on because an empty trace list would prove nothing with it off.
    prefs.Set(&SaverPrefs::debugTrace, 1);
    EXPECT_EQ(CreatePreview(nullptr), nullptr);
    EXPECT_TRUE(traces.Lines().empty());
    EXPECT_EQ(lastWindowMode, -1);
}

TEST_F(SaverWindows, CreatePreviewOnAWindowThatIsGoneMakesNothingQuietly) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes();
    HWND parent = MakeParent(300, 300);
    HWND monitor = CreateWindowExA(0, MONITOR_CLASS, "", WS_CHILD | WS_VISIBLE | MS_PREVIEW, 0, 0, 184, 170, parent,
                                   nullptr, frameworkInstance, nullptr);
    ASSERT_NE(monitor, nullptr);
    // A monitor just before: the class name read for it must not stand for the gone window's, whose cannot be read.
    ASSERT_NE(Keep(CreatePreview(monitor)), nullptr);
    HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    // The successful preview above left its own mode and possibly traces; both are cleared so that
    // the checks see the second call alone.
    traces.Clear();
    lastWindowMode = -1;
    EXPECT_EQ(CreatePreview(gone), nullptr);
    EXPECT_TRUE(traces.Lines().empty());
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
    EXPECT_EQ(lastWindowMode, -1) << "no saver window was asked for";
}

// A null box marks the case that must succeed; trace and caption are then unused.
struct MonitorStyleCase {
    DWORD displayMode;
    bool withHost;
    const char* trace;
    const char* box;
    const char* caption;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MonitorStyleCase.
void PrintTo(const MonitorStyleCase& c, std::ostream* out) {
    *out << "display mode " << c.displayMode << (c.withHost ? " with host" : " without host");
}

class CreatePreviewInMonitor : public SaverWindows, public ::testing::WithParamInterface<MonitorStyleCase> {};

TEST_P(CreatePreviewInMonitor, RefusesWrongStylesAndMissingHosts) {
    const MonitorStyleCase& c = GetParam();
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes();
    HWND parent = MakeParent(300, 300);
    HWND monitor = CreateWindowExA(0, MONITOR_CLASS, "", WS_CHILD | WS_VISIBLE | c.displayMode, 0, 0, 184, 170, parent,
                                   nullptr, frameworkInstance, nullptr);
    ASSERT_NE(monitor, nullptr);
    // The control makes its own host in the preview mode only; the other modes get one here, so that the style
    // alone is what refuses them.
    HWND host = GetWindow(monitor, GW_CHILD);
    if (c.withHost && !host) {
        CreateWindowExA(0, MONITOR_WINDOW_CLASS, "Monitor window", WS_CHILD | WS_VISIBLE, 16, 17, 153, 113, monitor,
                        nullptr, frameworkInstance, nullptr);
    } else if (!c.withHost && host) {
        DestroyWindow(host);
    }
    HWND preview = Keep(CreatePreview(monitor));
    if (!c.box) {
        ASSERT_NE(preview, nullptr);
        // The preview belongs inside the host window, not directly in the monitor control.
        EXPECT_EQ(GetParent(preview), GetWindow(monitor, GW_CHILD));
        EXPECT_EQ(lastWindowMode, saverWindowInMonitor);
        EXPECT_TRUE(MessageBoxes::Recorded().empty());
        return;
    }
    EXPECT_EQ(preview, nullptr);
    EXPECT_TRUE(traces.Contains(c.trace));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, c.box);
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, c.caption);
    // A child cannot own a box: the system gives it to the child's top-level window.
    EXPECT_EQ(MessageBoxes::Recorded()[0].owner, GetAncestor(monitor, GA_ROOT));
}

const char* wrongStyle = "CreatePreview: Cannot, because monitor has wrong style! Give it the MS_PREVIEW style.";

// The wrong-style cases have a host and the case without a host has the right style, so each
// refusal has a single cause.
INSTANTIATE_TEST_SUITE_P(
    Styles, CreatePreviewInMonitor,
    ::testing::Values(MonitorStyleCase{MS_PREVIEW, true, nullptr, nullptr, nullptr},
                      MonitorStyleCase{MS_NOTHING, true, wrongStyle, wrongStyle, "Programming error"},
                      MonitorStyleCase{MS_CORNERS, true, wrongStyle, wrongStyle, "Programming error"},
                      MonitorStyleCase{MS_MODEMASK, true, wrongStyle, wrongStyle, "Programming error"},
                      MonitorStyleCase{MS_PREVIEW, false,
                                       "CreatePreview: Internal error. No monitor-window window could be found.",
                                       "CreatePreview: No monitor-window window could be found.", "Internal error"}));

}  // namespace
