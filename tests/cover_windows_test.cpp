// The framework's cover windows, seen from the saver's own process on the one monitor of the virtual desktop: a
// full-screen saver on its monitor needs none, a minimised one is covered, input on a cover is input on the saver,
// and no other program's message takes a cover away. (Two monitors: tests/desktop/.)
#include "framework/veltrix.h"
#include "support/framework_state.h"
#include "support/saver_window_fixture.h"

#include <string>

namespace {

constexpr char coverClass[] = "VeltrixCoverClass";

HWND FindCover() {
    return FindWindowA(coverClass, nullptr);
}

RECT WindowPlace(HWND window) {
    RECT place = {};
    GetWindowRect(window, &place);
    return place;
}

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

RECT FirstMonitor() {
    ScrMonitor monitor = {};
    ScrGetMonitors(nullptr, &monitor, 1);
    return monitor.rect;
}

class CoverWindows : public SaverWindowTest {
protected:
    // A full-screen saver minimised, as Wine's Direct3D does when another program takes the front; a dialog is
    // marked open meanwhile, so that the loss of the activation does not close it. The saver refuses to be
    // minimised: this is the case of something that got past that, so the refusal is off for the minimise alone
    // (a debug window is let go as it is asked).
    HWND MinimisedSaver() {
        HWND saver = MakeFullScreen();
        PumpFor(50);
        SendMessageA(saver, SCRM_DIALOGACTIVE, 1, 0);
        {
            ScopedPrefs gotPast;
            gotPast.Set(&SaverPrefs::debugWindow, 1);
            ShowWindow(saver, SW_MINIMIZE);
        }
        PumpFor(100);
        SendMessageA(saver, SCRM_DIALOGACTIVE, 0, 0);
        return saver;
    }
};

TEST_F(CoverWindows, ASaverOnItsOwnMonitorHasNoCoverAndIsThatMonitorsWindow) {
    HWND saver = MakeFullScreen();
    PumpFor(50);
    EXPECT_EQ(FindCover(), nullptr);
    ScrMonitor monitors[4] = {};
    ASSERT_EQ(ScrGetMonitors(saver, monitors, 4), 1);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].rect.left, 0);
    EXPECT_EQ(monitors[0].rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(monitors[0].window, saver);
    EXPECT_EQ(ScrGetMonitors(saver, nullptr, 0), 1) << "the count without records";
}

TEST_F(CoverWindows, APreviewIsNoMonitorsWindow) {
    HWND preview = MakePreview();
    PumpFor(50);
    ScrMonitor monitor = {};
    ASSERT_EQ(ScrGetMonitors(preview, &monitor, 1), 1);
    EXPECT_EQ(monitor.window, nullptr);
    EXPECT_EQ(FindCover(), nullptr);
}

