#include "framework/framework_init.h"
#include "framework/password.h"
#include "framework/saver_state.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// These texts are compared whole with what the code under test traces, so a change of wording
// there has to be made here too.
const char checkingTimer[] = "NeedPassword? Checking the timer";
const char withinDelay[] = "Nope, we're within the delay...";
const char checkingRegistry[] = "NeedPassword?: checking the registry";
const char noSwitchValue[] = "NeedPassword: failed to get 'usepw' value from registry. Aborting";
const char passwordNeeded[] = "NeedPassword: yes, we do need the password";
const char passwordNotNeeded[] = "NeedPassword: no, we don't need the password";
const char unreadableSwitch[] = "NeedPassword: the 'usepw' value is no number, so we do need the password";

// Makes the "missing" case possible. The result of the delete is ignored, so a value that is
// already absent is fine.
void DeleteUsePassword() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, desktopKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, "ScreenSaveUsePassword");
    RegCloseKey(key);
}

void SetUsePassword(DWORD value) {
    SetRegistryDword(desktopKey, "ScreenSaveUsePassword", value);
}

// The saver window was created this many milliseconds ago; a negative number puts the start reading above the
// current one, as after a wrap of the tick counter.
void StartedAgo(LONG milliseconds) {
    // The cast makes -1000 into 4294966296, so subtracting it puts startTick 1000 ms above the
    // current count. Elapsed time taken as an unsigned difference is then about 4294966296 ms.
    startTick = GetTickCount() - static_cast<DWORD>(milliseconds);
}

class PasswordNeed : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        SetTracing(true);
        traces.Clear();
    }
};

// The switch is on, so the 0 can come only from the delay: 10 s have passed of 60. The registry
// text missing from the traces shows that the check stopped before that step.
TEST_F(PasswordNeed, WithinTheDelayNoPasswordAndNoRegistryRead) {
    SetUsePassword(1);
    passwordDelay = 60;
    StartedAgo(10000);
    EXPECT_EQ(NeedPassword(), 0);
    EXPECT_EQ(traces.Texts(), Texts({checkingTimer, withinDelay}));
}

// One form of the registry value: its type and raw bytes, with the result and last trace text
// expected for it. When present is false, type and data go unused.
struct SwitchCase {
    const char* label;
    bool present;
    DWORD type;
    std::vector<BYTE> data;
    int expected;
    const char* verdict;
};

// Numbers are read low byte first and from all their bytes: {0, 0, 0, 1} is 0x01000000 and {0, 1}
// is 256, so both mean on, though their first byte is 0. Binary data of up to four bytes counts as
// a number; five or eight bytes do not, and then the password is required even if every byte is 0.
TEST_F(PasswordNeed, AfterTheDelayTheSystemSwitchDecides) {
    const SwitchCase cases[] = {
        {"missing", false, 0, {}, 0, noSwitchValue},
        // There, but no number: it cannot say the lock is off.
        {"eight bytes", true, REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, 1, unreadableSwitch},
        {"five bytes off", true, REG_BINARY, {0, 0, 0, 0, 0}, 1, unreadableSwitch},
        {"text", true, REG_SZ, {'o', 'f', 'f', 0}, 1, unreadableSwitch},
        {"empty text", true, REG_SZ, {0}, 1, unreadableSwitch},
        {"off", true, REG_DWORD, {0, 0, 0, 0}, 0, passwordNotNeeded},
        {"on", true, REG_DWORD, {1, 0, 0, 0}, 1, passwordNeeded},
        {"high byte only", true, REG_DWORD, {0, 0, 0, 1}, 1, passwordNeeded},
        {"one byte on", true, REG_BINARY, {1}, 1, passwordNeeded},
        {"one byte off", true, REG_BINARY, {0}, 0, passwordNotNeeded},
        {"two bytes, second on", true, REG_BINARY, {0, 1}, 1, passwordNeeded},
        {"three bytes off", true, REG_BINARY, {0, 0, 0}, 0, passwordNotNeeded},
        // As a string, the number it holds decides, not the bytes of its characters.
        {"string off", true, REG_SZ, {'0', 0}, 0, passwordNotNeeded},
        {"string on", true, REG_SZ, {'1', 0}, 1, passwordNeeded},
        {"string off, longer than 4 bytes", true, REG_SZ, {'0', '0', '0', '0', 0}, 0, passwordNotNeeded},
        {"string on, longer than 4 bytes", true, REG_SZ, {' ', ' ', '1', ' ', 0}, 1, passwordNeeded},
    };
    // With no delay NeedPassword goes on to the switch even right at the start, so the switch
    // alone decides each case.
    passwordDelay = 0;
    for (const SwitchCase& test : cases) {
        SCOPED_TRACE(test.label);
        // Removes the previous case's value, so that "missing" really finds none.
        DeleteUsePassword();
        if (test.present)
            SetRegistryData(desktopKey, "ScreenSaveUsePassword", test.type, test.data.data(),
                            static_cast<DWORD>(test.data.size()));
        // Has to follow the write: NeedPassword goes by the switch as decided here, not by a later
        // change in the registry.
        DecidePasswordSwitch();
        StartedAgo(0);
        // Cleared after the decision, so that only the texts of the NeedPassword call are
        // compared.
        traces.Clear();
        EXPECT_EQ(NeedPassword(), test.expected);
        EXPECT_EQ(traces.Texts(), Texts({checkingTimer, checkingRegistry, test.verdict}));
    }
}

