/*
 * Checks the rules that decide whether a saver's option table is usable and what value an option
 * takes when it is read, stored or typed. The functions under test are handed tables, bytes and
 * text directly, so no registry or window is involved. Four shared sample options, one of each
 * kind, run through most of the tests, and each test walks a list of cases under a SCOPED_TRACE
 * that names the failing one. The reading test chains two steps: StoredOptionBits turns raw data
 * into a 32-bit number, then OptionValueFromStored fits that number to the option.
 */
#include "framework/option_rules.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// The default 5 differs from both ends of the range, so a result shows which rule produced it: 5
// means the stored value was not usable, while 50 or -10 means it was held to an end.
const ScrOption speed = ScrNumberOption("Speed", "&Speed", 5, -10, 50);
const ScrOption sweep = ScrFlagOption("Sweep", "S&weep", 1);
// The list ends at an empty string: the written \0 closes "Star" and the literal's own terminator
// supplies the empty string. Default 1 keeps a fallback apart from a plain 0.
const ScrOption shape = ScrChoiceOption("Shape", "S&hape", 1, "Square\0Circle\0Star\0");
const ScrOption tint = ScrColourOption("Tint", "&Tint", 0x0080FF);

// The options are copied into the case, but their names, labels and choices stay pointers, so the
// strings behind them must live as long as the cases.
struct TableCase {
    const char* label;
    const char* key;
    const char* title;
    std::vector<ScrOption> options;
    int flags;
    const char* fault;  // null: the table is usable
};

TEST(OptionTable, IsUsableOnlyWhenEveryOptionCanBeStoredAndShown) {
    const std::string longName(256, 'n');
    const ScrOption kinds[] = {speed, sweep, shape, tint};
    // All twelve names are in place before any c_str() is taken, because a growing vector moves
    // its strings and would leave earlier pointers dangling.
    std::vector<std::string> names;
    for (int index = 0; index < 12; ++index) names.push_back("Option " + std::to_string(index));
    std::vector<ScrOption> twelve;
    // The kinds repeat every four rows while the names stay distinct, so the rule against equal
    // names cannot be what refuses these tables.
    for (int index = 0; index < 12; ++index) {
        twelve.push_back(kinds[index % 4]);
        twelve.back().name = names[index].c_str();
    }
    // The copy shares the name pointers of the twelve. The added option is valid by itself, which
    // leaves the count as the only fault.
    std::vector<ScrOption> thirteen = twelve;
    thirteen.push_back(ScrFlagOption("One more", "", 0));
    std::vector<ScrOption> six(twelve.begin(), twelve.begin() + 6);
    const TableCase cases[] = {
        {"one of each kind", "Software\\Saver", "Saver", {speed, sweep, shape, tint}, 0, nullptr},
        {"empty label and title", "Software\\Saver", "", {ScrFlagOption("On", "", 0)}, 0, nullptr},
        {"twelve without the preview", "Software\\Saver", "Saver", twelve, 0, nullptr},
        {"thirteen", "Software\\Saver", "Saver", thirteen, 0, "the table has more options than the page holds"},
        {"six beside the preview", "Software\\Saver", "Saver", six, SCR_OPTIONS_PREVIEW,
         "the table has more options than the page holds"},
        {"an unknown flag",
         "Software\\Saver",
         "Saver",
         {speed},
         2,
         "the flags hold a bit that is not SCR_OPTIONS_PREVIEW"},
        {"no key", "", "Saver", {speed}, 0, "the registry key is empty or starts with a backslash"},
        {"a key from the root",
         "\\Software",
         "Saver",
         {speed},
         0,
         "the registry key is empty or starts with a backslash"},
        {"no title", "Software\\Saver", nullptr, {speed}, 0, "the page has no title"},
        {"no options", "Software\\Saver", "Saver", {}, 0, "the table has no options"},
        {"a nameless option", "Software\\Saver", "Saver", {ScrFlagOption("", "x", 0)}, 0, "an option has no name"},
        {"a name too long",
         "Software\\Saver",
         "Saver",
         {ScrFlagOption(longName.c_str(), "x", 0)},
         0,
         "an option's name is longer than 255 characters"},
        {"no label", "Software\\Saver", "Saver", {ScrFlagOption("On", nullptr, 0)}, 0, "an option has no label"},
        {"one name in two cases",
         "Software\\Saver",
         "Saver",
         {speed, ScrFlagOption("SPEED", "x", 0)},
         0,
         "two options have the same name"},
        {"a range upside down",
         "Software\\Saver",
         "Saver",
         {ScrNumberOption("N", "n", 0, 5, -5)},
         0,
         "a number's minimum is above its maximum"},
        {"a default above the range",
         "Software\\Saver",
         "Saver",
         {ScrNumberOption("N", "n", 6, 0, 5)},
         0,
         "a number's default is outside its range"},
        {"a one-value range", "Software\\Saver", "Saver", {ScrNumberOption("N", "n", 3, 3, 3)}, 0, nullptr},
        {"a flag default of 2",
         "Software\\Saver",
         "Saver",
         {ScrFlagOption("F", "f", 2)},
         0,
         "a flag's default is neither 0 nor 1"},
        {"no choices",
         "Software\\Saver",
         "Saver",
         {ScrChoiceOption("C", "c", 0, nullptr)},
         0,
         "a choice has no list of choices"},
        {"an empty list",
         "Software\\Saver",
         "Saver",
         {ScrChoiceOption("C", "c", 0, "")},
         0,
         "a choice has no list of choices"},
        {"a default past the list",
         "Software\\Saver",
         "Saver",
         {ScrChoiceOption("C", "c", 3, "a\0b\0c\0")},
         0,
         "a choice's default is not one of its choices"},
        {"a colour beyond 24 bits",
         "Software\\Saver",
         "Saver",
         {ScrColourOption("T", "t", 0x1000000)},
         0,
         "a colour's default is above 0xFFFFFF"},
        {"an unknown kind",
         "Software\\Saver",
         "Saver",
         {{"K", 9, 0, "k", 0, 0, nullptr}},
         0,
         "an option's kind is none of SCR_OPTION_NUMBER, _FLAG, _CHOICE and _COLOUR"},
    };
    for (const TableCase& test : cases) {
        SCOPED_TRACE(test.label);
        // The count travels beside the pointer, so the table without options is passed as count 0
        // and its data pointer has no meaning.
        const char* fault = OptionTableFault(test.key, test.title, test.options.data(),
                                             static_cast<int>(test.options.size()), test.flags);
        // EXPECT_STREQ takes two null pointers as equal and a null as different from any text, so
        // one check covers usable and refused tables alike.
        EXPECT_STREQ(fault, test.fault);
    }
}

