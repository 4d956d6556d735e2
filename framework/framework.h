// The run's process-wide state and the operations of a run: its entry, its modes and its saver windows.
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

// Whether destroying the saver window ends the run's message loop (with code 2).
bool DestroyEndsTheRun(HWND window);

// A saver window's mode, for ScrGetWindowMode: noted by DefSaverProc at WM_CREATE from the creation parameter, or
// by an entry style for a window the program made itself (a mode already noted stays); forgotten at WM_NCDESTROY.
void NoteWindowMode(HWND window, INT32 windowMode);
void ForgetWindowMode(HWND window);

// Called with every saver window the framework has made, or had the program make, for a mode: sets the window up
// as DefSaverProc's WM_CREATE does when the saver's procedure did not pass that on. The window, or none when it
// could not be set up (it is then destroyed).
HWND CompleteSaverWindow(HWND window, INT32 windowMode);

HWND CreateFullScreenWindow();
HWND CreatePreviewWindow(HWND parent, int inMonitor);
