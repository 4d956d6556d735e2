// The framework's process-wide state and its internal operations, shared by its units.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "framework/veltrix.h"

// The five operations an entry style installs for a run.
struct SaverHooks {
    HWND (*createPreview)(HWND parent, int inMonitor);
    HWND (*createFullScreen)();
    int (*runConfigSheet)(HWND host, PROPSHEETHEADERA* header);
    int (*showAbout)(HWND parent);
    int (*changePassword)(HWND parent);
};

// One node per timer thread started during a run; RunSaver waits for all of them at the end.
struct TimerThreadNode {
    HANDLE threadHandle;
    TimerThreadNode* next;
};

// --- Run state (set by the run entries) ---
extern int saverRunning;                  // a run entry is executing its mode
extern HINSTANCE programInstance;         // the program's module, used for the saver windows and its own dialogs
extern int ownAboutDialog;                // the program has its own About dialog 2004
extern DLGPROC configPageProc;            // the program's own configuration page, or none
extern SaverHooks saverHooks;             // the operations of the current entry style
extern TimerThreadNode* timerThreadList;  // timer threads of the run, newest first
extern CRITICAL_SECTION timerListLock;    // guards timerThreadList
extern HWND commandLinePreviewParent;     // the parent given to a /p run: its preview's end ends the run

// --- Framework resources (created by InitialiseFramework, freed by CloseFramework) ---
// The module holding the framework's own resources: the executable, or the monitor control's library.
extern HINSTANCE frameworkInstance;
extern int frameworkInitialised;
extern HMENU cornerMenus[4];    // one popup menu per screen corner
extern RECT cornerRects[4];     // where the corner marks sit on the monitor picture
extern RECT screenRect;         // the screen area of the monitor picture
extern HBITMAP monitorBitmap;   // picture and mask side by side
extern HBITMAP markBitmaps[3];  // corner marks for Default, Now, Never
extern int monitorWidth, monitorHeight;
extern int markWidth, markHeight;
extern int agentPresent;       // the hot-corner agent answered when the General page last opened
extern int agentWarningShown;  // the monitor control has warned about the missing agent

void EnsureInitialised();
int InitialiseFramework();
void CloseFramework();
int RegisterControls();
int UnregisterControls();

int RunSaver(HINSTANCE instance, const SaverHooks& hooks);
// Registers the saver window class "KeScreenSaverClass" of the window-procedure style with the saver's procedure.
ATOM RegisterSaverClass(HINSTANCE instance, WNDPROC saverProc);
// Registers a saver window class: redrawn whole on resizing, no icon, cursor or menu (DefSaverProc sets the
// cursor), the stock brush as its background.
ATOM RegisterSaverWindowClass(HINSTANCE instance, const char* className, WNDPROC procedure, int stockBrush);
// Waits up to 10 s for the run's timer threads, reports any left, and empties the list.
void WaitForTimerThreads();
int DispatchCommandLine();
int DispatchCommandText(const char* commandLine);
int RunFullScreenMode();
int RunPreviewMode(HWND parent);
int RunChangePasswordMode(HWND parent);
void CheckFrameworkResources();

// Whether destroying the saver window ends the run's message loop (with code 2).
bool DestroyEndsTheRun(HWND window);

// A saver window's mode, for ScrGetWindowMode: noted by DefSaverProc at WM_CREATE from the creation parameter, or
// by an entry style for a window the program made itself (a mode already noted stays); forgotten at WM_NCDESTROY.
void NoteWindowMode(HWND window, INT32 windowMode);
void ForgetWindowMode(HWND window);

HWND CreateFullScreenWindow();
HWND CreatePreviewWindow(HWND parent, int inMonitor);

HWND LaunchPreviewProgram(const char* argument);

// The folders searched for the files the framework starts or opens by name, in order: 0 the program's own, 1 the
// system folder, 2 the Windows help folder (only withHelpFolder). Never the current directory.
constexpr int searchFolderCount = 3;
bool GetSearchFolder(int index, bool withHelpFolder, char (&folder)[MAX_PATH]);
// folder + "\\" + name; false when that is longer than a path may be.
bool JoinFolderAndName(const char* folder, const char* name, char (&path)[MAX_PATH]);
// The first existing file of any of the names (a list ended by nullptr) in the search folders, each folder tried
// with every name before the next folder; false, with an empty path, when there is none.
bool FindInSearchFolders(const char* const* names, bool withHelpFolder, char (&path)[MAX_PATH]);
int ChangePassword(HWND parent);
int DoConfigDialog(HWND parent, int mode);
int RunConfigSheet(HWND host, PROPSHEETHEADERA* header);
int ShowAboutBox(HWND owner);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int GetFrameworkVersion(char* buffer, int maximum);

LRESULT CALLBACK MonitorControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PreviewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog editor's style and size callbacks of the monitor control's description.
BOOL CALLBACK MonitorStyleProc(HWND owner, LPCCSTYLEA style);
INT CALLBACK MonitorSizeToText(DWORD style, DWORD extendedStyle, HFONT font, LPSTR text);

// The system's arrow cursor, asked for by its ANSI name: IDC_ARROW is a wide name where UNICODE is defined.
inline HCURSOR LoadArrowCursor() {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
}

// Loads a string of the framework's table into a buffer of 99 characters; the length, 0 when it is missing.
constexpr int stringBufferSize = 99;
int LoadFrameworkString(UINT id, char* buffer, int bufferSize = stringBufferSize);
