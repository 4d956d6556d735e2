// The monitor-picture control in real windows: the size and place it gives itself, what it paints on the screen,
// the corner menus that real clicks open, the choices that rewrite its style and tell its parent, and the
// warning about a missing hot-corner agent.
#include "framework/framework_init.h"
#include "framework/monitor/corners.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"
#include "support/process_runner.h"
#include "support/pump.h"
#include "support/menu_answerer.h"
#include "support/picture.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD paintWaitMs = 3000;
constexpr DWORD clickWaitMs = 5000;
constexpr LONG cornerFieldsAndMode = 0xFFF;

// Blue is no colour of the monitor picture or its marks, so every pixel of it on the control is background.
constexpr COLORREF parentColour = RGB(0, 0, 255);
constexpr char parentClass[] = "VeltrixTestMonitorParent";
constexpr char agentWarning[] =
    "You must have the System Agent loaded in order for the mouse hot corners to be active.";

struct Notification {
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Notification> notifications;  // WM_COMMAND the test's parent window received

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            HBRUSH brush = CreateSolidBrush(parentColour);
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_COMMAND:
            notifications.push_back({wParam, lParam});
            return 0;
        case WM_MOUSEACTIVATE:
            // An activated window takes seconds to destroy without a window manager.
            return MA_NOACTIVATE;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The control's left clicks, seen through a subclass: handled once the control's own procedure has returned,
// which for a corner means its menu has closed again.
WNDPROC monitorProcedure = nullptr;
int clicksHandled = 0;

LRESULT CALLBACK CountingMonitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CallWindowProcA(monitorProcedure, window, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN)
        ++clicksHandled;
    return result;
}

// What a control should look like: the background where the mask is white, the picture elsewhere, and the marks
// of the given states in their corners. Read from the framework's bitmaps pixel by pixel.
class ExpectedLook {
public:
    // marks: the corner marks of the states; host: the preview host's desktop colour over the pictured screen.
    ExpectedLook(bool marks, const int (&states)[4], bool host = false) : colours_(monitorWidth * monitorHeight) {
        const std::vector<COLORREF> monitor = BitmapColours(monitorBitmap, 2 * monitorWidth, monitorHeight);
        for (int y = 0; y < monitorHeight; ++y) {
            for (int x = 0; x < monitorWidth; ++x) {
                const COLORREF mask = monitor[y * 2 * monitorWidth + monitorWidth + x];
                colours_[y * monitorWidth + x] =
                    mask == RGB(255, 255, 255) ? parentColour : monitor[y * 2 * monitorWidth + x];
            }
        }
        if (host) {
            const COLORREF desktop = GetSysColor(COLOR_BACKGROUND) & 0xFFFFFF;
            for (int y = screenRect.top; y < screenRect.bottom; ++y) {
                for (int x = screenRect.left; x < screenRect.right; ++x) colours_[y * monitorWidth + x] = desktop;
            }
        }
        if (!marks)
            return;
        for (int corner = 0; corner < 4; ++corner) {
            const std::vector<COLORREF> mark = BitmapColours(markBitmaps[states[corner]], markWidth, markHeight);
            for (int y = 0; y < markHeight; ++y) {
                for (int x = 0; x < markWidth; ++x)
                    colours_[(cornerRects[corner].top + y) * monitorWidth + cornerRects[corner].left + x] =
                        mark[y * markWidth + x];
            }
        }
    }

    // How many pixels of the control on the screen differ; the first of them described.
    int Mismatches(const ScreenPixels& shot, std::string* first) const {
        if (!shot.Read())
            return monitorWidth * monitorHeight;
        int count = 0;
        for (int y = 0; y < monitorHeight; ++y) {
            for (int x = 0; x < monitorWidth; ++x) {
                const COLORREF seen = shot.At(shot.area.left + x, shot.area.top + y) & 0xFFFFFF;
                if (seen == colours_[y * monitorWidth + x])
                    continue;
                if (count++ == 0 && first) {
                    char text[80];
                    wsprintfA(text, "(%d,%d) is %06X, not %06X", x, y, seen, colours_[y * monitorWidth + x]);
                    *first = text;
                }
            }
        }
        return count;
    }

private:
    std::vector<COLORREF> colours_;
};

