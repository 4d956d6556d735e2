// The General page, reduced to what lets the sheet open; its controls and settings follow.
#include "framework/config/config.h"

INT_PTR CALLBACK GeneralDlgProc(HWND /*page*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return message == WM_INITDIALOG;
}
