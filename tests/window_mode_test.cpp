// ScrGetWindowMode: a saver window's mode as the framework made it, in every entry style, also for windows the
// program made itself; and -1 for windows that are not saver windows.
//
// The test program's own command line names no mode, so an entry's run ends at once and leaves its hooks
// installed; the tests then call the hooks as the run modes and CreatePreview would.
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/password.h"
#include "framework/prefs.h"
#include "support/veltrix_test.h"

#include <vector>

namespace {

HINSTANCE TestInstance() {
    return GetModuleHandleA(nullptr);
}

// What the window-procedure saver's own procedure read at its WM_CREATE, once DefSaverProc had handled it.
int modeSeenAtCreate = -2;

LRESULT CALLBACK ModeReadingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefSaverProc(window, message, wParam, lParam);
    if (message == WM_CREATE)
        modeSeenAtCreate = ScrGetWindowMode(window);
    return result;
}

HWND MakeFromRecord(const CREATESTRUCTA& record) {
    return CreateWindowExA(record.dwExStyle, record.lpszClass, record.lpszName, record.style, record.x, record.y,
                           record.cx, record.cy, record.hwndParent, record.hMenu, record.hInstance,
                           record.lpCreateParams);
}

// A window of the program's own kind, which knows nothing of the framework: a plain static control.
HWND MakeOwnWindow(const CREATESTRUCTA& record) {
    return CreateWindowExA(0, "STATIC", "own", record.hwndParent ? WS_CHILD | WS_VISIBLE : WS_POPUP, 0, 0, 40, 30,
                           record.hwndParent, nullptr, nullptr, nullptr);
}

HWND CreateFromRecordCallback(int, CREATESTRUCTA* record) {
    return MakeFromRecord(*record);
}

HWND CreateOwnWindowCallback(int, CREATESTRUCTA* record) {
    return MakeOwnWindow(*record);
}

LRESULT CALLBACK OwnWindowHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_HOST_CREATEWINDOW)
        return reinterpret_cast<LRESULT>(MakeOwnWindow(*reinterpret_cast<CREATESTRUCTA*>(lParam)));
    return SaverHostProc(window, message, wParam, lParam);
}

enum class Style { WindowProcedure, CallbacksFromRecord, CallbacksOwnWindow, MessagesOwnWindow };

struct ModeCase {
    const char* name;
    Style style;
    int windowMode;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowMode : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        modeSeenAtCreate = -2;
    }
    void TearDown() override {
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
            if (IsWindow(*window))
                DestroyWindow(*window);
        }
        PumpMessages();  // the quit that a destroyed saver window posts
        VeltrixTest::TearDown();
    }
    HWND Keep(HWND window) {
        if (window && IsWindow(window))
            windows.push_back(window);
        return window;
    }
    HWND MakeParent() {
        HWND parent = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW, 40, 30, 160, 120, nullptr, nullptr,
                                      nullptr, nullptr);
        ShowWindow(parent, SW_SHOWNOACTIVATE);
        windows.insert(windows.begin(), parent);
        return parent;
    }
    // Installs the style's hooks as its entry does.
    void Install(Style style) {
        switch (style) {
            case Style::WindowProcedure:
                programInstance = TestInstance();
                RegisterSaverClass(TestInstance(), ModeReadingSaverProc);
                saverHooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox,
                              ChangePassword};
                break;
            case Style::CallbacksFromRecord:
                ASSERT_EQ(ScrExecuteCallbacks(TestInstance(), CreateFromRecordCallback, nullptr, nullptr, nullptr), 2);
                break;
            case Style::CallbacksOwnWindow:
                ASSERT_EQ(ScrExecuteCallbacks(TestInstance(), CreateOwnWindowCallback, nullptr, nullptr, nullptr), 2);
                break;
            case Style::MessagesOwnWindow: {
                WNDCLASSEXA hostClass = {};
                hostClass.cbSize = sizeof hostClass;
                hostClass.lpfnWndProc = OwnWindowHostProc;
                hostClass.hInstance = TestInstance();
                hostClass.lpszClassName = "WindowModeTestHost";
                RegisterClassExA(&hostClass);
                HWND host = CreateWindowExA(0, "WindowModeTestHost", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                            TestInstance(), nullptr);
                windows.insert(windows.begin(), host);
                ASSERT_EQ(ScrExecuteMessages(TestInstance(), host), 2);
                break;
            }
        }
    }
    // Makes the saver window of the mode the way the framework does: the full-screen mode, CreatePreview on a
    // window of the program's, and the /p mode's preview.
    HWND MakeSaverWindow(int windowMode) {
        switch (windowMode) {
            case 0:
                return Keep(saverHooks.createFullScreen());
            case 1:
                return Keep(CreatePreview(MakeParent()));
            default:
                return Keep(saverHooks.createPreview(MakeParent(), 0));
        }
    }
    std::vector<HWND> windows;
};

class WindowModeOf : public WindowMode, public ::testing::WithParamInterface<ModeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Styles, WindowModeOf,
    ::testing::Values(ModeCase{"window procedure, full screen", Style::WindowProcedure, 0},
                      ModeCase{"window procedure, CreatePreview", Style::WindowProcedure, 1},
                      ModeCase{"window procedure, command-line preview", Style::WindowProcedure, 2},
                      ModeCase{"callbacks from the record, full screen", Style::CallbacksFromRecord, 0},
                      ModeCase{"callbacks from the record, CreatePreview", Style::CallbacksFromRecord, 1},
                      ModeCase{"callbacks from the record, command-line preview", Style::CallbacksFromRecord, 2},
                      ModeCase{"callbacks' own window, full screen", Style::CallbacksOwnWindow, 0},
                      ModeCase{"callbacks' own window, CreatePreview", Style::CallbacksOwnWindow, 1},
                      ModeCase{"callbacks' own window, command-line preview", Style::CallbacksOwnWindow, 2},
                      ModeCase{"host's own window, full screen", Style::MessagesOwnWindow, 0},
                      ModeCase{"host's own window, CreatePreview", Style::MessagesOwnWindow, 1},
                      ModeCase{"host's own window, command-line preview", Style::MessagesOwnWindow, 2}));

// The two previews are alike in style and parent; only the framework's own record of the window tells them apart.
TEST_P(WindowModeOf, TheWindowAnswersTheModeItWasMadeFor) {
    const ModeCase& c = GetParam();
    Install(c.style);
    HWND window = MakeSaverWindow(c.windowMode);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ScrGetWindowMode(window), c.windowMode);
    if (c.style == Style::WindowProcedure) {
        EXPECT_EQ(modeSeenAtCreate, c.windowMode) << "the saver's own procedure knows it from its WM_CREATE on";
    }
}

TEST_F(WindowMode, WindowsThatAreNoSaverWindowsAnswerMinusOne) {
    Install(Style::WindowProcedure);
    HWND parent = MakeParent();
    HWND preview = MakeSaverWindow(2);
    ASSERT_NE(preview, nullptr);
    HWND gone = saverHooks.createFullScreen();
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_EQ(ScrGetWindowMode(nullptr), -1);
    EXPECT_EQ(ScrGetWindowMode(parent), -1) << "a plain window";
    EXPECT_EQ(ScrGetWindowMode(GetParent(preview)), -1) << "the window a preview is in";
    EXPECT_EQ(ScrGetWindowMode(gone), -1) << "a saver window that has been destroyed";
}

}  // namespace
