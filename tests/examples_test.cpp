// The example savers, each built as an outside project builds it, run as the system runs a screen saver: full
// screen until a key, the configuration with their own page or dialog, and the preview in another program's window.
#include "examples/colour_fill/colour_fill.h"
#include "examples/radar_sweep/radar_sweep.h"
#include "framework/config/options_page.h"
#include "framework/monitor/monitor_styles.h"
#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <commctrl.h>
#include <prsht.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Upper limit for the slow steps, such as a child program opening its window or ending. The waits
// on a condition also end as soon as it holds, so a generous limit costs time only when something
// fails.
constexpr DWORD windowWaitMs = 15000;
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 255, 0);
constexpr COLORREF blue = RGB(0, 0, 255);

// What the shared tests need to know of one example. EveryExample runs with each value of this
// type, so an example added to its list gets the full-screen and the preview test without new
// code.
struct ExampleSaver {
    const char* name;  // the folder under examples/
    const char* file;
    const char* windowClass;  // the class of its saver windows
    COLORREF drawn;           // a colour its picture shows with its settings untouched
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type. Without it a failure would show the bytes of the struct instead of
// the name.
void PrintTo(const ExampleSaver& example, std::ostream* out) {
    *out << example.name;
}

const ExampleSaver colourFill = {"colour_fill", "colour_fill.scr", "ColourFillSaver", red};
const ExampleSaver radarSweep = {"radar_sweep", "radar_sweep.scr", "RadarSweepSaver", green};

std::string PathOf(const ExampleSaver& example) {
    return ExampleSaverPath(example.name, example.file);
}

// The quotes keep a program path with spaces together as the first argument. Empty arguments leave
// only a trailing space after the quoted path, as for the preview host.
std::string CommandLine(const std::string& program, const std::string& arguments) {
    return "\"" + program + "\" " + arguments;
}

// A square in the middle of the screen, away from the framework's credit flash at the top left.
RECT ScreenMiddle() {
    // A square of 100 by 100 pixels round the centre: on a 1024 x 768 screen the centre is 512,
    // 384 and the square is {462, 334, 562, 434}. The fill test's pixel threshold relies on this
    // size.
    int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    return {x - 50, y - 50, x + 50, y + 50};
}

RECT WholeScreen() {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The titles of a sheet's tabs, read in the sheet's own process: the tab control copies each title into memory
// that the caller names, so the buffer has to be the other process's.
std::vector<std::string> TabTitlesOf(HWND sheet, DWORD processId) {
    // Stays empty when the sheet has no tab control or its process can't be opened, so a caller
    // that compares titles fails instead of crashing.
    std::vector<std::string> titles;
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!tabs || !process)
        return titles;
    constexpr SIZE_T textSize = 100;
    // One block in the sheet's process holds the item and, right behind it, the 100 bytes for its
    // text. The item is laid out by this program and read by the other, so both must agree on the
    // layout of TCITEMA, pointer size included.
    auto* remote =
        static_cast<BYTE*>(VirtualAllocEx(process, nullptr, sizeof(TCITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE));
    int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; remote && index < count; ++index) {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        // An address in the sheet's process, not in this one: the tab control follows it there.
        // Here it may only be handed to the functions that read and write the other process's
        // memory.
        item.pszText = reinterpret_cast<char*>(remote + sizeof item);
        item.cchTextMax = textSize;
        char text[textSize] = "";
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        // Clears the title left by the tab before, so that a tab whose text can't be fetched gives
        // an empty title and not a repeat of its neighbour's.
        WriteProcessMemory(process, remote + sizeof item, text, sizeof text, nullptr);
        SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(remote));
        // Reads 99 of the 100 bytes. The last one keeps the zero it was initialised with, so the
        // text is terminated whatever the other process left in its buffer.
        ReadProcessMemory(process, remote + sizeof item, text, sizeof text - 1, nullptr);
        titles.push_back(text);
    }
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return titles;
}

