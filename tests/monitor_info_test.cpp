// The monitor control's description for dialog editors, read as an editor reads it: the record, the style table
// after the call has returned, the default size against a real control, and the two callbacks.
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"
#include "framework/veltrix.h"
#include "support/dialog_template.h"
#include "support/monitor_description.h"
#include "support/veltrix_test.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

// A nonzero filler, so a field the call leaves unwritten shows up as 0xCC bytes and does not pass
// for a deliberate zero or null.
constexpr unsigned char untouched = 0xCC;

// Tests get a freshly filled record from Described() and, where a parent window is needed, a
// lazily made one from Owner(). TearDown destroys that window before the base class's teardown
// runs, and skips it when no test step asked for one.
class MonitorDescription : public VeltrixTest {
protected:
    void TearDown() override {
        if (owner_)
            DestroyWindow(owner_);
        VeltrixTest::TearDown();
    }

    // A record as an editor hands it over: whatever was in its memory before.
    static CCINFOA Described() {
        CCINFOA info;
        memset(&info, untouched, sizeof(info));
        EXPECT_EQ(MonitorControlInfo(&info), 1);
        return info;
    }

    // Creates the window on the first call and returns the same handle afterwards, so a test can
    // pass Owner() to a callback and later compare the recorded owner with Owner() again. Without
    // WS_VISIBLE it stays hidden.
    HWND Owner() {
        if (!owner_)
            owner_ = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "dialog editor", WS_POPUP, 50, 50, 400, 300, nullptr,
                                     nullptr, GetModuleHandleA(nullptr), nullptr);
        return owner_;
    }

    HWND owner_ = nullptr;
};

TEST_F(MonitorDescription, WithoutARecordItCountsOneControlTypeAndTouchesNothing) {
    // The globals are compared with their values just before the call, not with zero, because an
    // earlier test in the same process may already have set the framework up.
    const int initialisedBefore = frameworkInitialised;
    const HINSTANCE instanceBefore = frameworkInstance;
    const int widthBefore = monitorWidth, heightBefore = monitorHeight;
    EXPECT_EQ(MonitorControlInfo(nullptr), 1);
    EXPECT_EQ(frameworkInitialised, initialisedBefore);
    EXPECT_EQ(frameworkInstance, instanceBefore);
    EXPECT_EQ(monitorWidth, widthBefore);
    EXPECT_EQ(monitorHeight, heightBefore);
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
}

TEST_F(MonitorDescription, FillsEveryFieldOfTheRecord) {
    const CCINFOA info = Described();
    ExpectMonitorRecord(info);
    EXPECT_EQ(info.lpfnStyle, &MonitorStyleProc);
    EXPECT_EQ(info.lpfnSizeToText, &MonitorSizeToText);
}

TEST_F(MonitorDescription, TheStyleTableOutlivesTheCallInItsOrder) {
    // Only the pointer and the count leave the inner block. The record itself is gone by the time
    // the table is read, so a table stored inside the record would fail here.
    CCSTYLEFLAGA* table = nullptr;
    int count = 0;
    {
        const CCINFOA info = Described();
        table = info.aStyleFlags;
        count = info.cStyleFlags;
    }
    ExpectMonitorStyleTable(table, count);
    // A second description hands out the same table, unchanged.
    EXPECT_EQ(Described().aStyleFlags, table);
}

// An editor lays the control out at its default size in dialog units; the control keeps that rectangle, which in
// the usual dialog font is about the picture's own size.
TEST_F(MonitorDescription, TheDefaultSizeInDialogUnitsIsAboutThePictureInTheUsualFont) {
    const CCINFOA info = Described();
    HWND dialog = OpenOneControlDialog(info.szClass, info.flStyleDefault, 100, 60, 60,
                                       static_cast<WORD>(info.cxDefault), static_cast<WORD>(info.cyDefault));
    ASSERT_NE(dialog, nullptr);
    RECT box = {0, 0, static_cast<LONG>(info.cxDefault), static_cast<LONG>(info.cyDefault)};
    MapDialogRect(dialog, &box);
    RECT bounds;
    GetWindowRect(GetDlgItem(dialog, 100), &bounds);
    EXPECT_EQ(bounds.right - bounds.left, box.right);
    EXPECT_EQ(bounds.bottom - bounds.top, box.bottom);
    EXPECT_NEAR(box.right, monitorWidth, 3);
    EXPECT_NEAR(box.bottom, monitorHeight, 3);
    DestroyWindow(dialog);
}

// --- The editor's style dialog, driven as a designer would: boxes clicked, then OK or Cancel ---

struct StyleDialogCase {
    const char* name;
    DWORD before;             // the style the editor hands over
    DWORD shown;              // the style bits whose boxes are ticked when the dialog opens
    std::vector<int> clicks;  // boxes the designer clicks, in order
    int button;               // IDOK or IDCANCEL
    DWORD after;              // the record's style afterwards
    BOOL answer;
};

void PrintTo(const StyleDialogCase& test, std::ostream* out) {
    *out << test.name;
}

constexpr DWORD childStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD styleBoxBits = MS_PREVIEW | MS_CORNERS | MS_CORNERFIELDS;

// What the timer on this thread does to the dialog while DialogBoxParam runs its loop.
struct StyleDialogDriver {
    const StyleDialogCase* test = nullptr;
    HWND dialog = nullptr;
    HWND owner = nullptr;
    DWORD shown = 0;
    int ticks = 0;
};
StyleDialogDriver driver;