RECT ClientRectIn(HWND window, HWND parent) {
    RECT bounds;
    GetWindowRect(window, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

std::string Describe(const RECT& rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// A shown top-level parent of the parent colour that records the notifications it gets; the framework's resources
// ready. The agent counts as present unless a test says otherwise, so that only the warning's own tests see it;
// the warning counts as not shown yet, as at the start of a process.
class MonitorControl : public VeltrixTest {
protected:
    void SetUp() override {
        EnsureInitialised();
        agentPresent = 1;
        agentWarningShown = 0;
        notifications.clear();
        clicksHandled = 0;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = parentClass;
        RegisterClassA(&windowClass);
        parent_ = CreateWindowExA(WS_EX_TOOLWINDOW, parentClass, "monitor parent", WS_POPUP, 100, 100, 500, 400,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        SetWindowPos(parent_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        VeltrixTest::TearDown();
    }

    HWND MakeMonitor(LONG lowStyle, RECT place = {150, 100, 334, 270}, int id = IDC_MONITOR) {
        HWND monitor =
            CreateWindowExA(0, MONITOR_CLASS, "Control corners", WS_CHILD | WS_VISIBLE | lowStyle, place.left,
                            place.top, place.right - place.left, place.bottom - place.top, parent_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), frameworkInstance, nullptr);
        monitorProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(monitor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingMonitorProc)));
        UpdateWindow(parent_);
        return monitor;
    }

    static ScreenPixels Shot(HWND monitor) {
        RECT bounds;
        GetWindowRect(monitor, &bounds);
        return CaptureScreen(bounds);
    }

    // Waits, painting, until the control shows the look on the screen; the pixels that still differ.
    int WaitForLook(HWND monitor, const ExpectedLook& look, std::string* first) {
        int mismatches = 0;
        PumpUntil([&] { return (mismatches = look.Mismatches(Shot(monitor), first)) == 0; }, paintWaitMs);
        return mismatches;
    }

    static POINT CornerCentre(HWND monitor, int corner) {
        const RECT& mark = cornerRects[corner];
        POINT point = {(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2};
        ClientToScreen(monitor, &point);
        return point;
    }

    // Clicks a point of the control as a user would, answers whatever menu opens, and waits until the click and
    // a choice made have been handled.
    MenuSeen ClickAndAnswer(HWND monitor, POINT clientPoint, int choice) {
        ClientToScreen(monitor, &clientPoint);
        SettleCursorAt(clientPoint.x, clientPoint.y);
        const int clicksBefore = clicksHandled;
        MenuAnswerer answerer(choice);
        ClickAt(clientPoint);
        PumpUntil([&] { return clicksHandled > clicksBefore; }, clickWaitMs);
        const MenuSeen seen = answerer.Finish();
        // A chosen item arrives as a posted command after the menu has closed.
        PumpQueuedMessages(100);
        return seen;
    }

    HWND parent_ = nullptr;
};

// --- Size and place ---

struct PlacementCase {
    const char* name;
    RECT given;  // in the parent's client coordinates
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class MonitorPlacement : public MonitorControl, public ::testing::WithParamInterface<PlacementCase> {};

// The control stays where its dialog put it and draws its picture there, scaled to it: nothing outside the given
// rectangle changes, and the preview host covers the pictured screen at the same scale.
TEST_P(MonitorPlacement, KeepsTheGivenRectangleAndDrawsItsPictureWithinIt) {
    const RECT given = GetParam().given;
    const int width = given.right - given.left, height = given.bottom - given.top;
    HWND monitor = MakeMonitor(MS_PREVIEW, given);
    ASSERT_NE(monitor, nullptr);
    const RECT actual = ClientRectIn(monitor, parent_);
    EXPECT_TRUE(EqualRect(&actual, &given)) << Describe(actual);
    HWND host = GetWindow(monitor, GW_CHILD);
    ASSERT_NE(host, nullptr);
    const RECT hostPlace = ClientRectIn(host, monitor);
    const RECT scaledScreen = {
        MulDiv(screenRect.left, width, monitorWidth), MulDiv(screenRect.top, height, monitorHeight),
        MulDiv(screenRect.right, width, monitorWidth), MulDiv(screenRect.bottom, height, monitorHeight)};
    EXPECT_TRUE(EqualRect(&hostPlace, &scaledScreen)) << Describe(hostPlace);

    RECT onScreen;
    GetWindowRect(monitor, &onScreen);
    RECT around = onScreen;
    InflateRect(&around, 4, 4);
    auto outsideTouched = [&](const ScreenPixels& shot) {
        int touched = 0;
        for (int y = around.top; y < around.bottom; ++y) {
            for (int x = around.left; x < around.right; ++x) {
                const POINT point = {x, y};
                if (!PtInRect(&onScreen, point) && (shot.At(x, y) & 0xFFFFFF) != parentColour)
                    ++touched;
            }
        }
        return touched;
    };
    ScreenPixels shot;
    PumpUntil(
        [&] {
            shot = CaptureScreen(around);
            return shot.Read() && shot.CountOf(onScreen, parentColour) < width * height / 2;
        },
        paintWaitMs);
    EXPECT_LT(shot.CountOf(onScreen, parentColour), width * height / 2) << "the picture fills the rectangle";
    EXPECT_EQ(outsideTouched(shot), 0) << "nothing is drawn outside the rectangle";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MonitorPlacement,
                         ::testing::Values(PlacementCase{"small square", {100, 100, 130, 130}},
                                           PlacementCase{"smaller than the picture", {20, 30, 95, 95}},
                                           PlacementCase{"exact size", {30, 40, 214, 210}},
                                           PlacementCase{"larger", {10, 10, 400, 300}}),
                         [](const ::testing::TestParamInfo<PlacementCase>& info) {
                             std::string name = info.param.name;
                             for (char& letter : name) letter = letter == ' ' ? '_' : letter;
                             return name;
                         });

TEST_F(MonitorControl, OnlyThePreviewModeGetsAHostOverTheScreenArea) {
    const LONG modes[] = {MS_NOTHING, MS_PREVIEW, MS_CORNERS, MS_MODEMASK};
    for (LONG mode : modes) {
        SCOPED_TRACE("display mode " + std::to_string(mode));
        HWND monitor = MakeMonitor(mode | MS_CTOPLEFTNOW, {150, 100, 334, 270}, 1234);
        HWND host = GetWindow(monitor, GW_CHILD);
        if (mode != MS_PREVIEW) {
            EXPECT_EQ(host, nullptr);
            DestroyWindow(monitor);
            continue;
        }
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(GetWindow(host, GW_HWNDNEXT), nullptr);
        char name[64] = "", title[64] = "";
        GetClassNameA(host, name, sizeof name);
        GetWindowTextA(host, title, sizeof title);
        EXPECT_STREQ(name, MONITOR_WINDOW_CLASS);
        EXPECT_STREQ(title, "Monitor window");
        EXPECT_EQ(GetWindowLongA(host, GWL_ID), 1234);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(host, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE | WS_POPUP),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
        const RECT actual = ClientRectIn(host, monitor);
        EXPECT_TRUE(EqualRect(&actual, &screenRect)) << Describe(actual);
        DestroyWindow(monitor);
    }
    // A later change to the preview mode makes no host.
    HWND monitor = MakeMonitor(MS_CORNERS);
    SetWindowLongA(monitor, GWL_STYLE, WS_CHILD | WS_VISIBLE | MS_PREVIEW);
    InvalidateRect(monitor, nullptr, FALSE);
    UpdateWindow(monitor);
    EXPECT_EQ(GetWindow(monitor, GW_CHILD), nullptr);
}

// --- What it paints ---

struct LookCase {
    const char* name;
    LONG style;
    bool marks;
    int states[4];
    bool host;  // a preview host covers the pictured screen
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.name;
}

class MonitorLook : public MonitorControl, public ::testing::WithParamInterface<LookCase> {};

TEST_P(MonitorLook, ShowsTheBackgroundAroundThePictureAndTheMarksOfItsStates) {
    const LookCase& c = GetParam();
    HWND monitor = MakeMonitor(c.style);
    ASSERT_NE(monitor, nullptr);
    std::string first;
    EXPECT_EQ(WaitForLook(monitor, ExpectedLook(c.marks, c.states, c.host), &first), 0) << first;
}

INSTANTIATE_TEST_SUITE_P(
    States, MonitorLook,
    ::testing::Values(
        LookCase{"picture only", MS_NOTHING | MS_CTOPLEFTNOW | MS_CBOTLEFTNEV, false, {0, 0, 0, 0}, false},
        LookCase{"corners all default", MS_CORNERS, true, {0, 0, 0, 0}, false},
        LookCase{"corners mixed",
                 MS_CORNERS | MS_CTOPLEFTNOW | MS_CTOPRIGHTNEV | MS_CBOTRIGHTNOW | MS_CBOTLEFTNEV,
                 true,
                 {1, 2, 1, 2},
                 false},
        LookCase{
            "both bits read as default", MS_CORNERS | MS_CORNERFIELD(0) | MS_CBOTRIGHTNEV, true, {0, 0, 2, 0}, false},
        // The preview host shows the desktop colour over the pictured screen, and there are no marks.
        LookCase{"preview", MS_PREVIEW | MS_CTOPRIGHTNOW, false, {0, 0, 0, 0}, true},
        LookCase{"mode 3", MS_MODEMASK | MS_CTOPRIGHTNOW, false, {0, 0, 0, 0}, false}));

// --- Clicks, menus and choices ---

struct ChoiceCase {
    const char* name;
    LONG style;     // the low bits at creation
    int corner;     // the mark clicked
    int ticked;     // the position ticked in its menu
    int choice;     // the position clicked in the menu, or noChoice
    LONG expected;  // the low bits afterwards
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class MonitorChoice : public MonitorControl, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MonitorChoice, ClickOpensTheCornersMenuTickedAndAChoiceRewritesTheStyle) {
    const ChoiceCase& c = GetParam();
    HWND monitor = MakeMonitor(c.style);
    ASSERT_NE(monitor, nullptr);
    const LONG before = GetWindowLongA(monitor, GWL_STYLE);
    const RECT& mark = cornerRects[c.corner];
    const MenuSeen seen =
        ClickAndAnswer(monitor, {(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2}, c.choice);

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.menu, cornerMenus[c.corner]);
    ASSERT_EQ(seen.checked.size(), 3u);
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(seen.checked[position], position == c.ticked) << "position " << position;
    // The tick is only there while the menu is open.
    for (int position = 0; position < 3; ++position)
        EXPECT_FALSE(GetMenuState(cornerMenus[c.corner], position, MF_BYPOSITION) & MF_CHECKED);

    const LONG after = GetWindowLongA(monitor, GWL_STYLE);
    EXPECT_EQ(after, (before & ~cornerFieldsAndMode) | c.expected) << std::hex << after;
    if (c.choice == noChoice) {
        EXPECT_TRUE(notifications.empty());
        return;
    }
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].wParam, static_cast<WPARAM>(IDC_MONITOR));
    EXPECT_EQ(notifications[0].lParam, reinterpret_cast<LPARAM>(monitor));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, MonitorChoice,
    ::testing::Values(
        ChoiceCase{"top-left default to now", MS_CORNERS, 0, 0, 1, MS_CORNERS | MS_CTOPLEFTNOW},
        ChoiceCase{"top-right never to default", MS_CORNERS | MS_CTOPRIGHTNEV, 1, 2, 0, MS_CORNERS},
        ChoiceCase{"bottom-right now to never, others kept", MS_CORNERS | MS_CBOTRIGHTNOW | MS_CTOPLEFTNEV, 2, 1, 2,
                   MS_CORNERS | MS_CBOTRIGHTNEV | MS_CTOPLEFTNEV},
        ChoiceCase{"bottom-left default to now", MS_CORNERS, 3, 0, 1, MS_CORNERS | MS_CBOTLEFTNOW},
        ChoiceCase{"same state again", MS_CORNERS | MS_CTOPLEFTNOW, 0, 1, 1, MS_CORNERS | MS_CTOPLEFTNOW},
        ChoiceCase{"both bits ticked as default, cancelled", MS_CORNERS | MS_CORNERFIELD(0), 0, 0, noChoice,
                   MS_CORNERS | MS_CORNERFIELD(0)},
        ChoiceCase{"both bits cleared by another corner's choice", MS_CORNERS | MS_CORNERFIELD(0), 2, 0, 1,
                   MS_CORNERS | MS_CBOTRIGHTNOW},
        ChoiceCase{"picture only still takes a choice", MS_NOTHING, 1, 0, 2, MS_NOTHING | MS_CTOPRIGHTNEV}));

TEST_F(MonitorControl, ClicksOutsideTheMarksOpenNoMenu) {
    HWND monitor = MakeMonitor(MS_CORNERS);
    ASSERT_NE(monitor, nullptr);
    // The screen's middle, the bezel, and the first pixels past a mark's right and bottom edges.
    const POINT points[] = {{92, 70}, {5, 5}, {40, 20}, {20, 39}, {144, 120}};
    for (POINT point : points) {
        SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
        const int clicksBefore = clicksHandled;
        const MenuSeen seen = ClickAndAnswer(monitor, point, noChoice);
        EXPECT_GT(clicksHandled, clicksBefore);
        EXPECT_FALSE(seen.opened);
    }
    EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & cornerFieldsAndMode, MS_CORNERS);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(MonitorControl, AChoiceRepaintsItsMarkAtOnce) {
    HWND monitor = MakeMonitor(MS_CORNERS);
    ASSERT_NE(monitor, nullptr);
    std::string first;
    ASSERT_EQ(WaitForLook(monitor, ExpectedLook(true, {0, 0, 0, 0}), &first), 0) << first;
    ClickAndAnswer(monitor, {28, 119}, 1);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(ExpectedLook(true, {0, 0, 0, 1}).Mismatches(Shot(monitor), &first), 0) << first;
}

// Commands that are no corner choice: the state or the corner out of range.
TEST_F(MonitorControl, CommandsOutsideTheCornerRangeChangeNothing) {
    HWND monitor = MakeMonitor(MS_CORNERS | MS_CTOPRIGHTNOW);
    ASSERT_NE(monitor, nullptr);
    const LONG before = GetWindowLongA(monitor, GWL_STYLE);
    const UINT identifiers[] = {0x1003, 0x10FF, 0x1401, 0x1F00};
    for (UINT id : identifiers) SendMessageA(monitor, WM_COMMAND, id, 0);
    EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE), before);
    EXPECT_TRUE(notifications.empty());
}

