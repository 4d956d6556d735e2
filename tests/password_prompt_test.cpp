// The password provider's prompt over the running full-screen saver, as the user sees it: read from the screen by
// another process while the prompt is up, and the saver's picture moving again once it has gone.
#include "support/full_screen_start.h"
#include "support/process_list.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <stdio.h>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD setUpWaitMs = 20000;
constexpr DWORD promptWaitMs = 10000;
constexpr DWORD boxGraceMs = 30000;  // longer than a test waits for the box; the runner answers it after that
constexpr char testsKey[] = "Software\\VeltrixTests";

// How the stand-in provider asks (its "PasswordPrompt" setting), and how the test finds and ends what it shows.
struct PromptKind {
    const char* name;
    DWORD setting;
    const char* windowClass;
};

void PrintTo(const PromptKind& kind, std::ostream* out) {
    *out << kind.name;
}

bool IsWhite(COLORREF colour) {
    return GetRValue(colour) >= 0xF0 && GetGValue(colour) >= 0xF0 && GetBValue(colour) >= 0xF0;
}

int WhitePixelsIn(const RECT& area) {
    ScreenPixels pixels = CaptureScreen(area);
    int white = 0;
    for (COLORREF colour : pixels.colours) white += IsWhite(colour) ? 1 : 0;
    return white;
}

class PasswordPrompt : public VeltrixTest, public ::testing::WithParamInterface<PromptKind> {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-prompt-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
        SettleCursorAt(300, 300);
    }
    void TearDown() override {
        // A prompt left up by a failed check goes, so that the saver can end.
        SetRegistryDword(testsKey, "PromptDone", 1);
        if (!child.Finished()) {
            if (HWND box = Prompt())
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            child.Terminate();
        }
        child.Wait();
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }

    // Starts the program full screen with the stand-in provider beside it, and returns once its picture is on the
    // screen and the credit flash has gone.
    HWND StartSaver() {
        std::string program = StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "prompt");
        ProcessOptions options;
        options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
        options.timeoutMs = 90000;
        options.boxGraceMs = boxGraceMs;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" /s", options));
        HWND saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
        if (!saver || !WaitForFullScreenPicture(child, saver, setUpWaitMs, true))
            return nullptr;
        return saver;
    }
    // The provider's prompt when it shows, else none.
    HWND Prompt() const {
        for (HWND window : TopLevelWindowsOf(child.ProcessId())) {
            char className[64] = "";
            GetClassNameA(window, className, sizeof className);
            if (lstrcmpA(className, GetParam().windowClass) == 0 && IsWindowVisible(window))
                return window;
        }
        return nullptr;
    }
    void EndPrompt(HWND prompt) {
        if (GetParam().setting == 2)
            PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        else
            SetRegistryDword(testsKey, "PromptDone", 1);
    }
    bool Logged(const char* text) const { return ReadTextFile(logPath).find(text) != std::string::npos; }
    void PressKeyOn(HWND saver) {
        SetForegroundWindow(saver);
        PressKey('Q');
    }

    ChildProcess child;
    std::string logPath;
};

// The prompt is up for a while, long enough for the saver to have drawn many frames at its pace: once it has shown,
// it is on the screen at its place, whole, in each of several looks. Once it has gone, the saver's frames go on and
// cover its place again; a second close with the password accepted ends the run.
TEST_P(PasswordPrompt, ShowsInFrontOfTheSaverAndTheFramesGoOnAfterIt) {
    SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
    SetRegistryDword(screenSaversKey, "Password Delay", 0);
    SetRegistryDword(testsKey, "PasswordAnswer", 0);
    SetRegistryDword(testsKey, "PasswordPrompt", GetParam().setting);
    HWND saver = StartSaver();
    ASSERT_NE(saver, nullptr);
    PressKeyOn(saver);
    HWND prompt = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (prompt = Prompt()) != nullptr || child.Finished(); }, promptWaitMs))
        << "the prompt never showed; the provider's log: " << ReadTextFile(logPath);
    ASSERT_NE(prompt, nullptr) << "the saver ended";
    const RECT place = ClientOnScreen(prompt);
    const int area = (place.right - place.left) * (place.bottom - place.top);
    ASSERT_GT(area, 0);
    // What a prompt of this kind shows of white when nothing covers it: all of the popup, the text panel of the
    // box (nine tenths of it under Wine).
    const int wanted = GetParam().setting == 2 ? area / 2 : area;
    int white = 0;
    EXPECT_TRUE(PumpUntil([&] { return (white = WhitePixelsIn(place)) >= wanted; }, promptWaitMs))
        << "the prompt never showed whole: " << white << " of its " << area << " pixels white";
    for (int look = 0; look < 4; ++look) {
        Sleep(250);
        white = WhitePixelsIn(place);
        printf("look %d: %d of the prompt's %d pixels white\n", look, white, area);
        EXPECT_GE(white, wanted) << "look " << look << ": the prompt is drawn over";
    }

    EXPECT_TRUE(Logged("prompt up")) << ReadTextFile(logPath);
    EndPrompt(prompt);
    ASSERT_TRUE(PumpUntil([&] { return Logged("prompt down") || child.Finished(); }, promptWaitMs));
    ASSERT_FALSE(child.Finished()) << "a refused password must keep the saver running";
    EXPECT_TRUE(
        PumpUntil([&] { return ScreenChanges(saverScreen) && WhitePixelsIn(place) < wanted / 2; }, promptWaitMs))
        << "the saver's frames must cover the prompt's place again";

    SetRegistryDword(testsKey, "PasswordPrompt", 0);
    SetRegistryDword(testsKey, "PasswordAnswer", 1);
    PressKeyOn(saver);
    EXPECT_TRUE(PumpUntil([&] { return child.Finished(); }, windowWaitMs)) << "the accepted password ends the run";
    ProcessResult result = child.Wait();
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(result.boxes.empty()) << "the runner answered a box the test should have answered";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PasswordPrompt,
                         ::testing::Values(PromptKind{"WhitePopup", 1, "VeltrixPasswordPrompt"},
                                           PromptKind{"MessageBox", 2, "#32770"}),
                         [](const ::testing::TestParamInfo<PromptKind>& info) { return std::string(info.param.name); });

}  // namespace
