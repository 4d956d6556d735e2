// The real program running full screen, dismissed as a user would dismiss it.
#include "framework/handles.h"
#include "framework/resources/resource_ids.h"
#include "framework/veltrix.h"
#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <prsht.h>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD settleMs = 700;
// The saver's first tick traces this before it sets up the display and the device.
constexpr char setUpTrace[] = "SaverWndProc: first tick, setting up the display and the device";

struct DisplayMode {
    DWORD width, height, bitsPerPixel;
    bool SameSize(const DisplayMode& other) const { return width == other.width && height == other.height; }
    bool operator==(const DisplayMode& other) const {
        return width == other.width && height == other.height && bitsPerPixel == other.bitsPerPixel;
    }
};

DisplayMode CurrentDisplayMode() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
}

// The screen changes from one look to the next only while the saver animates its picture.
bool ScreenAnimates() {
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return ScreenChanges(screen);
}

class RunningSaver : public VeltrixTest {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-provider-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
        SettleCursorAt(300, 300);
    }
    void TearDown() override {
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }

    // Starts the program full screen and waits until its window is up and settled.
    HWND StartSaver(const std::string& program, const std::string& workingDirectory = std::string()) {
        ProcessOptions options;
        options.workingDirectory = workingDirectory;
        options.environment = {"VELTRIX_STANDIN_LOG=" + logPath};
        options.timeoutMs = 60000;
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" /s", options));
        HWND saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
        Sleep(settleMs);
        return saver;
    }
    // Starts the program full screen and holds the whole process stopped where its first tick begins the set-up,
    // so that input given meanwhile waits in its queue as it does behind a set-up that takes long. True once it is
    // held there; otherwise the saver is ended.
    bool StartHeldInSetUp(const std::string& program) {
        ProcessOptions options;
        options.timeoutMs = 60000;
        options.holdAtTrace = setUpTrace;
        if (!child.Start(program, "\"" + program + "\" /s", options))
            return false;
        if (child.WaitUntilHeld(windowWaitMs))
            return true;
        child.Terminate();
        for (const std::string& text : child.Wait().TraceTexts()) printf("saver trace: %s\n", text.c_str());
        return false;
    }
    // Pumps meanwhile: the saver's display changes are announced to every window, a window the test opened among
    // them, and a test that read no messages would keep the saver waiting on each announcement.
    bool EndsWithin(DWORD milliseconds) {
        return PumpUntil([&] { return child.Finished(); }, milliseconds);
    }
    // The saver ended by itself with the run's code, and every timer thread ended before the process did; when a
    // reason is given, the saver traced it.
    void ExpectCleanEnd(const char* reason = nullptr) {
        bool ended = EndsWithin(15000);
        if (!ended)
            child.Terminate();
        ProcessResult result = child.Wait();
        EXPECT_TRUE(ended) << "the saver must end by itself";
        if (reason) {
            EXPECT_TRUE(result.Traced(reason)) << reason;
        }
        PrintTracesIfFailed(result);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_TRUE(result.Traced("Thread coming to an end. Deleting threaddata"));
        EXPECT_FALSE(result.Traced("Not all threads have terminated!"));
        EXPECT_TRUE(result.boxes.empty());
    }

    void PrintTracesIfFailed(const ProcessResult& result) {
        if (!HasFailure())
            return;
        for (const std::string& text : result.TraceTexts()) printf("saver trace: %s\n", text.c_str());
    }

    ChildProcess child;
    std::string logPath;
};

TEST_F(RunningSaver, KeyPressCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
}

TEST_F(RunningSaver, ClickCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    ClickLeft();
    ExpectCleanEnd();
}

TEST_F(RunningSaver, DeactivationCloses) {
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    // While the saver sets up its display it passes deactivations by, as the mode change brings them: deactivate
    // it once it draws.
    ASSERT_TRUE(PumpUntil([] { return CurrentDisplayMode().SameSize({640, 480, 16}); }, 20000));
    Sleep(1500);
    HWND other = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    ExpectCleanEnd();
    DestroyWindow(other);
}

