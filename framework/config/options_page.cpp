// The options page: one row per declared option, each with the control of its kind, made when the page opens.
#include "framework/config/options_page.h"

#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/option_rules.h"
#include "framework/prefs.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

#include <commctrl.h>
#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include <new>

namespace {

// The layout, in dialog units of the page's font. Each option has a row; the label is at its left, the control at
// the label column's end (a check box, which carries its label itself, takes the whole row).
constexpr int rowHeight = 16;
constexpr int firstRowTop = 8;
constexpr int firstRowTopBelowPreview = 128;
constexpr int labelLeft = 10;
constexpr int labelWidth = 110;
constexpr int controlLeft = 125;
constexpr int controlHeight = 13;
constexpr int numberWidth = 60;
constexpr int choiceWidth = 100;
constexpr int choiceListRows = 8;
constexpr int colourWidth = 40;
constexpr int flagWidth = 215;
// The page's template is as high as the General page; the most options a table may have fit on it.
constexpr int pageHeight = 220;
static_assert(firstRowTop + SCR_MAX_OPTIONS * rowHeight <= pageHeight, "the longest table fits on the page");
static_assert(firstRowTopBelowPreview + SCR_MAX_OPTIONS_WITH_PREVIEW * rowHeight <= pageHeight,
              "the longest table fits below the preview");
// The monitor picture is drawn at this size in pixels, centred above the rows.
constexpr int monitorWidth = 184;
constexpr int monitorHeight = 170;

// Control identifiers: each row has a block of its own.
constexpr int firstRowId = 4000;
constexpr int idsPerRow = 4;
constexpr int labelPart = 0;
constexpr int controlPart = 1;
constexpr int arrowsPart = 2;

OptionsPage* PageState(HWND page) {
    return reinterpret_cast<OptionsPage*>(GetWindowLongA(page, DWL_USER));
}

int ControlId(int row, int part) {
    return firstRowId + row * idsPerRow + part;
}

HWND RowControl(HWND page, int row, int part = controlPart) {
    return GetDlgItem(page, ControlId(row, part));
}

const ScrOption& OptionOf(const OptionsPage* state, int row) {
    return state->table->options[row];
}

int RowCount(const OptionsPage* state) {
    return static_cast<int>(state->values.size());
}

// --- Making the controls ---

HWND MakeControl(HWND page, const char* className, const char* text, DWORD style, DWORD extendedStyle, RECT place,
                 int id) {
    MapDialogRect(page, &place);
    HWND control = CreateWindowExA(extendedStyle, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, page,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), frameworkInstance, nullptr);
    SendMessageA(control, WM_SETFONT, SendMessageA(page, WM_GETFONT, 0, 0), FALSE);
    return control;
}

RECT Place(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}

void ShowNumber(HWND page, int row, INT32 value) {
    char text[16];
    snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    SetWindowTextA(RowControl(page, row), text);
}

void MakeNumberRow(HWND page, const OptionsPage* state, int row, int top) {
    HWND edit = MakeControl(page, "EDIT", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0,
                            Place(controlLeft, top, numberWidth, controlHeight), ControlId(row, controlPart));
    ShowNumber(page, row, state->values[row]);
    // The arrows step from the number the page holds (see OnArrows), so they keep no number of their own.
    HWND arrows = MakeControl(page, UPDOWN_CLASSA, "", UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0,
                              Place(controlLeft + numberWidth, top, 10, controlHeight), ControlId(row, arrowsPart));
    SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    const ScrOption& option = OptionOf(state, row);
    SendMessageA(arrows, UDM_SETRANGE32, option.minimum, option.maximum);
}

void MakeChoiceRow(HWND page, const OptionsPage* state, int row, int top) {
    const ScrOption& option = OptionOf(state, row);
    int choices = ChoiceCount(option.choices);
    int listRows = choices < choiceListRows ? choices : choiceListRows;
    HWND list = MakeControl(page, "COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0,
                            Place(controlLeft, top, choiceWidth, controlHeight + 1 + 10 * listRows),
                            ControlId(row, controlPart));
    for (int index = 0; index < choices; ++index)
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ChoiceText(option.choices, index)));
    SendMessageA(list, CB_SETCURSEL, state->values[row], 0);
}

