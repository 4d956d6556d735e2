/*
 * Drives the configuration sheet from outside: most tests build a SheetDriver and then call
 * DoConfigDialog, which holds the test thread in the sheet's message loop while the driver's
 * callback looks at the sheet and works it. The driver has to exist before that call, and what a
 * callback learns is kept in variables of the test, checked after the sheet is gone. Notices are
 * followed through RecorderProc, which files them by window in the shared map received, emptied
 * for each test. The later fixtures add a program's own dialogs from a library and a running
 * full-screen saver.
 */
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/password.h"
#include "framework/saver_state.h"
#include "framework/resources/resource_ids.h"
#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/saver_window_fixture.h"
#include "support/veltrix_test.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr int applyButtonId = 0x3021;  // the property sheet's own Apply button

// A settings notice as it reached a window. The snapshot is kept as the bare address from lParam
// and compared as a number, so it may outlive the snapshot it points to as long as nobody follows
// it.
struct Received {
    WPARAM code;
    LPARAM snapshot;
};
// Reading a window that was told nothing makes an empty entry, so its count comes out as 0 without
// a lookup first.
std::map<HWND, std::vector<Received>> received;

// Serves the owner windows and the previews alike. It answers the notice with 1 and files it under
// its own handle; other messages get the default treatment, so these are otherwise ordinary
// windows.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_SETTINGSCHANGED) {
        received[window].push_back({wParam, lParam});
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

constexpr char recorderClass[] = "ConfigTestRecorder";

