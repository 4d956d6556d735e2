// Libraries the program talks to but does not contain (the password provider and service, the hot-corner agents).
#pragma once

#include <windows.h>

#include "framework/handles.h"

// Loads the library of that file name from the program's own folder, else from the system folder, each by its
// full path; null when neither folder has it. The current directory and the search path are never looked at: a
// library of the same name left wherever the saver was started from must not be run.
HMODULE LoadOutsideLibrary(const char* fileName);

// Holds a library loaded by LoadOutsideLibrary for the length of a scope (FreeLibrary at its end).
class OutsideLibrary : public LoadedLibrary {
public:
    explicit OutsideLibrary(const char* fileName) : LoadedLibrary(LoadOutsideLibrary(fileName)) {}
    // The library's entry of that name, null when it has none or the library did not load.
    FARPROC Entry(const char* entryName) const { return get() ? GetProcAddress(get(), entryName) : nullptr; }
    // The same entry as the function type the library's documentation gives it (through the generic function
    // pointer type, which the compiler accepts as a cast between any two function types).
    template <typename Function>
    Function EntryAs(const char* entryName) const {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(Entry(entryName)));
    }
};
