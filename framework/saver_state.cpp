#include "framework/saver_state.h"

#include <vector>

POINT savedCursorPos = {};
DWORD startTick = 0;
int dialogActive = 0;
UINT32 passwordDelay = 0;
INT32 mouseThreshold = 0;
int activeConfigOn = 0;
int closePending = 0;
int passwordGate = 0;

namespace {

std::vector<HWND> fullScreenWindows;

}  // namespace

void NoteFullScreenWindow(HWND window) {
    ForgetFullScreenWindow(window);
    fullScreenWindows.push_back(window);
}

void ForgetFullScreenWindow(HWND window) {
    for (size_t index = 0; index < fullScreenWindows.size(); ++index) {
        if (fullScreenWindows[index] == window) {
            fullScreenWindows.erase(fullScreenWindows.begin() + index);
            return;
        }
    }
}

bool IsFullScreenWindow(HWND window) {
    for (HWND known : fullScreenWindows) {
        if (known == window)
            return true;
    }
    return false;
}
