// The configuration dialog: a hidden modal host dialog that runs the property sheet from its initialisation. The
// host gives the sheet an owner the framework controls, carries its icon, keeps the sheet's own procedure while the
// About item is hooked into its system menu, and routes the General page's notices to the running saver and to
// previews inside monitor controls.
#include "framework/config/config.h"
#include "framework/config/options_page.h"

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/prefs.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

#include <stddef.h>

// The sheet is given the first, smallest forms of its records, which every version of the system takes.
static_assert(offsetof(PROPSHEETHEADERA, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK) == 40,
              "the sheet's header is 40 bytes");
static_assert(sizeof(PROPSHEETPAGEA_V1) == 40, "a page record is 40 bytes");

namespace {

constexpr DWORD sheetFlags = PSH_USEHICON | PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK;
static_assert(sheetFlags == 0x18A, "icon by handle, pages by record, no Apply, with a callback");

constexpr UINT32 noticeToOwner = 0x8000;
constexpr UINT32 noticeToPreviews = 0x4000;
constexpr char dialogClassName[] = "Dialog";
// The framework's failure result, which configuration mode returns as its exit code.
constexpr int sheetFailedResult = 2;

// The sheet's icons, tried in the program's module, then the framework's, the program's icon first.
struct IconSource {
    HINSTANCE* module;
    UINT id;
};
const IconSource iconSearch[4] = {
    {&programInstance, IDI_PROGRAM},
    {&frameworkInstance, IDI_PROGRAM},
    {&programInstance, IDI_FRAMEWORK},
    {&frameworkInstance, IDI_FRAMEWORK},
};

HICON LoadBigIcon() {
    for (const IconSource& source : iconSearch) {
        if (HICON icon = LoadIconA(*source.module, MAKEINTRESOURCEA(source.id)))
            return icon;
    }
    return nullptr;
}

HICON LoadSmallIcon() {
    for (const IconSource& source : iconSearch) {
        HANDLE icon = LoadImageA(*source.module, MAKEINTRESOURCEA(source.id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
        if (icon)
            return static_cast<HICON>(icon);
    }
    return nullptr;
}

// The host's icons for the length of its life. The big one is loaded first and destroyed last: the members are
// destroyed in the reverse of their order here.
class HostIcons {
public:
    explicit HostIcons(HWND host) : big_(LoadBigIcon()), small_(LoadSmallIcon()) {
        if (big_)
            SendMessageA(host, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_.get()));
    }
    HICON ForSheet() const { return small_ ? small_.get() : big_.get(); }

private:
    LoadedIcon big_;
    LoadedIcon small_;
};

void LoadSheetCaption(char* caption) {
    if (LoadStringA(programInstance, IDS_SHEET_CAPTION, caption, stringBufferSize) <= 0)
        LoadFrameworkString(IDS_SHEET_CAPTION, caption);
}

PROPSHEETPAGEA_V1* SheetPages(PROPSHEETHEADERA* header) {
    return reinterpret_cast<PROPSHEETPAGEA_V1*>(const_cast<PROPSHEETPAGEA*>(header->ppsp));
}

void FillGeneralPage(PROPSHEETPAGEA_V1* page, SaverSettings* settings) {
    *page = PROPSHEETPAGEA_V1();
    page->dwSize = PROPSHEETPAGEA_V1_SIZE;
    page->hInstance = frameworkInstance;
    page->pszTemplate = MAKEINTRESOURCEA(IDD_GENERAL_PAGE);
    page->pfnDlgProc = GeneralDlgProc;
    page->lParam = reinterpret_cast<LPARAM>(settings);
}

void FillProgramPage(PROPSHEETPAGEA_V1* page) {
    *page = PROPSHEETPAGEA_V1();
    page->dwSize = PROPSHEETPAGEA_V1_SIZE;
    page->hInstance = programInstance;
    page->pszTemplate = MAKEINTRESOURCEA(IDD_PROGRAM_PAGE);
    page->pfnDlgProc = UserPageProc;
}

void FillHeader(PROPSHEETHEADERA* header, HWND host, HICON icon, const char* caption, PROPSHEETPAGEA_V1* pages) {
    *header = PROPSHEETHEADERA();
    header->dwSize = PROPSHEETHEADERA_V1_SIZE;
    header->dwFlags = sheetFlags;
    header->hwndParent = host;
    header->hInstance = programInstance;
    header->hIcon = icon;
    header->pszCaption = caption;
    header->nPages = 1;
    header->nStartPage = 0;
    header->ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages);
    header->pfnCallback = SheetCallback;
}

BOOL OnHostInitDialog(HWND host, ConfigHostParam* param) {
    SetWindowLongA(host, GWL_USERDATA, reinterpret_cast<LONG>(param));
    SetWindowLongA(host, DWL_USER, 0);
    char caption[stringBufferSize];
    LoadSheetCaption(caption);
    int result;
    {
        HostIcons icons(host);
        SaverSettings settings;
        OptionsPage options;
        // The General page, the page of the declared options, and room for the program's own.
        PROPSHEETPAGEA_V1 pages[3] = {};
        FillGeneralPage(&pages[0], &settings);
        PROPSHEETHEADERA header;
        FillHeader(&header, host, icons.ForSheet(), caption, pages);
        options.AddTo(&header);
        TraceLine("Veltrix: DoConfigDialog: about to ExecuteUserDialog");
        result = saverHooks.runConfigSheet ? saverHooks.runConfigSheet(host, &header) : RunConfigSheet(host, &header);
        TraceLine("Veltrix: DoConfigDialog: completed ExecuteUserDialog... cleaning up");
        // An OK over settings that could not be stored is no success: the caller gets the failure result.
        if ((settings.writeFailed || options.WriteFailed()) && result > 0)
            result = sheetFailedResult;
    }
    HWND parent = GetParent(host);
    if (parent && IsWindow(parent))
        SetForegroundWindow(parent);
    EndDialog(host, result);
    return TRUE;
}

// The notice comes from the General page, but another program can send the host the message with any number for
// it: one that cannot be read, names no window for its sheet or carries no settings record of ours is not passed
// on, as the running saver and the previews would read it in turn.
bool IsOwnNotice(const SettingsNotice* notice) {
    if (!notice || IsBadReadPtr(notice, sizeof *notice))
        return false;
    return IsWindow(notice->sheet) && IsOwnSnapshot(notice->snapshot);
}

BOOL OnHostSettingsChanged(HWND host, const SettingsNotice* notice) {
    const ConfigHostParam* param = HostParamOf(host);
    if (!param)
        return TRUE;
    if (!IsOwnNotice(notice)) {
        TraceLine("Veltrix: DoConfigDialog: SCRM_SETTINGSCHANGED: not a settings notice of ours, so ignoring it");
        return TRUE;
    }
    bool toOwner = (notice->code & noticeToOwner) != 0;
    bool toPreviews = (notice->code & noticeToPreviews) != 0;
    if (!toOwner && !toPreviews)
        toOwner = toPreviews = true;
    // Only a running saver under the configuration takes the values; a control panel parent would not know them.
    if (param->mode == 0)
        toOwner = false;
    if (toOwner)
        SendMessageA(GetParent(host), SCRM_SETTINGSCHANGED, notice->code, reinterpret_cast<LPARAM>(notice->snapshot));
    if (toPreviews && !currentPrefs.noMonitorNotify)
        ForwardToPreviews(notice->sheet, notice);
    return TRUE;
}

void AddAboutItem(HWND sheet) {
    char text[stringBufferSize];
    if (LoadFrameworkString(IDS_ABOUT_MENU_ITEM, text) <= 0)
        return;
    HMENU menu = GetSystemMenu(sheet, FALSE);
    if (!menu)
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDS_ABOUT_MENU_ITEM, text);
}

