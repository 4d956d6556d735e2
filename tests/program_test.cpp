// The real program, started as the system starts a screen saver: exact command lines, exit codes, windows, traces.
#include "framework/resources/resource_ids.h"
#include "support/config_sheet.h"
#include "support/process_list.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/veltrix_test.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>

namespace {

// Every program test runs against the product build and against the test build of the same sources.
class Program : public VeltrixTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string ProgramPath() const {
        return std::string(GetParam()) == "product" ? ProductProgram() : TestBuildProgram();
    }
    std::string Quoted() const { return "\"" + ProgramPath() + "\""; }
    // A window of ours for the program's preview, as the system's preview monitor would be.
    static HWND MakePreviewHost() {
        return CreateWindowExA(0, "STATIC", "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 160, 130,
                               nullptr, nullptr, nullptr, nullptr);
    }
    // The preview the child made inside the host, or none once the child has ended or the time is over.
    HWND WaitForPreview(HWND host, const ChildProcess& child) {
        HWND preview = nullptr;
        PumpUntil(
            [&] {
                preview = FindWindowExA(host, nullptr, "KeScreenSaverClass", "SaverPreview");
                return preview != nullptr || child.Finished();
            },
            10000);
        return preview;
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, Program, ::testing::Values("product", "testbuild"));

int VisibleWindowsOf(DWORD processId) {
    int visible = 0;
    for (HWND window : TopLevelWindowsOf(processId)) visible += IsWindowVisible(window) != FALSE;
    return visible;
}

class FailingCommandLine : public VeltrixTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailingCommandLine, EndsWithTwoAndShowsNothing) {
    std::string commandLine = "\"" + ProductProgram() + "\" " + GetParam();
    ChildProcess child;
    ASSERT_TRUE(child.Start(ProductProgram(), commandLine));
    int mostVisible = 0;
    while (!child.Finished()) {
        mostVisible = std::max(mostVisible, VisibleWindowsOf(child.ProcessId()));
        Sleep(5);
    }
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
    EXPECT_EQ(mostVisible, 0);
    EXPECT_TRUE(result.Traced("Veltrix: closing process..."));
}

// 12345 names no window on this desktop.
INSTANTIATE_TEST_SUITE_P(Lines, FailingCommandLine,
                         ::testing::Values("/x", "/?", "/p", "/p abc", "/p:", "/p 12345", "-/l : 12345", "/"));

TEST_P(Program, UnclosedQuoteAroundItsPathEndsWithTwo) {
    ProcessResult result = RunProcess(ProgramPath(), "\"" + ProgramPath() + " /s");
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

TEST_P(Program, FullScreenOpensTheTopmostSaverWindowAndEndsWithTwo) {
    ChildProcess child;
    ASSERT_TRUE(child.Start(ProgramPath(), Quoted() + " /s"));
    HWND saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", 10000);
    ASSERT_NE(saver, nullptr);
    // The window may be found while it is still in its WM_CREATE, before it shows.
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(saver) != FALSE; }, 5000));
    RECT bounds;
    GetWindowRect(saver, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(bounds.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(GetWindowLongA(saver, GWL_EXSTYLE) & WS_EX_TOPMOST);
    PostMessageA(saver, WM_CLOSE, 0, 0);
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.Traced("Veltrix: closing process..."));
    EXPECT_TRUE(result.Traced("Veltrix: successfully unregistered controls"));
}

TEST_P(Program, PreviewFillsTheGivenWindow) {
    HWND host = MakePreviewHost();
    ASSERT_NE(host, nullptr);
    RECT outer;
    GetWindowRect(host, &outer);
    ChildProcess child;
    ASSERT_TRUE(child.Start(ProgramPath(), Quoted() + " /p " + std::to_string(reinterpret_cast<UINT_PTR>(host))));
    HWND preview = WaitForPreview(host, child);
    ASSERT_NE(preview, nullptr);
    RECT bounds;
    GetWindowRect(preview, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, outer.right - outer.left);
    EXPECT_EQ(bounds.bottom - bounds.top, outer.bottom - outer.top);
    POINT origin = {0, 0};
    ClientToScreen(host, &origin);
    EXPECT_EQ(bounds.left, origin.x);
    EXPECT_EQ(bounds.top, origin.y);
    DestroyWindow(host);  // takes the preview with it: the run ends
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
}

