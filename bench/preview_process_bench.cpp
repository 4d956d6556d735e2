// Preview processes against their hosts. As the system's display dialog does, this program makes a host window,
// starts "veltrix.scr /p <host>", waits (bounded) until the preview window shows inside the host and then destroys
// the host; the preview's process must then end with 2. For every process: how long it takes to end after its host
// is destroyed, and its exit code. At the end a process snapshot shows that no veltrix.scr is left.
// Usage: preview_process_bench [--count N] [--in-flight K] [--hold MS] [path of veltrix.scr]
//   N processes (default 200), K of them at a time (default 6), the host destroyed MS after the preview showed
//   (default 0: at once); the program defaults to the veltrix.scr next to this program.
// Exit code 0 when every process ended with 2 within 5 s of its host's end, else 1.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stopwatch.h"
#include "support/process_list.h"
#include "support/pump.h"

namespace {

constexpr DWORD previewTimeoutMs = 20000;  // a preview window not shown by then counts as failed
constexpr DWORD endTimeoutMs = 5000;       // a process still running this long after its host has gone is left over
constexpr DWORD pumpBudgetMs = 10;
constexpr int hostWidth = 152;  // the size of the display dialog's little monitor
constexpr int hostHeight = 112;
constexpr int hostColumns = 6;
constexpr char hostClass[] = "VeltrixBenchPreviewHost";
constexpr char programName[] = "veltrix.scr";

struct Options {
    std::string program;
    int count = 200;
    int inFlight = 6;
    DWORD holdMs = 0;
};

enum class Outcome { EndedWithTwo, EndedWithOtherCode, StillRunning, EndedBeforeHost, NoPreview, NotStarted };

// In the order of the report.
constexpr struct {
    Outcome outcome;
    const char* text;
} outcomeTexts[] = {
    {Outcome::EndedWithTwo, "ended with 2 within 5 s"},
    {Outcome::EndedWithOtherCode, "ended with another code"},
    {Outcome::StillRunning, "still running at 5 s (killed)"},
    {Outcome::EndedBeforeHost, "ended while its host was still there"},
    {Outcome::NoPreview, "no preview within 20 s (killed)"},
    {Outcome::NotStarted, "could not be started"},
};

const char* Describe(Outcome outcome) {
    for (const auto& entry : outcomeTexts) {
        if (entry.outcome == outcome)
            return entry.text;
    }
    return "";
}

struct Result {
    int run = 0;
    Outcome outcome = Outcome::NotStarted;
    DWORD exitCode = 0;
    double previewMs = -1;      // launch to the preview window inside the host
    double destroyCallMs = -1;  // DestroyWindow of the host (it may wait for the preview to take its WM_DESTROY)
    double endMs = -1;          // start of the host's destruction to the end of the process (the system's record)
};

// One preview process and its host, from launch to the process's end.
class PreviewRun {
public:
    enum class Stage { Idle, AwaitingPreview, HoldingHost, AwaitingEnd };

    Stage CurrentStage() const { return stage_; }
    HANDLE Process() const { return process_.hProcess; }

    bool Start(const Options& options, int run, int place) {
        result_ = Result();
        result_.run = run;
        options_ = &options;
        host_ = CreateWindowExA(WS_EX_TOOLWINDOW, hostClass, "preview host", WS_POPUP | WS_CLIPCHILDREN,
                                20 + (place % hostColumns) * (hostWidth + 10),
                                20 + (place / hostColumns) * (hostHeight + 10), hostWidth, hostHeight, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        if (!host_)
            return false;
        // Shown without activation: destroying an activated window waits for a window manager under Xvfb.
        ShowWindow(host_, SW_SHOWNOACTIVATE);
        char number[32];
        snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host_)));
        std::string commandLine = "\"" + options.program + "\" /p " + number;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        launched_ = StopwatchNow();
        if (!CreateProcessA(options.program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            fprintf(stderr, "run %d: cannot start %s (%lu)\n", run, options.program.c_str(), GetLastError());
            DestroyWindow(host_);
            host_ = nullptr;
            return false;
        }
        CloseHandle(process_.hThread);
        process_.hThread = nullptr;
        stage_ = Stage::AwaitingPreview;
        return true;
    }

    // Moves the run on by what has happened since the last look; true once it is over (the result is final).
    bool Advance() {
        switch (stage_) {
            case Stage::Idle:
                return false;
            case Stage::AwaitingPreview:
                return AdvanceAwaitingPreview();
            case Stage::HoldingHost:
                if (Ended())
                    return Finish(Outcome::EndedBeforeHost);
                if (MillisecondsSince(previewShown_) >= options_->holdMs)
                    DestroyHost();
                return false;
            case Stage::AwaitingEnd:
                return AdvanceAwaitingEnd();
        }
        return false;
    }

