// The saver's declared options as the framework keeps them, and their registry form under the saver's own key.
#pragma once

#include <windows.h>

#include "framework/veltrix_options.h"

#include <deque>
#include <string>
#include <vector>

// A copy of the table given to ScrSetOptions, with texts of its own.
struct DeclaredOptions {
    std::string registryKey;
    std::string pageTitle;
    int flags = 0;
    std::vector<ScrOption> options;  // their texts point into texts
    std::deque<std::string> texts;
};

// The table in force, or null when the program declared none.
const DeclaredOptions* CurrentOptions();
// The index of the option of that name (without regard to case), or -1.
int FindOption(const DeclaredOptions& table, const char* name);
// The stored value of each option, in table order, by the reading rules of veltrix_options.h.
std::vector<INT32> ReadOptionValues(const DeclaredOptions& table);
// Stores one value as a REG_DWORD, creating the key when it is missing: ERROR_SUCCESS or the failure.
LONG WriteOptionValue(const DeclaredOptions& table, int index, INT32 value);

// What the registry held under each option before the page first wrote it, so that Cancel can put back exactly that:
// another program's type and size, or no value at all. Only a value still holding what the page last wrote is put
// back: one changed since (by a second sheet, say) is the newer choice and stays.
class OptionOriginals {
public:
    explicit OptionOriginals(size_t count = 0) : originals_(count) {}
    // Takes the stored form of the option unless it was taken already: a value too large to keep (another
    // program's) is not, and Cancel leaves it as the page wrote it. Never throws.
    void Keep(const DeclaredOptions& table, int index);
    void NoteWritten(int index, INT32 value);
    bool Any() const;
    // Puts back what can be, forgets every original, and gives ERROR_SUCCESS or the first failure.
    LONG Restore(const DeclaredOptions& table);
    void Forget();

private:
    struct Original {
        bool kept = false;
        bool lost = false;  // could not be taken: nothing to put back
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
        DWORD written = 0;
    };
    std::vector<Original> originals_;
};
