// Public interface of the Veltrix screen-saver framework: what a saver program calls and the messages its saver
// window receives.
#pragma once

#include <windows.h>
#include <custcntl.h>
#include <prsht.h>

#include <stddef.h>

// Messages sent to a saver window. A saver's own window procedure sees them first and may answer them itself.
enum : UINT {
    SCRM_VERIFYPW = 0x8000,         // result 1 when the password was verified or was not needed
    SCRM_ACTIVECONFIG = 0x8001,     // open the configuration over the running saver; result 1
    SCRM_SETTINGSCHANGED = 0x8002,  // wParam notice code, lParam SettingsSnapshot*; result 1
    SCRM_TIMER = 0x8003,            // result: milliseconds until the next tick, 0 at once, -1 stop
    SCRM_DIALOGACTIVE = 0x8004,     // wParam 1 when a dialog opens over the saver, 0 when it has closed
    SCRINTERNAL_HADENOUGH = 0x8009  // wParam 0 tick request, 1 stop the thread, 2 start it
};

// Messages the message style sends to the program's host window before it does the work itself. A result of 0
// means that the host did not handle the message. The creation messages carry the window mode in wParam and a
// creation record (CREATESTRUCTA*) in lParam; a host that makes the window answers it.
enum : UINT {
    SCRM_HOST_CREATEMONITORPREVIEW = 0x8064,  // wParam 1
    SCRM_HOST_CREATECMDPREVIEW = 0x8065,      // wParam 2
    SCRM_HOST_CREATEPREVIEW = 0x8066,         // wParam 1 or 2
    SCRM_HOST_CREATEFULLSCREEN = 0x8067,      // wParam 0
    SCRM_HOST_CREATEWINDOW = 0x8068,          // wParam 0, 1 or 2
    SCRM_HOST_CONFIG = 0x8069,                // wParam host dialog, lParam PROPSHEETHEADERA*; non-zero: sheet run
    SCRM_HOST_ABOUT = 0x806A,                 // wParam parent window; non-zero: About box shown
    SCRM_HOST_CHANGEPASSWORD = 0x806B         // wParam parent window; non-zero: password changed
};

// The program's choices about how the framework behaves. Flags are 0 off, anything else on.
struct SaverPrefs {
    INT32 size;  // 556, written by ScrGetPrefs
    INT32 allowActiveConfig;
    INT32 allowMuteSound;
    INT32 debugTrace;
    INT32 debugWindow;
    INT32 noAboutMenu;
    INT32 noMonitorNotify;
    INT32 noTimers;
    char text1[256];
    char text2[256];
    INT32 alwaysPassword;
    INT32 neverPassword;
    INT32 passwordForActiveConfig;
};
static_assert(sizeof(SaverPrefs) == 556, "SaverPrefs is exchanged with programs by size");
static_assert(offsetof(SaverPrefs, text1) == 32 && offsetof(SaverPrefs, text2) == 288, "SaverPrefs text layout");
static_assert(offsetof(SaverPrefs, alwaysPassword) == 544 && offsetof(SaverPrefs, passwordForActiveConfig) == 552,
              "SaverPrefs tail layout");

// The user's settings as they travel to running savers with SCRM_SETTINGSCHANGED.
struct SettingsSnapshot {
    INT32 size;       // 24
    BYTE corners[4];  // 0 Default, 1 Now, 2 Never; top-left, top-right, bottom-right, bottom-left
    INT32 muteSound;
    INT32 mouseThreshold;
    UINT32 passwordDelay;  // seconds
    INT32 activeConfig;
};
static_assert(sizeof(SettingsSnapshot) == 24, "SettingsSnapshot is 24 bytes on the wire");
static_assert(offsetof(SettingsSnapshot, muteSound) == 8 && offsetof(SettingsSnapshot, activeConfig) == 20,
              "SettingsSnapshot layout");

// What the General page sends to the configuration dialog host.
struct SettingsNotice {
    HWND sheet;
    UINT32 code;
    SettingsSnapshot* snapshot;
};
static_assert(sizeof(SettingsNotice) == 12, "SettingsNotice is 12 bytes");

