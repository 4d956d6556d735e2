// The default procedure of every saver window: when the saver closes, the password before it does, the system
// commands it swallows, the timer-thread protocol, and the end of the run's message loop.
#include "framework/arrow_cursor.h"
#include "framework/config/config.h"
#include "framework/cover_windows.h"
#include "framework/creation_record.h"
#include "framework/credit_flash.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/front_guard.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/own_messages.h"
#include "framework/password.h"
#include "framework/prefs.h"
#include "framework/saver_create_param.h"
#include "framework/saver_state.h"
#include "framework/screen_hold.h"
#include "framework/settings.h"
#include "framework/timer.h"
#include "framework/trace.h"

namespace {

bool IsFullScreen(HWND window) {
    return IsFullScreenWindow(window);
}

// Set on a saver window once the framework has set it up, at its WM_CREATE or right after its creation, and taken
// off when its WM_DESTROY has been handled: what tells that one of them did not reach DefSaverProc.
constexpr char setUpProperty[] = "PROP_VELTRIXSETUP";

// The full-screen window is so for as long as it lives. False when it cannot be noted as one: taken for a preview
// it would close on no input and ask for no password.
bool DecideKind(HWND window, bool fullScreen) {
    if (fullScreen) {
        if (!NoteFullScreenWindow(window))
            return false;
        WatchDestroyWindow();
    } else
        ForgetFullScreenWindow(window);
    return true;
}

const char* TracePrefix(HWND window) {
    return IsFullScreen(window) ? "full DefSaverProc" : "preview DefSaverProc";
}

void TraceFrom(HWND window, const char* text) {
    TraceLineFrom(TracePrefix(window), text);
}

// Closes the saver unless a dialog is open over it, in which case the given text is traced instead.
void CloseUnlessDialog(HWND window, const char* ignoredText, const char* closingText, bool prefixed = true) {
    if (dialogActive) {
        prefixed ? TraceFrom(window, ignoredText) : TraceLine(ignoredText);
        return;
    }
    prefixed ? TraceFrom(window, closingText) : TraceLine(closingText);
    PostCloseOnce(window);
}

void TakeSettings(UINT32 delay, INT32 threshold, INT32 activeConfig) {
    passwordDelay = delay;
    mouseThreshold = threshold;
    activeConfigOn = activeConfig;
}

// Only a parameter that the framework handed out with a record, and that no window has taken yet, is read and freed
// here. A program may make a window of its own class, with a parameter of its own, whose procedure passes WM_CREATE
// on: that memory is the program's, and freeing it as ours would corrupt its heap.
void TakeCreateParam(HWND window, CREATESTRUCTA* creation) {
    if (!OwnedCreationRecord::Take(creation->lpCreateParams))
        return;
    auto* param = static_cast<SaverCreateParam*>(creation->lpCreateParams);
    NoteWindowMode(window, param->windowMode);
    delete param;
    creation->lpCreateParams = nullptr;
}

// A new saver window's run state: the user's settings, the origin of the threshold and of the password delay; for
// the full-screen window also whether the run is locked, decided once for the whole run.
void StartRunState(HWND window) {
    {
        SaverSettings settings;
        TakeSettings(settings.passwordDelay, settings.mouseThreshold, settings.activeConfig);
    }
    GetCursorPos(&savedCursorPos);
    StopExpectingPointerPull();
    startTick = GetTickCount();
    dialogActive = 0;
    InterlockedExchange(&closePending, 0);
    if (IsFullScreen(window))
        DecidePasswordSwitch();
}

// The window's timer slot, the start of its timer thread once the message loop runs, the covers of the other
// monitors, the credit flash and the guard of the front.
void StartTimerAndFlash(HWND window) {
    CreateTimerSlot(window);
    GuardFrameworkMessages(window);
    if (!currentPrefs.noTimers)
        PostOwnMessage(window, SCRINTERNAL_HADENOUGH, 2, 0);
    if (IsFullScreen(window) && !currentPrefs.debugWindow)
        CoverOtherMonitors(window);
    if (IsFullScreen(window)) {
        ShowCreditFlash(window);
        StartGuardingTheFront(window);
    }
    SetPropA(window, setUpProperty, reinterpret_cast<HANDLE>(1));
}

// A saver window without a parent when it is made is the full-screen one.
LRESULT OnCreate(HWND window, CREATESTRUCTA* creation) {
    if (!DecideKind(window, GetParent(window) == nullptr))
        return -1;
    TraceFrom(window, "WM_CREATE...");
    StartRunState(window);
    TakeCreateParam(window, creation);
    StartTimerAndFlash(window);
    return DefWindowProcA(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(creation));
}

void OnDestroy(HWND window) {
    RemovePropA(window, setUpProperty);
    TraceFrom(window, "WM_DESTROY: tidying up");
    StopGuardingTheFront(window);
    ScrStopTimer(window);
    FreeTimerSlot(window);
    if (DestroyEndsTheRun(window)) {
        TraceFrom(window, "POSTQUITMESSAGE from WM_DESTROY!!");
        PostQuitMessage(2);
    }
    ForgetDestroyAnnounced(window);
    UncoverMonitors(window);
    ForgetFullScreenWindow(window);
}

// Whatever got past the guards is put back first; then the covers fit what the saver window covers now (minimised,
// nothing; restored, its own monitor again).
void OnWindowPosChanged(HWND window) {
    TakeScreenBack(window);
    FitCoverWindows(window);
}

void OnClose(HWND window) {
    if (!IsFullScreen(window)) {
        DestroyWindow(window);
        return;
    }
    InterlockedExchange(&closePending, 0);
    if (dialogActive) {
        TraceFrom(window, "WM_CLOSE: active dialog, so ignoring close request");
        return;
    }
    TraceFrom(window, "WM_CLOSE: maybe we need a password");
    LRESULT verified = 1;
    if (NeedPassword()) {
        SendOwnMessage(window, SCRM_DIALOGACTIVE, 1, 0);
        TraceFrom(window, "WM_CLOSE: starting verify-password message");
        verified = SendOwnMessage(window, SCRM_VERIFYPW, 0, 0);
        TraceFrom(window, "WM_CLOSE: ending verify-password message");
        SendOwnMessage(window, SCRM_DIALOGACTIVE, 0, 0);
        GetCursorPos(&savedCursorPos);
    }
    if (verified) {
        TraceFrom(window, "WM_CLOSE: password OK, so doing a DestroyWindow");
        DestroyWindow(window);
    } else {
        TraceFrom(window, "WM_CLOSE: not OK, so doing nothing");
        TakeScreenBack(window);
    }
}

void OnSetCursor(HWND window) {
    if (IsFullScreen(window) && !currentPrefs.debugWindow) {
        SetCursor(nullptr);
    } else {
        SetCursor(LoadArrowCursor());
    }
}

void OnActivation(HWND window, WPARAM wParam) {
    if (!IsFullScreen(window) || currentPrefs.debugWindow || LOWORD(wParam) != 0)
        return;
    // On the deactivation itself: whatever the user types from now on must reach the saver, not the program that
    // came to the front. A dialog over the saver (the password prompt, the configuration) has it rightly.
    if (!dialogActive)
        TakeScreenBack(window);
    CloseUnlessDialog(window, "WM_ACTIVATE: but a dialog is active, so ignoring it.",
                      "WM_ACTIVATE: about to inactivate window, so sending Close");
}

// A movement beyond the threshold may be the system's own pull of the pointer after a change of mode, which moves
// the origin with it (see ExpectPointerPull); any other movement is the user's, and ends the allowance.
bool IsPointerPull(HWND window, POINT cursor, bool beyond, UINT32 limit) {
    RECT area = {};
    if (beyond && GetWindowRect(window, &area) && FollowPointerPull(cursor, area, limit)) {
        TraceFrom(window, "WM_MOUSEMOVE: the pointer was pulled onto the new mode's monitor, so following it");
        return true;
    }
    const POINT origin = CursorOrigin();
    if (cursor.x != origin.x || cursor.y != origin.y)
        StopExpectingPointerPull();
    return false;
}

void OnMouseMove(HWND window) {
    if (!IsFullScreen(window) || currentPrefs.debugWindow)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    INT32 dx = cursor.x - savedCursorPos.x;
    INT32 dy = cursor.y - savedCursorPos.y;
    if (dx < 0)
        dx = -dx;
    if (dy < 0)
        dy = -dy;
    // Compared as unsigned numbers: a negative threshold (0xFFFFFFFF in the registry) means no movement closes,
    // as the "Keyboard only" 999999 does, rather than that any position, even the same one, does.
    UINT32 limit = static_cast<UINT32>(mouseThreshold);
    const bool beyond = static_cast<UINT32>(dx) > limit || static_cast<UINT32>(dy) > limit;
    if (!IsPointerPull(window, cursor, beyond, limit) && beyond) {
        CloseUnlessDialog(window, "WM_MOUSEMOVE: but dialog active, so ignoring",
                          "WM_MOUSEMOVE: gone beyond threshold, sending Close");
    }
}

LONG KeptWithin(LONG value, LONG size) {
    if (value >= size)
        value = size - 1;
    return value < 0 ? 0 : value;
}

// A smaller display pulls the pointer to its nearest edge. The origin of the threshold goes the same way, so that
// the change of display is not taken for a movement, and a movement the user made before it still counts. With
// several monitors the pointer is kept within all of them, not within the primary, whose mode is what changed: a
// pointer on another monitor stays where it is.
void OnDisplayChange(HWND window, LPARAM size) {
    if (!IsFullScreen(window))
        return;
    const int virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN), virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (virtualWidth > 0 && virtualHeight > 0) {
        const LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        savedCursorPos.x = left + KeptWithin(savedCursorPos.x - left, virtualWidth);
        savedCursorPos.y = top + KeptWithin(savedCursorPos.y - top, virtualHeight);
    } else {
        savedCursorPos.x = KeptWithin(savedCursorPos.x, LOWORD(size));
        savedCursorPos.y = KeptWithin(savedCursorPos.y, HIWORD(size));
    }
    ExpectPointerPull();
    FitCoverWindows(window);
}

