// Colour Fill: a saver in the callback style. It fills its window with the colour the user picks on a page of its
// own in the framework's configuration sheet, with a black line sweeping down over it.
#include <windows.h>
#include <commctrl.h>

#include "veltrix.h"
#include "veltrix_resources.h"
#include "colour_fill.h"

namespace {

constexpr char saverClassName[] = "ColourFillSaver";
constexpr LRESULT tickMs = 40;
constexpr int lineStep = 4;

// --- The setting, kept in the program's own key ---

DWORD LoadColourSetting() {
    DWORD colour = COLOUR_FILL_RED;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, COLOUR_FILL_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return colour;
    DWORD type = 0;
    DWORD size = sizeof colour;
    if (RegQueryValueExA(key, COLOUR_FILL_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(&colour), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || colour > COLOUR_FILL_BLUE)
        colour = COLOUR_FILL_RED;  // a missing or damaged value is the first colour
    RegCloseKey(key);
    return colour;
}

void SaveColourSetting(DWORD colour) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, COLOUR_FILL_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, COLOUR_FILL_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&colour), sizeof colour);
    RegCloseKey(key);
}

COLORREF ColourOf(DWORD setting) {
    static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    return colours[setting];
}

// --- The saver window ---

// What a window draws, read once when it is made: a change on the page shows from the next run on.
struct Fill {
    COLORREF colour;
    int lineY;
};

// Painted through the framework's frame calls: a /p preview sits in another program's window, where under Wine
// nothing drawn through the window's own device context (GetDC) is seen.
void Paint(HWND window, Fill* fill) {
    ScrFrame frame;
    if (HDC dc = ScrBeginFrame(window, &frame)) {
        RECT client = {0, 0, frame.width, frame.height};
        HBRUSH brush = CreateSolidBrush(fill->colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        RECT line = {0, fill->lineY, frame.width, fill->lineY + lineStep};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        fill->lineY = fill->lineY + lineStep < frame.height ? fill->lineY + lineStep : 0;
    }
    ScrEndFrame(window, &frame);
}

LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* fill = reinterpret_cast<Fill*>(GetWindowLongA(window, GWL_USERDATA));
    switch (message) {
        case WM_CREATE:
            SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG>(new Fill{ColourOf(LoadColourSetting()), 0}));
            break;
        case WM_DESTROY:
            delete fill;
            SetWindowLongA(window, GWL_USERDATA, 0);
            break;
        case SCRM_TIMER:
            if (fill)
                Paint(window, fill);
            return tickMs;
        default:
            break;
    }
    // The framework's procedure does the rest: closing on input, the password, the timer.
    return DefSaverProc(window, message, wParam, lParam);
}

void RegisterSaverClass(HINSTANCE instance) {
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.style = CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = SaverProc;
    saverClass.hInstance = instance;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = saverClassName;
    RegisterClassExA(&saverClass);
}

// The framework fills the record for the mode (full screen, or a preview in the given parent); the window is of
// our class, and the record's creation parameter goes with it for DefSaverProc.
HWND CreateSaver(int /*windowMode*/, CREATESTRUCTA* record) {
    return CreateWindowExA(record->dwExStyle, saverClassName, record->lpszName, record->style, record->x, record->y,
                           record->cx, record->cy, record->hwndParent, record->hMenu, record->hInstance,
                           record->lpCreateParams);
}

// --- The configuration page ---

DWORD CheckedColour(HWND page) {
    for (DWORD colour = COLOUR_FILL_RED; colour <= COLOUR_FILL_BLUE; ++colour) {
        if (IsDlgButtonChecked(page, IDC_COLOUR_RED + colour) == BST_CHECKED)
            return colour;
    }
    return COLOUR_FILL_RED;
}

BOOL OnPageNotify(HWND page, const NMHDR* notice) {
    if (notice->code != PSN_APPLY)
        return FALSE;
    SaveColourSetting(CheckedColour(page));
    SetWindowLongA(page, DWL_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

INT_PTR CALLBACK ColourPageProc(HWND page, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            CheckRadioButton(page, IDC_COLOUR_RED, IDC_COLOUR_BLUE, IDC_COLOUR_RED + LoadColourSetting());
            return TRUE;
        case WM_NOTIFY:
            return OnPageNotify(page, reinterpret_cast<const NMHDR*>(lParam));
        default:
            return FALSE;
    }
}

// The framework hands over its sheet with the General page alone. The page records are read by their size, so ours
// is given the size the framework gives its own.
int RunSheet(HWND /*hostDialog*/, PROPSHEETHEADERA* header, int /*activeConfig*/) {
    PROPSHEETPAGEA_V1 pages[2] = {};
    pages[0] = *reinterpret_cast<const PROPSHEETPAGEA_V1*>(header->ppsp);
    pages[1].dwSize = PROPSHEETPAGEA_V1_SIZE;
    pages[1].hInstance = header->hInstance;  // the program's module, which holds dialog 2003
    pages[1].pszTemplate = MAKEINTRESOURCEA(VELTRIX_IDD_CONFIG_PAGE);
    pages[1].pfnDlgProc = ColourPageProc;
    header->ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages);
    header->nPages = 2;
    header->nStartPage = 1;
    // The pages live in this frame, so the sheet is run here rather than left to the framework.
    return static_cast<int>(PropertySheetA(header));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    RegisterSaverClass(instance);
    // No About or password callback: the framework's own About box and password change.
    return ScrExecuteCallbacks(instance, CreateSaver, RunSheet, nullptr, nullptr);
}
