// The About box: which framework the saver is built on, and its version.
#include "framework/framework.h"

namespace {

// Runs the modal About dialog and, as it opens, appends the version to its group box caption;
// GetFrameworkVersion serves the same string to other callers.
constexpr char frameworkVersion[] = "1.5s";
constexpr int versionGroupBoxId = 10;

BOOL OnAboutInitDialog(HWND dialog) {
    char version[49];
    GetFrameworkVersion(version, sizeof version);
    HWND groupBox = GetDlgItem(dialog, versionGroupBoxId);
    if (version[0] && groupBox) {
        // Room for the longest case: 98 caption characters, 2 for " v", 48 of version and the
        // terminator make 149.
        char text[100 + sizeof version];
        GetWindowTextA(groupBox, text, 99);
        lstrcatA(text, " v");
        lstrcatA(text, version);
        SetWindowTextA(groupBox, text);
    }
    return TRUE;
}

BOOL OnAboutCommand(HWND dialog, WORD id) {
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    EndDialog(dialog, id);
    return TRUE;
}

}  // namespace

int GetFrameworkVersion(char* buffer, int maximum) {
    EnsureInitialised();
    // A null buffer asks only for the length, 4 here without the terminator; otherwise the count
    // is what fitted.
    if (!buffer)
        return lstrlenA(frameworkVersion);
    if (maximum <= 0)
        return 0;
    lstrcpynA(buffer, frameworkVersion, maximum);
    return lstrlenA(buffer);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            return OnAboutInitDialog(dialog);
        case WM_COMMAND:
            return OnAboutCommand(dialog, LOWORD(wParam));
        default:
            return FALSE;
    }
}

int ShowAboutBox(HWND owner) {
    // The program's own dialog shares the procedure, so it shows the version only if it has a
    // control with id 10.
    if (ownAboutDialog) {
        return static_cast<int>(DialogBoxParamA(programInstance, MAKEINTRESOURCEA(2004), owner, AboutDlgProc, 0));
    }
    return static_cast<int>(DialogBoxParamA(frameworkInstance, MAKEINTRESOURCEA(3602), owner, AboutDlgProc, 0));
}
