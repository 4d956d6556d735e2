// Public interface of the Veltrix screen-saver framework: what a saver program calls and the messages its saver
// window receives.
//
// The resources a program may give the framework (its name, icon 100, its own page 2003, its About box 2004 and
// the box's version control 10, the sheet's caption 3501, its help file 3560), with what each is for, are numbered
// in veltrix_resources.h, included here; a program's resource script can include that file alone. A saver's own
// settings, declared in one table and stored and shown on the sheet by the framework, are in veltrix_options.h,
// included here as well.
//
// Everything here is ANSI: the framework calls the A forms of the system, also in a program that defines UNICODE
// (this header compiles there too), and every text it takes or gives is a char string.
#pragma once

#include <windows.h>
#include <custcntl.h>
#include <prsht.h>

#include <stddef.h>

#include "veltrix_options.h"
#include "veltrix_resources.h"

// Message numbers. The framework takes the numbers from WM_APP (0x8000) up to 0x806F for itself: the saver-window
// messages below, the host messages of the message style and numbers kept spare. A program's message of its own
// with a number in that range is one of the framework's as well, and nothing warns of it: a saver that handles
// WM_APP for itself also gets SCRM_VERIFYPW, the question whether it may close, and answering it as its own
// message (0, say) refuses every close, so that the saver can never be dismissed once a password is required.
// A program's own messages start at SCRM_FIRST_PROGRAM_MESSAGE (or use WM_USER numbers, or RegisterWindowMessage).
enum : UINT {
    SCRM_FIRST_FRAMEWORK_MESSAGE = 0x8000,  // WM_APP
    SCRM_LAST_FRAMEWORK_MESSAGE = 0x806F,
    SCRM_FIRST_PROGRAM_MESSAGE = 0x8070
};

// Messages sent to a saver window. A saver's own window procedure sees them first and may answer them itself;
// what it does not answer it passes to DefSaverProc, which does the framework's part.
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

