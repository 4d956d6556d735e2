// The cursor the framework's own windows show.
#pragma once

#include <windows.h>

// The system's arrow cursor, asked for by its ANSI name: IDC_ARROW is a wide name where UNICODE is defined.
inline HCURSOR LoadArrowCursor() {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
}