// Cuts the text at 199 characters, and gives an empty string when the window has no text or does
// not exist, so a failed lookup shows up as a mismatch in the caller's comparison.
std::string WindowText(HWND window) {
    char text[200] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[100] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

HWND CurrentPage(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Gives each test the framework's own hooks, no program page and no program About box, and owns
// the top-level windows made through Make.
class ConfigSheet : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        programInstance = GetModuleHandleA(nullptr);
        // These are globals that a test may change, as the program-page tests below do, so they
        // are set again before each one.
        saverHooks = {CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox, ChangePassword};
        configPageProc = nullptr;
        ownAboutDialog = 0;
        WNDCLASSEXA recorder = {};
        recorder.cbSize = sizeof recorder;
        recorder.lpfnWndProc = RecorderProc;
        recorder.hInstance = GetModuleHandleA(nullptr);
        recorder.lpszClassName = recorderClass;
        // The answer is not looked at: when an earlier test of the same process has registered the
        // class, the call fails and the first registration, with the same procedure, goes on
        // serving.
        RegisterClassExA(&recorder);
        received.clear();
    }
    void TearDown() override {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
        VeltrixTest::TearDown();
    }
    HWND Make(const char* className, HWND parent, DWORD style = WS_CHILD | WS_VISIBLE) {
        HWND window = CreateWindowExA(0, className, "", style, 0, 0, 100, 100, parent, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        // Children are left out because the system destroys them with their parent; listing them
        // too would have TearDown destroy handles that are already gone.
        if (!parent)
            windows.push_back(window);
        return window;
    }
    // A top-level window that records the notices it is sent, as the window the configuration opens over.
    HWND MakeOwner() { return Make(recorderClass, nullptr, WS_POPUP | WS_VISIBLE); }
    // A monitor control holding a preview host and, inside it, a preview saver that records its notices.
    HWND MakeMonitorWithPreview(HWND parent) {
        // Builds the nesting monitor, host, preview and returns the innermost window, since that
        // is the one whose notices the tests count.
        HWND monitor = Make(MONITOR_CLASS, parent);
        HWND previewHost = Make("STATIC", monitor);
        return Make(recorderClass, previewHost);
    }

    std::vector<HWND> windows;
};

// Checks the chain of windows from the caller down: owner, hidden host, sheet, page. GetParent
// gives the owner of a popup and the parent of a child, so the same call climbs each of these
// steps.
TEST_F(ConfigSheet, OpensTheSheetWithItsGeneralPageOverAHiddenHost) {
    prefs.Set(&SaverPrefs::debugTrace, 1);
    HWND owner = MakeOwner();
    HWND sheetSeen = nullptr;
    {
        SheetDriver driver([&](HWND sheet) {
            sheetSeen = sheet;
            EXPECT_EQ(WindowText(sheet), "Screen Saver Properties");
            EXPECT_EQ(TabTitles(sheet), Texts({"General"}));
            HWND host = GetParent(sheet);
            EXPECT_EQ(GetParent(host), owner);
            EXPECT_FALSE(IsWindowVisible(host)) << "the host is never shown";
            EXPECT_EQ(WindowText(host), "Only used to call main dialog - never displayed");
            EXPECT_NE(SendMessageA(host, WM_GETICON, ICON_BIG, 0), 0) << "the host carries the big icon";
            HWND page = CurrentPage(sheet);
            EXPECT_EQ(GetParent(GetParent(page)), host) << "a page reaches the host through its parent's parent";
            HWND apply = GetDlgItem(sheet, applyButtonId);
            // The button may be missing or merely hidden; either way the user has no Apply.
            EXPECT_TRUE(!apply || !IsWindowVisible(apply)) << "no Apply button";
        });
        // The callback presses no button, yet the sheet ends with Cancel's 0, and the PSN_RESET
        // line in the trace below confirms it: a sheet still open when its callback returns is
        // cancelled. Tests that want another result must press their button inside the callback.
        EXPECT_EQ(DoConfigDialog(owner, 0), 0) << "Cancel";
        EXPECT_EQ(driver.SheetsSeen(), 1);
    }
    EXPECT_NE(sheetSeen, nullptr);
    // The whole trace is compared, in order, so a trace line added, dropped or moved anywhere in
    // this run of the sheet has to be changed here as well.
    EXPECT_EQ(
        traces.Texts(),
        Texts({"Veltrix: DoConfigDialog: starting...", "Veltrix: DoConfigDialog: about to ExecuteUserDialog",
               "Veltrix: GeneralDlgProc: WM_INITDIALOG. Setting up controls",
               "Veltrix: GeneralDlgProc: PSN_SETACTIVE - nothing much",
               "Veltrix: GeneralDlgProc: PSN_RESET - reverting back",
               "Veltrix: GeneralDlgProc: WM_DESTROY - tidying up",
               "Veltrix: DoConfigDialog: completed ExecuteUserDialog... cleaning up", "Veltrix: ~DoConfigDialog."}));
    EXPECT_EQ(GetForegroundWindow(), owner) << "the caller's window is brought back to the front";
}

TEST_F(ConfigSheet, OkEndsWithTheSheetsResult) {
    SheetDriver driver([](HWND sheet) {
        PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        // The post returns at once. The pause leaves the sheet time to act on OK before the
        // callback ends, as a sheet still open then would end as cancelled.
        Sleep(300);
    });
    // PropertySheetA answers 1 once a page accepted the OK.
    EXPECT_EQ(DoConfigDialog(nullptr, 0), 1);
}

// With the key locked against writing, OK must give 2, apart from the 1 of a stored OK, while
// Cancel keeps its 0. In both cases the user is told exactly once.
TEST_F(ConfigSheet, OkOverSettingsThatCouldNotBeStoredEndsAsAFailure) {
    struct Case {
        const char* label;
        int button;
        int result;
    };
    const Case cases[] = {{"OK", PSBTN_OK, 2}, {"Cancel", PSBTN_CANCEL, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // Lives for one round of the loop, so the key is released again before the next case locks
        // it.
        ReadOnlyRegistryKey readOnly(screenSaversKey);
        ASSERT_TRUE(readOnly.Locked());
        MessageBoxes::Reset();
        MessageBoxes::ExpectBoxes();
        // Neither case expects -1, so a call that never gave its result cannot pass for one.
        int result = -1;
        {
            SheetDriver driver([&](HWND sheet) {
                HWND page = CurrentPage(sheet);
                HWND sensitivity = GetDlgItem(page, IDC_SENSITIVITY);
                SendMessageA(sensitivity, CB_SETCURSEL, 2, 0);
                // CB_SETCURSEL changes the selection without telling the parent, so the page is
                // sent the CBN_SELCHANGE that a choice made by hand would have brought. Without it
                // the page would not learn of the change.
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SENSITIVITY, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(sensitivity));
                PostMessageA(sheet, PSM_PRESSBUTTON, test.button, 0);
                // Waits until the sheet is gone, for 5 seconds at most. The unsigned difference
                // holds even when the tick count wraps: from 0xFFFFFFF0 to 0x00000010 it is 32 ms.
                for (DWORD start = GetTickCount(); IsWindow(sheet) && GetTickCount() - start < 5000;) Sleep(20);
            });
            result = DoConfigDialog(nullptr, 0);
        }
        EXPECT_EQ(result, test.result);
        std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Your screen saver settings could not be saved.");
    }
}

TEST_F(ConfigSheet, AboutFromTheSystemMenuOpensTheAboutBoxOverTheSheet) {
    std::string groupText;
    // An ASSERT inside the callback leaves the callback alone, not the test, so this flag tells
    // the test whether the box was reached.
    bool aboutSeen = false;
    {
        SheetDriver driver([&](HWND sheet) {
            HMENU menu = GetSystemMenu(sheet, FALSE);
            int count = GetMenuItemCount(menu);
            // The checks below reach back two places from the end. In a menu of 7 items About must
            // be at position 6 and the separator at position 5.
            ASSERT_GE(count, 2);
            char text[100] = "";
            GetMenuStringA(menu, IDS_ABOUT_MENU_ITEM, text, sizeof text, MF_BYCOMMAND);
            EXPECT_STREQ(text, "&About");
            EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDS_ABOUT_MENU_ITEM));
            EXPECT_EQ(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
            // Posted, so that the callback stays free to find the box and press its OK while the
            // sheet's thread is busy showing it.
            PostMessageA(sheet, WM_SYSCOMMAND, IDS_ABOUT_MENU_ITEM, 0);
            HWND about = WaitForOwnedWindow(sheet, "About Veltrix", 10000);
            ASSERT_NE(about, nullptr);
            aboutSeen = true;
            groupText = WindowText(GetDlgItem(about, IDC_ABOUT_GROUP));
            PostMessageA(about, WM_COMMAND, IDOK, 0);
            for (DWORD start = GetTickCount(); IsWindow(about) && GetTickCount() - start < 5000;) Sleep(20);
            EXPECT_FALSE(IsWindow(about));
        });
        DoConfigDialog(nullptr, 0);
    }
    EXPECT_TRUE(aboutSeen);
    EXPECT_EQ(groupText, "Veltrix v1.5s");
}