    const Result& Final() const { return result_; }

private:
    bool Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    bool AdvanceAwaitingPreview() {
        if (FindWindowExA(host_, nullptr, "KeScreenSaverClass", "SaverPreview")) {
            previewShown_ = StopwatchNow();
            result_.previewMs = MillisecondsBetween(launched_, previewShown_);
            stage_ = Stage::HoldingHost;
            if (options_->holdMs == 0)
                DestroyHost();
            return false;
        }
        if (Ended())
            return Finish(Outcome::EndedBeforeHost);
        if (MillisecondsSince(launched_) > previewTimeoutMs) {
            TerminateProcess(process_.hProcess, 3);
            return Finish(Outcome::NoPreview);
        }
        return false;
    }

    void DestroyHost() {
        GetSystemTimeAsFileTime(&hostDestroyedAt_);
        hostDestroyed_ = StopwatchNow();
        DestroyWindow(host_);
        host_ = nullptr;
        result_.destroyCallMs = MillisecondsSince(hostDestroyed_);
        stage_ = Stage::AwaitingEnd;
    }

    bool AdvanceAwaitingEnd() {
        const double sinceHostWent = MillisecondsSince(hostDestroyed_);
        if (Ended()) {
            result_.endMs = EndAfterHost(sinceHostWent);
            GetExitCodeProcess(process_.hProcess, &result_.exitCode);
            if (sinceHostWent > endTimeoutMs)
                return Finish(Outcome::StillRunning);
            return Finish(result_.exitCode == 2 ? Outcome::EndedWithTwo : Outcome::EndedWithOtherCode);
        }
        if (sinceHostWent > endTimeoutMs) {
            TerminateProcess(process_.hProcess, 3);
            return Finish(Outcome::StillRunning);
        }
        return false;
    }

    // From the system's record of the process's end: our look at it may come late, while another host's
    // DestroyWindow waits for its preview. What we saw when the record is not there.
    double EndAfterHost(double seenAfterMs) const {
        FILETIME created, exited, kernel, user;
        if (!GetProcessTimes(process_.hProcess, &created, &exited, &kernel, &user))
            return seenAfterMs;
        const ULONGLONG exitedAt = (ULONGLONG(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
        const ULONGLONG destroyedAt =
            (ULONGLONG(hostDestroyedAt_.dwHighDateTime) << 32) | hostDestroyedAt_.dwLowDateTime;
        if (exitedAt < destroyedAt)
            return seenAfterMs;
        return double(exitedAt - destroyedAt) / 10000.0;  // file times count 100 ns
    }

    bool Finish(Outcome outcome) {
        if (outcome != Outcome::EndedWithTwo && outcome != Outcome::EndedWithOtherCode) {
            WaitForSingleObject(process_.hProcess, endTimeoutMs);
            GetExitCodeProcess(process_.hProcess, &result_.exitCode);
        }
        result_.outcome = outcome;
        if (host_)
            DestroyWindow(host_);
        host_ = nullptr;
        CloseHandle(process_.hProcess);
        process_ = PROCESS_INFORMATION();
        stage_ = Stage::Idle;
        return true;
    }

    const Options* options_ = nullptr;
    Stage stage_ = Stage::Idle;
    HWND host_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    LARGE_INTEGER launched_ = {}, previewShown_ = {}, hostDestroyed_ = {};
    FILETIME hostDestroyedAt_ = {};
    Result result_;
};

// Waits until a running process ends, a message arrives for our windows, or a few milliseconds have passed.
void WaitForSomething(const std::vector<PreviewRun>& runs) {
    std::vector<HANDLE> processes;
    for (const PreviewRun& run : runs) {
        if (run.CurrentStage() != PreviewRun::Stage::Idle)
            processes.push_back(run.Process());
    }
    MsgWaitForMultipleObjects(static_cast<DWORD>(processes.size()), processes.data(), FALSE, 2, QS_ALLINPUT);
}

struct LeftOver {
    int ours = -1;         // veltrix.scr processes whose parent is this program
    int namedLikeUs = -1;  // every veltrix.scr process the snapshot shows
};

LeftOver ProgramProcesses(bool endOurs);

struct BenchRun {
    std::vector<Result> results;
    // The snapshot of the end is only worth something if it sees running previews: taken once the first processes
    // have been started, it must show all of them.
    int firstStarted = 0;
    LeftOver seenAtFirst;
};

BenchRun RunAll(const Options& options) {
    BenchRun bench;
    std::vector<Result>& results = bench.results;
    std::vector<PreviewRun> runs(options.inFlight);
    int launched = 0;
    while (static_cast<int>(results.size()) < options.count) {
        for (size_t place = 0; place < runs.size(); ++place) {
            PreviewRun& run = runs[place];
            if (run.CurrentStage() == PreviewRun::Stage::Idle && launched < options.count) {
                ++launched;
                if (!run.Start(options, launched, static_cast<int>(place))) {
                    Result failed;
                    failed.run = launched;
                    results.push_back(failed);
                }
            }
        }
        if (bench.seenAtFirst.ours < 0) {
            bench.firstStarted = launched - static_cast<int>(results.size());
            bench.seenAtFirst = ProgramProcesses(false);
        }
        WaitForSomething(runs);
        PumpQueuedMessages(pumpBudgetMs);
        for (PreviewRun& run : runs) {
            if (run.Advance()) {
                results.push_back(run.Final());
                if (results.size() % 25 == 0) {
                    printf("  %zu of %d done\n", results.size(), options.count);
                    fflush(stdout);
                }
            }
        }
    }
    return bench;
}

// The veltrix.scr processes as a task list shows them, from outside. With endOurs, those this program started are
// ended, so that a failed run leaves nothing behind.
LeftOver ProgramProcesses(bool endOurs) {
    LeftOver left;
    std::vector<ListedProcess> programs;
    if (!ListProcessesNamed(programName, &programs)) {
        fprintf(stderr, "no process snapshot (%lu)\n", GetLastError());
        return left;
    }
    left.ours = left.namedLikeUs = 0;
    for (const ListedProcess& program : programs) {
        ++left.namedLikeUs;
        const bool ours = program.parentId == GetCurrentProcessId();
        left.ours += ours;
        if (!endOurs)
            continue;
        printf("  left running: process %lu %s (parent %lu)\n", program.processId, programName, program.parentId);
        if (!ours)
            continue;
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, program.processId)) {
            TerminateProcess(process, 3);
            CloseHandle(process);
        }
    }
    return left;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value that at least this fraction of the values do not exceed.
    size_t rank = static_cast<size_t>(fraction * values.size() + 0.999999);
    rank = std::min(std::max<size_t>(rank, 1), values.size());
    return values[rank - 1];
}