void OnButtonDown(HWND window) {
    if (!IsFullScreen(window))
        return;
    CloseUnlessDialog(window, "WM_LBUTTONDOWN: but a dialog is active, so ignoring it.",
                      "WM_LBUTTONDOWN: sending Close");
}

bool IsActiveConfigKey(WPARAM key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_SCROLL;
}

void RunActiveConfig(HWND window) {
    TraceFrom(window, "Starting active config dialog");
    SendOwnMessage(window, SCRM_DIALOGACTIVE, 1, 0);
    PauseGuardingTheFront(true);
    SendOwnMessage(window, SCRM_ACTIVECONFIG, 0, 0);
    PauseGuardingTheFront(false);
    SendOwnMessage(window, SCRM_DIALOGACTIVE, 0, 0);
    TraceFrom(window, "Finished active config dialog");
    GetCursorPos(&savedCursorPos);
}

// Keys and the right button: anything closes, except the keys that may open the configuration over the saver.
void OnKeyOrRightButton(HWND window, UINT message, WPARAM wParam) {
    if (!IsFullScreen(window))
        return;
    if (message == WM_KEYDOWN && !IsActiveConfigKey(wParam)) {
        CloseUnlessDialog(window, "WM_KEYDOWN: Misc. key pressed, but active dialog, so ignoring it.",
                          "WM_KEYDOWN: Misc key pressed: sending Close", false);
        return;
    }
    TraceLine(message == WM_KEYDOWN ? "WM_KEYDOWN: active-config key pressed. Checking..."
                                    : "WM_RBUTTONDOWN: active-config. checking...");
    if (dialogActive) {
        TraceLine("WM_ACTIVE: but dialog is active, so ignoring");
        return;
    }
    if (!currentPrefs.allowActiveConfig || !activeConfigOn) {
        TraceLine("WM_ACTIVE: but it's not enabled, so sending close");
        PostCloseOnce(window);
        return;
    }
    RunActiveConfig(window);
}

