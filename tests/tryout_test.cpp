// The try-out program as a saver author uses it, driven from outside as a user would: it shows any saver's /p
// preview on its monitor picture, runs the saver's settings and full screen from its buttons, shows how each run
// ended, starts the preview again afterwards and leaves no saver running when it is closed.
#include "framework/tryout/tryout_window.h"
#include "support/config_sheet.h"
#include "support/process_list.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD drawingWaitMs = 20000;  // a Direct3D preview's set-up on a loaded machine
constexpr DWORD runEndWaitMs = 15000;

std::string TryoutProgram() {
    return WindowsPath(VELTRIX_PRODUCT_DIR "/veltrix_tryout.exe");
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string Number(HWND window) {
    return std::to_string(reinterpret_cast<UINT_PTR>(window));
}

std::string FileNameOf(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
}

RECT ScreenRectOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// The text a control of another process shows.
std::string TextOf(HWND control) {
    char text[300] = "";
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    return text;
}

// The processes of the saver's file that the program started.
std::vector<DWORD> SaversStartedBy(DWORD parentId, const std::string& saverFileName) {
    std::vector<ListedProcess> listed;
    std::vector<DWORD> found;
    if (ListProcessesNamed(saverFileName.c_str(), &listed))
        for (const ListedProcess& process : listed)
            if (process.parentId == parentId)
                found.push_back(process.processId);
    return found;
}

class Tryout : public VeltrixTest {
protected:
    void TearDown() override {
        // Closed as a user closes it, so that it ends its preview; whatever it started and left is ended here.
        if (IsWindow(window))
            PostMessageA(window, WM_CLOSE, 0, 0);
        PumpUntil([&] { return tryout.Finished(); }, 10000);
        tryout.Terminate();
        tryout.Wait();
        for (DWORD processId : SaversStartedBy(tryoutId, saverFileName))
            if (HANDLE left = OpenProcess(PROCESS_TERMINATE, FALSE, processId)) {
                TerminateProcess(left, 1);
                CloseHandle(left);
            }
        VeltrixTest::TearDown();
    }

    // Starts the program with the saver and waits for its window.
    bool StartWith(const std::string& saver, const std::vector<std::string>& environment = {}) {
        saverFileName = FileNameOf(saver);
        ProcessOptions options;
        options.environment = environment;
        if (!tryout.Start(TryoutProgram(), Quoted(TryoutProgram()) + " " + Quoted(saver), options))
            return false;
        tryoutId = tryout.ProcessId();
        window = tryout.WaitForWindow(TRYOUT_CLASS, nullptr, windowWaitMs);
        // The window is set up once it tells of its first preview.
        return window && PumpUntil([&] { return !TextOf(Control(tryoutPreviewStatusId)).empty(); }, windowWaitMs);
    }

    HWND Control(int id) const { return GetDlgItem(window, id); }

    // Waits until the preview window on the monitor holds a window of the saver again.
    HWND WaitForSaverInTheMonitor() {
        HWND saverWindow = nullptr;
        PumpUntil(
            [&] {
                saverWindow = GetWindow(Control(tryoutPreviewId), GW_CHILD);
                return saverWindow != nullptr || tryout.Finished();
            },
            windowWaitMs);
        return saverWindow;
    }

    std::string PreviewRunsLine() const {
        return "Veltrix try-out: The preview (/p " + Number(Control(tryoutPreviewId)) + ") runs";
    }

    ChildProcess tryout;
    DWORD tryoutId = 0;
    HWND window = nullptr;
    std::string saverFileName;
};

// --- The preview on the monitor picture ---

struct SaverCase {
    const char* name;
    std::string (*path)();
};

class TryoutPreview : public Tryout, public ::testing::WithParamInterface<SaverCase> {};

INSTANTIATE_TEST_SUITE_P(Savers, TryoutPreview,
                         ::testing::Values(SaverCase{"Fractal", ProductProgram},
                                           SaverCase{"GdiLines",
                                                     [] { return ExampleSaverPath("gdi_lines", "gdi_lines.scr"); }}),
                         [](const ::testing::TestParamInfo<SaverCase>& info) { return info.param.name; });

TEST_P(TryoutPreview, ShowsTheSaversPreviewOnTheScreenOfTheMonitorPicture) {
    ASSERT_TRUE(StartWith(GetParam().path()));
    HWND preview = Control(tryoutPreviewId);
    RECT client = {};
    GetClientRect(preview, &client);
    EXPECT_EQ(client.right, tryoutPreviewWidth);
    EXPECT_EQ(client.bottom, tryoutPreviewHeight);
    const RECT place = ScreenRectOf(preview), monitor = ScreenRectOf(Control(tryoutMonitorId));
    RECT common;
    IntersectRect(&common, &place, &monitor);
    EXPECT_TRUE(EqualRect(&common, &place)) << "the preview sits on the monitor picture";

    EXPECT_TRUE(tryout.WaitForTrace(PreviewRunsLine(), windowWaitMs));
    ASSERT_NE(WaitForSaverInTheMonitor(), nullptr) << "the saver made its preview in the window it was given";
    ScreenPixels seen;
    PumpUntil(
        [&] {
            seen = CaptureScreen(place);
            return seen.LitIn(place) > 100 || tryout.Finished();
        },
        drawingWaitMs);
    EXPECT_GT(seen.LitIn(place), 100) << "the saver's picture on the monitor's black screen";
    EXPECT_TRUE(PumpUntil([&] { return ScreenChanges(place); }, drawingWaitMs)) << "the preview animates";
    // Left of the screen, the monitor's frame: the picture, not black.
    const RECT frame = {place.left - 8, place.top + 20, place.left - 4, place.bottom - 20};
    const ScreenPixels around = CaptureScreen(frame);
    EXPECT_EQ(around.CountOf(frame, RGB(0, 0, 0)), 0);
}

// --- Settings: /c:<window>, and what its exit code means ---

struct SettingsCase {
    const char* name;
    std::string (*saver)();
    std::vector<std::string> environment;
    int button;  // the sheet's button pressed; 0: the saver shows no sheet
    const char* ending;
};

void PrintTo(const SettingsCase& test, std::ostream* out) {
    *out << test.name;
}

std::string GdiLines() {
    return ExampleSaverPath("gdi_lines", "gdi_lines.scr");
}

std::string CallbackSaver() {
    return TestSaverPath("callback_saver.scr");
}

class TryoutSettings : public Tryout, public ::testing::WithParamInterface<SettingsCase> {};

INSTANTIATE_TEST_SUITE_P(
    ExitCodes, TryoutSettings,
    ::testing::Values(
        SettingsCase{"Ok", GdiLines, {}, PSBTN_OK, "ended with 1: OK"},
        SettingsCase{"Cancel", GdiLines, {}, PSBTN_CANCEL, "ended with 0: Cancel"},
        // A configuration callback that answers 2, the failure code, without a sheet.
        SettingsCase{
            "Failure", CallbackSaver, {"VELTRIX_CALLBACKS=all", "VELTRIX_ANSWER=2"}, 0, "ended with 2: failure"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST_P(TryoutSettings, RunsTheSaversConfigurationAndShowsHowItEnded) {
    const SettingsCase& test = GetParam();
    ASSERT_TRUE(StartWith(test.saver(), test.environment));
    ASSERT_TRUE(tryout.WaitForTrace(PreviewRunsLine(), windowWaitMs));

    PostMessageA(Control(tryoutSettingsId), BM_CLICK, 0, 0);
    if (test.button) {
        HWND sheet = nullptr;
        PumpUntil(
            [&] {
                sheet = FindWindowA(nullptr, configSheetTitle);
                return sheet != nullptr;
            },
            windowWaitMs);
        ASSERT_NE(sheet, nullptr) << "the saver's sheet";
        EXPECT_EQ(SaversStartedBy(tryoutId, saverFileName).size(), 1u) << "the preview ended before the sheet opened";
        PostMessageA(sheet, PSM_PRESSBUTTON, test.button, 0);
    }
    const std::string result = "Settings (/c:" + Number(window) + ") " + test.ending;
    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: " + result, runEndWaitMs));
    EXPECT_EQ(TextOf(Control(tryoutResultId)), result);
    EXPECT_NE(WaitForSaverInTheMonitor(), nullptr) << "the preview runs again";
}

// A saver killed while its sheet is up never gives back the window the sheet disabled.
TEST_F(Tryout, ASaverEndedOverItsSheetLeavesTheWindowUsable) {
    ASSERT_TRUE(StartWith(GdiLines()));
    ASSERT_TRUE(tryout.WaitForTrace(PreviewRunsLine(), windowWaitMs));
    PostMessageA(Control(tryoutSettingsId), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return FindWindowA(nullptr, configSheetTitle) != nullptr; }, windowWaitMs));
    const std::vector<DWORD> savers = SaversStartedBy(tryoutId, saverFileName);
    ASSERT_EQ(savers.size(), 1u);
    HANDLE saver = OpenProcess(PROCESS_TERMINATE, FALSE, savers[0]);
    ASSERT_NE(saver, nullptr);
    TerminateProcess(saver, 3);
    CloseHandle(saver);

    const std::string result = "Settings (/c:" + Number(window) + ") ended with 3";
    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: " + result, runEndWaitMs));
    EXPECT_EQ(TextOf(Control(tryoutResultId)), result);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_TRUE(IsWindowEnabled(Control(tryoutSettingsId)));
    EXPECT_NE(WaitForSaverInTheMonitor(), nullptr) << "the preview runs again";
}

// --- Preview: /s, ended by a key ---

TEST_F(Tryout, PreviewRunsTheSaverFullScreenAndShowsItsExitCode) {
    SettleCursorAt(300, 300);
    ASSERT_TRUE(StartWith(GdiLines()));
    ASSERT_TRUE(tryout.WaitForTrace(PreviewRunsLine(), windowWaitMs));

    PostMessageA(Control(tryoutFullScreenId), BM_CLICK, 0, 0);
    HWND fullScreen = nullptr;
    PumpUntil(
        [&] {
            fullScreen = FindWindowA("KeScreenSaverClass", "SaverWindow");
            return fullScreen != nullptr && IsWindowVisible(fullScreen);
        },
        windowWaitMs);
    ASSERT_NE(fullScreen, nullptr) << "the full-screen saver";
    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: Preview (/s) runs", windowWaitMs));
    // Once it draws, below the credit flash at the top of the screen: the saver is set up and takes input.
    const RECT lower = {0, GetSystemMetrics(SM_CYSCREEN) / 3, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN)};
    EXPECT_TRUE(PumpUntil([&] { return CaptureScreen(lower).LitIn(lower) > 200; }, drawingWaitMs));
    SetForegroundWindow(fullScreen);
    PressKey('Q');

    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: Preview (/s) ended with 2", runEndWaitMs));
    EXPECT_EQ(TextOf(Control(tryoutResultId)), "Preview (/s) ended with 2");
    EXPECT_FALSE(IsWindow(fullScreen));
    EXPECT_NE(WaitForSaverInTheMonitor(), nullptr) << "the preview runs again";
}

// --- Its own end, and savers it cannot start ---

TEST_F(Tryout, ClosingItEndsItsPreviewAndLeavesNoSaverRunning) {
    ASSERT_TRUE(StartWith(GdiLines()));
    ASSERT_NE(WaitForSaverInTheMonitor(), nullptr);
    ASSERT_EQ(SaversStartedBy(tryoutId, saverFileName).size(), 1u);

    PostMessageA(window, WM_CLOSE, 0, 0);
    ProcessResult result = tryout.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(PumpUntil([&] { return SaversStartedBy(tryoutId, saverFileName).empty(); }, runEndWaitMs))
        << "no saver process left";
}

TEST_F(Tryout, ASaverThatCannotBeStartedIsReportedAndTheWindowStays) {
    const std::string missing = WindowsPath(VELTRIX_PRODUCT_DIR "/no_such_saver.scr");
    ASSERT_TRUE(StartWith(missing));
    const std::string previewLine = "The preview (/p " + Number(Control(tryoutPreviewId)) +
                                    ") could not be started (error " + std::to_string(ERROR_FILE_NOT_FOUND) + ")";
    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: " + previewLine, windowWaitMs));

    PostMessageA(Control(tryoutSettingsId), BM_CLICK, 0, 0);
    const std::string settingsLine = "Settings (/c:" + Number(window) + ") could not be started (error " +
                                     std::to_string(ERROR_FILE_NOT_FOUND) + ")";
    EXPECT_TRUE(tryout.WaitForTrace("Veltrix try-out: " + settingsLine, windowWaitMs));
    EXPECT_EQ(TextOf(Control(tryoutResultId)), settingsLine);
    EXPECT_TRUE(IsWindowEnabled(Control(tryoutSettingsId))) << "the buttons can be used again";
    EXPECT_FALSE(tryout.Finished());
}

TEST_F(Tryout, WithoutASaverItSaysHowToUseItAndEndsWithTwo) {
    ProcessResult result = RunProcess(TryoutProgram(), Quoted(TryoutProgram()));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(result.boxes[0].text, "Give the path of the screen saver to try: veltrix_tryout.exe <saver.scr>");
}

}  // namespace