TEST_P(Program, TheDesktopIsNoPlaceForAPreview) {
    ProcessOptions options;
    options.timeoutMs = 20000;
    ChildProcess child;
    ASSERT_TRUE(child.Start(
        ProgramPath(), Quoted() + " /p " + std::to_string(reinterpret_cast<UINT_PTR>(GetDesktopWindow())), options));
    bool previewSeen = false;
    PumpUntil(
        [&] {
            previewSeen = previewSeen || FindWindowA("KeScreenSaverClass", "SaverPreview") != nullptr;
            return child.Finished();
        },
        options.timeoutMs);
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut) << "the run ends by itself";
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_FALSE(previewSeen) << "no preview was made in the desktop";
    EXPECT_TRUE(result.boxes.empty());
}

LRESULT CALLBACK PlainHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_P(Program, APreviewInAWindowOfTheMonitorsHostClassEndsWithIt) {
    // A window of ours under the class name of the host the framework makes inside its monitor control.
    WNDCLASSA hostClass = {};
    hostClass.lpfnWndProc = PlainHostProc;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    hostClass.lpszClassName = "VeltrixMonitorWindowClass";
    RegisterClassA(&hostClass);
    HWND host = CreateWindowExA(0, "VeltrixMonitorWindowClass", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 160,
                                130, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    ProcessOptions options;
    options.timeoutMs = 20000;
    ChildProcess child;
    ASSERT_TRUE(
        child.Start(ProgramPath(), Quoted() + " /p " + std::to_string(reinterpret_cast<UINT_PTR>(host)), options));
    ASSERT_NE(WaitForPreview(host, child), nullptr);
    DestroyWindow(host);
    PumpUntil([&] { return child.Finished(); }, options.timeoutMs);
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut) << "the run ends with its host";
    EXPECT_EQ(result.exitCode, 2u);
    UnregisterClassA("VeltrixMonitorWindowClass", GetModuleHandleA(nullptr));
}

// The preview of another process, read back from the screen: the host paints its client area in a colour of
// its own and leaves the preview's place to the preview.
class PreviewOnScreen : public Program {
protected:
    static constexpr COLORREF hostColour = RGB(90, 120, 200);
    static constexpr COLORREF coverColour = RGB(200, 40, 160);
    static constexpr DWORD drawingWaitMs = 20000;

    void TearDown() override {
        if (cover)
            DestroyWindow(cover);
        if (IsWindow(host))
            DestroyWindow(host);
        Program::TearDown();
    }
    // Starts the program's preview in a host of ours and waits for the preview window; its place on the screen.
    bool StartPreview() {
        host = MakePlainWindow(hostColour, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, {100, 100, 360, 300});
        if (!host || !child.Start(ProgramPath(), Quoted() + " /p " + std::to_string(reinterpret_cast<UINT_PTR>(host))))
            return false;
        HWND preview = WaitForPreview(host, child);
        if (!preview)
            return false;
        GetClientRect(preview, &place);
        MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&place), 2);
        return true;
    }
    // Frames show in the part of the preview: mostly the black of the picture, and points, where the host only
    // ever shows its own colour.
    static bool ShowsFrames(const ScreenPixels& seen, const RECT& part) {
        const int area = (part.right - part.left) * (part.bottom - part.top);
        const int black = seen.CountOf(part, RGB(0, 0, 0));
        const int points = seen.LitIn(part) - seen.CountOf(part, hostColour);
        return black > area / 4 && points > 100;
    }
    std::string Describe(const ScreenPixels& seen, const RECT& part) const {
        return "black " + std::to_string(seen.CountOf(part, RGB(0, 0, 0))) + ", host colour " +
               std::to_string(seen.CountOf(part, hostColour)) + ", other " +
               std::to_string(seen.LitIn(part) - seen.CountOf(part, hostColour)) + " of " +
               std::to_string((part.right - part.left) * (part.bottom - part.top));
    }
    // Captures the preview's place until the condition holds or the time is over; the last capture.
    template <typename Condition>
    ScreenPixels CaptureUntil(Condition holds, DWORD timeoutMs) {
        ScreenPixels seen;
        PumpUntil(
            [&] {
                seen = CaptureScreen(place);
                return holds(seen) || child.Finished();
            },
            timeoutMs);
        return seen;
    }
    void EndPreview() {
        DestroyWindow(host);  // takes the preview with it: the run ends
        ProcessResult result = child.Wait();
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u);
    }

    HWND host = nullptr;
    HWND cover = nullptr;
    ChildProcess child;
    RECT place = {};
};

INSTANTIATE_TEST_SUITE_P(Builds, PreviewOnScreen, ::testing::Values("product", "testbuild"));

