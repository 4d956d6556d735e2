#include "framework/config/config.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/settings.h"
#include "framework/resources/resource_ids.h"
#include "support/agent_standins.h"
#include "support/allocation_watch.h"
#include "support/config_sheet.h"
#include "support/menu_answerer.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <commctrl.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// What the configuration host was sent, with the registry's delay as it stood at that moment.
struct ReceivedNotice {
    HWND sheet;
    UINT32 code;
    SettingsSnapshot snapshot;
    DWORD storedDelay;
};

DWORD StoredNumber(const char* name) {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(screenSaversKey, name, &type, &data) || data.size() != sizeof(DWORD))
        return 0xFFFFFFFF;
    return *reinterpret_cast<DWORD*>(data.data());
}

std::string StoredCorners() {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(screenSaversKey, "Mouse Corners", &type, &data))
        return "(none)";
    return std::string(reinterpret_cast<const char*>(data.data()));
}

// A top-level window standing in for the configuration host: it keeps every settings notice.
class NoticeHost {
public:
    NoticeHost() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "VeltrixTestNoticeHost";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "VeltrixTestNoticeHost", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NoticeHost() { DestroyWindow(window); }
    NoticeHost(const NoticeHost&) = delete;
    NoticeHost& operator=(const NoticeHost&) = delete;

    std::vector<UINT32> Codes() const {
        std::vector<UINT32> codes;
        for (const ReceivedNotice& notice : notices) codes.push_back(notice.code);
        return codes;
    }

    HWND window = nullptr;
    std::vector<ReceivedNotice> notices;

private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* host = reinterpret_cast<NoticeHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message != SCRM_SETTINGSCHANGED || !host)
            return DefWindowProcA(window, message, wParam, lParam);
        // The snapshot lives only while this call lasts: a copy is kept.
        const auto* notice = reinterpret_cast<const SettingsNotice*>(lParam);
        host->notices.push_back({notice->sheet, notice->code, *notice->snapshot, StoredNumber("Password Delay")});
        return 1;
    }
};

void UsePrefs(INT32 allowMuteSound, INT32 allowActiveConfig, INT32 alwaysPassword = 0, INT32 neverPassword = 0) {
    SaverPrefs* prefs = ScrGetPrefs();
    prefs->debugTrace = 1;
    prefs->allowMuteSound = allowMuteSound;
    prefs->allowActiveConfig = allowActiveConfig;
    prefs->alwaysPassword = alwaysPassword;
    prefs->neverPassword = neverPassword;
    ScrSetPrefs(prefs);
}

// --- The agents on their own: a page inside a sheet inside the host, as plain windows ---

class HotCornerAgents : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        UsePrefs(0, 0);
        sheet = CreateWindowExA(0, "STATIC", "sheet", WS_POPUP, 0, 0, 10, 10, host.window, nullptr, nullptr, nullptr);
        page = CreateWindowExA(0, "STATIC", "page", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(sheet);
        VeltrixTest::TearDown();
    }

    NoticeHost host;
    AgentStandins agents;
    HWND sheet = nullptr;
    HWND page = nullptr;
};

struct DetectCase {
    const char* label;
    int sageAnswer;  // -1: not installed
    int brinzelAnswer;
    int expected;
    Texts calls;
};

TEST_F(HotCornerAgents, DetectAsksEachPresentAgentOnceAndTheDropInAgentDecides) {
    const DetectCase cases[] = {
        {"no agent", -1, -1, 0, {}},
        {"system agent running", 1, -1, 1, {"Sage.DLL System_Agent_Detect"}},
        {"system agent answers another show command", 5, -1, 5, {"Sage.DLL System_Agent_Detect"}},
        {"drop-in agent alone", -1, 1, 1, {"Brinzel.dll System_Agent_Detect"}},
        {"both, drop-in says no", 1, 0, 0, {"Sage.DLL System_Agent_Detect", "Brinzel.dll System_Agent_Detect"}},
        {"both, system says no", 0, 1, 1, {"Sage.DLL System_Agent_Detect", "Brinzel.dll System_Agent_Detect"}},
    };
    for (const DetectCase& test : cases) {
        SCOPED_TRACE(test.label);
        AgentStandins installed;
        if (test.sageAnswer >= 0)
            installed.Install("Sage.DLL", test.sageAnswer);
        if (test.brinzelAnswer >= 0)
            installed.Install("Brinzel.dll", test.brinzelAnswer);
        EXPECT_EQ(DetectAgent(), test.expected);
        EXPECT_EQ(installed.TakeCalls(), test.calls);
        // Each library is loaded for its one call only.
        EXPECT_EQ(GetModuleHandleA("Sage.DLL"), nullptr);
        EXPECT_EQ(GetModuleHandleA("Brinzel.dll"), nullptr);
    }
}

TEST_F(HotCornerAgents, AgentsInTheCurrentDirectoryAreNeverLoaded) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "veltrix-planted-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    {
        AgentStandins planted;
        planted.Plant("Sage.DLL", 1, folder);
        planted.Plant("Brinzel.dll", 1, folder);
        SetCurrentDirectoryA(folder.c_str());
        EXPECT_EQ(DetectAgent(), 0);
        SaverSettings settings;
        NotifySettingsChange(&settings, page, 0);
        SetCurrentDirectoryA(previous);
        EXPECT_EQ(planted.TakeCalls(), Texts());
    }
    RemoveDirectoryA(folder.c_str());
}