TEST_F(PasswordNeed, SwitchOfAKeyTheUserMayOnlyReadStillDecides) {
    passwordDelay = 0;
    StartedAgo(0);
    SetUsePassword(1);
    {
        // The switch is written before this object exists, while the key can still be written.
        // Without the check of Made the test could pass on an ordinary key and prove nothing.
        ReadOnlyKey readOnly(desktopKey);
        ASSERT_TRUE(readOnly.Made());
        EXPECT_EQ(NeedPassword(), 1);
    }
    EXPECT_EQ(traces.Texts(), Texts({checkingTimer, checkingRegistry, passwordNeeded}));
}

// Another program may change the switch while the saver runs: the run keeps the switch it started with.
TEST_F(PasswordNeed, TheSwitchReadWhenTheRunStartedHoldsForEveryRequest) {
    passwordDelay = 0;
    StartedAgo(0);
    SetUsePassword(1);
    DecidePasswordSwitch();
    EXPECT_EQ(NeedPassword(), 1);
    // Changes the registry only. The request after it must still give 1, and its traces are the
    // same three texts as before, so the registry text alone does not mean that a new value was
    // taken.
    SetUsePassword(0);
    EXPECT_EQ(NeedPassword(), 1);
    DecidePasswordSwitch();
    EXPECT_EQ(NeedPassword(), 0) << "the next run takes the new switch";
    EXPECT_EQ(traces.Texts(), Texts({checkingTimer, checkingRegistry, passwordNeeded, checkingTimer, checkingRegistry,
                                     passwordNeeded, checkingTimer, checkingRegistry, passwordNotNeeded}));
}

struct TickCase {
    const char* label;
    LONG startedAgoMs;
    UINT32 delay;
    int expected;
};

// The delay of -5 becomes 4294967291 seconds, longer than any tick difference can be. The last
// case also guards the arithmetic: turned into milliseconds in 32 bits, that delay would wrap to
// 4294962296, below the elapsed 4294966296, and the result would wrongly be 1.
TEST_F(PasswordNeed, DelayIsMeasuredInUnsignedTicks) {
    const TickCase cases[] = {
        {"10 s into a 60 s delay", 10000, 60, 0},
        {"59 s into a 60 s delay", 59000, 60, 0},
        {"61 s into a 60 s delay", 61000, 60, 1},
        {"no delay, at the start", 0, 0, 1},
        // The subtraction wraps: about 49.7 days since the start, not a negative time.
        {"start reading above the current one", -1000, 60, 1},
        // A negative delay typed by the user is a huge unsigned number of seconds.
        {"negative delay, an hour on", 3600000, static_cast<UINT32>(-5), 0},
        {"negative delay, start reading above the current one", -1000, static_cast<UINT32>(-5), 0},
    };
    // With the switch on, a 0 below can come only from the delay.
    SetUsePassword(1);
    for (const TickCase& test : cases) {
        SCOPED_TRACE(test.label);
        passwordDelay = test.delay;
        StartedAgo(test.startedAgoMs);
        EXPECT_EQ(NeedPassword(), test.expected);
    }
}

