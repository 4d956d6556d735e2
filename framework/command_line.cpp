// Reading the command line: the program path is skipped, then the mode letter and the window number after it.
#include "framework/command_line.h"

namespace {

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Anything that is no digit, the terminating null included, gives 99. That is above every base
// used here, so one comparison with the base ends a scan.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Skips the program path: a quoted path runs to its closing quote, an unquoted one to the first space.
const char* SkipProgramPath(const char* line) {
    if (*line == '"') {
        const char* cursor = line + 1;
        while (*cursor && *cursor != '"') ++cursor;
        // A missing closing quote gives null, on which ParseCommandLine returns its default
        // Invalid result.
        return *cursor == '"' ? cursor + 1 : nullptr;
    }
    while (*line && *line != ' ') ++line;
    return line;
}

const char* SkipSpaces(const char* text) {
    while (*text == ' ') ++text;
    return text;
}

const char* SkipSpacesAndColons(const char* text) {
    while (*text == ' ' || *text == ':') ++text;
    return text;
}

// Without a readable number, hasNumber stays false and the mode already set by the caller stands.
void ReadWindowNumber(const char* afterLetter, ParsedCommandLine& parsed) {
    const char* argument = SkipSpacesAndColons(afterLetter);
    int32_t number = 0;
    if (*argument && ScanInteger(argument, &number)) {
        parsed.hasNumber = true;
        parsed.number = static_cast<uint32_t>(number);
    }
}

}  // namespace

bool ScanInteger(const char* text, int32_t* value, const char** end) {
    const char* cursor = text;
    while (IsScanSpace(*cursor)) ++cursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';

    unsigned base = 10;
    const char* digits = cursor;
    // The prefix counts only with a hexadecimal digit after it: "0x1F" gives 31, while "0xg" is
    // read as octal 0 and stops at the x.
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X') && DigitValue(cursor[2]) < 16) {
        base = 16;
        digits = cursor + 2;
    } else if (cursor[0] == '0') {
        // The leading 0 stays among the digits, so a lone "0" still counts as a number; "010"
        // gives 8.
        base = 8;
    }
    uint32_t magnitude = 0;
    const char* scan = digits;
    while (DigitValue(*scan) < static_cast<int>(base)) {
        // Unsigned arithmetic makes overflow wrap: "4294967295" is stored as -1, and
        // ReadWindowNumber's cast turns it back into 4294967295.
        magnitude = magnitude * base + static_cast<uint32_t>(DigitValue(*scan));
        ++scan;
    }
    // On failure neither *value nor *end is written.
    if (scan == digits)
        return false;
    if (value)
        *value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    if (end)
        *end = scan;
    return true;
}

ParsedCommandLine ParseCommandLine(const char* line) {
    ParsedCommandLine parsed;
    if (!line)
        return parsed;
    const char* cursor = SkipProgramPath(line);
    if (!cursor)
        return parsed;
    cursor = SkipSpaces(cursor);
    if (!*cursor) {
        parsed.mode = RunMode::ConfigureNoParent;
        return parsed;
    }
    // One dash and then one slash may precede the letter: "-/s" is accepted, but "/-s" ends in the
    // default case.
    if (*cursor == '-')
        ++cursor;
    if (*cursor == '/')
        ++cursor;
    parsed.modeText = cursor;
    switch (*cursor) {
        case 'S':
        case 's':
            parsed.mode = RunMode::FullScreen;
            break;
        case 'P':
        case 'p':
        case 'L':
        case 'l':
            parsed.mode = RunMode::Preview;
            // Only the first letter selects the mode, so "preview" is also a Preview, with
            // hasNumber false because "review" holds no leading digit.
            ReadWindowNumber(cursor + 1, parsed);
            break;
        case 'A':
        case 'a':
            parsed.mode = RunMode::ChangePassword;
            ReadWindowNumber(cursor + 1, parsed);
            break;
        case 'C':
        case 'c':
            parsed.mode = RunMode::Configure;
            break;
        default:
            parsed.modeText = nullptr;
            break;
    }
    return parsed;
}
