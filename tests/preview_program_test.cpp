// The separate preview program named on the command line: found when it runs, started from the saver's folder or
// the system folder (never the current directory) when it does not, and each of the messages the user gets when
// it cannot serve; the real program, both builds.
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD previewWaitMs = 15000;

// The preview program's window, if one runs.
HWND PreviewProgramWindow() {
    return FindWindowA("kalvene", nullptr);
}

// Ends every running preview program: a started one keeps running after the saver, as it would for a user.
void EndPreviewPrograms() {
    // Each pass ends the owner of one window, so several running programs go one after another.
    // The limit of ten keeps a process that cannot be opened or ended from holding the loop for
    // ever.
    for (int attempt = 0; attempt < 10; ++attempt) {
        HWND window = PreviewProgramWindow();
        if (!window)
            return;
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        // SYNCHRONIZE is needed for the wait below, PROCESS_TERMINATE alone would not allow it.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
        if (process) {
            TerminateProcess(process, 0);
            // TerminateProcess returns before the process is gone. Without the wait the next pass
            // could find the same window again, and the program's file could still be locked
            // against deletion.
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
}

class PreviewProgram : public VeltrixTest, public ::testing::WithParamInterface<const char*> {
protected:
    // A preview program already running would be used in place of the one a test stages.
    void SetUp() override { EndPreviewPrograms(); }
    void TearDown() override {
        // The files go before the folders, because RemoveDirectoryA removes only empty ones.
        RemovePutFiles();
        for (const std::string& folder : madeFolders) RemoveDirectoryA(folder.c_str());
        DeleteFileA(LogPath().c_str());
        VeltrixTest::TearDown();
    }
    std::string ProgramPath() const {
        return std::string(GetParam()) == "product" ? ProductProgram() : TestBuildProgram();
    }
    // The saver staged in a folder of its own, which is its current directory when it runs; with the preview
    // program beside it or not.
    std::string Staged(bool withPreviewProgram) const {
        std::vector<std::string> standins;
        if (withPreviewProgram)
            standins.push_back(StandinPath("kalvene"));
        return StageProgram(ProgramPath(), standins, withPreviewProgram ? "kalvene" : "nokalvene");
    }
    // A fresh, empty folder of the test's own, for the run's current directory.
    std::string OtherFolder(const char* name) {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        // The process id keeps test programs running at the same time out of each other's folders.
        const std::string folder = std::string(temp) + "veltrix-" + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        madeFolders.push_back(folder);
        return folder;
    }
    // Copies the stand-in preview program to the path; it is removed again at the end of the test.
    void PutPreviewProgram(const std::string& path) {
        // A failed assertion here leaves only this helper, not the calling test. The path is
        // recorded after the copy has succeeded, so a failed copy is not listed for deletion.
        ASSERT_TRUE(CopyFileA(StandinPath("kalvene.exe").c_str(), path.c_str(), FALSE)) << path;
        putFiles.push_back(path);
    }
    // The same path for every test of this process, so a test that compares the log has to start
    // without an old one.
    std::string LogPath() const {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        return std::string(temp) + "veltrix-kalvene-" + std::to_string(GetCurrentProcessId()) + ".log";
    }
    static std::string SystemFolder() {
        char folder[MAX_PATH];
        GetSystemDirectoryA(folder, sizeof folder);
        return folder;
    }
    void RemovePutFiles() {
        // Windows does not delete the file of a running program, so the programs end first.
        EndPreviewPrograms();
        for (const std::string& file : putFiles) DeleteFileA(file.c_str());
        putFiles.clear();
    }
    std::vector<std::string> putFiles;
    std::vector<std::string> madeFolders;

    // Runs the saver with the argument; once its preview is in the preview program's child, closes the program,
    // which ends the preview. What the saver did, and whether its preview was seen there.
    ProcessResult RunUntilPreviewShows(const std::string& program, const std::string& argument, bool* previewSeen,
                                       const std::vector<std::string>& environment = {},
                                       const std::string& workingDirectory = "") {
        ProcessOptions options;
        options.environment = environment;
        options.workingDirectory = workingDirectory;
        // Twice the wait for the preview, which leaves the saver time to end after the window has
        // been closed.
        options.timeoutMs = 30000;
        ChildProcess child;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" " + argument, options));
        HWND preview = nullptr;
        PumpUntil(
            [&] {
                // The preview sits two levels down: the program's top window, its first child as
                // the host, and the saver's window inside that. Each step can still be missing
                // while the programs start, so each poll begins again from the top.
                HWND window = PreviewProgramWindow();
                HWND host = window ? GetWindow(window, GW_CHILD) : nullptr;
                preview = host ? FindWindowExA(host, nullptr, "KeScreenSaverClass", nullptr) : nullptr;
                // A saver that has already ended will show no preview, so the wait stops early.
                return preview != nullptr || child.Finished();
            },
            previewWaitMs);
        *previewSeen = preview != nullptr;
        // Closed even when no preview was seen, so that a saver still waiting on its host can end.
        // Posting does not wait for the other program to handle the message.
        if (HWND window = PreviewProgramWindow())
            PostMessageA(window, WM_CLOSE, 0, 0);
        return child.Wait();
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, PreviewProgram, ::testing::Values("product", "testbuild"));

TEST_P(PreviewProgram, ItsNameInAnyCaseStartsItAndThePreviewShowsInItsChild) {
    const std::string program = Staged(true);
    // Covers mixed, upper and lower case, no space after the switch, a further word after the
    // name, and a dash for the slash.
    for (const char* argument : {"/p Kalvene", "/P KALVENE", "/pkalvene", "/p Kalvene extra", "-p kalvene"}) {
        SCOPED_TRACE(argument);
        bool previewSeen = false;
        ProcessResult result = RunUntilPreviewShows(program, argument, &previewSeen);
        EXPECT_TRUE(previewSeen) << "the preview is drawn in the preview program's first child";
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u) << "the preview ends with its host";
        EXPECT_TRUE(result.boxes.empty());
        // The next argument must start the program itself, not find the one from this round.
        EndPreviewPrograms();
    }
}