TEST_F(HotCornerAgents, AChangeTellsBothAgentsAfterwardsTheHostWithTheSnapshot) {
    agents.Install("Sage.DLL", 1);
    agents.Install("Brinzel.dll", 1);
    SaverSettings settings;
    settings.corners[2] = cornerNow;
    settings.mouseThreshold = 400;
    settings.passwordDelay = 90;
    EXPECT_EQ(NotifySettingsChange(&settings, page, 0), 1);
    EXPECT_EQ(agents.TakeCalls(), Texts({"Sage.DLL Screen_Saver_Changed", "Brinzel.dll Screen_Saver_Changed"}));
    ASSERT_EQ(host.notices.size(), 1u);
    const ReceivedNotice& notice = host.notices[0];
    EXPECT_EQ(notice.code, 0xD001u);
    EXPECT_EQ(notice.sheet, sheet);
    EXPECT_EQ(notice.snapshot.size, 24);
    EXPECT_EQ(notice.snapshot.corners[2], cornerNow);
    EXPECT_EQ(notice.snapshot.mouseThreshold, 400);
    EXPECT_EQ(notice.snapshot.passwordDelay, 90u);
    EXPECT_TRUE(traces.Contains("Veltrix: GeneralDialog: Sage being notified of corners"));
}

TEST_F(HotCornerAgents, OkTellsTheSystemAndTheHostButNoAgent) {
    agents.Install("Sage.DLL", 1);
    agents.Install("Brinzel.dll", 1);
    SaverSettings settings;
    NotifySettingsChange(&settings, page, 1);
    FinishSystemNotice(5000);
    EXPECT_EQ(agents.TakeCalls(), Texts());
    EXPECT_EQ(host.Codes(), std::vector<UINT32>({0xE001}));
    EXPECT_TRUE(traces.Contains("Veltrix: GeneralDialog: system being notified of changes"));
}

// --- The page in a real property sheet ---

