// The real program on the desktop users run: no virtual desktop of Wine, the saver's mode set on the X server's own
// monitors, what the user sees read from the X screen. TwoMonitors runs on a server with two monitors side by side,
// OneMonitor on a server with one; the test run starts both for these cases alone (they fail anywhere else).
#include <stdio.h>

#include <string>
#include <vector>

#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"
#include "support/x_screen.h"

namespace {

constexpr char testsKey[] = "Software\\VeltrixTests";
constexpr DWORD waitMs = 20000;
constexpr RECT promptRect = {170, 140, 470, 340};  // the stand-in provider's white prompt

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    auto* monitors = reinterpret_cast<std::vector<RECT>*>(list);
    // The primary first.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors->insert(monitors->begin(), info.rcMonitor);
    else
        monitors->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> Monitors() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

bool SameRect(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

std::string Text(const RECT& rect) {
    char text[80];
    snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

DWORD ProcessOf(HWND window) {
    DWORD owner = 0;
    if (window)
        GetWindowThreadProcessId(window, &owner);
    return owner;
}

struct Quarters {
    int lit[4] = {};
};

Quarters LitQuarters(const XScreen& screen, const RECT& monitor) {
    const LONG midX = (monitor.left + monitor.right) / 2, midY = (monitor.top + monitor.bottom) / 2;
    const RECT quarters[4] = {{monitor.left, monitor.top, midX, midY},
                              {midX, monitor.top, monitor.right, midY},
                              {monitor.left, midY, midX, monitor.bottom},
                              {midX, midY, monitor.right, monitor.bottom}};
    Quarters counts;
    for (int quarter = 0; quarter < 4; ++quarter) counts.lit[quarter] = screen.LitIn(quarters[quarter]);
    return counts;
}

// The part of a monitor below where the credit flash can be.
RECT BelowTheFlash(RECT monitor) {
    monitor.top += 64;
    return monitor;
}

// The saver's own points can be light where the three colours of its maps add up (a few dozen pixels at a time), and a
// window that shows at all shows a solid block: fewer light pixels than one in two hundred of a rectangle (and than
// 50) is the picture, not a window.
int FewLightPixelsIn(const RECT& rect) {
    const int area = (rect.right - rect.left) * (rect.bottom - rect.top);
    return area / 200 > 50 ? area / 200 : 50;
}

// Captures the X screen until a capture satisfies the test or the time is over; the last capture.
template <typename Test>
XScreen CaptureUntil(Test test, DWORD timeoutMs) {
    XScreen screen;
    PumpMessagesUntil(
        [&] {
            screen = CaptureXScreen();
            return screen.Read() && test(screen);
        },
        timeoutMs);
    return screen;
}

// What a look at the screen shows, per monitor: the light pixels (the other program's white window) and the lit
// ones, and the lit pixels of each quarter of the first monitor (the saver's picture).
void PrintLook(const char* when, const XScreen& screen, const std::vector<RECT>& monitors) {
    for (size_t index = 0; index < monitors.size(); ++index) {
        printf("%s: monitor %zu %s: light %d, lit %d\n", when, index + 1, Text(monitors[index]).c_str(),
               screen.LightIn(monitors[index]), screen.LitIn(monitors[index]));
    }
    if (!monitors.empty()) {
        Quarters quarters = LitQuarters(screen, monitors[0]);
        printf("%s: first monitor lit per quarter %d %d %d %d\n", when, quarters.lit[0], quarters.lit[1],
               quarters.lit[2], quarters.lit[3]);
    }
}

// Another program: a window with a white client area and an edit box (tests/standins/foreground_program.cpp), left
// open behind the saver or coming to the front.
class OpenProgram {
public:
    ~OpenProgram() { End(); }
    bool Start(const RECT& place, bool front, const std::string& logPath) {
        program_ = StandinPath("foreground_program.exe");
        std::string commandLine = "\"" + program_ + "\" window " + std::to_string(place.left) + " " +
                                  std::to_string(place.top) + " " + std::to_string(place.right - place.left) + " " +
                                  std::to_string(place.bottom - place.top) + (front ? "" : " behind");
        SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", logPath.c_str());
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(program_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            return false;
        }
        CloseHandle(process_.hThread);
        const DWORD start = GetTickCount();
        while (!(window_ = Find()) && GetTickCount() - start < waitMs) Sleep(50);
        return window_ != nullptr;
    }
    HWND Window() const { return window_; }
    RECT Place() const {
        RECT place = {};
        GetWindowRect(window_, &place);
        return place;
    }
    // What the user typed into it: nothing, as long as the saver kept the keys.
    std::string EditText() const {
        HWND edit = FindWindowExA(window_, nullptr, "EDIT", nullptr);
        char text[100] = "";
        DWORD_PTR length = 0;
        if (edit)
            SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000,
                                &length);
        return text;
    }
    void End() {
        if (!process_.hProcess)
            return;
        PostMessageA(window_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        process_.hProcess = nullptr;
    }

private:
    HWND Find() const {
        for (HWND window = FindWindowExA(nullptr, nullptr, "VeltrixForegroundProgram", nullptr); window;
             window = FindWindowExA(nullptr, window, "VeltrixForegroundProgram", nullptr)) {
            if (ProcessOf(window) == process_.dwProcessId && IsWindowVisible(window))
                return window;
        }
        return nullptr;
    }
    std::string program_;
    PROCESS_INFORMATION process_ = {};
    HWND window_ = nullptr;
};

// The product full screen, locked with a password whose provider refuses until the test lets it accept, over a
// program left open on the last monitor.
class DesktopRun : public VeltrixTest {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-desktop-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", 0);
        SetRegistryDword(testsKey, "PasswordAnswer", 0);
        monitorsBefore = Monitors();
        modeBefore = CurrentMode();
    }
    void TearDown() override {
        if (!saver.Finished()) {
            SetRegistryDword(testsKey, "PasswordAnswer", 1);
            saver.Terminate();
        }
        if (ended.traceLines.empty())
            ended = saver.Wait();
        for (OpenProgram& program : programs) program.End();
        if (HasFailure()) {
            for (const std::string& text : ended.TraceTexts()) printf("saver trace: %s\n", text.c_str());
            printf("log: %s\n", ReadTextFile(logPath).c_str());
        }
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }

    static DEVMODEA CurrentMode() {
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
        return mode;
    }
    // Another process's view of the display mode is not brought up to date under Wine without its virtual desktop:
    // the first monitor's size tells.
    static bool SaverModeIsSet() {
        const RECT first = Monitors()[0];
        return first.right - first.left == 640 && first.bottom - first.top == 480;
    }
    // The other program's window on the last monitor, well inside it.
    bool StartOpenProgram(bool front = false) {
        const RECT last = monitorsBefore.back();
        const RECT place = {last.left + 76, last.top + 100, last.left + 876, last.top + 600};
        programs.emplace_back();
        return programs.back().Start(place, front, logPath);
    }
    HWND StartSaver(const std::vector<std::string>& environment = {}) {
        const std::string program = StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "desktop");
        ProcessOptions options;
        options.environment = environment;
        options.environment.push_back("VELTRIX_STANDIN_LOG=" + logPath);
        options.timeoutMs = 120000;
        EXPECT_TRUE(saver.Start(program, "\"" + program + "\" /s", options));
        HWND window = saver.WaitForWindow("KeScreenSaverClass", "SaverWindow", waitMs);
        // The saver's window thread is busy while it sets up the mode: its covers follow the moved monitors after.
        EXPECT_TRUE(PumpUntil(
            [&] { return (SaverModeIsSet() && SaverOnTheFirstMonitor(window) && PictureShows()) || saver.Finished(); },
            waitMs))
            << "the saver's picture shows on the first monitor";
        return window;
    }
    // The saver window on the first monitor alone, and a cover on each other monitor.
    static bool SaverOnTheFirstMonitor(HWND window) {
        const std::vector<RECT> monitors = Monitors();
        RECT place = {};
        GetWindowRect(window, &place);
        if (!SameRect(place, monitors[0]))
            return false;
        for (size_t index = 1; index < monitors.size(); ++index) {
            bool covered = false;
            for (HWND cover = FindWindowExA(nullptr, nullptr, "VeltrixCoverClass", nullptr); cover;
                 cover = FindWindowExA(nullptr, cover, "VeltrixCoverClass", nullptr)) {
                RECT coverPlace = {};
                GetWindowRect(cover, &coverPlace);
                covered = covered || (IsWindowVisible(cover) && SameRect(coverPlace, monitors[index]));
            }
            if (!covered)
                return false;
        }
        return true;
    }
    // Lit pixels below where the credit flash can be: the saver draws, its set-up is over.
    bool PictureShows() const {
        XScreen screen = CaptureXScreen();
        return screen.Read() && screen.LitIn(BelowTheFlash(Monitors()[0])) > 0;
    }
    int ProviderCalls() const { return CountOccurrences(ReadTextFile(logPath), "VerifyScreenSavePwd"); }
    bool WaitForProviderCalls(int calls) {
        return PumpUntil([&] { return ProviderCalls() >= calls || saver.Finished(); }, waitMs);
    }

    // Nothing of the desktop on any monitor, several looks over two seconds: every monitor but the first black, the
    // first showing no light pixel of the other program's window and the picture in each of its quarters.
    void ExpectOnlyThePicture(const char* when) {
        ASSERT_FALSE(saver.Finished()) << when << ": the saver ended";
        // Right after the set-up or a take-back the X server may not have redrawn the other monitors yet (the
        // covers are being made or moved): from the first black look on, every look must show nothing there.
        CaptureUntil(
            [&](const XScreen& screen) {
                const std::vector<RECT> monitors = Monitors();
                for (size_t index = 1; index < monitors.size(); ++index) {
                    if (screen.LitIn(monitors[index]) != 0)
                        return false;
                }
                return true;
            },
            waitMs);
        Quarters sum;
        for (int look = 0; look < 8; ++look) {
            const std::vector<RECT> monitors = Monitors();
            ASSERT_EQ(monitors.size(), monitorsBefore.size());
            XScreen screen = CaptureXScreen();
            ASSERT_TRUE(screen.Read()) << "no capture of the X screen";
            if (look == 0)
                PrintLook(when, screen, monitors);
            for (size_t index = 1; index < monitors.size(); ++index) {
                EXPECT_EQ(screen.LitIn(monitors[index]), 0)
                    << when << ", look " << look << ": monitor " << index + 1 << " shows something";
            }
            if (HasFailure() && !failedLookSaved) {
                const std::string path = "/tmp/veltrix-desktop-" + std::to_string(GetCurrentProcessId()) + ".ppm";
                failedLookSaved = SaveXScreen(screen, path);
                printf("%s, look %d: the screen is saved in %s\n", when, look, path.c_str());
            }
            for (const OpenProgram& program : programs) {
                const RECT place = program.Place();
                for (const RECT& monitor : monitors) {
                    RECT seen;
                    if (IntersectRect(&seen, &place, &monitor)) {
                        EXPECT_LT(screen.LightIn(seen), FewLightPixelsIn(seen))
                            << when << ", look " << look << ": the other program's window shows";
                    }
                }
            }
            Quarters quarters = LitQuarters(screen, monitors[0]);
            for (int quarter = 0; quarter < 4; ++quarter) sum.lit[quarter] += quarters.lit[quarter];
            Sleep(250);
        }
        for (int quarter = 0; quarter < 4; ++quarter)
            EXPECT_GT(sum.lit[quarter], 0) << when << ": quarter " << quarter << " of the picture stays dark";
        EXPECT_EQ(FindWindowA("VeltrixCoverClass", nullptr) != nullptr, monitorsBefore.size() > 1)
            << "a cover for each monitor but the first";
    }
    // A refused password leaves the saver as it was: in front, in its mode, its window on the first monitor alone.
    void ExpectSaverBack(HWND window) {
        EXPECT_TRUE(PumpUntil(
            [&] {
                return saver.Finished() ||
                       (ProcessOf(GetForegroundWindow()) == saver.ProcessId() && !IsIconic(window) && SaverModeIsSet());
            },
            waitMs))
            << "in front " << (ProcessOf(GetForegroundWindow()) == saver.ProcessId()) << ", minimised "
            << IsIconic(window) << ", first monitor " << Text(Monitors()[0]);
        EXPECT_FALSE(saver.Finished()) << "a refused password keeps the saver";
        RECT place = {};
        GetWindowRect(window, &place);
        EXPECT_TRUE(SameRect(place, Monitors()[0])) << "the saver window is at " << Text(place);
    }
    void EndWithTheAcceptedPassword() {
        SetRegistryDword(testsKey, "PasswordAnswer", 1);
        const int calls = ProviderCalls();
        PressKey('Q');
        EXPECT_TRUE(WaitForProviderCalls(calls + 1));
        EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, waitMs)) << "an accepted password ends the saver";
        ended = saver.Wait();
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.exitCode, 2u);
    }
    void ExpectNoKeysReachedOtherPrograms() {
        for (const OpenProgram& program : programs) EXPECT_EQ(program.EditText(), "") << "keys reached another program";
    }

    // The whole of a locked run over the other program's window: nothing of it seen, a key asks for the password, a
    // refusal keeps the saver as it was and the keys from the other program, an accepted password ends the run, and
    // every monitor, mode and window is as before.
    void RunLockedWithARefusal() {
        ASSERT_TRUE(StartOpenProgram());
        const RECT placeBefore = programs[0].Place();
        const RECT last = monitorsBefore.back();
        // Shown is not yet drawn: the X server paints the window a moment later.
        const XScreen before =
            CaptureUntil([&](const XScreen& screen) { return screen.LightIn(last) > 300000; }, waitMs);
        PrintLook("before the run", before, monitorsBefore);
        ASSERT_GT(before.LightIn(last), 300000) << "the other program's window shows before the run";

        HWND window = StartSaver();
        ASSERT_NE(window, nullptr);
        ExpectOnlyThePicture("running");
        EXPECT_EQ(ProviderCalls(), 0) << "the change of mode counted as input";
        PressKey('A');
        ASSERT_TRUE(WaitForProviderCalls(1)) << "a key asks for the password";
        ExpectSaverBack(window);
        ExpectOnlyThePicture("after a refused password");
        ExpectNoKeysReachedOtherPrograms();
        EndWithTheAcceptedPassword();
        ExpectEverythingAsBefore(before, placeBefore);
    }
    void ExpectEverythingAsBefore(const XScreen& before, const RECT& placeBefore) {
        ASSERT_TRUE(PumpUntil(
            [&] { return Monitors().size() == monitorsBefore.size() && SameRect(Monitors()[0], monitorsBefore[0]); },
            waitMs));
        const std::vector<RECT> monitorsAfter = Monitors();
        for (size_t index = 0; index < monitorsAfter.size(); ++index)
            EXPECT_TRUE(SameRect(monitorsAfter[index], monitorsBefore[index])) << Text(monitorsAfter[index]);
        const DEVMODEA modeAfter = CurrentMode();
        EXPECT_EQ(modeAfter.dmPelsWidth, modeBefore.dmPelsWidth);
        EXPECT_EQ(modeAfter.dmPelsHeight, modeBefore.dmPelsHeight);
        EXPECT_EQ(modeAfter.dmBitsPerPel, modeBefore.dmBitsPerPel);
        EXPECT_TRUE(SameRect(programs[0].Place(), placeBefore)) << "the other program's window moved";
        EXPECT_EQ(FindWindowA("VeltrixCoverClass", nullptr), nullptr) << "a cover was left";
        const RECT last = monitorsBefore.back();
        const int lightBefore = before.LightIn(last);
        XScreen after = CaptureUntil([&](const XScreen& now) { return now.LightIn(last) == lightBefore; }, waitMs);
        PrintLook("after the run", after, monitorsAfter);
        EXPECT_EQ(after.LightIn(last), lightBefore) << "the other program's window shows again as before";
        if (monitorsBefore.size() > 1) {
            EXPECT_EQ(after.LitIn(monitorsBefore[0]), before.LitIn(monitorsBefore[0])) << "the first monitor as before";
        }
    }

    bool failedLookSaved = false;  // a look of a failing case is kept, once
    ChildProcess saver;
    ProcessResult ended;  // what the saver did, once it has ended
    std::vector<OpenProgram> programs;
    std::vector<RECT> monitorsBefore;
    DEVMODEA modeBefore = {};
    std::string logPath;
    RegistrySandbox testsSettings{{testsKey}};
};