// While the saver is minimised nothing of it is on its monitor: a cover is, in front, without the activation, and
// it goes once the saver is back.
TEST_F(CoverWindows, AMinimisedSaverIsCoveredUntilItIsRestored) {
    HWND saver = MinimisedSaver();
    HWND cover = FindCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(IsWindowVisible(cover));
    EXPECT_TRUE(SameRect(WindowPlace(cover), FirstMonitor()));
    EXPECT_NE(GetWindowLongA(cover, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(GetForegroundWindow(), cover);
    ScrMonitor monitor = {};
    ScrGetMonitors(saver, &monitor, 1);
    EXPECT_EQ(monitor.window, cover);

    SendMessageA(saver, SCRM_DIALOGACTIVE, 1, 0);
    ShowWindow(saver, SW_RESTORE);
    PumpFor(100);
    EXPECT_EQ(FindCover(), nullptr);
}

TEST_F(CoverWindows, TheCoversGoWithTheSaver) {
    HWND saver = MinimisedSaver();
    ASSERT_NE(FindCover(), nullptr);
    DestroyWindow(saver);
    EXPECT_EQ(FindCover(), nullptr);
}

TEST_F(CoverWindows, ADebugWindowIsNeverCovered) {
    prefs.Set(&SaverPrefs::debugWindow, 1);
    HWND saver = MakeFullScreen();
    ShowWindow(saver, SW_MINIMIZE);
    PumpFor(100);
    EXPECT_EQ(FindCover(), nullptr);
}

// A message sent to a cover, as input or as another program's request.
struct CoverMessage {
    const char* name;
    UINT message;
    WPARAM wParam;
};

void PrintTo(const CoverMessage& message, std::ostream* out) {
    *out << message.name;
}

std::string CaseName(const ::testing::TestParamInfo<CoverMessage>& info) {
    return info.param.name;
}

class InputOnACover : public CoverWindows, public ::testing::WithParamInterface<CoverMessage> {};

// The saver closes by its usual rules, here at once (no password), and its covers go with it.
TEST_P(InputOnACover, ClosesTheSaver) {
    HWND saver = MinimisedSaver();
    HWND cover = FindCover();
    ASSERT_NE(cover, nullptr);
    if (GetParam().message == WM_MOUSEMOVE) {
        // Beyond any threshold from where the saver started.
        POINT start;
        GetCursorPos(&start);
        SetCursorPos(start.x > 500 ? 10 : 1000, start.y > 400 ? 10 : 700);
    }
    SendMessageA(cover, GetParam().message, GetParam().wParam, MAKELPARAM(5, 5));
    EXPECT_TRUE(PumpUntilDestroyed(saver, 2000)) << "input on a cover did not close the saver";
    EXPECT_FALSE(IsWindow(cover));
}

INSTANTIATE_TEST_SUITE_P(Messages, InputOnACover,
                         ::testing::Values(CoverMessage{"LeftButton", WM_LBUTTONDOWN, MK_LBUTTON},
                                           CoverMessage{"RightButton", WM_RBUTTONDOWN, MK_RBUTTON},
                                           CoverMessage{"Key", WM_KEYDOWN, 'A'},
                                           CoverMessage{"MouseMovement", WM_MOUSEMOVE, 0}),
                         CaseName);

class RequestToACover : public CoverWindows, public ::testing::WithParamInterface<CoverMessage> {};

// What another program may send a window that would uncover the monitor: the cover stays, shown where it was.
TEST_P(RequestToACover, LeavesItInPlace) {
    MinimisedSaver();
    HWND cover = FindCover();
    ASSERT_NE(cover, nullptr);
    const RECT before = WindowPlace(cover);
    SendMessageA(cover, GetParam().message, GetParam().wParam, 0);
    PumpFor(100);
    ASSERT_TRUE(IsWindow(cover));
    EXPECT_TRUE(IsWindowVisible(cover));
    EXPECT_FALSE(IsIconic(cover));
    EXPECT_TRUE(SameRect(WindowPlace(cover), before));
}

INSTANTIATE_TEST_SUITE_P(Messages, RequestToACover,
                         ::testing::Values(CoverMessage{"Close", WM_CLOSE, 0},
                                           CoverMessage{"SystemClose", WM_SYSCOMMAND, SC_CLOSE},
                                           CoverMessage{"Minimise", WM_SYSCOMMAND, SC_MINIMIZE},
                                           CoverMessage{"Move", WM_SYSCOMMAND, SC_MOVE}),
                         CaseName);

// What another program may call on a cover's window, as on the saver's: the cover keeps its monitor, shown, not
// minimised, in front of the rest.
struct CoverCall {
    const char* name;
    void (*call)(HWND cover);
};

void PrintTo(const CoverCall& call, std::ostream* out) {
    *out << call.name;
}

class CallOnACover : public CoverWindows, public ::testing::WithParamInterface<CoverCall> {};

TEST_P(CallOnACover, LeavesItInPlace) {
    HWND saver = MinimisedSaver();
    HWND cover = FindCover();
    ASSERT_NE(cover, nullptr);
    const RECT before = WindowPlace(cover);
    GetParam().call(cover);
    PumpFor(100);
    // A call that moved the activation ends this saver (no password) or brings it back onto its monitor, by the
    // usual rules of a loss of the front; the cover goes with it. Nothing is uncovered either way.
    if (!IsWindow(cover)) {
        if (!IsWindow(saver))
            return;
        EXPECT_FALSE(IsIconic(saver));
        ScrMonitor monitor = {};
        ScrGetMonitors(saver, &monitor, 1);
        EXPECT_EQ(monitor.window, saver) << "the saver is back on the monitor the cover was on";
        return;
    }
    EXPECT_TRUE(IsWindowVisible(cover));
    EXPECT_FALSE(IsIconic(cover));
    const RECT after = WindowPlace(cover);
    EXPECT_TRUE(SameRect(after, before)) << "from (" << before.left << ", " << before.top << ")-(" << before.right
                                         << ", " << before.bottom << ") to (" << after.left << ", " << after.top
                                         << ")-(" << after.right << ", " << after.bottom << ")";
    EXPECT_NE(GetWindowLongA(cover, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallOnACover,
                         ::testing::Values(CoverCall{"Shrunk",
                                                     [](HWND cover) { MoveWindow(cover, 0, 0, 10, 10, TRUE); }},
                                           CoverCall{"MovedOffTheScreen",
                                                     [](HWND cover) {
                                                         SetWindowPos(cover, nullptr, 5000, 5000, 0, 0,
                                                                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                                                     }},
                                           CoverCall{"Hidden", [](HWND cover) { ShowWindow(cover, SW_HIDE); }},
                                           CoverCall{"Minimised", [](HWND cover) { ShowWindow(cover, SW_MINIMIZE); }},
                                           CoverCall{"NoLongerTopmost",
                                                     [](HWND cover) {
                                                         SetWindowPos(cover, HWND_NOTOPMOST, 0, 0, 0, 0,
                                                                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                                                     }}),
                         [](const ::testing::TestParamInfo<CoverCall>& info) { return std::string(info.param.name); });

TEST_F(CoverWindows, AClickOnACoverLeavesTheActivationWhereItIs) {
    MinimisedSaver();
    HWND cover = FindCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(
        SendMessageA(cover, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(cover), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATE);
}

}  // namespace