TEST_F(RunningSaver, MovementOfExactlyTheThresholdStaysOneMoreCloses) {
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 40);
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    SetCursorPos(340, 260);
    Sleep(300);
    SetCursorPos(260, 340);
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "a movement of exactly the threshold must not close";
    SetCursorPos(341, 300);
    ExpectCleanEnd();
}

TEST_F(RunningSaver, FullScreenRunsAt640x480x16AndRestoresTheDisplay) {
    DisplayMode before = CurrentDisplayMode();
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    const DisplayMode saverMode = {640, 480, 16};
    // Another process sees the desktop's new size; Wine keeps the colour depth of the X screen for everyone but
    // the saver, whose 16 bits per pixel the framework's own tests check inside the process.
    EXPECT_TRUE(PumpUntil([&] { return CurrentDisplayMode().SameSize(saverMode); }, 15000));
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "setting up the display must not close the saver";
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_TRUE(PumpUntil([&] { return CurrentDisplayMode() == before; }, 10000));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<int>(before.width));
}

TEST_F(RunningSaver, PointerNearTheCornerIsNoMovementWhenTheDisplayShrinks) {
    // The smaller display pulls the pointer from (900, 700) to its corner; the user has not touched it.
    SettleCursorAt(900, 700);
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    ASSERT_TRUE(PumpUntil([] { return CurrentDisplayMode().SameSize({640, 480, 16}); }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return ScreenAnimates() || child.Finished(); }, 20000));
    ASSERT_FALSE(child.Finished()) << "the saver closed without any input";
    Sleep(3000);
    EXPECT_FALSE(child.Finished()) << "the saver closed without any input";
    EXPECT_TRUE(ScreenAnimates()) << "the saver draws on";
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
}

// Input while the saver sets itself up, when its window thread reads no messages: under Wine that lasts from a
// tenth of a second to over a second, and the test holds the saver there while it gives the input.
struct InputDuringSetUp {
    const char* name;
    void (*give)(HWND* other);  // the user's input; may open a window of its own
    const char* reason;         // what the saver traces when it closes
};

void PrintTo(const InputDuringSetUp& input, std::ostream* out) {
    *out << input.name;
}

void MovePointer(HWND* /*other*/) {
    SetCursorPos(420, 380);
}

void SwitchToAnotherWindow(HWND* other) {
    *other = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "another program", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100,
                             nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(*other);
}

class RunningSaverSettingUp : public RunningSaver, public ::testing::WithParamInterface<InputDuringSetUp> {};

TEST_P(RunningSaverSettingUp, InputIsNotLostAndClosesTheSaver) {
    ASSERT_TRUE(StartHeldInSetUp(ProductProgram())) << "the saver must reach its set-up: " << setUpTrace;
    HWND other = nullptr;
    GetParam().give(&other);
    EXPECT_TRUE(child.Release()) << "the input must come while the saver is held in its set-up";
    ExpectCleanEnd(GetParam().reason);
    if (other)
        DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RunningSaverSettingUp,
    ::testing::Values(InputDuringSetUp{"PointerMoved", MovePointer,
                                       "full DefSaverProc: WM_MOUSEMOVE: gone beyond threshold, sending Close"},
                      InputDuringSetUp{"AnotherWindowActivated", SwitchToAnotherWindow,
                                       "full DefSaverProc: WM_ACTIVATE: about to inactivate window, so sending Close"}),
    [](const ::testing::TestParamInfo<InputDuringSetUp>& info) { return std::string(info.param.name); });

class PasswordOnClose : public RunningSaver {
protected:
    std::string StagedWithProvider() {
        return StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "provider");
    }
    void RequirePassword(DWORD delaySeconds) {
        SetRegistryDword(desktopKey, "ScreenSaveUsePassword", 1);
        SetRegistryDword(screenSaversKey, "Password Delay", delaySeconds);
    }
    int ProviderCalls() { return CountOccurrences(ReadTextFile(logPath), "VerifyScreenSavePwd"); }
};

