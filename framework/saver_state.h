// The saver run state: one set per process, shared by every saver window and renewed by each one's WM_CREATE.
// Touched only on the thread of the saver windows.
#pragma once

#include <windows.h>

extern POINT savedCursorPos;        // origin of the mouse-movement threshold
extern DWORD startTick;             // GetTickCount at the window's creation: start of the password delay
extern int dialogActive;            // a dialog is open over the saver, so input does not close it
extern UINT32 passwordDelay;        // seconds after startTick during which no password is asked
extern INT32 mouseThreshold;        // pixels the cursor may move in x or y before the saver closes
extern int activeConfigOn;          // the user allows active configuration
extern volatile LONG closePending;  // a close request is posted and its WM_CLOSE not yet handled
extern int passwordGate;            // lets alwaysPassword / neverPassword decide NeedPassword; set by nothing here

// One loss of focus brings WM_ACTIVATE, WM_ACTIVATEAPP and WM_NCACTIVATE at once, and input can come with it: a
// close that is already on its way is not posted again, so that the user is asked for the password once. From any
// thread (the front guard's too).
void PostCloseOnce(HWND window);

// The kind of a saver window is decided once, when it is created: with no parent it is the full-screen one. Asked
// again later, GetParent would answer an owner that another program set with SetWindowLong(GWL_HWNDPARENT), and
// the saver would close as a preview does, without the password. Kept in this process, where no other program
// can change it. The timer thread reads it only while it starts, when the window's thread waits for it.
// False when the window could not be noted: it is then no full-screen window, and must not be made.
bool NoteFullScreenWindow(HWND window);
void ForgetFullScreenWindow(HWND window);
bool IsFullScreenWindow(HWND window);

// DestroyWindow tells the thread's CBT hook about a window before it sends it WM_DESTROY: a full-screen window that
// gets WM_DESTROY without that was sent it by another program, which must not end a locked saver. The hook is put
// on the thread of the first full-screen window; without it, and on other threads, every WM_DESTROY counts as
// DestroyWindow's.
void WatchDestroyWindow();
bool DestroyAnnounced(HWND window);
// DestroyWindow has begun on the window (told by the hook); false without the hook.
bool BeingDestroyed(HWND window);
void ForgetDestroyAnnounced(HWND window);

// The origin of the mouse threshold. Setting the display mode moves the pointer (to the new screen's nearest point in
// Wine's virtual desktop; on a desktop of several monitors Wine pulls it to the first monitor's new right edge, even
// from a point of that monitor), which is no movement of the user's: a saver that sets the mode moves the origin as
// far as the mode moved the pointer, from where it was before.
POINT CursorOrigin();
void SetCursorOrigin(POINT origin);

// After a change of display mode the system may yet pull the pointer onto the monitor whose mode changed, the
// full-screen window's (Wine on a desktop of several monitors does so after the set-up, when the X server has put
// the monitors side by side again): to the point of the window nearest to where the pointer was. Until the first
// movement of the user's, a pointer found there (within the threshold) is the system's doing, and the origin
// follows it; any other movement still counts from the origin, and ends the allowance.
void ExpectPointerPull();
void StopExpectingPointerPull();
// True when the pointer at cursor is such a pull from the origin into area; the origin is then moved to it.
bool FollowPointerPull(POINT cursor, const RECT& area, UINT32 limit);
