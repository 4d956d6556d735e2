// Savers of our own in the callback and message styles, started as the system starts a screen saver: what another
// program gets from the framework when it leaves everything to it, and what it gets when it answers itself.
#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <commctrl.h>
#include <prsht.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

// The searches below pair this class name with a window title, "SaverPreview" or "SaverWindow", to
// find the saver's window from outside its process.
constexpr char dummyClass[] = "DummyScreenSaverClass";
// Longest wait for a window to appear or for a run to end. Running out of it is no failure by
// itself: the helper goes on with a null window or an unfinished child, and the expectations after
// it report that.
constexpr DWORD windowWaitMs = 15000;

std::string CallbackSaver() {
    return TestSaverPath("callback_saver.scr");
}

std::string MessageSaver() {
    return TestSaverPath("message_saver.scr");
}

// The path is quoted so that a space in it does not cut the program name short and turn the rest
// into arguments.
std::string Quoted(const std::string& program) {
    return "\"" + program + "\"";
}

// The handle goes on the command line as a decimal number. UINT_PTR is as wide as a pointer, so
// nothing is cut off in a 64-bit build.
std::string Number(HWND window) {
    return std::to_string(reinterpret_cast<UINT_PTR>(window));
}

// A text shorter than the start compares unequal, and position 0 is valid even in an empty string,
// so no length check is needed.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The trace lines our savers wrote themselves, in order.
std::vector<std::string> SaverLines(const ProcessResult& result, const std::string& prefix) {
    // The prefix keeps the framework's own trace lines out. The tests can then compare the whole
    // list, so one call too many fails just as a missing one does.
    std::vector<std::string> lines;
    for (const std::string& text : result.TraceTexts()) {
        if (StartsWith(text, prefix))
            lines.push_back(text);
    }
    return lines;
}

class StyleSaver : public VeltrixTest {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        logPath = std::string(temp) + "veltrix-styles-mpr-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(logPath.c_str());
    }
    void TearDown() override {
        if (IsWindow(host))
            DestroyWindow(host);
        DeleteFileA(logPath.c_str());
        VeltrixTest::TearDown();
    }
    ProcessOptions Options(std::vector<std::string> environment) const {
        ProcessOptions options;
        options.environment = std::move(environment);
        options.environment.push_back("VELTRIX_STANDIN_LOG=" + logPath);
        return options;
    }
    // A window of ours for the preview, as the system's preview monitor would be.
    HWND MakePreviewHost() {
        host = CreateWindowExA(0, "STATIC", "preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 160, 130,
                               nullptr, nullptr, nullptr, nullptr);
        return host;
    }
    HWND WaitForPreview(const ChildProcess& child) {
        HWND preview = nullptr;
        PumpUntil(
            [&] {
                preview = FindWindowExA(host, nullptr, dummyClass, "SaverPreview");
                return preview != nullptr || child.Finished();
            },
            windowWaitMs);
        return preview;
    }
    // Runs the preview in a host of ours until the host goes; the preview's outer size.
    SIZE RunPreview(const std::string& program, const ProcessOptions& options, ProcessResult* result) {
        MakePreviewHost();
        ChildProcess child;
        SIZE size = {};
        EXPECT_TRUE(child.Start(program, Quoted(program) + " /p " + Number(host), options));
        HWND preview = WaitForPreview(child);
        EXPECT_NE(preview, nullptr);
        RECT bounds = {};
        GetWindowRect(preview, &bounds);
        size = {bounds.right - bounds.left, bounds.bottom - bounds.top};
        DestroyWindow(host);  // takes the preview with it: the run ends
        *result = child.Wait();
        return size;
    }
    // Runs the saver full screen and closes it as a user would, with a key.
    ProcessResult RunFullScreenClosedByAKey(const std::string& program, const ProcessOptions& options,
                                            const char* windowClass = dummyClass) {
        SettleCursorAt(300, 300);
        ChildProcess child;
        EXPECT_TRUE(child.Start(program, Quoted(program) + " /s", options));
        HWND saver = child.WaitForWindow(windowClass, "SaverWindow", windowWaitMs);
        EXPECT_NE(saver, nullptr);
        if (saver) {
            EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(saver) != FALSE; }, 5000));
            RECT bounds;
            GetWindowRect(saver, &bounds);
            EXPECT_EQ(bounds.right - bounds.left, GetSystemMetrics(SM_CXSCREEN));
            EXPECT_EQ(bounds.bottom - bounds.top, GetSystemMetrics(SM_CYSCREEN));
            EXPECT_TRUE(GetWindowLongA(saver, GWL_EXSTYLE) & WS_EX_TOPMOST);
            Sleep(700);  // the saver takes the pointer's place when it starts
            SetForegroundWindow(saver);
            PressKey('Q');
        }
        PumpUntil([&] { return child.Finished(); }, windowWaitMs);
        return child.Wait();
    }
    // Runs the configuration; whether the framework's sheet showed, and with how many pages.
    ProcessResult RunConfiguration(const std::string& program, const ProcessOptions& options, int* sheetsSeen,
                                   LRESULT* pageCount = nullptr) {
        ChildProcess child;
        EXPECT_TRUE(child.Start(program, Quoted(program) + " /c", options));
        {
            *sheetsSeen = DriveSheetsUntilTheChildEnds(child, [&](HWND sheet) {
                HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
                if (pageCount)
                    *pageCount = SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
            });
        }
        return child.Wait();
    }
    // Changes the password with our password-change service next to a copy of the program.
    ProcessResult RunChangePassword(const std::string& program, const ProcessOptions& options) {
        // Wine has a library of that name of its own; ours, next to the program, must win.
        SetRegistryString(wineOverridesKey, "mpr", "native,builtin");
        std::string staged = StageProgram(program, {StandinPath("MPR.DLL")}, "styles-mpr");
        return RunProcess(staged, Quoted(staged) + " /a", options);
    }

    // Wine applies an AppDefaults key by the program's file name, so this override holds for a
    // program running as veltrix.scr and leaves others alone.
    static constexpr const char* wineOverridesKey = "Software\\Wine\\AppDefaults\\veltrix.scr\\DllOverrides";
    RegistrySandbox wineOverrides{{wineOverridesKey}};
    std::string logPath;
    // Null until MakePreviewHost. The handle stays here after RunPreview has destroyed the window,
    // so check it with IsWindow before use.
    HWND host = nullptr;
};