// --- The warning about a missing agent ---

TEST_F(MonitorControl, WithoutAnAgentTheFirstChoiceWarnsOncePerProcess) {
    agentPresent = 0;
    MessageBoxes::ExpectBoxes();
    HWND monitor = MakeMonitor(MS_CORNERS);
    ClickAndAnswer(monitor, {156, 28}, 1);
    ASSERT_TRUE(MessageBoxes::WaitForBoxes(1, clickWaitMs));
    // The choice is made all the same.
    EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & cornerFieldsAndMode, MS_CORNERS | MS_CTOPRIGHTNOW);
    EXPECT_EQ(notifications.size(), 1u);

    // Later choices, in this control and in another one, stay quiet.
    HWND second = MakeMonitor(MS_CORNERS, {0, 0, 20, 20}, IDC_MONITOR + 1);
    SendMessageA(monitor, WM_COMMAND, cornerMenuBase[0] + 2, 0);
    SendMessageA(second, WM_COMMAND, cornerMenuBase[3] + 1, 0);
    PumpQueuedMessages(100);
    const std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, agentWarning);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].owner, parent_);
    EXPECT_EQ(agentWarningShown, 1);
    EXPECT_EQ(notifications.size(), 3u);
}

TEST_F(MonitorControl, EvenACommandOutsideTheRangeUsesUpTheWarning) {
    agentPresent = 0;
    MessageBoxes::ExpectBoxes();
    HWND monitor = MakeMonitor(MS_CORNERS);
    SendMessageA(monitor, WM_COMMAND, 0x1403, 0);
    SendMessageA(monitor, WM_COMMAND, cornerMenuBase[1] + 1, 0);
    EXPECT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(notifications.size(), 1u);
}