TEST_F(PasswordOnClose, RefusingProviderKeepsTheSaverAcceptingOneLetsItClose) {
    RequirePassword(0);
    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
    HWND saver = StartSaver(StagedWithProvider());
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ASSERT_TRUE(PumpUntil([&] { return ProviderCalls() >= 1; }, 10000));
    Sleep(500);
    EXPECT_FALSE(child.Finished()) << "a refused password must keep the saver running";
    EXPECT_EQ(ProviderCalls(), 1);
    std::string log = ReadTextFile(logPath);
    EXPECT_NE(log.find("window=" + std::to_string(reinterpret_cast<UINT_PTR>(saver))), std::string::npos) << log;
    // The display count went up by one for the call (it starts at 0: the saver hides the pointer by SetCursor).
    EXPECT_NE(log.find("cursor=1"), std::string::npos) << "the pointer is shown for the provider: " << log;

    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 1);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_EQ(ProviderCalls(), 2);
}

// The user types a negative delay into the program's own sheet and presses OK; the next run still asks for the
// password at the first key.
TEST_F(PasswordOnClose, ANegativeDelayTypedInTheSheetStillAsksForThePassword) {
    RequirePassword(60);
    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 1);
    std::string program = StagedWithProvider();
    ChildProcess configuration;
    ASSERT_TRUE(configuration.Start(program, "\"" + program + "\" /c"));
    {
        SheetDriver driver(
            [](HWND sheet) {
                HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                SetWindowTextA(GetDlgItem(page, IDC_DELAY), "-5");
                SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            },
            configuration.ProcessId());
        PumpUntil([&] { return driver.SheetsSeen() > 0 || configuration.Finished(); }, 20000);
        PumpUntil([&] { return configuration.Finished(); }, 10000);
        EXPECT_EQ(driver.SheetsSeen(), 1);
    }
    EXPECT_EQ(configuration.Wait().exitCode, 1u) << "the sheet ended with OK";
    DWORD type = 0;
    std::vector<BYTE> stored;
    ASSERT_TRUE(ReadRegistryValue(screenSaversKey, "Password Delay", &type, &stored));
    ASSERT_EQ(stored, std::vector<BYTE>(4, 0)) << "the delay is held at 0";
    HWND saver = StartSaver(program);
    ASSERT_NE(saver, nullptr);
    SetForegroundWindow(saver);
    PressKey('Q');
    ExpectCleanEnd();
    EXPECT_EQ(ProviderCalls(), 1) << "the password is asked at once";
}

// Runs whose first input closes the saver with no provider asked: the password is not due, or no provider is
// there to ask. Where a provider could be reached, it is told to refuse, so asking it would keep the saver up.
enum class Staging { WithProvider, WithoutProvider, BesideAPlantedProvider };

struct UnaskedClose {
    const char* name;
    DWORD usePassword;         // the desktop's password switch
    DWORD delaySeconds;        // the saver's password delay
    bool refusing;             // the provider is told to refuse
    Staging staging;           // the program started, and from where
    void (*give)(HWND saver);  // the user's input
    bool providerCounted;      // the provider's log is checked for calls
};

void PrintTo(const UnaskedClose& test, std::ostream* out) {
    *out << test.name;
}

void PressQ(HWND saver) {
    SetForegroundWindow(saver);
    PressKey('Q');
}

void Click(HWND) {
    ClickLeft();
}

