// The callback and message entry styles inside this process: what the entries register and install, the creation
// record, the host messages and their order, the overrides and the answers that are not windows.
//
// The test program's own command line names no mode, so an entry's run ends at once with 2 and leaves its hooks
// installed; the tests then call the hooks as the run modes and the configuration would.
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/password.h"
#include "framework/saver_create_param.h"
#include "support/allocation_watch.h"
#include "support/config_sheet.h"
#include "support/veltrix_test.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The class both entries register. The tests find the windows by it and ask for its registration
// directly.
constexpr char dummyClass[] = "DummyScreenSaverClass";
// Not null, so a check for null alone would accept it. It stands for an answer that has to be
// tested with IsWindow.
const HWND notAWindow = reinterpret_cast<HWND>(0x12345);

HINSTANCE TestInstance() {
    return GetModuleHandleA(nullptr);
}

// Passes every field on unchanged, lpCreateParams included, so the new window's WM_CREATE carries
// the framework's own parameter. The tests on freeing it depend on that.
HWND MakeFromRecord(const CREATESTRUCTA& record) {
    return CreateWindowExA(record.dwExStyle, record.lpszClass, record.lpszName, record.style, record.x, record.y,
                           record.cx, record.cy, record.hwndParent, record.hMenu, record.hInstance,
                           record.lpCreateParams);
}

// --- What the program's callbacks and host window do, set by each test ---

enum class Making { None, FromRecord, NotAWindow, DestroyedWindow };

// One entry for each host message, in the order received, so the tests can check order and content
// together.
struct AskedMessage {
    UINT message;
    WPARAM wParam;
    INT32 recordMode;  // the windowMode of the record's SaverCreateParam
};

// The copy is shallow: its lpCreateParams may point to freed memory once the creation is over.
// That is why the parameter is copied separately into seenParam, and why the tests read that copy.
// These are globals because the callbacks are plain functions with no argument to carry a test's
// state.
CREATESTRUCTA seenRecord;
SaverCreateParam seenParam;
int createCalls = 0;
Making making = Making::None;
int overrideAnswer = SCR_USEDEFAULT;
std::vector<std::string> overridesCalled;
// Starts at -1 because both 0 and 1 are real values of the flag; -1 means the callback was not
// called.
int seenActiveConfig = -1;
HWND seenHostDialog = nullptr;
HWND seenHostOwner = nullptr;
std::vector<AskedMessage> asked;
UINT hostAnswersTo = 0;  // the host message the host answers; the others it leaves
Making hostMaking = Making::None;
LRESULT hostDialogAnswer = 0;  // the host's answer to SCRM_HOST_CONFIG, _ABOUT and _CHANGEPASSWORD

// Shared by the creation callback and the host, so both styles are tested with the same answers: a
// real window, a value that never was one, a handle whose window is gone, and null.
HWND Make(Making how, CREATESTRUCTA* record) {
    switch (how) {
        case Making::FromRecord:
            return MakeFromRecord(*record);
        case Making::NotAWindow:
            return notAWindow;
        case Making::DestroyedWindow: {
            // The handle was valid a moment ago and its window is destroyed before it is returned.
            // It covers an answer that goes stale between creation and the framework's check.
            HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            DestroyWindow(gone);
            return gone;
        }
        case Making::None:
            break;
    }
    return nullptr;
}

// Copies the record and its parameter before making anything. A window made from the record has
// its parameter freed at WM_CREATE, so reading it afterwards would touch freed memory.
HWND RecordingCreate(int windowMode, CREATESTRUCTA* record) {
    ++createCalls;
    seenRecord = *record;
    seenParam = *static_cast<SaverCreateParam*>(record->lpCreateParams);
    EXPECT_EQ(windowMode, seenParam.windowMode);
    return Make(making, record);
}

// The owner is read during the call because the host dialog is gone once the configuration
// returns, and GetParent would then give nothing.
int RecordingConfig(HWND hostDialog, PROPSHEETHEADERA*, int activeConfig) {
    overridesCalled.push_back("config");
    seenHostDialog = hostDialog;
    seenHostOwner = GetParent(hostDialog);
    seenActiveConfig = activeConfig;
    return overrideAnswer;
}

int RecordingAbout(HWND) {
    overridesCalled.push_back("about");
    return overrideAnswer;
}

int RecordingChangePassword(HWND) {
    overridesCalled.push_back("change password");
    return overrideAnswer;
}

LRESULT CALLBACK RecordingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Everything outside the host messages goes to SaverHostProc, including the messages the
    // window gets while it is being created and destroyed.
    if (message < SCRM_HOST_CREATEMONITORPREVIEW || message > SCRM_HOST_CHANGEPASSWORD)
        return SaverHostProc(window, message, wParam, lParam);
    // Relies on the numbering: the creation messages come first and end with
    // SCRM_HOST_CREATEWINDOW, the dialog messages follow. Only for the creation messages is lParam
    // read as a record; for the others the recorded mode is -1.
    bool creation = message <= SCRM_HOST_CREATEWINDOW;
    auto* record = creation ? reinterpret_cast<CREATESTRUCTA*>(lParam) : nullptr;
    // Noted before a window is made, because making one from the record frees the parameter whose
    // mode is read here.
    asked.push_back(
        {message, wParam, record ? static_cast<SaverCreateParam*>(record->lpCreateParams)->windowMode : -1});
    if (!creation)
        return hostDialogAnswer;
    // 0 leaves the message, and the framework goes on to its next question or to its own window.
    // With hostAnswersTo at 0, which is no host message, every creation message is left.
    if (message != hostAnswersTo)
        return 0;
    return reinterpret_cast<LRESULT>(Make(hostMaking, record));
}

