// The resources compiled from resources/veltrix.rc into the executable: the string table, the three framework
// dialogs (as templates and as created windows), the monitor picture with its mask, the corner marks, the icons
// and the version block.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"

namespace {

// A null name asks for the handle of the executable that started the process, so the resources
// must be linked into the test program itself. The call adds no reference, so nothing has to be
// released.
HMODULE OwnModule() {
    return GetModuleHandleA(nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Raw resource data.

struct ResourceBytes {
    // Points into the mapped image of the module: it is not freed and stays valid while the
    // program runs. Null is the sign that the resource was not found.
    const BYTE* data = nullptr;
    DWORD size = 0;
};

// Goes through the usual three steps of find, load and lock. Despite its name, LockResource takes
// no lock; it turns the handle into a pointer, so there is no matching unlock. If the lookup or
// the load fails, the result keeps its null pointer and zero size, and callers test the pointer
// before they read.
ResourceBytes FindResourceBytes(int id, LPCSTR type) {
    ResourceBytes bytes;
    HRSRC info = FindResourceA(OwnModule(), MAKEINTRESOURCEA(id), type);
    if (info == nullptr) {
        return bytes;
    }
    HGLOBAL loaded = LoadResource(OwnModule(), info);
    if (loaded == nullptr) {
        return bytes;
    }
    bytes.data = static_cast<const BYTE*>(LockResource(loaded));
    bytes.size = SizeofResource(OwnModule(), info);
    return bytes;
}

// Keeps the low byte of each character, so 0x0041 becomes "A", while a character above 0xFF would
// lose its upper half. The result can then be compared with the plain char tables below.
std::string Narrow(const std::wstring& wide) {
    std::string narrow;
    for (wchar_t c : wide) {
        narrow += static_cast<char>(c);  // the resources hold ASCII text only
    }
    return narrow;
}

// ---------------------------------------------------------------------------------------------------------------
// Strings.

struct StringCase {
    int id;
    const char* text;
    int bufferSize;  // the buffer the framework loads this string into
};

// The texts are compared character for character, so the spelling, the double space in the
// geometry string and the space in "Low, 400" all count; a change here needs the same change in
// the resource script. The buffer sizes include the terminating zero: 99 leaves room for 98
// characters.
const StringCase kStrings[] = {
    {IDS_SAVER_NAME, "Veltrix Fractal", 99},
    {IDS_PREVIEW_PROGRAM, "Kalvene", 99},
    {IDS_PREVIEW_START_FAILED,
     "Kalvene was not present: and there was an error attempting to load it. Check that an up-to-date version is in "
     "the saver's own folder or in the system folder.",
     199},
    {IDS_PREVIEW_NOT_RESPONDING,
     "Kalvene was succesfully loaded, but didn't seem to respond. Try again, or try loading it separately.", 199},
    {IDS_PREVIEW_INIT_FAILED,
     "Kalvene was succesfully loaded, but there was some error with its initialisation. Try loading it separately.",
     199},
    {IDS_PREVIEW_NOT_FOUND, "Kalvene could not be found.", 199},
    {IDS_PREVIEW_NO_CHILD, "Kalvene was there, but not its child. Check you have the latest version.", 199},
    {IDS_REG_SETTINGS_KEY, "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers", 99},
    {IDS_REG_PASSWORD_DELAY, "Password Delay", 99},
    {IDS_REG_PASSWORD_DELAY_INDEX, "Password Delay Index", 99},
    {IDS_REG_MOUSE_THRESHOLD, "Mouse Threshold", 99},
    {IDS_REG_MOUSE_THRESHOLD_INDEX, "Mouse Threshold Index", 99},
    {IDS_REG_MOUSE_CORNERS, "Mouse Corners", 99},
    {IDS_REG_MUTE_SOUND, "Mute Sound", 99},
    {IDS_REG_ACTIVE_CONFIG, "Active Config", 99},
    {IDS_CORNER_DEFAULT, "Default", 99},
    {IDS_CORNER_NOW, "Now", 99},
    {IDS_CORNER_NEVER, "Never", 99},
    {IDS_MONITOR_GEOMETRY, "16 17  169 17  169 130  16 130", 99},
    {IDS_AGENT_WARNING, "You must have the System Agent loaded in order for the mouse hot corners to be active.", 99},
    {IDS_AGENT_WARNING_CAPTION, "Warning", 99},
    {IDS_ABOUT_MENU_ITEM, "&About", 99},
    {IDS_SHEET_CAPTION, "Screen Saver Properties", 99},
    {IDS_SETTINGS_NOT_SAVED, "Your screen saver settings could not be saved.", 99},
    {IDS_PWCHANGE_LIBRARY, "MPR.DLL", 99},
    {IDS_PWCHANGE_ENTRY, "PwdChangePasswordA", 99},
    {IDS_PWCHANGE_PROVIDER, "SCRSAVE", 99},
    {IDS_DESKTOP_KEY, "Control Panel\\Desktop", 99},
    {IDS_USE_PASSWORD_VALUE, "ScreenSaveUsePassword", 99},
    {IDS_PWVERIFY_LIBRARY, "PASSWORD.CPL", 99},
    {IDS_PWVERIFY_ENTRY, "VerifyScreenSavePwd", 99},
    {IDS_AGENT_LIBRARY, "Sage.DLL", 99},
    {IDS_AGENT_DETECT_ENTRY, "System_Agent_Detect", 99},
    {IDS_AGENT_CHANGED_ENTRY, "Screen_Saver_Changed", 99},
    {IDS_SYSTEM_HELP_FILE, "Zuzu!.HLP", 99},
    {IDS_SENSITIVITY_HIGH, "High,0", 99},
    {IDS_SENSITIVITY_NORMAL, "Normal,200", 99},
    {IDS_SENSITIVITY_LOW, "Low, 400", 99},
    {IDS_SENSITIVITY_KEYBOARD_ONLY, "Keyboard only (ignore mouse movement),999999", 99},
    {IDS_UNIT_SECONDS, "seconds", 99},
    {IDS_UNIT_MINUTES, "minutes", 99},
    {IDS_ALWAYS_PASSWORD, "This screensaver always uses a password", 99},
    {IDS_NEVER_PASSWORD, "This screensaver never requires a password", 99},
    {IDS_HELP_FILE, "veltrix.hlp", 99},
};

// Loads each string twice: first into a buffer far larger than any text in the table, to check its
// wording, then with the table's buffer size, to check that nothing is cut off.
TEST(ResourceStrings, EveryStringHasItsExactTextAndFitsItsBuffer) {
    for (const StringCase& expected : kStrings) {
        SCOPED_TRACE("string " + std::to_string(expected.id));
        char loaded[512] = {};
        // The return value is the length without the terminating zero, and 0 when the string is
        // missing. As the buffer starts zeroed, a missing string then shows up as an empty text in
        // the next comparison.
        const int length = LoadStringA(OwnModule(), static_cast<UINT>(expected.id), loaded, sizeof loaded);
        EXPECT_STREQ(expected.text, loaded);
        EXPECT_EQ(static_cast<int>(std::strlen(expected.text)), length);
        // LoadStringA cuts a string to the buffer, so the whole text must fit the buffer the framework uses.
        char framed[512] = {};
        // A cut string reports the shortened length: a text of 120 characters loaded into 99 bytes
        // would return 98 and so differ from the first length.
        EXPECT_EQ(length, LoadStringA(OwnModule(), static_cast<UINT>(expected.id), framed, expected.bufferSize));
    }
}

// Parses the string into eight numbers, so that a change in wording which still looks right but no
// longer scans is caught here.
TEST(ResourceStrings, GeometryStringReadsAsTheFourScreenCorners) {
    char geometry[99] = {};
    ASSERT_GT(LoadStringA(OwnModule(), IDS_MONITOR_GEOMETRY, geometry, sizeof geometry), 0);
    int points[8] = {};
    // A result of 8 means that every number was converted. With %i a leading zero would switch to
    // octal, so the coordinates must be written without one; the amount of white space between
    // them does not matter.
    ASSERT_EQ(8, std::sscanf(geometry, "%i %i  %i %i  %i %i  %i %i", &points[0], &points[1], &points[2], &points[3],
                             &points[4], &points[5], &points[6], &points[7]));
    // Four x,y pairs running clockwise from the top left: (16,17), (169,17), (169,130), (16,130).
    // They are the edges of kScreenArea, against which the monitor picture is checked further
    // down, so the string, the picture and that constant must change together.
    const int expected[8] = {16, 17, 169, 17, 169, 130, 16, 130};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(expected[i], points[i]) << "coordinate " << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Dialog templates, read from the resource data (DLGTEMPLATE and DLGTEMPLATEEX layouts).

struct ControlTemplate {
    // Serves both as a row of the expected tables and as the result of parsing. Controls without
    // an identity of their own share the id -1, so they can be told apart only by their position
    // in the template.
    int id;
    // Holds what NameOrOrdinal returns: a predefined class by name, a registered class by its own
    // name.
    std::string className;
    std::string text;
    DWORD style;
    // In dialog units, as stored in the template, not in pixels.
    int x, y, cx, cy;
};

// The defaults matter: a template without DS_SETFONT has no font fields, so pointSize stays 0 and
// font stays empty, which is what the table expects of the host dialog.
struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int pointSize = 0;
    std::string font;
    std::vector<ControlTemplate> controls;
};

// A cursor that moves forward through the resource bytes. A read past the end yields zeros and
// sets a flag that is never cleared, so a parser can read a run of fields without checking each
// one and ask Overran once at the end.
class TemplateReader {
public:
    explicit TemplateReader(ResourceBytes bytes) : bytes_(bytes) {}

    bool Overran() const { return overran_; }

    WORD Word() {
        WORD value = 0;
        Copy(&value, sizeof value);
        return value;
    }
    DWORD Dword() {
        DWORD value = 0;
        Copy(&value, sizeof value);
        return value;
    }
    // Positions and plain control ids are signed: the stored word 0xFFFF comes back as -1.
    short Short() { return static_cast<short>(Word()); }
    // Moves the position without a bounds check of its own; a position past the end is noticed by
    // the next read.
    void Skip(DWORD count) { position_ += count; }
    // Rounds up to a multiple of four, counted from the start of the resource: 18 becomes 20, and
    // 20 stays 20.
    void AlignToDword() { position_ = (position_ + 3) & ~DWORD{3}; }

    // Reads 16-bit characters up to and including the terminating zero, which leaves the position
    // on the field that follows. A string with no terminator ends at the end of the data, because
    // a failed read also returns zero.
    std::string String() {
        std::wstring text;
        for (WORD c = Word(); c != 0 && !overran_; c = Word()) {
            text += static_cast<wchar_t>(c);
        }
        return Narrow(text);
    }

    // A name or an ordinal; ordinals come back as "#n", the predefined control classes by name.
    std::string NameOrOrdinal() {
        // The first word decides the form: 0 means the field is absent, 0xFFFF announces an
        // ordinal in the next word, and anything else is already the first character of a string.
        const WORD first = Word();
        if (first == 0) {
            return "";
        }
        if (first == 0xFFFF) {
            const WORD ordinal = Word();
            const char* const predefined[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
            // Dialog templates number the six built-in classes from 0x80 to 0x85, in the order of
            // the array: 0x82 gives index 2, "Static". Other ordinals keep their number, as with
            // the icon of the About box, whose title 199 becomes "#199".
            if (ordinal >= 0x80 && ordinal <= 0x85) {
                return predefined[ordinal - 0x80];
            }
            return "#" + std::to_string(ordinal);
        }
        // The word just read belongs to the string, so it is put back before String starts;
        // otherwise "General" would come back as "eneral". The position cannot drop below zero
        // here, because a failed read returns 0 and has already left through the first branch.
        position_ -= sizeof(WORD);
        return String();
    }

private:
    // Every typed read passes through here, which makes this the one place where bounds are
    // checked. Copying bytes instead of casting the pointer also avoids any demand on the
    // alignment of the data.
    void Copy(void* target, DWORD count) {
        if (bytes_.data == nullptr || position_ + count > bytes_.size) {
            // The target is cleared so that callers never see uninitialised values, and the
            // position stays where it was.
            overran_ = true;
            std::memset(target, 0, count);
            return;
        }
        std::memcpy(target, bytes_.data + position_, count);
        position_ += count;
    }

    ResourceBytes bytes_;
    DWORD position_ = 0;
    bool overran_ = false;
};

// Fills the dialog from either template layout. Pass a freshly constructed DialogTemplate:
// controls are appended, and the font fields are written only when the template has them. False
// means that the resource is missing or ended too early, and then the contents of the dialog are
// not to be used.
bool ReadDialogTemplate(int id, DialogTemplate& dialog) {
    const ResourceBytes bytes = FindResourceBytes(id, RT_DIALOG);
    if (bytes.data == nullptr) {
        return false;
    }
    TemplateReader reader(bytes);
    WORD count = 0;
    // The two layouts share no common header. The extended one opens with the words 1 and 0xFFFF;
    // in the plain one the same four bytes are the style, so both words are read before the layout
    // is known.
    const WORD version = reader.Word();
    const WORD signature = reader.Word();
    dialog.extended = version == 1 && signature == 0xFFFF;
    if (dialog.extended) {
        reader.Dword();  // help id
        reader.Dword();  // extended style
        dialog.style = reader.Dword();
    } else {
        // Joins the two words into the style again, low word first. The host dialog's style
        // 0x90C80080 is stored as 0x0080 followed by 0x90C8.
        dialog.style = MAKELONG(version, signature);
        reader.Dword();  // extended style
    }
    count = reader.Word();
    dialog.x = reader.Short();
    dialog.y = reader.Short();
    dialog.cx = reader.Short();
    dialog.cy = reader.Short();
    // The menu and the class are read for their length alone: both are variable in size, and the
    // caption starts right after them.
    reader.NameOrOrdinal();  // menu
    reader.NameOrOrdinal();  // class
    dialog.caption = reader.String();
    // The font fields exist only when this bit is set. Reading them regardless would consume the
    // first control's bytes and shift everything after them.
    if ((dialog.style & DS_SETFONT) != 0) {
        dialog.pointSize = reader.Word();
        if (dialog.extended) {
            reader.Word();   // weight
            // Two fields of one byte each, skipped together because the reader has no single-byte
            // read.
            reader.Skip(2);  // italic, character set
        }
        dialog.font = reader.String();
    }
    // The overrun test ends the loop early when the data is shorter than the count promises,
    // instead of adding a row of zeros for each control that is missing.
    for (WORD i = 0; i < count && !reader.Overran(); ++i) {
        // Each control starts on a four-byte boundary, but the strings and counts before it are
        // made of two-byte words and can end halfway between two boundaries.
        reader.AlignToDword();
        ControlTemplate control;
        if (dialog.extended) {
            reader.Dword();  // help id
            reader.Dword();  // extended style
            control.style = reader.Dword();
        } else {
            // In the plain layout the style comes before the extended style, the reverse of the
            // extended layout above.
            control.style = reader.Dword();
            reader.Dword();  // extended style
        }
        control.x = reader.Short();
        control.y = reader.Short();
        control.cx = reader.Short();
        control.cy = reader.Short();
        // The extended layout stores the id in four bytes, the plain one in two. The signed
        // conversion on both paths makes the usual -1 of static controls come out as -1, whether
        // it was stored as 0xFFFFFFFF or as 0xFFFF.
        control.id = dialog.extended ? static_cast<int>(reader.Dword()) : reader.Short();
        control.className = reader.NameOrOrdinal();
        control.text = reader.NameOrOrdinal();
        // The count word is read first, then that many bytes are passed over. With a count of 0
        // the position stays put, and the alignment at the top of the loop takes it to the next
        // control.
        reader.Skip(reader.Word());  // creation data
        dialog.controls.push_back(control);
    }
    // A control that was cut short may already have been added to the list; this result tells the
    // caller to discard it.
    return !reader.Overran();
}

// What is expected of a dialog apart from its controls, which ExpectedControls supplies by id.
struct DialogCase {
    int id;
    bool extended;
    DWORD style;
    int x, y, cx, cy;
    const char* caption;
    int pointSize;
    const char* font;
};

// The two tests on raw templates walk this table, so a dialog added here needs its control table
// in ExpectedControls as well. The host has no DS_SETFONT, hence its point size of 0 and its empty
// font name.
const DialogCase kDialogs[] = {
    {IDD_CONFIG_HOST, false, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 186, 95,
     "Only used to call main dialog - never displayed", 0, ""},
    {IDD_GENERAL_PAGE, false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 237, 220,
     "General", 8, "MS Sans Serif"},
    {IDD_ABOUT, true, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | DS_CONTEXTHELP, 53,
     20, 163, 112, "About Veltrix", 8, "Helv"},
};

// Each row of the control tables carries these two bits. The resource compiler adds them to
// control statements by default, so they appear in the stored style even where a script does not
// mention them.
constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;

// The line breaks are part of the resource text, as is the space before the second one, and both
// are compared exactly.
const char kAgentText[] =
    "You can display the screen saver immediately, or prevent it from\nappearing at all, by moving the mouse pointer "
    "to a corner on \nthe screen.  Click the corners you want to use.";
const char kNoAgentText[] =
    "The system agent must be active in order for you to display \nthe screen saver immediately by moving the mouse "
    "\npointer to a corner on the screen.";

const ControlTemplate kHostControls[] = {
    {IDC_HOST_PLACEHOLDER, "Static", "ctrlchild", kChildVisible | WS_GROUP | SS_LEFT, 13, 8, 282, 43},
};

// The order of the rows is the order in the template, and two things depend on it: the tests pair
// rows with controls by position, and the up-down arrows take the control before them as their
// buddy, so IDC_DELAY_ARROWS has to follow IDC_DELAY directly.
const ControlTemplate kGeneralControls[] = {
    {IDC_CORNERS_TEXT_AGENT, "Static", kAgentText, kChildVisible | WS_GROUP | SS_LEFT, 13, 8, 282, 43},
    {IDC_CORNERS_TEXT_NO_AGENT, "Static", kNoAgentText, kChildVisible | WS_GROUP | SS_LEFT, 13, 13, 282, 43},
    {IDC_DISMISS_GROUP, "Button", "Options for dismissing the screen saver", kChildVisible | BS_GROUPBOX, 7, 154, 223,
     47},
    {IDC_SENSITIVITY_LABEL, "Static", "&Mouse sensitivity", kChildVisible | WS_GROUP | SS_LEFT, 13, 169, 58, 12},
    {IDC_SENSITIVITY, "ComboBox", "", kChildVisible | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 74, 167, 148, 72},
    {IDC_WAIT_LABEL, "Static", "&Wait", kChildVisible | WS_GROUP | SS_RIGHT, 13, 184, 16, 12},
    {IDC_DELAY, "Edit", "", kChildVisible | WS_BORDER | WS_TABSTOP | ES_LEFT, 32, 184, 25, 12},
    {IDC_DELAY_ARROWS, "msctls_updown32", "Generic1",
     kChildVisible | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 57, 184, 11, 36},
    {IDC_DELAY_UNIT, "ComboBox", "", kChildVisible | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 74, 184, 50, 36},
    {IDC_DELAY_LABEL, "Static", "before requiring a password", kChildVisible | WS_GROUP | SS_LEFT, 130, 185, 95, 11},
    {IDC_FIXED_PASSWORD, "Static", "Always require password", kChildVisible | SS_LEFT, 13, 184, 282, 11},
    {IDC_MONITOR, MONITOR_CLASS, "Control corners", kChildVisible | MS_CORNERS, 108, 82, 20, 20},
    {IDC_MUTE_SOUND, "Button", "Mute Sound", kChildVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 11, 202, 65, 15},
    {IDC_ACTIVE_CONFIG, "Button", "Allow active-configuration", kChildVisible | BS_AUTOCHECKBOX | WS_TABSTOP, 116, 202,
     101, 15},
};

// The About box's wording is free; its layout, control kinds and the group box that receives the version are not.
const ControlTemplate kAboutControls[] = {
    {-1, "Static", "#199", kChildVisible | SS_ICON, 11, 4, 21, 20},
    {IDOK, "Button", "OK", kChildVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 59, 94, 40, 14},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_LEFTNOWORDWRAP, 39, 2, 115, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_LEFTNOWORDWRAP, 39, 10, 108, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 37, 148, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 45, 148, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 53, 148, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 61, 148, 8},
    {IDC_ABOUT_GROUP, "Button", "Veltrix", kChildVisible | BS_GROUPBOX, 3, 28, 157, 61},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 69, 148, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_CENTER, 7, 77, 148, 8},
    {-1, "Static", "", kChildVisible | WS_GROUP | SS_LEFTNOWORDWRAP, 39, 18, 108, 8},
};

// Takes the length from the array type, so a row can be added to a table without keeping a count
// anywhere. Copying into a vector gives tables of different lengths one common return type.
template <size_t N>
std::vector<ControlTemplate> Controls(const ControlTemplate (&table)[N]) {
    return std::vector<ControlTemplate>(table, table + N);
}

// The About box is the default branch, so an id without a case of its own is compared with the
// About table.
std::vector<ControlTemplate> ExpectedControls(int dialogId) {
    switch (dialogId) {
        case IDD_CONFIG_HOST:
            return Controls(kHostControls);
        case IDD_GENERAL_PAGE:
            return Controls(kGeneralControls);
        default:
            return Controls(kAboutControls);
    }
}

TEST(DialogTemplates, EachDialogHasItsFrameCaptionAndFont) {
    for (const DialogCase& expected : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(expected.id));
        DialogTemplate dialog;
        // A template that cannot be read ends the test here, since comparing its half-filled
        // fields would only add misleading failures.
        ASSERT_TRUE(ReadDialogTemplate(expected.id, dialog));
        EXPECT_EQ(expected.extended, dialog.extended);
        EXPECT_EQ(expected.style, dialog.style);
        EXPECT_EQ(expected.x, dialog.x);
        EXPECT_EQ(expected.y, dialog.y);
        EXPECT_EQ(expected.cx, dialog.cx);
        EXPECT_EQ(expected.cy, dialog.cy);
        // One side is a std::string, so this compares the characters, not two pointers; the same
        // holds for the font below.
        EXPECT_EQ(expected.caption, dialog.caption);
        EXPECT_EQ(expected.pointSize, dialog.pointSize);
        EXPECT_EQ(expected.font, dialog.font);
    }
}

// Compares the stored templates themselves, before Windows has created any window, so styles can
// be required to match bit for bit.
TEST(DialogTemplates, EachDialogHasItsControlsInOrder) {
    for (const DialogCase& dialogCase : kDialogs) {
        DialogTemplate dialog;
        ASSERT_TRUE(ReadDialogTemplate(dialogCase.id, dialog)) << "dialog " << dialogCase.id;
        const std::vector<ControlTemplate> expected = ExpectedControls(dialogCase.id);
        // Must hold before the loop, which indexes both lists with the same number.
        ASSERT_EQ(expected.size(), dialog.controls.size()) << "dialog " << dialogCase.id;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("dialog " + std::to_string(dialogCase.id) + ", control " + std::to_string(i) + " (id " +
                         std::to_string(expected[i].id) + ")");
            const ControlTemplate& actual = dialog.controls[i];
            EXPECT_EQ(expected[i].id, actual.id);
            // The resource compiler may store class names in capitals; window classes ignore case.
            EXPECT_EQ(0, lstrcmpiA(expected[i].className.c_str(), actual.className.c_str()))
                << "class " << actual.className;
            // An empty text means two things. In the About table it stands for wording that may
            // change but must not be missing; in the other dialogs it is an exact expectation, as
            // for the combo boxes, whose title is empty.
            if (!expected[i].text.empty() || dialogCase.id != IDD_ABOUT) {
                EXPECT_EQ(expected[i].text, actual.text);
            } else {
                EXPECT_FALSE(actual.text.empty());
            }
            EXPECT_EQ(expected[i].style, actual.style) << std::hex << "style 0x" << actual.style;
            EXPECT_EQ(expected[i].x, actual.x);
            EXPECT_EQ(expected[i].y, actual.y);
            EXPECT_EQ(expected[i].cx, actual.cx);
            EXPECT_EQ(expected[i].cy, actual.cy);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs created from the resources.

INT_PTR CALLBACK InertDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    // Answers TRUE to WM_INITDIALOG, which lets Windows set the default focus, and leaves every
    // other message to the default dialog handling. No framework code runs, so the tests see the
    // dialogs just as the resources describe them.
    return message == WM_INITDIALOG;
}

// Creates a dialog of the executable and destroys it again; the General page needs the monitor control's class,
// which the framework would register, so a plain stand-in class is registered when the framework's is absent.
class CreatedDialog : public ::testing::Test {
protected:
    // Runs once, before the first test of the fixture. Creating a dialog fails as soon as one of
    // its control classes is unknown, so the classes must be registered before Create is called.
    static void SetUpTestSuite() {
        // Registers the common control classes, among them msctls_updown32, which the General page
        // uses for its delay arrows.
        InitCommonControls();
        WNDCLASSA existing = {};
        if (!GetClassInfoA(OwnModule(), MONITOR_CLASS, &existing)) {
            WNDCLASSA monitorClass = {};
            // The default window procedure leaves the style word as it was created, which the test
            // of the corners style relies on.
            monitorClass.lpfnWndProc = DefWindowProcA;
            monitorClass.hInstance = OwnModule();
            monitorClass.lpszClassName = MONITOR_CLASS;
            RegisterClassA(&monitorClass);
        }
    }

    // Runs even when an ASSERT has ended the test early, so the tests need no clean-up of their
    // own. Destroying the dialog destroys its controls with it.
    void TearDown() override {
        if (dialog_ != nullptr) {
            DestroyWindow(dialog_);
        }
    }

    // Call it once in a test: the fixture remembers one handle, and that is the one TearDown
    // destroys. On failure it returns null, which TearDown skips.
    HWND Create(int id) {
        dialog_ = CreateDialogParamA(OwnModule(), MAKEINTRESOURCEA(id), nullptr, InertDialogProc, 0);
        return dialog_;
    }

    HWND dialog_ = nullptr;
};

// Returns an empty string for a window without text. The buffer holds 511 characters, more than
// the longest text in the control tables.
std::string WindowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Gives the name in the spelling under which the class was registered, not the one in the
// template. That is why the test below can compare class names exactly, while the template test
// has to ignore case.
std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

TEST_F(CreatedDialog, GeneralPageHasEveryControlWithItsClassTextAndStyle) {
    HWND page = Create(IDD_GENERAL_PAGE);
    ASSERT_NE(nullptr, page) << "error " << GetLastError();
    EXPECT_EQ("General", WindowText(page));

    // Combo boxes hand their scroll bar to their list and edits draw their own border, so those two style bits
    // need not survive creation; every other bit of the template must.
    const DWORD bitsControlsMayDrop = WS_VSCROLL | WS_BORDER;
    // The dialog manager creates the controls in template order and keeps them in that order among
    // their siblings, so walking from the first child matches the table row by row.
    HWND child = GetWindow(page, GW_CHILD);
    for (const ControlTemplate& expected : kGeneralControls) {
        SCOPED_TRACE("control " + std::to_string(expected.id));
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(expected.id, GetDlgCtrlID(child));
        EXPECT_EQ(expected.className, ClassName(child));
        EXPECT_EQ(expected.text, WindowText(child));
        const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        // Checks that the required bits are present and tolerates extra ones, since controls may
        // add styles of their own. For the delay edit WS_BORDER is taken out of the requirement,
        // while WS_TABSTOP must still be there.
        const DWORD required = expected.style & ~bitsControlsMayDrop;
        EXPECT_EQ(required, style & required) << std::hex << "style 0x" << style;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // After the last row the walk must have run out of siblings; without this check an additional
    // control at the end would go unnoticed.
    EXPECT_EQ(nullptr, child) << "a control beyond the table";
}

// Unlike the test of the whole page, this one demands equality: an added bit is as much a failure
// as a lost one.
TEST_F(CreatedDialog, MonitorControlKeepsExactlyTheCornersStyle) {
    HWND page = Create(IDD_GENERAL_PAGE);
    ASSERT_NE(nullptr, page);
    HWND monitor = GetDlgItem(page, IDC_MONITOR);
    ASSERT_NE(nullptr, monitor);
    // The page reads the corner states back from this style word, so nothing may be added to its low bits.
    EXPECT_EQ(kChildVisible | MS_CORNERS, static_cast<DWORD>(GetWindowLongA(monitor, GWL_STYLE)));
}

// Asks the created arrows which window they are attached to. Placing another control between the
// delay edit and the arrows in the template would change the answer.
TEST_F(CreatedDialog, DelayArrowsTakeTheDelayEditAsBuddy) {
    HWND page = Create(IDD_GENERAL_PAGE);
    ASSERT_NE(nullptr, page);
    // UDS_AUTOBUDDY takes the previous control in template order: it must be the delay number.
    EXPECT_EQ(GetDlgItem(page, IDC_DELAY),
              reinterpret_cast<HWND>(SendDlgItemMessageA(page, IDC_DELAY_ARROWS, UDM_GETBUDDY, 0, 0)));
}

// The host needs nothing beyond the built-in static class, so its creation does not depend on the
// monitor class or the common controls.
TEST_F(CreatedDialog, HostDialogCanBeCreated) {
    HWND host = Create(IDD_CONFIG_HOST);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ("Only used to call main dialog - never displayed", WindowText(host));
    HWND placeholder = GetDlgItem(host, IDC_HOST_PLACEHOLDER);
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ("ctrlchild", WindowText(placeholder));
}

TEST_F(CreatedDialog, AboutBoxShowsTheFrameworkIconAndItsGroupBox) {
    HWND about = Create(IDD_ABOUT);
    ASSERT_NE(nullptr, about) << "error " << GetLastError();
    EXPECT_EQ("About Veltrix", WindowText(about));
    EXPECT_EQ("Veltrix", WindowText(GetDlgItem(about, IDC_ABOUT_GROUP)));
    // The icon control shares the id -1 with the text lines, so it cannot be looked up by id. It
    // is the first row of the About table and therefore the first child.
    HWND iconStatic = GetWindow(about, GW_CHILD);
    ASSERT_NE(nullptr, iconStatic);
    // A static with SS_ICON loads its icon by the ordinal in its title. A null answer would mean
    // that the icon named by "#199" was not found when the dialog was created.
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(SendMessageA(iconStatic, STM_GETICON, 0, 0)));
}

// ---------------------------------------------------------------------------------------------------------------
// Bitmaps, read from the resource data as the 16-colour DIBs they are.

struct Rgb {
    // The order is red, green, blue, whereas RGBQUAD stores blue first, so the two are compared
    // field by field and not as blocks of memory.
    BYTE red, green, blue;
};

// A pixel is an index into this table, so the order matters as much as the colours: swapping two
// entries in a bitmap's palette would change what the same pixel data shows.
const Rgb kStandardPalette[16] = {
    {0, 0, 0},        //  0 black
    {128, 0, 0},      //  1 dark red
    {0, 128, 0},      //  2 dark green
    {128, 128, 0},    //  3 olive
    {0, 0, 128},      //  4 dark blue
    {128, 0, 128},    //  5 purple
    {0, 128, 128},    //  6 teal
    {192, 192, 192},  //  7 light grey
    {128, 128, 128},  //  8 dark grey
    {255, 0, 0},      //  9 red
    {0, 255, 0},      // 10 green
    {255, 255, 0},    // 11 yellow
    {0, 0, 255},      // 12 blue
    {255, 0, 255},    // 13 magenta
    {0, 255, 255},    // 14 cyan
    {255, 255, 255},  // 15 white
};

// An unscoped enum over int, so its values compare directly with what Dib::At returns. It names
// just the colours that the tests ask for.
enum PaletteIndex : int { kBlack = 0, kDarkRed = 1, kTeal = 6, kLightGrey = 7, kDarkGrey = 8, kWhite = 15 };

// Reads pixels straight from the resource, so the results do not depend on the display's colour
// depth. Call Load first and check HasPixels before At, which checks no bounds and has nothing to
// index while the pixel data is empty.
class Dib {
public:
    // False means that the resource is missing or too short for a header. A bitmap in another
    // format still returns true, with its header filled in and no pixels, so that a test can
    // report the actual width or bit depth.
    bool Load(int id) {
        const ResourceBytes bytes = FindResourceBytes(id, RT_BITMAP);
        if (bytes.data == nullptr || bytes.size < sizeof(BITMAPINFOHEADER)) {
            return false;
        }
        std::memcpy(&header_, bytes.data, sizeof header_);
        const DWORD paletteBytes = 16 * sizeof(RGBQUAD);
        // Rows are padded to a multiple of four bytes. For a width of 368 at 4 bits: (1472 + 31) /
        // 32 = 46, times 4 gives 184 bytes. For a width of 24: (96 + 31) / 32 = 3, times 4 gives
        // 12 bytes.
        const DWORD rowBytes = static_cast<DWORD>(((header_.biWidth * header_.biBitCount + 31) / 32) * 4);
        // At assumes two pixels to a byte and rows stored from the bottom up, which a positive
        // height indicates; other layouts are not taken in. The size check comes before the
        // copying below, so that neither copy runs past the resource.
        if (header_.biBitCount != 4 || header_.biHeight <= 0 ||
            bytes.size < header_.biSize + paletteBytes + rowBytes * static_cast<DWORD>(header_.biHeight)) {
            return true;  // the caller's checks of the header report what is wrong
        }
        // The palette follows the header, whose true length is biSize, and the pixel rows follow
        // the sixteen palette entries.
        std::memcpy(palette_, bytes.data + header_.biSize, paletteBytes);
        rowBytes_ = rowBytes;
        bits_.assign(bytes.data + header_.biSize + paletteBytes,
                     bytes.data + header_.biSize + paletteBytes + rowBytes * static_cast<DWORD>(header_.biHeight));
        return true;
    }

    const BITMAPINFOHEADER& Header() const { return header_; }
    const RGBQUAD& PaletteEntry(int index) const { return palette_[index]; }
    // False until Load has accepted the format, including the case where Load returned true for
    // the header alone.
    bool HasPixels() const { return !bits_.empty(); }
    int Width() const { return header_.biWidth; }
    int Height() const { return header_.biHeight; }

    // Palette index at (x, y), y counted from the top.
    int At(int x, int y) const {
        // The rows are stored from the bottom up: in a bitmap 170 high, the top line y = 0 is
        // stored row 169.
        const DWORD row = static_cast<DWORD>(header_.biHeight - 1 - y);
        const BYTE pair = bits_[row * rowBytes_ + static_cast<DWORD>(x / 2)];
        // The left pixel of a pair sits in the upper four bits: x = 4 and x = 5 both read byte 2,
        // the first its high half and the second its low half.
        return (x % 2 == 0) ? pair >> 4 : pair & 0x0F;
    }

private:
    BITMAPINFOHEADER header_ = {};
    RGBQUAD palette_[16] = {};
    DWORD rowBytes_ = 0;
    std::vector<BYTE> bits_;
};

struct BitmapCase {
    int id;
    int width;
    int height;
};

// The monitor bitmap is twice as wide as the monitor: 368 is two halves of 184, the picture on the
// left and its mask on the right. The three marks share one size, which the loops of the corner
// mark test use as constants.
const BitmapCase kBitmaps[] = {
    {IDB_MONITOR, 368, 170},
    {IDB_MARK_DEFAULT, 24, 22},
    {IDB_MARK_NOW, 24, 22},
    {IDB_MARK_NEVER, 24, 22},
};

TEST(Bitmaps, EachIsASixteenColourBitmapOfItsSize) {
    for (const BitmapCase& expected : kBitmaps) {
        SCOPED_TRACE("bitmap " + std::to_string(expected.id));
        Dib dib;
        ASSERT_TRUE(dib.Load(expected.id));
        EXPECT_EQ(expected.width, dib.Width());
        EXPECT_EQ(expected.height, dib.Height());
        EXPECT_EQ(4, dib.Header().biBitCount);
        // Uncompressed rows are what the arithmetic in Dib::At depends on.
        EXPECT_EQ(static_cast<DWORD>(BI_RGB), dib.Header().biCompression);
        // Checked before the palette, which is filled only together with the pixels; without them
        // every entry would read as black.
        ASSERT_TRUE(dib.HasPixels());
        for (int i = 0; i < 16; ++i) {
            const RGBQUAD& entry = dib.PaletteEntry(i);
            EXPECT_EQ(kStandardPalette[i].red, entry.rgbRed) << "palette entry " << i;
            EXPECT_EQ(kStandardPalette[i].green, entry.rgbGreen) << "palette entry " << i;
            EXPECT_EQ(kStandardPalette[i].blue, entry.rgbBlue) << "palette entry " << i;
        }
    }
}

// Asks GDI for the sizes, instead of reading the header as the previous test does, so it also
// shows that Windows can turn each resource into a bitmap.
TEST(Bitmaps, LoadBitmapGivesTheSizesTheFrameworkMeasures) {
    for (const BitmapCase& expected : kBitmaps) {
        SCOPED_TRACE("bitmap " + std::to_string(expected.id));
        HBITMAP bitmap = LoadBitmapA(OwnModule(), MAKEINTRESOURCEA(expected.id));
        ASSERT_NE(nullptr, bitmap);
        BITMAP info = {};
        // GetObject returns the number of bytes it wrote, and 0 on failure, so this comparison
        // confirms that info has been filled.
        EXPECT_EQ(static_cast<int>(sizeof info), GetObjectA(bitmap, sizeof info, &info));
        EXPECT_EQ(expected.width, info.bmWidth);
        EXPECT_EQ(expected.height, info.bmHeight);
        DeleteObject(bitmap);
    }
}

// Width of one half of the monitor bitmap. Adding it to x moves from a picture pixel to the mask
// pixel that belongs to it.
constexpr int kMonitorHalf = 184;
// PtInRect follows the same convention: x = 168 and y = 129 are the last column and row inside,
// which makes the area 153 by 113 pixels.
const RECT kScreenArea = {16, 17, 169, 130};  // right and bottom exclusive

// Checks both directions at once: a teal pixel outside the screen is as wrong as another colour
// inside it. Only the left half is examined, as the right half is the mask.
TEST(MonitorBitmap, TealCoversExactlyTheScreenArea) {
    Dib monitor;
    ASSERT_TRUE(monitor.Load(IDB_MONITOR));
    ASSERT_TRUE(monitor.HasPixels());
    int wrongPixels = 0;
    for (int y = 0; y < monitor.Height(); ++y) {
        for (int x = 0; x < kMonitorHalf; ++x) {
            const POINT point = {x, y};
            const bool inScreen = PtInRect(&kScreenArea, point) != 0;
            if (inScreen != (monitor.At(x, y) == kTeal)) {
                // The first ten mismatches are reported one by one and the rest are only counted,
                // so a shifted picture does not flood the log with thousands of lines.
                if (++wrongPixels <= 10) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " has colour " << monitor.At(x, y);
                }
            }
        }
    }
    EXPECT_EQ(0, wrongPixels);
}

TEST(MonitorBitmap, MaskIsBlackOrWhiteAndThePictureIsBlackWhereTheMaskIsWhite) {
    Dib monitor;
    ASSERT_TRUE(monitor.Load(IDB_MONITOR));
    ASSERT_TRUE(monitor.HasPixels());
    int wrongPixels = 0;
    for (int y = 0; y < monitor.Height(); ++y) {
        for (int x = 0; x < kMonitorHalf; ++x) {
            const int mask = monitor.At(kMonitorHalf + x, y);
            const int picture = monitor.At(x, y);
            // A white mask pixel keeps the background, and the XOR that follows leaves it
            // unchanged only if the picture is black there; any other colour would tint the
            // background.
            const bool wrong = (mask != kBlack && mask != kWhite) || (mask == kWhite && picture != kBlack);
            if (wrong && ++wrongPixels <= 10) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": mask " << mask << ", picture " << picture;
            }
        }
    }
    EXPECT_EQ(0, wrongPixels);
}