class Examples : public VeltrixTest {
protected:
    // Runs the saver full screen, hands its window to the check while it draws, then closes it with a key.
    ProcessResult RunFullScreen(const ExampleSaver& example, const std::function<void(HWND saver)>& check) {
        // The pointer is put in place before the program starts, so that this move is over by the
        // time the saver is up.
        SettleCursorAt(300, 300);
        ChildProcess child;
        EXPECT_TRUE(child.Start(PathOf(example), CommandLine(PathOf(example), "/s")));
        HWND saver = child.WaitForWindow(example.windowClass, "SaverWindow", windowWaitMs);
        // An EXPECT and not an ASSERT, since a function that returns a value can't use ASSERT. The
        // block below is skipped without a window, but the child is still waited for and its
        // result returned.
        EXPECT_NE(saver, nullptr) << "a full-screen window of the example's own class";
        if (saver) {
            EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(saver) != FALSE; }, 5000));
            check(saver);
            Sleep(700);  // the saver takes the pointer's place when it starts
            // The key goes to whichever window has the keyboard, so the saver is brought to the
            // front first.
            SetForegroundWindow(saver);
            PressKey('Q');
        }
        // The outcome is not checked here: a saver that ignored the key shows in the result of
        // Wait, which the callers examine.
        PumpUntil([&] { return child.Finished(); }, windowWaitMs);
        return child.Wait();
    }

    // googletest builds a new fixture object for each test, so each one gets its own sandbox over
    // the key, set up before the test body and released after it.
    RegistrySandbox exampleSettings{{"Software\\Veltrix Examples"}};
};

class EveryExample : public Examples, public ::testing::WithParamInterface<ExampleSaver> {};

// The example's name becomes part of the test's name, where googletest accepts only letters,
// digits and underscores. A folder name with a hyphen or a space would need converting here.
INSTANTIATE_TEST_SUITE_P(Savers, EveryExample, ::testing::Values(colourFill, radarSweep),
                         [](const ::testing::TestParamInfo<ExampleSaver>& info) { return info.param.name; });

TEST_P(EveryExample, FullScreenDrawsItsPictureAndAKeyClosesIt) {
    const ExampleSaver& example = GetParam();
    ProcessResult result = RunFullScreen(example, [&](HWND saver) {
        RECT bounds;
        GetWindowRect(saver, &bounds);
        EXPECT_EQ(bounds.right - bounds.left, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(bounds.bottom - bounds.top, GetSystemMetrics(SM_CYSCREEN));
        // One pixel of the expected colour anywhere is enough, as a picture may show it only in
        // thin lines or for a moment. The screen is captured anew at each try.
        EXPECT_TRUE(
            PumpUntil([&] { return CaptureScreen(WholeScreen()).CountOf(WholeScreen(), example.drawn) > 0; }, 5000))
            << "the example paints on its ticks";
    });
    EXPECT_FALSE(result.timedOut);
    // The full-screen and preview runs are expected to end with 2, while the options page below
    // ends with 1 for OK and 0 for Cancel.
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

// The preview in a window of the preview host stand-in, another program, as the system's display settings show it.
TEST_P(EveryExample, PreviewFillsTheHostsWindowAndEndsWithIt) {
    const ExampleSaver& example = GetParam();
    std::string hostProgram = StandinPath("preview_host.exe");
    ChildProcess host;
    ASSERT_TRUE(host.Start(hostProgram, CommandLine(hostProgram, "")));
    HWND hostWindow = host.WaitForWindow("VeltrixPreviewHost", nullptr, 10000);
    ASSERT_NE(hostWindow, nullptr);
    ChildProcess saver;
    // The window handle travels as decimal text: 0x000A0B2C is passed as "/p 658220".
    ASSERT_TRUE(saver.Start(
        PathOf(example), CommandLine(PathOf(example), "/p " + std::to_string(reinterpret_cast<UINT_PTR>(hostWindow)))));
    HWND preview = nullptr;
    // The wait also ends when the saver does, so a crash at the start doesn't use up the whole
    // time. It then counts as met, and only the null check after it tells that there is no
    // preview.
    EXPECT_TRUE(PumpUntil(
        [&] {
            preview = FindWindowExA(hostWindow, nullptr, example.windowClass, "SaverPreview");
            return preview != nullptr || saver.Finished();
        },
        windowWaitMs));
    ASSERT_NE(preview, nullptr) << "a preview of the example's own class in the host's window";
    // The preview takes the host window's outer size, as it does in the system's borderless preview monitor.
    RECT hostBounds;
    RECT previewBounds;
    GetWindowRect(hostWindow, &hostBounds);
    GetWindowRect(preview, &previewBounds);
    EXPECT_EQ(previewBounds.right - previewBounds.left, hostBounds.right - hostBounds.left);
    EXPECT_EQ(previewBounds.bottom - previewBounds.top, hostBounds.bottom - hostBounds.top);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(preview) != FALSE; }, 5000));

    PostMessageA(hostWindow, WM_CLOSE, 0, 0);  // the host's window goes, and the preview with it
    // Noted before the host is terminated, so that a saver which ends only because of the forced
    // end doesn't pass. The check itself comes after both processes are dealt with.
    bool ended = PumpUntil([&] { return saver.Finished(); }, windowWaitMs);
    host.Terminate();
    host.Wait();
    ProcessResult result = saver.Wait();
    EXPECT_TRUE(ended) << "the preview must not outlive the window it is shown in";
    EXPECT_EQ(result.exitCode, 2u);
    EXPECT_TRUE(result.boxes.empty());
}