TEST_F(MonitorControl, WithAnAgentNoWarningEverShows) {
    // No box is expected: the fixture fails the test on any.
    HWND monitor = MakeMonitor(MS_CORNERS);
    ClickAndAnswer(monitor, {156, 119}, 2);
    SendMessageA(monitor, WM_COMMAND, cornerMenuBase[0] + 1, 0);
    PumpQueuedMessages(100);
    EXPECT_EQ(notifications.size(), 2u);
    EXPECT_EQ(agentWarningShown, 0);
}

TEST_F(MonitorControl, MissingWarningTextsShowNoBoxButCountAsShown) {
    agentPresent = 0;
    HWND monitor = MakeMonitor(MS_CORNERS);
    // A module of ours without a string table stands in for framework resources that lack the texts.
    HMODULE withoutStrings = LoadLibraryExA(StandinPath("MPR.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(withoutStrings, nullptr);
    HINSTANCE framework = frameworkInstance;
    frameworkInstance = withoutStrings;
    SendMessageA(monitor, WM_COMMAND, cornerMenuBase[2] + 2, 0);
    frameworkInstance = framework;
    FreeLibrary(withoutStrings);
    EXPECT_EQ(agentWarningShown, 1);
    EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & cornerFieldsAndMode, MS_CORNERS | MS_CBOTRIGHTNEV);
    // Once counted as shown, the texts being back changes nothing.
    SendMessageA(monitor, WM_COMMAND, cornerMenuBase[2] + 1, 0);
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
}

}  // namespace