TEST_P(PreviewOnScreen, FramesReachTheScreenInsideTheHost) {
    ASSERT_TRUE(StartPreview());
    ScreenPixels seen =
        CaptureUntil([&](const ScreenPixels& pixels) { return ShowsFrames(pixels, place); }, drawingWaitMs);
    EXPECT_TRUE(ShowsFrames(seen, place)) << Describe(seen, place);
    EXPECT_EQ(seen.CountOf(place, hostColour), 0) << "the whole preview is drawn";
    EndPreview();
}

TEST_P(PreviewOnScreen, AWindowAboveThePreviewKeepsItsPixels) {
    ASSERT_TRUE(StartPreview());
    const int middleX = (place.left + place.right) / 2, middleY = (place.top + place.bottom) / 2;
    const RECT open = {place.left, place.top, middleX, place.bottom};
    ASSERT_TRUE(ShowsFrames(
        CaptureUntil([&](const ScreenPixels& pixels) { return ShowsFrames(pixels, open); }, drawingWaitMs), open));
    // Over the upper right quarter of the preview, and beyond it.
    cover = MakePlainWindow(coverColour, WS_POPUP, {middleX, place.top - 20, place.right + 40, middleY});
    ASSERT_NE(cover, nullptr);
    const RECT covered = {middleX, place.top, place.right, middleY};
    const int coveredArea = (covered.right - covered.left) * (covered.bottom - covered.top);
    ScreenPixels seen = CaptureUntil(
        [&](const ScreenPixels& pixels) { return pixels.CountOf(covered, coverColour) == coveredArea; }, 5000);
    ASSERT_EQ(seen.CountOf(covered, coverColour), coveredArea) << "the window above shows";
    // The preview goes on drawing about every 5 ms: none of its frames may reach the covered part.
    for (int look = 0; look < 20; ++look) {
        Sleep(25);
        PumpMessages();
        seen = CaptureScreen(place);
        ASSERT_EQ(seen.CountOf(covered, coverColour), coveredArea) << "look " << look;
    }
    EXPECT_TRUE(ShowsFrames(seen, open)) << Describe(seen, open);
    EndPreview();
}

TEST_P(Program, HexadecimalWindowNumberIsAccepted) {
    HWND host = MakePreviewHost();
    char number[32];
    wsprintfA(number, "0x%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(host)));
    ChildProcess child;
    ASSERT_TRUE(child.Start(ProgramPath(), Quoted() + " /p:" + number));
    HWND preview = WaitForPreview(host, child);
    EXPECT_NE(preview, nullptr);
    DestroyWindow(host);
    EXPECT_EQ(child.Wait().exitCode, 2u);
}

struct ConfigurationArgument {
    const char* argument;
    bool ownedByTheForegroundWindow;
};

TEST_P(Program, ConfigurationModeOpensTheSheetUntilTheUserCancelsIt) {
    HWND foreground = CreateWindowExA(0, "STATIC", "display properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                      100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(foreground);
    PumpMessages();
    HWND expectedOwner = GetForegroundWindow();
    const ConfigurationArgument cases[] = {{"", false}, {"   ", false}, {" /c", true}, {" /c:1234", true}};
    for (const ConfigurationArgument& test : cases) {
        SCOPED_TRACE(test.argument);
        ChildProcess child;
        ASSERT_TRUE(child.Start(ProgramPath(), Quoted() + test.argument));
        LRESULT tabCount = 0;
        bool hostShown = true;
        HWND hostParent = nullptr;
        {
            // The sheet's host disables the window it is owned by, which is ours: keep answering its messages.
            const int sheetsSeen = DriveSheetsUntilTheChildEnds(child, [&](HWND sheet) {
                HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
                tabCount = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
                hostShown = IsWindowVisible(GetParent(sheet));
                hostParent = GetParent(GetParent(sheet));
            });
            EXPECT_EQ(sheetsSeen, 1) << "the sheet shows";
        }
        EXPECT_EQ(tabCount, 1) << "the General page alone";
        EXPECT_FALSE(hostShown);
        EXPECT_EQ(hostParent, test.ownedByTheForegroundWindow ? expectedOwner : nullptr);
        ProcessResult result = child.Wait();
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0u) << "a cancelled sheet";
        EXPECT_TRUE(result.Traced("Veltrix: DoConfigDialog: starting..."));
        EXPECT_TRUE(result.boxes.empty());
        SetForegroundWindow(foreground);
        PumpMessages();
    }
    DestroyWindow(foreground);
}

DWORD StoredSetting(const char* name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(screenSaversKey, name, &type, &data) || data.size() != sizeof(DWORD))
        return 0xFFFFFFFF;
    return *reinterpret_cast<const DWORD*>(data.data());
}