class TwoMonitors : public DesktopRun {
protected:
    void SetUp() override {
        DesktopRun::SetUp();
        ASSERT_EQ(monitorsBefore.size(), 2u) << "this suite runs on the test run's two-monitor X server";
        ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2048) << "two 1024 x 768 monitors side by side";
        programs.reserve(4);
        SettleCursorAt(300, 300);
    }
};

TEST_F(TwoMonitors, ALockedRunShowsNothingOfTheDesktopAndTheEndLeavesEverythingAsItWas) {
    RunLockedWithARefusal();
}

// A click on the second monitor is input on the saver. (Keyboard only, so that the pointer can be put there after the
// set-up: setting the mode pulls it to the first monitor's new right edge.)
TEST_F(TwoMonitors, AClickOnTheSecondMonitorAsksForThePasswordAndARefusalKeepsBothCovered) {
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 999999);
    ASSERT_TRUE(StartOpenProgram());
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    SetCursorPos(Monitors()[1].left + 400, 400);
    PumpUntil([] { return false; }, 500);
    ASSERT_EQ(ProviderCalls(), 0);
    POINT cursor = {};
    GetCursorPos(&cursor);
    EXPECT_GE(cursor.x, Monitors()[1].left) << "the pointer is on the second monitor";
    ClickLeft();
    ASSERT_TRUE(WaitForProviderCalls(1)) << "a click on the second monitor asks for the password";
    ExpectSaverBack(window);
    ExpectOnlyThePicture("after a click on the second monitor");
    EXPECT_EQ(ProviderCalls(), 1) << "one click asks once";
    EndWithTheAcceptedPassword();
}

