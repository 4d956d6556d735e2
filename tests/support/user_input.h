// Input as a user gives it, through the system's input queue.
#pragma once

#include <windows.h>

// Presses and releases a key.
void PressKey(WORD key);
// Presses and releases the left mouse button where the pointer is.
void ClickLeft();
