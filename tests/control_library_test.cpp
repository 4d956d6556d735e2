// The monitor control's library as a dialog editor uses it: loaded by its path, asked for its description through
// CustomControlInfoA, and its control created from that description in a dialog laid out in memory. Nothing in
// this process sets up the framework that the test program links: every class and picture seen here is the
// library's own.
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"
#include "support/dialog_template.h"
#include "support/monitor_description.h"
#include "support/picture.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/veltrix_test.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr WORD controlId = 100;
constexpr DWORD paintWaitMs = 3000;
constexpr unsigned char untouched = 0xCC;

class ControlLibrary : public VeltrixTest {
protected:
    void SetUp() override { Load(); }
    void Load() {
        library_ = LoadLibraryA(ControlLibraryPath().c_str());
        ASSERT_NE(library_, nullptr) << ControlLibraryPath() << ", error " << GetLastError();
        describe_ =
            reinterpret_cast<LPFNCCINFOA>(reinterpret_cast<void (*)()>(GetProcAddress(library_, "CustomControlInfoA")));
        ASSERT_NE(describe_, nullptr);
    }
    void TearDown() override {
        if (dialog_)
            DestroyWindow(dialog_);
        if (library_)
            FreeLibrary(library_);
        VeltrixTest::TearDown();
    }

    // A record as an editor hands it over: whatever was in its memory before.
    CCINFOA Described() const {
        CCINFOA info;
        memset(&info, untouched, sizeof(info));
        EXPECT_EQ(describe_(&info), 1u);
        return info;
    }

    // The dialog an editor makes to show the control it places: the described class with its default style.
    HWND PlaceDescribedControl() {
        const CCINFOA info = Described();
        dialog_ = OpenOneControlDialog(info.szClass, info.flStyleDefault, controlId, 60, 60,
                                       static_cast<WORD>(info.cxDefault), static_cast<WORD>(info.cyDefault));
        return dialog_ ? GetDlgItem(dialog_, controlId) : nullptr;
    }

    // The size in pixels that the editor's rectangle of the described default size has in its dialog.
    SIZE DefaultSizeInDialog() const {
        const CCINFOA info = Described();
        RECT box = {0, 0, static_cast<LONG>(info.cxDefault), static_cast<LONG>(info.cyDefault)};
        MapDialogRect(dialog_, &box);
        return {box.right, box.bottom};
    }

    // How many pixels of the control on the screen show none of the picture's colours near the place of the
    // picture they are scaled from, where the picture is opaque (its mask black); the pictured screen is left out,
    // since the preview host covers it. The first one described.
    int PictureMismatches(HWND control, std::string* first) const {
        BITMAP size;
        HBITMAP bitmap = LoadBitmapA(library_, MAKEINTRESOURCEA(IDB_MONITOR));
        if (!bitmap || !GetObjectA(bitmap, sizeof size, &size))
            return -1;
        const int width = size.bmWidth / 2, height = size.bmHeight;
        const std::vector<COLORREF> monitor = BitmapColours(bitmap, size.bmWidth, height);
        DeleteObject(bitmap);
        RECT bounds, host = {};
        GetWindowRect(control, &bounds);
        if (HWND hostWindow = GetWindow(control, GW_CHILD)) {
            GetWindowRect(hostWindow, &host);
            OffsetRect(&host, -bounds.left, -bounds.top);
            InflateRect(&host, 1, 1);
        }
        const int shownWidth = bounds.right - bounds.left, shownHeight = bounds.bottom - bounds.top;
        const ScreenPixels shot = CaptureScreen(bounds);
        if (!shot.Read())
            return shownWidth * shownHeight;
        int mismatches = 0;
        for (int y = 0; y < shownHeight; ++y) {
            for (int x = 0; x < shownWidth; ++x) {
                const POINT point = {x, y};
                if (PtInRect(&host, point))
                    continue;
                const COLORREF seen = shot.At(bounds.left + x, bounds.top + y) & 0xFFFFFF;
                const int pictureX = x * width / shownWidth, pictureY = y * height / shownHeight;
                bool opaque = true, matchedNearby = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = pictureX + dx, py = pictureY + dy;
                        if (px < 0 || py < 0 || px >= width || py >= height) {
                            opaque = false;
                            continue;
                        }
                        opaque = opaque && monitor[py * size.bmWidth + width + px] == RGB(0, 0, 0);
                        matchedNearby = matchedNearby || monitor[py * size.bmWidth + px] == seen;
                    }
                }
                if (opaque && !matchedNearby && mismatches++ == 0) {
                    char text[80];
                    wsprintfA(text, "(%d,%d) is %06X", x, y, seen);
                    *first = text;
                }
            }
        }
        return mismatches;
    }

    HMODULE library_ = nullptr;
    LPFNCCINFOA describe_ = nullptr;
    HWND dialog_ = nullptr;
};

