// A dialog editor of our own, using a custom-control library as editors do: it loads the library named on its
// command line, asks it for the description of its control, lays out a dialog holding that control with its
// default style and size, and reports what it saw as trace lines. Like a real editor it has none of the framework in
// it, and none of the framework's resources.
#include <windows.h>
#include <custcntl.h>

#include <stdarg.h>

#include <string>

#include "support/dialog_template.h"

namespace {

constexpr WORD controlId = 100;

void Report(const char* format, ...) {
    char line[300];
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(line, format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}

std::string Unquoted(const char* text) {
    std::string path = text;
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    return path;
}

}  // namespace

// Exit codes: 0 the dialog was made, 1 no library, 2 no entry, 3 no dialog.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    HMODULE library = LoadLibraryA(Unquoted(commandLine).c_str());
    if (!library) {
        Report("dialog editor: cannot load the library (error %lu)", GetLastError());
        return 1;
    }
    auto describe =
        reinterpret_cast<LPFNCCINFOA>(reinterpret_cast<void (*)()>(GetProcAddress(library, "CustomControlInfoA")));
    if (!describe) {
        Report("dialog editor: no CustomControlInfoA");
        return 2;
    }
    CCINFOA info = {};
    describe(&info);
    Report("dialog editor: described %s at %u x %u", info.szClass, info.cxDefault, info.cyDefault);
    HWND dialog = OpenOneControlDialog(info.szClass, info.flStyleDefault, controlId, 50, 50,
                                       static_cast<WORD>(info.cxDefault), static_cast<WORD>(info.cyDefault));
    if (!dialog) {
        Report("dialog editor: no dialog (error %lu)", GetLastError());
        return 3;
    }
    RECT bounds;
    GetWindowRect(GetDlgItem(dialog, controlId), &bounds);
    Report("dialog editor: placed at %ld x %ld", bounds.right - bounds.left, bounds.bottom - bounds.top);
    DestroyWindow(dialog);
    FreeLibrary(library);
    return 0;
}
