/*
 * Runs a program as a debugged child on a runner thread, while the test's thread watches and
 * steers it through ChildProcess. Start creates the state both threads share and returns once
 * process creation has succeeded or failed. From then on the runner's debug loop collects trace
 * lines, answers boxes, holds the child at a chosen line and enforces the time limit. Wait joins
 * the runner, hands out the result and frees the shared state. The functions at the end build
 * Windows paths, stage program copies and read text.
 */
#include "support/process_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/process_list.h"
#include "support/trace_capture.h"

// Owned by ChildProcess from Start to Wait, and used by the runner thread in between. The process
// id and handle are written before startedEvent is set, so Start's caller sees them complete.
struct ChildProcess::Shared {
    std::string program;
    std::string commandLine;
    ProcessOptions options;
    HANDLE startedEvent = nullptr;
    HANDLE releaseEvent = nullptr;  // set: a hold at the trace line ends
    volatile LONG holdState = 0;    // holdWaiting, holdHeld, holdOver
    // Guards result.traceLines, which grows while WaitForTrace reads it, and result.boxes.
    CRITICAL_SECTION lock;
    DWORD processId = 0;
    HANDLE processHandle = nullptr;
    ProcessResult result;
    volatile LONG finished = 0;
};

namespace {

constexpr DWORD debugEventWaitMs = 20;
// The state only moves forward, from waiting to held to over, so a run holds at most once even if
// the trace line comes again.
constexpr LONG holdWaiting = 0, holdHeld = 1, holdOver = 2;

// Builds an environment block: entries ending in a NUL, with one more NUL closing the block. The
// extra entries replace inherited ones of the same name.
std::vector<char> ChildEnvironment(const std::vector<std::string>& extra) {
    std::vector<char> block;
    char* current = GetEnvironmentStringsA();
    for (const char* entry = current; *entry; entry += lstrlenA(entry) + 1) {
        std::string text(entry);
        bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& added) {
            size_t equals = added.find('=');
            // Compares the name together with its equals sign. For an added LANG=C the first 5
            // characters, LANG=, must match, so LANGUAGE=de is kept. Case matters here.
            return text.compare(0, equals + 1, added, 0, equals + 1) == 0;
        });
        if (!replaced)
            block.insert(block.end(), text.c_str(), text.c_str() + text.size() + 1);
    }
    FreeEnvironmentStringsA(current);
    for (const std::string& added : extra) block.insert(block.end(), added.c_str(), added.c_str() + added.size() + 1);
    block.push_back('\0');
    return block;
}

std::string ReadChildString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
    std::string text(info.nDebugStringLength, '\0');
    SIZE_T read = 0;
    ReadProcessMemory(process, info.lpDebugStringData, &text[0], text.size(), &read);
    // Keeps only the bytes actually read, so a failed read gives an empty line. The terminating
    // NUL that the length may count is dropped next.
    text.resize(read);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// The child stays stopped at its debug event (every thread of it) until the test lets it go, or the hold's time or
// the run's runs out, so that no test can be left waiting on it.
void HoldChild(ChildProcess::Shared& shared, DWORD runStart) {
    InterlockedExchange(&shared.holdState, holdHeld);
    DWORD heldSince = GetTickCount();
    while (WaitForSingleObject(shared.releaseEvent, debugEventWaitMs) == WAIT_TIMEOUT) {
        DWORD now = GetTickCount();
        // Unsigned subtraction keeps both elapsed times right when the tick count wraps around to
        // 0.
        if (now - heldSince > shared.options.holdTimeoutMs || now - runStart > shared.options.timeoutMs)
            break;
    }
    InterlockedExchange(&shared.holdState, holdOver);
}

bool HoldsAt(const ChildProcess::Shared& shared, const std::string& line) {
    // An empty holdAtTrace means no hold. The suffix is stripped first, so the option has to be
    // given without it.
    return shared.holdState == holdWaiting && !shared.options.holdAtTrace.empty() &&
           StripTraceSuffix(line) == shared.options.holdAtTrace;
}