DWORD TickedBits(HWND dialog) {
    DWORD bits = 0;
    for (int bit = 0; bit < 12; ++bit) {
        if ((styleBoxBits & (1u << bit)) && IsDlgButtonChecked(dialog, IDC_STYLE_BIT_FIRST + bit) == BST_CHECKED)
            bits |= 1u << bit;
    }
    return bits;
}

void CALLBACK DriveStyleDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA("#32770", "Monitor Style");
    if (!dialog || GetWindowThreadProcessId(dialog, nullptr) != GetCurrentThreadId()) {
        if (++driver.ticks > 200)  // no dialog after seconds: the call has failed or will be seen to
            KillTimer(nullptr, timer);
        return;
    }
    KillTimer(nullptr, timer);
    driver.dialog = dialog;
    driver.owner = GetWindow(dialog, GW_OWNER);
    driver.shown = TickedBits(dialog);
    for (int box : driver.test->clicks) SendDlgItemMessageA(dialog, box, BM_CLICK, 0, 0);
    PostMessageA(dialog, WM_COMMAND, driver.test->button, 0);
}

class StyleDialog : public MonitorDescription, public ::testing::WithParamInterface<StyleDialogCase> {};

INSTANTIATE_TEST_SUITE_P(
    Designer, StyleDialog,
    ::testing::Values(
        // Each box takes the tick from the other of its pair; unticking both leaves a corner at Default.
        StyleDialogCase{"OkTakesTheTickedBoxes",
                        childStyle | MS_CORNERS | MS_CTOPLEFTNOW | MS_CBOTLEFTNEV,
                        MS_CORNERS | MS_CTOPLEFTNOW | MS_CBOTLEFTNEV,
                        {IDC_STYLE_PREVIEW, IDC_STYLE_TOPLEFT_NEVER, IDC_STYLE_BOTLEFT_NEVER, IDC_STYLE_BOTRIGHT_NOW},
                        IDOK,
                        childStyle | MS_PREVIEW | MS_CTOPLEFTNEV | MS_CBOTRIGHTNOW,
                        TRUE},
        StyleDialogCase{"CancelLeavesTheStyle",
                        childStyle | MS_CORNERS | MS_CTOPLEFTNOW,
                        MS_CORNERS | MS_CTOPLEFTNOW,
                        {IDC_STYLE_PREVIEW, IDC_STYLE_TOPRIGHT_NEVER},
                        IDCANCEL,
                        childStyle | MS_CORNERS | MS_CTOPLEFTNOW,
                        FALSE},
        StyleDialogCase{"OkWithNothingChangedAnswersUnchanged",
                        childStyle | MS_PREVIEW | MS_CBOTRIGHTNEV,
                        MS_PREVIEW | MS_CBOTRIGHTNEV,
                        {},
                        IDOK,
                        childStyle | MS_PREVIEW | MS_CBOTRIGHTNEV,
                        FALSE},
        // Mode 3 and a corner field of 3 mean none of their states: no box is ticked, and OK leaves them at 0.
        StyleDialogCase{"FieldsHoldingBothBitsTickNeitherBox",
                        childStyle | MS_MODEMASK | MS_CORNERFIELD(1) | 0x4000,
                        0,
                        {},
                        IDOK,
                        childStyle | 0x4000,
                        TRUE}),
    [](const ::testing::TestParamInfo<StyleDialogCase>& info) { return info.param.name; });

TEST_P(StyleDialog, ShowsTheStyleAsBoxesAndWritesItOnlyOnOk) {
    const StyleDialogCase& test = GetParam();
    const CCINFOA info = Described();
    CCSTYLEA style;
    memset(&style, untouched, sizeof(style));
    style.flStyle = test.before;
    style.flExtStyle = WS_EX_CLIENTEDGE;
    lstrcpyA(style.szText, "text");
    CCSTYLEA expected = style;
    expected.flStyle = test.after;

    driver = StyleDialogDriver();
    driver.test = &test;
    SetTimer(nullptr, 0, 30, DriveStyleDialog);
    EXPECT_EQ(info.lpfnStyle(Owner(), &style), test.answer);
    ASSERT_NE(driver.dialog, nullptr) << "no style dialog";
    EXPECT_EQ(driver.owner, Owner());
    EXPECT_EQ(driver.shown, test.shown) << std::hex << driver.shown;
    EXPECT_EQ(style.flStyle, test.after) << std::hex << style.flStyle;
    EXPECT_EQ(memcmp(&style, &expected, sizeof(style)), 0) << "the rest of the record is the editor's";
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
}

TEST_F(MonitorDescription, TheTextSizeIsThePictureWidthWhateverTheArguments) {
    char emptyText[] = "";
    char longText[300];
    memset(longText, 'W', sizeof(longText) - 1);
    longText[sizeof(longText) - 1] = '\0';
    const HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    struct Arguments {
        DWORD style, extendedStyle;
        HFONT font;
        LPSTR text;
    };
    // The rows run from all zero to all bits set, with null, empty and 299-character texts, and
    // one font handle that is just a made-up number. Measuring any of these texts would give
    // differing widths.
    const Arguments cases[] = {
        {0, 0, nullptr, nullptr},
        {0x50000001, 0, font, emptyText},
        {0xFFFFFFFF, 0xFFFFFFFF, font, longText},
        {MS_CORNERS | MS_CORNERFIELDS, WS_EX_CLIENTEDGE, reinterpret_cast<HFONT>(0x1234), longText},
    };
    // The first call in this process comes before anything else has set the framework up.
    for (const Arguments& arguments : cases) {
        EXPECT_EQ(MonitorSizeToText(arguments.style, arguments.extendedStyle, arguments.font, arguments.text), 184)
            << "style " << std::hex << arguments.style;
    }
    EXPECT_EQ(monitorWidth, 184);
}

}  // namespace