struct SheetEnd {
    const char* label;
    int button;                              // PSBTN_OK or PSBTN_CANCEL
    DWORD delay, thresholdIndex, threshold;  // what the registry holds once the program has ended
};

// The user edits the delay and the sensitivity in the program's own sheet, then presses OK or Cancel: every edit
// is in the registry at once, OK keeps them and Cancel puts back what the user had, also against the commands the
// closing sheet's controls still send.
TEST_P(Program, ConfigurationEditsAreStoredAtOnceKeptByOkAndUndoneByCancel) {
    const SheetEnd ends[] = {{"OK", PSBTN_OK, 45, 2, 400}, {"Cancel", PSBTN_CANCEL, 120, 1, 200}};
    for (const SheetEnd& end : ends) {
        SCOPED_TRACE(end.label);
        SetRegistryDword(screenSaversKey, "Password Delay", 120);
        SetRegistryDword(screenSaversKey, "Password Delay Index", 0);
        SetRegistryDword(screenSaversKey, "Mouse Threshold Index", 1);
        SetRegistryDword(screenSaversKey, "Mouse Threshold", 200);
        ChildProcess child;
        ASSERT_TRUE(child.Start(ProgramPath(), Quoted() + " /c"));
        DWORD delayWhileOpen = 0, thresholdWhileOpen = 0;
        {
            const int sheetsSeen = DriveSheetsUntilTheChildEnds(child, [&](HWND sheet) {
                HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                SetWindowTextA(GetDlgItem(page, IDC_DELAY), "45");
                HWND sensitivity = GetDlgItem(page, IDC_SENSITIVITY);
                SendMessageA(sensitivity, CB_SETCURSEL, 2, 0);  // "Low"
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SENSITIVITY, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(sensitivity));
                delayWhileOpen = StoredSetting("Password Delay");
                thresholdWhileOpen = StoredSetting("Mouse Threshold");
                SendMessageA(sheet, PSM_PRESSBUTTON, end.button, 0);
            });
            EXPECT_EQ(sheetsSeen, 1);
        }
        ProcessResult result = child.Wait();
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(result.boxes.empty());
        EXPECT_EQ(delayWhileOpen, 45u) << "the delay is stored as it is typed";
        EXPECT_EQ(thresholdWhileOpen, 400u) << "the sensitivity is stored as it is chosen";
        EXPECT_EQ(StoredSetting("Password Delay"), end.delay);
        EXPECT_EQ(StoredSetting("Mouse Threshold Index"), end.thresholdIndex);
        EXPECT_EQ(StoredSetting("Mouse Threshold"), end.threshold);
    }
}

// How a program hosting the preview ends without closing the window the preview lives in.
struct HostEnd {
    const char* name;
    int selfEnd;  // the host's own end (wParam of its WM_APP): 0 ExitProcess, 1 TerminateProcess; -1 killed by us
};

void PrintTo(const HostEnd& end, std::ostream* out) {
    *out << end.name;
}

class OrphanedPreview : public VeltrixTest, public ::testing::WithParamInterface<HostEnd> {};