WNDPROC SavedSheetProc(HWND sheet) {
    return reinterpret_cast<WNDPROC>(GetWindowLongA(GetParent(sheet), DWL_USER));
}

BOOL CALLBACK ForwardToPreview(HWND window, LPARAM lParam) {
    char className[49];
    if (!GetClassNameA(window, className, sizeof className))
        return TRUE;
    // "Dialog" windows need no enumeration of their own: this one already visits every descendant, and a second
    // pass through them would hand their previews each notice twice.
    if (lstrcmpA(className, MONITOR_CLASS) != 0)
        return TRUE;
    HWND previewHost = GetWindow(window, GW_CHILD);
    HWND preview = previewHost ? GetWindow(previewHost, GW_CHILD) : nullptr;
    if (preview) {
        const auto* notice = reinterpret_cast<const SettingsNotice*>(lParam);
        SendMessageA(preview, SCRM_SETTINGSCHANGED, notice->code, reinterpret_cast<LPARAM>(notice->snapshot));
    }
    return TRUE;
}

}  // namespace

const ConfigHostParam* HostParamOf(HWND host) {
    return reinterpret_cast<const ConfigHostParam*>(GetWindowLongA(host, GWL_USERDATA));
}

int DoConfigDialog(HWND parent, int mode) {
    TraceLine("Veltrix: DoConfigDialog: starting...");
    ConfigHostParam param = {mode, 0};
    param.result = static_cast<int>(DialogBoxParamA(frameworkInstance, MAKEINTRESOURCEA(IDD_CONFIG_HOST), parent,
                                                    ConfigHostDlgProc, reinterpret_cast<LPARAM>(&param)));
    TraceLine("Veltrix: ~DoConfigDialog.");
    return param.result;
}

