/*
 * Waits for the picture and then, if asked, for the flash to go. Both conditions also hold once
 * the child has ended, which cuts the wait short, so the child is checked again at the end.
 */
#include "support/full_screen_start.h"

#include "support/pump.h"
#include "support/screen_pixels.h"

bool WaitForFullScreenPicture(const ChildProcess& child, HWND saver, DWORD timeoutMs, bool flashGone) {
    auto drawing = [&] {
        return child.Finished() ||
               (GetSystemMetrics(SM_CXSCREEN) == 640 && CaptureScreen(saverScreen).LitIn(belowTheFlash) > 0);
    };
    auto noFlash = [&] { return child.Finished() || !FindWindowExA(saver, nullptr, "ScrFlash", nullptr); };
    bool ready = PumpMessagesUntil(drawing, timeoutMs) && (!flashGone || PumpMessagesUntil(noFlash, timeoutMs));
    return ready && !child.Finished();
}