TEST(MonitorBitmap, ScreenIsOpaqueAndTheCornersBesideTheStandAreTransparent) {
    Dib monitor;
    ASSERT_TRUE(monitor.Load(IDB_MONITOR));
    ASSERT_TRUE(monitor.HasPixels());
    for (int y = kScreenArea.top; y < kScreenArea.bottom; ++y) {
        for (int x = kScreenArea.left; x < kScreenArea.right; ++x) {
            // ASSERT stops at the first transparent pixel, which avoids one message for each of
            // the 17289 pixels of the area.
            ASSERT_EQ(kBlack, monitor.At(kMonitorHalf + x, y)) << "mask at " << x << "," << y;
        }
    }
    // The four outermost corners of the monitor half, and one point on each side of the stand at y
    // = 160.
    const POINT backgroundPoints[] = {{0, 0},    {kMonitorHalf - 1, 0}, {0, 169}, {kMonitorHalf - 1, 169}, {20, 160},
                                      {163, 160}};
    for (const POINT& point : backgroundPoints) {
        EXPECT_EQ(kWhite, monitor.At(kMonitorHalf + point.x, point.y)) << "mask at " << point.x << "," << point.y;
    }
}

// The monitor control puts the picture on its background with the mask ANDed and the picture XORed; done the same
// way with real GDI on the loaded bitmap, the background must survive outside the monitor and the screen be teal.
TEST(MonitorBitmap, MaskAndPictureComposeOntoTheBackground) {
    HBITMAP monitor = LoadBitmapA(OwnModule(), MAKEINTRESOURCEA(IDB_MONITOR));
    ASSERT_NE(nullptr, monitor);
    Dib dib;
    ASSERT_TRUE(dib.Load(IDB_MONITOR));
    ASSERT_TRUE(dib.HasPixels());

    HDC screen = GetDC(nullptr);
    HDC pictureDc = CreateCompatibleDC(screen);
    HDC bufferDc = CreateCompatibleDC(screen);
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kMonitorHalf;
    // A negative height asks for rows from the top down, so pixel (x, y) is found at y * width +
    // x, without the flip that Dib::At needs.
    format.bmiHeader.biHeight = -170;
    format.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel is exactly one DWORD and a row needs no padding, which is why the buffer
    // can be indexed as a plain array of DWORDs.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bufferBits = nullptr;
    HBITMAP buffer = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bufferBits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(nullptr, buffer);

    // The previous objects are kept because a bitmap cannot be deleted while it is selected into a
    // device context; they are put back before the clean-up.
    HGDIOBJ oldPicture = SelectObject(pictureDc, monitor);
    HGDIOBJ oldBuffer = SelectObject(bufferDc, buffer);
    // Magenta reads the same with red and blue exchanged, so it has the value 0xFF00FF both as a
    // COLORREF and in the buffer, although the two store their channels in opposite order.
    const COLORREF background = RGB(255, 0, 255);
    HBRUSH backgroundBrush = CreateSolidBrush(background);
    const RECT whole = {0, 0, kMonitorHalf, 170};
    FillRect(bufferDc, &whole, backgroundBrush);
    DeleteObject(backgroundBrush);
    // The mask comes first: white keeps the background and black clears it to 0. The XOR then
    // writes the picture into the cleared pixels, so on the screen 0xFF00FF becomes 0 and then
    // 0x008080. In the opposite order the mask would wipe out the picture.
    BitBlt(bufferDc, 0, 0, kMonitorHalf, 170, pictureDc, kMonitorHalf, 0, SRCAND);
    BitBlt(bufferDc, 0, 0, kMonitorHalf, 170, pictureDc, 0, 0, SRCINVERT);
    // GDI may hold drawing calls back in a batch. They must be finished before the buffer's memory
    // is read directly.
    GdiFlush();

    const DWORD* pixels = static_cast<const DWORD*>(bufferBits);
    int wrongPixels = 0;
    for (int y = 0; y < 170; ++y) {
        for (int x = 0; x < kMonitorHalf; ++x) {
            // The top byte of a 32-bit pixel carries no colour, so it is left out of the
            // comparison.
            const DWORD shown = pixels[y * kMonitorHalf + x] & 0xFFFFFF;
            DWORD expected = 0;
            if (dib.At(kMonitorHalf + x, y) == kWhite) {
                expected = 0xFF00FF;  // the background, as 0x00RRGGBB
            } else {
                const Rgb& colour = kStandardPalette[dib.At(x, y)];
                // Builds the value in the buffer's layout, with red in the upper byte: teal {0,
                // 128, 128} becomes 0x008080.
                expected = (DWORD{colour.red} << 16) | (DWORD{colour.green} << 8) | colour.blue;
            }
            if (shown != expected && ++wrongPixels <= 10) {
                ADD_FAILURE() << std::hex << "pixel " << std::dec << x << "," << y << std::hex << " shows 0x" << shown
                              << ", expected 0x" << expected;
            }
        }
    }
    EXPECT_EQ(0, wrongPixels);
    // A fixed point well inside kScreenArea, x = 90 and y = 70, checked against a literal so that
    // it does not depend on the palette table or on Dib.
    EXPECT_EQ(0x008080u, pixels[70 * kMonitorHalf + 90] & 0xFFFFFF) << "screen centre";

    // The old objects go back first, then the bitmaps and contexts are deleted. The memory behind
    // pixels belongs to the buffer bitmap, so the last read has to come before this point.
    SelectObject(bufferDc, oldBuffer);
    SelectObject(pictureDc, oldPicture);
    DeleteObject(buffer);
    DeleteDC(bufferDc);
    DeleteDC(pictureDc);
    DeleteObject(monitor);
}

