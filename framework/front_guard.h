// Another program can take the front from the full-screen saver at any moment, and what the user types goes to it
// until the saver has the front back. The saver's own thread takes it back when it hears of the loss, but it hears
// of it only between frames, and not at all while the password provider runs on it: a provider that hangs without
// reading its messages leaves the front to whichever program takes it. So a thread of its own watches the front for
// the whole full-screen run and gives it back to the saver (or to the provider's prompt, a window of this process)
// as soon as another program has it. The system then queues the keys for the saver's thread, whatever that thread
// is doing. The loss still counts as a deactivation: the saver is asked to close (with the password if one is
// needed), so that a saver without a password ends for the program that came up, as it always did.
#pragma once

#include <windows.h>

// From the full-screen window's WM_CREATE to its WM_DESTROY; only a window that holds the screen is guarded, and
// one at a time.
void StartGuardingTheFront(HWND saverWindow);
void StopGuardingTheFront(HWND saverWindow);
// While the configuration is open over the saver (active configuration) the user may go to other programs from it
// (its help, for one): the guard lets them have the front meanwhile.
void PauseGuardingTheFront(bool paused);