// The program's choices about how the framework behaves, as opposed to the user's settings in the registry. One
// current set per process; a program changes it before its run entry: ScrGetPrefs, change fields, ScrSetPrefs.
// Flags are 0 off, anything else on.
struct SaverPrefs {
    // 556, written by ScrGetPrefs; ScrSetPrefs neither checks nor copies it.
    INT32 size;
    // Default off. The saver supports active configuration: the General page shows its "Allow
    // active-configuration" check box, the user's "Active Config" value is read and written, and, when the user
    // allows it, the configuration opens over the running full-screen saver on the active-configuration keys.
    INT32 allowActiveConfig;
    // Default ON. The saver offers muting: the General page shows its "Mute Sound" check box and the user's "Mute
    // Sound" value is read and written (it reaches the saver in SettingsSnapshot::muteSound). A saver without
    // sound turns it off, or the user is offered a "Mute Sound" box that does nothing.
    INT32 allowMuteSound;
    // Default off. The framework's trace lines go to the debugger output, and its internal errors show message
    // boxes (docs/writing-savers.md: "Seeing the framework's trace"). Messages meant for the user show either way.
    INT32 debugTrace;
    // Default off. The full-screen saver runs as an ordinary captioned window of a sixth of the screen, not
    // topmost, with the arrow cursor; it does not close when it loses the activation or the mouse moves, the
    // system's close command closes it, and its credit is in a smaller font.
    INT32 debugWindow;
    // Default off. The configuration sheet's system menu gets no "&About" item.
    INT32 noAboutMenu;
    // Default off. Changes on the General page are not sent on to previews running inside monitor controls.
    INT32 noMonitorNotify;
    // Default off. No timer threads: saver windows get no SCRM_TIMER ticks, and ScrStartTimer starts nothing.
    INT32 noTimers;
    // Default empty. Kept for the program: copied in and out (at most 255 characters), read by nothing else.
    char text1[256];
    char text2[256];
    // Default off. This saver always uses a password: the General page shows "This screensaver always uses a
    // password" instead of its password controls. It does not make the full-screen saver ask for one: that is
    // still the system's password switch after the user's delay.
    INT32 alwaysPassword;
    // Default off. This saver never requires a password: the General page shows "This screensaver never requires
    // a password" instead of its password controls, and the change-password mode refuses with that text. As with
    // alwaysPassword, the full-screen saver still asks as the system's switch says.
    INT32 neverPassword;
    // Default on. Kept and copied; no behaviour reads it at present (active configuration asks for no password).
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

// A new record with the current preferences (the defaults before any ScrSetPrefs), allocated by the framework
// with C++ new. It is the caller's until it is given to ScrSetPrefs.
SaverPrefs* ScrGetPrefs();
// Installs the fields of the record (all but size; the texts cut to 255 characters) as the current preferences,
// then deletes the record with C++ delete: pass only a record that ScrGetPrefs returned, and do not use it
// afterwards. A record on the stack, from malloc, a copy or one given twice is undefined behaviour. While a run
// entry is executing (from inside the saver, say) nothing is installed and the record is deleted all the same;
// a null record changes nothing. Both report with debugTrace on, as does setting alwaysPassword and
// neverPassword together (both stay on).
void ScrSetPrefs(SaverPrefs* prefs);

// --- Run entries ---
//
// A program calls one of the three run entries from WinMain, once, after its preferences, and returns what it
// returns: each parses the command line, runs the one mode it names (/s full screen, /p <window> preview, /c or
// nothing the configuration, /a the password change) and answers the process's exit code, 2 on failure and as
// the code of a saver window's end. An entry called while another run is on answers 2 at once. At the start of
// every run the framework checks that its resources are linked in, and tells with a message box if not.
//
// The configuration is a property sheet whose first page is the framework's General page. How a program adds a
// page of its own differs by style:
// - window procedure: give DIALOG 2003 in the program's resources (with a CAPTION, the tab's title; see
//   veltrix_resources.h) and pass its dialog procedure as configPageProc; without a procedure no page is added.
//   The page comes after the General page and the sheet opens on it. Controls IDOK and IDCANCEL of the template
//   are hidden and disabled (the sheet has its own).
// - callbacks: the configuration callback gets the sheet's header before the sheet runs; see below.
// - messages: SCRM_HOST_CONFIG carries the same header in lParam; a host that adds its page to it and answers 0
//   has the framework run the sheet with it.
// The header the callback and the host get (PROPSHEETHEADERA, ANSI): dwSize PROPSHEETHEADERA_V1_SIZE, dwFlags
// PSH_USEHICON | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK, hwndParent the hidden host dialog, the
// program's instance, the sheet's icon and caption, nPages 1, nStartPage 0, pfnCallback the framework's (it adds
// the About item; keep it), and ppsp pointing to room for three page records of PROPSHEETPAGEA_V1 (40 bytes each,
// the size of the first form of the record): the General page, then the page of the options the program declared
// with ScrSetOptions (veltrix_options.h) if it did (nPages is then 2 and nStartPage 1), then zeroed records. To add
// one page, fill the record at index nPages (dwSize PROPSHEETPAGEA_V1_SIZE, hInstance, pszTemplate, pfnDlgProc,
// ...), add 1 to nPages (set nStartPage to open on it) and leave the running to the framework. For more pages, point
// ppsp at an array of the program's own that holds the General page's record first and lives until the sheet has
// closed; the records follow each other at the distance of their dwSize. Page 2003 is not added in these styles.

// The window-procedure style: the framework makes saver windows of class "KeScreenSaverClass" with saverProc,
// which passes what it does not handle to DefSaverProc. configPageProc is the procedure of the program's page
// 2003 (or none), initProc is called once with the instance before the run (or none), reserved is kept and unread
// (pass 0). A dialog 2004 in the program's module is its own About box.
int ScrExecuteWndProc(HINSTANCE instance, WNDPROC saverProc, DLGPROC configPageProc, void (*initProc)(HINSTANCE),
                      INT32 reserved);

// The callback style; windows of class "DummyScreenSaverClass", whose procedure is DefSaverProc. Every callback
// is optional. The creation callback gets the window mode (0 full screen, 1 preview in a monitor control, 2
// command-line preview) and a creation record filled by the framework; it makes the window, passing the record's
// lpCreateParams on as the creation parameter, and returns it (none: the mode fails). The configuration callback
// gets the hidden host dialog, the sheet's header (above: it may add the program's page) and 1 when this is the
// active configuration over the running saver, else 0. The other three return 9 to ask for the framework's own
// behaviour (the configuration callback: run the sheet with the header as it now is); any other value is their
// result.
using SaverCreateCallback = HWND (*)(int windowMode, CREATESTRUCTA* record);
using SaverConfigCallback = int (*)(HWND hostDialog, PROPSHEETHEADERA* header, int activeConfig);
using SaverAboutCallback = int (*)(HWND parent);
using SaverChangePasswordCallback = int (*)(HWND parent);
enum : int { SCR_USEDEFAULT = 9 };
int ScrExecuteCallbacks(HINSTANCE instance, SaverCreateCallback createCallback, SaverConfigCallback configCallback,
                        SaverAboutCallback aboutCallback, SaverChangePasswordCallback changePasswordCallback);
// The message style: the framework asks the host window with the SCRM_HOST_ messages first (SCRM_HOST_CONFIG: the
// sheet's header, above).
int ScrExecuteMessages(HINSTANCE instance, HWND hostWindow);
// A default procedure for the message style's host window: it handles none of the host messages.
LRESULT CALLBACK SaverHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a live preview of the running saver into a window of the program's own, or into the screen of a monitor
// control of MS_PREVIEW style (window mode 1); the preview window, or none outside a run.
HWND CreatePreview(HWND window);
// The window mode of a saver window: 0 full screen, 1 preview in a monitor control (or another window given to
// CreatePreview), 2 command-line preview (/p), and -1 for a window that is no saver window (or none). Known from
// the moment DefSaverProc has handled the window's WM_CREATE (a saver's own procedure calls it after passing
// WM_CREATE on), or, for a window the program made itself in the callback or message style, once its creation
// has been answered; until WM_NCDESTROY. The windows' styles and parents do not tell the modes apart: a preview
// made by CreatePreview and a /p preview are both children.
int ScrGetWindowMode(HWND window);
LRESULT CALLBACK DefSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a WM_DESTROY that a saver window has got comes from DestroyWindow. A full-screen window can be sent one by
// any other program, which must not end a locked saver that way: DefSaverProc ignores such a one, and a saver's own
// procedure should keep its state for it. Always TRUE for a preview window.
BOOL ScrDestroyIsReal(HWND window);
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
    HDC dc;     // where to paint: a picture the size of the client area, black to begin with
    int width;  // the client area's size, 0 or more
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