// Tests install a style's hooks through its real entry and then call those hooks themselves. SetUp
// puts the recording globals back to "not called, answers nothing", so a test sets just what it
// needs to differ.
class EntryStyles : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        createCalls = 0;
        making = Making::None;
        overrideAnswer = SCR_USEDEFAULT;
        overridesCalled.clear();
        seenActiveConfig = -1;
        seenHostDialog = nullptr;
        asked.clear();
        hostAnswersTo = 0;
        hostMaking = Making::None;
        hostDialogAnswer = 0;
    }
    void TearDown() override {
        // Stopped here too, since a failed ASSERT can leave a test with the watch still running.
        AllocationWatch::Stop();
        // Last made goes first, so a preview is destroyed before the parent it sits in.
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) DestroyWindow(*window);
        VeltrixTest::TearDown();
    }
    // Null and handles that are not windows pass through without being stored, so this can wrap
    // any creation whose result is still to be checked.
    HWND Keep(HWND window) {
        if (window && IsWindow(window))
            windows.push_back(window);
        return window;
    }
    // The width and height are outer sizes. The record and the preview are expected to have these
    // numbers and not those of the client area.
    HWND MakeParent(int width = 160, int height = 120) {
        return Keep(CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, width, height,
                                    nullptr, nullptr, nullptr, nullptr));
    }
    // Installs the callback style's hooks; the run itself ends at once.
    void InstallCallbacks(SaverCreateCallback create = RecordingCreate, SaverConfigCallback config = RecordingConfig,
                          SaverAboutCallback about = RecordingAbout,
                          SaverChangePasswordCallback changePassword = RecordingChangePassword) {
        // A failed ASSERT leaves this helper only and not the test that called it; the test goes
        // on with whatever hooks are in place.
        ASSERT_EQ(ScrExecuteCallbacks(TestInstance(), create, config, about, changePassword), 2);
    }
    // Installs the message style's hooks with a host of ours, by default one that records what it is asked.
    void InstallHost(WNDPROC hostProc = RecordingHostProc, const char* hostClassName = "RecordingSaverHost") {
        // A repeated registration of the same name fails and the result is ignored, because the
        // class already registered has the same procedure. A different hostProc therefore needs a
        // hostClassName of its own, or its window would get the earlier procedure.
        WNDCLASSEXA hostClass = {};
        hostClass.cbSize = sizeof hostClass;
        hostClass.lpfnWndProc = hostProc;
        hostClass.hInstance = TestInstance();
        hostClass.lpszClassName = hostClassName;
        RegisterClassExA(&hostClass);
        // Kept until TearDown, because the hooks send their messages to this window long after the
        // entry has returned.
        HWND host = Keep(
            CreateWindowExA(0, hostClassName, "host", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, TestInstance(), nullptr));
        ASSERT_EQ(ScrExecuteMessages(TestInstance(), host), 2);
    }
    // The run closed the framework: the configuration needs its monitor control classes again.
    static void ReopenFramework() { InitialiseFramework(); }

    // In the order they were made, which TearDown relies on to destroy them backwards.
    std::vector<HWND> windows;
};

// --- SaverHostProc ---

struct HostProcCase {
    UINT message;
    // True when the answer has to be 0 as a message left alone; false when it has to be that of
    // DefWindowProcA.
    bool swallowed;
};

