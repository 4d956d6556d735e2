// A full-screen saver locked with a password: when another program's window takes the front from it, the user is
// asked once, and a refused password leaves the saver as it was, covering the desktop and taking the keyboard. The
// same holds when the password provider faults, or when the lock is set in forms other than the usual ones.
#include <windows.h>

#include <tlhelp32.h>

#include <string>

#include "framework/veltrix.h"
#include "support/process_runner.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

namespace {

constexpr char testsKey[] = "Software\\VeltrixTests";
constexpr DWORD waitMs = 15000;

// The password protocol of the framework: the saver answers SCRM_VERIFYPW itself, refusing and counting.
LONG verifyRequests = 0;
WNDPROC passedOn = nullptr;

LRESULT CALLBACK RefusingSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_VERIFYPW) {
        ++verifyRequests;
        return 0;
    }
    return CallWindowProcA(passedOn, window, message, wParam, lParam);
}

struct FocusLossCase {
    const char* name;
    UINT messages[3];  // sent one after the other, as one loss of focus (or one with input) brings them
    WPARAM wParams[3];
};

void PrintTo(const FocusLossCase& c, std::ostream* out) {
    *out << c.name;
}

class OneFocusLoss : public SaverWindowTest, public ::testing::WithParamInterface<FocusLossCase> {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", 0);
        verifyRequests = 0;
    }
    void LoseFocus(HWND saver) {
        for (int i = 0; i < 3; ++i) SendMessageA(saver, GetParam().messages[i], GetParam().wParams[i], 0);
    }
};

TEST_P(OneFocusLoss, AsksForThePasswordOnceAndTheNextLossAsksAgain) {
    HWND saver = MakeFullScreen();
    passedOn = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(saver, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefusingSaverProc)));
    PumpFor(50);
    LoseFocus(saver);
    PumpFor(300);
    EXPECT_EQ(verifyRequests, 1);
    EXPECT_TRUE(IsWindow(saver)) << "a refused password keeps the saver";
    LoseFocus(saver);
    PumpFor(300);
    EXPECT_EQ(verifyRequests, 2) << "each loss of focus after a refusal asks again";
    EXPECT_TRUE(IsWindow(saver));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, OneFocusLoss,
    ::testing::Values(
        FocusLossCase{"ActivationMessages", {WM_ACTIVATE, WM_ACTIVATEAPP, WM_NCACTIVATE}, {WA_INACTIVE, FALSE, FALSE}},
        FocusLossCase{"DeactivationWithAKeyAndAClick", {WM_ACTIVATEAPP, WM_KEYDOWN, WM_LBUTTONDOWN}, {FALSE, 'A', 0}}),
    [](const ::testing::TestParamInfo<FocusLossCase>& info) { return std::string(info.param.name); });

// The stand-in for another program, run as a plain process: its box must stay up until the test answers it.
class OtherProgram {
public:
    ~OtherProgram() { End(); }
    bool Start(const char* mode) {
        std::string program = StandinPath("foreground_program.exe");
        std::string commandLine = "\"" + program + "\" " + mode;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            return false;
        }
        CloseHandle(process_.hThread);
        box_ = std::string(mode) == "box";
        return true;
    }
    // The box, or the edit box of the window, once it is up.
    HWND Input() const {
        HWND top = box_ ? FindWindowA("#32770", "Another program") : FindWindowA("VeltrixForegroundProgram", nullptr);
        DWORD owner = 0;
        if (top)
            GetWindowThreadProcessId(top, &owner);
        if (!top || owner != process_.dwProcessId)
            return nullptr;
        return box_ ? top : FindWindowExA(top, nullptr, "EDIT", nullptr);
    }
    bool Ended() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }
    // Nothing the user typed reached it: the box is still unanswered, the edit box still empty.
    bool Untouched() const {
        HWND input = Input();
        if (!input || Ended())
            return false;
        if (box_)
            return true;
        char text[100] = "";
        DWORD_PTR length = 0;
        SendMessageTimeoutA(input, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &length);
        return text[0] == 0;
    }
    WORD TellingKey() const { return box_ ? VK_RETURN : 'Q'; }
    void End() {
        if (!process_.hProcess)
            return;
        if (HWND input = Input())
            PostMessageA(box_ ? input : GetParent(input), box_ ? WM_COMMAND : WM_CLOSE, IDOK, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hProcess);
        process_.hProcess = nullptr;
    }