// The pointer rests on the second monitor while the first one changes its mode under the saver: the pointer moves
// with the second monitor during the set-up (x = 1500 to 1116), and is then put on the first monitor's new right
// edge (x = 639), most often after the set-up has ended, on a loaded machine sometimes within it. Neither is a
// movement of the user's: the saver stays. A movement of the user's after that, back onto the second monitor,
// still asks for the password.
TEST_F(TwoMonitors, APointerRestingOnTheSecondMonitorIsNoMovementButMovingItAfterwardsIs) {
    SettleCursorAt(monitorsBefore[1].left + 476, 400);
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    auto onTheFirstMonitor = [&] {
        POINT cursor = {};
        return GetCursorPos(&cursor) && cursor.x < Monitors()[0].right;
    };
    EXPECT_TRUE(PumpUntil([&] { return onTheFirstMonitor() || saver.Finished(); }, waitMs))
        << "the pointer stayed on the second monitor";
    PumpUntil([&] { return saver.Finished() || ProviderCalls() > 0; }, 3000);
    printf(
        "the saver %s the pull\n",
        saver.WaitForTrace(
            "full DefSaverProc: WM_MOUSEMOVE: the pointer was pulled onto the new mode's monitor, so following it", 0)
            ? "followed"
            : "did not see");
    EXPECT_EQ(ProviderCalls(), 0) << "the saver took the change of mode for a movement";
    ASSERT_FALSE(saver.Finished());

    SetCursorPos(Monitors()[1].left + 400, 400);
    ASSERT_TRUE(WaitForProviderCalls(1)) << "a movement of the user's after the pull asks for the password";
    ExpectSaverBack(window);
    EndWithTheAcceptedPassword();
}

