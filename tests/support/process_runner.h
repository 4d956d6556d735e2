// Runs a program with an exact command line, as the system starts a screen saver: its exit code, every trace
// line it writes (we attach as its debugger) and every message box it shows (answered, so it never hangs).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/message_boxes.h"

struct ProcessResult {
    bool started = false;
    bool timedOut = false;  // it was killed after the timeout
    DWORD exitCode = 0;
    std::vector<std::string> traceLines;
    std::vector<RecordedBox> boxes;
    // The trace lines with the framework's suffixes taken off.
    std::vector<std::string> TraceTexts() const;
    bool Traced(const std::string& text) const;
};

struct ProcessOptions {
    DWORD timeoutMs = 30000;
    int boxAnswer = IDOK;
    DWORD boxGraceMs = 0;                  // a box is answered once it has been up this long (one the test answers)
    std::string workingDirectory;          // empty: the program's own folder
    std::vector<std::string> environment;  // extra NAME=value entries for the child
    // The child's first trace line of this text (suffixes taken off) is left unanswered: the whole child stays
    // stopped, its input queued, until Release, Wait or Terminate, or until holdTimeoutMs have passed.
    std::string holdAtTrace;
    DWORD holdTimeoutMs = 10000;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // program: the file to run; commandLine: exactly what the program's GetCommandLineA will answer.
    bool Start(const std::string& program, const std::string& commandLine, const ProcessOptions& options = {});
    DWORD ProcessId() const;
    // Waits until the child owns a top-level window of the class (and title, if given), or the time runs out.
    HWND WaitForWindow(const char* className, const char* title, DWORD timeoutMs) const;
    // Waits until the child has written the trace text (suffixes taken off), or has ended, or the time runs out.
    bool WaitForTrace(const std::string& text, DWORD timeoutMs) const;
    // Waits until the child is stopped at its holdAtTrace line; false when it has ended, was let go or the time
    // runs out first.
    bool WaitUntilHeld(DWORD timeoutMs) const;
    // Lets a held child go on, and makes no hold from now on; true when the child was held until this call (not
    // let go by the hold's timeout).
    bool Release();
    // Waits for the end (killing the child when its timeout passes) and gives what was seen; a held child is
    // released first.
    ProcessResult Wait();
    bool Finished() const;
    // Ends the child at once (a test that gave up on it); Wait then reports timedOut.
    void Terminate();

    struct Shared;

private:
    Shared* shared_ = nullptr;
    HANDLE runnerThread_ = nullptr;
};

// Starts, waits, returns.
ProcessResult RunProcess(const std::string& program, const std::string& commandLine,
                         const ProcessOptions& options = {});

// Where the programs under test are: the product build and the test build of veltrix.scr, the stand-ins.
std::string ProductProgram();
std::string TestBuildProgram();
std::string StandinPath(const char* fileName);
// Our own savers of the callback and message entry styles.
std::string TestSaverPath(const char* fileName);
// The .scr of an example saver (examples/<example>/), built as a project of its own.
std::string ExampleSaverPath(const char* example, const char* fileName);
// The whole content of a text file, empty when there is none (the stand-ins' logs).
std::string ReadTextFile(const std::string& path);
// How many times a text occurs in a file's content (the calls a stand-in recorded).
int CountOccurrences(const std::string& content, const std::string& text);
// The monitor control's library for dialog editors, as built with the tests.
std::string ControlLibraryPath();
// A Unix path as Wine's Z: drive sees it.
std::string WindowsPath(const std::string& unixPath);
// A fresh folder holding a copy of the program and the named stand-ins, for a run that must find exactly those
// libraries next to it. Returns the copied program's path.
std::string StageProgram(const std::string& program, const std::vector<std::string>& standins,
                         const std::string& folderName);