// --- The callback style without any callback: the framework's saver, sheet and password change ---

TEST_F(StyleSaver, WithoutCallbacksFullScreenIsABlankSaverThatAKeyCloses) {
    ProcessResult result = RunFullScreenClosedByAKey(CallbackSaver(), Options({}));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    // A saver that never got a window also ends with 2, as the creation tests below show. This
    // line tells the two apart: the window existed and closed through DefSaverProc.
    EXPECT_TRUE(result.Traced("full DefSaverProc: WM_CLOSE: password OK, so doing a DestroyWindow"));
    EXPECT_TRUE(result.boxes.empty());
}

TEST_F(StyleSaver, WithoutCallbacksThePreviewFillsTheGivenWindow) {
    ProcessResult result;
    SIZE size = RunPreview(CallbackSaver(), Options({}), &result);
    EXPECT_EQ(size.cx, 160);
    EXPECT_EQ(size.cy, 130);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
}

TEST_F(StyleSaver, WithoutCallbacksConfigurationShowsTheFrameworksSheet) {
    int sheets = 0;
    LRESULT pages = 0;
    ProcessResult result = RunConfiguration(CallbackSaver(), Options({}), &sheets, &pages);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(pages, 1) << "the General page alone";
    EXPECT_EQ(result.exitCode, 0u) << "a cancelled sheet";
    EXPECT_TRUE(result.boxes.empty());
}

TEST_F(StyleSaver, WithoutCallbacksThePasswordIsChangedByTheSystemsService) {
    ProcessResult result = RunChangePassword(CallbackSaver(), Options({}));
    EXPECT_EQ(result.exitCode, 1u);
    // The start alone is compared, because the parent handle that follows differs from run to run.
    EXPECT_TRUE(StartsWith(ReadTextFile(logPath), "PwdChangePasswordA provider=SCRSAVE parent="))
        << ReadTextFile(logPath);
}

// --- The callback style's overrides, answering the default or a value of their own ---