TEST_F(TwoMonitors, AnotherProgramComingUpOnTheSecondMonitorGetsNeitherTheScreenNorTheKeys) {
    ASSERT_TRUE(StartOpenProgram());
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(StartOpenProgram(true));
    ASSERT_TRUE(WaitForProviderCalls(1)) << "the other program taking the front asks for the password";
    ExpectSaverBack(window);
    ExpectOnlyThePicture("after another program came up");

    PressKey('K');
    ASSERT_TRUE(WaitForProviderCalls(2)) << "the key reaches the saver";
    ExpectSaverBack(window);
    ExpectNoKeysReachedOtherPrograms();
    EndWithTheAcceptedPassword();
}

// While the provider's prompt is up the saver draws no frames; the prompt shows on the first monitor and the
// second stays covered.
TEST_F(TwoMonitors, ThePromptShowsOnTheFirstMonitorWhileTheSecondStaysCovered) {
    ASSERT_TRUE(StartOpenProgram());
    SetRegistryDword(testsKey, "PasswordPrompt", 1);
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    PressKey('P');
    ASSERT_TRUE(PumpUntil([&] { return FindWindowA("VeltrixPasswordPrompt", nullptr) || saver.Finished(); }, waitMs));
    XScreen screen = CaptureUntil([](const XScreen& now) { return now.LightIn(promptRect) > 50000; }, waitMs);
    PrintLook("prompt up", screen, Monitors());
    EXPECT_GT(screen.LightIn(promptRect), 50000) << "the prompt shows";
    EXPECT_EQ(screen.LitIn(Monitors()[1]), 0) << "the second monitor shows something during the prompt";
    SetRegistryDword(testsKey, "PromptDone", 1);
    ASSERT_TRUE(WaitForProviderCalls(1));
    ExpectSaverBack(window);
    screen = CaptureUntil([&](const XScreen& now) { return now.LightIn(promptRect) < FewLightPixelsIn(promptRect); },
                          waitMs);
    EXPECT_LT(screen.LightIn(promptRect), FewLightPixelsIn(promptRect)) << "the prompt's picture stays on the screen";
    ExpectOnlyThePicture("after the prompt");
    EndWithTheAcceptedPassword();
}