// ---------------------------------------------------------------------------------------------------------------
// Corner marks: one raised button frame, and on the face nothing, a black tick, or a dark red dot.

enum class FaceContent { kEmpty, kTick, kDot };

struct MarkCase {
    int id;
    FaceContent content;
};

const MarkCase kMarks[] = {
    {IDB_MARK_DEFAULT, FaceContent::kEmpty},
    {IDB_MARK_NOW, FaceContent::kTick},
    {IDB_MARK_NEVER, FaceContent::kDot},
};

// The order of the tests settles the corners, where two edges meet: (23, 0) and (0, 21) are black,
// (22, 0) and (0, 20) are white, and (22, 20) is dark grey. What is left is the face, x from 1 to
// 21 and y from 1 to 19.
int FrameColour(int x, int y) {
    if (x == 23 || y == 21) {
        return kBlack;
    }
    if (x == 0 || y == 0) {
        return kWhite;
    }
    if (x == 22 || y == 20) {
        return kDarkGrey;
    }
    return -1;  // the face
}

TEST(CornerMarks, EachHasTheRaisedFrameAndItsFace) {
    for (const MarkCase& mark : kMarks) {
        SCOPED_TRACE("bitmap " + std::to_string(mark.id));
        Dib dib;
        ASSERT_TRUE(dib.Load(mark.id));
        ASSERT_TRUE(dib.HasPixels());
        int markPixels = 0;
        for (int y = 0; y < 22; ++y) {
            for (int x = 0; x < 24; ++x) {
                const int colour = dib.At(x, y);
                const int frame = FrameColour(x, y);
                if (frame >= 0) {
                    EXPECT_EQ(frame, colour) << "frame at " << x << "," << y;
                    continue;
                }
                if (colour == kLightGrey) {
                    continue;
                }
                ++markPixels;
                // The colour a mark pixel must have. For the empty face this value is secondary,
                // as the check that follows fails for any pixel that is not light grey.
                const int markColour = mark.content == FaceContent::kDot ? kDarkRed : kBlack;
                EXPECT_NE(FaceContent::kEmpty, mark.content) << "face at " << x << "," << y;
                EXPECT_EQ(markColour, colour) << "face at " << x << "," << y;
            }
        }
        if (mark.content != FaceContent::kEmpty) {
            // The loop only judges the pixels it finds, so a tick or dot that was missing
            // altogether would pass it; this lower bound requires the mark to be there.
            EXPECT_GE(markPixels, 20);
        }
        if (mark.content == FaceContent::kDot) {
            // (11, 10) is the exact centre of the face, halfway between 1 and 21 and between 1 and
            // 19.
            EXPECT_EQ(kDarkRed, dib.At(11, 10)) << "the dot sits in the middle";
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Icons.

#pragma pack(push, 2)
struct IconDirectoryEntry {
    // One entry of an icon group as it is stored in the resource, 14 bytes long. The two-byte
    // packing keeps it at that size; with default packing the struct would be padded to 16 bytes,
    // and the second entry would be read from the wrong place.
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    // The number of the RT_ICON resource that holds this image; the group itself contains no
    // pixels.
    WORD iconId;
};
#pragma pack(pop)

const int kIcons[] = {IDI_PROGRAM, IDI_FRAMEWORK};

// Checks that Windows can deliver each icon at both sizes. LoadImage can scale an image when no
// exact size exists, so the next test looks into the group itself for the two sizes.
TEST(Icons, EachLoadsInBothSizes) {
    for (int id : kIcons) {
        SCOPED_TRACE("icon " + std::to_string(id));
        // LoadIcon returns a shared icon that must not be destroyed, whereas the icons from
        // LoadImage below belong to the test and are destroyed after use.
        HICON big = LoadIconA(OwnModule(), MAKEINTRESOURCEA(id));
        EXPECT_NE(nullptr, big);
        const int sizes[] = {16, 32};
        for (int size : sizes) {
            HICON icon = static_cast<HICON>(
                LoadImageA(OwnModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            ASSERT_NE(nullptr, icon) << "size " << size;
            ICONINFO info = {};
            // GetIconInfo creates two new bitmaps for the caller, which is why both are deleted
            // below in addition to the icon.
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP colour = {};
            GetObjectA(info.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(size, colour.bmWidth);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
    }
}

TEST(Icons, EachGroupHoldsSixteenColourImagesOfSixteenAndThirtyTwoPixels) {
    for (int id : kIcons) {
        SCOPED_TRACE("icon " + std::to_string(id));
        const ResourceBytes group = FindResourceBytes(id, RT_GROUP_ICON);
        ASSERT_NE(nullptr, group.data);
        // The group starts with three words, 6 bytes in all, and the third one, at offset 4, is
        // the number of images.
        ASSERT_GE(group.size, 6u);
        WORD count = 0;
        std::memcpy(&count, group.data + 4, sizeof count);
        ASSERT_EQ(2, count);
        // 6 bytes of header and two entries of 14 make 34 bytes, so both reads in the loop stay
        // inside the resource.
        ASSERT_GE(group.size, 6u + 2u * sizeof(IconDirectoryEntry));
        bool seen16 = false;
        bool seen32 = false;
        for (WORD i = 0; i < count; ++i) {
            IconDirectoryEntry entry = {};
            // The entries lie at offsets 6 and 20.
            std::memcpy(&entry, group.data + 6 + i * sizeof entry, sizeof entry);
            EXPECT_EQ(4, entry.bitCount);
            seen16 = seen16 || (entry.width == 16 && entry.height == 16);
            seen32 = seen32 || (entry.width == 32 && entry.height == 32);
        }
        EXPECT_TRUE(seen16);
        EXPECT_TRUE(seen32);
    }
}

// The program's icon and the framework's come from two resource scripts linked into one program: each group must
// name images of its own, and those images must be there (the linker keeps only one of two images of one number).
TEST(Icons, TheProgramsAndTheFrameworksGroupsNameImagesOfTheirOwn) {
    // Filled in step with images: the same index gives the number of an image and its bytes.
    std::vector<WORD> imageIds;
    std::vector<std::string> images;
    for (int id : kIcons) {
        SCOPED_TRACE("icon " + std::to_string(id));
        const ResourceBytes group = FindResourceBytes(id, RT_GROUP_ICON);
        ASSERT_NE(nullptr, group.data);
        WORD count = 0;
        std::memcpy(&count, group.data + 4, sizeof count);
        ASSERT_GE(group.size, 6u + count * sizeof(IconDirectoryEntry));
        for (WORD i = 0; i < count; ++i) {
            IconDirectoryEntry entry = {};
            std::memcpy(&entry, group.data + 6 + i * sizeof entry, sizeof entry);
            const ResourceBytes image = FindResourceBytes(entry.iconId, RT_ICON);
            ASSERT_NE(nullptr, image.data) << "image " << entry.iconId;
            // The size noted in the group must match the image resource found under that number; a
            // difference would suggest that another image had taken its place.
            EXPECT_EQ(entry.bytesInResource, image.size) << "image " << entry.iconId;
            imageIds.push_back(entry.iconId);
            // The string serves as a container of bytes. The length is passed explicitly, so zero
            // bytes inside the image do not end it.
            images.emplace_back(reinterpret_cast<const char*>(image.data), image.size);
        }
    }
    // Compares each pair once; four images make six pairs. Distinct numbers alone are not enough,
    // so the contents are compared too, which catches one picture stored under two numbers.
    for (size_t i = 0; i < imageIds.size(); ++i) {
        for (size_t j = i + 1; j < imageIds.size(); ++j) {
            EXPECT_NE(imageIds[i], imageIds[j]);
            EXPECT_NE(images[i], images[j]) << "images " << imageIds[i] << " and " << imageIds[j];
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Version block.

struct VersionValueCase {
    const char* name;
    const char* value;
};

const VersionValueCase kVersionValues[] = {
    {"FileDescription", "Veltrix Fractal"},
    {"ProductName", "Veltrix"},
    {"OriginalFilename", "veltrix.scr"},
    {"FileVersion", "1.5"},
    {"ProductVersion", "1.5"},
};

TEST(VersionInfo, NamesTheSaverAndItsVersion) {
    char path[MAX_PATH] = {};
    // The version functions work on a file, not on a loaded module, so the path of the running
    // program is needed first.
    ASSERT_GT(GetModuleFileNameA(OwnModule(), path, sizeof path), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query returns the fixed numeric part. The pointer leads into block, as do the
    // string values below, so block must outlive them and nothing is freed separately.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // The major number is in the high word and the minor in the low one: MAKELONG(5, 1) is
    // 0x00010005, version 1.5, matching the "1.5" in the strings.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(5, 1)), fixed->dwFileVersionMS);
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(5, 1)), fixed->dwProductVersionMS);

    for (const VersionValueCase& expected : kVersionValues) {
        SCOPED_TRACE(expected.name);
        char* value = nullptr;
        UINT length = 0;
        // The strings are filed under a key of language and code page in hexadecimal: 0409 is US
        // English and 04E4 is code page 1252. A version block compiled for another language would
        // not be found under this path.
        const std::string query = std::string("\\StringFileInfo\\040904E4\\") + expected.name;
        ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
        EXPECT_STREQ(expected.value, value);
    }
}

}  // namespace
