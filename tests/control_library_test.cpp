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
        dialog_ = OpenOneControlDialog(info.szClass, info.flStyleDefault, controlId, 60, 60);
        return dialog_ ? GetDlgItem(dialog_, controlId) : nullptr;
    }

    // How many pixels of the monitor picture (where its mask is black) are not on the screen at the control's
    // place; the pictured screen is left out, since the preview host covers it. The first one described.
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
        }
        const ScreenPixels shot = CaptureScreen(bounds);
        if (!shot.Read())
            return width * height;
        int mismatches = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const POINT point = {x, y};
                if (monitor[y * size.bmWidth + width + x] != RGB(0, 0, 0) || PtInRect(&host, point))
                    continue;
                const COLORREF seen = shot.At(bounds.left + x, bounds.top + y) & 0xFFFFFF;
                const COLORREF wanted = monitor[y * size.bmWidth + x];
                if (seen != wanted && mismatches++ == 0) {
                    char text[80];
                    wsprintfA(text, "(%d,%d) is %06X, not %06X", x, y, seen, wanted);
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
    // The editor's size callback answers from the library's picture too.
    ASSERT_NE(info.lpfnSizeToText, nullptr);
    EXPECT_EQ(info.lpfnSizeToText(info.flStyleDefault, 0, nullptr, nullptr), 184);
}

TEST_F(ControlLibrary, TheDescribedControlInADialogIsThePictureSizeAndShowsThePicture) {
    HWND control = PlaceDescribedControl();
    ASSERT_NE(control, nullptr);
    RECT bounds;
    GetWindowRect(control, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, 184);
    EXPECT_EQ(bounds.bottom - bounds.top, 170);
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
    EXPECT_EQ(bounds.right - bounds.left, 184);
}

// A real editor has none of the framework's resources in its executable, unlike this test program.
TEST_F(ControlLibrary, AnEditorWithoutTheFrameworksResourcesSeesThePictureSize) {
    const std::string editor = StandinPath("dialog_editor.exe");
    const ProcessResult result = RunProcess(editor, "\"" + editor + "\" \"" + ControlLibraryPath() + "\"");
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.Traced("dialog editor: described VeltrixMonitorClass at 184 x 170"));
    EXPECT_TRUE(result.Traced("dialog editor: placed at 184 x 170"));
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
