// An exhausted heap inside a window procedure: the allocation fails, the window goes on without what it could
// not have, and no exception leaves the procedure (one that did would end the program inside the system's code).
// The procedures are called directly, so that a thrown exception reaches the test rather than the system.
#include "app/d3d/d3d_framework.h"
#include "app/fractal_scene.h"
#include "app/saver_window.h"
#include "framework/creation_record.h"
#include "framework/framework.h"
#include "framework/saver_create_param.h"
#include "framework/saver_state.h"
#include "framework/timer.h"
#include "support/allocation_watch.h"
#include "support/saver_window_fixture.h"

#include <algorithm>
#include <string>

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

// The scene is one large block: a heap without room for it may still give the set-up all it needs. The set-up
// then runs once, keeps what it made, draws nothing, and the full-screen saver still closes when it is left.
struct SceneCase {
    const char* name;
    bool fullScreen;
    PreviewDrawing drawing;  // of a preview: with the device, or in memory
};

class SceneWithoutMemory : public AllocationFailure, public ::testing::WithParamInterface<SceneCase> {
protected:
    void SetUp() override {
        AllocationFailure::SetUp();
        programInstance = GetModuleHandleA(nullptr);
        RegisterSaverClass(programInstance, SaverWndProc);
        SetPreviewDrawing(GetParam().drawing);
    }
    HWND MakeSaver() {
        if (GetParam().fullScreen) {
            HWND window = CreateWindowExA(0, "KeScreenSaverClass", "SaverWindow", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                          nullptr, nullptr, programInstance, nullptr);
            SetForegroundWindow(window);
            return window;
        }
        return CreateWindowExA(0, "KeScreenSaverClass", "SaverPreview", WS_CHILD | WS_VISIBLE, 0, 0, 152, 112,
                               MakeParentWindow(), nullptr, programInstance, nullptr);
    }
    int SetUpsTraced() const {
        std::vector<std::string> texts = traces.Texts();
        return static_cast<int>(
            std::count(texts.begin(), texts.end(), "SaverWndProc: first tick, setting up the display and the device"));
    }
};

TEST_P(SceneWithoutMemory, SetsUpOnceAndTheSaverStillCloses) {
    SetTracing(true);
    HWND saver = MakeSaver();
    ASSERT_NE(saver, nullptr);
    {
        // The first tick is ours, before the window's own timer runs: its start is still in the queue.
        FailingAllocations noScene(sizeof(FractalScene));
        EXPECT_EQ(SendMessageA(saver, SCRM_TIMER, 0, 0), 5);
    }
    const D3DFramework* framework = SaverFrameworkOf(saver);
    ASSERT_NE(framework, nullptr);
    const bool inMemory = GetParam().drawing == PreviewDrawing::inMemory;
    const PreviewPicture* picture = SaverPictureOf(saver);
    if (inMemory)
        ASSERT_NE(picture, nullptr) << "everything but the scene was had";
    else
        ASSERT_NE(framework->device, nullptr) << "everything but the scene was had";
    IDirectDraw4* directDraw = framework->directDraw;
    IDirect3DDevice3* device = framework->device;
    // Later ticks, ours and the timer thread's, with memory enough for a scene again.
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(SendMessageA(saver, SCRM_TIMER, 0, 0), 5);
    PumpFor(500);
    EXPECT_EQ(SetUpsTraced(), 1);
    EXPECT_EQ(framework->directDraw, directDraw) << "no second DirectDraw object over the first";
    EXPECT_EQ(framework->device, device);
    EXPECT_EQ(SaverPictureOf(saver), picture) << "no second picture over the first";
    if (GetParam().fullScreen) {
        SendMessageA(saver, WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_TRUE(PumpUntilDestroyed(saver, 5000)) << "leaving the saver closes it as after any set-up";
        if (IsWindow(saver))
            DestroyWindow(saver);  // gives the desktop its mode back
    } else {
        SendMessageA(saver, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(saver));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SceneWithoutMemory,
                         ::testing::Values(SceneCase{"PreviewWithTheDevice", false, PreviewDrawing::direct3D},
                                           SceneCase{"PreviewInMemory", false, PreviewDrawing::inMemory},
                                           SceneCase{"FullScreen", true, PreviewDrawing::platformChoice}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

}  // namespace
