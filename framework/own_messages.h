// The framework's messages to its saver windows (SCRM_FIRST_FRAMEWORK_MESSAGE to SCRM_LAST_FRAMEWORK_MESSAGE) are
// taken only from the framework itself. Any program can send or post any message to another program's window: a
// posted stop of the timer thread left the saver without ticks, a sent SCRM_VERIFYPW called the password provider
// at will, a sent SCRM_DIALOGACTIVE made input no longer close it. The system does not say who sent a message, so
// the framework notes each of its own before it sends or posts it, and the receiving end takes only what was noted.
// A message this thread sends itself outside another thread's send is its own (the saver's own code); a posted one
// that was not noted is taken out of the queue as it is fetched, whichever loop fetches it (the provider's prompt
// has one of its own). The settings notice is not among them: it carries its own checks.
#pragma once

#include <windows.h>

LRESULT SendOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A saver window whose messages are checked: from its WM_CREATE until its WM_NCDESTROY. The first one of a thread
// puts the check of posted messages on that thread.
void GuardFrameworkMessages(HWND window);
void ForgetGuardedWindow(HWND window);
// False for a framework message to a guarded window that did not come from the framework (traced).
bool FrameworkMessageAccepted(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The framework's class procedure in front of a saver's own procedure checks each message once, before the saver's
// procedure sees it; while that message is delivered, DefSaverProc takes it as checked.
class CheckedDelivery {
public:
    CheckedDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    ~CheckedDelivery();
    CheckedDelivery(const CheckedDelivery&) = delete;
    CheckedDelivery& operator=(const CheckedDelivery&) = delete;
    static bool Delivering(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND window_;
    UINT message_;
    WPARAM wParam_;
    LPARAM lParam_;
    CheckedDelivery* outer_;
    static CheckedDelivery* innermost_;
};
