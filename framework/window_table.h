// What a window of this process keeps about itself, kept in this process. Any program of the same user can change
// another program's window words and properties (SetWindowLong(GWL_USERDATA), SetProp): a pointer kept there can be
// replaced by any number, and the window procedure that follows it crashes at the forged address, or, given 0,
// carries on as a window without its state. A table in the process answers only what the process put in it.
// Touched only on the thread of the windows it holds.
#pragma once

#include <windows.h>

#include "framework/plain_array.h"

template <typename Value>
class WindowTable {
public:
    // False when there was no room for it: the window then has none.
    bool Set(HWND window, Value* value) {
        for (size_t index = 0; index < entries_.Size(); ++index) {
            if (entries_[index].window == window) {
                entries_[index].value = value;
                return true;
            }
        }
        return entries_.Append(Entry{window, value});
    }
    Value* Get(HWND window) const {
        for (const Entry& entry : entries_) {
            if (entry.window == window)
                return entry.value;
        }
        return nullptr;
    }
    // Takes the window's value out of the table and hands it back (none when it had none).
    Value* Take(HWND window) {
        for (size_t index = 0; index < entries_.Size(); ++index) {
            if (entries_[index].window == window) {
                Value* value = entries_[index].value;
                entries_.RemoveAt(index);
                return value;
            }
        }
        return nullptr;
    }

private:
    struct Entry {
        HWND window;
        Value* value;
    };
    PlainArray<Entry> entries_;
};