private:
    PROCESS_INFORMATION process_ = {};
    bool box_ = false;
};

struct DisplaySize {
    DWORD width, height;
};

DisplaySize CurrentDisplaySize() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return {mode.dmPelsWidth, mode.dmPelsHeight};
}

bool SaverModeIsSet() {
    DisplaySize size = CurrentDisplaySize();
    return size.width == 640 && size.height == 480;
}

// The screen changes from one look to the next only while the saver animates its picture.
bool ScreenAnimates() {
    const RECT screen = {0, 0, 640, 480};
    return ScreenChanges(screen);
}

DWORD ProcessOf(HWND window) {
    DWORD owner = 0;
    if (window)
        GetWindowThreadProcessId(window, &owner);
    return owner;
}

// The product full screen with a password whose provider refuses until the test lets it accept.
class LockedSaver : public VeltrixTest {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-focus-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
        SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", logPath.c_str());
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", 0);
        SetRegistryDword(testsKey, "PasswordAnswer", 0);
        SettleCursorAt(300, 300);
    }
    void TearDown() override {
        other.End();
        EndSaver();
        if (HasFailure()) {
            for (const std::string& text : ended.TraceTexts()) printf("saver trace: %s\n", text.c_str());
            printf("log: %s\n", ReadTextFile(logPath).c_str());
        }
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }

    // The product full screen with the provider beside it, once it draws in its own mode.
    HWND StartSaver() {
        std::string program = StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "focus");
        ProcessOptions options;
        options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
        options.timeoutMs = 90000;
        EXPECT_TRUE(saver.Start(program, "\"" + program + "\" /s", options));
        HWND window = saver.WaitForWindow("KeScreenSaverClass", "SaverWindow", waitMs);
        EXPECT_TRUE(PumpUntil([] { return SaverModeIsSet() && ScreenAnimates(); }, waitMs));
        return window;
    }
    void EndSaver() {
        if (!saver.Finished())
            saver.Terminate();
        if (ended.traceLines.empty())
            ended = saver.Wait();
    }
    int ProviderCalls() const { return CountOccurrences(ReadTextFile(logPath), "VerifyScreenSavePwd"); }
    // What the user sees of a running saver: its window restored, in its place over the whole screen and in front,
    // its mode set, its picture moving.
    bool SaverCoversTheScreen(HWND window) const {
        return IsWindowVisible(window) && !IsIconic(window) && ProcessOf(GetForegroundWindow()) == saver.ProcessId() &&
               SaverModeIsSet() && SaverWindowOnTop(window) && ScreenAnimates();
    }
    // A top-level window over the whole 640 x 480 screen, and what is seen at its corners and middle is the saver's.
    bool SaverWindowOnTop(HWND window) const {
        RECT bounds = {};
        GetWindowRect(window, &bounds);
        const RECT screen = {0, 0, 640, 480};
        if (GetAncestor(window, GA_PARENT) != GetDesktopWindow() || !EqualRect(&bounds, &screen))
            return false;
        const POINT looks[] = {{1, 1}, {638, 1}, {320, 240}, {1, 478}, {638, 478}};
        for (POINT look : looks) {
            if (ProcessOf(WindowFromPoint(look)) != saver.ProcessId())
                return false;
        }
        return true;
    }
    void ExpectSaverBack(HWND window) {
        EXPECT_TRUE(PumpUntil([&] { return SaverCoversTheScreen(window) || saver.Finished(); }, waitMs));
        EXPECT_FALSE(saver.Finished()) << "a refused password keeps the saver";
        EXPECT_FALSE(IsIconic(window));
        EXPECT_TRUE(SaverWindowOnTop(window)) << "the saver's window covers the whole screen";
        EXPECT_EQ(ProcessOf(GetForegroundWindow()), saver.ProcessId()) << "the saver is in front";
        EXPECT_TRUE(SaverModeIsSet()) << CurrentDisplaySize().width << " x " << CurrentDisplaySize().height;
        // One pair of looks can miss a frame; the picture must go on changing.
        EXPECT_TRUE(PumpUntil([] { return ScreenAnimates(); }, 2000)) << "the saver draws";
    }

    // The key reaches the saver, which asks again and stays; then an accepted password ends it.
    void ExpectTheNextKeysToReachTheSaver(HWND window, WORD key) {
        PressKey(key);
        EXPECT_TRUE(PumpUntil([&] { return ProviderCalls() >= 2 || saver.Finished(); }, waitMs))
            << "the key reaches the saver, which asks again";
        ExpectSaverBack(window);
        EXPECT_EQ(ProviderCalls(), 2);
        ExpectAnAcceptedPasswordToEndIt();
    }
    void ExpectAnAcceptedPasswordToEndIt() {
        SetRegistryDword(testsKey, "PasswordAnswer", 1);
        PressKey('Q');
        EXPECT_TRUE(PumpUntil([&] { return saver.Finished(); }, waitMs)) << "an accepted password ends the saver";
        EndSaver();
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.exitCode, 2u);
    }

    ChildProcess saver;
    ProcessResult ended;  // what the saver did, once it has ended
    OtherProgram other;
    std::string logPath;
    RegistrySandbox testsSettings{{testsKey}};
};