// The field traced tells whether the usual steps of timer and registry are expected to run; a
// verdict from the preferences leaves no trace.
struct GateCase {
    const char* label;
    int gate;
    INT32 alwaysPassword;
    INT32 neverPassword;
    UINT32 delay;
    DWORD usePassword;
    int expected;
    bool traced;
};

// Each preference is set against what the usual steps would say. "Always" comes with a 60 s delay
// and the switch off, which would give 0; "never" comes with no delay and the switch on, which
// would give 1. A preference wrongly ignored or wrongly obeyed therefore changes the result.
TEST_F(PasswordNeed, PreferencesDecideOnlyWhileTheGateIsSet) {
    const GateCase cases[] = {
        {"gate, always", 1, 1, 0, 60, 0, 1, false},
        {"gate, never", 1, 0, 1, 0, 1, 0, false},
        {"gate, both: always wins", 1, 1, 1, 60, 0, 1, false},
        {"gate, neither: the usual steps", 1, 0, 0, 0, 1, 1, true},
        {"no gate, always: within the delay", 0, 1, 0, 60, 1, 0, true},
        {"no gate, never: the switch is on", 0, 0, 1, 0, 1, 1, true},
    };
    for (const GateCase& test : cases) {
        SCOPED_TRACE(test.label);
        passwordGate = test.gate;
        prefs.Set(&SaverPrefs::alwaysPassword, test.alwaysPassword);
        prefs.Set(&SaverPrefs::neverPassword, test.neverPassword);
        passwordDelay = test.delay;
        SetUsePassword(test.usePassword);
        DecidePasswordSwitch();
        StartedAgo(0);
        traces.Clear();
        EXPECT_EQ(NeedPassword(), test.expected);
        EXPECT_EQ(!traces.Texts().empty(), test.traced);
    }
    // The gate is a global that outlives this test; left at 1 it would let the preferences decide
    // in later ones.
    passwordGate = 0;
}

const char usingRouter[] = "DoVerifyPwDialog: using Master Password Router";
const char aboutToVerify[] = "DoVerifyPwDialog: about to do VerifyScreenSavePwd...";