TEST_F(EntryStyles, SaverHostProcLeavesTheHostRangeAndPassesTheRestOn) {
    // Undoes what SetUp prepared, so the first message has to make the framework ready again by
    // itself.
    CloseFramework();
    frameworkInstance = nullptr;
    HWND window =
        Keep(CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
    // The title "host" has four characters, so the answer 4 comes from the system's default
    // handling and not from a fixed 0.
    EXPECT_EQ(SaverHostProc(window, WM_GETTEXTLENGTH, 0, 0), 4) << "the system's default answers";
    EXPECT_EQ(frameworkInitialised, 1) << "the framework is made ready first";
    // The two neighbours of the range, one below its first message and one above 0x806D. They
    // catch a bound that is off by one; the loop adds the messages in between, both ends included.
    std::vector<HostProcCase> cases = {{SCRM_HOST_CREATEMONITORPREVIEW - 1, false}, {0x806E, false}};
    for (UINT message = SCRM_HOST_CREATEMONITORPREVIEW; message <= 0x806D; ++message) cases.push_back({message, true});
    for (const HostProcCase& test : cases) {
        SCOPED_TRACE(test.message);
        // The neighbours are compared with what DefWindowProcA gives for the same window and
        // arguments, so the test does not depend on a particular value.
        LRESULT expected = test.swallowed ? 0 : DefWindowProcA(window, test.message, 7, 9);
        EXPECT_EQ(SaverHostProc(window, test.message, 7, 9), expected);
    }
}

// --- The entries ---

struct EntryCase {
    const char* name;
    // The two entries take different arguments; the wrappers below bring them to one signature so
    // the same tests run on both.
    int (*enter)(HINSTANCE instance);
    int background;  // stock brush of the window class
};

// No callbacks at all, which is allowed: the style still installs hooks of its own.
int EnterCallbacks(HINSTANCE instance) {
    return ScrExecuteCallbacks(instance, nullptr, nullptr, nullptr, nullptr);
}

int EnterMessages(HINSTANCE instance) {
    // A null host is enough here, as these tests look at what the entry sets up and never call its
    // hooks.
    return ScrExecuteMessages(instance, nullptr);
}

class Entry : public EntryStyles, public ::testing::WithParamInterface<EntryCase> {};

// The background brush is the one expected difference between the two registrations.
INSTANTIATE_TEST_SUITE_P(Styles, Entry,
                         ::testing::Values(EntryCase{"Callbacks", EnterCallbacks, NULL_BRUSH},
                                           EntryCase{"Messages", EnterMessages, GRAY_BRUSH}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; });

TEST_P(Entry, RegistersTheDummyClassOnDefSaverProcAndRunsWithItsOwnHooks) {
    // Set to 1 beforehand, so that finding 0 afterwards shows the entry cleared it.
    ownAboutDialog = 1;
    EXPECT_EQ(GetParam().enter(TestInstance()), 2);
    EXPECT_EQ(ownAboutDialog, 0) << "no program About dialog in these styles";
    EXPECT_EQ(saverRunning, 0);
    EXPECT_EQ(frameworkInitialised, 0) << "the run closed the framework";
    EXPECT_EQ(programInstance, TestInstance());
    EXPECT_NE(saverHooks.createFullScreen, nullptr);
    // The hooks must be the style's own functions and not the framework's defaults, even for
    // callbacks that are null. Otherwise an override or a host would never be asked.
    EXPECT_NE(saverHooks.createFullScreen, CreateFullScreenWindow);
    EXPECT_NE(saverHooks.showAbout, ShowAboutBox);
    EXPECT_NE(saverHooks.runConfigSheet, RunConfigSheet);
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    // The class is still registered after the run has closed the framework, which lets the hooks
    // be called later to make windows of it.
    ASSERT_TRUE(GetClassInfoExA(TestInstance(), dummyClass, &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(info.lpfnWndProc, DefSaverProc);
    EXPECT_EQ(info.hbrBackground, GetStockObject(GetParam().background));
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.cbWndExtra, 0);
    EXPECT_EQ(info.hIcon, nullptr);
    EXPECT_EQ(info.hCursor, nullptr);
    EXPECT_EQ(info.lpszMenuName, nullptr);
}

TEST_P(Entry, RefusesWhileARunIsOn) {
    // Setting the flag stands in for a run in progress. The hooks and ownAboutDialog are given
    // known values first, so any write by the refused entry would show.
    saverRunning = 1;
    ownAboutDialog = 1;
    saverHooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
    // A refusal returns the same 2 as a run without a mode, so the result says nothing here; the
    // untouched state below does.
    EXPECT_EQ(GetParam().enter(TestInstance()), 2);
    saverRunning = 0;
    EXPECT_EQ(saverHooks.createFullScreen, CreateFullScreenWindow) << "the running style's hooks stay";
    EXPECT_EQ(ownAboutDialog, 1);
    EXPECT_EQ(frameworkInitialised, 1) << "the running framework is left open";
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    // The refusal has to come before the registration, so the class must not exist.
    EXPECT_FALSE(GetClassInfoExA(TestInstance(), dummyClass, &info));
}

// --- The creation record ---

struct RecordCase {
    const char* name;
    INT32 windowMode;
    // The preference that turns the full screen saver into a small framed window. It is 1 in a
    // single row, as it is tested for that mode alone.
    int debugWindow;
};

class CreationRecord : public EntryStyles, public ::testing::WithParamInterface<RecordCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, CreationRecord,
                         ::testing::Values(RecordCase{"FullScreen", saverWindowFullScreen, 0},
                                           RecordCase{"FullScreenDebugWindow", saverWindowFullScreen, 1},
                                           RecordCase{"InMonitor", saverWindowInMonitor, 0},
                                           RecordCase{"CommandLinePreview", saverWindowCommandLinePreview, 0}),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST_P(CreationRecord, HoldsTheModesGeometryAndANewParameterThatIsFreedWhenNoWindowTakesIt) {
    const RecordCase& test = GetParam();
    InstallCallbacks();
    prefs.Set(&SaverPrefs::debugWindow, test.debugWindow);
    HWND parent = MakeParent(170, 110);
    const bool fullScreen = test.windowMode == saverWindowFullScreen;
    // Counts blocks by their size, here that of the framework's parameter. It starts right before
    // the hook is called, so the setup above is not counted.
    AllocationWatch::Start(sizeof(SaverCreateParam));
    // The second argument of createPreview picks the kind of preview: 1 for the one in the
    // monitor, 0 for the command line. The callback answers null, as SetUp left it.
    HWND made = fullScreen ? saverHooks.createFullScreen()
                           : saverHooks.createPreview(parent, test.windowMode == saverWindowInMonitor);
    EXPECT_EQ(AllocationWatch::Live(), 0) << "the callback made no window, so the framework freed the parameter";
    AllocationWatch::Stop();
    EXPECT_EQ(made, nullptr);
    // The fields below were recorded by the callback, so they mean nothing unless it ran.
    ASSERT_EQ(createCalls, 1);
    EXPECT_STREQ(seenRecord.lpszClass, dummyClass);
    EXPECT_STREQ(seenRecord.lpszName, fullScreen ? "SaverWindow" : "SaverPreview");
    EXPECT_EQ(seenRecord.hInstance, TestInstance());
    EXPECT_EQ(seenRecord.hMenu, nullptr);
    EXPECT_EQ(seenRecord.x, 0);
    EXPECT_EQ(seenRecord.y, 0);
    EXPECT_EQ(seenParam.windowMode, test.windowMode);
    EXPECT_EQ(seenParam.reserved, 0);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!fullScreen) {
        EXPECT_EQ(seenRecord.hwndParent, parent);
        // The parent was made 170 by 110, so the record carries its outer size.
        EXPECT_EQ(seenRecord.cx, 170);
        EXPECT_EQ(seenRecord.cy, 110);
        EXPECT_EQ(static_cast<DWORD>(seenRecord.style), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
        EXPECT_EQ(seenRecord.dwExStyle, 0u);
    } else if (test.debugWindow) {
        EXPECT_EQ(seenRecord.hwndParent, nullptr);
        // A sixth of the screen each way, in whole numbers: a 1920 by 1080 screen gives 320 by
        // 180.
        EXPECT_EQ(seenRecord.cx, screenWidth / 6);
        EXPECT_EQ(seenRecord.cy, screenHeight / 6);
        // WS_VISIBLE (0x10000000) with WS_OVERLAPPEDWINDOW (0x00CF0000): an ordinary framed
        // window, and not a topmost one.
        EXPECT_EQ(static_cast<DWORD>(seenRecord.style), 0x10CF0000u);
        EXPECT_EQ(seenRecord.dwExStyle, 0u);
    } else {
        EXPECT_EQ(seenRecord.hwndParent, nullptr);
        EXPECT_EQ(seenRecord.cx, screenWidth);
        EXPECT_EQ(seenRecord.cy, screenHeight);
        // WS_POPUP (0x80000000) with WS_VISIBLE (0x10000000): no frame, so the saver's picture
        // covers the whole screen.
        EXPECT_EQ(static_cast<DWORD>(seenRecord.style), 0x90000000u);
        EXPECT_EQ(seenRecord.dwExStyle, static_cast<DWORD>(WS_EX_TOPMOST));
    }
}

TEST_F(EntryStyles, AWindowMadeFromTheRecordTakesItsParameterOnce) {
    InstallCallbacks();
    making = Making::FromRecord;
    HWND parent = MakeParent();
    // The watch covers the creation alone. The parameter has two possible owners, the window's
    // WM_CREATE and the hook after the callback; the two counts below show that exactly one of
    // them frees it.
    AllocationWatch::Start(sizeof(SaverCreateParam));
    HWND preview = saverHooks.createPreview(parent, 0);
    AllocationWatch::Stop();
    Keep(preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(AllocationWatch::Live(), 0) << "DefSaverProc freed it at WM_CREATE";
    EXPECT_EQ(AllocationWatch::DoubleFrees(), 0) << "and the framework did not free it again";
    EXPECT_EQ(GetParent(preview), parent);
    char className[64];
    GetClassNameA(preview, className, sizeof className);
    EXPECT_STREQ(className, dummyClass);
}

// A program may make the saver window twice from one record (a copy of it, or a second try): the parameter is
// taken by the first WM_CREATE only, and freed once.
HWND MakeTwiceFromRecord(int, CREATESTRUCTA* record) {
    // By the time the second window is made, the record still holds the address of a parameter the
    // first WM_CREATE has taken. Reading or freeing it again would touch freed memory.
    DestroyWindow(MakeFromRecord(*record));
    return MakeFromRecord(*record);
}

TEST_F(EntryStyles, ASecondWindowFromTheSameRecordDoesNotFreeItsParameterAgain) {
    // Only the creation callback is replaced; the other three stay the recording ones by default.
    InstallCallbacks(MakeTwiceFromRecord);
    HWND parent = MakeParent();
    AllocationWatch::Start(sizeof(SaverCreateParam));
    HWND preview = saverHooks.createPreview(parent, 0);
    AllocationWatch::Stop();
    Keep(preview);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(AllocationWatch::Live(), 0);
    EXPECT_EQ(AllocationWatch::DoubleFrees(), 0);
}

// --- Creation parameters of the program's own ---

// What a program hands its own window as the creation parameter. Its second field holds a valid window mode, so
// that a framework reading it as its own record would also note a mode for the window.
struct ProgramObject {
    INT32 canary;
    INT32 looksLikeAMode;
    INT32 more[2];
    char unusualSize[37];  // no block of the framework's is of this size: the watch counts the program's object alone
};
static_assert(sizeof(ProgramObject) != sizeof(SaverCreateParam), "watched apart from the framework's parameters");

constexpr char programClass[] = "ProgramsOwnSaverClass";
// A global because neither the creation callback nor the host procedure has an argument to bring
// it in. The test allocates it, sets it before the window is made, and deletes it.
ProgramObject* programObject = nullptr;

// The program's own class, whose procedure leaves everything to the framework's.
LRESULT CALLBACK ProgramClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSaverProc(window, message, wParam, lParam);
}

// A window of the program's class in the record's place, with the program's object as its parameter.
HWND MakeProgramWindow(const CREATESTRUCTA& record) {
    // Takes just the size and the parent from the record. The class, title, style and above all
    // the parameter are the program's own, so the framework's parameter reaches no window and is
    // left for the framework to free.
    return CreateWindowExA(0, programClass, "own", WS_CHILD | WS_VISIBLE, 0, 0, record.cx, record.cy, record.hwndParent,
                           nullptr, TestInstance(), programObject);
}

HWND CreateProgramWindow(int, CREATESTRUCTA* record) {
    return MakeProgramWindow(*record);
}

LRESULT CALLBACK ProgramHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The command-line preview asks this message first, so the host's answer settles the creation.
    // All the rest is left to SaverHostProc.
    if (message == SCRM_HOST_CREATECMDPREVIEW)
        return reinterpret_cast<LRESULT>(MakeProgramWindow(*reinterpret_cast<CREATESTRUCTA*>(lParam)));
    return SaverHostProc(window, message, wParam, lParam);
}

// Who makes the window: the test itself with no framework creation under way, the callback style's
// hook, or the message style's host.
enum class ProgramWindowMaker { Alone, CreationCallback, Host };

struct ProgramParamCase {
    const char* name;
    ProgramWindowMaker maker;
    // Alone gives -1, as no hook tells the framework of a mode. Through a hook it is the
    // command-line preview, which the framework knows from its own creation and not from the
    // window's parameter.
    int windowMode;  // ScrGetWindowMode of the program's window
};

class ProgramParam : public EntryStyles, public ::testing::WithParamInterface<ProgramParamCase> {
protected:
    // The program's class is registered for every test. From the second on this fails because the
    // class is there, with the same procedure, and the result is ignored.
    void SetUp() override {
        EntryStyles::SetUp();
        WNDCLASSEXA programClassInfo = {};
        programClassInfo.cbSize = sizeof programClassInfo;
        programClassInfo.lpfnWndProc = ProgramClassProc;
        programClassInfo.hInstance = TestInstance();
        programClassInfo.lpszClassName = programClass;
        RegisterClassExA(&programClassInfo);
    }
    // Installs the style whose hook makes the program's window; the run itself ends at once.
    void InstallMaker() {
        // Alone matches neither condition, so no hooks are installed for it.
        if (GetParam().maker == ProgramWindowMaker::CreationCallback)
            InstallCallbacks(CreateProgramWindow);
        if (GetParam().maker == ProgramWindowMaker::Host)
            InstallHost(ProgramHostProc, "ProgramSaverHost");
    }
    HWND Make(HWND parent) {
        // Both hooked styles go through the same call, so their windows are made inside a
        // framework creation. Alone builds a bare record with the two fields MakeProgramWindow
        // reads, the size and the parent.
        if (GetParam().maker != ProgramWindowMaker::Alone)
            return saverHooks.createPreview(parent, 0);
        CREATESTRUCTA record = {};
        record.cx = record.cy = 40;
        record.hwndParent = parent;
        return MakeProgramWindow(record);
    }
};

INSTANTIATE_TEST_SUITE_P(Makers, ProgramParam,
                         ::testing::Values(ProgramParamCase{"Alone", ProgramWindowMaker::Alone, -1},
                                           ProgramParamCase{"CreationCallback", ProgramWindowMaker::CreationCallback,
                                                            saverWindowCommandLinePreview},
                                           ProgramParamCase{"Host", ProgramWindowMaker::Host,
                                                            saverWindowCommandLinePreview}),
                         [](const ::testing::TestParamInfo<ProgramParamCase>& info) { return info.param.name; });

TEST_P(ProgramParam, DefSaverProcLeavesTheProgramsOwnParameterAlone) {
    InstallMaker();
    HWND parent = MakeParent();
    // Started before the object is allocated, so the object counts as one live block. A framework
    // that freed it as its own parameter would bring the count to 0.
    AllocationWatch::Start(sizeof(ProgramObject));
    // The second field holds the monitor mode, which none of the cases expects. If DefSaverProc
    // read the object as its own record, ScrGetWindowMode would give that value instead of -1 or
    // the command-line preview.
    programObject = new ProgramObject{0x5AFE, saverWindowInMonitor, {0, 0}};
    HWND window = Make(parent);
    EXPECT_EQ(AllocationWatch::Live(), 1) << "the program's object is still the program's";
    Keep(window);
    ASSERT_NE(window, nullptr);
    char className[64];
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, programClass);
    EXPECT_EQ(programObject->canary, 0x5AFE);
    EXPECT_EQ(ScrGetWindowMode(window), GetParam().windowMode) << "no mode read from the program's object";
    // Deleted while the watch still runs, so an earlier free by the framework would be counted as
    // a double one on the next check.
    delete programObject;
    programObject = nullptr;
    EXPECT_EQ(AllocationWatch::DoubleFrees(), 0);
    AllocationWatch::Stop();
}