struct OverrideCase {
    const char* name;
    const char* mode;  // "c" or "a"
    // Handed to the saver as text in VELTRIX_ANSWER; "9" asks for the framework's default.
    const char* answer;
    // Whether the framework's sheet, or the password service, has to run after the callback has
    // answered.
    bool frameworkDefault;
    DWORD exitCode;
};

class Override : public StyleSaver, public ::testing::WithParamInterface<OverrideCase> {};

// ConfigDefault and ConfigZero both exit with 0, so the exit code cannot tell them apart; what
// does is whether a sheet showed. The zero rows also pin that 0 is a result of its own and not a
// request for the default.
INSTANTIATE_TEST_SUITE_P(Answers, Override,
                         ::testing::Values(OverrideCase{"ConfigDefault", "c", "9", true, 0},
                                           OverrideCase{"ConfigOwnResult", "c", "7", false, 7},
                                           OverrideCase{"ConfigZero", "c", "0", false, 0},
                                           OverrideCase{"PasswordDefault", "a", "9", true, 1},
                                           OverrideCase{"PasswordOwnResult", "a", "4", false, 4},
                                           OverrideCase{"PasswordZero", "a", "0", false, 0}),
                         [](const ::testing::TestParamInfo<OverrideCase>& info) { return info.param.name; });

// The evidence for the default depends on the mode: a sheet that was seen for "c", an entry in the
// service's log for "a". With answer "7" no sheet shows and the process exits with 7; with "9" the
// sheet shows, is cancelled, and the exit code is 0.
TEST_P(Override, NineAsksForTheFrameworksDefaultAndAnyOtherValueIsTheResult) {
    const OverrideCase& test = GetParam();
    ProcessOptions options = Options({"VELTRIX_CALLBACKS=all", std::string("VELTRIX_ANSWER=") + test.answer});
    ProcessResult result;
    bool defaultRan = false;
    const char* calledLine = nullptr;
    if (std::string(test.mode) == "c") {
        int sheets = 0;
        result = RunConfiguration(CallbackSaver(), options, &sheets);
        defaultRan = sheets > 0;
        calledLine = "callback saver: config active=0";
    } else {
        result = RunChangePassword(CallbackSaver(), options);
        defaultRan = !ReadTextFile(logPath).empty();
        calledLine = "callback saver: change password";
    }
    EXPECT_FALSE(result.timedOut);
    // A list of exactly one line shows that the callback was called once and that no other
    // callback was called.
    EXPECT_EQ(SaverLines(result, "callback saver:"), std::vector<std::string>{calledLine});
    EXPECT_EQ(defaultRan, test.frameworkDefault);
    EXPECT_EQ(result.exitCode, test.exitCode);
    EXPECT_TRUE(result.boxes.empty());
}

// --- Creation callbacks that give no window ---

struct NoWindowCase {
    const char* name;
    const char* create;  // VELTRIX_CREATE
    bool preview;
};

class CreationFails : public StyleSaver, public ::testing::WithParamInterface<NoWindowCase> {};

INSTANTIATE_TEST_SUITE_P(Answers, CreationFails,
                         ::testing::Values(NoWindowCase{"FullScreenNone", "none", false},
                                           NoWindowCase{"FullScreenNotAWindow", "junk", false},
                                           NoWindowCase{"PreviewNone", "none", true},
                                           NoWindowCase{"PreviewNotAWindow", "junk", true}),
                         [](const ::testing::TestParamInfo<NoWindowCase>& info) { return info.param.name; });

TEST_P(CreationFails, TheModeEndsWithTwo) {
    const NoWindowCase& test = GetParam();
    // The host made here is not destroyed by the test body; TearDown does it.
    std::string argument = test.preview ? " /p " + Number(MakePreviewHost()) : " /s";
    // No key is sent, because the run has to end by itself when there is no window. A saver that
    // waited for messages instead would show up as timed out.
    ProcessResult result = RunProcess(CallbackSaver(), Quoted(CallbackSaver()) + argument,
                                      Options({"VELTRIX_CALLBACKS=all", std::string("VELTRIX_CREATE=") + test.create}));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    // The callback is still asked once, with mode 2 for the preview and 0 for full screen, so the
    // exit code follows from its answer and not from a run that never reached it.
    EXPECT_EQ(
        SaverLines(result, "callback saver:"),
        std::vector<std::string>{test.preview ? "callback saver: create mode=2" : "callback saver: create mode=0"});
    EXPECT_TRUE(result.boxes.empty());
}