TEST_F(ControlLibrary, WithoutARecordTheEntryCountsOneControlType) {
    EXPECT_EQ(describe_(nullptr), 1u);
}

TEST_F(ControlLibrary, DescribesTheMonitorWithItsPictureSizeAndStyleTable) {
    const CCINFOA info = Described();
    ExpectMonitorRecord(info);
    ExpectMonitorStyleTable(info.aStyleFlags, info.cStyleFlags);
    // The editor's size callback answers from the library's picture too: the picture's width in pixels.
    ASSERT_NE(info.lpfnSizeToText, nullptr);
    EXPECT_EQ(info.lpfnSizeToText(info.flStyleDefault, 0, nullptr, nullptr), 184);
}

// The editor's rectangle is what the user sees: the control keeps it, and its picture fills it.
TEST_F(ControlLibrary, TheDescribedControlInADialogKeepsItsDefaultSizeAndShowsThePicture) {
    HWND control = PlaceDescribedControl();
    ASSERT_NE(control, nullptr);
    RECT bounds;
    GetWindowRect(control, &bounds);
    const SIZE placed = DefaultSizeInDialog();
    EXPECT_EQ(bounds.right - bounds.left, placed.cx);
    EXPECT_EQ(bounds.bottom - bounds.top, placed.cy);
    // In this font the default size is about the picture's own.
    EXPECT_NEAR(placed.cx, 184, 3);
    EXPECT_NEAR(placed.cy, 170, 3);
    // The class is the library's, so that it goes with the library and not with the editor.
    EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrA(control, GCLP_HMODULE)), library_);
    std::string first;
    int mismatches = -1;
    PumpUntil([&] { return (mismatches = PictureMismatches(control, &first)) == 0; }, paintWaitMs);
    EXPECT_EQ(mismatches, 0) << first;
}

TEST_F(ControlLibrary, UnloadingTakesTheClassesAlongAndALaterLoadBringsThemBack) {
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(library_, MONITOR_CLASS, &info));
    FreeLibrary(library_);
    library_ = nullptr;
    // A class left behind would send the editor's next control into code that is no longer there.
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), MONITOR_CLASS, &info));
    EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), MONITOR_WINDOW_CLASS, &info));
    Load();
    HWND control = PlaceDescribedControl();
    ASSERT_NE(control, nullptr);
    RECT bounds;
    GetWindowRect(control, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, DefaultSizeInDialog().cx);
}

// A real editor has none of the framework's resources in its executable, unlike this test program.
TEST_F(ControlLibrary, AnEditorWithoutTheFrameworksResourcesPlacesItAtItsDefaultSize) {
    const std::string editor = StandinPath("dialog_editor.exe");
    const ProcessResult result = RunProcess(editor, "\"" + editor + "\" \"" + ControlLibraryPath() + "\"");
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0u);
    const CCINFOA info = Described();
    EXPECT_TRUE(result.Traced("dialog editor: described VeltrixMonitorClass at " + std::to_string(info.cxDefault) +
                              " x " + std::to_string(info.cyDefault)));
    // Placed in a dialog as ours are, the control has the size of our dialog's rectangle of the default size.
    HWND control = PlaceDescribedControl();
    ASSERT_NE(control, nullptr);
    const SIZE placed = DefaultSizeInDialog();
    EXPECT_TRUE(
        result.Traced("dialog editor: placed at " + std::to_string(placed.cx) + " x " + std::to_string(placed.cy)));
    if (HasFailure()) {
        for (const std::string& line : result.TraceTexts()) printf("editor: %s\n", line.c_str());
    }
}

}  // namespace

namespace {

// A program that has set up its own copy of the framework owns the monitor's global classes: the library refuses
// to load beside it, and its refusal leaves the program's classes as they were.
TEST(ControlLibraryBesideAFramework, RefusesToLoadAndLeavesTheProgramsClasses) {
    EnsureInitialised();
    EXPECT_EQ(LoadLibraryA(ControlLibraryPath().c_str()), nullptr);
    for (const char* name : {MONITOR_CLASS, MONITOR_WINDOW_CLASS}) {
        SCOPED_TRACE(name);
        HWND window =
            CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(reinterpret_cast<HMODULE>(GetClassLongPtrA(window, GCLP_HMODULE)), GetModuleHandleA(nullptr));
        DestroyWindow(window);
    }
}

}  // namespace