class PasswordNotAsked : public PasswordOnClose, public ::testing::WithParamInterface<UnaskedClose> {
protected:
    HWND StartStaged(Staging staging) {
        switch (staging) {
            case Staging::WithProvider:
                return StartSaver(StagedWithProvider());
            case Staging::WithoutProvider:
                return StartSaver(StageProgram(ProductProgram(), {}, "noprovider"));
            case Staging::BesideAPlantedProvider: {
                // A folder the saver is started from, holding a library of the provider's name that would refuse
                // to close.
                std::string planted = StageProgram(ProductProgram(), {StandinPath("PASSWORD.CPL")}, "planted");
                std::string program = StageProgram(ProductProgram(), {}, "noprovider");
                return StartSaver(program, planted.substr(0, planted.find_last_of('\\')));
            }
        }
        return nullptr;
    }
};

TEST_P(PasswordNotAsked, TheFirstInputClosesTheSaver) {
    SetRegistryDword(desktopKey, "ScreenSaveUsePassword", GetParam().usePassword);
    SetRegistryDword(screenSaversKey, "Password Delay", GetParam().delaySeconds);
    if (GetParam().refusing)
        SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
    HWND saver = StartStaged(GetParam().staging);
    ASSERT_NE(saver, nullptr);
    GetParam().give(saver);
    ExpectCleanEnd();
    if (GetParam().providerCounted) {
        EXPECT_EQ(ProviderCalls(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordNotAsked,
    ::testing::Values(UnaskedClose{"WithinTheDelay", 1, 60, true, Staging::WithProvider, PressQ, true},
                      UnaskedClose{"MissingProvider", 1, 0, false, Staging::WithoutProvider, PressQ, false},
                      UnaskedClose{"AProviderInTheCurrentDirectoryIsNeverLoaded", 1, 0, true,
                                   Staging::BesideAPlantedProvider, PressQ, true},
                      UnaskedClose{"PasswordSwitchOff", 0, 0, false, Staging::WithProvider, Click, true}),
    [](const ::testing::TestParamInfo<UnaskedClose>& info) { return std::string(info.param.name); });

// --- A locked saver (password in use, no delay, a provider that refuses) and another program ---

class LockedSaver : public PasswordOnClose {
protected:
    HWND StartLocked() {
        RequirePassword(0);
        SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
        return StartSaver(StagedWithProvider());
    }
    // The user presses a key: the provider is asked and refuses, and the saver stays. On failure, the saver's trace
    // is printed.
    void ExpectAKeyAsksAndTheSaverStays(HWND saver) {
        SetForegroundWindow(saver);
        PressKey('Q');
        bool asked = PumpUntil([&] { return ProviderCalls() >= 1 || child.Finished(); }, 10000);
        PumpUntil([] { return false; }, 500);
        EXPECT_TRUE(asked);
        EXPECT_EQ(ProviderCalls(), 1) << "the password is asked";
        EXPECT_FALSE(child.Finished()) << "the refused password keeps the saver up";
        child.Terminate();
        PrintTracesIfFailed(child.Wait());
    }
};

// An address that holds the same bytes in the saver's process as in this one (a system library is mapped at the
// same place in both), where a settings record of 24 bytes would say its size is 24 and its delay is long.
const BYTE* SharedForgedRecord(HANDLE saverProcess) {
    const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA("ntdll.dll"));
    if (!base)
        return nullptr;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const DWORD imageSize = nt->OptionalHeader.SizeOfImage;
    for (DWORD offset = 0; offset + sizeof(SettingsSnapshot) <= imageSize; offset += 4) {
        const BYTE* candidate = base + offset;
        if (IsBadReadPtr(candidate, sizeof(SettingsSnapshot)))
            continue;
        const auto* record = reinterpret_cast<const SettingsSnapshot*>(candidate);
        if (record->size != 24 || record->passwordDelay < 3600 || record->mouseThreshold < 100)
            continue;
        SettingsSnapshot there = {};
        SIZE_T read = 0;
        if (ReadProcessMemory(saverProcess, candidate, &there, sizeof there, &read) && read == sizeof there &&
            memcmp(&there, record, sizeof there) == 0)
            return candidate;
    }
    return nullptr;
}

TEST_F(LockedSaver, ANoticeWithAForgedRecordDoesNotLiftTheLock) {
    HWND saver = StartLocked();
    ASSERT_NE(saver, nullptr);
    KernelHandle process(OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, child.ProcessId()));
    ASSERT_TRUE(process);
    const BYTE* forged = SharedForgedRecord(process.get());
    ASSERT_NE(forged, nullptr) << "no record to forge from";
    for (WPARAM code : {WPARAM(0xE001), WPARAM(0xD001)}) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeoutA(saver, SCRM_SETTINGSCHANGED, code, reinterpret_cast<LPARAM>(forged),
                                        SMTO_ABORTIFHUNG, 5000, &answer));
        EXPECT_EQ(answer, 1u);
    }
    ExpectAKeyAsksAndTheSaverStays(saver);
}