// An index runs from 0 to count - 1: with three choices, 2 gives "Star", while 3 and -1 give null
// rather than reading beyond the list.
TEST(OptionChoices, AreCountedAndFoundInTheirList) {
    EXPECT_EQ(ChoiceCount("Square\0Circle\0Star\0"), 3);
    EXPECT_EQ(ChoiceCount(""), 0);
    EXPECT_EQ(ChoiceCount(nullptr), 0);
    EXPECT_STREQ(ChoiceText(shape.choices, 0), "Square");
    EXPECT_STREQ(ChoiceText(shape.choices, 2), "Star");
    EXPECT_EQ(ChoiceText(shape.choices, 3), nullptr);
    EXPECT_EQ(ChoiceText(shape.choices, -1), nullptr);
    // A list longer than any option may have is counted no further than one past the most.
    std::string longList;
    // Each entry is "x" with its own terminator, and c_str() adds the final one that ends the
    // list. The check needs mostChoices to stay below 100, or the list would no longer be longer
    // than the limit.
    for (int index = 0; index < 100; ++index) longList += std::string("x") + '\0';
    EXPECT_EQ(ChoiceCount(longList.c_str()), mostChoices + 1);
}

// The data is the raw bytes as stored, and value is what the option must finally read as after
// both steps.
struct StoredCase {
    const char* label;
    const ScrOption* option;
    StoredForm form;
    std::vector<unsigned char> data;
    int32_t value;
};

// The terminator is counted in, as string data in the registry normally carries it.
std::vector<unsigned char> Text(const char* text) {
    return std::vector<unsigned char>(text, text + strlen(text) + 1);
}

