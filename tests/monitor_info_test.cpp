// The monitor control's description for dialog editors, read as an editor reads it: the record, the style table
// after the call has returned, the default size against a real control, and the two callbacks.
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/veltrix.h"
#include "support/monitor_description.h"
#include "support/veltrix_test.h"

#include <string.h>

#include <string>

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

TEST_F(MonitorDescription, TheDefaultSizeIsTheSizeARealControlGivesItself) {
    const CCINFOA info = Described();
    // Any other size: the control fits itself to its picture on creation.
    HWND monitor = CreateWindowExA(0, info.szClass, "", info.flStyleDefault, 10, 10, 60, 40, Owner(), nullptr,
                                   frameworkInstance, nullptr);
    ASSERT_NE(monitor, nullptr);
    RECT bounds;
    GetWindowRect(monitor, &bounds);
    EXPECT_EQ(static_cast<UINT>(bounds.right - bounds.left), info.cxDefault);
    EXPECT_EQ(static_cast<UINT>(bounds.bottom - bounds.top), info.cyDefault);
    // The literal size pins the result: without it, the record and the control could both change
    // to the same wrong size and still agree.
    EXPECT_EQ(bounds.right - bounds.left, 184);
    EXPECT_EQ(bounds.bottom - bounds.top, 170);
    DestroyWindow(monitor);
}

TEST_F(MonitorDescription, TheStyleCallbackOnlyShowsItsBoxOverTheOwner) {
    MessageBoxes::ExpectBoxes();
    const CCINFOA info = Described();
    CCSTYLEA style;
    // The memcmp at the end covers the whole structure, including the bytes after the text's
    // terminator and the fields this test does not set, so all of them need known values first.
    memset(&style, untouched, sizeof(style));
    style.flStyle = WS_CHILD | WS_VISIBLE | MS_CORNERS | MS_CTOPLEFTNOW | MS_CBOTLEFTNEV;
    style.flExtStyle = WS_EX_CLIENTEDGE;
    lstrcpyA(style.szText, "text");
    const CCSTYLEA before = style;
    EXPECT_TRUE(info.lpfnStyle(Owner(), &style));
    const auto boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Function for changing style");
    EXPECT_EQ(boxes[0].caption, "Custom control");
    EXPECT_EQ(boxes[0].owner, Owner());
    EXPECT_EQ(memcmp(&style, &before, sizeof(style)), 0);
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
