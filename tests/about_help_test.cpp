#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/resources/resource_ids.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <string>
#include <vector>

namespace {

struct HelpRequest {
    HWND window;
    std::string file;
    UINT command;
    std::vector<DWORD> table;  // the pairs up to and with the closing 0, 0
};
std::vector<HelpRequest> requests;

BOOL WINAPI RecordHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
    HelpRequest request = {window, file, command, {}};
    for (const DWORD* pair = reinterpret_cast<const DWORD*>(data);; pair += 2) {
        request.table.push_back(pair[0]);
        request.table.push_back(pair[1]);
        if (!pair[0] && !pair[1])
            break;
    }
    requests.push_back(request);
    return TRUE;
}

// Help requests are recorded instead of opening WinHelp; the help files are looked for from a folder of the test's
// own, the current directory.
class Help : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        programInstance = GetModuleHandleA(nullptr);
        helpCall = RecordHelp;
        requests.clear();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "veltrix-help-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
        SetCurrentDirectoryA(folder.c_str());
    }
    void TearDown() override {
        helpCall = WinHelpA;
        SetCurrentDirectoryA(savedDirectory);
        for (const char* name : {"veltrix.hlp", "fractal.hlp"}) DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
        if (programModule)
            FreeLibrary(programModule);
        VeltrixTest::TearDown();
    }
    void PutHelpFile(const char* name) {
        HANDLE file = CreateFileA((folder + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        CloseHandle(file);
    }
    // A program that names its own help file, "fractal.hlp".
    void UseProgramWithItsOwnHelpFile() {
        programModule = LoadLibraryA(StandinPath("program_dialogs.dll").c_str());
        ASSERT_NE(programModule, nullptr);
        programInstance = programModule;
    }
    std::string Chosen(bool specialCase) {
        char file[stringBufferSize] = "unchanged";
        return ChooseHelpFile(file, specialCase) ? file : "(none)";
    }

    std::string folder;
    char savedDirectory[MAX_PATH] = "";
    HMODULE programModule = nullptr;
};

struct HelpFileCase {
    const char* name;
    bool programNamesItsOwn;
    const char* present;  // the help file found on disk, or none
    const char* ordinary;
    const char* special;
};

TEST_F(Help, TheFrameworksFileWhenItIsThereElseTheSystemsTheActiveConfigurationOptionAlwaysTheFrameworks) {
    const HelpFileCase cases[] = {
        {"framework's file present", false, "veltrix.hlp", "veltrix.hlp", "veltrix.hlp"},
        {"framework's file absent", false, nullptr, "Zuzu!.HLP", "veltrix.hlp"},
        {"program's file present", true, "fractal.hlp", "fractal.hlp", "fractal.hlp"},
        {"program's file absent, the framework's present", true, "veltrix.hlp", "Zuzu!.HLP", "fractal.hlp"},
    };
    for (const HelpFileCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.programNamesItsOwn && !programModule)
            UseProgramWithItsOwnHelpFile();
        if (test.present)
            PutHelpFile(test.present);
        EXPECT_EQ(Chosen(false), test.ordinary);
        EXPECT_EQ(Chosen(true), test.special);
        if (test.present)
            DeleteFileA((folder + "\\" + test.present).c_str());
    }
}

TEST_F(Help, ScrHelpAsksForTheControlsContextInTheChosenFile) {
    SetTracing(true);
    HWND page = CreateWindowExA(0, "STATIC", "page", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND muteSound = CreateWindowExA(0, "BUTTON", "Mute Sound", WS_CHILD, 0, 0, 50, 10, page,
                                     reinterpret_cast<HMENU>(IDC_MUTE_SOUND), nullptr, nullptr);
    HWND activeConfig = CreateWindowExA(0, "BUTTON", "Allow", WS_CHILD, 0, 20, 50, 10, page,
                                        reinterpret_cast<HMENU>(IDC_ACTIVE_CONFIG), nullptr, nullptr);
    EXPECT_EQ(ScrHelp(muteSound, HELP_WM_HELP, 3105), TRUE);
    PutHelpFile("veltrix.hlp");
    EXPECT_EQ(ScrHelp(muteSound, HELP_CONTEXTMENU, 3105), TRUE);
    DeleteFileA((folder + "\\veltrix.hlp").c_str());
    EXPECT_EQ(ScrHelp(activeConfig, HELP_WM_HELP, 3106), TRUE);
    ASSERT_EQ(requests.size(), 3u);
    const std::vector<DWORD> muteMap = {IDC_MUTE_SOUND, 3105, 0, 0};
    EXPECT_EQ(requests[0].window, muteSound);
    EXPECT_EQ(requests[0].file, "Zuzu!.HLP");
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(requests[0].table, muteMap);
    EXPECT_EQ(requests[1].file, "veltrix.hlp");
    EXPECT_EQ(requests[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(requests[1].table, muteMap);
    EXPECT_EQ(requests[2].window, activeConfig);
    EXPECT_EQ(requests[2].file, "veltrix.hlp") << "even when that file is missing";
    EXPECT_EQ(requests[2].table, std::vector<DWORD>({IDC_ACTIVE_CONFIG, 3106, 0, 0}));
    EXPECT_TRUE(traces.Contains("Veltrix: calling ScrHelp"));
    DestroyWindow(page);
}

TEST_F(Help, TheGeneralPagesTableCoversEveryControlButTheFixedPasswordText) {
    const std::vector<DWORD> expected = {
        3630, 3101, 3631, 3101, 3632, 3101, 3633, 3102, 3634, 3102, 3635, 3102, 3636, 3102,
        3637, 3102, 3638, 3100, 3639, 3100, 3640, 3100, 3641, 3105, 3643, 3106, 0,    0,
    };
    std::vector<DWORD> table;
    for (const DWORD* pair = generalHelpIds;; pair += 2) {
        table.insert(table.end(), {pair[0], pair[1]});
        if (!pair[0] && !pair[1])
            break;
    }
    EXPECT_EQ(table, expected);
}

}  // namespace
