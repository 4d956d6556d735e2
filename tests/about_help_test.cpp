/*
 * Puts empty help files in chosen folders, then checks which path ChooseHelpFile answers and what
 * ScrHelp passes on to the help call. SetUp points the global helpCall at RecordHelp, which
 * appends each request to the shared requests list, and TearDown points it back at WinHelpA. The
 * expected paths are built by the same FolderOf that places the files, and its program folder
 * follows the global programInstance. The system and help folders are the machine's real ones, so
 * a run needs write access there.
 */
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/resources/resource_ids.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <string>
#include <vector>

namespace {

// Holds copies of the file name and the table, so a test can compare them after the call that
// supplied the pointers has returned.
struct HelpRequest {
    HWND window;
    std::string file;
    UINT command;
    std::vector<DWORD> table;  // the pairs up to and with the closing 0, 0
};
std::vector<HelpRequest> requests;

// Stands in for WinHelpA, so data must point to DWORD pairs closed by 0, 0; without that pair the
// loop would read past the table. The pair is stored before it is tested, so the closing zeros are
// recorded too: {id, 3105, 0, 0} takes two rounds and gives four entries.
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

enum class Place { ProgramFolder, SystemFolder, HelpFolder, CurrentDirectory };

// Help requests are recorded instead of opening WinHelp. Help files are put beside the program, in the system
// folder, in the Windows help folder or in the current directory (a folder of the test's own); each is removed
// again. A program that names its own help file is a copy of one in a folder of the test's own.
class Help : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        // Set afresh for each test, since UseProgramWithItsOwnHelpFile points it at a module that
        // TearDown unloads.
        programInstance = GetModuleHandleA(nullptr);
        helpCall = RecordHelp;
        requests.clear();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = std::string(temp) + "veltrix-help-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\current").c_str(), nullptr);
        CreateDirectoryA((folder + "\\program").c_str(), nullptr);
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, sizeof windows);
        // CreateDirectoryA answers 0 when the folder already exists, so the flag is true only if
        // this test made it, and TearDown then leaves an existing help folder alone.
        helpFolderMade = CreateDirectoryA((std::string(windows) + "\\help").c_str(), nullptr) != 0;
        GetCurrentDirectoryA(sizeof savedDirectory, savedDirectory);
        SetCurrentDirectoryA((folder + "\\current").c_str());
    }
    // The order matters: Windows won't remove a process's current directory or delete a loaded
    // DLL, and RemoveDirectoryA takes only empty folders. So the directory is restored and the
    // module freed first, then files go before their folders and inner folders before the outer
    // one.
    void TearDown() override {
        helpCall = WinHelpA;
        SetCurrentDirectoryA(savedDirectory);
        for (const std::string& file : putFiles) DeleteFileA(file.c_str());
        if (programModule)
            FreeLibrary(programModule);
        DeleteFileA((folder + "\\program\\program_dialogs.dll").c_str());
        RemoveDirectoryA((folder + "\\program").c_str());
        RemoveDirectoryA((folder + "\\current").c_str());
        RemoveDirectoryA(folder.c_str());
        if (helpFolderMade)
            RemoveDirectoryA(FolderOf(Place::HelpFolder).c_str());
        VeltrixTest::TearDown();
    }
    // The program folder is the module's path cut at its last backslash: C:\\a\\b.exe gives C:\\a.
    // Once programInstance is the copied DLL, the same call gives the test's own program folder.
    std::string FolderOf(Place place) const {
        char path[MAX_PATH] = "";
        switch (place) {
            case Place::ProgramFolder: {
                GetModuleFileNameA(programInstance, path, sizeof path);
                std::string program = path;
                return program.substr(0, program.find_last_of('\\'));
            }
            case Place::SystemFolder:
                GetSystemDirectoryA(path, sizeof path);
                return path;
            case Place::HelpFolder:
                GetWindowsDirectoryA(path, sizeof path);
                return std::string(path) + "\\help";
            case Place::CurrentDirectory:
                return folder + "\\current";
        }
        return "";
    }
    std::string PathIn(Place place, const char* name) const { return FolderOf(place) + "\\" + name; }
    void PutHelpFile(Place place, const char* name) {
        const std::string path = PathIn(place, name);
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A failed ASSERT leaves only this helper, not the calling test, and the path is then not
        // noted for removal.
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
        // The file was opened without sharing, so it must be closed before anything else can open
        // or delete it.
        CloseHandle(file);
        putFiles.push_back(path);
    }
    void RemovePutFiles() {
        for (const std::string& file : putFiles) DeleteFileA(file.c_str());
        putFiles.clear();
    }
    // A program that names its own help file, "fractal.hlp", in a folder of the test's own.
    void UseProgramWithItsOwnHelpFile() {
        // The copy, not the original, is loaded because the program folder is taken from the
        // module's path; the help files put beside it then land in a folder that TearDown removes.
        const std::string copy = folder + "\\program\\program_dialogs.dll";
        ASSERT_TRUE(CopyFileA(StandinPath("program_dialogs.dll").c_str(), copy.c_str(), FALSE));
        programModule = LoadLibraryA(copy.c_str());
        ASSERT_NE(programModule, nullptr);
        programInstance = programModule;
    }
    // Answers "(none)" when no file is chosen; "unchanged" would show that the call reported
    // success without writing a name.
    std::string Chosen(bool specialCase) {
        char file[MAX_PATH] = "unchanged";
        return ChooseHelpFile(file, specialCase) ? file : "(none)";
    }

    std::string folder;
    char savedDirectory[MAX_PATH] = "";
    bool helpFolderMade = false;
    std::vector<std::string> putFiles;
    // Null until the copied DLL is loaded; the case loop also reads it to load that DLL just once.
    HMODULE programModule = nullptr;
};

