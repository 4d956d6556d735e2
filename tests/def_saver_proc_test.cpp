/*
 * Sends window messages to full-screen savers and previews made in the test's own process and
 * checks what they do with them. A test first sets preferences, registry values and the pointer's
 * place, then makes the window, pumps its queue, sends the message and pumps again. The outcome is
 * read from whether the window still exists, from the traced lines and from state shared with the
 * framework, such as quitCode, mouseThreshold, passwordDelay and activeConfigOn. Registry values
 * must be written before the window is made or a settings notice is sent, since that is when they
 * are read. A table of inputs covers what closes which kind of window; single tests cover
 * movement, dialogs, settings notices, timers and the active configuration.
 */
#include "framework/framework.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/saver_state.h"
#include "framework/settings.h"
#include "framework/timer.h"
#include "support/process_runner.h"
#include "support/config_sheet.h"
#include "support/saver_window_fixture.h"

namespace {

// An upper limit for a close that is expected.
constexpr DWORD closeWaitMs = 2000;
// How long a window must outlast an input. A close may still be on its way when SendMessageA
// returns, so looking at once would prove nothing.
constexpr DWORD surviveMs = 150;

// One message and what it must do to the full-screen saver, with and without the debug window. The
// preview has no column, because it must survive each row.
struct InputCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool fullScreenCloses;
    // Differs from fullScreenCloses only in the three deactivation rows: a debug window may lose
    // the focus and stay open.
    bool debugWindowCloses;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputCase. Without it a failure would show the bytes of the struct instead of the row's name.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

// Each TEST_P of this fixture runs once for each row of the table below.
class SaverInput : public SaverWindowTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(SaverInput, FullScreenClosesOnInputAndEndsTheRunWithTwo) {
    HWND saver = MakeFullScreen();
    // Messages left in the queue by the creation are handled first, so that the input meets a
    // settled window.
    PumpFor(50);
    SendMessageA(saver, GetParam().message, GetParam().wParam, 0);
    if (GetParam().fullScreenCloses) {
        EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
        EXPECT_EQ(quitCode, 2);
    } else {
        PumpFor(surviveMs);
        EXPECT_TRUE(IsWindow(saver));
        // quitCode stays -1 as long as no quit has arrived, so this also catches a run that ends
        // while its window survives.
        EXPECT_EQ(quitCode, -1);
    }
}

TEST_P(SaverInput, DebugWindowClosesOnlyOnKeysAndButtons) {
    prefs.Set(&SaverPrefs::debugWindow, 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    SendMessageA(saver, GetParam().message, GetParam().wParam, 0);
    if (GetParam().debugWindowCloses) {
        EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
    } else {
        PumpFor(surviveMs);
        EXPECT_TRUE(IsWindow(saver));
    }
}

TEST_P(SaverInput, PreviewIgnoresEveryInput) {
    HWND preview = MakePreview();
    PumpFor(50);
    SendMessageA(preview, GetParam().message, GetParam().wParam, 0);
    PumpFor(surviveMs);
    EXPECT_TRUE(IsWindow(preview));
}

// No name generator is given, so GoogleTest numbers the cases: a row put in the middle renumbers
// those after it, which matters to test filters. WM_ACTIVATE appears with both WA_INACTIVE and
// WA_ACTIVE to show that wParam decides, not the message alone.
INSTANTIATE_TEST_SUITE_P(
    Messages, SaverInput,
    ::testing::Values(
        InputCase{"KeyA", WM_KEYDOWN, 'A', true, true}, InputCase{"KeyEscape", WM_KEYDOWN, VK_ESCAPE, true, true},
        // The active-configuration keys close too: this saver does not allow active configuration.
        InputCase{"KeyShift", WM_KEYDOWN, VK_SHIFT, true, true},
        InputCase{"KeyControl", WM_KEYDOWN, VK_CONTROL, true, true},
        InputCase{"KeyScrollLock", WM_KEYDOWN, VK_SCROLL, true, true},
        InputCase{"LeftButton", WM_LBUTTONDOWN, 0, true, true},
        InputCase{"MiddleButton", WM_MBUTTONDOWN, 0, true, true},
        InputCase{"RightButton", WM_RBUTTONDOWN, 0, true, true},
        InputCase{"Deactivate", WM_ACTIVATE, WA_INACTIVE, true, false},
        InputCase{"DeactivateApp", WM_ACTIVATEAPP, FALSE, true, false},
        InputCase{"NcDeactivate", WM_NCACTIVATE, FALSE, true, false},
        InputCase{"Activate", WM_ACTIVATE, WA_ACTIVE, false, false}, InputCase{"KeyUp", WM_KEYUP, 'A', false, false},
        InputCase{"AltKey", WM_SYSKEYDOWN, 'X', false, false}, InputCase{"ButtonUp", WM_LBUTTONUP, 0, false, false}));

class SaverWindowBehaviour : public SaverWindowTest {};

TEST_F(SaverWindowBehaviour, MovementBeyondTheThresholdCloses) {
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 10);
    // The pointer must rest here before the window is made: the offsets below count from this
    // place.
    SettleCursorAt(200, 200);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    ASSERT_EQ(mouseThreshold, 10);
    // The first two points lie exactly 10 away on both axes, about 14 in a straight line, and must
    // not close: each axis is compared by itself, and only more than the threshold counts. The
    // step from the first to the second is 20 on each axis, so the origin must stay at (200, 200)
    // and not follow small movements.
    const POINT stays[] = {{210, 190}, {190, 210}, {200, 200}};
    for (POINT point : stays) {
        SetCursorPos(point.x, point.y);
        SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
        PumpFor(30);
        EXPECT_TRUE(IsWindow(saver)) << point.x << "," << point.y;
    }
    // 11 on one axis alone is one pixel beyond the threshold.
    SetCursorPos(200, 211);
    SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

// No threshold is stored here; the test relies on it then being 0, so that a single pixel is
// already too much.
TEST_F(SaverWindowBehaviour, ZeroThresholdClosesOnAnyMovementButNotWithoutOne) {
    SettleCursorAt(100, 100);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    // Its lParam of 0 would mean the point (0, 0), 100 pixels off on both axes. That the saver
    // stays shows that it asks for the cursor's real place instead of trusting the message.
    SendMessageA(saver, WM_MOUSEMOVE, 0, 0);  // the message alone: the cursor has not moved
    PumpFor(30);
    EXPECT_TRUE(IsWindow(saver));
    SetCursorPos(101, 100);
    SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

struct NeverCase {
    const char* name;
    // Kept unsigned, as the registry stores it, and read as signed by the saver: 0xFFFFFFFF
    // becomes -1 and 0x80000000 becomes -2147483648.
    DWORD threshold;
    bool bySettingsChange;  // else read from the registry at WM_CREATE
};

// "Keyboard only" stores 999999; a negative number in the registry or a change means "never" as well.
TEST_F(SaverWindowBehaviour, ThresholdsNoMovementExceedsNeverClose) {
    const NeverCase cases[] = {{"KeyboardOnly", 999999, false},
                               {"MinusOne", 0xFFFFFFFF, false},
                               {"MostNegative", 0x80000000, false},
                               {"MinusOneByASettingsChange", 0xFFFFFFFF, true}};
    for (const NeverCase& never : cases) {
        SCOPED_TRACE(never.name);
        // For a settings change the saver starts with 10, which the movement below would exceed,
        // so that its survival is owed to the change.
        SetRegistryDword(screenSaversKey, "Mouse Threshold", never.bySettingsChange ? 10 : never.threshold);
        SettleCursorAt(200, 200);
        HWND saver = MakeFullScreen();
        PumpFor(50);
        if (never.bySettingsChange) {
            SettingsSnapshot snapshot = {24, {0, 0, 0, 0}, 0, static_cast<INT32>(never.threshold), 0, 0};
            // Marks the snapshot as the configuration's own for as long as this object lives, so
            // it must still exist during the send. Without it the saver would read the registry
            // and find 10 there.
            OwnSettingsNotice own(&snapshot);
            SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xE001, reinterpret_cast<LPARAM>(&snapshot));
        }
        ASSERT_EQ(mouseThreshold, static_cast<INT32>(never.threshold));
        // 700 and 500 pixels from the origin: beyond any ordinary threshold, yet below 999999.
        SetCursorPos(900, 700);
        SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
        PumpFor(surviveMs);
        EXPECT_TRUE(IsWindow(saver));
        // The saver survived, so it has to be removed by hand before the next case makes its own.
        DestroyWindow(saver);
        PumpFor(30);
    }
}

struct PullCase {
    const char* name;
    bool displayChanged;   // a WM_DISPLAYCHANGE came before the pointer moved
    LONG originX;          // where the set-up put the origin, right of the window on the primary monitor
    POINT userMoveFirst;   // where the user moves the pointer before the system's move, {0, 0} for none
    POINT pointerMovedTo;  // where the pointer then is
    bool closes;
};

// After a change of mode the system may put a pointer that lay outside the full-screen window (on the next monitor)
// on the window's nearest point: that is no movement of the user's. Any other place beyond the threshold still is,
// and so is the pull once the user has moved.
TEST_F(SaverWindowBehaviour, OnlyThePointersPullOntoTheWindowAfterAChangeOfModeIsNoMovement) {
    // With the origin at (1300, 300) and a window 1024 wide, the nearest point is (1023, 300).
    // (1015, 308) is 8 off on each axis and passes as the pull; (1012, 300) is 11 off and (1023,
    // 100) is 200 off, so both count as the user's. In the last case the first move is 7 from the
    // origin at 1030 and closes nothing, but it ends the allowance: 1016 is then 14 from 1030 and
    // closes, although it is only 7 from the nearest point.
    const PullCase cases[] = {
        {"PulledToTheNearestPoint", true, 1300, {0, 0}, {1023, 300}, false},
        {"PulledWithinTheThreshold", true, 1300, {0, 0}, {1015, 308}, false},
        {"NoChangeOfMode", false, 1300, {0, 0}, {1023, 300}, true},
        {"ElsewhereOnTheWindow", true, 1300, {0, 0}, {1023, 100}, true},
        {"BeyondTheThresholdOfTheNearestPoint", true, 1300, {0, 0}, {1012, 300}, true},
        {"AfterTheUsersFirstMovement", true, 1030, {1023, 300}, {1016, 300}, true},
    };
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 10);
    for (const PullCase& pull : cases) {
        SCOPED_TRACE(pull.name);
        // The pointer is settled before the origin is set, so that no move of Wine's own with an older place is
        // still on its way; only the case of the user's first movement moves it afterwards.
        const POINT first = pull.userMoveFirst.x ? pull.userMoveFirst : pull.pointerMovedTo;
        SettleCursorAt(first.x, first.y);
        HWND saver = MakeFullScreen();
        PumpFor(50);
        RECT place = {};
        GetWindowRect(saver, &place);
        // The coordinates in the table hold only for this width, so any other size stops the test
        // here.
        ASSERT_EQ(place.right, 1024) << "the window covers the 1024 x 768 primary monitor";
        // Only the message is sent, the mode itself stays: wParam carries the colour depth and
        // lParam the width and height.
        if (pull.displayChanged)
            SendMessageA(saver, WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768));
        // Stands in for a pointer that was on a next monitor, so that one monitor is enough. It
        // has to follow the creation of the window, which takes an origin of its own.
        SetCursorOrigin(POINT{pull.originX, 300});
        // An x of 0 marks a case without a movement of the user's. Otherwise the saver must see
        // the first place before the pointer goes on to the second, hence a message for each.
        if (pull.userMoveFirst.x) {
            SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
            SettleCursorAt(pull.pointerMovedTo.x, pull.pointerMovedTo.y);
        }
        SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
        if (pull.closes) {
            EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
            // The window is gone, so there is no origin left to check.
            continue;
        }
        PumpFor(surviveMs);
        ASSERT_TRUE(IsWindow(saver));
        // The origin followed the pull: the next movement counts from there.
        SetCursorPos(pull.pointerMovedTo.x - 11, pull.pointerMovedTo.y);
        // 11 pixels is one more than the threshold. The close also leaves no window behind for the
        // next case.
        SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
        EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs)) << "a movement after the pull";
    }
}

