// Feeds arbitrary command lines to the grammar: it must never read past the text or misbehave arithmetically.
#include "framework/command_line.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    ParsedCommandLine parsed = ParseCommandLine(line.data());
    if (parsed.modeText) {
        // The mode text must point into the line.
        if (parsed.modeText < line.data() || parsed.modeText >= line.data() + line.size())
            __builtin_trap();
        (void)strlen(parsed.modeText);
    }
    int32_t value = 0;
    const char* end = nullptr;
    if (ScanInteger(line.data(), &value, &end) && (end < line.data() || end > line.data() + line.size() - 1)) {
        __builtin_trap();
    }
    return 0;
}
