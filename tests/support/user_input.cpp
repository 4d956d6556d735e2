#include "support/user_input.h"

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

void ClickInMiddleOf(const RECT& place, DWORD pressFlag) {
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ClickButton(pressFlag);
}