class GeneralPage : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        InitCommonControls();
        UsePrefs(0, 0);
    }
    void TearDown() override {
        CloseSheet();
        VeltrixTest::TearDown();
    }

    // Opens the sheet with the General page over what the registry holds now, as the configuration host does.
    void OpenSheet() {
        settings = std::make_unique<SaverSettings>();
        PROPSHEETPAGEA pageRecord = {};
        pageRecord.dwSize = sizeof pageRecord;
        pageRecord.hInstance = frameworkInstance;
        pageRecord.pszTemplate = MAKEINTRESOURCEA(IDD_GENERAL_PAGE);
        pageRecord.pfnDlgProc = GeneralDlgProc;
        pageRecord.lParam = reinterpret_cast<LPARAM>(settings.get());
        PROPSHEETHEADERA header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
        header.hwndParent = host.window;
        header.pszCaption = "Screen Saver Properties";
        header.nPages = 1;
        header.ppsp = &pageRecord;
        sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
        ASSERT_NE(sheet, nullptr);
        page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        ASSERT_NE(page, nullptr);
        PumpMessages();
    }
    // Presses OK or Cancel and waits until the sheet has finished, then destroys it, as a modeless host does.
    void Press(int button) {
        PressAndLeaveOpen(button);
        CloseSheet();
    }
    // The finished sheet's windows stay until the host destroys them, showing what they showed as it closed.
    void PressAndLeaveOpen(int button) {
        SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
        EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0; }, 5000));
    }
    // Tab as a modeless host's message loop hands it to the sheet, whose dialog manager moves the focus on.
    void PressTab() {
        MSG message = {};
        message.hwnd = GetFocus();
        message.message = WM_KEYDOWN;
        message.wParam = VK_TAB;
        message.lParam = 1;
        EXPECT_TRUE(PropSheet_IsDialogMessage(sheet, &message));
        message.message = WM_KEYUP;
        message.lParam = 0xC0000001;
        PropSheet_IsDialogMessage(sheet, &message);
        PumpMessages();
    }
    void CloseSheet() {
        if (sheet)
            DestroyWindow(sheet);
        sheet = nullptr;
        page = nullptr;
        PumpMessages();
    }
    HWND Control(int id) const { return GetDlgItem(page, id); }
    // Replaces the delay text by typing, one key after another.
    void TypeDelay(const char* keys) { TypeInto(Control(IDC_DELAY), keys); }
    void SetDelayText(const std::string& text) {
        SetWindowTextA(Control(IDC_DELAY), text.c_str());
        PumpMessages();
    }
    // One press of the down arrow on a closed drop-down list picks the next entry.
    void NextEntry(int id) { PickNextEntry(Control(id)); }
    std::string Text(int id) const {
        char text[300] = {};
        GetWindowTextA(Control(id), text, sizeof text);
        return text;
    }
    Texts Entries(int id) const {
        Texts entries;
        LRESULT count = SendMessageA(Control(id), CB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            char text[300] = {};
            SendMessageA(Control(id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    LRESULT Selected(int id) const { return SendMessageA(Control(id), CB_GETCURSEL, 0, 0); }
    void StoreDelay(DWORD seconds, DWORD unit) {
        SetRegistryDword(screenSaversKey, "Password Delay", seconds);
        SetRegistryDword(screenSaversKey, "Password Delay Index", unit);
    }

    NoticeHost host;
    AgentStandins agents;
    std::unique_ptr<SaverSettings> settings;
    HWND sheet = nullptr;
    HWND page = nullptr;
};

// A value another program left with another type or size, and what the page shows for it.
struct ForeignValueCase {
    const char* label;
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    int control;            // the control that shows the value
    std::string shownText;  // its text, for the delay; empty: not looked at
    LRESULT shownEntry;     // its selected entry, for a list; -1: not looked at
    LONG cornerBits;        // the monitor's corner bits, for the corners; -1: not looked at
};

TEST_F(GeneralPage, ShowsValuesOtherProgramsLeftWithOtherTypesAndSizes) {
    const ForeignValueCase cases[] = {
        // A number stored as a string is the number it holds, not the bytes of its characters (0x37, 55).
        {"delay as a short string", "Password Delay", REG_SZ, {'7', 0}, IDC_DELAY, "7", -1, -1},
        {"delay as a string longer than 4 bytes",
         "Password Delay",
         REG_SZ,
         {'1', '2', '0', '0', 0},
         IDC_DELAY,
         "1200",
         -1,
         -1},
        {"delay too long to read stays at its default",
         "Password Delay",
         REG_BINARY,
         {1, 2, 3, 4, 5, 6, 7, 8},
         IDC_DELAY,
         "60",
         -1,
         -1},
        {"unit beyond minutes is limited to minutes",
         "Password Delay Index",
         REG_DWORD,
         {9, 0, 0, 0},
         IDC_DELAY_UNIT,
         "",
         1,
         -1},
        {"sensitivity as one byte", "Mouse Threshold Index", REG_BINARY, {2}, IDC_SENSITIVITY, "", 2, -1},
        {"sensitivity beyond the list is the last entry",
         "Mouse Threshold Index",
         REG_DWORD,
         {77, 0, 0, 0},
         IDC_SENSITIVITY,
         "",
         3,
         -1},
        {"corners without a terminator",
         "Mouse Corners",
         REG_BINARY,
         {'Y', 'N'},
         IDC_MONITOR,
         "",
         -1,
         MS_CTOPLEFTNOW | MS_CTOPRIGHTNEV},
        {"corners too long to read stay Default",
         "Mouse Corners",
         REG_SZ,
         {'Y', 'Y', 'N', 'N', 'Y', 0},
         IDC_MONITOR,
         "",
         -1,
         0},
    };
    for (const ForeignValueCase& test : cases) {
        SCOPED_TRACE(test.label);
        RegDeleteKeyA(HKEY_CURRENT_USER, screenSaversKey);
        SetRegistryData(screenSaversKey, test.name, test.type, test.data.data(), static_cast<DWORD>(test.data.size()));
        OpenSheet();
        if (!test.shownText.empty()) {
            EXPECT_EQ(Text(test.control), test.shownText);
        }
        if (test.shownEntry >= 0) {
            EXPECT_EQ(Selected(test.control), test.shownEntry);
        }
        if (test.cornerBits >= 0) {
            EXPECT_EQ(GetWindowLongA(Control(test.control), GWL_STYLE) & MS_CORNERFIELDS, test.cornerBits);
        }
        CloseSheet();
    }
}

TEST_F(GeneralPage, ShowsTheStoredSettings) {
    StoreDelay(120, 1);
    SetRegistryDword(screenSaversKey, "Mouse Threshold Index", 2);
    SetRegistryDword(screenSaversKey, "Mouse Threshold", 400);
    SetRegistryString(screenSaversKey, "Mouse Corners", "-Y-N");
    OpenSheet();
    EXPECT_EQ(Entries(IDC_SENSITIVITY), Texts({"High", "Normal", "Low", "Keyboard only (ignore mouse movement)"}));
    EXPECT_EQ(Selected(IDC_SENSITIVITY), 2);
    EXPECT_EQ(Entries(IDC_DELAY_UNIT), Texts({"seconds", "minutes"}));
    EXPECT_EQ(Selected(IDC_DELAY_UNIT), 1);
    EXPECT_EQ(Text(IDC_DELAY), "2");
    EXPECT_FALSE(IsWindowVisible(Control(IDC_FIXED_PASSWORD)));
    EXPECT_TRUE(IsWindowVisible(Control(IDC_DELAY)));
    EXPECT_EQ(GetWindowLongA(Control(IDC_MONITOR), GWL_STYLE) & MS_CORNERFIELDS, MS_CTOPRIGHTNOW | MS_CBOTLEFTNEV);
    // Opening the page, and the focus commands of its controls, write and announce nothing.
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(GeneralPage, CheckBoxesAreOfferedOnlyWhenTheProgramAllowsThem) {
    struct Case {
        INT32 allowMuteSound, allowActiveConfig;
    };
    for (const Case& test : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "mute " << test.allowMuteSound << " active " << test.allowActiveConfig);
        UsePrefs(test.allowMuteSound, test.allowActiveConfig);
        OpenSheet();
        EXPECT_EQ(IsWindowVisible(Control(IDC_MUTE_SOUND)) != 0, test.allowMuteSound != 0);
        EXPECT_EQ(IsWindowEnabled(Control(IDC_MUTE_SOUND)) != 0, test.allowMuteSound != 0);
        EXPECT_EQ(IsWindowVisible(Control(IDC_ACTIVE_CONFIG)) != 0, test.allowActiveConfig != 0);
        EXPECT_EQ(IsWindowEnabled(Control(IDC_ACTIVE_CONFIG)) != 0, test.allowActiveConfig != 0);
        CloseSheet();
    }
}

TEST_F(GeneralPage, FixedPasswordTextsReplaceTheDelay) {
    struct Case {
        INT32 always, never;
        const char* text;
    };
    for (const Case& test : {Case{1, 0, "This screensaver always uses a password"},
                             Case{0, 1, "This screensaver never requires a password"}}) {
        SCOPED_TRACE(test.text);
        UsePrefs(0, 0, test.always, test.never);
        StoreDelay(45, 0);
        SetRegistryDword(screenSaversKey, "Mouse Threshold Index", 0);
        SetRegistryDword(screenSaversKey, "Mouse Threshold", 0);
        OpenSheet();
        EXPECT_EQ(Text(IDC_FIXED_PASSWORD), test.text);
        EXPECT_TRUE(IsWindowVisible(Control(IDC_FIXED_PASSWORD)));
        for (int id : {IDC_WAIT_LABEL, IDC_DELAY, IDC_DELAY_ARROWS, IDC_DELAY_UNIT, IDC_DELAY_LABEL})
            EXPECT_FALSE(IsWindowVisible(Control(id))) << id;
        for (int id : {IDC_DELAY, IDC_DELAY_ARROWS, IDC_DELAY_UNIT}) EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
        // A change elsewhere writes the delay as it was.
        NextEntry(IDC_SENSITIVITY);
        EXPECT_EQ(StoredNumber("Password Delay"), 45u);
        EXPECT_EQ(StoredNumber("Mouse Threshold Index"), 1u);
        CloseSheet();
    }
}

TEST_F(GeneralPage, TypingWritesAndAnnouncesEveryNewValue) {
    StoreDelay(30, 0);
    OpenSheet();
    TypeDelay("15");
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_EQ(host.notices[0].storedDelay, 1u);
    EXPECT_EQ(host.notices[0].snapshot.passwordDelay, 1u);
    EXPECT_EQ(host.notices[1].storedDelay, 15u);
    EXPECT_EQ(host.Codes(), std::vector<UINT32>({0xD001, 0xD001}));
    EXPECT_EQ(host.notices[1].sheet, sheet);
}

struct DelayCase {
    const char* label;
    std::string text;
    DWORD unit;
    DWORD expected;  // stored seconds; the opening 45 when nothing changes
};

TEST_F(GeneralPage, DelayTextIsReadAsAnIntegerOfTheUnit) {
    const DelayCase cases[] = {
        {"decimal", "12", 0, 12},
        {"octal", "010", 0, 8},
        {"hexadecimal", "0x1E", 0, 30},
        // Held to the range of the arrows: a negative delay would be stored as a huge unsigned number.
        {"negative", "-5", 0, 0},
        {"negative minutes", "-1", 1, 0},
        {"above the arrows", "150", 0, 99},
        {"above the arrows in minutes", "100", 1, 99 * 60},
        {"leading space and trailing text", "  7 s", 0, 7},
        {"minutes", "3", 1, 180},
        {"not a number", "abc", 0, 45},
        {"empty", "", 0, 45},
        // Only the first 98 characters are read: a number behind them is never seen.
        {"number past the read", std::string(150, ' ') + "5", 0, 45},
        {"200 characters", std::string(200, 'x'), 0, 45},
    };
    for (const DelayCase& test : cases) {
        SCOPED_TRACE(test.label);
        StoreDelay(test.unit ? 120 : 45, test.unit);
        OpenSheet();
        SetDelayText(test.text);
        EXPECT_EQ(StoredNumber("Password Delay"), test.expected);
        EXPECT_EQ(host.notices.size(), test.expected == 45 ? 0u : 1u);
        CloseSheet();
        host.notices.clear();
    }
}

struct ShownDelayCase {
    const char* label;
    DWORD storedSeconds, unit;  // before the sheet opens
    const char* text;
    bool typed;         // typed key by key, or put in whole
    const char* shown;  // the box once the user is done with it
    DWORD expected;     // stored seconds
};

// What the box reads once the user leaves it is the delay in force, and showing it is no new change: nothing
// more is written or announced.
TEST_F(GeneralPage, TheDelayBoxShowsTheStoredNumberOnceTheUserLeavesIt) {
    // The arrows take their room out of the box, which then takes two digits from the keyboard under the test
    // fonts: longer texts are put in whole, as a program that fills the box does.
    const ShownDelayCase cases[] = {
        {"above the arrows", 45, 0, "150", false, "99", 99},
        {"negative", 45, 0, "-5", true, "0", 0},
        {"above the arrows in minutes", 120, 1, "100", false, "99", 99 * 60},
        {"in range", 45, 0, "7", true, "7", 7},
        {"not a number keeps the stored delay", 45, 0, "ab", true, "45", 45},
        // The box shows 90 s as 1 minute; putting that back must not store 60 s.
        {"not a number over a delay in no whole minutes", 90, 1, "ab", true, "1", 90},
        {"octal", 45, 0, "010", false, "8", 8},
    };
    struct Leaving {
        const char* label;
        bool ok;  // OK pressed with the focus still in the box, or Tab to the next control
    };
    for (const ShownDelayCase& test : cases) {
        for (const Leaving& leaving : {Leaving{"Tab", false}, Leaving{"OK from the box", true}}) {
            SCOPED_TRACE(testing::Message() << test.label << ", " << leaving.label);
            StoreDelay(test.storedSeconds, test.unit);
            OpenSheet();
            SetFocus(Control(IDC_DELAY));
            if (test.typed)
                TypeDelay(test.text);
            else
                SetDelayText(test.text);
            EXPECT_EQ(Text(IDC_DELAY), test.text) << "the text stays while the box has the focus";
            EXPECT_EQ(StoredNumber("Password Delay"), test.expected);
            size_t notices = host.notices.size();
            traces.Clear();
            if (leaving.ok) {
                ASSERT_EQ(GetFocus(), Control(IDC_DELAY));
                PressAndLeaveOpen(PSBTN_OK);
                ++notices;  // the one notice of OK
            } else {
                PressTab();
                EXPECT_NE(GetFocus(), Control(IDC_DELAY));
            }
            EXPECT_EQ(Text(IDC_DELAY), test.shown);
            EXPECT_EQ(StoredNumber("Password Delay"), test.expected);
            EXPECT_EQ(host.notices.size(), notices);
            EXPECT_FALSE(traces.Contains("Veltrix: GeneralDialog: WriteRegistry."));
            CloseSheet();
            host.notices.clear();
        }
    }
}

TEST_F(GeneralPage, NinetyNineDigitsAreReadWithoutHarm) {
    StoreDelay(45, 0);
    OpenSheet();
    SetDelayText(std::string(99, '9'));
    // Far beyond any delay: whatever number it reads as, the page goes on and stores one.
    EXPECT_TRUE(IsWindow(page));
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices.back().snapshot.passwordDelay, StoredNumber("Password Delay"));
}

TEST_F(GeneralPage, NotANumberChangesNothing) {
    DeleteRegistryTree(HKEY_CURRENT_USER, screenSaversKey);
    OpenSheet();
    for (const char* text : {"abc", "", "x12"}) SetDelayText(text);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Password Delay"));
}

TEST_F(GeneralPage, SwitchingTheUnitKeepsTheNumberShown) {
    StoreDelay(60, 0);
    OpenSheet();
    NextEntry(IDC_DELAY_UNIT);
    EXPECT_EQ(StoredNumber("Password Delay"), 3600u);
    EXPECT_EQ(StoredNumber("Password Delay Index"), 1u);
    SendMessageA(Control(IDC_DELAY_UNIT), WM_KEYDOWN, VK_UP, 0);
    PumpMessages();
    EXPECT_EQ(StoredNumber("Password Delay"), 60u);
    EXPECT_EQ(StoredNumber("Password Delay Index"), 0u);
}

TEST_F(GeneralPage, SensitivityStoresIndexAndThreshold) {
    struct Case {
        int presses;  // down arrows from High
        DWORD index, threshold;
    };
    for (const Case& test : {Case{1, 1, 200}, Case{2, 2, 400}, Case{3, 3, 999999}}) {
        SCOPED_TRACE(test.presses);
        SetRegistryDword(screenSaversKey, "Mouse Threshold Index", 0);
        SetRegistryDword(screenSaversKey, "Mouse Threshold", 0);
        OpenSheet();
        for (int press = 0; press < test.presses; ++press) NextEntry(IDC_SENSITIVITY);
        EXPECT_EQ(StoredNumber("Mouse Threshold Index"), test.index);
        EXPECT_EQ(StoredNumber("Mouse Threshold"), test.threshold);
        EXPECT_EQ(host.notices.back().snapshot.mouseThreshold, static_cast<INT32>(test.threshold));
        CloseSheet();
    }
}

TEST_F(GeneralPage, CornersOfTheMonitorAreStoredFromItsStyle) {
    SetRegistryString(screenSaversKey, "Mouse Corners", "Y-N-");
    OpenSheet();
    HWND monitor = Control(IDC_MONITOR);
    LONG style = GetWindowLongA(monitor, GWL_STYLE);
    EXPECT_EQ(style & MS_CORNERFIELDS, MS_CTOPLEFTNOW | MS_CBOTRIGHTNEV);
    // What the monitor control does on a choice: a new style, then a command to its parent.
    SetWindowLongA(monitor, GWL_STYLE, (style & ~MS_CORNERFIELDS) | MS_CBOTLEFTNOW);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MONITOR, 0), reinterpret_cast<LPARAM>(monitor));
    EXPECT_EQ(StoredCorners(), "---Y");
}

