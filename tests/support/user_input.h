// Input as a user gives it, through the system's input queue.
#pragma once

#include <windows.h>

// Presses and releases a key.
void PressKey(WORD key);
// Presses and releases the left mouse button where the pointer is.
void ClickLeft();
// Presses and releases a mouse button where the pointer is: its press flag (MOUSEEVENTF_LEFTDOWN, _RIGHTDOWN or
// _MIDDLEDOWN) names it.
void ClickButton(DWORD pressFlag);
// Puts the pointer at a point and waits (about a second at most) until the system reports it there steadily: a late
// pointer event from before the move would otherwise move it back.
void SettlePointerAt(int x, int y);
// Moves the pointer to the middle of a screen rectangle, once it is there, and clicks the button there.
void ClickInMiddleOf(const RECT& place, DWORD pressFlag);