class OtherProgramInFront : public LockedSaver, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherProgramInFront, RefusedPasswordLeavesTheSaverInFrontAndTheNextKeyAsksAgain) {
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(other.Start(GetParam()));
    ASSERT_TRUE(PumpUntil([&] { return other.Input() != nullptr || other.Ended(); }, waitMs));
    ASSERT_TRUE(PumpUntil([&] { return ProviderCalls() >= 1 || saver.Finished(); }, waitMs));
    ExpectSaverBack(window);
    EXPECT_EQ(ProviderCalls(), 1) << "one loss of focus asks once";

    // Enter would answer the box, a letter would fill the edit box: neither may happen.
    ExpectTheNextKeysToReachTheSaver(window, other.TellingKey());
    EXPECT_TRUE(other.Untouched()) << "the keys must not reach the other program";
}

INSTANTIATE_TEST_SUITE_P(Programs, OtherProgramInFront, ::testing::Values("box", "window"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The other program that takes the front and types on (the typer), and what its edit box had when it was done.
class TypingProgram : public LockedSaver {
protected:
    bool TypingDone() const {
        return ReadTextFile(logPath).find("foreground program: typing done") != std::string::npos;
    }
    void ExpectNoKeyReachedIt() {
        ASSERT_TRUE(PumpUntil([&] { return TypingDone() || other.Ended(); }, waitMs)) << "the typer never finished";
        const std::string log = ReadTextFile(logPath);
        const size_t text = log.find("foreground program: edit text ");
        ASSERT_NE(text, std::string::npos);
        EXPECT_EQ(log.substr(text, log.find('\n', text) - text), "foreground program: edit text \"\"")
            << "keys typed after it took the front reached the other program";
    }
};

// The first keys after the other program came up reached it, before the saver was back in front.
TEST_F(TypingProgram, TakesTheFrontAndNoKeyReachesIt) {
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(other.Start("typer"));
    ExpectNoKeyReachedIt();
    ExpectSaverBack(window);
    ExpectAnAcceptedPasswordToEndIt();
}

// A provider that hangs in its call reads none of the saver thread's messages; the other program kept the front it
// took meanwhile, and got what the user typed.
TEST_F(TypingProgram, GetsNoKeyWhileTheProviderHangs) {
    SetRegistryDword(testsKey, "PasswordPrompt", 3);
    SetRegistryDword(testsKey, "PromptDone", 0);
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    PressKey('Q');
    ASSERT_TRUE(PumpUntil([&] { return ReadTextFile(logPath).find("prompt hung") != std::string::npos; }, waitMs));
    ASSERT_TRUE(other.Start("typer"));
    ExpectNoKeyReachedIt();
    SetRegistryDword(testsKey, "PromptDone", 1);
    ExpectSaverBack(window);
    ExpectAnAcceptedPasswordToEndIt();
}

class SecondSaver : public LockedSaver {};

// Two locked savers took the front from each other, each asking for the password, the desktop showing between.
TEST_F(SecondSaver, EndsAtOnceShowingNothingAndTheFirstGoesOn) {
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    const std::string program = StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "second");
    ProcessOptions options;
    options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
    options.timeoutMs = 10000;
    ProcessResult second = RunProcess(program, "\"" + program + "\" /s", options);
    EXPECT_FALSE(second.timedOut) << "the second saver ran on";
    EXPECT_EQ(second.exitCode, 2u);
    EXPECT_TRUE(second.Traced("RunFullScreenMode: a full-screen saver is running already, so not starting another"));
    EXPECT_FALSE(second.Traced("full DefSaverProc: WM_CREATE...")) << "the second made a window";
    EXPECT_TRUE(second.boxes.empty());
    ExpectSaverBack(window);
    EXPECT_EQ(ProviderCalls(), 0) << "neither saver was asked to close";
    ExpectAnAcceptedPasswordToEndIt();
}

class ProviderFault : public LockedSaver {};

// The provider faults inside the call: that is no verified password, so the saver stays as after a refusal, asks
// again at the next key, and closes once a later answer is good. Then the desktop has its own mode again.
TEST_F(ProviderFault, CountsAsARefusalAndTheDesktopModeComesBackAfterTheRun) {
    SetRegistryDword(testsKey, "PasswordAnswer", 2);
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    const DisplaySize saverMode = CurrentDisplaySize();
    PressKey('Q');
    ASSERT_TRUE(PumpUntil([&] { return ProviderCalls() >= 1 || saver.Finished(); }, waitMs));
    EXPECT_TRUE(
        PumpUntil([&] { return ReadTextFile(logPath).find("faulting in the call") != std::string::npos; }, waitMs));
    ExpectSaverBack(window);
    ExpectTheNextKeysToReachTheSaver(window, 'Q');
    EXPECT_EQ(CountOccurrences(ReadTextFile(logPath), "faulting in the call"), 2);
    EXPECT_TRUE(ended.Traced("DoVerifyPwDialog: verifypwd returned FALSE. Returning IDCANCEL"));
    EXPECT_TRUE(ended.Traced("DoVerifyPwDialog: verifypwd returned TRUE!. Returing IDOK"));
    EXPECT_TRUE(ended.boxes.empty()) << ended.boxes.front().text;
    EXPECT_TRUE(PumpUntil([] { return !SaverModeIsSet(); }, waitMs));
    EXPECT_NE(CurrentDisplaySize().width, saverMode.width);
    EXPECT_EQ(CurrentDisplaySize().width, 1024u);
    EXPECT_EQ(CurrentDisplaySize().height, 768u);
}

// What another program can do to the locked saver's window with a message or a window setting; the test process is
// that program. Each act returns once the saver has handled it: a sent message when the send comes back, a posted
// one at the trace the saver writes for it (or when the saver has ended).
constexpr int anyAsks = -1;

struct Intrusion {
    const char* name;
    void (*act)(HWND saver, HWND ownWindow);
    const char* handledTrace;  // none for a send
    int askedByAct = 0;  // the password requests the act itself makes (a close it sends asks); anyAsks: not counted
    bool keptAtOnce = false;  // refused as it is asked: the window has not moved when the call returns
};

void PrintTo(const Intrusion& intrusion, std::ostream* out) {
    *out << intrusion.name;
}

void Send(HWND saver, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(saver, message, wParam, lParam, SMTO_NORMAL, 5000, &result);
}

constexpr char foreignMessage[] = "Veltrix: a framework message from outside the framework, so ignoring it";
// Every thread of the saver's process but its window's: the timer thread among them.
void PostQuitToOtherThreads(HWND saver) {
    DWORD process = 0;
    const DWORD windowThread = GetWindowThreadProcessId(saver, &process);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != windowThread)
            PostThreadMessageA(entry.th32ThreadID, WM_QUIT, 0, 0);
    }
    CloseHandle(snapshot);
}