void PrintTimes(const char* label, const std::vector<double>& values) {
    printf("  %-40s %8.0f %8.0f %8.0f %6zu\n", label, Percentile(values, 0.5), Percentile(values, 0.95),
           values.empty() ? -1.0 : *std::max_element(values.begin(), values.end()), values.size());
}

int Report(const Options& options, const BenchRun& bench, const LeftOver& left) {
    const std::vector<Result>& results = bench.results;
    printf("\n%d preview processes of %s, %d at a time, host %d x %d, destroyed %lu ms after the preview showed\n",
           options.count, options.program.c_str(), options.inFlight, hostWidth, hostHeight,
           static_cast<unsigned long>(options.holdMs));
    int endedWithTwo = 0;
    for (const auto& entry : outcomeTexts) {
        const int count = static_cast<int>(std::count_if(
            results.begin(), results.end(), [&](const Result& result) { return result.outcome == entry.outcome; }));
        printf("  %-40s %6d\n", entry.text, count);
        if (entry.outcome == Outcome::EndedWithTwo)
            endedWithTwo = count;
    }
    printf("  %-40s %6d (%s processes in the snapshot: %d)\n", "left running at the end (ours)", left.ours, programName,
           left.namedLikeUs);
    printf("  %-40s %6d of %d started\n", "seen running in the first snapshot", bench.seenAtFirst.ours,
           bench.firstStarted);
    for (const Result& result : results) {
        if (result.outcome == Outcome::EndedWithTwo)
            continue;
        printf("    run %d: %s, exit code %lu (0x%lx)", result.run, Describe(result.outcome), result.exitCode,
               result.exitCode);
        if (result.endMs >= 0)
            printf(", ended %.0f ms after its host", result.endMs);
        printf("\n");
    }

    std::vector<double> preview, destroyCall, end;
    for (const Result& result : results) {
        if (result.previewMs >= 0)
            preview.push_back(result.previewMs);
        if (result.destroyCallMs >= 0)
            destroyCall.push_back(result.destroyCallMs);
        if (result.endMs >= 0)
            end.push_back(result.endMs);
    }
    printf("\n  %-40s %8s %8s %8s %6s\n", "milliseconds", "median", "95%", "max", "of");
    PrintTimes("launch to the preview window", preview);
    PrintTimes("DestroyWindow of the host", destroyCall);
    PrintTimes("host destroyed to the process's end", end);
    const bool snapshotSees = bench.seenAtFirst.ours == bench.firstStarted;
    return endedWithTwo == options.count && snapshotSees && left.ours == 0 && left.namedLikeUs == 0 ? 0 : 1;
}

std::string ProgramNextToThisOne() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + programName;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    options->program = ProgramNextToThisOne();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--count" && hasValue) {
            options->count = atoi(argv[++i]);
        } else if (argument == "--in-flight" && hasValue) {
            options->inFlight = atoi(argv[++i]);
        } else if (argument == "--hold" && hasValue) {
            options->holdMs = static_cast<DWORD>(atoi(argv[++i]));
        } else if (argument.compare(0, 2, "--") != 0) {
            options->program = argument;
        } else {
            return false;
        }
    }
    // The processes are waited on together, and one wait takes at most MAXIMUM_WAIT_OBJECTS handles.
    return options->count > 0 && options->inFlight > 0 && options->inFlight < MAXIMUM_WAIT_OBJECTS;
}

bool RegisterHostClass() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = hostClass;
    return RegisterClassA(&windowClass) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        printf("usage: preview_process_bench [--count N] [--in-flight K (1-63)] [--hold MS] [path of %s]\n",
               programName);
        return 1;
    }
    if (!RegisterHostClass()) {
        fprintf(stderr, "cannot register the host window class (%lu)\n", GetLastError());
        return 1;
    }
    BenchRun bench = RunAll(options);
    return Report(options, bench, ProgramProcesses(true));
}
