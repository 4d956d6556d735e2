// A click on the preview, as a user gives it: in the screen-saver page of another program (the /p preview) and in
// a program's own dialog with a previewing monitor, the window around the preview keeps its activation, its focus
// and the mouse, and goes on taking what the user types.
#include "app/saver_window.h"
#include "framework/framework.h"
#include "support/monitor_dialog.h"
#include "support/process_runner.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <string>

namespace {

constexpr int pageEditId = 100;
constexpr DWORD drawingWaitMs = 20000;  // the preview's set-up on a loaded machine
constexpr DWORD inputWaitMs = 5000;     // typed text that has not arrived by then never will

struct PreviewClick {
    const char* name;
    DWORD pressFlag;  // the mouse button's press flag for SendInput
};

void PrintTo(const PreviewClick& click, std::ostream* out) {
    *out << click.name;
}

RECT ScreenRectOf(HWND window) {
    RECT place;
    GetClientRect(window, &place);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The edit box's text as another program reads it; empty when the page does not answer in time.
std::string TextOf(HWND edit) {
    char text[100] = "";
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 500,
                             &length)) {
        return "";
    }
    return std::string(text, length);
}

// Where the page's thread has its activation, focus and capture.
GUITHREADINFO InputStateOf(HWND page) {
    GUITHREADINFO state = {};
    state.cbSize = sizeof state;
    GetGUIThreadInfo(GetWindowThreadProcessId(page, nullptr), &state);
    return state;
}

class PreviewInPage : public VeltrixTest, public ::testing::WithParamInterface<PreviewClick> {
protected:
    void TearDown() override {
        saver.Terminate();
        saver.Wait();
        if (IsWindow(page))
            PostMessageA(page, WM_CLOSE, 0, 0);
        pageProcess.Wait();
        VeltrixTest::TearDown();
    }

    // The page up, in front with its edit box focused, and the product's preview drawing in its monitor.
    bool StartPreviewInPage() {
        const std::string pageProgram = StandinPath("page_host.exe");
        if (!pageProcess.Start(pageProgram, "\"" + pageProgram + "\""))
            return false;
        page = pageProcess.WaitForWindow("VeltrixPageHost", nullptr, 10000);
        // The page is there as soon as it is made; its monitor and edit box come after it, and it is shown last.
        PumpUntil(
            [&] {
                monitor = FindWindowExA(page, nullptr, "VeltrixPageMonitor", nullptr);
                edit = GetDlgItem(page, pageEditId);
                return !page || (monitor && edit && IsWindowVisible(page)) || pageProcess.Finished();
            },
            10000);
        if (!page || !monitor || !edit)
            return false;
        SetForegroundWindow(page);
        const std::string program = ProductProgram();
        if (!saver.Start(program, "\"" + program + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(monitor))))
            return false;
        PumpUntil([&] { return (preview = FindWindowExA(monitor, nullptr, "KeScreenSaverClass", nullptr)) != nullptr; },
                  10000);
        return preview && Drawing();
    }

    // The preview's picture on the screen, and changing: the saver is busy drawing when the click comes.
    bool Drawing() {
        const RECT place = ScreenRectOf(preview);
        const int area = (place.right - place.left) * (place.bottom - place.top);
        const bool shown = PumpUntil(
            [&] {
                ScreenPixels seen = CaptureScreen(place);
                return seen.CountOf(place, RGB(0, 0, 0)) > area / 4 && seen.LitIn(place) > 100;
            },
            drawingWaitMs);
        return shown && ScreenChanges(place);
    }

    ChildProcess pageProcess, saver;
    HWND page = nullptr, monitor = nullptr, edit = nullptr, preview = nullptr;
};

