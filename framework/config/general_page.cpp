// The General page of the configuration sheet: it edits the user's settings live, writing every change to the
// registry at once and announcing it; OK keeps the values, Cancel restores those the page opened with.
#include "framework/config/config.h"

#include "framework/framework_init.h"
#include "framework/monitor/corners.h"
#include "framework/monitor/monitor.h"
#include "framework/prefs.h"
#include "framework/settings.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr UINT minutesIndex = 1;
constexpr int secondsPerMinute = 60;
constexpr int highestDelayArrows = 99;
constexpr UINT unitStrings[] = {IDS_UNIT_SECONDS, IDS_UNIT_MINUTES};
constexpr UINT sensitivityStrings[] = {IDS_SENSITIVITY_HIGH, IDS_SENSITIVITY_NORMAL, IDS_SENSITIVITY_LOW,
                                       IDS_SENSITIVITY_KEYBOARD_ONLY};
constexpr UINT highestSensitivityIndex = 3;
constexpr int delayControls[] = {IDC_WAIT_LABEL, IDC_DELAY, IDC_DELAY_ARROWS, IDC_DELAY_UNIT, IDC_DELAY_LABEL};
constexpr int delayInputs[] = {IDC_DELAY, IDC_DELAY_ARROWS, IDC_DELAY_UNIT};
// How long a closing page lets the system's notice of OK reach the other programs.
constexpr DWORD systemNoticeWaitMs = 3000;

SaverSettings* PageSettings(HWND page) {
    return reinterpret_cast<SaverSettings*>(GetWindowLongA(page, DWL_USER));
}

bool FixedPassword() {
    return currentPrefs.alwaysPassword || currentPrefs.neverPassword;
}

// Reads a number the way "%i" does: decimal, octal after 0, hexadecimal after 0x, text after it ignored.
bool ReadNumber(const char* text, int* value) {
    return sscanf(text, "%i", value) == 1;
}

void ShowControl(HWND page, int id, int command) {
    ShowWindow(GetDlgItem(page, id), command);
}

// --- Setting up ---

void SetUpCorners(const SaverSettings* settings, HWND page) {
    HWND monitor = GetDlgItem(page, IDC_MONITOR);
    LONG style = GetWindowLongA(monitor, GWL_STYLE);
    for (int corner = 0; corner < cornerCount; ++corner)
        style = WithCornerState(style, corner, settings->corners[corner]);
    SetWindowLongA(monitor, GWL_STYLE, style);
}

void SetUpAgentTexts(HWND page) {
    agentPresent = DetectAgent();
    // Any answer but 0 means an agent runs. The answer is no show command: 2, 3, 6 or 11 would minimise or
    // maximise the text into something nobody can read.
    ShowControl(page, IDC_CORNERS_TEXT_AGENT, agentPresent ? SW_SHOWNORMAL : SW_HIDE);
    ShowControl(page, IDC_CORNERS_TEXT_NO_AGENT, agentPresent ? SW_HIDE : SW_SHOWNORMAL);
}

void SetUpFixedPassword(HWND page) {
    char text[stringBufferSize];
    if (LoadFrameworkString(currentPrefs.alwaysPassword ? IDS_ALWAYS_PASSWORD : IDS_NEVER_PASSWORD, text) <= 0)
        lstrcpynA(text, "Special password treatment.", sizeof text);
    SetDlgItemTextA(page, IDC_FIXED_PASSWORD, text);
    for (int id : delayControls) ShowControl(page, id, SW_HIDE);
    for (int id : delayInputs) EnableWindow(GetDlgItem(page, id), FALSE);
    ShowControl(page, IDC_FIXED_PASSWORD, SW_SHOW);
}

// The delay is kept in seconds and shown in the chosen unit, as a signed number.
void FormatDelay(const SaverSettings* settings, char (&text)[stringBufferSize]) {
    int shown = static_cast<int>(settings->passwordDelay);
    if (settings->passwordDelayIndex == minutesIndex)
        shown /= secondsPerMinute;
    snprintf(text, sizeof text, "%i", shown);
}