TEST_F(TwoMonitors, APreviewDrawsInItsHostOnTheSecondMonitorAndCoversNothing) {
    const RECT hostRect = {monitorsBefore[1].left + 200, 200, monitorsBefore[1].left + 352, 312};
    HWND host = MakePlainWindow(RGB(90, 120, 200), WS_POPUP, hostRect);
    ASSERT_NE(host, nullptr);
    const std::string program = ProductProgram();
    ProcessOptions options;
    options.timeoutMs = 60000;
    ASSERT_TRUE(
        saver.Start(program, "\"" + program + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(host)), options));
    ASSERT_TRUE(PumpUntil(
        [&] { return FindWindowExA(host, nullptr, "KeScreenSaverClass", "SaverPreview") || saver.Finished(); },
        waitMs));
    // The host's own colour is no black: the preview's black background with its points is what is looked for.
    const int hostArea = (hostRect.right - hostRect.left) * (hostRect.bottom - hostRect.top);
    XScreen screen = CaptureUntil(
        [&](const XScreen& now) { return now.LitIn(hostRect) > 0 && now.LitIn(hostRect) < hostArea / 2; }, waitMs);
    const int lit = screen.LitIn(hostRect);
    printf("preview: %d of the host's pixels lit\n", lit);
    EXPECT_GT(lit, 0) << "the preview shows";
    EXPECT_LT(lit, hostArea / 2) << "the host shows";
    EXPECT_EQ(FindWindowA("VeltrixCoverClass", nullptr), nullptr) << "a preview covers no monitor";
    EXPECT_TRUE(SameRect(Monitors()[1], monitorsBefore[1]));
    DestroyWindow(host);
    EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, waitMs));
    EXPECT_EQ(saver.Wait().exitCode, 2u);
}