// Dialog editors read these records as laid out for 32-bit ANSI callers.
static_assert(sizeof(CCSTYLEFLAGA) == 12, "CCSTYLEFLAGA is 12 bytes");
static_assert(sizeof(CCINFOA) == 368, "CCINFOA is 368 bytes");
static_assert(offsetof(CCINFOA, cStyleFlags) == 344 && offsetof(CCINFOA, lpfnSizeToText) == 356, "CCINFOA layout");

SaverPrefs* ScrGetPrefs();
void ScrSetPrefs(SaverPrefs* prefs);
int ScrExecuteWndProc(HINSTANCE instance, WNDPROC saverProc, DLGPROC configPageProc, void (*initProc)(HINSTANCE),
                      INT32 reserved);

// The callback style. Every callback is optional. The creation callback gets the window mode (0 full screen,
// 1 preview in a monitor control, 2 command-line preview) and a creation record filled by the framework; it makes
// the window, passing the record's lpCreateParams on as the creation parameter, and returns it (none: the mode
// fails). The other three return 9 to ask for the framework's own behaviour; any other value is their result.
using SaverCreateCallback = HWND (*)(int windowMode, CREATESTRUCTA* record);
using SaverConfigCallback = int (*)(HWND hostDialog, PROPSHEETHEADERA* header, int activeConfig);
using SaverAboutCallback = int (*)(HWND parent);
using SaverChangePasswordCallback = int (*)(HWND parent);
enum : int { SCR_USEDEFAULT = 9 };
int ScrExecuteCallbacks(HINSTANCE instance, SaverCreateCallback createCallback, SaverConfigCallback configCallback,
                        SaverAboutCallback aboutCallback, SaverChangePasswordCallback changePasswordCallback);
// The message style: the framework asks the host window with the SCRM_HOST_ messages first.
int ScrExecuteMessages(HINSTANCE instance, HWND hostWindow);
// A default procedure for the message style's host window: it handles none of the host messages.
LRESULT CALLBACK SaverHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND CreatePreview(HWND window);
LRESULT CALLBACK DefSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void ScrStartTimer(HWND window);
void ScrStopTimer(HWND window);
void ScrGetSettings(SettingsSnapshot* snapshot);
// Help for a control of the program's own configuration page: a WinHelp command (HELP_WM_HELP, HELP_CONTEXTMENU,
// ...) for the help context. The result of WinHelpA, 0 when no help file could be named.
int ScrHelp(HWND window, UINT command, DWORD helpContext);
// Describes the monitor control to a dialog editor: fills the record when there is one; the number of control
// types described, 1, either way.
int CALLBACK MonitorControlInfo(LPCCINFOA info);

// Painting a frame of the picture. A saver paints each frame between ScrBeginFrame and ScrEndFrame, on SCRM_TIMER
// or in its WM_PAINT in place of BeginPaint and EndPaint, and the frame shows wherever its window is: full screen,
// in a monitor control, and in a preview inside another program's window, where under Wine nothing drawn through
// the window's own device context is seen.
//
//     ScrFrame frame;
//     HDC dc = ScrBeginFrame(window, &frame);
//     if (dc) { ...paint frame.width x frame.height into dc... }
//     ScrEndFrame(window, &frame);
struct ScrFrame {
    HDC dc;                  // where to paint: a picture the size of the client area, black to begin with
    int width;               // the client area's size, 0 or more
    int height;
    HBITMAP picture;         // the framework's own: the picture behind dc
    HGDIOBJ previousBitmap;  // the framework's own
};
// Fills the frame and returns its dc, which the saver paints into at client coordinates. NULL when the window is
// none or GDI has no room for the picture; ScrEndFrame is called either way.
HDC ScrBeginFrame(HWND window, ScrFrame* frame);
// Puts the frame's picture on the screen in the window's client area (as ScrPresentFrame does), frees the picture
// and validates the whole client area as EndPaint would.
void ScrEndFrame(HWND window, ScrFrame* frame);
// Copies width x height pixels of source, from sourceX, sourceY, to the top-left corner of the window's client
// area on the screen: through the window's own device context where that shows (on Windows, or when the window's
// top-level window is this process's), else through the screen at the window's place, clipped to the part of it
// that can be seen. For a saver that has its picture in a device context of its own. TRUE when copied or when
// none of the window can be seen; FALSE when the window or source is none or GDI refused the copy.
BOOL ScrPresentFrame(HWND window, HDC source, int sourceX, int sourceY, int width, int height);
