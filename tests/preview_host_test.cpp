// The preview host inside a monitor control: the dialog that holds a previewing monitor closes without ending its
// message loop, and the preview's timer thread is stopped before the preview window goes.
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/resources/resource_ids.h"
#include "support/saver_window_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PreviewHost : public SaverWindowTest {};

TEST_F(PreviewHost, ClosingTheDialogStopsThePreviewsTimerFirstAndEndsNoLoop) {
    SetTracing(true);
    tickAnswer = 5;  // the preview keeps ticking every 5 ms
    HWND dialog = MakeParentWindow();
    HWND monitor = CreateWindowExA(0, MONITOR_CLASS, "", WS_CHILD | WS_VISIBLE | MS_PREVIEW, 0, 0, 184, 170, dialog,
                                   reinterpret_cast<HMENU>(IDC_MONITOR), frameworkInstance, nullptr);
    ASSERT_NE(monitor, nullptr);
    HWND host = GetWindow(monitor, GW_CHILD);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(MakePreview(host), nullptr);
    ASSERT_TRUE(PumpUntil([] { return ticks > 0; }, 5000)) << "the preview ticks";

    traces.Clear();
    DestroyWindow(dialog);
    PumpFor(100);
    const std::vector<std::string> lines = traces.Texts();
    const auto stopped = std::find(lines.begin(), lines.end(), "ScrStopTimer: destroying timer...");
    const auto destroyed = std::find(lines.begin(), lines.end(), "preview DefSaverProc: WM_DESTROY: tidying up");
    ASSERT_NE(stopped, lines.end());
    ASSERT_NE(destroyed, lines.end());
    EXPECT_LT(stopped - lines.begin(), destroyed - lines.begin()) << "the timer stops before the preview goes";
    EXPECT_EQ(quitCode, -1) << "the dialog's message loop goes on";
    const LONG ticksAfterClose = ticks;
    PumpFor(100);
    EXPECT_EQ(ticks, ticksAfterClose) << "no tick after the close";
}

}  // namespace