// The user's way: a real click on the top-right mark opens that corner's menu with its state ticked, and choosing
// "Now" stores the corner at once.
TEST_F(GeneralPage, AClickOnACornerMarkAndAChoiceStoreTheCornerAtOnce) {
    agents.Install("Sage.DLL", 1);  // with an agent running, the choice comes without the missing-agent warning
    SetRegistryString(screenSaversKey, "Mouse Corners", "-N--");
    OpenSheet();
    HWND monitor = Control(IDC_MONITOR);
    const RECT& mark = cornerRects[1];
    POINT point = {(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
    ClientToScreen(monitor, &point);
    SettleCursorAt(point.x, point.y);
    MenuSeen seen;
    {
        MenuAnswerer answerer(1);  // the menu's entries are the states: Default, Now, Never
        ClickAt(point);
        PumpUntil([] { return StoredCorners() == "-Y--"; }, menuWaitMs);
        seen = answerer.Finish();
    }
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.menu, cornerMenus[1]);
    EXPECT_EQ(seen.checked, std::vector<bool>({false, false, true})) << "Never is ticked";
    EXPECT_EQ(StoredCorners(), "-Y--");
    EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & MS_CORNERFIELDS, MS_CTOPRIGHTNOW);
    EXPECT_EQ(host.Codes(), std::vector<UINT32>({0xD001}));
}