// Runs the child under our debugger so that its OutputDebugStringA lines come to us; answers its boxes meanwhile.
void DebugChild(ChildProcess::Shared& shared, const PROCESS_INFORMATION& process) {
    BoxAnswerer boxes(process.dwProcessId);
    DWORD start = GetTickCount();
    bool running = true;
    while (running) {
        DEBUG_EVENT event;
        // Windows delivers debug events only to the thread that created the process, so this loop
        // must stay on the runner thread. The short wait lets boxes and the time limit be looked
        // at even when the child is silent.
        if (WaitForDebugEvent(&event, debugEventWaitMs)) {
            DWORD continueStatus = DBG_CONTINUE;
            switch (event.dwDebugEventCode) {
                case OUTPUT_DEBUG_STRING_EVENT: {
                    std::string line = ReadChildString(process.hProcess, event.u.DebugString);
                    EnterCriticalSection(&shared.lock);
                    shared.result.traceLines.push_back(line);
                    LeaveCriticalSection(&shared.lock);
                    // The line is stored and the lock released before the hold, so WaitForTrace
                    // can find the line while the child is stopped on it.
                    if (HoldsAt(shared, line))
                        HoldChild(shared, start);
                    break;
                }
                case CREATE_PROCESS_DEBUG_EVENT:
                    // The debugger receives this file handle and has to close it; the same goes
                    // for each loaded DLL below.
                    if (event.u.CreateProcessInfo.hFile)
                        CloseHandle(event.u.CreateProcessInfo.hFile);
                    break;
                case LOAD_DLL_DEBUG_EVENT:
                    if (event.u.LoadDll.hFile)
                        CloseHandle(event.u.LoadDll.hFile);
                    break;
                case EXCEPTION_DEBUG_EVENT:
                    // Breakpoints, such as the one Windows raises when a debugged process starts,
                    // are swallowed. Other exceptions go back to the child, so its own handlers
                    // run as they would without a debugger.
                    if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                        continueStatus = DBG_EXCEPTION_NOT_HANDLED;
                    }
                    break;
                case EXIT_PROCESS_DEBUG_EVENT:
                    if (event.dwProcessId == process.dwProcessId) {
                        shared.result.exitCode = event.u.ExitProcess.dwExitCode;
                        running = false;
                    }
                    break;
                default:
                    break;
            }
            // The child's threads stay suspended until this call, which the exit event needs too.
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continueStatus);
        }
        boxes.AnswerPending(shared.options.boxAnswer, shared.options.boxGraceMs);
        if (running && GetTickCount() - start > shared.options.timeoutMs) {
            shared.result.timedOut = true;
            // The loop does not stop here: it goes on until the exit event arrives, which brings
            // the exit code.
            TerminateProcess(process.hProcess, 0xDEAD);
        }
    }
    EnterCriticalSection(&shared.lock);
    shared.result.boxes = boxes.Boxes();
    LeaveCriticalSection(&shared.lock);
}

DWORD WINAPI RunnerThread(void* context) {
    ChildProcess::Shared& shared = *static_cast<ChildProcess::Shared*>(context);
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own NUL.
    std::vector<char> commandLine(shared.commandLine.begin(), shared.commandLine.end());
    commandLine.push_back('\0');
    std::vector<char> environment = ChildEnvironment(shared.options.environment);
    std::string folder = shared.options.workingDirectory;
    if (folder.empty())
        folder = shared.program.substr(0, shared.program.find_last_of("\\/"));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL created = CreateProcessA(shared.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                  DEBUG_ONLY_THIS_PROCESS, environment.data(), folder.c_str(), &startup, &process);
    if (created) {
        shared.result.started = true;
        shared.processId = process.dwProcessId;
        shared.processHandle = process.hProcess;
    }
    // Set after a failed creation as well, or Start would wait forever.
    SetEvent(shared.startedEvent);
    if (created) {
        DebugChild(shared, process);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Comes last, so that a finished run has its exit code and boxes in place.
    InterlockedExchange(&shared.finished, 1);
    return 0;
}

// A null title accepts any title. Reading the title of another process's window sends it no
// message, so a stopped child cannot block the search.
bool WindowIs(HWND window, const char* className, const char* title) {
    char windowClass[256] = "", windowTitle[256] = "";
    GetClassNameA(window, windowClass, sizeof windowClass);
    GetWindowTextA(window, windowTitle, sizeof windowTitle);
    return lstrcmpA(windowClass, className) == 0 && (!title || lstrcmpA(windowTitle, title) == 0);
}

}  // namespace

std::vector<std::string> ProcessResult::TraceTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : traceLines) texts.push_back(StripTraceSuffix(line));
    return texts;
}

