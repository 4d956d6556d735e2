// The saver's declared options as the framework keeps them, and their registry form under the saver's own key.
#pragma once

#include <windows.h>

#include "framework/plain_array.h"
#include "framework/veltrix_options.h"

#include <memory>
#include <new>

// A copy of the table given to ScrSetOptions, with texts of its own. Kept in the framework's plain arrays rather
// than the C++ library's strings and containers, which would bring some 130 KB into every saver.
struct DeclaredOptions {
    DeclaredOptions() = default;
    DeclaredOptions(const DeclaredOptions&) = delete;
    DeclaredOptions& operator=(const DeclaredOptions&) = delete;
    ~DeclaredOptions() {
        for (size_t index = 0; index < texts.Size(); ++index) delete[] texts[index];
    }

    const char* registryKey = nullptr;  // in texts
    const char* pageTitle = nullptr;    // in texts
    int flags = 0;
    PlainArray<ScrOption> options;  // their texts point into texts
    PlainArray<char*> texts;        // the copies, owned
};

// The table in force, or null when the program declared none.
const DeclaredOptions* CurrentOptions();
// The index of the option of that name (without regard to case), or -1.
int FindOption(const DeclaredOptions& table, const char* name);
// The stored value of each option, in table order, by the reading rules of veltrix_options.h; false when there is
// no memory for them.
bool ReadOptionValues(const DeclaredOptions& table, PlainArray<INT32>* values);
// Stores one value as a REG_DWORD, creating the key when it is missing: ERROR_SUCCESS or the failure.
LONG WriteOptionValue(const DeclaredOptions& table, int index, INT32 value);

// What the registry held under each option before the page first wrote it, so that Cancel can put back exactly that:
// another program's type and size, or no value at all. Only a value still holding what the page last wrote is put
// back: one changed since (by a second sheet, say) is the newer choice and stays.
class OptionOriginals {
public:
    // Without memory for count originals there are none, and nothing is kept.
    explicit OptionOriginals(size_t count = 0)
        : originals_(count ? new (std::nothrow) Original[count] : nullptr), count_(originals_ ? count : 0) {}
    // Takes the stored form of the option unless it was taken already: a value too large to keep (another
    // program's) is not, and Cancel leaves it as the page wrote it. Never throws.
    void Keep(const DeclaredOptions& table, int index);
    void NoteWritten(int index, INT32 value);
    bool Any() const;
    // Puts back what can be, forgets every original, and gives ERROR_SUCCESS or the first failure.
    LONG Restore(const DeclaredOptions& table);
    void Forget();
    // How many originals there is room for: fewer than asked when there was no memory for them.
    size_t Count() const { return count_; }

private:
    struct Original {
        bool kept = false;
        bool lost = false;  // could not be taken: nothing to put back
        bool present = false;
        DWORD type = 0;
        PlainArray<BYTE> data;
        DWORD written = 0;
    };
    std::unique_ptr<Original[]> originals_;
    size_t count_;
};