TEST_F(SaverWindowBehaviour, TracesEveryStepOfAClose) {
    // Set before the window is made, or the line for WM_CREATE would be missing.
    prefs.Set(&SaverPrefs::debugTrace, 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    SendMessageA(saver, WM_KEYUP, 'A', 0);
    SendMessageA(saver, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
    std::vector<std::string> texts = traces.Texts();
    // Compares whole lines and not parts of them. The order of the lines is not checked.
    auto has = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("full DefSaverProc: WM_CREATE..."));
    EXPECT_TRUE(has("full DefSaverProc: WM_KEYUP: ignoring it"));
    EXPECT_TRUE(has("WM_KEYDOWN: Misc key pressed: sending Close"));
    EXPECT_TRUE(has("full DefSaverProc: WM_CLOSE: maybe we need a password"));
    EXPECT_TRUE(has("NeedPassword? Checking the timer"));
    EXPECT_TRUE(has("Nope, we're within the delay..."));
    EXPECT_TRUE(has("full DefSaverProc: WM_CLOSE: password OK, so doing a DestroyWindow"));
    EXPECT_TRUE(has("full DefSaverProc: WM_DESTROY: tidying up"));
    EXPECT_TRUE(has("full DefSaverProc: POSTQUITMESSAGE from WM_DESTROY!!"));
}

TEST_F(SaverWindowBehaviour, ActiveDialogDropsCloseRequests) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    // wParam 1 sets the mark that a dialog is up, 0 clears it.
    EXPECT_EQ(SendMessageA(saver, SCRM_DIALOGACTIVE, 1, 0), 0);
    SendMessageA(saver, WM_KEYDOWN, 'A', 0);
    SendMessageA(saver, WM_LBUTTONDOWN, 0, 0);
    SendMessageA(saver, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(saver, WM_RBUTTONDOWN, 0, 0);
    // Sent directly, past the checks on keys, buttons and activation: WM_CLOSE has to look at the
    // mark itself, or a close requested elsewhere would remove the saver from under its dialog.
    SendMessageA(saver, WM_CLOSE, 0, 0);
    PumpFor(surviveMs);
    EXPECT_TRUE(IsWindow(saver));
    EXPECT_TRUE(traces.Contains("WM_KEYDOWN: Misc. key pressed, but active dialog, so ignoring it."));
    EXPECT_TRUE(traces.Contains("full DefSaverProc: WM_LBUTTONDOWN: but a dialog is active, so ignoring it."));
    EXPECT_TRUE(traces.Contains("full DefSaverProc: WM_ACTIVATE: but a dialog is active, so ignoring it."));
    EXPECT_TRUE(traces.Contains("WM_ACTIVE: but dialog is active, so ignoring"));
    EXPECT_TRUE(traces.Contains("full DefSaverProc: WM_CLOSE: active dialog, so ignoring close request"));
    // The same key closes once the mark is cleared, which shows that the mark alone held the saver
    // open.
    SendMessageA(saver, SCRM_DIALOGACTIVE, 0, 0);
    SendMessageA(saver, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

TEST_F(SaverWindowBehaviour, SystemCommandsThatWouldStartOrCloseAreSwallowed) {
    HWND saver = MakeFullScreen();
    PumpFor(50);
    EXPECT_EQ(SendMessageA(saver, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    // Passed on to DefWindowProc, SC_CLOSE would become a WM_CLOSE; the answer 0 and the surviving
    // window show that it is not.
    EXPECT_EQ(SendMessageA(saver, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    PumpFor(surviveMs);
    EXPECT_TRUE(IsWindow(saver));
}

TEST_F(SaverWindowBehaviour, DebugWindowLetsTheCloseCommandThrough) {
    prefs.Set(&SaverPrefs::debugWindow, 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    SendMessageA(saver, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

// The system arrow is a shared cursor, so LoadCursorA returns the same handle each time and
// handles can be compared. The last part changes the preference under an existing window: it must
// take effect with the next WM_SETCURSOR.
TEST_F(SaverWindowBehaviour, CursorIsHiddenOnlyOverTheFullScreenSaver) {
    HWND saver = MakeFullScreen();
    SendMessageA(saver, WM_SETCURSOR, reinterpret_cast<WPARAM>(saver), HTCLIENT);
    EXPECT_EQ(GetCursor(), nullptr);
    HWND preview = MakePreview();
    SendMessageA(preview, WM_SETCURSOR, reinterpret_cast<WPARAM>(preview), HTCLIENT);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    prefs.Set(&SaverPrefs::debugWindow, 1);
    SendMessageA(saver, WM_SETCURSOR, reinterpret_cast<WPARAM>(saver), HTCLIENT);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
}

TEST_F(SaverWindowBehaviour, PreviewIsDestroyedByCloseAndEndsACommandLineRun) {
    HWND preview = MakePreview();
    SendMessageA(preview, WM_CLOSE, 0, 0);
    // Checked without pumping: the preview is destroyed within the SendMessageA call. The quit
    // comes through the message queue, so that check has to pump first.
    EXPECT_FALSE(IsWindow(preview));
    PumpFor(20);
    EXPECT_EQ(quitCode, 2);
}

// The class of the parent window makes the difference to the test above. Host and preview share a
// thread here, so a quit posted by the preview would end the host's message loop too.
TEST_F(SaverWindowBehaviour, PreviewInsideAMonitorDoesNotEndTheRun) {
    HWND host = MakeParentWindow(MONITOR_WINDOW_CLASS);
    HWND preview = MakePreview(host);
    DestroyWindow(preview);
    PumpFor(50);
    EXPECT_EQ(quitCode, -1);
}

// A notice that is not the configuration's own carries nothing the saver takes: it reads the registry instead,
// and the delay it finds there may bring the lock sooner but never put it off.
TEST_F(SaverWindowBehaviour, ANoticeNotOfOurOwnIsReadFromTheRegistry) {
    const struct {
        const char* label;
        DWORD storedDelay;
        UINT32 expectedDelay;
    } cases[] = {{"shorter delay", 10, 10}, {"longer delay", 3600, 60}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // Written anew in each round, because the round before left its own values behind. Both
        // rounds start from a delay of 60: a stored 10 replaces it, a stored 3600 does not.
        SetRegistryDword(screenSaversKey, "Password Delay", 60);
        SetRegistryDword(screenSaversKey, "Mouse Threshold", 5);
        HWND saver = MakeFullScreen();
        PumpFor(30);
        SetRegistryDword(screenSaversKey, "Password Delay", test.storedDelay);
        SetRegistryDword(screenSaversKey, "Mouse Threshold", 40);
        // A well-made record, sent as the configuration would send it but not by it.
        SettingsSnapshot snapshot = {24, {0, 0, 0, 0}, 0, 999999, 0xFFFFFFFF, 0};
        // No OwnSettingsNotice covers this snapshot. Its 999999 and 0xFFFFFFFF must appear
        // nowhere; the 40 can only come from the registry.
        EXPECT_EQ(SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xE001, reinterpret_cast<LPARAM>(&snapshot)), 1);
        EXPECT_EQ(mouseThreshold, 40);
        EXPECT_EQ(passwordDelay, test.expectedDelay);
        DestroyWindow(saver);
        PumpFor(30);
    }
}

// The configuration's own notice, over a saver already past its delay: a longer delay would lift the lock.
TEST_F(SaverWindowBehaviour, AnOwnNoticeNeverLiftsALockThatHolds) {
    // With a delay of 0 the lock holds from the start, so any longer delay would lift it.
    SetRegistryDword(screenSaversKey, "Password Delay", 0);
    HWND saver = MakeFullScreen();
    PumpFor(30);
    SettingsSnapshot snapshot = {24, {0, 0, 0, 0}, 0, 77, 3600, 0};
    {
        OwnSettingsNotice own(&snapshot);
        SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xD001, reinterpret_cast<LPARAM>(&snapshot));
    }
    // The rest of the notice is still taken: only the delay is refused, not the whole record.
    EXPECT_EQ(mouseThreshold, 77);
    EXPECT_EQ(passwordDelay, 0u);
}

// The answer is 1 for all three sends, so it does not tell whether the settings were taken; the
// shared values do. The snapshot is marked as own throughout, so the first two are passed over for
// their window and their wParam. Of the snapshot's values the fourth becomes the threshold, the
// fifth the delay and the sixth the active configuration switch.
TEST_F(SaverWindowBehaviour, SettingsChangeReachesOnlyTheFullScreenSaver) {
    HWND saver = MakeFullScreen();
    HWND preview = MakePreview();
    PumpFor(30);
    SettingsSnapshot snapshot = {24, {1, 0, 2, 0}, 1, 77, 300, 1};
    OwnSettingsNotice own(&snapshot);
    EXPECT_EQ(SendMessageA(preview, SCRM_SETTINGSCHANGED, 0xE001, reinterpret_cast<LPARAM>(&snapshot)), 1);
    EXPECT_EQ(mouseThreshold, 0);
    EXPECT_EQ(SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xE002, reinterpret_cast<LPARAM>(&snapshot)), 1);
    EXPECT_EQ(mouseThreshold, 0);
    EXPECT_EQ(SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xD001, reinterpret_cast<LPARAM>(&snapshot)), 1);
    EXPECT_EQ(mouseThreshold, 77);
    EXPECT_EQ(passwordDelay, 300u);
    EXPECT_EQ(activeConfigOn, 1);
}

TEST_F(SaverWindowBehaviour, UnansweredTimerStopsAfterOneTick) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    // Set before the window is made, so that the very first tick is already left unanswered.
    tickAnswer = passTimerOn;
    HWND saver = MakeFullScreen();
    ASSERT_TRUE(PumpUntil([] { return ticks >= 1; }, 3000));
    // Time for further ticks to arrive if the timer were still running.
    PumpFor(300);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(GetTimerRecord(saver), nullptr);
    const char* stars = "******************************************************************************";
    std::vector<std::string> texts = traces.Texts();
    auto banner = std::find(texts.begin(), texts.end(), stars);
    ASSERT_NE(banner, texts.end());
    // The banner is three lines in a row; this keeps the two reads below inside the list.
    ASSERT_LT(banner + 2, texts.end());
    EXPECT_EQ(banner[1], "** SCRM_TIMER: being turned off. If you want it to keep going, you must return its period.");
    EXPECT_EQ(banner[2], stars);
    EXPECT_TRUE(traces.Contains("Thread: infinite delay specified, so posting a 'had enough'"));
    EXPECT_TRUE(traces.Contains("SCRINTERNAL_HADENOUGH: closing down thread..."));
    // The thread's entry outlasts the timer record, which is already gone, and still holds the
    // handle to wait on. The wait proves that the thread has really ended and was not merely asked
    // to.
    ASSERT_NE(timerThreadList, nullptr);
    EXPECT_EQ(WaitForSingleObject(timerThreadList->threadHandle, 3000), WAIT_OBJECT_0);
}

TEST_F(SaverWindowBehaviour, StopRequestWithoutARecordIsReported) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    prefs.Set(&SaverPrefs::noTimers, 0);
    MessageBoxes::ExpectBoxes();
    HWND preview = MakePreview();
    // No thread has started yet for this window: its start request is still queued.
    SendMessageA(preview, SCRINTERNAL_HADENOUGH, 1, 0);
    EXPECT_TRUE(traces.Contains("SCRINTERNAL_HADENOUGH: strangely, the timer has disappeared!"));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "SCRTIMER error");
    // The owner is the top-level window at the root of the preview's parent chain, not the
    // preview.
    EXPECT_EQ(MessageBoxes::Recorded()[0].owner, GetAncestor(preview, GA_ROOT));
}

}  // namespace

namespace {

class ActiveConfiguration : public SaverWindowTest {};

// Two switches must both be on: the saver's own permission and the user's setting in the registry.
TEST_F(ActiveConfiguration, AllowedKeysOpenTheConfigurationOverTheSaver) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    prefs.Set(&SaverPrefs::allowActiveConfig, 1);
    SetRegistryDword(screenSaversKey, "Active Config", 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    ASSERT_EQ(activeConfigOn, 1);
    // Each opens the sheet, which the user cancels.
    SheetDriver cancelling;
    for (WPARAM key : {VK_SHIFT, VK_CONTROL, VK_SCROLL}) {
        traces.Clear();
        // Returns only after the sheet has been closed again, so the trace is complete without
        // pumping.
        SendMessageA(saver, WM_KEYDOWN, key, 0);
        // The sheet takes the activation from the saver, which lets it pass while the dialog is up.
        std::vector<std::string> steps;
        for (const std::string& line : traces.Texts()) {
            if (line != "full DefSaverProc: WM_ACTIVATE: but a dialog is active, so ignoring it.")
                steps.push_back(line);
        }
        // Compares the full list in order, so a trace line added anywhere on this path has to be
        // added here too.
        EXPECT_EQ(steps, std::vector<std::string>({
                             "WM_KEYDOWN: active-config key pressed. Checking...",
                             "full DefSaverProc: Starting active config dialog",
                             "full DefSaverProc: SCRM_ACTIVECONFIG: going to pop up activeconfig",
                             "Veltrix: DoConfigDialog: starting...",
                             "Veltrix: DoConfigDialog: about to ExecuteUserDialog",
                             "Veltrix: GeneralDlgProc: WM_INITDIALOG. Setting up controls",
                             "Veltrix: GeneralDlgProc: PSN_SETACTIVE - nothing much",
                             "Veltrix: GeneralDlgProc: PSN_RESET - reverting back",
                             "Veltrix: GeneralDlgProc: WM_DESTROY - tidying up",
                             "Veltrix: DoConfigDialog: completed ExecuteUserDialog... cleaning up",
                             "Veltrix: ~DoConfigDialog.",
                             "full DefSaverProc: Finished active config dialog",
                         }));
        // Were it left at 1, the saver would ignore every later close request, including the last
        // key of this test.
        EXPECT_EQ(dialogActive, 0) << "the dialog mark is cleared when the configuration returns";
    }
    traces.Clear();
    // The right button closes a saver without active configuration; here it takes the same way as
    // the three keys.
    SendMessageA(saver, WM_RBUTTONDOWN, 0, 0);
    EXPECT_TRUE(traces.Contains("WM_RBUTTONDOWN: active-config. checking..."));
    EXPECT_TRUE(traces.Contains("full DefSaverProc: Starting active config dialog"));
    PumpFor(surviveMs);
    EXPECT_TRUE(IsWindow(saver));
    // Any other key still closes.
    SendMessageA(saver, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

// The permission alone is not enough: with the user's setting at 0 the key falls back to closing.
TEST_F(ActiveConfiguration, UserSettingOffMakesTheKeysClose) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    prefs.Set(&SaverPrefs::allowActiveConfig, 1);
    SetRegistryDword(screenSaversKey, "Active Config", 0);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    SendMessageA(saver, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_TRUE(traces.Contains("WM_ACTIVE: but it's not enabled, so sending close"));
    EXPECT_TRUE(PumpUntilDestroyed(saver, closeWaitMs));
}

// Nothing is stored for the user's setting, so the 1 at the end of the snapshot is what lets the
// key open the sheet.
TEST_F(ActiveConfiguration, SettingsChangeCanTurnItOn) {
    prefs.Set(&SaverPrefs::allowActiveConfig, 1);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    SettingsSnapshot snapshot = {24, {0, 0, 0, 0}, 0, 0, 60, 1};
    {
        OwnSettingsNotice own(&snapshot);
        SendMessageA(saver, SCRM_SETTINGSCHANGED, 0xD001, reinterpret_cast<LPARAM>(&snapshot));
    }
    SheetDriver cancelling;
    SendMessageA(saver, WM_KEYDOWN, VK_CONTROL, 0);
    EXPECT_EQ(cancelling.SheetsSeen(), 1) << "the configuration opened";
    PumpFor(surviveMs);
    EXPECT_TRUE(IsWindow(saver));
}

}  // namespace
