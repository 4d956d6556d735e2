// The About box (which framework the saver is built on, and its version) and help for the configuration pages.
#include "framework/config/config.h"

#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/search_folders.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

BOOL(WINAPI* helpCall)(HWND window, LPCSTR file, UINT command, ULONG_PTR data) = WinHelpA;

// Pairs of control and help context, ended by 0, 0; the fixed password text has none.
// clang-format off
const DWORD generalHelpIds[] = {
    IDC_DISMISS_GROUP, 3101,      IDC_SENSITIVITY_LABEL, 3101,     IDC_SENSITIVITY, 3101,
    IDC_WAIT_LABEL, 3102,         IDC_DELAY, 3102,                 IDC_DELAY_ARROWS, 3102,
    IDC_DELAY_UNIT, 3102,         IDC_DELAY_LABEL, 3102,
    IDC_CORNERS_TEXT_AGENT, 3100, IDC_CORNERS_TEXT_NO_AGENT, 3100, IDC_MONITOR, 3100,
    IDC_MUTE_SOUND, 3105,         IDC_ACTIVE_CONFIG, 3106,
    0, 0,
};
// clang-format on

namespace {

// The active-configuration option is the framework's own feature: its help is only in the framework's file.
constexpr DWORD activeConfigHelpContext = 3106;

constexpr char frameworkVersion[] = VELTRIX_VERSION;
constexpr int versionGroupBoxId = IDC_ABOUT_GROUP;

BOOL OnAboutInitDialog(HWND dialog) {
    char version[49];
    GetFrameworkVersion(version, sizeof version);
    HWND groupBox = GetDlgItem(dialog, versionGroupBoxId);
    if (version[0] && groupBox) {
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

// The framework's help file name, the program's own string first.
bool LoadHelpFileName(char* file) {
    if (LoadStringA(programInstance, IDS_HELP_FILE, file, stringBufferSize) > 0)
        return true;
    return LoadFrameworkString(IDS_HELP_FILE, file) > 0;
}

// The full path of a help file found beside the program, in the system folder or in the Windows help folder.
// A help file can run commands, so one in the current directory is never used.
bool FindHelpFile(const char* name, char (&path)[MAX_PATH]) {
    const char* names[] = {name, nullptr};
    return FindInSearchFolders(names, true, path);
}

// Where a help file that is not found belongs: the help system then tells the user it is missing, instead of
// searching the current directory for the bare name.
void PathWhereItBelongs(const char* name, int folderIndex, char (&path)[MAX_PATH]) {
    char folder[MAX_PATH];
    if (!GetSearchFolder(folderIndex, true, folder) || !JoinFolderAndName(folder, name, path))
        lstrcpynA(path, name, MAX_PATH);
}

constexpr int programFolderIndex = 0;
constexpr int helpFolderIndex = 2;

}  // namespace

bool ChooseHelpFile(char (&file)[MAX_PATH], bool specialCase) {
    file[0] = '\0';
    char name[stringBufferSize];
    bool named = LoadHelpFileName(name);
    if (specialCase) {
        if (named && !FindHelpFile(name, file))
            PathWhereItBelongs(name, programFolderIndex, file);
        return named;
    }
    if (named && FindHelpFile(name, file))
        return true;
    if (LoadFrameworkString(IDS_SYSTEM_HELP_FILE, name) <= 0)
        return false;
    if (!FindHelpFile(name, file))
        PathWhereItBelongs(name, helpFolderIndex, file);
    return true;
}

int ScrHelp(HWND window, UINT command, DWORD helpContext) {
    EnsureInitialised();
    TraceLine("Veltrix: calling ScrHelp");
    DWORD helpMap[4] = {static_cast<DWORD>(GetWindowLongA(window, GWL_ID)), helpContext, 0, 0};
    char file[MAX_PATH];
    if (!ChooseHelpFile(file, helpContext == activeConfigHelpContext))
        return 0;
    return helpCall(window, file, command, reinterpret_cast<ULONG_PTR>(helpMap));
}

int GetFrameworkVersion(char* buffer, int maximum) {
    EnsureInitialised();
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
    if (ownAboutDialog) {
        return static_cast<int>(
            DialogBoxParamA(programInstance, MAKEINTRESOURCEA(IDD_PROGRAM_ABOUT), owner, AboutDlgProc, 0));
    }
    return static_cast<int>(DialogBoxParamA(frameworkInstance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutDlgProc, 0));
}
