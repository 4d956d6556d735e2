#include "support/user_input.h"

#include "support/pump.h"

void PressKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void ClickLeft() {
    ClickButton(MOUSEEVENTF_LEFTDOWN);
}

void ClickButton(DWORD pressFlag) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = pressFlag;
    inputs[1] = inputs[0];
    // Each button's release flag is the one after its press flag.
    inputs[1].mi.dwFlags = pressFlag << 1;
    SendInput(2, inputs, sizeof(INPUT));
}

void SettlePointerAt(int x, int y) {
    SetCursorPos(x, y);
    int steady = 0;
    for (int attempt = 0; attempt < 100 && steady < 5; ++attempt) {
        PumpQueuedMessages();
        Sleep(10);
        POINT cursor;
        GetCursorPos(&cursor);
        if (cursor.x == x && cursor.y == y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(x, y);
        }
    }
}

namespace {

// An absolute position as SendInput takes it: 0 to 65535 across the primary screen, rounded up so that the system's
// scaling back (rounding down) gives the very pixel.
LONG AbsoluteInputCoordinate(int pixel, int screenSize) {
    return static_cast<LONG>((static_cast<LONGLONG>(pixel) * 65536 + screenSize - 1) / screenSize);
}

}  // namespace

void ClickInMiddleOf(const RECT& place, DWORD pressFlag) {
    const int x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
    SettlePointerAt(x, y);
    // The press and the release carry the point as well: a pointer event from before the move that the system
    // reads only now would put the pointer back where it was, and the click would land there.
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dx = AbsoluteInputCoordinate(x, GetSystemMetrics(SM_CXSCREEN));
    inputs[0].mi.dy = AbsoluteInputCoordinate(y, GetSystemMetrics(SM_CYSCREEN));
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | pressFlag;
    inputs[1] = inputs[0];
    inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (pressFlag << 1);
    SendInput(2, inputs, sizeof(INPUT));
}
