// The framework's own messages, told apart from the same numbers sent or posted by other programs.
#include "framework/own_messages.h"

#include "framework/handles.h"
#include "framework/plain_array.h"
#include "framework/trace.h"
#include "framework/veltrix.h"

namespace {

constexpr char foreignMessageText[] = "Veltrix: a framework message from outside the framework, so ignoring it";

struct OwnMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
};

// Noted messages: sends from the window's thread and the timer threads, posts from both. Guarded by noteLock.
class NotedMessages {
public:
    NotedMessages() { InitializeCriticalSection(&lock_); }
    // False when there was no room: the message is then not sent or posted (the receiving end would refuse it).
    bool Note(const OwnMessage& own) {
        CriticalSectionLock hold(&lock_);
        return noted_.Append(own);
    }
    // Takes the first note that matches; true when there was one.
    bool Take(const OwnMessage& own) {
        CriticalSectionLock hold(&lock_);
        for (size_t index = 0; index < noted_.Size(); ++index) {
            const OwnMessage& note = noted_[index];
            if (note.window == own.window && note.message == own.message && note.wParam == own.wParam &&
                note.lParam == own.lParam && note.posted == own.posted) {
                noted_.RemoveAt(index);
                return true;
            }
        }
        return false;
    }
    void ForgetWindow(HWND window) {
        CriticalSectionLock hold(&lock_);
        for (size_t index = noted_.Size(); index-- > 0;) {
            if (noted_[index].window == window)
                noted_.RemoveAt(index);
        }
    }

private:
    CRITICAL_SECTION lock_;
    PlainArray<OwnMessage> noted_;
};

NotedMessages noted;

// The guarded windows and the hook on their thread are touched on that thread only.
PlainArray<HWND> guardedWindows;
HHOOK postedMessageHook = nullptr;

bool IsGuarded(HWND window) {
    for (HWND guarded : guardedWindows) {
        if (guarded == window)
            return true;
    }
    return false;
}

bool IsCheckedMessage(UINT message) {
    return message >= SCRM_FIRST_FRAMEWORK_MESSAGE && message <= SCRM_LAST_FRAMEWORK_MESSAGE &&
           message != SCRM_SETTINGSCHANGED;
}

// Every posted message of the thread passes here as a loop takes it from the queue: one that is not ours becomes
// WM_NULL, which nothing handles.
LRESULT CALLBACK PostedMessageHook(int code, WPARAM removal, LPARAM lParam) {
    MSG* posted = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && IsCheckedMessage(posted->message) && IsGuarded(posted->hwnd) &&
        !noted.Take(OwnMessage{posted->hwnd, posted->message, posted->wParam, posted->lParam, true})) {
        TraceLine(foreignMessageText);
        posted->message = WM_NULL;
    }
    return CallNextHookEx(postedMessageHook, code, removal, lParam);
}

}  // namespace

LRESULT SendOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const OwnMessage own{window, message, wParam, lParam, false};
    if (!noted.Note(own))
        return 0;
    LRESULT result = SendMessageA(window, message, wParam, lParam);
    // A procedure that answered it without passing it on left the note: it must not serve another program's copy.
    noted.Take(own);
    return result;
}

BOOL PostOwnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const OwnMessage own{window, message, wParam, lParam, true};
    if (!noted.Note(own))
        return FALSE;
    if (PostMessageA(window, message, wParam, lParam))
        return TRUE;
    noted.Take(own);
    return FALSE;
}

void GuardFrameworkMessages(HWND window) {
    if (IsGuarded(window))
        return;
    if (!guardedWindows.Append(window))
        return;
    if (!postedMessageHook)
        postedMessageHook = SetWindowsHookExA(WH_GETMESSAGE, PostedMessageHook, nullptr, GetCurrentThreadId());
}

void ForgetGuardedWindow(HWND window) {
    for (size_t index = 0; index < guardedWindows.Size(); ++index) {
        if (guardedWindows[index] == window) {
            guardedWindows.RemoveAt(index);
            break;
        }
    }
    noted.ForgetWindow(window);
}

bool FrameworkMessageAccepted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsCheckedMessage(message) || !IsGuarded(window))
        return true;
    // Sent by this thread, or posted and let through by the hook. Inside another thread's send InSendMessage
    // answers true for this thread's own sends as well; the framework's are noted.
    if (!InSendMessage())
        return true;
    if (noted.Take(OwnMessage{window, message, wParam, lParam, false}))
        return true;
    TraceLine(foreignMessageText);
    return false;
}

CheckedDelivery* CheckedDelivery::innermost_ = nullptr;

CheckedDelivery::CheckedDelivery(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    : window_(window), message_(message), wParam_(wParam), lParam_(lParam), outer_(innermost_) {
    innermost_ = this;
}

CheckedDelivery::~CheckedDelivery() {
    innermost_ = outer_;
}

bool CheckedDelivery::Delivering(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const CheckedDelivery* delivery = innermost_;
    return delivery && delivery->window_ == window && delivery->message_ == message && delivery->wParam_ == wParam &&
           delivery->lParam_ == lParam;
}
