// The configuration dialogs and the configuration units' operations, shared between the dialog host, the General
// page, the hot-corner agents, About and help.
#pragma once

#include <windows.h>
#include <prsht.h>

#include "framework/settings.h"
#include "framework/veltrix.h"

// --- The dialog host and the property sheet (config_host.cpp) ---

int DoConfigDialog(HWND parent, int mode);
int RunConfigSheet(HWND host, PROPSHEETHEADERA* header);

// The host dialog's creation parameter.
struct ConfigHostParam {
    int mode;    // 0 ordinary configuration; 1 active configuration over the running saver that owns the host
    int result;  // what DoConfigDialog returns
};

INT_PTR CALLBACK ConfigHostDlgProc(HWND host, UINT message, WPARAM wParam, LPARAM lParam);
// What the host dialog keeps in its user data from its WM_INITDIALOG on; none before.
const ConfigHostParam* HostParamOf(HWND host);
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM lParam);
LRESULT CALLBACK SheetSubclassProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK UserPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Sends a notice to every preview saver inside a monitor control under the window.
void ForwardToPreviews(HWND window, const SettingsNotice* notice);

// --- The General page (general_page.cpp) ---

INT_PTR CALLBACK GeneralDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Tells the user, over the sheet, that a change could not be stored (a page does so once per sheet).
void ShowSettingsNotSaved(HWND sheet);

// --- The hot-corner agents (agents.cpp) ---

// The agent's answer; 0 when no agent answers.
int DetectAgent();
// Tells the agent (or, on OK, the whole system) and, through the host, running savers and previews.
LRESULT NotifySettingsChange(SaverSettings* settings, HWND page, int applied);
// Lets the system's notice of OK reach every window before the program may end, for at most the time given.
void FinishSystemNotice(DWORD timeoutMs);

// --- About and help (about_help.cpp) ---

int ShowAboutBox(HWND owner);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int GetFrameworkVersion(char* buffer, int maximum);

// The full path of the help file for a request; false when no name could be found. A file is looked for beside
// the program, in the system folder and in the Windows help folder, never in the current directory.
// specialCase: the active-configuration option (context 3106), which always goes to the framework's file.
bool ChooseHelpFile(char (&file)[MAX_PATH], bool specialCase);
// The one way the framework calls WinHelpA, so that tests can see what help would be asked for.
extern BOOL(WINAPI* helpCall)(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
// The General page's help table: pairs of control id and help context id, ended by 0, 0.
extern const DWORD generalHelpIds[];
