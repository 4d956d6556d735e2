// The run entries and modes inside this process.
#include "framework/config/config.h"
#include "framework/framework.h"
#include "framework/framework_init.h"
#include "framework/password.h"
#include "support/veltrix_test.h"

namespace {

// Calls the framework's run entry, its wait for timer threads, its resource check, its password
// mode and its version text directly in the test process. The cases work on process-wide globals
// such as saverRunning, frameworkInstance, saverHooks and timerThreadList, so a case sets what it
// needs before the call. A case that provokes a message box announces it with ExpectBoxes first,
// then reads the recorded text, caption and owner.
class RunEntry : public VeltrixTest {};

TEST_F(RunEntry, RefusesToRunTwiceAtOnce) {
    EnsureInitialised();
    // Setting the flag by hand stands in for a first run in progress; it goes back to 0 afterwards
    // so that a later case can run the entry.
    saverRunning = 1;
    EXPECT_EQ(ScrExecuteWndProc(GetModuleHandleA(nullptr), DefWindowProcA, nullptr, nullptr, 0), 2);
    saverRunning = 0;
}

int initCalls = 0;
HINSTANCE initInstance = nullptr;
// A plain function pointer carries no state, so the count and the instance are kept at namespace
// scope for the case to read.
void RecordInit(HINSTANCE instance) {
    ++initCalls;
    initInstance = instance;
}

TEST_F(RunEntry, RunsTheModeThenClosesTheFramework) {
    // The test program's own command line names no mode ("--gtest..." after the path): the run answers 2.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_EQ(ScrExecuteWndProc(instance, DefWindowProcA, nullptr, RecordInit, 42), 2);
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(initInstance, instance);
    // Both flags are back to 0 after the run, while the instance, the hooks and the window class
    // outlast it.
    EXPECT_EQ(saverRunning, 0);
    EXPECT_EQ(frameworkInitialised, 0);
    EXPECT_EQ(programInstance, instance);
    EXPECT_EQ(saverHooks.createFullScreen, CreateFullScreenWindow);
    EXPECT_EQ(saverHooks.changePassword, ChangePassword);
    EXPECT_EQ(ownAboutDialog, 0) << "the test program has no dialog 2004";
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(instance, "KeScreenSaverClass", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    // With a null brush the system fills no background, so erasing is left to the window
    // procedure.
    EXPECT_EQ(info.hbrBackground, GetStockObject(NULL_BRUSH));
    EXPECT_EQ(info.hCursor, nullptr);
    EXPECT_EQ(info.hIcon, nullptr);
}

DWORD WINAPI WaitForRelease(void* event) {
    WaitForSingleObject(event, INFINITE);
    return 0;
}

// The 200 ms make it likely that the wait begins while the threads still run, and end well inside
// its ten seconds.
DWORD WINAPI EndSoon(void*) {
    Sleep(200);
    return 0;
}

TEST_F(RunEntry, WaitsForTimerThreadsThatEnd) {
    // The absence of the trace below only says something while tracing is on.
    prefs.Set(&SaverPrefs::debugTrace, 1);
    PrepareTimerList();
    HANDLE threads[2] = {CreateThread(nullptr, 0, EndSoon, nullptr, 0, nullptr),
                         CreateThread(nullptr, 0, EndSoon, nullptr, 0, nullptr)};
    ListTimerThread(threads[0]);
    ListTimerThread(threads[1]);
    WaitForTimerThreads();
    EXPECT_EQ(timerThreadList, nullptr);
    EXPECT_FALSE(traces.Contains("Not all threads have terminated!"));
    // A timeout of 0 asks for the state without waiting: the thread had already ended, and its
    // handle still works after the list is gone.
    EXPECT_EQ(WaitForSingleObject(threads[0], 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(threads[1], 0), WAIT_OBJECT_0);
}

TEST_F(RunEntry, WaitsForMoreThreadsThanOneSystemWaitTakes) {
    PrepareTimerList();
    std::vector<HANDLE> threads;
    // MAXIMUM_WAIT_OBJECTS is 64, so this makes 70 threads; a single WaitForMultipleObjects call
    // fails with more than 64 handles.
    for (int index = 0; index < MAXIMUM_WAIT_OBJECTS + 6; ++index) {
        threads.push_back(CreateThread(nullptr, 0, EndSoon, nullptr, 0, nullptr));
        ListTimerThread(threads.back());
    }
    WaitForTimerThreads();
    EXPECT_EQ(timerThreadList, nullptr);
    for (HANDLE thread : threads) EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
}

TEST_F(RunEntry, ReportsThreadsStillRunningAfterTenSeconds) {
    EnsureInitialised();
    prefs.Set(&SaverPrefs::debugTrace, 1);
    MessageBoxes::ExpectBoxes();
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE stuck = CreateThread(nullptr, 0, WaitForRelease, release, 0, nullptr);
    PrepareTimerList();
    ListTimerThread(stuck);
    DWORD start = GetTickCount();
    WaitForTimerThreads();
    // The 100 ms of slack allow for the coarse steps of the tick count; the unsigned difference
    // stays right even if the count wraps.
    EXPECT_GE(GetTickCount() - start, 9900u);
    EXPECT_EQ(timerThreadList, nullptr) << "the nodes are freed anyway";
    EXPECT_TRUE(traces.Contains("Not all threads have terminated!"));
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, "Not all threads have terminated");
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "ThreadTimer error");
    // The stuck thread outlives the list, so it is let go and awaited here rather than left
    // running into later cases.
    SetEvent(release);
    WaitForSingleObject(stuck, 5000);
}

TEST_F(RunEntry, FrameworkResourcesArePresent) {
    EnsureInitialised();
    CheckFrameworkResources();
    EXPECT_TRUE(MessageBoxes::Recorded().empty());
}

TEST_F(RunEntry, MissingFrameworkResourcesAreToldEvenWithoutTracing) {
    EnsureInitialised();
    prefs.Set(&SaverPrefs::debugTrace, 0);
    MessageBoxes::ExpectBoxes();
    // A module without the framework's icon: the system library has none of ours.
    frameworkInstance = GetModuleHandleA("kernel32.dll");
    CheckFrameworkResources();
    // Restored before the first ASSERT, which would leave the function early and keep the wrong
    // module for later cases.
    frameworkInstance = GetModuleHandleA(nullptr);
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].text,
              "You _MUST_ include the Veltrix resources (framework/resources/framework.rc, which veltrix_add_saver "
              "links into the saver)");
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Veltrix");
    EXPECT_EQ(MessageBoxes::Recorded()[0].owner, nullptr);
}