// Answers true when the command is swallowed (result 0). In full screen every command that would change the
// window goes: minimised, moved, sized or restored by another program's WM_SYSCOMMAND, the saver would uncover
// the desktop without the password. Turning the monitor off changes nothing of it, and is the system's to do.
bool OnSysCommand(HWND window, WPARAM command) {
    if (!IsFullScreen(window))
        return false;
    if (command == SC_SCREENSAVE) {
        TraceFrom(window, "WM_SYSCOMMAND: gobbling up a SC_SCREENSAVE to stop a new saver from running.");
        return true;
    }
    if (command == SC_CLOSE && currentPrefs.debugWindow) {
        TraceFrom(window, "WM_SYSCOMMAND: should be gobbling up a SC_CLOSE, but am not because we're in debug mode.");
        return false;
    }
    if (command == SC_CLOSE) {
        TraceFrom(window, "WM_SYSCOMMAND: gobbling up a SC_CLOSE");
        return true;
    }
    // The debug window is an ordinary window, to be moved and sized as one.
    if (currentPrefs.debugWindow || (command & 0xFFF0) == SC_MONITORPOWER)
        return false;
    TraceFrom(window, "WM_SYSCOMMAND: gobbling up a system command, as the full-screen saver stays as it is");
    return true;
}

LRESULT OnVerifyPassword(HWND window) {
    TraceFrom(window, "SCRM_VERIFYPW: going to DoVerifyPwDialog");
    if (DoVerifyPwDialog(window) == IDOK) {
        TraceLine("SCRM_VERIFYPW: DoVerifyPw returned IDOK: returning TRUE!");
        return 1;
    }
    TraceLine("SCRM_VERIFYPW: DoVerifyPw returned IDCANCEL: returning FALSE");
    return 0;
}