// --- Colour Fill: its options on the framework's page, and the picture drawn by them ---

constexpr COLORREF yellow = RGB(255, 255, 0);

void StoreColour(DWORD colour) {
    SetRegistryDword(COLOUR_FILL_KEY, COLOUR_FILL_VALUE, colour);
}

// One state of the stored colour and the fill expected from it. The type decides which field
// counts: value for REG_DWORD, text for REG_SZ, neither for REG_NONE.
struct StoredColourCase {
    const char* name;
    DWORD type;  // REG_NONE: no value stored
    DWORD value;
    const char* text;  // what a REG_SZ holds
    COLORREF shown;
};

void PrintTo(const StoredColourCase& test, std::ostream* out) {
    *out << test.name;
}

class StoredColour : public Examples, public ::testing::WithParamInterface<StoredColourCase> {};

// The cases set the rule for odd values: the text "2" gives the same blue as the stored number for
// blue, while the number 7 and the text "blue" both fall back to red, as if nothing were stored.
INSTANTIATE_TEST_SUITE_P(Settings, StoredColour,
                         ::testing::Values(StoredColourCase{"None", REG_NONE, 0, nullptr, red},
                                           StoredColourCase{"Green", REG_DWORD, COLOUR_FILL_GREEN, nullptr, green},
                                           StoredColourCase{"Blue", REG_DWORD, COLOUR_FILL_BLUE, nullptr, blue},
                                           StoredColourCase{"Custom", REG_DWORD, COLOUR_FILL_CUSTOM, nullptr, yellow},
                                           StoredColourCase{"OutOfRange", REG_DWORD, 7, nullptr, red},
                                           StoredColourCase{"DecimalText", REG_SZ, 0, "2", blue},
                                           StoredColourCase{"NotANumber", REG_SZ, 0, "blue", red}),
                         [](const ::testing::TestParamInfo<StoredColourCase>& info) { return info.param.name; });

TEST_P(StoredColour, FillsTheScreenWithTheStoredColour) {
    const StoredColourCase& test = GetParam();
    // Stored in each case, not just for Custom: a saver that wrongly took the custom colour would
    // then show yellow where red, green or blue is expected.
    SetRegistryDword(COLOUR_FILL_KEY, COLOUR_FILL_CUSTOM_VALUE, yellow);
    if (test.type == REG_DWORD)
        StoreColour(test.value);
    if (test.type == REG_SZ)
        SetRegistryString(COLOUR_FILL_KEY, COLOUR_FILL_VALUE, test.text);
    ProcessResult result = RunFullScreen(colourFill, [&](HWND) {
        // The square has 10,000 pixels, so at least 5,001 of them must have the colour in a single
        // capture.
        RECT middle = ScreenMiddle();
        // Most of the square: the black line sweeps across it now and then.
        EXPECT_TRUE(PumpUntil([&] { return CaptureScreen(middle).CountOf(middle, test.shown) > 100 * 100 / 2; }, 5000))
            << std::hex << "middle of the screen: 0x" << CaptureScreen(middle).At(middle.left, middle.top);
    });
    EXPECT_EQ(result.exitCode, 2u);
}

