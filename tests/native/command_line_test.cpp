/*
 * Checks how a command line is turned into a run mode with an optional number, and how the integer
 * reader underneath treats its text. Most cases are rows of two tables, each fed through one
 * parameterised test, so new spellings are added as rows. The grammar rows give a whole line,
 * program path included, and the expected mode and number. The scanning rows also state how many
 * characters are used up, since the caller gets back the place where reading stopped.
 */
#include "framework/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// When hasNumber is false the number in the row is only a filler: the test does not compare it.
struct GrammarCase {
    const char* line;
    RunMode mode;
    bool hasNumber;
    uint32_t number;
};

// GoogleTest prints a failing parameter through this operator. The quotes make trailing spaces in
// a line visible.
std::ostream& operator<<(std::ostream& out, const GrammarCase& c) {
    return out << '"' << c.line << '"';
}

class CommandLineGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(CommandLineGrammar, SelectsModeAndNumber) {
    const GrammarCase& c = GetParam();
    ParsedCommandLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.mode, c.mode);
    EXPECT_EQ(parsed.hasNumber, c.hasNumber);
    if (c.hasNumber)
        EXPECT_EQ(parsed.number, c.number);
}

// Only the first letter after the prefix selects the mode, which is why /save means full screen.
// The prefix is an optional minus and then an optional slash, so -/s works and /-s does not. For
// "/p : :  0x4D2" the spaces and colons are skipped and 0x4D2 gives 1234; 02322 is octal, 1024 +
// 192 + 16 + 2, also 1234. Text without a number keeps the mode and only clears hasNumber.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineGrammar,
    ::testing::Values(
        // Nothing after the program path: configuration without a parent.
        GrammarCase{"veltrix.scr", RunMode::ConfigureNoParent, false, 0},
        GrammarCase{"veltrix.scr   ", RunMode::ConfigureNoParent, false, 0},
        GrammarCase{"\"C:\\Program Files\\veltrix.scr\"", RunMode::ConfigureNoParent, false, 0},
        GrammarCase{"\"C:\\Program Files\\veltrix.scr\"    ", RunMode::ConfigureNoParent, false, 0},
        GrammarCase{"", RunMode::ConfigureNoParent, false, 0},
        // The quoted path may hold spaces and letters that look like modes.
        GrammarCase{"\"C:\\my s\\veltrix.scr\" /s", RunMode::FullScreen, false, 0},
        GrammarCase{"\"C:\\unclosed\\veltrix.scr /s", RunMode::Invalid, false, 0},
        GrammarCase{"\"", RunMode::Invalid, false, 0},
        // Every spelling of full screen.
        GrammarCase{"veltrix.scr /S", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr /s", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr -s", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr -/s", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr s", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr /scr", RunMode::FullScreen, false, 0},
        GrammarCase{"veltrix.scr /save", RunMode::FullScreen, false, 0},
        // Only the space separates: a tab is part of the argument, and "//s" has a second slash as its letter.
        GrammarCase{"veltrix.scr\t/s", RunMode::ConfigureNoParent, false, 0},
        GrammarCase{"veltrix.scr //s", RunMode::Invalid, false, 0},
        GrammarCase{"veltrix.scr /-s", RunMode::Invalid, false, 0},
        // Configuration ignores what follows the letter.
        GrammarCase{"veltrix.scr /c", RunMode::Configure, false, 0},
        GrammarCase{"veltrix.scr /c:1234", RunMode::Configure, false, 0},
        GrammarCase{"veltrix.scr C", RunMode::Configure, false, 0},
        // Preview: decimal, hexadecimal, octal, after spaces and colons; l is the same as p.
        GrammarCase{"veltrix.scr /p 1234", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /p:1234", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /p : :  0x4D2", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /P 02322", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /l 1234", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /L1234", RunMode::Preview, true, 1234},
        GrammarCase{"veltrix.scr /p -1", RunMode::Preview, true, 0xFFFFFFFFu},
        GrammarCase{"veltrix.scr /p 12345xyz", RunMode::Preview, true, 12345},
        GrammarCase{"veltrix.scr /p", RunMode::Preview, false, 0},
        GrammarCase{"veltrix.scr /p:", RunMode::Preview, false, 0},
        GrammarCase{"veltrix.scr /p abc", RunMode::Preview, false, 0},
        GrammarCase{"veltrix.scr /p Kalvene", RunMode::Preview, false, 0},
        // Change password: the number is optional.
        GrammarCase{"veltrix.scr /a", RunMode::ChangePassword, false, 0},
        GrammarCase{"veltrix.scr /a 77", RunMode::ChangePassword, true, 77},
        GrammarCase{"veltrix.scr -A:0x10", RunMode::ChangePassword, true, 16},
        // Unknown letters.
        GrammarCase{"veltrix.scr /x", RunMode::Invalid, false, 0},
        GrammarCase{"veltrix.scr /?", RunMode::Invalid, false, 0},
        GrammarCase{"veltrix.scr -", RunMode::Invalid, false, 0},
        GrammarCase{"veltrix.scr /", RunMode::Invalid, false, 0},
        GrammarCase{"veltrix.scr -/", RunMode::Invalid, false, 0}));

TEST(CommandLineGrammar, ModeTextStartsAtTheLetter) {
    ParsedCommandLine parsed = ParseCommandLine("\"C:\\x y\\veltrix.scr\" -/pKalvene extra");
    // The text is worth comparing only if the mode was recognised, so this check ends the test on
    // failure.
    ASSERT_EQ(parsed.mode, RunMode::Preview);
    EXPECT_STREQ(parsed.modeText, "pKalvene extra");
}

// Null differs from the empty line, which the table above expects to mean configuration without a
// parent.
TEST(CommandLineGrammar, NullLineIsInvalid) {
    EXPECT_EQ(ParseCommandLine(nullptr).mode, RunMode::Invalid);
}

// The consumed count includes leading white space: "  \t15 rest" uses three blanks and two digits,
// hence 5. For rows with read false, value and consumed are not looked at.
struct ScanCase {
    const char* text;
    bool read;
    int32_t value;
    size_t consumed;
};

class ScanIntegerLikeScanf : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanIntegerLikeScanf, ReadsLikePercentI) {
    const ScanCase& c = GetParam();
    // No row expects -777, so a target that was left alone can be told from one set to zero.
    int32_t value = -777;
    const char* end = nullptr;
    EXPECT_EQ(ScanInteger(c.text, &value, &end), c.read) << c.text;
    if (c.read) {
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text;
    } else {
        EXPECT_EQ(value, -777) << "an unread number leaves the target alone";
    }
}

// The base follows the prefix, and reading stops at the first character that does not fit it: "08"
// is an octal 0 that stops before the 8, and "0x" without a hexadecimal digit counts as the single
// character 0. Values wrap modulo 2 to the 32nd, so 4294967295 reads as -1 and 4294967296 as 0. A
// sign must be followed directly by a digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScanIntegerLikeScanf,
    ::testing::Values(ScanCase{"15", true, 15, 2}, ScanCase{"  \t15 rest", true, 15, 5}, ScanCase{"010", true, 8, 3},
                      ScanCase{"0x1E", true, 30, 4}, ScanCase{"0X1e", true, 30, 4}, ScanCase{"-5", true, -5, 2},
                      ScanCase{"+7", true, 7, 2}, ScanCase{"0", true, 0, 1}, ScanCase{"08", true, 0, 1},
                      ScanCase{"0x", true, 0, 1}, ScanCase{"0xg", true, 0, 1}, ScanCase{"4294967295", true, -1, 10},
                      ScanCase{"4294967296", true, 0, 10}, ScanCase{"abc", false, 0, 0}, ScanCase{"", false, 0, 0},
                      ScanCase{"-", false, 0, 0}, ScanCase{"- 5", false, 0, 0}));

}  // namespace
