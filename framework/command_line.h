// The screen saver's command-line grammar, free of platform calls so it can be tested and fuzzed natively.
#pragma once

#include <stdint.h>

enum class RunMode {
    Invalid,            // unclosed quote, unknown letter, preview without a usable number: exit code 2
    FullScreen,         // S
    Preview,            // P or L
    ChangePassword,     // A
    Configure,          // C: owned by the foreground window
    ConfigureNoParent,  // nothing after the program path
};

struct ParsedCommandLine {
    RunMode mode = RunMode::Invalid;
    const char* modeText = nullptr;  // the text from the mode letter onwards (the preview program's name is in it)
    bool hasNumber = false;          // a window number followed the letter (after spaces and colons)
    uint32_t number = 0;
};

// What the line asks for. For a preview, Invalid means "no number"; the caller first offers modeText to the
// external preview program, so it also gets modeText with a Preview result whose hasNumber is false.
ParsedCommandLine ParseCommandLine(const char* line);

// Reads an integer the way the C format "%i" does: leading white space, an optional sign, then hexadecimal after
// 0x, octal after a leading 0, else decimal. Out-of-range values wrap to 32 bits. Returns false when no digit was
// read; *end (optional) receives the first character after the number.
bool ScanInteger(const char* text, int32_t* value, const char** end = nullptr);