TEST_F(GeneralPage, CancelAfterChangesRestoresTheRegistryForGood) {
    StoreDelay(30, 0);
    OpenSheet();
    TypeDelay("45");
    NextEntry(IDC_SENSITIVITY);
    EXPECT_EQ(StoredNumber("Password Delay"), 45u);
    size_t before = host.notices.size();
    // The focus sits in the edited delay as the sheet closes.
    SetFocus(Control(IDC_DELAY));
    Press(PSBTN_CANCEL);
    PumpMessages();
    EXPECT_EQ(StoredNumber("Password Delay"), 30u);
    // The sensitivity had no value before: the page's values are taken away again.
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Threshold Index"));
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Threshold"));
    ASSERT_EQ(host.notices.size(), before + 1);
    EXPECT_EQ(host.notices.back().code, 0xD001u);
    EXPECT_EQ(host.notices.back().snapshot.passwordDelay, 30u);
}

TEST_F(GeneralPage, CancelWithoutChangesWritesNothing) {
    OpenSheet();
    Press(PSBTN_CANCEL);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Password Delay"));
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Corners"));
}

// A value as it stands in the registry: its type and its bytes.
struct RawValue {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
};

std::vector<BYTE> Dword(DWORD value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return std::vector<BYTE>(bytes, bytes + sizeof value);
}

