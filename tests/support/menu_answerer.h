// Answers a popup menu that a test's own thread shows, as a user would: from a thread of its own.
#pragma once

#include <windows.h>

#include <vector>

constexpr DWORD menuWaitMs = 5000;
constexpr int noChoice = -1;  // end the menu without choosing

// What the menu showed.
struct MenuSeen {
    bool opened = false;
    HMENU menu = nullptr;
    std::vector<bool> checked;  // by position
};

// The popup menu window a thread shows, if any.
HWND VisibleMenuWindow(DWORD threadId);
// Moves the pointer there and clicks the left button.
void ClickAt(POINT point);

// Answers the popup menu that the test thread shows inside its modal menu loop, from a thread of its own: waits
// for the menu window, records which menu it shows and what is ticked, then clicks the chosen item as a user
// would, or ends the menu for noChoice. Whatever happens, the menu is ended before the thread returns.
class MenuAnswerer {
public:
    explicit MenuAnswerer(int choice) : choice_(choice), menuThread_(GetCurrentThreadId()) {
        stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~MenuAnswerer() {
        SetEvent(stop_);
        WaitForSingleObject(thread_, 2 * menuWaitMs);
        CloseHandle(thread_);
        CloseHandle(stop_);
    }
    MenuAnswerer(const MenuAnswerer&) = delete;
    MenuAnswerer& operator=(const MenuAnswerer&) = delete;

    // Stops looking for a menu and waits for the thread; what was seen.
    const MenuSeen& Finish() {
        SetEvent(stop_);
        WaitForSingleObject(thread_, 2 * menuWaitMs);
        return seen_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<MenuAnswerer*>(self)->Answer();
        return 0;
    }
    void Answer();

    int choice_;
    DWORD menuThread_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    MenuSeen seen_;
};