bool ProcessResult::Traced(const std::string& text) const {
    std::vector<std::string> texts = TraceTexts();
    // The whole text must be equal; a part of a line is not enough.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

ChildProcess::~ChildProcess() {
    if (runnerThread_)
        Wait();
}

bool ChildProcess::Start(const std::string& program, const std::string& commandLine, const ProcessOptions& options) {
    shared_ = new Shared();
    shared_->program = program;
    shared_->commandLine = commandLine;
    shared_->options = options;
    InitializeCriticalSection(&shared_->lock);
    shared_->startedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Manual reset keeps a release in force: one given before the hold begins ends that hold at
    // once.
    shared_->releaseEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    runnerThread_ = CreateThread(nullptr, 0, RunnerThread, shared_, 0, nullptr);
    WaitForSingleObject(shared_->startedEvent, INFINITE);
    return shared_->result.started;
}

DWORD ChildProcess::ProcessId() const {
    return shared_ ? shared_->processId : 0;
}

bool ChildProcess::Finished() const {
    return !shared_ || shared_->finished;
}

void ChildProcess::Terminate() {
    if (!shared_ || shared_->finished || !shared_->processHandle)
        return;
    shared_->result.timedOut = true;
    // A held child has to be let go first, so that the runner returns to its loop and receives the
    // exit event.
    Release();
    TerminateProcess(shared_->processHandle, 0xDEAD);
}

bool ChildProcess::WaitUntilHeld(DWORD timeoutMs) const {
    if (!shared_)
        return false;
    DWORD start = GetTickCount();
    while (shared_->holdState == holdWaiting && !Finished() && GetTickCount() - start < timeoutMs) Sleep(5);
    // False as well when the hold is already over, for instance because its time ran out before
    // this call.
    return shared_->holdState == holdHeld;
}

bool ChildProcess::Release() {
    if (!shared_)
        return false;
    // Only a hold in progress is changed to over, so the return value tells whether this call
    // found the child held.
    bool wasHeld = InterlockedCompareExchange(&shared_->holdState, holdOver, holdHeld) == holdHeld;
    SetEvent(shared_->releaseEvent);
    return wasHeld;
}

HWND ChildProcess::WaitForWindow(const char* className, const char* title, DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    // Looks at least once, even with a timeout of 0.
    do {
        for (HWND window : TopLevelWindowsOf(ProcessId())) {
            if (WindowIs(window, className, title))
                return window;
        }
        Sleep(20);
    } while (!Finished() && GetTickCount() - start < timeoutMs);
    return nullptr;
}

bool ChildProcess::WaitForTrace(const std::string& text, DWORD timeoutMs) const {
    if (!shared_)
        return false;
    DWORD start = GetTickCount();
    // Lines are only ever appended, so each pass goes on from the first line not yet compared.
    size_t looked = 0;
    for (;;) {
        // Read before the lines are searched: a line traced just before the end is then still
        // found by this last pass.
        bool ended = Finished();
        EnterCriticalSection(&shared_->lock);
        std::vector<std::string>& lines = shared_->result.traceLines;
        bool found = false;
        for (; looked < lines.size() && !found; ++looked) found = StripTraceSuffix(lines[looked]) == text;
        LeaveCriticalSection(&shared_->lock);
        if (found)
            return true;
        if (ended || GetTickCount() - start > timeoutMs)
            return false;
        Sleep(5);
    }
}

ProcessResult ChildProcess::Wait() {
    if (!runnerThread_)
        return {};
    // Without this a held child would stay stopped until its hold timed out.
    Release();
    WaitForSingleObject(runnerThread_, INFINITE);
    CloseHandle(runnerThread_);
    runnerThread_ = nullptr;
    // The runner has ended, so the result is copied without the lock. A later Wait finds no thread
    // and returns an empty result.
    ProcessResult result = shared_->result;
    CloseHandle(shared_->startedEvent);
    CloseHandle(shared_->releaseEvent);
    DeleteCriticalSection(&shared_->lock);
    delete shared_;
    shared_ = nullptr;
    return result;
}

ProcessResult RunProcess(const std::string& program, const std::string& commandLine, const ProcessOptions& options) {
    ChildProcess child;
    child.Start(program, commandLine, options);
    // A failed start needs no branch: the runner ends by itself and Wait returns its result.
    return child.Wait();
}

// Maps a Unix path to drive Z:, Wine's usual name for the root: /t/a.scr becomes Z:\t\a.scr. A
// path with a drive letter is returned unchanged.
std::string WindowsPath(const std::string& unixPath) {
    if (unixPath.size() > 1 && unixPath[1] == ':')
        return unixPath;
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string ProductProgram() {
    return WindowsPath(VELTRIX_PRODUCT_DIR "/veltrix.scr");
}
std::string TestBuildProgram() {
    return WindowsPath(VELTRIX_TESTBUILD_DIR "/veltrix.scr");
}
std::string StandinPath(const char* fileName) {
    return WindowsPath(std::string(VELTRIX_STANDIN_DIR "/") + fileName);
}

std::string TestSaverPath(const char* fileName) {
    return WindowsPath(std::string(VELTRIX_TEST_SAVERS_DIR "/") + fileName);
}

std::string ExampleSaverPath(const char* example, const char* fileName) {
    return WindowsPath(std::string(VELTRIX_EXAMPLES_DIR "/") + example + "/" + fileName);
}

std::string ControlLibraryPath() {
    return WindowsPath(VELTRIX_CONTROL_LIBRARY);
}

std::string StageProgram(const std::string& program, const std::vector<std::string>& standins,
                         const std::string& folderName) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id keeps test processes running at the same time out of each other's folders.
    // GetTempPathA's result already ends in a backslash.
    std::string folder = std::string(temp) + "veltrix-" + folderName + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string staged = folder + "\\veltrix.scr";
    CopyFileA(program.c_str(), staged.c_str(), FALSE);
    for (const std::string& standin : standins) {
        // Keeps the file name alone; without a separator, npos + 1 is 0 and the whole string is
        // used.
        std::string name = standin.substr(standin.find_last_of("\\/") + 1);
        CopyFileA(standin.c_str(), (folder + "\\" + name).c_str(), FALSE);
    }
    return staged;
}

// Text mode turns CRLF into LF on Windows. A file that cannot be opened gives an empty string.
std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int CountOccurrences(const std::string& content, const std::string& text) {
    int count = 0;
    // Moving on by one character counts overlapping matches: aa occurs twice in aaa.
    for (size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1)) ++count;
    return count;
}