INT_PTR CALLBACK ConfigHostDlgProc(HWND host, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnHostInitDialog(host, reinterpret_cast<ConfigHostParam*>(lParam));
        case SCRM_SETTINGSCHANGED:
            return OnHostSettingsChanged(host, reinterpret_cast<const SettingsNotice*>(lParam));
        default:
            return FALSE;
    }
}

int RunConfigSheet(HWND /*host*/, PROPSHEETHEADERA* header) {
    if (configPageProc) {
        FillProgramPage(&SheetPages(header)[header->nPages]);
        ++header->nPages;
        header->nStartPage = 1;
    }
    return static_cast<int>(PropertySheetA(header));
}

INT_PTR CALLBACK UserPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The program's template may carry OK and Cancel of its own; inside the sheet they are hidden and inert.
        ShowWindow(GetDlgItem(page, IDCANCEL), SW_HIDE);
        ShowWindow(GetDlgItem(page, IDOK), SW_HIDE);
        EnableWindow(GetDlgItem(page, IDCANCEL), FALSE);
        EnableWindow(GetDlgItem(page, IDOK), FALSE);
    }
    return configPageProc ? configPageProc(page, message, wParam, lParam) : FALSE;
}

int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM /*lParam*/) {
    if (message != PSCB_INITIALIZED || currentPrefs.noAboutMenu)
        return 0;
    AddAboutItem(sheet);
    LONG ownProc = SetWindowLongA(sheet, GWL_WNDPROC, reinterpret_cast<LONG>(SheetSubclassProc));
    SetWindowLongA(GetParent(sheet), DWL_USER, ownProc);
    return 0;
}

LRESULT CALLBACK SheetSubclassProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC ownProc = SavedSheetProc(sheet);
    if (message == WM_DESTROY && ownProc)
        SetWindowLongA(sheet, GWL_WNDPROC, reinterpret_cast<LONG>(ownProc));
    if (message == WM_SYSCOMMAND && wParam == IDS_ABOUT_MENU_ITEM && saverHooks.showAbout)
        saverHooks.showAbout(sheet);
    if (ownProc)
        return CallWindowProcA(ownProc, sheet, message, wParam, lParam);
    return DefWindowProcA(sheet, message, wParam, lParam);
}

void ForwardToPreviews(HWND window, const SettingsNotice* notice) {
    EnumChildWindows(window, ForwardToPreview, reinterpret_cast<LPARAM>(notice));
}