struct KeptValuesCase {
    const char* label;
    std::vector<RawValue> stored;  // what other programs left, each kept exactly as it is
    INT32 allowMuteSound;
    int otherControl;  // a control showing none of these values, which the user may change
};

// The values the other control writes, which had none before the sheet opened.
const char* OtherControlValue(int id) {
    return id == IDC_DELAY ? "Password Delay" : "Mouse Threshold Index";
}

TEST_F(GeneralPage, OpeningAndClosingTheSheetKeepWhatWasStored) {
    const KeptValuesCase cases[] = {
        {"a delay of 90 s shown as 1 minute",
         {{"Password Delay", REG_DWORD, Dword(90)}, {"Password Delay Index", REG_DWORD, Dword(1)}},
         0,
         IDC_SENSITIVITY},
        {"another program's threshold under Normal",
         {{"Mouse Threshold", REG_DWORD, Dword(250)}, {"Mouse Threshold Index", REG_DWORD, Dword(1)}},
         0,
         IDC_DELAY},
        {"another program's threshold under High",
         {{"Mouse Threshold", REG_DWORD, Dword(123)}, {"Mouse Threshold Index", REG_DWORD, Dword(0)}},
         0,
         IDC_DELAY},
        {"Mute Sound 2", {{"Mute Sound", REG_DWORD, Dword(2)}}, 1, IDC_DELAY},
        {"a delay of eight bytes", {{"Password Delay", REG_QWORD, {0x2C, 1, 0, 0, 0, 0, 0, 0}}}, 0, IDC_SENSITIVITY},
        {"five corner characters", {{"Mouse Corners", REG_SZ, {'Y', 'N', 'Y', 'N', 'Y', 0}}}, 0, IDC_DELAY},
    };
    struct Closing {
        const char* label;
        int button;
        bool changeElsewhere;
    };
    const Closing closings[] = {{"OK", PSBTN_OK, false},
                                {"Cancel", PSBTN_CANCEL, false},
                                {"a change elsewhere, then OK", PSBTN_OK, true},
                                {"a change elsewhere, then Cancel", PSBTN_CANCEL, true}};
    for (const KeptValuesCase& test : cases) {
        for (const Closing& closing : closings) {
            SCOPED_TRACE(testing::Message() << test.label << ", " << closing.label);
            DeleteRegistryTree(HKEY_CURRENT_USER, screenSaversKey);
            for (const RawValue& value : test.stored)
                SetRegistryData(screenSaversKey, value.name, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size()));
            UsePrefs(test.allowMuteSound, 0);
            OpenSheet();
            // The user moves through the controls, as the sheet does itself when it opens.
            for (int id : {IDC_SENSITIVITY, IDC_DELAY, IDC_DELAY_UNIT, IDC_MUTE_SOUND, IDC_MONITOR, IDC_SENSITIVITY}) {
                SetFocus(Control(id));
                PumpMessages();
            }
            if (closing.changeElsewhere) {
                if (test.otherControl == IDC_DELAY)
                    TypeDelay("7");
                else
                    NextEntry(IDC_SENSITIVITY);
                EXPECT_TRUE(RegistryValueExists(screenSaversKey, OtherControlValue(test.otherControl)));
            } else {
                EXPECT_EQ(host.Codes(), std::vector<UINT32>()) << "nothing to announce";
            }
            Press(closing.button);
            for (const RawValue& value : test.stored) {
                DWORD type = 0;
                std::vector<BYTE> data;
                ASSERT_TRUE(ReadRegistryValue(screenSaversKey, value.name, &type, &data)) << value.name;
                EXPECT_EQ(type, value.type) << value.name;
                EXPECT_EQ(data, value.data) << value.name;
            }
            if (closing.changeElsewhere && closing.button == PSBTN_CANCEL) {
                EXPECT_FALSE(RegistryValueExists(screenSaversKey, OtherControlValue(test.otherControl)));
            }
            host.notices.clear();
        }
    }
}