class PasswordVerify : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        SetTracing(true);
        traces.Clear();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "veltrix-pwverify-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        // Only the program's folder and the system folder are trusted; the tests' program folder is shared by
        // every shard, the system folder belongs to this shard's own prefix.
        char system[MAX_PATH];
        GetSystemDirectoryA(system, sizeof system);
        providerPath = std::string(system) + "\\PASSWORD.CPL";
        // A copy left by an interrupted run would otherwise be found by the test that needs no
        // provider.
        DeleteFileA(providerPath.c_str());
        logPath = folder + "\\standin.log";
        SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", logPath.c_str());
        saverWindow = CreateWindowExA(0, "STATIC", "saver", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // A null value removes the variable, so neither setting reaches a later test.
        SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", nullptr);
        SetEnvironmentVariableA("VELTRIX_PASSWORD_ANSWER", nullptr);
        DestroyWindow(saverWindow);
        DeleteFileA(providerPath.c_str());
        // The log goes before its folder, because RemoveDirectoryA removes only an empty one.
        DeleteFileA(logPath.c_str());
        RemoveDirectoryA(folder.c_str());
        VeltrixTest::TearDown();
    }

    // The system's provider: a copy of the named stand-in in the system folder, or nothing at all.
    void InstallProvider(const char* standinName) {
        if (standinName) {
            ASSERT_TRUE(CopyFileA(StandinPath(standinName).c_str(), providerPath.c_str(), FALSE));
        }
    }
    // ShowCursor returns the count after its change, so one is taken off and the second call
    // undoes the first. At -1, the first call returns 0, the result is -1 and the count ends at -1
    // again.
    static int CursorCount() {
        int count = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        return count;
    }
    std::string ReadLog() const {
        std::ifstream file(logPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string WindowNumber() const { return std::to_string(reinterpret_cast<UINT_PTR>(saverWindow)); }

    std::string folder;
    std::string providerPath;
    std::string logPath;
    HWND saverWindow = nullptr;
};

struct AnswerCase {
    const char* answer;
    int expected;
    const char* verdict;
};

TEST_F(PasswordVerify, ProviderAnswerDecidesWithThePointerShownOnlyForTheCall) {
    const AnswerCase cases[] = {
        {"1", IDOK, "DoVerifyPwDialog: verifypwd returned TRUE!. Returing IDOK"},
        {"0", IDCANCEL, "DoVerifyPwDialog: verifypwd returned FALSE. Returning IDCANCEL"},
    };
    InstallProvider("PASSWORD.CPL");
    // As over a full-screen saver: the pointer is hidden.
    ShowCursor(FALSE);
    const int hiddenCount = CursorCount();
    for (const AnswerCase& test : cases) {
        SCOPED_TRACE(test.answer);
        // Starts each case with no log, so that the comparison is with exactly one line.
        DeleteFileA(logPath.c_str());
        SetEnvironmentVariableA("VELTRIX_PASSWORD_ANSWER", test.answer);
        traces.Clear();
        EXPECT_EQ(DoVerifyPwDialog(saverWindow), test.expected);
        // The logged cursor count must be one above the hidden count, for example 0 against -1, so
        // the pointer shows while the provider asks. The check after this one makes sure the count
        // was brought back down.
        EXPECT_EQ(ReadLog(), "VerifyScreenSavePwd window=" + WindowNumber() +
                                 " cursor=" + std::to_string(hiddenCount + 1) + " answer=" + test.answer + "\n");
        EXPECT_EQ(CursorCount(), hiddenCount);
        EXPECT_EQ(traces.Texts(), Texts({usingRouter, aboutToVerify, test.verdict}));
        // Loaded for the one call only.
        EXPECT_EQ(GetModuleHandleA("PASSWORD.CPL"), nullptr);
    }
    // Balances the ShowCursor(FALSE) above, as the count is kept beyond this test.
    ShowCursor(TRUE);
}

TEST_F(PasswordVerify, MissingProviderLetsTheSaverClose) {
    InstallProvider(nullptr);
    // Taken before the call to show that giving up early leaves the pointer count unchanged.
    const int count = CursorCount();
    EXPECT_EQ(DoVerifyPwDialog(saverWindow), IDOK);
    EXPECT_EQ(traces.Texts(), Texts({usingRouter, "DoVerifyPwDialog: unable to load pwdprovider library. Aborting"}));
    EXPECT_EQ(CursorCount(), count);
}

// Here the library loads but the lookup of its entry fails, so this way out has to free the
// library as well; the null module handle proves it. The answer is IDOK, as with no provider at
// all, and the text announcing the call is never traced.
TEST_F(PasswordVerify, ProviderWithoutTheEntryLetsTheSaverCloseAndIsReleased) {
    // A library of that name that exports only the password-change entry.
    InstallProvider("MPR.DLL");
    const int count = CursorCount();
    EXPECT_EQ(DoVerifyPwDialog(saverWindow), IDOK);
    EXPECT_EQ(traces.Texts(), Texts({usingRouter, "DoVerifyPwDialog: could not get verifypw proc address. Aborting"}));
    EXPECT_EQ(GetModuleHandleA("PASSWORD.CPL"), nullptr);
    EXPECT_EQ(CursorCount(), count);
    EXPECT_EQ(ReadLog(), "");
}

}  // namespace