LRESULT OnActiveConfig(HWND window) {
    TraceFrom(window, "SCRM_ACTIVECONFIG: going to pop up activeconfig");
    DoConfigDialog(window, 1);
    return 1;
}

// A saver already past its password delay is locked: no notice may lift the lock with a longer delay.
UINT32 DelayKeepingTheLock(UINT32 proposed) {
    return proposed > passwordDelay && PastPasswordDelay() ? passwordDelay : proposed;
}

// The configuration dialog's notice carries the values the user has just stored. Another program can send or post
// the message with any number for the record, even one that points at a well-made record in a system library: its
// values are not taken. What the settings say is read from the registry instead, and its delay may bring the lock
// sooner but never put it off.
void OnSettingsChanged(HWND window, WPARAM code, const SettingsSnapshot* snapshot) {
    if (!IsFullScreen(window) || (code & 0xFFF) != 1)
        return;
    if (OwnSettingsNotice::Carries(snapshot)) {
        TakeSettings(DelayKeepingTheLock(snapshot->passwordDelay), snapshot->mouseThreshold, snapshot->activeConfig);
    } else {
        TraceFrom(window, "SCRM_SETTINGSCHANGED: not our configuration's notice, so reading the settings instead");
        SaverSettings settings;
        UINT32 delay = settings.passwordDelay < passwordDelay ? settings.passwordDelay : passwordDelay;
        TakeSettings(delay, settings.mouseThreshold, settings.activeConfig);
    }
    if (TimerRecord* record = GetTimerRecord(window))
        SetEvent(record->wakeEvent);
}

LRESULT OnUnansweredTimer() {
    const char* stars = "******************************************************************************";
    TraceLine(stars);
    TraceLine("** SCRM_TIMER: being turned off. If you want it to keep going, you must return its period.");
    TraceLine(stars);
    return stopTicks;
}

LRESULT OnTickRequest(HWND window, LPARAM lParam) {
    if (currentPrefs.noTimers || !GetTimerRecord(window))
        return 0;
    return SendOwnMessage(window, SCRM_TIMER, 0, lParam);
}

void OnStopRequest(HWND window) {
    if (currentPrefs.noTimers)
        return;
    TraceLine("SCRINTERNAL_HADENOUGH: closing down thread...");
    if (TimerRecord* record = GetTimerRecord(window)) {
        StopTimerThread(record);
    } else {
        ReportError(window, "SCRINTERNAL_HADENOUGH: strangely, the timer has disappeared!", "SCRTIMER error");
    }
    SetTimerRecord(window, nullptr);
}

// Returns true with its result when the timer protocol message was answered; false to pass it on.
bool OnHadEnough(HWND window, WPARAM request, LPARAM lParam, LRESULT* result) {
    switch (request) {
        case 0:
            *result = OnTickRequest(window, lParam);
            return true;
        case 1:
            OnStopRequest(window);
            return false;
        case 2:
            ScrStartTimer(window);
            return false;
        default:
            return false;
    }
}

}  // namespace