TEST_F(RunEntry, NeverPasswordRefusesTheChangeWithABox) {
    EnsureInitialised();
    prefs.Set(&SaverPrefs::neverPassword, 1);
    MessageBoxes::ExpectBoxes(IDOK);
    HWND owner =
        CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // Comparing the handle before and after holds even if something else in the process has
    // already loaded the library.
    HMODULE serviceBefore = GetModuleHandleA("MPR.DLL");
    EXPECT_EQ(RunChangePasswordMode(owner), 2) << "no hooks installed yet";
    saverHooks.changePassword = ChangePassword;
    EXPECT_EQ(RunChangePasswordMode(owner), IDOK);
    EXPECT_EQ(GetModuleHandleA("MPR.DLL"), serviceBefore) << "the service library is not loaded";
    ASSERT_EQ(MessageBoxes::Recorded().size(), 1u);
    EXPECT_EQ(MessageBoxes::Recorded()[0].text, "This screensaver never requires a password");
    EXPECT_EQ(MessageBoxes::Recorded()[0].caption, "Password");
    EXPECT_EQ(MessageBoxes::Recorded()[0].owner, owner);
    DestroyWindow(owner);
}

TEST_F(RunEntry, GetFrameworkVersionCopiesWithinTheLimit) {
    char buffer[8] = "zzzzzzz";
    // The limit counts the terminator: 3 leaves room for "1." and answers 2, while 8 takes all of
    // "1.5s" and answers 4. With no buffer the answer is the full length, 4.
    EXPECT_EQ(GetFrameworkVersion(nullptr, 0), 4);
    EXPECT_EQ(GetFrameworkVersion(buffer, 3), 2);
    EXPECT_STREQ(buffer, "1.");
    EXPECT_EQ(GetFrameworkVersion(buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "1.5s");
}

}  // namespace