struct Installed {
    const char* label;
    bool inSystemFolder;  // else beside the saver
    const char* fileName;
};

TEST_P(PreviewProgram, OneBesideTheSaverOrInTheSystemFolderIsStartedWithOrWithoutItsExtension) {
    const Installed places[] = {
        {"beside the saver, no extension", false, "kalvene"},
        {"beside the saver, .exe", false, "kalvene.exe"},
        {"in the system folder, .exe", true, "kalvene.exe"},
        {"in the system folder, no extension", true, "kalvene"},
    };
    const std::string program = Staged(false);
    const std::string saverFolder = program.substr(0, program.find_last_of('\\'));
    // The current directory is neither of the two places searched, so a copy that runs was found
    // through its folder and not through a relative name.
    const std::string elsewhere = OtherFolder("elsewhere");
    for (const Installed& place : places) {
        SCOPED_TRACE(place.label);
        const std::string installed = (place.inSystemFolder ? SystemFolder() : saverFolder) + "\\" + place.fileName;
        PutPreviewProgram(installed);
        // The log path stays the same from round to round; a line left by the previous copy would
        // spoil the exact comparison below.
        DeleteFileA(LogPath().c_str());
        bool previewSeen = false;
        ProcessResult result =
            RunUntilPreviewShows(program, "/p Kalvene", &previewSeen, {"VELTRIX_STANDIN_LOG=" + LogPath()}, elsewhere);
        EXPECT_TRUE(previewSeen);
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_TRUE(result.boxes.empty()) << (result.boxes.empty() ? "" : result.boxes[0].text);
        std::string log = ReadTextFile(LogPath());
        // Windows paths ignore case, and the saver may spell the folder differently from the test,
        // so both sides are lowered before they are compared.
        CharLowerBuffA(&log[0], static_cast<DWORD>(log.size()));
        std::string expected = installed;
        CharLowerBuffA(&expected[0], static_cast<DWORD>(expected.size()));
        // Equality with the whole log fails for a copy at another path and also for a second line
        // from a second start.
        EXPECT_EQ(log, "kalvene ran: " + expected + "\n") << "that copy ran, once";
        // Removed within the loop, otherwise a copy from an earlier place could be started in a
        // later round.
        RemovePutFiles();
    }
}

TEST_P(PreviewProgram, OneInTheCurrentDirectoryIsNeverStarted) {
    const std::string program = Staged(false);
    const std::string current = OtherFolder("planted");
    // Both spellings are planted, since the saver accepts the name with and without its extension.
    PutPreviewProgram(current + "\\kalvene");
    PutPreviewProgram(current + "\\kalvene.exe");
    ProcessOptions options;
    options.workingDirectory = current;
    options.environment = {"VELTRIX_STANDIN_LOG=" + LogPath()};
    ProcessResult result = RunProcess(program, "\"" + program + "\" /p Kalvene", options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    // An assertion rather than an expectation, because the next line reads the first box.
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text,
              "Kalvene was not present: and there was an error attempting to load it. Check that an up-to-date "
              "version is in the saver's own folder or in the system folder.");
    EXPECT_EQ(ReadTextFile(LogPath()), "") << "the planted program did not run";
}