TEST_F(TwoMonitors, TheConfigurationOpensOnTheFirstMonitorAndCoversNothing) {
    const std::string program = ProductProgram();
    ProcessOptions options;
    options.timeoutMs = 60000;
    ASSERT_TRUE(saver.Start(program, "\"" + program + "\" /c", options));
    HWND sheet = WaitForConfigSheet(saver.ProcessId(), waitMs);
    ASSERT_NE(sheet, nullptr);
    RECT place = {};
    GetWindowRect(sheet, &place);
    RECT onFirst;
    EXPECT_TRUE(IntersectRect(&onFirst, &place, &monitorsBefore[0]) && SameRect(onFirst, place))
        << "the sheet is at " << Text(place);
    EXPECT_EQ(FindWindowA("VeltrixCoverClass", nullptr), nullptr);
    const int area = (place.right - place.left) * (place.bottom - place.top);
    XScreen screen = CaptureUntil([&](const XScreen& look) { return look.LitIn(place) > area / 2; }, waitMs);
    EXPECT_GT(screen.LitIn(place), area / 2) << "the sheet shows";
    EXPECT_TRUE(CancelConfigSheet(sheet, waitMs));
    EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, waitMs));
    EXPECT_EQ(CurrentMode().dmPelsWidth, modeBefore.dmPelsWidth);
}