TEST_F(EntryStyles, WithoutACreationCallbackTheFrameworkMakesTheWindowFromTheRecord) {
    InstallCallbacks(nullptr, nullptr, nullptr, nullptr);
    // Makes the full screen window a small framed one, so the test does not cover the screen it
    // runs on.
    prefs.Set(&SaverPrefs::debugWindow, 1);
    HWND parent = MakeParent(150, 100);
    const struct {
        HWND window;
        const char* title;
        HWND parent;
    } made[] = {{Keep(saverHooks.createFullScreen()), "SaverWindow", nullptr},
                {Keep(saverHooks.createPreview(parent, 1)), "SaverPreview", parent}};
    for (const auto& window : made) {
        SCOPED_TRACE(window.title);
        ASSERT_NE(window.window, nullptr);
        char className[64], title[64];
        GetClassNameA(window.window, className, sizeof className);
        GetWindowTextA(window.window, title, sizeof title);
        EXPECT_STREQ(className, dummyClass);
        EXPECT_STREQ(title, window.title);
        EXPECT_EQ(GetParent(window.window), window.parent);
    }
    RECT preview;
    // The outer size of the parent made above, 150 by 100, comes back as that of the child.
    GetWindowRect(made[1].window, &preview);
    EXPECT_EQ(preview.right - preview.left, 150);
    EXPECT_EQ(preview.bottom - preview.top, 100);
}

