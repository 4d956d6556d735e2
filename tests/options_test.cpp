// A saver's declared options: their stored values, and their page on the configuration sheet driven as a user
// drives it.
#include "framework/config/config.h"
#include "framework/config/options_page.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/options.h"
#include "support/config_sheet.h"
#include "support/process_runner.h"
#include "support/veltrix_test.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The key lies below the Software\VeltrixTests that the fixture hands to its RegistrySandbox; a
// key moved elsewhere would no longer be covered by it.
constexpr char optionsKey[] = "Software\\VeltrixTests\\Options";
// The boxes of the system's colour dialog that take the red, green and blue parts of the colour.
constexpr int colourDialogRed = 706;
constexpr int colourDialogGreen = 707;
constexpr int colourDialogBlue = 708;

// The order must match Row below, because a row number is at once the index in this table, the
// base of the control ids and the wParam of a change notice.
const ScrOption testOptions[] = {
    ScrNumberOption("Speed", "&Speed", 5, -10, 50),
    ScrFlagOption("Sweep", "S&weeping line", 1),
    ScrChoiceOption("Shape", "S&hape", 1, "Square\0Circle\0Star\0"),
    ScrColourOption("Tint", "&Tint", 0x0080FF),
};
enum Row { speedRow, sweepRow, shapeRow, tintRow };
constexpr int optionCount = 4;

// A failed ASSERT here leaves only this helper, not the test that called it, so the test would go
// on with whatever table was in force.
void DeclareTestOptions(int flags = SCR_OPTIONS_PREVIEW) {
    ASSERT_EQ(ScrSetOptions(optionsKey, "Looks", testOptions, optionCount, flags), 1);
}

struct Stored {
    bool present;
    DWORD type;
    std::vector<BYTE> data;
    // Two missing values are equal whatever type and data they carry, because those fields mean
    // nothing without a value.
    bool operator==(const Stored& other) const {
        return present == other.present && (!present || (type == other.type && data == other.data));
    }
};

Stored StoredValue(const char* name) {
    Stored stored = {};
    stored.present = ReadRegistryValue(optionsKey, name, &stored.type, &stored.data);
    return stored;
}