// "Mouse Corners" as its type and its first bytes, short enough to read in a failure even when the value is huge.
std::string CornersValue() {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(screenSaversKey, "Mouse Corners", &type, &data))
        return "(none)";
    std::ostringstream text;
    text << (type == REG_SZ ? "REG_SZ " : "other type ");
    for (size_t index = 0; index < data.size() && index < 8 && data[index]; ++index) text << data[index];
    if (data.size() > 8)
        text << "... (" << data.size() << " bytes)";
    return text.str();
}

// Another program's value far larger than any setting is written over without a copy being taken of it; the
// values of normal size are still put back by Cancel.
TEST_F(GeneralPage, AHugeStoredValueIsNotKeptAndTheOthersAreStillPutBack) {
    // An odd size no other allocation of the page has, so that the watch sees only a copy of this value.
    const DWORD hugeSize = 3 * 1024 * 1024 + 7;
    std::vector<BYTE> huge(hugeSize, 'Y');
    for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(button == PSBTN_OK ? "OK" : "Cancel");
        DeleteRegistryTree(HKEY_CURRENT_USER, screenSaversKey);
        SetRegistryData(screenSaversKey, "Mouse Corners", REG_BINARY, huge.data(), hugeSize);
        StoreDelay(30, 0);
        OpenSheet();
        HWND monitor = Control(IDC_MONITOR);
        LONG style = GetWindowLongA(monitor, GWL_STYLE);
        AllocationWatch::Start(hugeSize);
        SetWindowLongA(monitor, GWL_STYLE, (style & ~MS_CORNERFIELDS) | MS_CBOTLEFTNOW);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MONITOR, 0), reinterpret_cast<LPARAM>(monitor));
        AllocationWatch::Stop();
        EXPECT_EQ(AllocationWatch::Live(), 0) << "the page holds a copy of the huge value";
        EXPECT_EQ(CornersValue(), "REG_SZ ---Y");
        TypeDelay("7");
        Press(button);
        EXPECT_EQ(StoredNumber("Password Delay"), button == PSBTN_OK ? 7u : 30u);
        // Nothing was kept of the corners to put back: they stay as the page wrote them.
        EXPECT_EQ(CornersValue(), "REG_SZ ---Y");
        host.notices.clear();
    }
}