// The lock a run starts with holds for the run, whatever another program stores meanwhile; the next run takes it.
struct StoredDuringTheRun {
    const char* name;
    const char* key;
    const char* value;
    DWORD stored;
};

void PrintTo(const StoredDuringTheRun& change, std::ostream* out) {
    *out << change.name;
}

class LockedSaverChangedUnderIt : public LockedSaver, public ::testing::WithParamInterface<StoredDuringTheRun> {};

TEST_P(LockedSaverChangedUnderIt, TheRunKeepsItsLock) {
    HWND saver = StartLocked();
    ASSERT_NE(saver, nullptr);
    SetRegistryDword(GetParam().key, GetParam().value, GetParam().stored);
    ExpectAKeyAsksAndTheSaverStays(saver);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LockedSaverChangedUnderIt,
    ::testing::Values(StoredDuringTheRun{"PasswordSwitchOff", desktopKey, "ScreenSaveUsePassword", 0},
                      StoredDuringTheRun{"LongDelay", screenSaversKey, "Password Delay", 3600}),
    [](const ::testing::TestParamInfo<StoredDuringTheRun>& info) { return std::string(info.param.name); });

// A password switch that is there but is no number cannot turn the lock off.
struct UnreadableSwitch {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
};

void PrintTo(const UnreadableSwitch& value, std::ostream* out) {
    *out << value.name;
}

class LockedSaverWithAnUnreadableSwitch : public LockedSaver, public ::testing::WithParamInterface<UnreadableSwitch> {};

TEST_P(LockedSaverWithAnUnreadableSwitch, AsksForThePassword) {
    SetRegistryDword(screenSaversKey, "Password Delay", 0);
    SetRegistryData(desktopKey, "ScreenSaveUsePassword", GetParam().type, GetParam().data.data(),
                    static_cast<DWORD>(GetParam().data.size()));
    SetRegistryDword("Software\\VeltrixTests", "PasswordAnswer", 0);
    HWND saver = StartSaver(StagedWithProvider());
    ASSERT_NE(saver, nullptr);
    ExpectAKeyAsksAndTheSaverStays(saver);
}

INSTANTIATE_TEST_SUITE_P(Values, LockedSaverWithAnUnreadableSwitch,
                         ::testing::Values(UnreadableSwitch{"FiveBytes", REG_BINARY, {1, 0, 0, 0, 0}},
                                           UnreadableSwitch{"Text", REG_SZ, {'o', 'n', 0}}),
                         [](const ::testing::TestParamInfo<UnreadableSwitch>& info) {
                             return std::string(info.param.name);
                         });

// A threshold stored as text that is no number is no threshold: the default (any movement closes) applies, not the
// number its characters' bytes make (6.5 million pixels for "abc").
TEST_F(RunningSaver, AThresholdThatIsNoNumberLeavesTheMouseClosingTheSaver) {
    SetRegistryString(screenSaversKey, "Mouse Threshold", "abc");
    HWND saver = StartSaver(ProductProgram());
    ASSERT_NE(saver, nullptr);
    SetCursorPos(360, 340);
    ExpectCleanEnd("full DefSaverProc: WM_MOUSEMOVE: gone beyond threshold, sending Close");
}

}  // namespace