void MakeRow(HWND page, const OptionsPage* state, int row, int top) {
    const ScrOption& option = OptionOf(state, row);
    if (option.kind == SCR_OPTION_FLAG) {
        MakeControl(page, "BUTTON", option.label, WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                    Place(labelLeft, top, flagWidth, controlHeight), ControlId(row, controlPart));
        CheckDlgButton(page, ControlId(row, controlPart), state->values[row] ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    MakeControl(page, "STATIC", option.label, SS_LEFT, 0, Place(labelLeft, top + 2, labelWidth, controlHeight - 3),
                ControlId(row, labelPart));
    if (option.kind == SCR_OPTION_NUMBER)
        MakeNumberRow(page, state, row, top);
    else if (option.kind == SCR_OPTION_CHOICE)
        MakeChoiceRow(page, state, row, top);
    else
        MakeControl(page, "BUTTON", "", WS_TABSTOP | BS_OWNERDRAW, 0,
                    Place(controlLeft, top, colourWidth, controlHeight + 1), ControlId(row, controlPart));
}

// The monitor with the running saver's preview, centred above the rows; its preview goes with the page.
void MakePreview(HWND page) {
    RECT client;
    GetClientRect(page, &client);
    RECT top = Place(0, firstRowTop, 0, 0);
    MapDialogRect(page, &top);
    HWND monitor =
        CreateWindowExA(0, MONITOR_CLASS, "", WS_CHILD | WS_VISIBLE | MS_PREVIEW, (client.right - monitorWidth) / 2,
                        top.top, monitorWidth, monitorHeight, page, nullptr, frameworkInstance, nullptr);
    if (monitor)
        CreatePreview(monitor);
}

void MakeControls(HWND page, OptionsPage* state) {
    state->initialising = 1;
    bool preview = (state->table->flags & SCR_OPTIONS_PREVIEW) != 0;
    if (preview)
        MakePreview(page);
    int top = preview ? firstRowTopBelowPreview : firstRowTop;
    for (int row = 0; row < RowCount(state); ++row) MakeRow(page, state, row, top + row * rowHeight);
    state->initialising = 0;
}

// --- Telling the saver's windows ---

BOOL CALLBACK TellPreview(HWND window, LPARAM row) {
    char className[49];
    if (!GetClassNameA(window, className, sizeof className) || lstrcmpA(className, MONITOR_CLASS) != 0)
        return TRUE;
    HWND previewHost = GetWindow(window, GW_CHILD);
    HWND preview = previewHost ? GetWindow(previewHost, GW_CHILD) : nullptr;
    if (preview)
        SendMessageA(preview, SCRM_OPTIONSCHANGED, static_cast<WPARAM>(row), 0);
    return TRUE;
}

// As the General page's notices go: to the previews in monitors under the sheet, and in active configuration to
// the running saver under the configuration.
void TellSaverWindows(HWND page, WPARAM row) {
    HWND sheet = GetParent(page);
    HWND host = GetParent(sheet);
    const ConfigHostParam* param = host ? HostParamOf(host) : nullptr;
    if (param && param->mode == 1 && GetParent(host))
        SendMessageA(GetParent(host), SCRM_OPTIONSCHANGED, row, 0);
    if (!currentPrefs.noMonitorNotify)
        EnumChildWindows(sheet, TellPreview, static_cast<LPARAM>(row));
}

// --- Storing what the user changed ---

// Tells the user once per sheet that the options are not being kept; the sheet's result then reports it too.
void NoteWriteFailure(OptionsPage* state, HWND page, LONG status) {
    if (status == ERROR_SUCCESS || state->writeFailed)
        return;
    state->writeFailed = true;
    ShowSettingsNotSaved(GetParent(page));
}

void Store(OptionsPage* state, HWND page, int row, INT32 value) {
    if (state->values[row] == value)
        return;
    state->values[row] = value;
    TraceLine("Veltrix: OptionsPage: an option has been changed. Storing it.");
    state->originals.Keep(*state->table, row);
    LONG status = WriteOptionValue(*state->table, row, value);
    if (status == ERROR_SUCCESS)
        state->originals.NoteWritten(row, value);
    NoteWriteFailure(state, page, status);
    TellSaverWindows(page, static_cast<WPARAM>(row));
}

void ReadNumber(OptionsPage* state, HWND page, int row) {
    char text[64] = "";
    GetWindowTextA(RowControl(page, row), text, sizeof text);
    INT32 value = 0;
    if (ReadTypedOptionNumber(OptionOf(state, row), text, &value))
        Store(state, page, row, value);
}

// Typed text that is not the value in force (beyond the range, or no number) gives way to the stored number once
// the user is done with the box; while typing it stays, or the caret would jump.
void ShowStoredNumber(OptionsPage* state, HWND page, int row) {
    char typed[64] = "";
    GetWindowTextA(RowControl(page, row), typed, sizeof typed);
    char stored[16];
    snprintf(stored, sizeof stored, "%ld", static_cast<long>(state->values[row]));
    if (strcmp(typed, stored) == 0)
        return;
    int wasInitialising = state->initialising;
    state->initialising = 1;
    SetWindowTextA(RowControl(page, row), stored);
    state->initialising = wasInitialising;
}

void ShowStoredNumbers(OptionsPage* state, HWND page) {
    for (int row = 0; row < RowCount(state); ++row) {
        if (OptionOf(state, row).kind == SCR_OPTION_NUMBER)
            ShowStoredNumber(state, page, row);
    }
}

void ChooseColour(OptionsPage* state, HWND page, int row) {
    // The dialog's sixteen custom colours, kept for the process as the system's own dialogs keep theirs.
    static COLORREF customColours[16];
    CHOOSECOLORA choice = {};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = GetParent(page);
    choice.rgbResult = static_cast<COLORREF>(state->values[row]);
    choice.lpCustColors = customColours;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColorA(&choice))
        return;
    Store(state, page, row, static_cast<INT32>(choice.rgbResult & 0xFFFFFF));
    InvalidateRect(RowControl(page, row), nullptr, TRUE);
}

void ControlChanged(OptionsPage* state, HWND page, int id, UINT code) {
    if (state->initialising || id < firstRowId)
        return;
    int row = (id - firstRowId) / idsPerRow;
    if (row >= RowCount(state) || (id - firstRowId) % idsPerRow != controlPart)
        return;
    switch (OptionOf(state, row).kind) {
        case SCR_OPTION_NUMBER:
            if (code == EN_CHANGE)
                ReadNumber(state, page, row);
            else if (code == EN_KILLFOCUS)
                ShowStoredNumber(state, page, row);
            return;
        case SCR_OPTION_FLAG:
            if (code == BN_CLICKED)
                Store(state, page, row, IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0);
            return;
        case SCR_OPTION_CHOICE:
            if (code == CBN_SELCHANGE) {
                LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
                if (index != CB_ERR)
                    Store(state, page, row, static_cast<INT32>(index));
            }
            return;
        case SCR_OPTION_COLOUR:
            if (code == BN_CLICKED)
                ChooseColour(state, page, row);
            return;
        default:
            return;
    }
}

// An arrow steps from the number in force, whatever the box shows; the new number goes into the box, whose change
// stores it.
bool OnArrows(OptionsPage* state, HWND page, const NMUPDOWN* step) {
    int row = (static_cast<int>(step->hdr.idFrom) - firstRowId) / idsPerRow;
    if (row < 0 || row >= RowCount(state) || OptionOf(state, row).kind != SCR_OPTION_NUMBER)
        return false;
    const ScrOption& option = OptionOf(state, row);
    long long next = static_cast<long long>(state->values[row]) + step->iDelta;
    if (next < option.minimum)
        next = option.minimum;
    if (next > option.maximum)
        next = option.maximum;
    ShowNumber(page, row, static_cast<INT32>(next));
    return true;
}

// --- Drawing the colour buttons ---

void DrawColourButton(const OptionsPage* state, const DRAWITEMSTRUCT* item) {
    int row = (static_cast<int>(item->CtlID) - firstRowId) / idsPerRow;
    if (row < 0 || row >= RowCount(state))
        return;
    RECT face = item->rcItem;
    UINT edge = (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(item->hDC, &face, edge, BF_RECT | BF_ADJUST | BF_MIDDLE);
    RECT swatch = face;
    InflateRect(&swatch, -2, -2);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(state->values[row]));
    FillRect(item->hDC, &swatch, brush);
    DeleteObject(brush);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(item->hDC, &face);
}

// --- Message handlers ---

INT_PTR OnInitDialog(HWND page, const PROPSHEETPAGEA* pageRecord) {
    TraceLine("Veltrix: OptionsPage: WM_INITDIALOG. Making the controls");
    if (!pageRecord || !pageRecord->lParam)
        return 1;
    auto* state = reinterpret_cast<OptionsPage*>(pageRecord->lParam);
    SetWindowLongA(page, DWL_USER, reinterpret_cast<LONG>(state));
    MakeControls(page, state);
    return 1;
}

// The closing sheet's controls send commands as they lose the focus; from here on they are no user changes.
INT_PTR OnReset(OptionsPage* state, HWND page) {
    TraceLine("Veltrix: OptionsPage: PSN_RESET - putting back what was stored");
    state->initialising = 1;
    state->values = state->openedValues;
    if (state->originals.Any()) {
        NoteWriteFailure(state, page, state->originals.Restore(*state->table));
        TellSaverWindows(page, SCR_ALL_OPTIONS);
    }
    return 1;
}

INT_PTR OnApply(OptionsPage* state, HWND page) {
    TraceLine("Veltrix: OptionsPage: PSN_APPLY - keeping the values");
    ShowStoredNumbers(state, page);
    state->initialising = 1;
    state->openedValues = state->values;
    state->originals.Forget();
    SetWindowLongA(page, DWL_MSGRESULT, PSNRET_NOERROR);
    return 1;
}

INT_PTR OnNotify(HWND page, const NMHDR* header) {
    OptionsPage* state = PageState(page);
    if (!state)
        return 0;
    switch (header->code) {
        case PSN_RESET:
            return OnReset(state, page);
        case PSN_APPLY:
            return OnApply(state, page);
        case PSN_KILLACTIVE:
            ShowStoredNumbers(state, page);
            SetWindowLongA(page, DWL_MSGRESULT, FALSE);
            return 1;
        case PSN_SETACTIVE:
            // A sheet that stayed open after an OK another page refused comes back here to edit again.
            state->initialising = 0;
            SetWindowLongA(page, DWL_MSGRESULT, 0);
            return 1;
        case UDN_DELTAPOS:
            if (state->initialising || !OnArrows(state, page, reinterpret_cast<const NMUPDOWN*>(header)))
                return 0;
            SetWindowLongA(page, DWL_MSGRESULT, TRUE);  // the arrows keep no number of their own
            return 1;
        default:
            return 0;
    }
}

INT_PTR OnCommand(HWND page, WPARAM wParam, HWND control) {
    OptionsPage* state = PageState(page);
    if (!control || !state)
        return 0;
    ControlChanged(state, page, LOWORD(wParam), HIWORD(wParam));
    return 1;
}

INT_PTR OnDrawItem(HWND page, const DRAWITEMSTRUCT* item) {
    OptionsPage* state = PageState(page);
    if (!state || item->CtlType != ODT_BUTTON)
        return 0;
    DrawColourButton(state, item);
    return 1;
}

}  // namespace