// Keeping an original inside the page's dialog procedure may find no memory: that value is not kept, nothing is
// thrown, and the value is not taken again later, when it already holds what the page wrote.
TEST_F(GeneralPage, AnOriginalThatFindsNoMemoryIsNotKept) {
    StoreDelay(30, 0);
    WrittenValues written;
    bool threw = false;
    {
        AllocationWatch::FailingAllocations failing;
        try {
            written.KeepOriginals(valuePasswordDelay);
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_FALSE(written.Any()) << "nothing to put back";
    SetRegistryDword(screenSaversKey, "Password Delay", 7);  // as the page writes it
    written.KeepOriginals(valuePasswordDelay | valuePasswordDelayIndex);
    EXPECT_TRUE(written.Any());
    StoreDelay(7, 1);
    EXPECT_EQ(written.RestoreOriginals(), ERROR_SUCCESS);
    EXPECT_EQ(StoredNumber("Password Delay"), 7u);
    EXPECT_EQ(StoredNumber("Password Delay Index"), 0u);
}

TEST_F(GeneralPage, AnyAnswerOfAnAgentShowsItsTextAsItStands) {
    for (int answer : {1, 2, 3, 6, 11}) {
        SCOPED_TRACE(answer);
        AgentStandins installed;
        installed.Install("Brinzel.dll", answer);
        OpenSheet();
        HWND text = Control(IDC_CORNERS_TEXT_AGENT);
        EXPECT_TRUE(IsWindowVisible(text));
        EXPECT_FALSE(IsIconic(text));
        EXPECT_FALSE(IsZoomed(text));
        // The two corner texts have the same size in the template.
        RECT shown = {}, other = {};
        GetWindowRect(text, &shown);
        GetWindowRect(Control(IDC_CORNERS_TEXT_NO_AGENT), &other);
        EXPECT_EQ(shown.right - shown.left, other.right - other.left);
        EXPECT_EQ(shown.bottom - shown.top, other.bottom - other.top);
        EXPECT_FALSE(IsWindowVisible(Control(IDC_CORNERS_TEXT_NO_AGENT)));
        CloseSheet();
    }
}

TEST_F(GeneralPage, ChangesThatCannotBeStoredAreToldOnce) {
    StoreDelay(30, 0);
    ReadOnlyRegistryKey readOnly(screenSaversKey);
    ASSERT_TRUE(readOnly.Locked());
    MessageBoxes::ExpectBoxes();
    OpenSheet();
    NextEntry(IDC_SENSITIVITY);
    TypeDelay("7");
    std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Your screen saver settings could not be saved.");
    EXPECT_EQ(boxes[0].caption, "Screen Saver Properties");
    EXPECT_EQ(boxes[0].owner, sheet);
    EXPECT_EQ(StoredNumber("Password Delay"), 30u);
    EXPECT_FALSE(RegistryValueExists(screenSaversKey, "Mouse Threshold Index"));
    Press(PSBTN_CANCEL);
    EXPECT_EQ(MessageBoxes::Recorded().size(), 1u) << "the failed restore is not told again";
}

TEST_F(GeneralPage, ChangesTellBothAgentsAndTheTextFollowsTheirAnswer) {
    struct Case {
        int sageAnswer, brinzelAnswer;
        bool agentText;
    };
    for (const Case& test : {Case{1, 0, false}, Case{0, 1, true}, Case{-1, -1, false}}) {
        SCOPED_TRACE(testing::Message() << test.sageAnswer << "," << test.brinzelAnswer);
        AgentStandins installed;
        if (test.sageAnswer >= 0)
            installed.Install("Sage.DLL", test.sageAnswer);
        if (test.brinzelAnswer >= 0)
            installed.Install("Brinzel.dll", test.brinzelAnswer);
        OpenSheet();
        EXPECT_EQ(IsWindowVisible(Control(IDC_CORNERS_TEXT_AGENT)) != 0, test.agentText);
        EXPECT_EQ(IsWindowVisible(Control(IDC_CORNERS_TEXT_NO_AGENT)) != 0, !test.agentText);
        EXPECT_EQ(agentPresent != 0, test.agentText);
        installed.TakeCalls();
        NextEntry(IDC_SENSITIVITY);
        Texts expected;
        if (test.sageAnswer >= 0)
            expected = {"Sage.DLL Screen_Saver_Changed", "Brinzel.dll Screen_Saver_Changed"};
        EXPECT_EQ(installed.TakeCalls(), expected);
        CloseSheet();
    }
}

struct HelpRequest {
    HWND window;
    UINT command;
    ULONG_PTR data;
};
std::vector<HelpRequest> helpRequests;

BOOL WINAPI RecordHelp(HWND window, LPCSTR, UINT command, ULONG_PTR data) {
    helpRequests.push_back({window, command, data});
    return TRUE;
}

TEST_F(GeneralPage, HelpGoesToTheControlWithThePageTable) {
    std::vector<HelpRequest>& requests = helpRequests;
    requests.clear();
    auto previous = helpCall;
    helpCall = RecordHelp;
    OpenSheet();
    HWND list = Control(IDC_SENSITIVITY);
    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.iCtrlId = IDC_SENSITIVITY;
    help.hItemHandle = list;
    SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    SendMessageA(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(10, 10));
    helpCall = previous;
    char file[MAX_PATH];
    if (!ChooseHelpFile(file, false))
        GTEST_SKIP() << "no help file name";
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].window, list);
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(requests[0].data, reinterpret_cast<ULONG_PTR>(generalHelpIds));
    EXPECT_EQ(requests[1].window, list);
    EXPECT_EQ(requests[1].command, static_cast<UINT>(HELP_CONTEXTMENU));
}

// --- OK, seen from another program ---

class GeneralPageOk : public GeneralPage {
protected:
    void SetUp() override {
        GeneralPage::SetUp();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        listenerLog = std::string(temp) + "veltrix-listener-" + std::to_string(GetCurrentProcessId()) + ".log";
        DeleteFileA(listenerLog.c_str());
        ProcessOptions options;
        options.environment = {"VELTRIX_STANDIN_LOG=" + listenerLog};
        ASSERT_TRUE(listener.Start(StandinPath("settings_listener.exe"), "settings_listener.exe", options));
        listenerWindow = listener.WaitForWindow("VeltrixSettingsListener", nullptr, 10000);
        ASSERT_NE(listenerWindow, nullptr);
    }
    void TearDown() override {
        PostMessageA(listenerWindow, WM_CLOSE, 0, 0);
        listener.Wait();
        DeleteFileA(listenerLog.c_str());
        GeneralPage::TearDown();
    }
    std::string Received() const { return ReadTextFile(listenerLog); }

    std::string listenerLog;
    ChildProcess listener;
    HWND listenerWindow = nullptr;
};

TEST_F(GeneralPageOk, OkTellsEveryProgramOnceAndWritesNothingMore) {
    agents.Install("Sage.DLL", 1);
    StoreDelay(30, 0);
    OpenSheet();
    TypeDelay("7");
    agents.TakeCalls();
    // Another program changes the value meanwhile: OK must not write the page's values over it.
    SetRegistryDword(screenSaversKey, "Password Delay", 123);
    Press(PSBTN_OK);
    const std::string expected = "WM_WININICHANGE 0 Windows\n";
    EXPECT_TRUE(PumpUntil([&] { return Received() == expected; }, 10000)) << Received();
    // Time for a second notice, should there be one.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(StoredNumber("Password Delay"), 123u);
    EXPECT_EQ(host.Codes(), std::vector<UINT32>({0xD001, 0xE001}));
    EXPECT_EQ(host.notices.back().snapshot.passwordDelay, 7u);
    EXPECT_EQ(agents.TakeCalls(), Texts());
}

}  // namespace
