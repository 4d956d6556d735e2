#include "support/monitor_dialog.h"

#include <vector>

#include "app/saver_window.h"
#include "framework/framework.h"
#include "framework/monitor/monitor_styles.h"

namespace {

// Appends a string to a dialog template as the system reads it: UTF-16, zero-terminated.
void AppendText(std::vector<WORD>& words, const char* text) {
    for (const char* letter = text; *letter; ++letter) words.push_back(static_cast<WORD>(*letter));
    words.push_back(0);
}

void AppendDword(std::vector<WORD>& words, DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

void AppendBox(std::vector<WORD>& words, WORD x, WORD y, WORD width, WORD height) {
    words.insert(words.end(), {x, y, width, height});
}

std::vector<WORD> MonitorDialogTemplate() {
    std::vector<WORD> words;
    AppendDword(words, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT);
    AppendDword(words, 0);  // extended style
    words.push_back(1);     // one control
    AppendBox(words, 10, 10, 140, 120);
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    AppendText(words, "Preview");
    words.push_back(8);
    AppendText(words, "MS Sans Serif");
    if (words.size() % 2)
        words.push_back(0);  // the control starts on a DWORD boundary
    AppendDword(words, WS_CHILD | WS_VISIBLE | MS_PREVIEW);
    AppendDword(words, 0);
    AppendBox(words, 10, 10, 120, 100);
    words.push_back(monitorDialogControlId);
    AppendText(words, MONITOR_CLASS);
    AppendText(words, "");
    words.push_back(0);  // no creation data
    return words;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

}  // namespace

void UseFractalSaverWindows() {
    EnsureInitialised();
    programInstance = GetModuleHandleA(nullptr);
    RegisterSaverClass(programInstance, SaverWndProc);
    saverHooks = SaverHooks{CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
}

HWND OpenMonitorDialog(int x, int y) {
    std::vector<WORD> dialogTemplate = MonitorDialogTemplate();
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), nullptr,
                                             PlainDialogProc, 0);
    if (dialog)
        SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return dialog;
}

HWND StartMonitorPreview(HWND dialog) {
    return CreatePreview(GetDlgItem(dialog, monitorDialogControlId));
}