// One visit to the options page: what is stored before, what the page shows, which button closes
// it and what is stored afterwards. shownEntry is a position in the list compared with a colour
// constant, so the list must keep the order of the constants.
struct PageCase {
    const char* name;
    int stored;  // -1: none
    LRESULT shownEntry;
    COLORREF shownColour;
    COLORREF nextColour;  // of the next entry, which the user picks
    int button;           // PSBTN_OK or PSBTN_CANCEL
    DWORD exitCode;
    int storedAfter;
};

void PrintTo(const PageCase& test, std::ostream* out) {
    *out << test.name;
}

class ColourPage : public Examples, public ::testing::WithParamInterface<PageCase> {};

// In the second case blue is stored, the Down key moves on to the custom entry and its yellow, and
// Cancel must leave blue. In the third nothing is stored, green is previewed, and Cancel must
// leave no value at all.
INSTANTIATE_TEST_SUITE_P(Choices, ColourPage,
                         ::testing::Values(PageCase{"OkStoresTheChoice", -1, COLOUR_FILL_RED, red, green, PSBTN_OK, 1,
                                                    COLOUR_FILL_GREEN},
                                           PageCase{"CancelPutsBackTheStoredColour", COLOUR_FILL_BLUE, COLOUR_FILL_BLUE,
                                                    blue, yellow, PSBTN_CANCEL, 0, COLOUR_FILL_BLUE},
                                           PageCase{"CancelRemovesTheColourNeverStored", -1, COLOUR_FILL_RED, red,
                                                    green, PSBTN_CANCEL, 0, -1}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// Gives -1 for a missing value and also for one of another type or size, so a colour saved as text
// counts as not stored. The size is checked before the bytes are read as a DWORD.
int StoredColourValue() {
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadRegistryValue(COLOUR_FILL_KEY, COLOUR_FILL_VALUE, &type, &data) || type != REG_DWORD ||
        data.size() != sizeof(DWORD))
        return -1;
    return static_cast<int>(*reinterpret_cast<const DWORD*>(data.data()));
}

// The example's preview in the monitor above its options, or null.
HWND PreviewOnThePage(HWND page) {
    HWND monitor = FindWindowExA(page, nullptr, MONITOR_CLASS, nullptr);
    // Each step down is guarded, because FindWindowExA with a null parent searches the top-level
    // windows and could return a preview that is not on this page.
    HWND screen = monitor ? GetWindow(monitor, GW_CHILD) : nullptr;
    return screen ? FindWindowExA(screen, nullptr, colourFill.windowClass, "SaverPreview") : nullptr;
}

// Counts what is visible on the screen, so a window lying over the preview makes this false. An
// area of 150 x 110 has 16,500 pixels and needs more than 8,250 of the colour.
bool PreviewShows(HWND preview, COLORREF colour) {
    RECT area;
    GetWindowRect(preview, &area);
    int pixels = (area.right - area.left) * (area.bottom - area.top);
    return CaptureScreen(area).CountOf(area, colour) > pixels / 2;
}

TEST_P(ColourPage, TheOptionsPageFollowsTheGeneralPageAndItsPreviewFollowsTheChoice) {
    const PageCase& test = GetParam();
    SetRegistryDword(COLOUR_FILL_KEY, COLOUR_FILL_CUSTOM_VALUE, yellow);
    if (test.stored >= 0)
        StoreColour(test.stored);
    std::string program = PathOf(colourFill);
    ChildProcess child;
    ASSERT_TRUE(child.Start(program, CommandLine(program, "/c")));
    // Filled in while the sheet is open and checked after the child has ended. The starting values
    // match none of the expected ones, so the test fails if no sheet ever came up.
    std::vector<std::string> titles;
    LRESULT shownEntry = -1;
    bool shownFirst = false;
    bool shownNext = false;
    {
        const int sheetsSeen = DriveSheetsUntilTheChildEnds(child, [&](HWND sheet) {
            titles = TabTitlesOf(sheet, child.ProcessId());
            // The test never switches tabs: the current page is the one the sheet opened on, and
            // the colour list is found only if that is the options page.
            HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            HWND colours = GetDlgItem(page, OptionControlId(0));
            shownEntry = SendMessageA(colours, CB_GETCURSEL, 0, 0);
            HWND preview = nullptr;
            PumpMessagesUntil([&] { return (preview = PreviewOnThePage(page)) != nullptr; }, windowWaitMs);
            if (preview) {
                // The stored colour has to be seen before the key is sent, since the preview moves
                // on to the next one afterwards.
                shownFirst = PumpMessagesUntil([&] { return PreviewShows(preview, test.shownColour); }, 5000);
                // The user picks the next colour of the list with the keyboard.
                SendMessageA(colours, WM_KEYDOWN, VK_DOWN, 0);
                // Both halves of the key press are sent straight to the list, so the choice
                // doesn't depend on which window has the keyboard.
                SendMessageA(colours, WM_KEYUP, VK_DOWN, 0xC0000001);
                shownNext = PumpMessagesUntil([&] { return PreviewShows(preview, test.nextColour); }, 5000);
            }
            // Outside the check for the preview, so that the sheet is closed, and the child can
            // end, even when no preview appeared.
            SendMessageA(sheet, PSM_PRESSBUTTON, test.button, 0);
        });
        EXPECT_EQ(sheetsSeen, 1);
    }
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, test.exitCode);
    EXPECT_TRUE(result.boxes.empty());
    // The comparison covers number and order: exactly two tabs, the general page first.
    EXPECT_EQ(titles, std::vector<std::string>({"General", COLOUR_FILL_PAGE_TITLE}));
    EXPECT_EQ(shownEntry, test.shownEntry) << "the sheet opens on the options, showing the stored colour";
    EXPECT_TRUE(shownFirst) << "the preview above the options draws the stored colour";
    EXPECT_TRUE(shownNext) << "the preview follows the choice at once";
    // Read only after the child has ended, when whatever it writes or removes on closing is done.
    EXPECT_EQ(StoredColourValue(), test.storedAfter);
}

