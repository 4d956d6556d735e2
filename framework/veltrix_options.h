// A saver's own settings declared in one table: the framework stores them under the saver's registry key, puts a
// page for them on the configuration sheet beside the General page, and tells the saver's windows when the user
// changes them there. No registry code and no dialog of the saver's own.
//
//     const ScrOption options[] = {
//         ScrChoiceOption("Colour", "&Colour", 0, "Red\0Green\0Blue\0"),
//         ScrColourOption("Custom Colour", "C&ustom colour", 0x0080FF),  // 0x00BBGGRR, as RGB() makes it
//         ScrNumberOption("Step Time", "&Milliseconds per step", 40, 10, 1000),
//         ScrFlagOption("Sweep", "&Sweeping line", 1),
//     };
//     ScrSetOptions("Software\\My Company\\My Saver", "My Saver", options, 4, SCR_OPTIONS_PREVIEW);
//     ...
//     int colour = ScrGetOption("Colour");
//
// Free of system headers: veltrix.h includes it, and the framework's platform-free rules use it as it stands.
#pragma once

#include <stdint.h>

// The kinds of option, and the control that edits each on the page.
enum : int {
    SCR_OPTION_NUMBER = 1,  // a whole number from minimum to maximum: an edit box with arrows
    SCR_OPTION_FLAG = 2,    // on (1) or off (0): a check box
    SCR_OPTION_CHOICE = 3,  // the index of one of the texts of choices, from 0: a drop-down list
    SCR_OPTION_COLOUR = 4   // a colour 0x00BBGGRR (a COLORREF from RGB()): a button that opens the colour dialog
};

struct ScrOption {
    const char* name;      // the registry value under the saver's key (at most 255 characters), and its name here
    int kind;              // SCR_OPTION_...
    int32_t defaultValue;  // the value while none is stored, or when what is stored cannot be read
    const char* label;     // the text beside its control (a check box's own text); & marks the access key
    int32_t minimum;       // numbers only: the lowest and the highest value, both allowed
    int32_t maximum;
    const char* choices;  // choices only: each text ended by \0 and the list by one more ("Red\0Green\0")
};

constexpr ScrOption ScrNumberOption(const char* name, const char* label, int32_t defaultValue, int32_t minimum,
                                    int32_t maximum) {
    return {name, SCR_OPTION_NUMBER, defaultValue, label, minimum, maximum, nullptr};
}
constexpr ScrOption ScrFlagOption(const char* name, const char* label, int32_t defaultValue) {
    return {name, SCR_OPTION_FLAG, defaultValue, label, 0, 1, nullptr};
}
constexpr ScrOption ScrChoiceOption(const char* name, const char* label, int32_t defaultValue, const char* choices) {
    return {name, SCR_OPTION_CHOICE, defaultValue, label, 0, 0, choices};
}
constexpr ScrOption ScrColourOption(const char* name, const char* label, int32_t defaultValue) {
    return {name, SCR_OPTION_COLOUR, defaultValue, label, 0, 0xFFFFFF, nullptr};
}

// Flags of ScrSetOptions.
enum : int {
    SCR_OPTIONS_PREVIEW = 1  // the page shows the running saver in a monitor above the options
};

// Sent to the saver's preview windows in monitors under the sheet (the page's own monitor among them) and, in active
// configuration, to the full-screen saver under it, after each change the user makes on the options page: wParam
// the index in the table of the option that changed, or SCR_ALL_OPTIONS when Cancel has put back what was stored;
// lParam 0. The new values are already stored: read them with ScrGetOption. DefSaverProc does nothing with it.
enum : unsigned { SCRM_OPTIONSCHANGED = 0x8005 };
enum : unsigned { SCR_ALL_OPTIONS = 0xFFFFFFFFu };

// Declares the saver's options, before its run entry. registryKey is under HKEY_CURRENT_USER, pageTitle the title
// of the page's tab. The table is copied (texts included). The page holds at most SCR_MAX_OPTIONS options, or
// SCR_MAX_OPTIONS_WITH_PREVIEW with SCR_OPTIONS_PREVIEW. A table that cannot be used (a name missing or used
// twice, a kind unknown, a default outside its range, an empty list of choices, too many options, ...) installs
// nothing and gives 0, with the reason traced and shown in a "Programming error" box when debugTrace is on; a
// usable one replaces any earlier and gives 1. Called during a run it changes nothing and gives 0.
enum : int { SCR_MAX_OPTIONS = 12, SCR_MAX_OPTIONS_WITH_PREVIEW = 5 };
int ScrSetOptions(const char* registryKey, const char* pageTitle, const ScrOption* options, int count, int flags);
// The stored value of a declared option, read as the framework's own settings are read: a REG_DWORD (or any data of
// at most 4 bytes) as its number, a string holding a decimal number as that number; then a number held to its
// range, a flag as 0 or 1, a choice outside its list or a colour beyond 0xFFFFFF as the default. Missing or
// unreadable data gives the default; a name not declared gives 0.
int32_t ScrGetOption(const char* name);
// Stores a value of a declared option as a REG_DWORD: a number held to its range, a flag as 0 or 1; a choice or
// colour outside its values is refused. 1 when stored, 0 when not (a name not declared, a value refused, a key that
// cannot be written).
int ScrSetOption(const char* name, int32_t value);
