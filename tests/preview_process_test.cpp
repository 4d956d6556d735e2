// Several command-line previews at once, each inside a host window of ours as the system's display dialog makes
// them: destroying a host ends its preview's process with 2, and afterwards no process of the program is left
// running, as a task list would show it.
#include "support/process_list.h"
#include "support/process_runner.h"
#include "support/screen_pixels.h"
#include "support/veltrix_test.h"

#include <array>

namespace {

constexpr int previewCount = 6;
constexpr DWORD previewWaitMs = 30000;  // six set-ups at once on a loaded machine
constexpr DWORD endWaitMs = 10000;      // a process still running this long after its host has gone is left over
// How long each host stays after its preview has shown: the ends meet previews before, during and after their
// Direct3D set-up (about half a second under Wine), and some while they draw.
constexpr std::array<DWORD, previewCount> hostHoldMs = {0, 0, 300, 600, 1000, 2000};

// How many processes of the program whose parent is this process the system's process list shows; -1 when it
// cannot be read.
int RunningProgramsOfOurs() {
    std::vector<ListedProcess> programs;
    if (!ListProcessesNamed("veltrix.scr", &programs))
        return -1;
    int count = 0;
    for (const ListedProcess& program : programs) count += program.parentId == GetCurrentProcessId();
    return count;
}

struct HostedPreview {
    HWND host = nullptr;
    ChildProcess process;
    bool previewShown = false;
    DWORD shownAt = 0;
};

class PreviewProcesses : public VeltrixTest {
protected:
    void TearDown() override {
        for (HostedPreview& preview : previews) {
            if (IsWindow(preview.host))
                DestroyWindow(preview.host);
            preview.process.Terminate();
            preview.process.Wait();
        }
        VeltrixTest::TearDown();
    }

    bool Start(HostedPreview& preview, int place) {
        const int left = 20 + place * 160;
        preview.host = MakePlainWindow(RGB(90, 120, 200), WS_POPUP, {left, 20, left + 152, 132});
        const std::string program = TestBuildProgram();
        return preview.host &&
               preview.process.Start(
                   program, "\"" + program + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(preview.host)));
    }

    // The host of every preview that has shown is destroyed once its hold is over; true once every host is gone
    // (or its process has ended without a preview).
    bool DestroyHostsUnderShownPreviews() {
        bool allSettled = true;
        for (int place = 0; place < previewCount; ++place) {
            HostedPreview& preview = previews[place];
            if (!preview.previewShown && FindWindowExA(preview.host, nullptr, "KeScreenSaverClass", "SaverPreview")) {
                preview.previewShown = true;
                preview.shownAt = GetTickCount();
            }
            if (preview.previewShown && IsWindow(preview.host) &&
                GetTickCount() - preview.shownAt >= hostHoldMs[place]) {
                DestroyWindow(preview.host);
            }
            allSettled = allSettled && (preview.previewShown ? !IsWindow(preview.host) : preview.process.Finished());
        }
        return allSettled;
    }

    bool AllEnded() const {
        for (const HostedPreview& preview : previews) {
            if (!preview.process.Finished())
                return false;
        }
        return true;
    }

    std::array<HostedPreview, previewCount> previews;
};

TEST_F(PreviewProcesses, EveryPreviewWhoseHostIsDestroyedEndsWithTwoAndNoneIsLeftRunning) {
    for (int place = 0; place < previewCount; ++place) ASSERT_TRUE(Start(previews[place], place));
    // Without this the look at the end would prove nothing.
    EXPECT_EQ(RunningProgramsOfOurs(), previewCount) << "the process list shows the running previews";

    PumpUntil([&] { return DestroyHostsUnderShownPreviews(); }, previewWaitMs);
    PumpUntil([&] { return AllEnded() && RunningProgramsOfOurs() == 0; }, endWaitMs);
    EXPECT_EQ(RunningProgramsOfOurs(), 0) << "no preview process is left running";
    for (int place = 0; place < previewCount; ++place) {
        SCOPED_TRACE("preview " + std::to_string(place));
        HostedPreview& preview = previews[place];
        EXPECT_TRUE(preview.previewShown) << "the preview shows inside its host";
        const bool ended = preview.process.Finished();
        preview.process.Terminate();
        ProcessResult result = preview.process.Wait();
        EXPECT_TRUE(ended) << "the preview must not outlive its host";
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_TRUE(result.boxes.empty());
    }
}

}  // namespace