// Lowest byte first, as a DWORD lies in the registry: 30 becomes 1E 00 00 00, and 0xFFFFFFF6,
// which is -10 as a signed number, becomes F6 FF FF FF.
std::vector<unsigned char> Dword(uint32_t value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

TEST(StoredOption, ReadsAsTheFrameworksSettingsAndHoldsToTheOptionsValues) {
    const StoredCase cases[] = {
        {"number missing", &speed, StoredForm::missing, {}, 5},
        {"number stored", &speed, StoredForm::data, Dword(30), 30},
        {"number negative", &speed, StoredForm::data, Dword(0xFFFFFFF6u), -10},
        {"number above the range", &speed, StoredForm::data, Dword(51), 50},
        {"number below the range", &speed, StoredForm::data, Dword(0xFFFFFFF5u), -10},
        {"number as decimal text", &speed, StoredForm::text, Text(" 42 "), 42},
        {"number as negative text", &speed, StoredForm::text, Text("-3"), -3},
        {"number as text beyond 32 bits", &speed, StoredForm::text, Text("4294967296"), 5},
        {"number as other text", &speed, StoredForm::text, Text("abc"), 5},
        {"number as hexadecimal text", &speed, StoredForm::text, Text("0x10"), 5},
        {"number as one byte", &speed, StoredForm::data, {7}, 7},
        {"number as five bytes", &speed, StoredForm::data, {7, 0, 0, 0, 0}, 5},
        {"number as no bytes", &speed, StoredForm::data, {}, 0},
        {"flag off", &sweep, StoredForm::data, Dword(0), 0},
        {"flag any other number", &sweep, StoredForm::data, Dword(7), 1},
        {"flag as text", &sweep, StoredForm::text, Text("0"), 0},
        {"choice in the list", &shape, StoredForm::data, Dword(2), 2},
        {"choice past the list", &shape, StoredForm::data, Dword(3), 1},
        {"choice negative", &shape, StoredForm::data, Dword(0xFFFFFFFFu), 1},
        {"choice as text", &shape, StoredForm::text, Text("0"), 0},
        {"colour", &tint, StoredForm::data, Dword(0x00FF00), 0x00FF00},
        {"colour beyond 24 bits", &tint, StoredForm::data, Dword(0x01000000), 0x0080FF},
    };
    for (const StoredCase& test : cases) {
        SCOPED_TRACE(test.label);
        uint32_t bits = 0;
        // Present with no bytes is not the same as missing: an empty value reads as 0, whereas a
        // missing one gives the default 5.
        bool present = StoredOptionBits(test.form, test.data.data(), test.data.size(), &bits);
        EXPECT_EQ(OptionValueFromStored(*test.option, present, bits), test.value);
    }
}

// Writing follows the same split as reading: numbers are held to the range and flags become 0 or
// 1, while a choice or colour outside its values is refused instead of being replaced by the
// default.
TEST(StoredOption, IsWrittenHeldToItsRangeAndRefusedOutsideItsValues) {
    struct Case {
        const ScrOption* option;
        int32_t given;
        bool stored;
        int32_t value;
    };
    const Case cases[] = {
        {&speed, 60, true, 50},       {&speed, -60, true, -10}, {&speed, 7, true, 7},
        {&sweep, 5, true, 1},         {&sweep, 0, true, 0},     {&shape, 2, true, 2},
        {&shape, 3, false, 0},        {&shape, -1, false, 0},   {&tint, 0xFFFFFF, true, 0xFFFFFF},
        {&tint, 0x1000000, false, 0}, {&tint, -1, false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.option->name) + " " + std::to_string(test.given));
        // The refused cases expect this 0 to be still there afterwards.
        int32_t value = 0;
        EXPECT_EQ(OptionValueToStore(*test.option, test.given, &value), test.stored);
        EXPECT_EQ(value, test.value);
    }
}

// Typed text is held to the range however many digits it has, so twenty nines give 50. Stored text
// differs: one beyond 32 bits counts as no number and gives the default.
TEST(TypedOptionNumber, IsOneDecimalNumberHeldToTheRange) {
    struct Case {
        const char* text;
        bool read;
        int32_t value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"  -4\t", true, -4},
        {"+9", true, 9},
        {"0012", true, 12},
        {"51", true, 50},
        {"-11", true, -10},
        {"99999999999999999999", true, 50},
        {"-99999999999999999999", true, -10},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"1 2", false, 0},
        {"12x", false, 0},
        {"0x1E", false, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("\"") + test.text + "\"");
        // A marker far outside the range of Speed, so a failed read that still wrote to the output
        // would show.
        int32_t value = 0x5A5A5A5A;
        EXPECT_EQ(ReadTypedOptionNumber(speed, test.text, &value), test.read);
        EXPECT_EQ(value, test.read ? test.value : 0x5A5A5A5A);
    }
}

}  // namespace