// A saver that asks the framework for the monitors draws on each of them, through the windows that cover them.
TEST_F(TwoMonitors, TheGdiLinesExampleDrawsOnEveryMonitor) {
    SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 0);
    const std::string program = ExampleSaverPath("gdi_lines", "gdi_lines.scr");
    ProcessOptions options;
    options.timeoutMs = 60000;
    ASSERT_TRUE(saver.Start(program, "\"" + program + "\" /s", options));
    ASSERT_NE(saver.WaitForWindow("KeScreenSaverClass", "SaverWindow", waitMs), nullptr);
    auto everyMonitorLit = [&](const XScreen& now) {
        return now.LitIn(BelowTheFlash(monitorsBefore[0])) > 0 && now.LitIn(monitorsBefore[1]) > 0;
    };
    XScreen screen = CaptureUntil(everyMonitorLit, waitMs);
    PrintLook("lines", screen, monitorsBefore);
    EXPECT_TRUE(everyMonitorLit(screen)) << "lines on both monitors";
    EXPECT_LT(screen.LitIn(monitorsBefore[1]), 1024 * 768 / 4) << "the second monitor shows lines on black";
    PressKey('Q');
    EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, waitMs));
}

class OneMonitor : public DesktopRun {
protected:
    void SetUp() override {
        DesktopRun::SetUp();
        ASSERT_EQ(monitorsBefore.size(), 1u) << "this suite runs on the test run's one-monitor X server";
        programs.reserve(2);
        SettleCursorAt(300, 300);
    }
};

TEST_F(OneMonitor, ALockedRunDrawsInPlaceAndTheEndLeavesEverythingAsItWas) {
    RunLockedWithARefusal();
}

}  // namespace