// Copies the number's bytes as they lie in memory, which on Windows is the lowest first, just as
// the registry returns a REG_DWORD.
Stored Dword(DWORD value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    return {true, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

Stored Text(const char* text) {
    return {true, REG_SZ, std::vector<BYTE>(text, text + strlen(text) + 1)};
}

const Stored missing = {false, REG_NONE, {}};

// A missing value writes nothing and removes nothing, so callers clear the key beforehand to make
// it really absent.
void Store(const char* name, const Stored& stored) {
    if (stored.present)
        SetRegistryData(optionsKey, name, stored.type, stored.data.data(), static_cast<DWORD>(stored.data.size()));
}

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as Stored. Without it a failed comparison would show raw object bytes.
void PrintTo(const Stored& stored, std::ostream* out) {
    if (!stored.present) {
        *out << "(missing)";
        return;
    }
    *out << "type " << stored.type << ":";
    for (BYTE byte : stored.data) *out << " " << static_cast<int>(byte);
}

// --- Reading and writing through the framework's calls ---

class Options : public VeltrixTest {
protected:
    void SetUp() override { EnsureInitialised(); }
    // As a member it is built before SetUp and destroyed after TearDown, once for each test.
    RegistrySandbox optionsRegistry{{"Software\\VeltrixTests"}};
};

struct ReadCase {
    const char* label;
    const char* name;
    Stored stored;
    INT32 value;
};

// Each stored form goes through the real registry and back. The long text would be a plain 1 after
// its leading spaces, so its default of 5 shows that there is a limit on the length. The two
// characters without a terminator still read as 12.
TEST_F(Options, StoredValuesReadAsTheFrameworksSettingsHeldToEachOption) {
    DeclareTestOptions();
    const ReadCase cases[] = {
        {"missing", "Speed", missing, 5},
        {"a number", "Speed", Dword(30), 30},
        {"a number above the range", "Speed", Dword(70), 50},
        {"a negative number below the range", "Speed", Dword(static_cast<DWORD>(-20)), -10},
        {"decimal text", "Speed", Text("12"), 12},
        {"decimal text with a sign and spaces", "Speed", Text(" -7 "), -7},
        {"decimal text of another type", "Speed", {true, REG_EXPAND_SZ, {'9', 0}}, 9},
        {"decimal text without its terminator", "Speed", {true, REG_SZ, {'1', '2'}}, 12},
        {"other text is the default, not its bytes", "Speed", Text("ab"), 5},
        {"text too long to be a number", "Speed", Text("                              1"), 5},
        {"one byte of binary data", "Speed", {true, REG_BINARY, {20}}, 20},
        {"binary data longer than a number", "Speed", {true, REG_BINARY, {1, 0, 0, 0, 0}}, 5},
        {"a flag of any other number is on", "Sweep", Dword(7), 1},
        {"a flag stored off", "Sweep", Dword(0), 0},
        {"a choice", "Shape", Dword(2), 2},
        {"a choice past the list is the default", "Shape", Dword(3), 1},
        {"a choice as text", "Shape", Text("0"), 0},
        {"a colour", "Tint", Dword(0x123456), 0x123456},
        {"a colour beyond 24 bits is the default", "Tint", Dword(0x01123456), 0x0080FF},
    };
    for (const ReadCase& test : cases) {
        SCOPED_TRACE(test.label);
        // Clears what the previous case stored; otherwise a case with a missing value would read
        // its predecessor's.
        DeleteRegistryTree(HKEY_CURRENT_USER, optionsKey);
        Store(test.name, test.stored);
        EXPECT_EQ(ScrGetOption(test.name), test.value);
    }
    // The last case left only Tint in the key, so Speed is missing and its default 5 proves that
    // the lower-case name found the option. A name that matches nothing gives 0.
    EXPECT_EQ(ScrGetOption("speed"), 5) << "names are the registry's, whatever their case";
    EXPECT_EQ(ScrGetOption("Unknown"), 0);
    EXPECT_EQ(ScrGetOption(nullptr), 0);
}

// The result and the registry are checked together: a value held to its range still reports 1 (99
// is stored as 50), and a refused one reports 0 and leaves the key without the value.
TEST_F(Options, SetStoresADwordHeldToTheOptionAndRefusesWhatItCannotBe) {
    DeclareTestOptions();
    struct Case {
        const char* name;
        INT32 given;
        int result;
        Stored stored;
    };
    const Case cases[] = {
        {"Speed", 20, 1, Dword(20)},
        {"Speed", 99, 1, Dword(50)},
        {"Speed", -99, 1, Dword(-10)},
        {"Sweep", 5, 1, Dword(1)},
        {"Shape", 2, 1, Dword(2)},
        {"Shape", 3, 0, missing},
        {"Tint", 0xFFFFFF, 1, Dword(0xFFFFFF)},
        {"Tint", -1, 0, missing},
        {"Unknown", 1, 0, missing},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " " + std::to_string(test.given));
        DeleteRegistryTree(HKEY_CURRENT_USER, optionsKey);
        EXPECT_EQ(ScrSetOption(test.name, test.given), test.result);
        EXPECT_EQ(StoredValue(test.name), test.stored);
    }
}

// The stored 30 is there to show that a value in the registry is not enough: without a declared
// table its name belongs to no option, and setting it must not overwrite the 30.
TEST_F(Options, WithoutATableNothingIsReadOrStored) {
    SetRegistryDword(optionsKey, "Speed", 30);
    EXPECT_EQ(ScrGetOption("Speed"), 0);
    EXPECT_EQ(ScrSetOption("Speed", 20), 0);
    EXPECT_EQ(StoredValue("Speed"), Dword(30));
    EXPECT_EQ(CurrentOptions(), nullptr);
}

TEST_F(Options, ATableThatCannotBeUsedKeepsTheFormerAndTellsTheProgrammer) {
    SetTracing(true);
    DeclareTestOptions();
    MessageBoxes::ExpectBoxes();
    // The names differ only in case, which the registry does not tell apart, so both options would
    // share one stored value.
    const ScrOption twice[] = {ScrFlagOption("On", "&On", 0), ScrFlagOption("ON", "O&n", 0)};
    EXPECT_EQ(ScrSetOptions(optionsKey, "Looks", twice, 2, 0), 0);
    // This global stands for a running saver. It is put back before the first ASSERT, which could
    // leave the test early and carry the flag into later ones.
    saverRunning = 1;
    EXPECT_EQ(ScrSetOptions(optionsKey, "Looks", testOptions, 1, 0), 0) << "not while a run is on";
    saverRunning = 0;
    std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Programming error");
    EXPECT_EQ(boxes[0].text,
              "ScrSetOptions: the table cannot be used: two options have the same name. No options page.");
    // The trace must hold the same text as the box, so the box's recorded text serves as the
    // expected one.
    EXPECT_TRUE(traces.Contains(boxes[0].text));
    EXPECT_EQ(boxes[1].caption, "Programming error");
    ASSERT_NE(CurrentOptions(), nullptr);
    EXPECT_EQ(CurrentOptions()->options.size(), 4u) << "the table declared before is still the one in force";
}

TEST_F(Options, TheTableIsCopiedWithItsTexts) {
    char name[] = "Shape";
    char label[] = "S&hape";
    char choices[] = "Square\0Circle\0";
    const ScrOption table[] = {ScrChoiceOption(name, label, 1, choices)};
    ASSERT_EQ(ScrSetOptions(optionsKey, "Looks", table, 1, 0), 1);
    // Overwrites the caller's buffers after the declaration. The terminator is spared, so a table
    // that had kept the pointer would show "xxxxx" here instead of reading past the end.
    memset(name, 'x', sizeof name - 1);
    memset(choices, 0, sizeof choices);
    SetRegistryDword(optionsKey, "Shape", 1);
    const DeclaredOptions* declared = CurrentOptions();
    ASSERT_NE(declared, nullptr);
    EXPECT_STREQ(declared->options[0].name, "Shape");
    // Steps over "Square" and its terminator, 6 + 1 characters, to the second entry. This shows
    // that the whole list was copied and not just its first string.
    EXPECT_STREQ(declared->options[0].choices + strlen("Square") + 1, "Circle");
    // An unknown name would give 0, so the 1 also shows that the option is still found under its
    // copied name.
    EXPECT_EQ(ScrGetOption("Shape"), 1);
}

// --- The page, in a sheet over a host as the configuration dialog builds it ---

// The windows that receive the options notices: the preview in the page's monitor and the saver under the host.
std::map<HWND, std::vector<WPARAM>> noticesTo;
constexpr char recorderClass[] = "OptionsTestRecorder";

// Notices are filed under the receiving window, with the changed row or SCR_ALL_OPTIONS as wParam,
// so a test can tell who was told what and in which order.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_OPTIONSCHANGED) {
        noticesTo[window].push_back(wParam);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeRecorder(HWND parent, DWORD style) {
    return CreateWindowExA(0, recorderClass, "", style, 0, 0, 50, 50, parent, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

// The preview the page's monitor asks for: a window that records what it is told.
HWND previewMade = nullptr;
// The framework calls this through saverHooks.createPreview. Only the latest window is remembered,
// so a test that opens several sheets looks at the last preview made.
HWND MakePreview(HWND parent, int /*inMonitor*/) {
    previewMade = MakeRecorder(parent, WS_CHILD | WS_VISIBLE);
    return previewMade;
}

// Builds the windows the page expects around it: a host for the sheet, owned by a recorder window
// that plays the saver underneath. OpenSheet puts a real property sheet over the host, the small
// helpers act on its controls as a user would, and Press or CloseSheet ends it. The notices and
// the registry then show what the page did.
class OptionsPageTest : public Options {
protected:
    void SetUp() override {
        Options::SetUp();
        InitCommonControls();
        WNDCLASSA recorder = {};
        recorder.lpfnWndProc = RecorderProc;
        recorder.hInstance = GetModuleHandleA(nullptr);
        recorder.lpszClassName = recorderClass;
        // The class stays registered for the process, so in later tests this call fails and the
        // class from the first one serves. RecorderProc is the same each time.
        RegisterClassA(&recorder);
        noticesTo.clear();
        previewMade = nullptr;
        saverHooks = {};
        saverHooks.createPreview = MakePreview;
        owner = MakeRecorder(nullptr, WS_POPUP);
        // For a popup window the parent argument names its owner, so the recorder must exist
        // before the host.
        host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
        // The host carries only a pointer, so a test can change hostParam.mode later without
        // touching the window. The member outlives the host, which TearDown destroys.
        SetWindowLongA(host, GWL_USERDATA, reinterpret_cast<LONG>(&hostParam));
    }
    // Goes from the owned window to its owner. Destroying an owner also destroys what it owns, and
    // the later calls would then get dead handles.
    void TearDown() override {
        CloseSheet();
        DestroyWindow(host);
        DestroyWindow(owner);
        VeltrixTest::TearDown();
    }

    // Opens a sheet with the options page alone, as the dialog host adds it, over what the registry holds now.
    void OpenSheet() {
        // Replaces and frees the state of the former sheet, so that sheet must be closed first.
        // The new state has to live until its own sheet is gone.
        state = std::make_unique<OptionsPage>();
        PROPSHEETPAGEA_V1 pages[3] = {};
        PROPSHEETHEADERA header = {};
        // The V1 size goes with the V1 page structures in the array above; the header and the
        // pages must agree on the layout.
        header.dwSize = PROPSHEETHEADERA_V1_SIZE;
        // A modeless sheet makes PropertySheetA return its window at once instead of running its
        // own message loop, which lets the test drive it. In return the test must pump messages
        // and destroy the window itself.
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
        header.hwndParent = host;
        header.pszCaption = "Screen Saver Properties";
        header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEA>(pages);
        state->AddTo(&header);
        ASSERT_EQ(header.nPages, 1u);
        sheet = reinterpret_cast<HWND>(PropertySheetA(&header));
        ASSERT_NE(sheet, nullptr);
        page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        ASSERT_NE(page, nullptr);
        PumpMessages();
    }
    void Press(int button) {
        SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
        // A modeless sheet does not close by itself. Once OK or Cancel has been accepted, it
        // answers this message with null, which is the sign that its window may be destroyed.
        EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0; }, 5000));
        CloseSheet();
    }
    // May be called again after Press, as TearDown does: the cleared handle makes the second call
    // do nothing but pump messages.
    void CloseSheet() {
        if (sheet)
            DestroyWindow(sheet);
        sheet = nullptr;
        page = nullptr;
        PumpMessages();
    }

    HWND Control(int row) const { return GetDlgItem(page, OptionControlId(row)); }
    HWND Arrows(int row) const { return GetDlgItem(page, OptionArrowsId(row)); }
    std::string TextOf(HWND window) const {
        char text[300] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // Replaces the text of a number's box by typing, one key after another.
    void Type(int row, const char* keys) {
        // The box must have the focus before the keys arrive, and it keeps it afterwards, so what
        // happens on leaving the box can be tested as a step of its own.
        SetFocus(Control(row));
        TypeInto(Control(row), keys);
    }
    // A click on the up (1) or down (-1) arrow of a number.
    void Step(int row, int direction) {
        RECT arrows;
        GetClientRect(Arrows(row), &arrows);
        // The up arrow is the upper half of the control and the down arrow the lower. The click
        // lands in the middle of a half: at a height of 20 that is y = 5 for up and y = 15 for
        // down.
        LPARAM at = MAKELPARAM(arrows.right / 2, direction > 0 ? arrows.bottom / 4 : arrows.bottom * 3 / 4);
        SendMessageA(Arrows(row), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(Arrows(row), WM_LBUTTONUP, 0, at);
        PumpMessages();
    }
    void Click(int row) {
        SendMessageA(Control(row), BM_CLICK, 0, 0);
        PumpMessages();
    }
    // One press of the down arrow on a closed drop-down list picks the next entry.
    void NextEntry(int row) { PickNextEntry(Control(row)); }
    // Picks a colour in the system's colour dialog, which the button opens, as a user types its numbers.
    void ChooseColour(int row, BYTE red, BYTE green, BYTE blue) {
        bool answered = false;
        // The click below does not return until the colour dialog closes, so a second thread has
        // to play the user.
        std::thread user([&] {
            HWND dialog = WaitForOwnedWindow(sheet, "Color", 5000);
            if (!dialog)
                return;
            // The parts go in with SendMessage, which returns once each box has its text, so all
            // three are set before OK is posted.
            const std::pair<int, BYTE> parts[] = {
                {colourDialogRed, red}, {colourDialogGreen, green}, {colourDialogBlue, blue}};
            for (const auto& part : parts)
                SendMessageA(GetDlgItem(dialog, part.first), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(std::to_string(part.second).c_str()));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            answered = true;
        });
        Click(row);
        // After the join the thread's write to answered is complete, so the plain bool can be
        // read. If no dialog appeared, the thread gave up after 5 seconds and answered is still
        // false.
        user.join();
        EXPECT_TRUE(answered) << "the colour dialog showed";
    }
    // Looking a window up in noticesTo adds an empty entry for it, so tests that require the whole
    // map to be empty check the map itself and do not call this first.
    std::vector<WPARAM> PreviewNotices() const { return previewMade ? noticesTo[previewMade] : std::vector<WPARAM>(); }

    ConfigHostParam hostParam = {0, 0};
    HWND owner = nullptr;
    HWND host = nullptr;
    std::unique_ptr<OptionsPage> state;
    HWND sheet = nullptr;
    HWND page = nullptr;
};

std::string ClassOf(HWND window) {
    char name[100] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Every stored value differs from its default (30 against 5, 0 against 1, 2 against 1), so a
// control that showed the default would fail. Shape is stored as text to cover that form too.
TEST_F(OptionsPageTest, ShowsEachOptionWithTheControlOfItsKindAndTheStoredValue) {
    DeclareTestOptions();
    SetRegistryDword(optionsKey, "Speed", 30);
    SetRegistryDword(optionsKey, "Sweep", 0);
    SetRegistryString(optionsKey, "Shape", "2");
    SetRegistryDword(optionsKey, "Tint", 0x123456);
    OpenSheet();
    TCITEMA item = {};
    char title[50] = "";
    item.mask = TCIF_TEXT;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    SendMessageA(reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMA, 0,
                 reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(title, "Looks");

    EXPECT_EQ(ClassOf(Control(speedRow)), "Edit");
    EXPECT_EQ(TextOf(Control(speedRow)), "30");
    EXPECT_EQ(ClassOf(Arrows(speedRow)), UPDOWN_CLASSA);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Arrows(speedRow), UDM_GETBUDDY, 0, 0)), Control(speedRow));
    int lowest = 0;
    int highest = 0;
    // The arrows' range must equal the option's, since it is what stops them at -10 and 50.
    SendMessageA(Arrows(speedRow), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lowest),
                 reinterpret_cast<LPARAM>(&highest));
    EXPECT_EQ(lowest, -10);
    EXPECT_EQ(highest, 50);

    EXPECT_EQ(ClassOf(Control(sweepRow)), "Button");
    EXPECT_EQ(GetWindowLongA(Control(sweepRow), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_EQ(TextOf(Control(sweepRow)), "S&weeping line");
    EXPECT_EQ(SendMessageA(Control(sweepRow), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    EXPECT_EQ(ClassOf(Control(shapeRow)), "ComboBox");
    // The two lowest style bits hold the kind of combo box; all three kinds are values of that
    // field, so they are compared as a whole and not tested bit by bit.
    EXPECT_EQ(GetWindowLongA(Control(shapeRow), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    Texts entries;
    for (int index = 0; index < SendMessageA(Control(shapeRow), CB_GETCOUNT, 0, 0); ++index) {
        char text[50] = "";
        SendMessageA(Control(shapeRow), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    EXPECT_EQ(entries, Texts({"Square", "Circle", "Star"}));
    EXPECT_EQ(SendMessageA(Control(shapeRow), CB_GETCURSEL, 0, 0), 2);

    EXPECT_EQ(ClassOf(Control(tintRow)), "Button");
    EXPECT_EQ(GetWindowLongA(Control(tintRow), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    RECT button;
    GetWindowRect(Control(tintRow), &button);
    // Painting happens some time after the sheet opens, so the pixel is polled for up to 3
    // seconds. It is read from the screen, which requires the button to be visible there.
    EXPECT_TRUE(PumpUntil(
        [&] {
            HDC screen = GetDC(nullptr);
            COLORREF middle = GetPixel(screen, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
            ReleaseDC(nullptr, screen);
            // A COLORREF has red in its lowest byte: the stored 0x123456 is blue 0x12, green 0x34
            // and red 0x56.
            return middle == RGB(0x56, 0x34, 0x12);
        },
        3000))
        << "the button shows the stored colour";

    // Each label stands left of its control, at the same height, and the rows follow the table downwards.
    Texts labels;
    int previousTop = -1;
    for (int row = 0; row < optionCount; ++row) {
        RECT place;
        GetWindowRect(Control(row), &place);
        EXPECT_GT(place.top, previousTop) << "row " << row;
        previousTop = place.top;
        // A label's id is one below that of its control. The check box carries its own text and
        // has no label, so three labels are collected for four rows.
        if (HWND label = GetDlgItem(page, OptionControlId(row) - 1)) {
            RECT labelPlace;
            GetWindowRect(label, &labelPlace);
            EXPECT_LT(labelPlace.right, place.left);
            EXPECT_LT(labelPlace.top, place.bottom);
            labels.push_back(TextOf(label));
        }
    }
    EXPECT_EQ(labels, Texts({"&Speed", "S&hape", "&Tint"}));
    // Opening the page writes nothing and tells nobody.
    EXPECT_EQ(StoredValue("Shape"), Text("2"));
    // Looks at the whole map, so a notice to any recorder window counts, whether preview or owner.
    EXPECT_TRUE(noticesTo.empty());
}

TEST_F(OptionsPageTest, TheMonitorAboveTheOptionsPreviewsTheSaverOnlyWhenAsked) {
    for (int flags : {int(SCR_OPTIONS_PREVIEW), 0}) {
        SCOPED_TRACE(flags);
        DeclareTestOptions(flags);
        // Forgets the first round's window, so that in the round without the flag a null handle
        // really means that no preview was asked for.
        previewMade = nullptr;
        OpenSheet();
        HWND monitor = FindWindowExA(page, nullptr, MONITOR_CLASS, nullptr);
        if (flags) {
            ASSERT_NE(monitor, nullptr);
            EXPECT_EQ(GetWindowLongA(monitor, GWL_STYLE) & MS_MODEMASK, MS_PREVIEW);
            ASSERT_NE(previewMade, nullptr);
            EXPECT_TRUE(IsChild(monitor, previewMade));
            RECT monitorPlace;
            RECT firstRow;
            GetWindowRect(monitor, &monitorPlace);
            GetWindowRect(Control(0), &firstRow);
            EXPECT_LE(monitorPlace.bottom, firstRow.top) << "the options are below the monitor";
        } else {
            EXPECT_EQ(monitor, nullptr);
            EXPECT_EQ(previewMade, nullptr);
        }
        CloseSheet();
    }
}

TEST_F(OptionsPageTest, AsManyOptionsAsThePageHoldsAllFitOnIt) {
    std::vector<std::string> names;
    // The names are complete before pointers into them are taken, and they outlive both tables.
    for (int index = 0; index < SCR_MAX_OPTIONS; ++index) names.push_back("Option " + std::to_string(index));
    for (int flags : {0, int(SCR_OPTIONS_PREVIEW)}) {
        SCOPED_TRACE(flags);
        // The monitor takes up space on the page, so each layout has its own limit. Both are
        // filled completely, since a full page is the one most likely to overflow.
        const int count = flags ? SCR_MAX_OPTIONS_WITH_PREVIEW : SCR_MAX_OPTIONS;
        std::vector<ScrOption> table;
        for (int index = 0; index < count; ++index) {
            // Cycles through the four kinds, so the full page mixes controls of different shapes.
            // Each row gets its own name because equal names are refused.
            table.push_back(testOptions[index % optionCount]);
            table.back().name = names[index].c_str();
        }
        ASSERT_EQ(ScrSetOptions(optionsKey, "Looks", table.data(), count, flags), 1);
        OpenSheet();
        RECT pageArea;
        GetWindowRect(page, &pageArea);
        // Walks every direct child, so labels, arrows and the monitor are checked as well as the
        // options' own controls. All rectangles are in screen coordinates and can be compared
        // directly.
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT place;
            GetWindowRect(child, &place);
            // A drop-down list's window reaches down over its closed list; its box is what must fit.
            if (ClassOf(child) == "ComboBox")
                place.bottom = place.top + static_cast<int>(SendMessageA(child, CB_GETITEMHEIGHT, -1, 0)) + 6;
            EXPECT_TRUE(place.left >= pageArea.left && place.top >= pageArea.top && place.right <= pageArea.right &&
                        place.bottom <= pageArea.bottom)
                << ClassOf(child) << " " << GetDlgCtrlID(child) << " at " << place.left << "," << place.top << "-"
                << place.right << "," << place.bottom;
        }
        CloseSheet();
    }
}

// The notices are listed one by one and in order, so a change that is told twice or not at all
// fails as well as one told about the wrong row.
struct ChangeCase {
    const char* label;
    std::function<void()> act;
    const char* name;
    Stored stored;
    std::vector<WPARAM> notices;    // to the preview
    const char* shownAfterLeaving;  // the number's box once the focus has gone; null: not looked at
};

// Typing stores after each key that leaves a number: "25" stores 2 and then 25, which makes two
// notices. "99" stores 9 and then 50, although the box is only corrected when the focus leaves it.
// An "x" stores nothing, and the box goes back to the default 5.
TEST_F(OptionsPageTest, EachChangeIsStoredAtOnceAndToldToThePreview) {
    const ChangeCase cases[] = {
        {"typing a number stores each number typed",
         [this] { Type(speedRow, "25"); },
         "Speed",
         Dword(25),
         {speedRow, speedRow},
         "25"},
        {"a number beyond the range is held to it",
         [this] { Type(speedRow, "99"); },
         "Speed",
         Dword(50),
         {speedRow, speedRow},
         "50"},
        {"text that is no number changes nothing", [this] { Type(speedRow, "x"); }, "Speed", missing, {}, "5"},
        {"the arrows step from the number typed, not from the one shown at first",
         [this] {
             // Four notices in all: 4 and 40 from the keys, 41 and 42 from the arrows. Arrows that
             // still counted from the 5 shown at first would give 6 and 7.
             Type(speedRow, "40");
             Step(speedRow, 1);
             Step(speedRow, 1);
         },
         "Speed",
         Dword(42),
         {speedRow, speedRow, speedRow, speedRow},
         "42"},
        {"the arrows stop at the end of the range",
         [this] {
             // The keys store 4 and 49 and the first step 50. The second step changes nothing, so
             // it adds no fourth notice.
             Type(speedRow, "49");
             Step(speedRow, 1);
             Step(speedRow, 1);
         },
         "Speed",
         Dword(50),
         {speedRow, speedRow, speedRow},
         "50"},
        {"the check box", [this] { Click(sweepRow); }, "Sweep", Dword(0), {sweepRow}, nullptr},
        {"the next choice", [this] { NextEntry(shapeRow); }, "Shape", Dword(2), {shapeRow}, nullptr},
        {"a colour from the colour dialog",
         [this] { ChooseColour(tintRow, 0x12, 0x34, 0x56); },
         "Tint",
         Dword(0x563412),
         {tintRow},
         nullptr},
    };
    DeclareTestOptions();
    for (const ChangeCase& test : cases) {
        SCOPED_TRACE(test.label);
        DeleteRegistryTree(HKEY_CURRENT_USER, optionsKey);
        OpenSheet();
        // Drops anything told while the sheet was opening, so the list holds only what the action
        // caused.
        noticesTo.clear();
        test.act();
        // Checked before the focus moves and before OK, since the value must be stored by the
        // change itself and not when the sheet closes.
        EXPECT_EQ(StoredValue(test.name), test.stored);
        EXPECT_EQ(PreviewNotices(), test.notices);
        if (test.shownAfterLeaving) {
            // Moving to another control makes the number's box lose the focus, the moment at which
            // its text is brought in line with the stored value.
            SetFocus(Control(shapeRow));
            PumpMessages();
            EXPECT_EQ(TextOf(Control(speedRow)), test.shownAfterLeaving);
        }
        EXPECT_TRUE(noticesTo[owner].empty()) << "configuration mode tells the saver windows under it nothing";
        Press(PSBTN_OK);
        EXPECT_EQ(StoredValue(test.name), test.stored) << "OK keeps what was stored";
    }
}

struct CancelCase {
    const char* label;
    Stored before;
};

// What comes back must be the original type and bytes, not just the same number: text stays text,
// and the six bytes, which no option can read as a number, return unchanged.
TEST_F(OptionsPageTest, CancelPutsBackWhatWasStoredExactlyAndTellsThePreview) {
    const CancelCase cases[] = {
        {"missing: removed again", missing},
        {"a number of its own", Dword(30)},
        {"decimal text", Text("12")},
        {"binary data of another program", {true, REG_BINARY, {1, 2, 3, 4, 5, 6}}},
    };
    DeclareTestOptions();
    for (const CancelCase& test : cases) {
        SCOPED_TRACE(test.label);
        DeleteRegistryTree(HKEY_CURRENT_USER, optionsKey);
        Store("Speed", test.before);
        // The same data is no valid choice in most cases, so Shape also shows that a value the
        // page reads as its default is still put back as it was.
        Store("Shape", test.before);
        OpenSheet();
        noticesTo.clear();
        // Stores 1 and then 17, so Cancel must go back to the value from before the first change
        // and not merely to the previous one.
        Type(speedRow, "17");
        NextEntry(shapeRow);
        Press(PSBTN_CANCEL);
        EXPECT_EQ(StoredValue("Speed"), test.before);
        EXPECT_EQ(StoredValue("Shape"), test.before);
        // An ASSERT, because back() on an empty vector is undefined. The preview window is gone by
        // now, but its handle still serves as the key of the recorded notices.
        ASSERT_FALSE(PreviewNotices().empty());
        EXPECT_EQ(PreviewNotices().back(), SCR_ALL_OPTIONS);
    }
}

// Text is the telling case: had Cancel written the number again, "12" would have turned into a
// DWORD. Shape must not appear in the key either.
TEST_F(OptionsPageTest, CancelWithoutChangesWritesAndTellsNothing) {
    DeclareTestOptions();
    SetRegistryString(optionsKey, "Speed", "12");
    OpenSheet();
    Press(PSBTN_CANCEL);
    EXPECT_EQ(StoredValue("Speed"), Text("12"));
    EXPECT_FALSE(RegistryValueExists(optionsKey, "Shape"));
    EXPECT_TRUE(noticesTo.empty());
}

// Cancel decides for each value separately. Speed holds 44 and not the 17 typed here, so someone
// else wrote it last and it stays. Shape still holds the 1 this page stored, so it returns to 0.
TEST_F(OptionsPageTest, CancelLeavesAValueAnotherSheetStoredSince) {
    DeclareTestOptions();
    SetRegistryDword(optionsKey, "Speed", 30);
    SetRegistryDword(optionsKey, "Shape", 0);
    OpenSheet();
    Type(speedRow, "17");
    NextEntry(shapeRow);
    // A second sheet of the saver stores another number and is closed with OK.
    SetRegistryDword(optionsKey, "Speed", 44);
    Press(PSBTN_CANCEL);
    EXPECT_EQ(StoredValue("Speed"), Dword(44)) << "the other sheet's choice stays";
    EXPECT_EQ(StoredValue("Shape"), Dword(0)) << "what only this page wrote is put back";
}

// The two receivers are switched independently: the host's mode decides whether the saver under
// the sheet is told, and noMonitorNotify silences only the preview.
TEST_F(OptionsPageTest, ActiveConfigurationTellsTheSaverUnderItAndNoMonitorNotifyKeepsPreviewsOut) {
    DeclareTestOptions();
    struct Case {
        int mode;
        INT32 noMonitorNotify;
        bool owner;
        bool preview;
    };
    for (const Case& test : {Case{1, 0, true, true}, Case{0, 0, false, true}, Case{1, 1, true, false}}) {
        SCOPED_TRACE("mode " + std::to_string(test.mode) + ", noMonitorNotify " + std::to_string(test.noMonitorNotify));
        // Mode and preference are set before the sheet opens, so the page finds them in place from
        // the start.
        hostParam.mode = test.mode;
        prefs.Set(&SaverPrefs::noMonitorNotify, test.noMonitorNotify);
        OpenSheet();
        noticesTo.clear();
        Click(sweepRow);
        EXPECT_EQ(noticesTo[owner], test.owner ? std::vector<WPARAM>{sweepRow} : std::vector<WPARAM>());
        EXPECT_EQ(PreviewNotices(), test.preview ? std::vector<WPARAM>{sweepRow} : std::vector<WPARAM>());
        // Cancel puts Sweep back, so the next case's click changes the same value again. The
        // notices this causes are cleared after the next sheet has opened.
        Press(PSBTN_CANCEL);
    }
}

// Two changes fail, but only one box may appear. The failure is also remembered in WriteFailed, so
// whoever runs the sheet can report it after OK.
TEST_F(OptionsPageTest, AValueThatCannotBeStoredIsToldOnceAndFailsTheSheet) {
    DeclareTestOptions();
    // The key stays read-only until the test's end, when this object goes out of scope, so both
    // changes and the OK meet the same obstacle.
    ReadOnlyRegistryKey locked(optionsKey);
    ASSERT_TRUE(locked.Locked());
    MessageBoxes::ExpectBoxes();
    OpenSheet();
    Click(sweepRow);
    NextEntry(shapeRow);
    EXPECT_TRUE(state->WriteFailed());
    std::vector<RecordedBox> boxes = MessageBoxes::Recorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Your screen saver settings could not be saved.");
    Press(PSBTN_OK);
}

}  // namespace

// --- The page on the framework's sheet ---

INT_PTR CALLBACK ProgramPageProc(HWND, UINT message, WPARAM, LPARAM) {
    // True for WM_INITDIALOG lets the dialog manager set the first focus; false for the rest
    // leaves each message to its default handling.
    return message == WM_INITDIALOG;
}

class OptionsOnTheSheet : public Options {
protected:
    void SetUp() override {
        Options::SetUp();
        programModule = LoadLibraryA(StandinPath("program_dialogs.dll").c_str());
        ASSERT_NE(programModule, nullptr);
        programInstance = programModule;
        saverHooks = {};
        saverHooks.runConfigSheet = RunConfigSheet;
        configPageProc = nullptr;
    }
    void TearDown() override {
        // The global goes back to the test's own module before the library is freed, or it would
        // refer to an unloaded one.
        programInstance = GetModuleHandleA(nullptr);
        FreeLibrary(programModule);
        Options::TearDown();
    }
    HMODULE programModule = nullptr;
};

// Checks two things the dialog decides: the order of the tabs, and that the sheet opens on the
// options page as soon as there is one.
TEST_F(OptionsOnTheSheet, FollowTheGeneralPageBeforeTheProgramsOwnAndTheSheetOpensOnThem) {
    struct Case {
        const char* label;
        bool options;
        DLGPROC programPage;
        Texts titles;
        bool opensOnOptions;
    };
    const Case cases[] = {
        // First: a declared table stays for the process.
        {"no options", false, ProgramPageProc, {"General", "Fractal"}, false},
        {"options and a page of the program's", true, ProgramPageProc, {"General", "Looks", "Fractal"}, true},
        {"options alone", true, nullptr, {"General", "Looks"}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        if (test.options)
            DeclareTestOptions(0);
        configPageProc = test.programPage;
        Texts titles;
        bool onOptions = false;
        // Set up before the dialog is started, because DoConfigDialog returns only when the sheet
        // is done. The callback fills titles and onOptions by reference, and they are read after
        // that.
        SheetDriver driver(
            [&](HWND sheet) {
                titles = TabTitles(sheet);
                HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                // The control of the first option tells the options page from the others without
                // relying on its title.
                onOptions = GetDlgItem(page, OptionControlId(0)) != nullptr;
            },
            GetCurrentProcessId(), "Fractal Properties");
        DoConfigDialog(nullptr, 0);
        EXPECT_EQ(driver.SheetsSeen(), 1);
        EXPECT_EQ(titles, test.titles);
        EXPECT_EQ(onOptions, test.opensOnOptions);
    }
}

// DoConfigDialog gives 1 for an OK that stored everything and 2 when a write failed, so its caller
// can tell them apart even though the sheet closed on OK both times.
TEST_F(OptionsOnTheSheet, OkIsNoSuccessWhenAnOptionCouldNotBeStored) {
    DeclareTestOptions(0);
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "read-only key" : "writable key");
        // Freed at the end of each round, which unlocks the key before the writable round begins.
        std::unique_ptr<ReadOnlyRegistryKey> readOnly;
        if (locked) {
            readOnly = std::make_unique<ReadOnlyRegistryKey>(optionsKey);
            ASSERT_TRUE(readOnly->Locked());
            MessageBoxes::ExpectBoxes();
        }
        SheetDriver driver(
            [&](HWND sheet) {
                HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                // Sweep is missing at first and so shows its default 1; one click turns it to 0.
                // With the locked key nothing is written and the value stays missing, which also
                // gives the second round the same start.
                SendMessageA(GetDlgItem(page, OptionControlId(sweepRow)), BM_CLICK, 0, 0);
                SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
            },
            GetCurrentProcessId(), "Fractal Properties");
        EXPECT_EQ(DoConfigDialog(nullptr, 0), locked ? 2 : 1);
        EXPECT_EQ(StoredValue("Sweep"), locked ? missing : Dword(0));
    }
}
