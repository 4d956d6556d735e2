// An exhausted heap inside a window procedure: the allocation fails, the window goes on without what it could
// not have, and no exception leaves the procedure (one that did would end the program inside the system's code).
// The procedures are called directly, so that a thrown exception reaches the test rather than the system.
#include "app/saver_window.h"
#include "framework/creation_record.h"
#include "framework/framework.h"
#include "framework/saver_create_param.h"
#include "framework/saver_state.h"
#include "framework/timer.h"
#include "support/allocation_watch.h"
#include "support/saver_window_fixture.h"

namespace {

using AllocationWatch::FailingAllocations;

class AllocationFailure : public SaverWindowTest {
protected:
    // Makes the call with every allocation of this thread failing; answers whether an exception came out. Caught
    // here rather than by the test's own checks, which allocate to report it.
    template <typename Call>
    static bool ThrowsWithoutMemory(Call call) {
        FailingAllocations failing;
        try {
            call();
            return false;
        } catch (...) {
            return true;
        }
    }
};

TEST_F(AllocationFailure, TimerThatCannotBeHadIsNotStarted) {
    HWND preview = MakePreview();
    ASSERT_EQ(GetTimerRecord(preview), nullptr) << "the start the window posted is still in its queue";
    EXPECT_FALSE(ThrowsWithoutMemory([preview] { ScrStartTimer(preview); }));
    EXPECT_EQ(GetTimerRecord(preview), nullptr);
    EXPECT_EQ(timerThreadList, nullptr) << "no thread runs that nothing could stop";
    // With memory again, the start the window posted itself brings the ticks as usual.
    tickAnswer = 5;
    EXPECT_TRUE(PumpUntil([] { return ticks >= 1; }, 5000));
}

TEST_F(AllocationFailure, CreationRecordGoesWithoutItsParameter) {
    CREATESTRUCTA record;
    EXPECT_FALSE(ThrowsWithoutMemory(
        [&record] { FillCreationRecord(&record, saverWindowFullScreen, nullptr, "KeScreenSaverClass"); }));
    EXPECT_EQ(record.lpCreateParams, nullptr);
    EXPECT_EQ(record.style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE)) << "the rest of the record is filled";
}

// A window without a parent that cannot be noted as the full-screen one would be taken for a preview, which no
// input closes and no password guards: its creation fails instead, under either procedure.
struct CreateCase {
    const char* name;
    WNDPROC procedure;
};

class FullScreenCreation : public AllocationFailure, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(FullScreenCreation, FailsAndLeavesNoFullScreenWindow) {
    HWND window = MakeParentWindow();
    CREATESTRUCTA creation = {};
    LRESULT result = 0;
    EXPECT_FALSE(ThrowsWithoutMemory(
        [&] { result = GetParam().procedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)); }));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(IsFullScreenWindow(window));
    EXPECT_EQ(SaverFrameworkOf(window), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Procedures, FullScreenCreation,
                         ::testing::Values(CreateCase{"DefSaverProc", DefSaverProc},
                                           CreateCase{"SaverWndProc", SaverWndProc}),
                         [](const ::testing::TestParamInfo<CreateCase>& info) { return info.param.name; });

}  // namespace