// --- Radar Sweep: its own settings dialog, previewing the saver ---

TEST_F(Examples, RadarSweepConfigurationIsItsOwnDialogWithTheSaverPreviewedInItsMonitor) {
    std::string program = PathOf(radarSweep);
    ChildProcess child;
    ASSERT_TRUE(child.Start(program, CommandLine(program, "/c")));
    // Declared outside the block because the driver that counts the sheets lives only inside it.
    int sheets = 0;
    {
        // The framework's sheet must not follow the dialog: the host's answer said the configuration was done.
        SheetDriver frameworkSheet(nullptr, child.ProcessId());
        HWND dialog = WaitForConfigSheet(child.ProcessId(), windowWaitMs, RADAR_SETTINGS_TITLE);
        ASSERT_NE(dialog, nullptr);
        HWND monitor = GetDlgItem(dialog, IDC_RADAR_MONITOR);
        char className[64] = "";
        GetClassNameA(monitor, className, sizeof className);
        EXPECT_STREQ(className, MONITOR_CLASS);
        // Only the mode bits are compared, so other style bits of the monitor may change without
        // breaking the test.
        EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & MS_MODEMASK, MS_PREVIEW);
        HWND screen = GetWindow(monitor, GW_CHILD);
        HWND preview = nullptr;
        EXPECT_TRUE(PumpUntil(
            [&] {
                return (preview = FindWindowExA(screen, nullptr, radarSweep.windowClass, "SaverPreview")) != nullptr;
            },
            windowWaitMs))
            << "the saver itself previewed in the monitor";
        // Without a preview there is no rectangle to watch. The dialog is still cancelled below,
        // so the child can end.
        if (preview) {
            RECT area;
            GetWindowRect(preview, &area);
            EXPECT_TRUE(PumpUntil([&] { return ScreenChanges(area); }, 5000)) << "the preview sweeps";
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        PumpUntil([&] { return child.Finished(); }, windowWaitMs);
        // Asked for only after the child has ended or the wait has run out: a sheet opened after
        // the dialog closed would be missed by an earlier look.
        sheets = frameworkSheet.SheetsSeen();
    }
    ProcessResult result = child.Wait();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(sheets, 0);
    EXPECT_TRUE(result.boxes.empty());
}

}  // namespace