TEST_P(PreviewInPage, AClickOnThePreviewLeavesThePageTakingInput) {
    ASSERT_TRUE(StartPreviewInPage());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == page; }, 5000));

    ClickInMiddleOf(ScreenRectOf(preview), GetParam().pressFlag);
    ClickInMiddleOf(ScreenRectOf(edit), MOUSEEVENTF_LEFTDOWN);
    PressKey('V');
    PressKey('E');
    PressKey('L');
    EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == "vel"; }, inputWaitMs))
        << "the page's edit box holds \"" << TextOf(edit) << "\"";
    const GUITHREADINFO state = InputStateOf(page);
    EXPECT_EQ(state.hwndActive, page) << "the page stays the active window";
    EXPECT_EQ(state.hwndFocus, edit) << "the keyboard is with the page's edit box";
    EXPECT_EQ(state.hwndCapture, nullptr) << "nothing holds the mouse";
    EXPECT_EQ(GetForegroundWindow(), page);
    EXPECT_FALSE(saver.Finished()) << "the preview goes on";
}

INSTANTIATE_TEST_SUITE_P(Buttons, PreviewInPage,
                         ::testing::Values(PreviewClick{"Left", MOUSEEVENTF_LEFTDOWN},
                                           PreviewClick{"Right", MOUSEEVENTF_RIGHTDOWN}),
                         [](const ::testing::TestParamInfo<PreviewClick>& info) { return info.param.name; });

struct Drawing {
    const char* name;
    PreviewDrawing drawing;
};

// The preview on the main thread of this process, in a dialog of its own with an edit box beside the monitor: the
// thread that draws the preview is the one that must read the dialog's input.
class PreviewInOwnDialog : public SaverWindowTest, public ::testing::WithParamInterface<Drawing> {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        UseFractalSaverWindows();
        SetPreviewDrawing(GetParam().drawing);
    }
    void TearDown() override {
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        saverHooks = SaverHooks{};
        SetPreviewDrawing(PreviewDrawing::platformChoice);
        SaverWindowTest::TearDown();
    }

    HWND dialog = nullptr, edit = nullptr, preview = nullptr;
};

TEST_P(PreviewInOwnDialog, AClickOnThePreviewLeavesTheDialogTakingInput) {
    dialog = OpenMonitorDialog(100, 100);
    ASSERT_NE(dialog, nullptr);
    RECT bounds;
    GetWindowRect(dialog, &bounds);
    SetWindowPos(dialog, HWND_TOP, 0, 0, bounds.right - bounds.left + 200, bounds.bottom - bounds.top,
                 SWP_NOMOVE | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(dialog, &client);
    edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, client.right - 190, 10,
                           180, 24, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetForegroundWindow(dialog);
    preview = StartMonitorPreview(dialog);
    ASSERT_NE(preview, nullptr);
    // Drawing steadily before the click comes.
    ASSERT_TRUE(PumpUntil([&] { return SaverFramesDrawn(preview) > 20; }, 20000));

    ClickInMiddleOf(ScreenRectOf(preview), MOUSEEVENTF_LEFTDOWN);
    ClickInMiddleOf(ScreenRectOf(edit), MOUSEEVENTF_LEFTDOWN);
    PressKey('V');
    PressKey('E');
    PressKey('L');
    char text[32] = "";
    EXPECT_TRUE(PumpUntil(
        [&] {
            GetWindowTextA(edit, text, sizeof text);
            return lstrcmpA(text, "vel") == 0;
        },
        inputWaitMs))
        << "the dialog's edit box holds \"" << text << "\"";
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetCapture(), nullptr);
    const unsigned long framesBefore = SaverFramesDrawn(preview);
    EXPECT_TRUE(PumpUntil([&] { return SaverFramesDrawn(preview) > framesBefore; }, 2000)) << "the preview goes on";
}

INSTANTIATE_TEST_SUITE_P(Drawings, PreviewInOwnDialog,
                         ::testing::Values(Drawing{"Direct3D", PreviewDrawing::direct3D},
                                           Drawing{"InMemory", PreviewDrawing::inMemory}),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return info.param.name; });

}  // namespace