TEST_F(StyleSaver, ACreationCallbackMakesTheSaverWindowFromTheRecord) {
    // VELTRIX_CREATE is not set here, unlike in the failing cases above, and the callback then
    // gives a real window that the helper finds, measures and closes.
    ProcessResult result = RunFullScreenClosedByAKey(CallbackSaver(), Options({"VELTRIX_CALLBACKS=all"}));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_EQ(SaverLines(result, "callback saver:"), std::vector<std::string>{"callback saver: create mode=0"});
}

// --- The message style ---

TEST_F(StyleSaver, AHostAnsweringOnlyCreateWindowIsAskedInOrderAndMakesTheFullScreenWindow) {
    ProcessResult result = RunFullScreenClosedByAKey(MessageSaver(), Options({}));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    // The full screen question 0x8067 comes first and is left unanswered, then 0x8068 is answered
    // with the window. The wParam is the window mode, 0 for full screen.
    EXPECT_EQ(SaverLines(result, "message saver:"), (std::vector<std::string>{"message saver: asked 0x8067 wParam 0",
                                                                              "message saver: asked 0x8068 wParam 0"}));
}

TEST_F(StyleSaver, AHostAnsweringOnlyCreateWindowMakesThePreview) {
    ProcessResult result;
    SIZE size = RunPreview(MessageSaver(), Options({}), &result);
    EXPECT_EQ(size.cx, 160);
    EXPECT_EQ(result.exitCode, 2u);
    // The preview takes one question more than full screen: two are left before 0x8068 gives the
    // window. Each carries mode 2, the command-line preview.
    EXPECT_EQ(SaverLines(result, "message saver:"),
              (std::vector<std::string>{"message saver: asked 0x8065 wParam 2", "message saver: asked 0x8066 wParam 2",
                                        "message saver: asked 0x8068 wParam 2"}));
}

TEST_F(StyleSaver, AHostLeavingTheConfigurationGetsTheFrameworksSheet) {
    int sheets = 0;
    ProcessResult result = RunConfiguration(MessageSaver(), Options({}), &sheets);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(result.exitCode, 0u);
    std::vector<std::string> lines = SaverLines(result, "message saver:");
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StartsWith(lines[0], "message saver: asked 0x8069 wParam ")) << lines[0];
}

TEST_F(StyleSaver, AHostOnSaverHostProcAloneGetsTheFrameworksBehaviourThroughout) {
    // All four modes run on these options, each in a scope with its own trace, so a failure names
    // the mode it came from.
    const ProcessOptions plain = Options({"VELTRIX_HOST=plain"});
    {
        SCOPED_TRACE("full screen");
        ProcessResult result = RunFullScreenClosedByAKey(MessageSaver(), plain);
        EXPECT_EQ(result.exitCode, 2u);
    }
    {
        SCOPED_TRACE("preview");
        ProcessResult result;
        SIZE size = RunPreview(MessageSaver(), plain, &result);
        EXPECT_EQ(size.cy, 130);
        EXPECT_EQ(result.exitCode, 2u);
    }
    {
        SCOPED_TRACE("configuration");
        int sheets = 0;
        ProcessResult result = RunConfiguration(MessageSaver(), plain, &sheets);
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(result.exitCode, 0u);
    }
    {
        SCOPED_TRACE("password");
        ProcessResult result = RunChangePassword(MessageSaver(), plain);
        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_FALSE(ReadTextFile(logPath).empty());
        EXPECT_TRUE(result.boxes.empty());
    }
}

// --- A saver's own procedure that keeps WM_CREATE or WM_DESTROY from DefSaverProc, in each entry style ---

struct SwallowCase {
    const char* name;
    const char* saver;        // one of our savers
    const char* callbacks;    // its VELTRIX_CALLBACKS, or none
    const char* windowClass;  // the class of its saver windows
    const char* swallowed;    // VELTRIX_SWALLOW
    const char* notice;       // what the framework traces about the message it did not get
};

