/*
 * Builds a dialog template word by word in the order the system reads it: header, menu, class,
 * title, font, then the single control. OneControlDialogTemplate only produces the words, while
 * OpenOneControlDialog creates a modeless dialog from them and moves it into place.
 */
#include "support/dialog_template.h"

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

// TRUE for WM_INITDIALOG lets the system set the initial focus; FALSE for the rest leaves them to
// the default dialog handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

}  // namespace

std::vector<WORD> OneControlDialogTemplate(const char* className, DWORD controlStyle, WORD controlId, WORD width,
                                           WORD height) {
    std::vector<WORD> words;
    AppendDword(words, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT);
    AppendDword(words, 0);  // extended style
    words.push_back(1);     // one control
    // Leaves a margin of 10 units on every side: a 120 x 100 control gets a 140 x 120 dialog.
    AppendBox(words, 10, 10, static_cast<WORD>(width + 20), static_cast<WORD>(height + 20));
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    AppendText(words, "Preview");
    // DS_SETFONT makes the system expect a point size and a face name here.
    words.push_back(8);
    AppendText(words, "MS Sans Serif");
    // With the present texts the header comes to 34 words, an even count, so nothing is added; a
    // title one letter longer would need the filler.
    if (words.size() % 2)
        words.push_back(0);  // the control starts on a DWORD boundary
    AppendDword(words, controlStyle);
    AppendDword(words, 0);
    AppendBox(words, 10, 10, width, height);
    words.push_back(controlId);
    AppendText(words, className);
    AppendText(words, "");
    words.push_back(0);  // no creation data
    return words;
}

HWND OpenOneControlDialog(const char* className, DWORD controlStyle, WORD controlId, int x, int y, WORD width,
                          WORD height) {
    std::vector<WORD> dialogTemplate = OneControlDialogTemplate(className, controlStyle, controlId, width, height);
    HWND dialog = CreateDialogIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()), nullptr, PlainDialogProc, 0);
    if (dialog)
        SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return dialog;
}