// --- Creation answers that give no saver window ---

struct FailedCreation {
    const char* name;
    // What the callback returns: null, a value that never was a window, or the handle of one
    // already destroyed.
    Making answer;
};

class CallbackGivesNoWindow : public EntryStyles, public ::testing::WithParamInterface<FailedCreation> {};

INSTANTIATE_TEST_SUITE_P(Answers, CallbackGivesNoWindow,
                         ::testing::Values(FailedCreation{"None", Making::None},
                                           FailedCreation{"NotAWindow", Making::NotAWindow},
                                           FailedCreation{"DestroyedWindow", Making::DestroyedWindow}),
                         [](const ::testing::TestParamInfo<FailedCreation>& info) { return info.param.name; });

// One answer is tried on the three ways in: the full screen run, the preview run and the monitor's
// preview. Each must fail without entering a message loop, since a run that waited for its missing
// window would never return here.
TEST_P(CallbackGivesNoWindow, EveryModeFailsWithTwo) {
    InstallCallbacks();
    making = GetParam().answer;
    HWND parent = MakeParent();
    AllocationWatch::Start(sizeof(SaverCreateParam));
    EXPECT_EQ(RunFullScreenMode(), 2);
    EXPECT_EQ(RunPreviewMode(parent), 2);
    EXPECT_EQ(CreatePreview(parent), nullptr);
    // Checked after all three creations, so a parameter left behind by any of them shows.
    EXPECT_EQ(AllocationWatch::Live(), 0);
    AllocationWatch::Stop();
    EXPECT_EQ(createCalls, 3);
}