void PrintTo(const SwallowCase& test, std::ostream* out) {
    *out << test.name;
}

constexpr char createNotice[] =
    "full DefSaverProc: WM_CREATE was not passed on to DefSaverProc, so the framework sets the window up after it";
constexpr char destroyNotice[] =
    "full DefSaverProc: WM_NCDESTROY came without WM_DESTROY reaching DefSaverProc, so tidying up now";

class SwallowedMessage : public StyleSaver, public ::testing::WithParamInterface<SwallowCase> {};

INSTANTIATE_TEST_SUITE_P(
    EntryStyles, SwallowedMessage,
    ::testing::Values(
        SwallowCase{"WindowProcedureCreate", "wndproc_saver.scr", nullptr, "KeScreenSaverClass", "create",
                    createNotice},
        SwallowCase{"CallbacksCreate", "callback_saver.scr", "all", "SwallowingSaver", "create", createNotice},
        SwallowCase{"MessagesCreate", "message_saver.scr", nullptr, "SwallowingSaver", "create", createNotice},
        SwallowCase{"WindowProcedureDestroy", "wndproc_saver.scr", nullptr, "KeScreenSaverClass", "destroy",
                    destroyNotice},
        SwallowCase{"CallbacksDestroy", "callback_saver.scr", "all", "SwallowingSaver", "destroy", destroyNotice},
        SwallowCase{"MessagesBoth", "message_saver.scr", nullptr, "SwallowingSaver", "create,destroy", createNotice}),
    [](const ::testing::TestParamInfo<SwallowCase>& info) { return info.param.name; });

// The full-screen saver is still one: it ticks, a key closes it and its end ends the run, and the trace says which
// message the framework did not get.
TEST_P(SwallowedMessage, TheFullScreenSaverTicksClosesOnAKeyAndEndsItsRun) {
    const SwallowCase& test = GetParam();
    std::vector<std::string> environment = {std::string("VELTRIX_SWALLOW=") + test.swallowed};
    if (test.callbacks)
        environment.push_back(std::string("VELTRIX_CALLBACKS=") + test.callbacks);
    ProcessResult result = RunFullScreenClosedByAKey(TestSaverPath(test.saver), Options(environment), test.windowClass);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.Traced(test.notice));
    EXPECT_TRUE(result.Traced("test saver: first tick"));
    EXPECT_TRUE(result.Traced("WM_KEYDOWN: Misc key pressed: sending Close"));
    EXPECT_TRUE(result.Traced("full DefSaverProc: WM_CLOSE: password OK, so doing a DestroyWindow"));
    EXPECT_TRUE(result.Traced("full DefSaverProc: POSTQUITMESSAGE from WM_DESTROY!!"));
    EXPECT_TRUE(result.boxes.empty());
    if (HasFailure()) {
        for (const std::string& line : result.TraceTexts()) printf("saver: %s\n", line.c_str());
    }
}

// A preview whose procedure keeps WM_CREATE is set up as a preview: it runs in the given window and ends with it.
TEST_F(StyleSaver, APreviewThatKeepsItsCreationFromTheFrameworkIsSetUpAsAPreview) {
    ProcessResult result;
    MakePreviewHost();
    ChildProcess child;
    const std::string program = TestSaverPath("wndproc_saver.scr");
    ASSERT_TRUE(child.Start(program, Quoted(program) + " /p " + Number(host), Options({"VELTRIX_SWALLOW=create"})));
    HWND preview = nullptr;
    PumpUntil(
        [&] {
            preview = FindWindowExA(host, nullptr, "KeScreenSaverClass", "SaverPreview");
            return preview != nullptr || child.Finished();
        },
        windowWaitMs);
    ASSERT_NE(preview, nullptr);
    // Our window is the preview's parent: its creation and ticks wait on this thread's messages.
    EXPECT_TRUE(PumpUntil([&] { return child.WaitForTrace("test saver: first tick", 20); }, windowWaitMs));
    DestroyWindow(host);
    result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(
        result.Traced("preview DefSaverProc: WM_CREATE was not passed on to DefSaverProc, so the framework sets the "
                      "window up after it"));
}

}  // namespace
