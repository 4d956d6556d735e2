// The separate preview program named on the command line: found when it runs, started from the current directory
// when it does not, and each of the messages the user gets when it cannot serve; the real program, both builds.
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
    for (int attempt = 0; attempt < 10; ++attempt) {
        HWND window = PreviewProgramWindow();
        if (!window)
            return;
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
        if (process) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    }
}

class PreviewProgram : public VeltrixTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { EndPreviewPrograms(); }
    void TearDown() override {
        EndPreviewPrograms();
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
    // Runs the saver with the argument; once its preview is in the preview program's child, closes the program,
    // which ends the preview. What the saver did, and whether its preview was seen there.
    ProcessResult RunUntilPreviewShows(const std::string& program, const std::string& argument, bool* previewSeen,
                                       const std::vector<std::string>& environment = {}) {
        ProcessOptions options;
        options.environment = environment;
        options.timeoutMs = 30000;
        ChildProcess child;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" " + argument, options));
        HWND preview = nullptr;
        PumpUntil(
            [&] {
                HWND window = PreviewProgramWindow();
                HWND host = window ? GetWindow(window, GW_CHILD) : nullptr;
                preview = host ? FindWindowExA(host, nullptr, "KeScreenSaverClass", nullptr) : nullptr;
                return preview != nullptr || child.Finished();
            },
            previewWaitMs);
        *previewSeen = preview != nullptr;
        if (HWND window = PreviewProgramWindow())
            PostMessageA(window, WM_CLOSE, 0, 0);
        return child.Wait();
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, PreviewProgram, ::testing::Values("product", "testbuild"));

TEST_P(PreviewProgram, ItsNameInAnyCaseStartsItAndThePreviewShowsInItsChild) {
    const std::string program = Staged(true);
    for (const char* argument : {"/p Kalvene", "/P KALVENE", "/pkalvene", "/p Kalvene extra", "-p kalvene"}) {
        SCOPED_TRACE(argument);
        bool previewSeen = false;
        ProcessResult result = RunUntilPreviewShows(program, argument, &previewSeen);
        EXPECT_TRUE(previewSeen) << "the preview is drawn in the preview program's first child";
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u) << "the preview ends with its host";
        EXPECT_TRUE(result.boxes.empty());
        EndPreviewPrograms();
    }
}

TEST_P(PreviewProgram, ARunningOneIsUsedAndNoOtherIsStarted) {
    const std::string program = Staged(true);
    const std::string previewProgram = program.substr(0, program.find_last_of('\\')) + "\\kalvene";
    ChildProcess running;
    ASSERT_TRUE(running.Start(previewProgram, "kalvene"));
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
    const LauncherFailure failures[] = {
        {"not present", false, "",
         "Kalvene was not present: and there was an error attempting to load it. Check that an up-to-date version is "
         "in the current path."},
        {"no answer", true, "busy",
         "Kalvene was succesfully loaded, but didn't seem to respond. Try again, or try loading it separately."},
        {"no window", true, "nowindow", "Kalvene could not be found."},
        {"no child", true, "nochild", "Kalvene was there, but not its child. Check you have the latest version."},
    };
    for (const LauncherFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        const std::string program = Staged(failure.withPreviewProgram);
        ProcessOptions options;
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
    const std::vector<std::string> arguments = {"/p 1234", "/p Kalvenes", "/p " + std::string(300, 'k')};
    for (const std::string& argument : arguments) {
        SCOPED_TRACE(argument.substr(0, 20));
        ProcessResult result = RunProcess(program, "\"" + program + "\" " + argument);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u) << "no window to draw in";
        EXPECT_TRUE(result.boxes.empty());
        EXPECT_EQ(PreviewProgramWindow(), nullptr) << "nothing was started";
    }
}

}  // namespace