// A preview inside a monitor control lives in a dialog that goes on; every other saver window ends the run. The
// preview of a /p run ends it even in a window of the monitor's host class: nothing else would end that run.
bool DestroyEndsTheRun(HWND window) {
    HWND parent = GetParent(window);
    if (IsFullScreen(window) || (parent && parent == commandLinePreviewParent))
        return true;
    char parentClass[100] = "";
    GetClassNameA(parent, parentClass, 99);
    return lstrcmpA(parentClass, MONITOR_WINDOW_CLASS) != 0;
}

// Returning 0 from WM_CREATE without passing it on is the usual Win32 idiom, and a saver's procedure may well do it:
// the framework then sets the window up here, where it made it and knows its mode, so that a full-screen saver
// still closes on input, asks for the password and gets its ticks.
HWND CompleteSaverWindow(HWND window, INT32 windowMode) {
    if (!window || GetPropA(window, setUpProperty))
        return window;
    if (!DecideKind(window, windowMode == saverWindowFullScreen)) {
        DestroyWindow(window);
        return nullptr;
    }
    TraceFrom(window, "WM_CREATE was not passed on to DefSaverProc, so the framework sets the window up after it");
    NoteWindowMode(window, windowMode);
    StartRunState(window);
    StartTimerAndFlash(window);
    return window;
}

// WM_NCDESTROY comes last; a saver window still set up then had no WM_DESTROY handled here: its procedure kept it
// from DefSaverProc, or none came (Wine destroys a /p preview whose host process has ended with WM_NCDESTROY alone).
// Without the tidying up the timer thread would go on and the run would not end.
void TidyUpUnlessDone(HWND window) {
    if (!GetPropA(window, setUpProperty) || !ScrDestroyIsReal(window))
        return;
    TraceFrom(window, "WM_NCDESTROY came without WM_DESTROY reaching DefSaverProc, so tidying up now");
    OnDestroy(window);
}

BOOL ScrDestroyIsReal(HWND window) {
    return !IsFullScreen(window) || DestroyAnnounced(window);
}

LRESULT CALLBACK DefSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    EnsureInitialised();
    if (!CheckedDelivery::Delivering(window, message, wParam, lParam) &&
        !FrameworkMessageAccepted(window, message, wParam, lParam))
        return 0;
    switch (message) {
        case WM_CREATE:
            return OnCreate(window, reinterpret_cast<CREATESTRUCTA*>(lParam));
        case WM_DESTROY:
            if (!ScrDestroyIsReal(window)) {
                TraceFrom(window, "WM_DESTROY: not from DestroyWindow, so ignoring it");
                return 0;
            }
            OnDestroy(window);
            break;
        case WM_NCDESTROY:
            TidyUpUnlessDone(window);
            ForgetWindowMode(window);
            ForgetGuardedWindow(window);
            break;
        case WM_CLOSE:
            OnClose(window);
            return 0;
        case WM_SETCURSOR:
            OnSetCursor(window);
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
            OnActivation(window, wParam);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(window);
            break;
        case WM_DISPLAYCHANGE:
            OnDisplayChange(window, lParam);
            break;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(window);
            break;
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
            OnButtonDown(window);
            break;
        case WM_KEYUP:
            if (IsFullScreen(window))
                TraceFrom(window, "WM_KEYUP: ignoring it");
            break;
        case WM_KEYDOWN:
        case WM_RBUTTONDOWN:
            OnKeyOrRightButton(window, message, wParam);
            break;
        case WM_SYSCOMMAND:
            if (OnSysCommand(window, wParam))
                return 0;
            break;
        case WM_WINDOWPOSCHANGING:
            KeepInPlace(window, reinterpret_cast<WINDOWPOS*>(lParam));
            break;
        case WM_STYLECHANGING:
            KeepStyle(window, wParam, reinterpret_cast<STYLESTRUCT*>(lParam));
            break;
        case SCRM_VERIFYPW:
            return OnVerifyPassword(window);
        case SCRM_ACTIVECONFIG:
            return OnActiveConfig(window);
        case SCRM_SETTINGSCHANGED:
            OnSettingsChanged(window, wParam, reinterpret_cast<const SettingsSnapshot*>(lParam));
            return 1;
        case SCRM_TIMER:
            return OnUnansweredTimer();
        case SCRM_DIALOGACTIVE:
            dialogActive = static_cast<int>(wParam);
            break;
        case SCRINTERNAL_HADENOUGH: {
            LRESULT result = 0;
            if (OnHadEnough(window, wParam, lParam, &result))
                return result;
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