struct HelpFile {
    Place place;
    const char* name;
};

struct Expected {
    Place place;
    const char* name;
};

// ordinary is the path expected from Chosen(false), special the one from Chosen(true), with only
// the files in present put out.
struct HelpFileCase {
    const char* label;
    bool programNamesItsOwn;
    std::vector<HelpFile> present;
    Expected ordinary;
    Expected special;
};

TEST_F(Help, TheNamedFileFromTheProgramsOrSystemFoldersElseTheSystemsNeverOneInTheCurrentDirectory) {
    // A file that is not found is named where it belongs: the framework's beside the program, the system's in the
    // Windows help folder.
    const Expected systemsMissing = {Place::HelpFolder, "Zuzu!.HLP"};
    // Cases with programNamesItsOwn false must come first: after the first true one,
    // programInstance stays on the copied DLL for the rest of the loop.
    const HelpFileCase cases[] = {
        {"framework's file in the system folder",
         false,
         {{Place::SystemFolder, "veltrix.hlp"}},
         {Place::SystemFolder, "veltrix.hlp"},
         {Place::SystemFolder, "veltrix.hlp"}},
        {"framework's file in the help folder",
         false,
         {{Place::HelpFolder, "veltrix.hlp"}},
         {Place::HelpFolder, "veltrix.hlp"},
         {Place::HelpFolder, "veltrix.hlp"}},
        {"framework's file only in the current directory",
         false,
         {{Place::CurrentDirectory, "veltrix.hlp"}},
         systemsMissing,
         {Place::ProgramFolder, "veltrix.hlp"}},
        {"system's file in the system folder",
         false,
         {{Place::SystemFolder, "Zuzu!.HLP"}},
         {Place::SystemFolder, "Zuzu!.HLP"},
         {Place::ProgramFolder, "veltrix.hlp"}},
        {"system's file only in the current directory",
         false,
         {{Place::CurrentDirectory, "Zuzu!.HLP"}},
         systemsMissing,
         {Place::ProgramFolder, "veltrix.hlp"}},
        {"program's file beside it and in the system folder",
         true,
         {{Place::ProgramFolder, "fractal.hlp"}, {Place::SystemFolder, "fractal.hlp"}},
         {Place::ProgramFolder, "fractal.hlp"},
         {Place::ProgramFolder, "fractal.hlp"}},
        {"program's file only in the current directory",
         true,
         {{Place::CurrentDirectory, "fractal.hlp"}},
         systemsMissing,
         {Place::ProgramFolder, "fractal.hlp"}},
        {"program's file absent, the framework's present",
         true,
         {{Place::SystemFolder, "veltrix.hlp"}},
         systemsMissing,
         {Place::ProgramFolder, "fractal.hlp"}},
    };
    for (const HelpFileCase& test : cases) {
        SCOPED_TRACE(test.label);
        if (test.programNamesItsOwn && !programModule)
            UseProgramWithItsOwnHelpFile();
        for (const HelpFile& file : test.present) PutHelpFile(file.place, file.name);
        EXPECT_EQ(Chosen(false), PathIn(test.ordinary.place, test.ordinary.name));
        EXPECT_EQ(Chosen(true), PathIn(test.special.place, test.special.name));
        // Without this, a file put for one case would still be found in the next.
        RemovePutFiles();
    }
}

TEST_F(Help, ScrHelpAsksForTheControlsContextInTheChosenFile) {
    SetTracing(true);
    HWND page = CreateWindowExA(0, "STATIC", "page", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id, which the recorded table is expected
    // to begin with.
    HWND muteSound = CreateWindowExA(0, "BUTTON", "Mute Sound", WS_CHILD, 0, 0, 50, 10, page,
                                     reinterpret_cast<HMENU>(IDC_MUTE_SOUND), nullptr, nullptr);
    HWND activeConfig = CreateWindowExA(0, "BUTTON", "Allow", WS_CHILD, 0, 20, 50, 10, page,
                                        reinterpret_cast<HMENU>(IDC_ACTIVE_CONFIG), nullptr, nullptr);
    EXPECT_EQ(ScrHelp(muteSound, HELP_WM_HELP, 3105), TRUE);
    // Put between two requests for the same control, so the first falls back to the system's file
    // and the second finds this one.
    PutHelpFile(Place::SystemFolder, "veltrix.hlp");
    EXPECT_EQ(ScrHelp(muteSound, HELP_CONTEXTMENU, 3105), TRUE);
    RemovePutFiles();
    EXPECT_EQ(ScrHelp(activeConfig, HELP_WM_HELP, 3106), TRUE);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(requests.size(), 3u);
    const std::vector<DWORD> muteMap = {IDC_MUTE_SOUND, 3105, 0, 0};
    EXPECT_EQ(requests[0].window, muteSound);
    EXPECT_EQ(requests[0].file, PathIn(Place::HelpFolder, "Zuzu!.HLP"));
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(requests[0].table, muteMap);
    EXPECT_EQ(requests[1].file, PathIn(Place::SystemFolder, "veltrix.hlp"));
    EXPECT_EQ(requests[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(requests[1].table, muteMap);
    EXPECT_EQ(requests[2].window, activeConfig);
    EXPECT_EQ(requests[2].file, PathIn(Place::ProgramFolder, "veltrix.hlp")) << "even when that file is missing";
    EXPECT_EQ(requests[2].table, std::vector<DWORD>({IDC_ACTIVE_CONFIG, 3106, 0, 0}));
    EXPECT_TRUE(traces.Contains("Veltrix: calling ScrHelp"));
    DestroyWindow(page);
}

// The table runs from 3630 to 3643 without 3642: thirteen pairs and the closing zeros, 28 values,
// compared in order.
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