// --- The message style's host messages ---

struct HostOrderCase {
    const char* name;
    INT32 windowMode;
    // The questions in the order they must come, from the one for this mode to the general
    // SCRM_HOST_CREATEWINDOW.
    std::vector<UINT> messages;
};

class HostCreation : public EntryStyles, public ::testing::WithParamInterface<HostOrderCase> {};

INSTANTIATE_TEST_SUITE_P(
    Modes, HostCreation,
    ::testing::Values(HostOrderCase{"InMonitor",
                                    saverWindowInMonitor,
                                    {SCRM_HOST_CREATEMONITORPREVIEW, SCRM_HOST_CREATEPREVIEW, SCRM_HOST_CREATEWINDOW}},
                      HostOrderCase{"CommandLinePreview",
                                    saverWindowCommandLinePreview,
                                    {SCRM_HOST_CREATECMDPREVIEW, SCRM_HOST_CREATEPREVIEW, SCRM_HOST_CREATEWINDOW}},
                      HostOrderCase{
                          "FullScreen", saverWindowFullScreen, {SCRM_HOST_CREATEFULLSCREEN, SCRM_HOST_CREATEWINDOW}}),
    [](const ::testing::TestParamInfo<HostOrderCase>& info) { return info.param.name; });

int SaverWindowsOfThisProcess(HWND parent) {
    int count = 0;
    // Passing the last window found continues the search after it; a null parent searches the
    // top-level windows. Another process may use the same class name, so the windows are counted
    // by their process.
    for (HWND window = nullptr; (window = FindWindowExA(parent, window, dummyClass, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        count += owner == GetCurrentProcessId();
    }
    return count;
}

HWND CreateForMode(INT32 windowMode, HWND parent) {
    // Picks the hook for a mode. The two previews share one hook and differ in its second
    // argument.
    if (windowMode == saverWindowFullScreen)
        return saverHooks.createFullScreen();
    return saverHooks.createPreview(parent, windowMode == saverWindowInMonitor);
}

TEST_P(HostCreation, AsksInItsOrderThenMakesTheWindowItselfWhenTheHostLeavesThemAll) {
    const HostOrderCase& test = GetParam();
    prefs.Set(&SaverPrefs::debugWindow, 1);
    InstallHost();
    HWND parent = MakeParent();
    HWND made = Keep(CreateForMode(test.windowMode, parent));
    // Checked with ASSERT because the loop reads both lists by the same index.
    ASSERT_EQ(asked.size(), test.messages.size());
    for (size_t index = 0; index < asked.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(asked[index].message, test.messages[index]);
        // The mode travels twice, as wParam and inside the record's parameter, and the two have to
        // agree.
        EXPECT_EQ(asked[index].wParam, static_cast<WPARAM>(test.windowMode));
        EXPECT_EQ(asked[index].recordMode, test.windowMode);
    }
    ASSERT_NE(made, nullptr);
    char className[64];
    GetClassNameA(made, className, sizeof className);
    EXPECT_STREQ(className, dummyClass);
}

TEST_P(HostCreation, AHostAnsweringOnlyCreateWindowMakesTheWindow) {
    const HostOrderCase& test = GetParam();
    prefs.Set(&SaverPrefs::debugWindow, 1);
    InstallHost();
    // This is the last question in each mode, so the host must still be asked the full list before
    // it gives the window.
    hostAnswersTo = SCRM_HOST_CREATEWINDOW;
    hostMaking = Making::FromRecord;
    HWND parent = MakeParent();
    AllocationWatch::Start(sizeof(SaverCreateParam));
    HWND made = CreateForMode(test.windowMode, parent);
    AllocationWatch::Stop();
    Keep(made);
    EXPECT_EQ(asked.size(), test.messages.size());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetParent(made), test.windowMode == saverWindowFullScreen ? nullptr : parent);
    EXPECT_EQ(AllocationWatch::Live(), 0);
    EXPECT_EQ(AllocationWatch::DoubleFrees(), 0);
    // A full screen window is top-level and a preview sits in the parent, so both places are
    // counted. A total of 2 would mean the framework had made its own beside the host's.
    EXPECT_EQ(SaverWindowsOfThisProcess(nullptr) + SaverWindowsOfThisProcess(parent), 1)
        << "the host's window is the only one: the framework made none of its own";
}

struct HostAnswerCase {
    const char* name;
    UINT answeredMessage;
    Making answer;
    // How far the questions get. Answering the second of three gives 2, as the third must not be
    // asked.
    size_t messagesAsked;
    bool window;  // the hook gives a window
};

class HostAnswer : public EntryStyles, public ::testing::WithParamInterface<HostAnswerCase> {};

// Always the command-line preview: SCRM_HOST_CREATECMDPREVIEW, SCRM_HOST_CREATEPREVIEW, SCRM_HOST_CREATEWINDOW.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostAnswer,
    ::testing::Values(HostAnswerCase{"WindowToTheFirst", SCRM_HOST_CREATECMDPREVIEW, Making::FromRecord, 1, true},
                      HostAnswerCase{"WindowToTheSecond", SCRM_HOST_CREATEPREVIEW, Making::FromRecord, 2, true},
                      HostAnswerCase{"NotAWindowToTheFirst", SCRM_HOST_CREATECMDPREVIEW, Making::NotAWindow, 1, false},
                      HostAnswerCase{"NotAWindowToTheLast", SCRM_HOST_CREATEWINDOW, Making::NotAWindow, 3, false},
                      HostAnswerCase{"DestroyedWindow", SCRM_HOST_CREATEPREVIEW, Making::DestroyedWindow, 2, false}),
    [](const ::testing::TestParamInfo<HostAnswerCase>& info) { return info.param.name; });