void ShowDelayNumber(const SaverSettings* settings, HWND page, char (&text)[stringBufferSize]) {
    FormatDelay(settings, text);
    SendDlgItemMessageA(page, IDC_DELAY, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void SetUpDelay(const SaverSettings* settings, HWND page) {
    ShowControl(page, IDC_FIXED_PASSWORD, SW_HIDE);
    HWND unit = GetDlgItem(page, IDC_DELAY_UNIT);
    SendMessageA(unit, CB_RESETCONTENT, 0, 0);
    char text[stringBufferSize];
    for (UINT id : unitStrings) {
        if (LoadFrameworkString(id, text) > 0)
            SendMessageA(unit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageA(unit, CB_SETCURSEL, settings->passwordDelayIndex, 0);
    ShowDelayNumber(settings, page, text);
    SendDlgItemMessageA(page, IDC_DELAY_ARROWS, UDM_SETRANGE, 0, MAKELONG(highestDelayArrows, 0));
}

void SetUpSensitivity(const SaverSettings* settings, HWND page) {
    HWND list = GetDlgItem(page, IDC_SENSITIVITY);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    char text[stringBufferSize];
    for (UINT id : sensitivityStrings) {
        if (LoadFrameworkString(id, text) <= 0)
            continue;
        if (char* comma = strrchr(text, ','))
            *comma = '\0';
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessageA(list, CB_SETCURSEL, settings->mouseThresholdIndex, 0);
}

// A check box is offered only when the program allows its setting; otherwise it is hidden and disabled.
void SetUpCheckBox(HWND page, int id, INT32 checked, INT32 offered) {
    CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
    ShowControl(page, id, offered ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(page, id), offered ? TRUE : FALSE);
}

void SetUpControls(SaverSettings* settings, HWND page) {
    settings->initialising = 1;
    SetUpCorners(settings, page);
    SetUpAgentTexts(page);
    if (FixedPassword())
        SetUpFixedPassword(page);
    else
        SetUpDelay(settings, page);
    SetUpSensitivity(settings, page);
    SetUpCheckBox(page, IDC_MUTE_SOUND, settings->muteSound, currentPrefs.allowMuteSound);
    SetUpCheckBox(page, IDC_ACTIVE_CONFIG, settings->activeConfig, currentPrefs.allowActiveConfig);
    settings->initialising = 0;
}

// --- Reading the controls back ---

// Stores a value read from a control; true when it differs from the one held.
template <typename Value>
bool Store(Value* held, Value read) {
    if (*held == read)
        return false;
    *held = read;
    return true;
}

// Each reader takes back the one control the user changed and answers the value bits that now differ, so
// that what another program stored under the other values (a delay not in whole minutes, a threshold of its own,
// corners this page cannot show) stays as it is.
UINT ReadCorners(SaverSettings* settings, HWND page) {
    LONG style = GetWindowLongA(GetDlgItem(page, IDC_MONITOR), GWL_STYLE);
    bool changed = false;
    for (int corner = 0; corner < cornerCount; ++corner)
        changed |= Store(&settings->corners[corner], static_cast<BYTE>(CornerStateOf(style, corner)));
    return changed ? valueCorners : 0;
}

// A typed number is held to the range of the arrows: a negative delay stored as a huge unsigned number would
// switch the password off for as long as any saver runs.
UINT32 DelaySeconds(int typed, UINT32 unit) {
    if (typed < 0)
        typed = 0;
    if (typed > highestDelayArrows)
        typed = highestDelayArrows;
    UINT32 seconds = static_cast<UINT32>(typed);
    return unit == minutesIndex ? seconds * secondsPerMinute : seconds;
}

UINT ReadDelayNumber(SaverSettings* settings, HWND page) {
    char text[stringBufferSize] = {};
    SendDlgItemMessageA(page, IDC_DELAY, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    int typed = 0;
    if (!ReadNumber(text, &typed))
        return 0;
    return Store(&settings->passwordDelay, DelaySeconds(typed, settings->passwordDelayIndex)) ? valuePasswordDelay : 0;
}

// A new unit keeps the number shown: 60 seconds become 60 minutes.
UINT ReadDelayUnit(SaverSettings* settings, HWND page) {
    LRESULT unit = SendDlgItemMessageA(page, IDC_DELAY_UNIT, CB_GETCURSEL, 0, 0);
    if (unit == CB_ERR)
        return 0;
    UINT changed = Store(&settings->passwordDelayIndex, static_cast<UINT32>(unit)) ? valuePasswordDelayIndex : 0;
    return changed | ReadDelayNumber(settings, page);
}

UINT ReadSensitivity(SaverSettings* settings, HWND page) {
    LRESULT index = SendDlgItemMessageA(page, IDC_SENSITIVITY, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return 0;
    UINT changed = Store(&settings->mouseThresholdIndex, static_cast<UINT32>(index)) ? valueMouseThresholdIndex : 0;
    UINT stringIndex = settings->mouseThresholdIndex > highestSensitivityIndex ? highestSensitivityIndex
                                                                               : settings->mouseThresholdIndex;
    char text[stringBufferSize];
    if (LoadFrameworkString(IDS_SENSITIVITY_HIGH + stringIndex, text) <= 0)
        return changed;
    const char* comma = strrchr(text, ',');
    int threshold = 0;
    if (comma && ReadNumber(comma + 1, &threshold) && Store(&settings->mouseThreshold, static_cast<INT32>(threshold)))
        changed |= valueMouseThreshold;
    return changed;
}

UINT ReadCheckBox(HWND page, int id, INT32* value, UINT bit) {
    INT32 checked = (SendDlgItemMessageA(page, id, BM_GETSTATE, 0, 0) & BST_CHECKED) ? 1 : 0;
    return Store(value, checked) ? bit : 0;
}

// Only notifications that carry a change by the user are read back. The others (a control gaining or losing
// the focus, a list opening) come also as the page opens and closes, and must change nothing.
UINT ReadChangedControl(SaverSettings* settings, HWND page, int id, UINT code) {
    switch (id) {
        case IDC_MONITOR:
            // The monitor control's one notification, after every corner choice.
            return code == 0 ? ReadCorners(settings, page) : 0;
        case IDC_DELAY:
            return code == EN_CHANGE && !FixedPassword() ? ReadDelayNumber(settings, page) : 0;
        case IDC_DELAY_UNIT:
            return code == CBN_SELCHANGE && !FixedPassword() ? ReadDelayUnit(settings, page) : 0;
        case IDC_SENSITIVITY:
            return code == CBN_SELCHANGE ? ReadSensitivity(settings, page) : 0;
        case IDC_MUTE_SOUND:
            if (code != BN_CLICKED || !currentPrefs.allowMuteSound)
                return 0;
            return ReadCheckBox(page, IDC_MUTE_SOUND, &settings->muteSound, valueMuteSound);
        case IDC_ACTIVE_CONFIG:
            if (code != BN_CLICKED || !currentPrefs.allowActiveConfig)
                return 0;
            return ReadCheckBox(page, IDC_ACTIVE_CONFIG, &settings->activeConfig, valueActiveConfig);
        default:
            return 0;
    }
}

// Typed text that is not the delay in force (a number beyond the arrows, a negative one, no number at all) gives
// way to the stored number once the user is done with the box; while typing it stays, or the caret would jump.
// The new text is the page's own: its EN_CHANGE is no change by the user and is not read back, so that a delay
// shown rounded to whole minutes is not stored as that round number.
void ShowStoredDelay(SaverSettings* settings, HWND page) {
    if (FixedPassword())
        return;
    char typed[stringBufferSize] = {};
    SendDlgItemMessageA(page, IDC_DELAY, WM_GETTEXT, sizeof typed, reinterpret_cast<LPARAM>(typed));
    char stored[stringBufferSize];
    FormatDelay(settings, stored);
    if (strcmp(typed, stored) == 0)
        return;
    INT32 wasInitialising = settings->initialising;
    settings->initialising = 1;
    ShowDelayNumber(settings, page, stored);
    settings->initialising = wasInitialising;
}

// Tells the user once per sheet that the settings are not being kept; the sheet's result then reports it too.
void NoteWriteFailure(SaverSettings* settings, HWND page, LONG status) {
    if (status == ERROR_SUCCESS || settings->writeFailed)
        return;
    settings->writeFailed = 1;
    ShowSettingsNotSaved(GetParent(page));
}

// Writes the changed values, keeping first what they replace so that Cancel can put it back.
void StoreChangedValues(SaverSettings* settings, HWND page, UINT values) {
    settings->written.KeepOriginals(values);
    LONG status = WriteRegistryValues(settings, values);
    NoteWriteFailure(settings, page, status);
}

void ControlChanged(SaverSettings* settings, HWND page, int id, UINT code) {
    if (settings->initialising)
        return;
    if (id == IDC_DELAY && code == EN_KILLFOCUS) {
        ShowStoredDelay(settings, page);
        return;
    }
    UINT changed = ReadChangedControl(settings, page, id, code);
    if (!changed)
        return;
    TraceLine("Veltrix: GeneralDialog: a control has been changed. Doing registry stuff.");
    StoreChangedValues(settings, page, changed);
    NotifySettingsChange(settings, page, 0);
}

// --- Message handlers ---

INT_PTR OnInitDialog(HWND page, const PROPSHEETPAGEA* pageRecord) {
    TraceLine("Veltrix: GeneralDlgProc: WM_INITDIALOG. Setting up controls");
    if (!pageRecord || !pageRecord->lParam)
        return 1;
    auto* settings = reinterpret_cast<SaverSettings*>(pageRecord->lParam);
    SetWindowLongA(page, DWL_USER, reinterpret_cast<LONG>(settings));
    SetUpControls(settings, page);
    return 1;
}

INT_PTR OnDestroy() {
    TraceLine("Veltrix: GeneralDlgProc: WM_DESTROY - tidying up");
    // The program may end as soon as the sheet has gone; the other programs are told of OK first.
    FinishSystemNotice(systemNoticeWaitMs);
    return 1;
}

INT_PTR OnCommand(HWND page, WPARAM wParam, HWND control) {
    if (!control)
        return 0;
    SaverSettings* settings = PageSettings(page);
    if (!settings)
        return 0;
    ControlChanged(settings, page, LOWORD(wParam), HIWORD(wParam));
    return 1;
}

// The closing sheet's controls still hold the edited values and send commands as they lose the focus; from here
// on they are no user changes, or they would write the edited values again over what Cancel restored.
void StopReadingControls(SaverSettings* settings) {
    settings->initialising = 1;
}

INT_PTR OnReset(SaverSettings* settings, HWND page) {
    TraceLine("Veltrix: GeneralDlgProc: PSN_RESET - reverting back");
    StopReadingControls(settings);
    RevertValues(settings);
    // What the page wrote is put back as it was stored, not as this page would write it: a value in another form,
    // or one that was missing, comes back the same.
    if (settings->written.Any()) {
        NoteWriteFailure(settings, page, settings->written.RestoreOriginals());
        NotifySettingsChange(settings, page, 0);
    }
    return 1;
}

INT_PTR OnApply(SaverSettings* settings, HWND page) {
    TraceLine("Veltrix: GeneralDlgProc: PSN_APPLY - remembering current values");
    // OK taken from the keyboard leaves the focus in the delay box, which then never loses it before closing.
    ShowStoredDelay(settings, page);
    StopReadingControls(settings);
    RememberValues(settings);
    settings->written.Forget();
    NotifySettingsChange(settings, page, 1);
    return 1;
}

INT_PTR OnKillActive(SaverSettings* settings, HWND page) {
    TraceLine("Veltrix: GeneralDlgProc: PSN_KILLACTIVE - Validating. Everything is OK");
    // Leaving the page, by OK or for another page, ends the editing of the delay box too.
    ShowStoredDelay(settings, page);
    SetWindowLongA(page, DWL_MSGRESULT, 0);
    return 1;
}

INT_PTR OnSetActive(SaverSettings* settings) {
    TraceLine("Veltrix: GeneralDlgProc: PSN_SETACTIVE - nothing much");
    // A sheet that stayed open after an OK another page refused brings the user back here to edit again.
    settings->initialising = 0;
    return 1;
}

INT_PTR OnNotify(HWND page, const NMHDR* header) {
    SaverSettings* settings = PageSettings(page);
    if (!settings)
        return 1;
    switch (header->code) {
        case PSN_RESET:
            return OnReset(settings, page);
        case PSN_APPLY:
            return OnApply(settings, page);
        case PSN_KILLACTIVE:
            return OnKillActive(settings, page);
        case PSN_SETACTIVE:
            return OnSetActive(settings);
        default:
            return 0;
    }
}

void AskForHelp(HWND window, bool activeConfigOption, UINT command) {
    char file[MAX_PATH];
    if (ChooseHelpFile(file, activeConfigOption))
        helpCall(window, file, command, reinterpret_cast<ULONG_PTR>(generalHelpIds));
}

INT_PTR OnHelp(const HELPINFO* help) {
    TraceLine("Veltrix: GeneralDlgProc: WM_HELP");
    AskForHelp(static_cast<HWND>(help->hItemHandle), help->iCtrlId == IDC_ACTIVE_CONFIG, HELP_WM_HELP);
    return 1;
}

INT_PTR OnContextMenu(HWND clicked) {
    TraceLine("Veltrix: GeneralDlgProc: WM_CONTEXTMENU");
    AskForHelp(clicked, GetDlgCtrlID(clicked) == IDC_ACTIVE_CONFIG, HELP_CONTEXTMENU);
    return 1;
}

}  // namespace

void ShowSettingsNotSaved(HWND sheet) {
    char text[stringBufferSize];
    char caption[stringBufferSize];
    if (LoadFrameworkString(IDS_SETTINGS_NOT_SAVED, text) <= 0)
        lstrcpynA(text, "Your screen saver settings could not be saved.", sizeof text);
    if (LoadFrameworkString(IDS_SHEET_CAPTION, caption) <= 0)
        caption[0] = '\0';
    MessageBoxA(sheet, text, caption, MB_OK | MB_ICONWARNING);
}

INT_PTR CALLBACK GeneralDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(page, reinterpret_cast<const PROPSHEETPAGEA*>(lParam));
        case WM_DESTROY:
            return OnDestroy();
        case WM_COMMAND:
            return OnCommand(page, wParam, reinterpret_cast<HWND>(lParam));
        case WM_NOTIFY:
            return OnNotify(page, reinterpret_cast<const NMHDR*>(lParam));
        case WM_HELP:
            return OnHelp(reinterpret_cast<const HELPINFO*>(lParam));
        case WM_CONTEXTMENU:
            return OnContextMenu(reinterpret_cast<HWND>(wParam));
        default:
            return 0;
    }
}