// Filled by the hook below while the sheet is being destroyed and read once DoConfigDialog has
// returned, when the windows themselves can no longer be asked.
HWND destroyedSheet = nullptr;
LONG procedureAtDestroy = 0;
LONG savedProcedure = 0;

// A WH_CALLWNDPROC hook, which runs before the window's procedure gets the message. It picks out
// the sheet by the system's dialog class and its caption, and notes the procedure in place and the
// one saved in the host's DWL_USER. The host can still be read here because an owned window is
// destroyed before its owner.
LRESULT CALLBACK WatchSheetDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_DESTROY && ClassOf(call->hwnd) == "#32770" &&
        WindowText(call->hwnd) == "Screen Saver Properties") {
        destroyedSheet = call->hwnd;
        procedureAtDestroy = GetWindowLongA(call->hwnd, GWL_WNDPROC);
        savedProcedure = GetWindowLongA(GetParent(call->hwnd), DWL_USER);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The view before the sheet handles WM_DESTROY; the test after the next hook takes the view from
// behind it. Together they show that the change back happens while that message is handled.
TEST_F(ConfigSheet, TheSheetsOwnProcedureIsBackBeforeItsDestroy) {
    LONG procedureWhileOpen = 0;
    LONG savedWhileOpen = 0;
    // The hook covers this thread alone, which is enough because DoConfigDialog runs the sheet on
    // it. It must stay in place until that call returns, since the sheet is destroyed within it.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchSheetDestroy, nullptr, GetCurrentThreadId());
    {
        SheetDriver driver([&](HWND sheet) {
            procedureWhileOpen = GetWindowLongA(sheet, GWL_WNDPROC);
            savedWhileOpen = GetWindowLongA(GetParent(sheet), DWL_USER);
        });
        DoConfigDialog(nullptr, 0);
    }
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(procedureWhileOpen, reinterpret_cast<LONG>(SheetSubclassProc));
    EXPECT_NE(savedWhileOpen, 0);
    ASSERT_NE(destroyedSheet, nullptr);
    // The hook sees WM_DESTROY as it is sent, before any procedure of the sheet: the subclass is still in place
    // and holds the procedure it will put back.
    EXPECT_EQ(procedureAtDestroy, reinterpret_cast<LONG>(SheetSubclassProc));
    EXPECT_EQ(savedProcedure, savedWhileOpen);
}

LONG procedureAfterDestroy = 0;
// A WH_CALLWNDPROCRET hook, which runs once the procedure has returned. Its record is a
// CWPRETSTRUCT, which begins with the procedure's result, so the cast of the other hook would read
// the wrong fields here.
LRESULT CALLBACK WatchAfterSheetDestroy(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_DESTROY && ClassOf(call->hwnd) == "#32770" &&
        WindowText(call->hwnd) == "Screen Saver Properties") {
        procedureAfterDestroy = GetWindowLongA(call->hwnd, GWL_WNDPROC);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(ConfigSheet, TheSubclassPutsTheOwnProcedureBackAtDestroy) {
    LONG savedWhileOpen = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, WatchAfterSheetDestroy, nullptr, GetCurrentThreadId());
    {
        SheetDriver driver([&](HWND sheet) { savedWhileOpen = GetWindowLongA(GetParent(sheet), DWL_USER); });
        DoConfigDialog(nullptr, 0);
    }
    UnhookWindowsHookEx(hook);
    // Both values start at 0, so without this check a run in which nothing was saved and the hook
    // saw nothing would pass as equal.
    ASSERT_NE(savedWhileOpen, 0);
    EXPECT_EQ(procedureAfterDestroy, savedWhileOpen);
}

// Without the About item there is nothing to subclass for: GetMenuStringA answers 0 for an item
// that is not there, and the host's DWL_USER stays 0 because no procedure was saved.
TEST_F(ConfigSheet, NoAboutMenuLeavesTheSystemMenuAndTheProcedureAlone) {
    prefs.Set(&SaverPrefs::noAboutMenu, 1);
    SheetDriver driver([](HWND sheet) {
        char text[100] = "";
        EXPECT_EQ(GetMenuStringA(GetSystemMenu(sheet, FALSE), IDS_ABOUT_MENU_ITEM, text, sizeof text, MF_BYCOMMAND), 0);
        EXPECT_NE(GetWindowLongA(sheet, GWL_WNDPROC), reinterpret_cast<LONG>(SheetSubclassProc));
        EXPECT_EQ(GetWindowLongA(GetParent(sheet), DWL_USER), 0);
    });
    DoConfigDialog(nullptr, 0);
    // The checks above sit in the callback, so they count for nothing unless a sheet really came
    // up.
    EXPECT_EQ(driver.SheetsSeen(), 1);
}

// --- Notices from the General page, routed by the host ---

struct RoutingCase {
    // The mode is handed to DoConfigDialog (1 is active configuration), the code travels in the
    // notice, and the last two members are how many notices each side must get.
    const char* name;
    int mode;
    UINT32 code;
    int noMonitorNotify;
    size_t toOwner;
    size_t toPreview;
};

// The cases spell out the routing. Bit 0x8000 asks for the owner and 0x4000 for the previews, and
// a code with neither counts as both. The owner is told in active configuration alone, and
// noMonitorNotify silences the previews. So 0x8001 reaches nobody in mode 0, its previews not
// being asked for, while 0x0001 in mode 1 reaches both.
TEST_F(ConfigSheet, NoticesGoToTheRunningSaverInActiveConfigurationAndToPreviews) {
    const RoutingCase cases[] = {
        {"configuration, both bits", 0, 0xD001, 0, 0, 1},
        {"configuration, neither bit", 0, 0x0001, 0, 0, 1},
        {"configuration, owner bit alone", 0, 0x8001, 0, 0, 0},
        {"active, both bits", 1, 0xD001, 0, 1, 1},
        {"active, applied", 1, 0xE001, 0, 1, 1},
        {"active, neither bit", 1, 0x0001, 0, 1, 1},
        {"active, previews alone", 1, 0x4001, 0, 0, 1},
        {"active, owner alone", 1, 0x8001, 0, 1, 0},
        {"active, monitors not notified", 1, 0xD001, 1, 1, 0},
        {"configuration, monitors not notified", 0, 0xD001, 1, 0, 0},
    };
    HWND owner = MakeOwner();
    HWND pageLike = Make("STATIC", nullptr, WS_POPUP);
    // Hangs under pageLike, the window the notice names, and not under the real sheet: the host
    // must search from the window in the record.
    HWND preview = MakeMonitorWithPreview(pageLike);
    SettingsSnapshot snapshot = {24, {1, 0, 0, 2}, 0, 200, 60, 1};
    for (const RoutingCase& test : cases) {
        SCOPED_TRACE(test.name);
        received.clear();
        prefs.Set(&SaverPrefs::noMonitorNotify, test.noMonitorNotify);
        SettingsNotice notice = {pageLike, test.code, &snapshot};
        {
            SheetDriver driver([&](HWND sheet) {
                // Sent, not posted: the notice and the snapshot are locals of the test, and the
                // host has finished with them when the call returns.
                SendMessageA(GetParent(sheet), SCRM_SETTINGSCHANGED, 0, reinterpret_cast<LPARAM>(&notice));
            });
            DoConfigDialog(owner, test.mode);
        }
        ASSERT_EQ(received[owner].size(), test.toOwner);
        ASSERT_EQ(received[preview].size(), test.toPreview);
        for (HWND window : {owner, preview}) {
            for (const Received& one : received[window]) {
                EXPECT_EQ(one.code, test.code);
                // The same address must arrive, so the host hands on the sender's own snapshot and
                // not a copy.
                EXPECT_EQ(one.snapshot, reinterpret_cast<LPARAM>(&snapshot));
            }
        }
    }
}

// Another program can send the host the notice message with any number for the record: the host passes nothing
// on from a record it cannot take for the General page's, and the sheet goes on as before.
TEST_F(ConfigSheet, ANoticeThatIsNoneOfOursIsIgnoredAndTheSheetGoesOn) {
    HWND owner = MakeOwner();
    HWND pageLike = Make("STATIC", nullptr, WS_POPUP);
    HWND preview = MakeMonitorWithPreview(pageLike);
    SettingsSnapshot snapshot = {24, {}, 0, 200, 60, 1};
    // Differs from the good snapshot in its stated size, 12 in place of 24, which is what the host
    // must notice.
    SettingsSnapshot wrongSize = {12, {}, 0, 200, 60, 1};
    // The lowest 64 KB of a process are never mapped, so reading at 0x10 faults. The host has to
    // survive that both for the snapshot and, in the table below, for the record itself.
    SettingsNotice unreadableSnapshot = {pageLike, 0xD001, reinterpret_cast<SettingsSnapshot*>(0x10)};
    SettingsNotice wrongSizeSnapshot = {pageLike, 0xD001, &wrongSize};
    SettingsNotice noSnapshot = {pageLike, 0xD001, nullptr};
    SettingsNotice noSheet = {reinterpret_cast<HWND>(0x12345), 0xD001, &snapshot};
    SettingsNotice good = {pageLike, 0xD001, &snapshot};
    const struct {
        const char* name;
        const void* record;
    } bad[] = {{"none", nullptr},
               {"unreadable", reinterpret_cast<const void*>(0x10)},
               {"unreadable snapshot", &unreadableSnapshot},
               {"snapshot of another size", &wrongSizeSnapshot},
               {"no snapshot", &noSnapshot},
               {"sheet that is no window", &noSheet}};
    std::vector<size_t> seenByOwner;
    {
        SheetDriver driver([&](HWND sheet) {
            for (const auto& test : bad) {
                SendMessageA(GetParent(sheet), SCRM_SETTINGSCHANGED, 0, reinterpret_cast<LPARAM>(test.record));
                // The message has been handled by the time SendMessageA returns, so the sum is
                // settled. It is a running total: one record wrongly passed on makes the later
                // entries wrong too, and the first nonzero entry names the culprit.
                seenByOwner.push_back(received[owner].size() + received[preview].size());
            }
            // Comes last on purpose: it shows that the refused records did not stop the host from
            // routing, and that its silence before was not simply a broken route.
            SendMessageA(GetParent(sheet), SCRM_SETTINGSCHANGED, 0, reinterpret_cast<LPARAM>(&good));
        });
        DoConfigDialog(owner, 1);
        EXPECT_EQ(driver.SheetsSeen(), 1);
    }
    for (size_t index = 0; index < seenByOwner.size(); ++index) {
        SCOPED_TRACE(bad[index].name);
        EXPECT_EQ(seenByOwner[index], 0u) << "nothing passed on";
    }
    EXPECT_EQ(received[owner].size(), 1u) << "the General page's own notice still goes on";
    EXPECT_EQ(received[preview].size(), 1u);
}

// Calls the forwarding directly, without a sheet, on a tree with previews at three depths and
// three arrangements that must get nothing or be stepped over without harm.
TEST_F(ConfigSheet, EveryPreviewUnderTheSheetGetsANoticeOnceAndMonitorsWithoutOneArePassedOver) {
    WNDCLASSEXA dialog = {};
    dialog.cbSize = sizeof dialog;
    dialog.lpfnWndProc = DefWindowProcA;
    dialog.hInstance = GetModuleHandleA(nullptr);
    dialog.lpszClassName = "Dialog";
    RegisterClassExA(&dialog);
    HWND top = Make("STATIC", nullptr, WS_POPUP);
    HWND direct = MakeMonitorWithPreview(top);
    HWND inDialog = MakeMonitorWithPreview(Make("Dialog", top));
    HWND deep = MakeMonitorWithPreview(Make("STATIC", Make("STATIC", top)));
    Make(MONITOR_CLASS, top);                                     // the corner monitor: no preview host
    Make("STATIC", Make(MONITOR_CLASS, top));                     // a host without its preview
    // Has the same two levels as a real preview, but no monitor control above them; it fails the
    // test if the search goes by depth and not by class.
    HWND notAMonitor = Make(recorderClass, Make("STATIC", top));  // a grandchild of something else
    SettingsSnapshot snapshot = {24, {}, 0, 0, 0, 0};
    SettingsNotice notice = {top, 0x4001, &snapshot};
    ForwardToPreviews(top, &notice);
    EXPECT_EQ(received[direct].size(), 1u);
    EXPECT_EQ(received[inDialog].size(), 1u) << "a preview inside a \"Dialog\" window is told once";
    EXPECT_EQ(received[deep].size(), 1u);
    EXPECT_EQ(received[notAMonitor].size(), 0u);
}

// --- The program's own page ---

std::vector<UINT> programPageMessages;
// Notes each message it gets. Answering TRUE to WM_INITDIALOG lets the system place the focus, and
// FALSE to the rest leaves them to the default dialog handling.
INT_PTR CALLBACK ProgramPageProc(HWND, UINT message, WPARAM, LPARAM) {
    programPageMessages.push_back(message);
    return message == WM_INITDIALOG;
}

// Points programInstance at a library holding a program's dialogs, so that the framework finds a
// page and an About box of the program's own there.
class ConfigSheetWithProgramResources : public ConfigSheet {
protected:
    void SetUp() override {
        // Has to come first, because the base set-up points programInstance at the test program
        // and would undo the change below.
        ConfigSheet::SetUp();
        programModule = LoadLibraryA(StandinPath("program_dialogs.dll").c_str());
        ASSERT_NE(programModule, nullptr);
        programInstance = programModule;
    }
    void TearDown() override {
        // Put back before the library is freed, so that the global does not name an unloaded
        // module.
        programInstance = GetModuleHandleA(nullptr);
        FreeLibrary(programModule);
        ConfigSheet::TearDown();
    }
    HMODULE programModule = nullptr;
};

// The tabs stand with General first, yet the sheet opens on the second one. The page's own OK and
// Cancel must be both hidden and disabled, as the sheet has its own pair.
TEST_F(ConfigSheetWithProgramResources, AProgramPageOpensFirstBesideGeneralWithItsOkAndCancelHiddenAndInert) {
    configPageProc = ProgramPageProc;
    SheetDriver driver(
        [](HWND sheet) {
            EXPECT_EQ(TabTitles(sheet), Texts({"General", "Fractal"}));
            HWND page = CurrentPage(sheet);
            EXPECT_EQ(WindowText(GetDlgItem(page, 100)), "The program's own settings") << "opens on the program's page";
            for (int id : {IDOK, IDCANCEL}) {
                HWND button = GetDlgItem(page, id);
                ASSERT_NE(button, nullptr);
                EXPECT_FALSE(IsWindowVisible(button)) << id;
                EXPECT_FALSE(IsWindowEnabled(button)) << id;
            }
        },
        GetCurrentProcessId(), "Fractal Properties");
    DoConfigDialog(nullptr, 0);
    EXPECT_EQ(driver.SheetsSeen(), 1) << "the program's caption is used";
    ASSERT_FALSE(programPageMessages.empty());
    EXPECT_NE(std::find(programPageMessages.begin(), programPageMessages.end(), WM_INITDIALOG),
              programPageMessages.end());
}

// The box is the program's, but the framework still fills in its group text: the name is now
// Fractal where the framework's own box says Veltrix.
TEST_F(ConfigSheetWithProgramResources, AProgramsOwnAboutBoxGetsTheVersion) {
    ownAboutDialog = 1;
    std::string groupText;
    SheetDriver driver(
        [&](HWND sheet) {
            PostMessageA(sheet, WM_SYSCOMMAND, IDS_ABOUT_MENU_ITEM, 0);
            HWND about = WaitForOwnedWindow(sheet, "About the fractal", 10000);
            ASSERT_NE(about, nullptr);
            groupText = WindowText(GetDlgItem(about, IDC_ABOUT_GROUP));
            PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
            for (DWORD start = GetTickCount(); IsWindow(about) && GetTickCount() - start < 5000;) Sleep(20);
        },
        GetCurrentProcessId(), "Fractal Properties");
    DoConfigDialog(nullptr, 0);
    EXPECT_EQ(groupText, "Fractal v1.5s");
}

// --- Active configuration over a running full-screen saver ---

class ActiveConfigurationSheet : public SaverWindowTest {};

// Runs the sheet from within a live saver: changing the sensitivity there must take effect at
// once, without restarting the saver.
TEST_F(ActiveConfigurationSheet, TheRunningSaverTakesTheNewThresholdAndClosesByIt) {
    prefs.Set(&SaverPrefs::allowActiveConfig, 1);
    SetRegistryDword(screenSaversKey, "Active Config", 1);
    SetRegistryDword(screenSaversKey, "Mouse Threshold Index", 1);  // "Normal", 200 pixels
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 200);
    // Fixed before the saver is made, so that the one-pixel move at the end is measured from a
    // known place.
    SettleCursorAt(300, 300);
    HWND saver = MakeFullScreen();
    PumpFor(50);
    ASSERT_EQ(activeConfigOn, 1);
    ASSERT_EQ(mouseThreshold, 200);
    HWND hostParent = nullptr;
    {
        // The user picks "High" (no movement allowed) on the General page and presses OK.
        SheetDriver driver([&](HWND sheet) {
            // Two steps up from the sheet, past the host, is the window the configuration was
            // opened over, here the saver itself.
            hostParent = GetParent(GetParent(sheet));
            HWND page = CurrentPage(sheet);
            HWND sensitivity = GetDlgItem(page, IDC_SENSITIVITY);
            SendMessageA(sensitivity, CB_SETCURSEL, 0, 0);
            SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SENSITIVITY, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(sensitivity));
            SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        });
        // The key press opens the sheet and returns after it has closed, so the driver must be
        // waiting already and the threshold can be checked straight afterwards.
        SendMessageA(saver, WM_KEYDOWN, VK_SHIFT, 0);
        EXPECT_EQ(driver.SheetsSeen(), 1);
    }
    EXPECT_EQ(hostParent, saver);
    EXPECT_EQ(mouseThreshold, 0) << "the running saver took the new threshold";
    // From (300, 300) to (300, 301) is one pixel: well within the old threshold of 200, but more
    // than the new one of 0.
    SetCursorPos(300, 301);
    SendMessageA(saver, WM_MOUSEMOVE, 0, 0);
    EXPECT_TRUE(PumpUntilDestroyed(saver, 5000)) << "one pixel is beyond the new threshold";
}

}  // namespace
