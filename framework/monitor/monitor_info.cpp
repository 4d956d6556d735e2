// The monitor control as a dialog editor sees it: its class, default size and style, and its styles by name.
// Nothing in a running saver asks for this description.
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"
#include "framework/veltrix.h"

#include <string.h>

namespace {

constexpr DWORD defaultStyle = WS_CHILD | WS_VISIBLE | MS_PREVIEW;
constexpr DWORD controlTypeMask = MS_MODEMASK | MS_CORNERFIELDS;

// The editor reads the table after the description call has returned, so it lives as long as the program.
// A Default row clears its corner's whole field; Now and Never rows test and set their own bit only.
// Each row is named by its own style's name, so the names cannot drift from the shared definitions.
#define STYLE_ROW(style, mask) \
    { style, mask, const_cast<LPSTR>(#style) }
CCSTYLEFLAGA styleFlags[] = {
    STYLE_ROW(MS_NOTHING, MS_MODEMASK),
    STYLE_ROW(MS_PREVIEW, MS_MODEMASK),
    STYLE_ROW(MS_CORNERS, MS_MODEMASK),
    STYLE_ROW(MS_CTOPLEFTDEF, MS_CORNERFIELD(0)),
    STYLE_ROW(MS_CTOPLEFTNOW, MS_CTOPLEFTNOW),
    STYLE_ROW(MS_CTOPLEFTNEV, MS_CTOPLEFTNEV),
    STYLE_ROW(MS_CTOPRIGHTDEF, MS_CORNERFIELD(1)),
    STYLE_ROW(MS_CTOPRIGHTNOW, MS_CTOPRIGHTNOW),
    STYLE_ROW(MS_CTOPRIGHTNEV, MS_CTOPRIGHTNEV),
    STYLE_ROW(MS_CBOTRIGHTDEF, MS_CORNERFIELD(2)),
    STYLE_ROW(MS_CBOTRIGHTNOW, MS_CBOTRIGHTNOW),
    STYLE_ROW(MS_CBOTRIGHTNEV, MS_CBOTRIGHTNEV),
    STYLE_ROW(MS_CBOTLEFTDEF, MS_CORNERFIELD(3)),
    STYLE_ROW(MS_CBOTLEFTNOW, MS_CBOTLEFTNOW),
    STYLE_ROW(MS_CBOTLEFTNEV, MS_CBOTLEFTNEV),
};
#undef STYLE_ROW
constexpr int styleFlagCount = sizeof(styleFlags) / sizeof(styleFlags[0]);

// Editors read the default size in dialog units, which depend on the dialog's font: the size is given for the
// usual one, 8-point MS Sans Serif, as this system draws it. Its dialog base units are the font's average letter
// width and its height, as the dialog manager measures them; a dialog unit is a quarter of the first across and
// an eighth of the second down. Without the font's measure, Windows' own for it (6 x 13).
SIZE UsualDialogBaseUnits() {
    SIZE units = {6, 13};
    HDC screen = GetDC(nullptr);
    if (!screen)
        return units;
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    HGDIOBJ previous = font ? SelectObject(screen, font) : nullptr;
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent = {};
    TEXTMETRICA metrics = {};
    if (font && GetTextExtentPoint32A(screen, letters, 52, &extent) && GetTextMetricsA(screen, &metrics) &&
        extent.cx > 0 && metrics.tmHeight > 0)
        units = {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    if (previous)
        SelectObject(screen, previous);
    if (font)
        DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return units;
}

}  // namespace

int CALLBACK MonitorControlInfo(LPCCINFOA info) {
    if (!info)
        return 1;
    EnsureInitialised();
    memset(info, 0, sizeof(*info));
    lstrcpynA(info->szClass, MONITOR_CLASS, CCHCCCLASS);
    info->flOptions = CCF_NOTEXT;
    lstrcpynA(info->szDesc, "Monitor", CCHCCDESC);
    const SIZE baseUnits = UsualDialogBaseUnits();
    info->cxDefault = static_cast<UINT>(MulDiv(monitorWidth, 4, baseUnits.cx));
    info->cyDefault = static_cast<UINT>(MulDiv(monitorHeight, 8, baseUnits.cy));
    info->flStyleDefault = defaultStyle;
    info->flExtStyleDefault = 0;
    info->flCtrlTypeMask = controlTypeMask;
    info->cStyleFlags = styleFlagCount;
    info->aStyleFlags = styleFlags;
    info->lpfnStyle = MonitorStyleProc;
    info->lpfnSizeToText = MonitorSizeToText;
    return 1;
}

namespace {

// The style bits that have a check box: the two display modes and Now and Never of each corner. The box of bit b
// is IDC_STYLE_BIT_FIRST + b, and the other box of its pair is that of bit b ^ 1.
constexpr DWORD styleBits = MS_PREVIEW | MS_CORNERS | MS_CORNERFIELDS;

int BoxOfBit(int bit) {
    return IDC_STYLE_BIT_FIRST + bit;
}

void ShowStyle(HWND dialog, DWORD style) {
    for (int bit = 0; bit < 12; ++bit) {
        if (styleBits & (1u << bit))
            CheckDlgButton(dialog, BoxOfBit(bit), (style & (1u << bit)) ? BST_CHECKED : BST_UNCHECKED);
    }
    // A field that holds both bits (mode 3, or a corner field of 3) means none of its states: neither box.
    for (int bit = 0; bit < 12; bit += 2) {
        if ((styleBits & (1u << bit)) && (style & (3u << bit)) == (3u << bit)) {
            CheckDlgButton(dialog, BoxOfBit(bit), BST_UNCHECKED);
            CheckDlgButton(dialog, BoxOfBit(bit + 1), BST_UNCHECKED);
        }
    }
}

DWORD CheckedBits(HWND dialog) {
    DWORD bits = 0;
    for (int bit = 0; bit < 12; ++bit) {
        if ((styleBits & (1u << bit)) && IsDlgButtonChecked(dialog, BoxOfBit(bit)) == BST_CHECKED)
            bits |= 1u << bit;
    }
    return bits;
}

// A box that is checked takes the tick from the other box of its pair.
void OnBoxClicked(HWND dialog, int box) {
    const int bit = box - IDC_STYLE_BIT_FIRST;
    if (IsDlgButtonChecked(dialog, box) == BST_CHECKED)
        CheckDlgButton(dialog, BoxOfBit(bit ^ 1), BST_UNCHECKED);
}

// OK writes the checked bits into the record's style, keeping every other bit; the dialog answers whether that
// changed the style.
INT_PTR OnStyleOk(HWND dialog, CCSTYLEA* record) {
    const DWORD style = (record->flStyle & ~styleBits) | CheckedBits(dialog);
    const BOOL changed = style != record->flStyle;
    record->flStyle = style;
    EndDialog(dialog, changed);
    return TRUE;
}

INT_PTR CALLBACK MonitorStyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongA(dialog, DWL_USER, lParam);
            ShowStyle(dialog, reinterpret_cast<CCSTYLEA*>(lParam)->flStyle);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK)
                return OnStyleOk(dialog, reinterpret_cast<CCSTYLEA*>(GetWindowLongA(dialog, DWL_USER)));
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, FALSE);
                return TRUE;
            }
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= IDC_STYLE_BIT_FIRST &&
                LOWORD(wParam) < IDC_STYLE_BIT_FIRST + 12) {
                OnBoxClicked(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

// FALSE also when the dialog could not be shown.
BOOL CALLBACK MonitorStyleProc(HWND owner, LPCCSTYLEA style) {
    if (!style)
        return FALSE;
    EnsureInitialised();
    INT_PTR answer = DialogBoxParamA(frameworkInstance, MAKEINTRESOURCEA(IDD_MONITOR_STYLE), owner,
                                     MonitorStyleDialogProc, reinterpret_cast<LPARAM>(style));
    return answer == TRUE;
}

INT CALLBACK MonitorSizeToText(DWORD, DWORD, HFONT, LPSTR) {
    EnsureInitialised();
    return monitorWidth;
}
