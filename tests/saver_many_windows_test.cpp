// Several windows of the fractal saver in one process: each previewing monitor of a program's dialog sets up and
// draws with its own device, however often the dialog is opened and closed and however many are open at once.
#include "app/d3d/d3d_framework.h"
#include "app/saver_window.h"
#include "framework/framework.h"
#include "framework/monitor/monitor_styles.h"
#include "support/saver_window_fixture.h"
#include "support/screen_pixels.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr WORD monitorId = 100;

// Appends a string to a dialog template as the system reads it: UTF-16, zero-terminated.
void AppendText(std::vector<WORD>& words, const char* text) {
    for (const char* letter = text; *letter; ++letter) words.push_back(static_cast<WORD>(*letter));
    words.push_back(0);
}

void AppendDword(std::vector<WORD>& words, DWORD value) {
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

// A program's own dialog with one monitor control in MS_PREVIEW mode, as a dialog editor would lay it out.
std::vector<WORD> MonitorDialogTemplate() {
    std::vector<WORD> words;
    AppendDword(words, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT);  // style
    AppendDword(words, 0);                                                // extended style
    words.push_back(1);                                                   // one control
    words.push_back(10), words.push_back(10), words.push_back(140), words.push_back(120);
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    AppendText(words, "Preview");
    words.push_back(8);
    AppendText(words, "MS Sans Serif");
    if (words.size() % 2)
        words.push_back(0);  // the control starts on a DWORD boundary
    AppendDword(words, WS_CHILD | WS_VISIBLE | MS_PREVIEW);
    AppendDword(words, 0);
    words.push_back(10), words.push_back(10), words.push_back(120), words.push_back(100);
    words.push_back(monitorId);
    AppendText(words, MONITOR_CLASS);
    AppendText(words, "");
    words.push_back(0);  // no creation data
    return words;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

class ManySaverWindows : public SaverWindowTest {
protected:
    void SetUp() override {
        SaverWindowTest::SetUp();
        programInstance = GetModuleHandleA(nullptr);
        RegisterSaverClass(programInstance, SaverWndProc);
        saverHooks = SaverHooks{CreatePreviewWindow, CreateFullScreenWindow, RunConfigSheet, ShowAboutBox,
                                ChangePassword};
    }
    void TearDown() override {
        for (HWND dialog : dialogs_) {
            if (IsWindow(dialog))
                DestroyWindow(dialog);
        }
        saverHooks = SaverHooks{};
        SaverWindowTest::TearDown();
    }

    // Opens the dialog at a place of the screen and starts the saver in its monitor; the preview window.
    HWND OpenPreviewingDialog(int x, int y) {
        std::vector<WORD> dialogTemplate = MonitorDialogTemplate();
        HWND dialog = CreateDialogIndirectParamA(programInstance, reinterpret_cast<DLGTEMPLATE*>(dialogTemplate.data()),
                                                 nullptr, PlainDialogProc, 0);
        if (!dialog)
            return nullptr;
        dialogs_.push_back(dialog);
        SetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return CreatePreview(GetDlgItem(dialog, monitorId));
    }

    static IDirect3DDevice3* DeviceOf(HWND preview) {
        const D3DFramework* drawing = SaverFrameworkOf(preview);
        return drawing ? drawing->device : nullptr;
    }

    static RECT ScreenPlaceOf(HWND preview) {
        RECT place;
        GetClientRect(preview, &place);
        MapWindowPoints(preview, nullptr, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }

    // Waits until the saver's picture shows on the screen where the preview is: the black of the picture, whatever
    // the desktop colour of the monitor is, and the points of the cloud on it.
    bool ShowsPicture(HWND preview) {
        const RECT place = ScreenPlaceOf(preview);
        const int area = (place.right - place.left) * (place.bottom - place.top);
        return PumpUntil(
            [&] {
                ScreenPixels seen = CaptureScreen(place);
                return seen.CountOf(place, RGB(0, 0, 0)) > area / 4 && seen.LitIn(place) > 100;
            },
            10000);
    }

    // Whether the preview's pixels on the screen change within a while: the saver is still drawing there.
    bool KeepsDrawing(HWND preview) {
        const RECT place = ScreenPlaceOf(preview);
        const std::vector<COLORREF> first = CaptureScreen(place).colours;
        return PumpUntil([&] { return CaptureScreen(place).colours != first; }, 5000);
    }

    std::vector<HWND> dialogs_;
};

TEST_F(ManySaverWindows, ADialogOpenedAndClosedFiftyTimesDrawsEachTime) {
    for (int round = 1; round <= 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        HWND preview = OpenPreviewingDialog(100, 100);
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return DeviceOf(preview) != nullptr; }, 10000)) << "the preview sets up";
        ASSERT_TRUE(ShowsPicture(preview));
        DestroyWindow(dialogs_.back());
        EXPECT_FALSE(IsWindow(preview));
        PumpFor(20);
        ASSERT_EQ(quitCode, -1) << "closing the dialog ends no message loop";
    }
}

TEST_F(ManySaverWindows, TwoPreviewsAtOnceDrawWithDevicesOfTheirOwn) {
    HWND left = OpenPreviewingDialog(40, 100);
    HWND right = OpenPreviewingDialog(420, 100);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return DeviceOf(left) && DeviceOf(right); }, 15000)) << "both set up";
    EXPECT_NE(DeviceOf(left), DeviceOf(right));
    EXPECT_TRUE(ShowsPicture(left));
    EXPECT_TRUE(ShowsPicture(right));

    // The first dialog closes; the second one's saver goes on with what is its own.
    DestroyWindow(dialogs_.front());
    EXPECT_FALSE(IsWindow(left));
    ASSERT_TRUE(IsWindow(right));
    EXPECT_NE(DeviceOf(right), nullptr);
    EXPECT_TRUE(KeepsDrawing(right));
}

}  // namespace