// An answer other than 0 ends the questions even when it is no window. For example 0x12345 to the
// first message: one message asked, null from the hook, the parameter freed, and no window of the
// framework's own in the parent.
TEST_P(HostAnswer, TheFirstAnswerDecidesAndOneThatIsNoWindowFailsTheCreation) {
    const HostAnswerCase& test = GetParam();
    InstallHost();
    hostAnswersTo = test.answeredMessage;
    hostMaking = test.answer;
    HWND parent = MakeParent();
    AllocationWatch::Start(sizeof(SaverCreateParam));
    HWND made = saverHooks.createPreview(parent, 0);
    AllocationWatch::Stop();
    // Safe on the failing rows as well, because Keep stores nothing for null.
    Keep(made);
    EXPECT_EQ(asked.size(), test.messagesAsked) << "nothing is asked after the first answer";
    EXPECT_EQ(AllocationWatch::Live(), 0);
    EXPECT_EQ(AllocationWatch::DoubleFrees(), 0);
    if (test.window) {
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(GetParent(made), parent);
        return;
    }
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(FindWindowExA(parent, nullptr, dummyClass, nullptr), nullptr) << "no fallback window";
    // The same answer once more through the whole preview run, which has to end with 2 instead of
    // waiting for a window.
    EXPECT_EQ(RunPreviewMode(parent), 2);
}

// --- Configuration, About and password: the overrides and the host's answers ---

enum class Dialog { Config, About, ChangePassword };

struct DialogCase {
    const char* name;
    bool messageStyle;
    Dialog dialog;
    int answer;  // of the override, or of the host
    bool frameworkDefault;
    // In the rows where the default runs, this is what the framework's own dialog returns.
    int result;  // of the hook when the default does not run
};

// GoogleTest finds this by its name and argument type and prints the case by name in its messages;
// without it the raw bytes of the struct would be printed.
void PrintTo(const DialogCase& test, std::ostream* out) {
    *out << test.name;
}

class DialogHook : public EntryStyles, public ::testing::WithParamInterface<DialogCase> {
protected:
    // Runs the hook as its caller would; whether the framework's own dialog or box showed.
    int RunHook(HWND owner, bool* defaultShown) {
        switch (GetParam().dialog) {
            case Dialog::Config: {
                // Installing the hooks ended with the framework closed, so it has to be opened
                // again before a sheet can show.
                ReopenFramework();
                // Made before the call, because DoConfigDialog does not return until the sheet has
                // been dealt with.
                SheetDriver driver;
                int result = DoConfigDialog(owner, 0);
                *defaultShown = driver.SheetsSeen() > 0;
                return result;
            }
            case Dialog::About: {
                std::atomic<bool> stop{false}, shown{false};
                // The framework's box keeps showAbout from returning until it is closed, so a
                // second thread has to look for it and cancel it. When the program answers itself
                // no box comes up, and the thread just runs until it is stopped.
                std::thread closer([&] {
                    while (!stop) {
                        HWND about = FindWindowA("#32770", "About Veltrix");
                        // The title alone could match a box of another program; the owner ties it
                        // to this call.
                        if (about && GetWindow(about, GW_OWNER) == owner) {
                            shown = true;
                            // Posted, not sent, so this thread does not wait for the box to finish
                            // closing.
                            PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
                        }
                        Sleep(20);
                    }
                });
                int result = saverHooks.showAbout(owner);
                // The thread uses stop, shown and owner by reference, so it must have ended before
                // they go out of scope and before shown is read.
                stop = true;
                closer.join();
                *defaultShown = shown;
                return result;
            }
            case Dialog::ChangePassword: {
                // The framework's change refuses with a box when the saver never asks for a password.
                prefs.Set(&SaverPrefs::neverPassword, 1);
                // The answer is set up before the call, since the refusal box would otherwise have
                // nobody to press OK.
                MessageBoxes::ExpectBoxes(IDOK);
                int result = saverHooks.changePassword(owner);
                *defaultShown = MessageBoxes::Recorded().size() == 1;
                return result;
            }
        }
        return -1;
    }
};

