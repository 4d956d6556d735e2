// The threads and processors of a running full-screen saver, seen from another process. Under Wine the renderer
// behind Direct3D would split each small frame among a thread of its own per processor, which costs more than it
// draws: the saver has it draw on the saver's own thread, and gives the process back every processor it had.
#include "framework/frame_paint.h"
#include "support/full_screen_start.h"
#include "support/process_runner.h"
#include "support/user_input.h"
#include "support/veltrix_test.h"

#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace {

constexpr DWORD windowWaitMs = 15000;
constexpr DWORD setUpWaitMs = 20000;

// The threads the system lists for the process: the program's own and Wine's.
DWORD ListedThreadsOf(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == processId)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

std::string ReadUnixFile(const std::string& path) {
    std::string text;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    for (size_t read; (read = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
    fclose(file);
    return text;
}

// The renderer's threads belong to the Unix side, which the system's list does not show: they are counted in the
// Unix process list that Wine shows on drive Z:, in the process of this Wine prefix that runs the program (the
// other test runs of the machine have prefixes of their own, and this one runs one program at a time). 0 when
// there is none.
DWORD UnixThreadsOfProgram(const char* programName) {
    char prefix[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix))
        return 0;
    const std::string ourPrefix = std::string("WINEPREFIX=") + prefix + '\0';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    DWORD threads = 0;
    do {
        if (found.cFileName[0] < '1' || found.cFileName[0] > '9')
            continue;
        const std::string folder = std::string("Z:\\proc\\") + found.cFileName;
        if (ReadUnixFile(folder + "\\cmdline").find(programName) == std::string::npos ||
            ReadUnixFile(folder + "\\environ").find(ourPrefix) == std::string::npos) {
            continue;
        }
        const std::string status = ReadUnixFile(folder + "\\status");
        const size_t at = status.find("\nThreads:");
        if (at != std::string::npos)
            threads = static_cast<DWORD>(strtoul(status.c_str() + at + 9, nullptr, 10));
    } while (!threads && FindNextFileA(search, &found));
    FindClose(search);
    return threads;
}

DWORD_PTR ProcessorsOf(DWORD processId) {
    DWORD_PTR processMask = 0, systemMask = 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (process) {
        GetProcessAffinityMask(process, &processMask, &systemMask);
        CloseHandle(process);
    }
    return processMask;
}

class FullScreenThreads : public VeltrixTest {
protected:
    void SetUp() override { SettleCursorAt(300, 300); }
    void TearDown() override {
        if (saver && !child.Finished()) {
            SetForegroundWindow(saver);
            PressKey('Q');
        }
        ProcessResult result = child.Wait();
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_FALSE(result.timedOut);
        VeltrixTest::TearDown();
    }
    // Runs the program full screen until its picture shows.
    bool Start() {
        ProcessOptions options;
        options.timeoutMs = 60000;
        const std::string program = ProductProgram();
        EXPECT_TRUE(child.Start(program, "\"" + program + "\" /s", options));
        saver = child.WaitForWindow("KeScreenSaverClass", "SaverWindow", windowWaitMs);
        return saver && WaitForFullScreenPicture(child, saver, setUpWaitMs, false);
    }

    ChildProcess child;
    HWND saver = nullptr;
};

TEST_F(FullScreenThreads, RendererDrawsOnTheSaversThreadAndEveryProcessorIsGivenBack) {
    if (!RunningUnderWine())
        GTEST_SKIP() << "the renderer's threads are Wine's and Mesa's";
    DWORD_PTR ourProcessors = 0, systemProcessors = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &ourProcessors, &systemProcessors));
    ASSERT_TRUE(Start());
    const DWORD listed = ListedThreadsOf(child.ProcessId());
    const DWORD unix = UnixThreadsOfProgram("veltrix.scr");
    printf("threads of the drawing saver: %lu listed, %lu on the Unix side\n", listed, unix);
    ASSERT_NE(unix, 0u) << "the saver's process is not in the Unix process list";
    // The renderer keeps one thread of its own, which writes its shader cache.
    EXPECT_LE(unix, listed + 1) << "the renderer draws on threads of its own";
    EXPECT_EQ(ProcessorsOf(child.ProcessId()), ourProcessors) << "the saver keeps fewer processors than it had";
}

}  // namespace