TEST_P(OrphanedPreview, EndsWithTwoSoonAfterItsHost) {
    std::string hostProgram = StandinPath("preview_host.exe");
    ChildProcess host;
    ASSERT_TRUE(host.Start(hostProgram, "\"" + hostProgram + "\""));
    HWND hostWindow = host.WaitForWindow("VeltrixPreviewHost", nullptr, 10000);
    ASSERT_NE(hostWindow, nullptr);
    ChildProcess saver;
    std::string program = ProductProgram();
    ASSERT_TRUE(
        saver.Start(program, "\"" + program + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(hostWindow))));
    HWND preview = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (preview = FindWindowExA(hostWindow, nullptr, "KeScreenSaverClass", "SaverPreview")) != nullptr; },
        10000));
    ASSERT_TRUE(saver.WaitForTrace("ScrStartTimer: am able to work with timers!", 10000));
    // Setting up keeps the preview's thread from answering: once it answers, the preview draws.
    EXPECT_TRUE(PumpUntil(
        [&] {
            DWORD_PTR answer = 0;
            return SendMessageTimeoutA(preview, WM_NULL, 0, 0, SMTO_NORMAL, 100, &answer) != 0;
        },
        20000));

    if (GetParam().selfEnd < 0) {
        host.Terminate();
    } else {
        PostMessageA(hostWindow, WM_APP, GetParam().selfEnd, 0);
    }
    host.Wait();
    bool ended = PumpUntil([&] { return saver.Finished(); }, 10000);
    if (!ended)
        saver.Terminate();
    ProcessResult result = saver.Wait();
    EXPECT_TRUE(ended) << "the preview must not outlive its host";
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    // Under Wine the window goes with a WM_NCDESTROY alone, which tidies up as WM_DESTROY would; where no message
    // comes at all, the timer thread finds the window gone.
    const bool tidiedUp = result.Traced(
        "preview DefSaverProc: WM_NCDESTROY came without WM_DESTROY reaching DefSaverProc, so tidying up now");
    EXPECT_TRUE(tidiedUp || result.Traced("Thread: the window has gone without being destroyed, so ending the thread"));
    if (tidiedUp) {
        EXPECT_TRUE(result.Traced("preview DefSaverProc: POSTQUITMESSAGE from WM_DESTROY!!"));
    }
    if (HasFailure()) {
        for (const std::string& line : result.TraceTexts()) printf("saver: %s\n", line.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, OrphanedPreview,
                         ::testing::Values(HostEnd{"ExitsWithoutClosing", 0}, HostEnd{"TerminatesItself", 1},
                                           HostEnd{"IsKilled", -1}),
                         [](const ::testing::TestParamInfo<HostEnd>& info) { return std::string(info.param.name); });

class ChangePasswordMode : public Program {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-mpr-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
    }
    void TearDown() override {
        DeleteFileA(logPath.c_str());
        Program::TearDown();
    }
    ProcessOptions WithStandin() const {
        // Wine has a library of that name of its own; ours, next to the program, must win. Wine takes the load
        // order of a program it starts from the registry, not from the environment the starter passes.
        SetRegistryString(wineOverridesKey, "mpr", "native,builtin");
        ProcessOptions options;
        options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
        return options;
    }
    static constexpr const char* wineOverridesKey = "Software\\Wine\\AppDefaults\\veltrix.scr\\DllOverrides";
    RegistrySandbox wineOverrides{{wineOverridesKey}};
    std::string logPath;
};

INSTANTIATE_TEST_SUITE_P(Builds, ChangePasswordMode, ::testing::Values("product", "testbuild"));

TEST_P(ChangePasswordMode, CallsTheServiceForTheScreenSaverProvider) {
    HWND owner = CreateWindowExA(0, "STATIC", "display properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    std::string program = StageProgram(ProgramPath(), {StandinPath("MPR.DLL")}, "mpr");
    std::string ownerNumber = std::to_string(reinterpret_cast<UINT_PTR>(owner));
    ProcessResult result = RunProcess(program, "\"" + program + "\" /a " + ownerNumber, WithStandin());
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_EQ(ReadTextFile(logPath), "PwdChangePasswordA provider=SCRSAVE parent=" + ownerNumber + " reserved=0,0\n");
    DestroyWindow(owner);
}

TEST_P(ChangePasswordMode, WithoutAWindowNumberTheForegroundWindowOwnsIt) {
    HWND owner = CreateWindowExA(0, "STATIC", "display properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(owner);
    PumpMessages();
    std::string expectedOwner = std::to_string(reinterpret_cast<UINT_PTR>(GetForegroundWindow()));
    std::string program = StageProgram(ProgramPath(), {StandinPath("MPR.DLL")}, "mpr");
    for (const char* argument : {" /a", " -a 12345", " /a:junk"}) {
        SCOPED_TRACE(argument);
        DeleteFileA(logPath.c_str());
        ProcessResult result = RunProcess(program, "\"" + program + "\"" + argument, WithStandin());
        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_EQ(ReadTextFile(logPath),
                  "PwdChangePasswordA provider=SCRSAVE parent=" + expectedOwner + " reserved=0,0\n");
    }
    DestroyWindow(owner);
}

TEST_P(ChangePasswordMode, WithoutTheServiceEndsWithTwoSilently) {
    // Only a library next to the program may serve, and there is none: a system without the service.
    SetRegistryString(wineOverridesKey, "mpr", "native");
    std::string program = StageProgram(ProgramPath(), {}, "nompr");
    ProcessResult result = RunProcess(program, "\"" + program + "\" /a");
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

}  // namespace