// The texts must match what the recording callbacks push, as the test compares them.
const char* OverrideName(Dialog dialog) {
    return dialog == Dialog::Config ? "config" : dialog == Dialog::About ? "about" : "change password";
}

// The host's counterpart of OverrideName: the one message expected for each dialog.
UINT HostMessage(Dialog dialog) {
    return dialog == Dialog::Config  ? SCRM_HOST_CONFIG
           : dialog == Dialog::About ? SCRM_HOST_ABOUT
                                     : SCRM_HOST_CHANGEPASSWORD;
}

// The framework's sheet is cancelled (0), its About box closed with Cancel (2), its password box answered OK (1).
INSTANTIATE_TEST_SUITE_P(
    Answers, DialogHook,
    ::testing::Values(DialogCase{"ConfigDefault", false, Dialog::Config, SCR_USEDEFAULT, true, 0},
                      DialogCase{"ConfigZero", false, Dialog::Config, 0, false, 0},
                      DialogCase{"ConfigOther", false, Dialog::Config, 5, false, 5},
                      DialogCase{"AboutDefault", false, Dialog::About, SCR_USEDEFAULT, true, IDCANCEL},
                      DialogCase{"AboutZero", false, Dialog::About, 0, false, 0},
                      DialogCase{"AboutOther", false, Dialog::About, 12, false, 12},
                      DialogCase{"PasswordDefault", false, Dialog::ChangePassword, SCR_USEDEFAULT, true, IDOK},
                      DialogCase{"PasswordZero", false, Dialog::ChangePassword, 0, false, 0},
                      DialogCase{"PasswordOther", false, Dialog::ChangePassword, -3, false, -3},
                      DialogCase{"HostLeavesConfig", true, Dialog::Config, 0, true, 0},
                      DialogCase{"HostRunsConfig", true, Dialog::Config, 9, false, 1},
                      DialogCase{"HostLeavesAbout", true, Dialog::About, 0, true, IDCANCEL},
                      DialogCase{"HostShowsAbout", true, Dialog::About, -1, false, 1},
                      DialogCase{"HostLeavesPassword", true, Dialog::ChangePassword, 0, true, IDOK},
                      DialogCase{"HostChangesPassword", true, Dialog::ChangePassword, 5, false, 1}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// The styles treat an answer differently. An override's value is the result as it stands, so 5
// gives 5 and 0 gives 0, and SCR_USEDEFAULT alone brings up the default. A host's 0 leaves the
// dialog to the framework, and any other answer becomes 1: 9, -1 and 5 all give 1.
TEST_P(DialogHook, TheProgramsAnswerOrTheFrameworksDefault) {
    const DialogCase& test = GetParam();
    if (test.messageStyle) {
        InstallHost();
        hostDialogAnswer = test.answer;
    } else {
        InstallCallbacks();
        overrideAnswer = test.answer;
    }
    HWND owner = Keep(
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    bool defaultShown = false;
    int result = RunHook(owner, &defaultShown);
    EXPECT_EQ(defaultShown, test.frameworkDefault);
    EXPECT_EQ(result, test.result);
    if (test.messageStyle) {
        // One message and no more, also when the host leaves the dialog: the framework then shows
        // its own without asking again.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].message, HostMessage(test.dialog));
        // About and the password message carry the owner itself. For the configuration the wParam
        // is not compared with it.
        if (test.dialog != Dialog::Config) {
            EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(owner));
        }
    } else {
        EXPECT_EQ(overridesCalled, std::vector<std::string>{OverrideName(test.dialog)});
    }
}

TEST_F(EntryStyles, TheConfigurationCallbackGetsTheHostDialogAndTheActiveConfigurationFlag) {
    InstallCallbacks();
    ReopenFramework();
    overrideAnswer = 4;
    HWND owner = Keep(
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));
    // Both values of the flag are tried with the same callback answer, 4, which must come back
    // from DoConfigDialog each time.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Cleared in each round, so the handle from the first cannot pass for a call in the
        // second.
        seenHostDialog = nullptr;
        EXPECT_EQ(DoConfigDialog(owner, mode), 4);
        EXPECT_EQ(seenActiveConfig, mode);
        ASSERT_NE(seenHostDialog, nullptr);
        // The callback gets a dialog owned by the given window and not that window itself. The
        // owner was read during the call, because the dialog no longer exists here.
        EXPECT_EQ(seenHostOwner, owner);
        EXPECT_FALSE(IsWindow(seenHostDialog)) << "the host dialog has ended with the callback's result";
    }
}

}  // namespace