TEST_P(PreviewProgram, ARunningOneIsUsedAndNoOtherIsStarted) {
    // A copy also lies beside the saver, so starting a second one would be possible here.
    const std::string program = Staged(true);
    const std::string previewProgram = program.substr(0, program.find_last_of('\\')) + "\\kalvene";
    ChildProcess running;
    ASSERT_TRUE(running.Start(previewProgram, "kalvene"));
    // The child is awaited as well as the window: the saver needs it as the host for its preview.
    ASSERT_TRUE(
        PumpUntil([] { return PreviewProgramWindow() && GetWindow(PreviewProgramWindow(), GW_CHILD); }, previewWaitMs));
    const DWORD runningId = running.ProcessId();
    ProcessOptions options;
    ChildProcess saver;
    ASSERT_TRUE(saver.Start(program, "\"" + program + "\" /p Kalvene", options));
    HWND host = GetWindow(PreviewProgramWindow(), GW_CHILD);
    EXPECT_TRUE(PumpUntil([&] { return FindWindowExA(host, nullptr, "KeScreenSaverClass", nullptr) != nullptr; },
                          previewWaitMs));
    DWORD ownerId = 0;
    // Asked before the close below, while the window still exists. The process id tells the
    // running program from a second copy, whose window would have the same class.
    GetWindowThreadProcessId(PreviewProgramWindow(), &ownerId);
    EXPECT_EQ(ownerId, runningId) << "the running program is the one used";
    PostMessageA(PreviewProgramWindow(), WM_CLOSE, 0, 0);
    ProcessResult result = saver.Wait();
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
    running.Wait();
}

struct LauncherFailure {
    const char* label;
    bool withPreviewProgram;
    const char* mode;  // VELTRIX_KALVENE_MODE of the started program
    const char* message;
};

TEST_P(PreviewProgram, EachFailureTellsTheUserAndEndsWithTwo) {
    // One row for each stage at which the launch can stop: no file to start, a program that does
    // not respond, one without its window, and one whose window has no child.
    const LauncherFailure failures[] = {
        {"not present", false, "",
         "Kalvene was not present: and there was an error attempting to load it. Check that an up-to-date version is "
         "in the saver's own folder or in the system folder."},
        {"no answer", true, "busy",
         "Kalvene was succesfully loaded, but didn't seem to respond. Try again, or try loading it separately."},
        {"no window", true, "nowindow", "Kalvene could not be found."},
        {"no child", true, "nochild", "Kalvene was there, but not its child. Check you have the latest version."},
    };
    for (const LauncherFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        const std::string program = Staged(failure.withPreviewProgram);
        ProcessOptions options;
        // Set for the saver and inherited by the preview program it starts. In the first row
        // nothing starts, so the empty mode has no reader.
        options.environment = {std::string("VELTRIX_KALVENE_MODE=") + failure.mode};
        ProcessResult result = RunProcess(program, "\"" + program + "\" /p Kalvene", options);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u);
        ASSERT_EQ(result.boxes.size(), 1u);
        EXPECT_EQ(result.boxes[0].text, failure.message);
        EXPECT_EQ(result.boxes[0].caption, "Kalvene");
        EndPreviewPrograms();
    }
}

TEST_P(PreviewProgram, OtherArgumentsAreNotItsNameAndShowNothing) {
    const std::string program = Staged(true);
    // A number, the name with one letter too many, which a comparison of only the first seven
    // letters would accept, and a word of 300 letters, longer than MAX_PATH.
    const std::vector<std::string> arguments = {"/p 1234", "/p Kalvenes", "/p " + std::string(300, 'k')};
    for (const std::string& argument : arguments) {
        // Cuts the long argument down to its switch and 17 letters in the failure output.
        SCOPED_TRACE(argument.substr(0, 20));
        ProcessResult result = RunProcess(program, "\"" + program + "\" " + argument);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u) << "no window to draw in";
        EXPECT_TRUE(result.boxes.empty());
        EXPECT_EQ(PreviewProgramWindow(), nullptr) << "nothing was started";
    }
}

}  // namespace