OptionsPage::OptionsPage() : table(CurrentOptions()) {
    if (!table)
        return;
    // Made inside the host's dialog procedure, which no exception may leave: without memory there is no page.
    try {
        values = ReadOptionValues(*table);
        openedValues = values;
        originals = OptionOriginals(values.size());
    } catch (const std::bad_alloc&) {
        table = nullptr;
        values.clear();
        openedValues.clear();
    }
}

void OptionsPage::AddTo(PROPSHEETHEADERA* header) {
    if (!table)
        return;
    auto* pages = reinterpret_cast<PROPSHEETPAGEA_V1*>(const_cast<PROPSHEETPAGEA*>(header->ppsp));
    PROPSHEETPAGEA_V1* page = &pages[header->nPages];
    *page = PROPSHEETPAGEA_V1();
    page->dwSize = PROPSHEETPAGEA_V1_SIZE;
    page->dwFlags = PSP_USETITLE;
    page->hInstance = frameworkInstance;
    page->pszTemplate = MAKEINTRESOURCEA(IDD_OPTIONS_PAGE);
    page->pfnDlgProc = OptionsDlgProc;
    page->pszTitle = table->pageTitle.c_str();
    page->lParam = reinterpret_cast<LPARAM>(this);
    header->nStartPage = header->nPages;
    ++header->nPages;
}

int OptionControlId(int row) {
    return ControlId(row, controlPart);
}

int OptionArrowsId(int row) {
    return ControlId(row, arrowsPart);
}

INT_PTR CALLBACK OptionsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(page, reinterpret_cast<const PROPSHEETPAGEA*>(lParam));
        case WM_COMMAND:
            return OnCommand(page, wParam, reinterpret_cast<HWND>(lParam));
        case WM_NOTIFY:
            return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam));
        case WM_DRAWITEM:
            return OnDrawItem(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        default:
            return 0;
    }
}
