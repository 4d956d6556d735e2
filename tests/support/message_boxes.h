// Answers every message box of this process (or of a child process) so that no test can hang on one, and
// records its text, caption and owner.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct RecordedBox {
    std::string text;
    std::string caption;
    HWND owner;
};

// Finds the message boxes of a process that have not been answered yet, records and answers them.
class BoxAnswerer {
public:
    explicit BoxAnswerer(DWORD processId) : processId_(processId) {}
    // One look at the process's windows; returns how many boxes were answered. With a grace time a box is left
    // alone until it has been up that long: the test means to answer it itself, and is not left waiting if it
    // does not.
    int AnswerPending(int button, DWORD graceMs = 0);
    const std::vector<RecordedBox>& Boxes() const { return boxes_; }

private:
    struct Sighting {
        HWND box;
        DWORD since;
    };
    bool StillInGrace(HWND box, DWORD graceMs);
    DWORD processId_;
    std::vector<HWND> answered_;
    std::vector<Sighting> waiting_;
    std::vector<RecordedBox> boxes_;
};

// The in-process responder: a watchdog thread that runs for the whole test process. Boxes shown while a test has
// not said it expects them are recorded as unexpected; VeltrixTest fails such a test.
namespace MessageBoxes {
void ExpectBoxes(int button = IDOK);  // boxes are expected from now on in this test, answered with this button
void Reset();                         // forget every box and expectation (start of each test)
std::vector<RecordedBox> Recorded();
std::vector<RecordedBox> Unexpected();
// Waits (pumping this thread's messages) until at least count boxes were seen or timeoutMs passed.
bool WaitForBoxes(size_t count, DWORD timeoutMs);
}  // namespace MessageBoxes