constexpr char ignoredTimerQuit[] = "Thread: a WM_QUIT while ticks are still wanted is no stop of ours, so ignoring it";
constexpr char ignoredQuit[] = "WM_QUIT: the saver is still there and needs its password, so ignoring it";
constexpr char ignoredDestroy[] = "WM_DESTROY: posted, not sent by DestroyWindow, so ignoring it";

const Intrusion intrusions[] = {
    {"QuitPostedToItsThread",
     [](HWND saver, HWND) { PostThreadMessageA(GetWindowThreadProcessId(saver, nullptr), WM_QUIT, 0, 0); },
     ignoredQuit},
    {"QuitPostedToTheWindow", [](HWND saver, HWND) { PostMessageA(saver, WM_QUIT, 0, 0); }, ignoredQuit},
    // The timer thread ended: the saver's picture stood still, and its window kept a freed record.
    {"QuitPostedToItsOtherThreads", [](HWND saver, HWND) { PostQuitToOtherThreads(saver); }, ignoredTimerQuit},
    {"DestroyPosted", [](HWND saver, HWND) { PostMessageA(saver, WM_DESTROY, 0, 0); }, ignoredDestroy},
    {"DestroySent", [](HWND saver, HWND) { Send(saver, WM_DESTROY, 0, 0); }, nullptr},
    // An owner makes GetParent answer it: a saver that asked GetParent for its kind closed as a preview does.
    {"OwnerSetThenClose",
     [](HWND saver, HWND own) {
         SetWindowLongA(saver, GWL_HWNDPARENT, reinterpret_cast<LONG>(own));
         Send(saver, WM_CLOSE, 0, 0);
     },
     nullptr, 1},
    {"Minimised", [](HWND saver, HWND) { Send(saver, WM_SYSCOMMAND, SC_MINIMIZE, 0); }, nullptr},
    {"Moved", [](HWND saver, HWND) { Send(saver, WM_SYSCOMMAND, SC_MOVE | 2, MAKELPARAM(10, 10)); }, nullptr},
    // The saver's state kept in its window's user data: the procedure followed a forged pointer and crashed, and
    // a cleared one cost the window its ticks.
    {"UserDataForged", [](HWND saver, HWND) { SetWindowLongA(saver, GWL_USERDATA, 0x00123450); }, nullptr},
    {"UserDataCleared", [](HWND saver, HWND) { SetWindowLongA(saver, GWL_USERDATA, 0); }, nullptr},
    // The timer thread's record was found through the window's property.
    {"TimerPropertyForged",
     [](HWND saver, HWND) { SetPropA(saver, "PROP_VELTRIXTIMERDATA", reinterpret_cast<HANDLE>(0x00123450)); }, nullptr},
    {"TimerPropertyRemoved", [](HWND saver, HWND) { RemovePropA(saver, "PROP_VELTRIXTIMERDATA"); }, nullptr},
    {"MinimisedByShowWindow", [](HWND saver, HWND) { ShowWindow(saver, SW_MINIMIZE); }, nullptr, 0, true},
    // Hidden, it was no longer the active window: that loss of the front asks, as any does.
    {"HiddenByShowWindow", [](HWND saver, HWND) { ShowWindow(saver, SW_HIDE); }, nullptr, 1},
    {"ShrunkByMoveWindow", [](HWND saver, HWND) { MoveWindow(saver, 0, 0, 10, 10, TRUE); }, nullptr, 0, true},
    {"MovedOffTheScreen",
     [](HWND saver, HWND) {
         SetWindowPos(saver, nullptr, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
     },
     nullptr, 0, true},
    {"StyleSetToAHiddenChild", [](HWND saver, HWND) { SetWindowLongA(saver, GWL_STYLE, WS_CHILD); }, nullptr, 0, true},
    // Inside another program's window the saver was destroyed with it, while its process lived on. A child cannot
    // have the front: the saver asks as it takes it back, as often as the system moves it between the two.
    {"ReparentedIntoAnotherProgramThatCloses",
     [](HWND saver, HWND own) {
         SetParent(saver, own);
         DestroyWindow(own);
     },
     nullptr, anyAsks},
    // The framework's own messages: a stop of the timer thread, a password request, a dialog said to be open.
    {"TimerStopPosted", [](HWND saver, HWND) { PostMessageA(saver, SCRINTERNAL_HADENOUGH, 1, 0); }, foreignMessage},
    {"VerifyPasswordSent", [](HWND saver, HWND) { Send(saver, SCRM_VERIFYPW, 0, 0); }, nullptr},
    {"VerifyPasswordPosted", [](HWND saver, HWND) { PostMessageA(saver, SCRM_VERIFYPW, 0, 0); }, foreignMessage},
    {"DialogActiveSent", [](HWND saver, HWND) { Send(saver, SCRM_DIALOGACTIVE, 1, 0); }, nullptr},
};

class OtherProgramMessage : public LockedSaver, public ::testing::WithParamInterface<Intrusion> {
protected:
    void TearDown() override {
        LockedSaver::TearDown();
        if (ownWindow)
            DestroyWindow(ownWindow);
    }
    HWND ownWindow = nullptr;
};

TEST_P(OtherProgramMessage, LeavesTheLockedSaverAskingForThePassword) {
    ownWindow = CreateWindowExA(0, "STATIC", "Another program", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HWND window = StartSaver();
    ASSERT_NE(window, nullptr);
    GetParam().act(window, ownWindow);
    if (GetParam().keptAtOnce) {
        EXPECT_TRUE(IsWindowVisible(window) && !IsIconic(window) && SaverWindowOnTop(window))
            << "the window moved, if only until it was taken back";
    }
    if (GetParam().handledTrace) {
        EXPECT_TRUE(saver.WaitForTrace(GetParam().handledTrace, waitMs) || saver.Finished());
    }
    ExpectSaverBack(window);
    ASSERT_FALSE(saver.Finished()) << "the saver ended without the password";
    if (GetParam().askedByAct != anyAsks) {
        EXPECT_EQ(ProviderCalls(), GetParam().askedByAct);
    }

    const int asked = ProviderCalls();
    PressKey('Q');
    EXPECT_TRUE(PumpUntil([&] { return ProviderCalls() > asked || saver.Finished(); }, waitMs))
        << "a key asks for the password";
    ExpectSaverBack(window);
    EXPECT_EQ(ProviderCalls(), asked + 1);
    ExpectAnAcceptedPasswordToEndIt();
    EXPECT_TRUE(ended.boxes.empty()) << ended.boxes.size()
                                     << " boxes, the first: " << (ended.boxes.empty() ? "" : ended.boxes[0].text);
}

INSTANTIATE_TEST_SUITE_P(Acts, OtherProgramMessage, ::testing::ValuesIn(intrusions),
                         [](const ::testing::TestParamInfo<Intrusion>& info) { return std::string(info.param.name); });

}  // namespace
