#include "support/message_boxes.h"

#include "support/pump.h"

#include <algorithm>

namespace {

constexpr int messageBoxTextId = 0xFFFF;
constexpr DWORD watchdogPeriodMs = 20;

struct BoxSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectBoxes(HWND window, LPARAM context) {
    BoxSearch* search = reinterpret_cast<BoxSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId)
        return TRUE;
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    // Message boxes are dialogs with a text control of this id; property sheets and other dialogs are not.
    if (lstrcmpA(className, "#32770") == 0 && GetDlgItem(window, messageBoxTextId))
        search->found.push_back(window);
    return TRUE;
}

std::string WindowText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct Responder {
    CRITICAL_SECTION lock;
    BoxAnswerer* answerer = nullptr;
    std::vector<RecordedBox> unexpected;
    bool expecting = false;
    int button = IDOK;
};

Responder& TheResponder() {
    static Responder* responder = [] {
        Responder* made = new Responder();
        InitializeCriticalSection(&made->lock);
        made->answerer = new BoxAnswerer(GetCurrentProcessId());
        return made;
    }();
    return *responder;
}

HANDLE watchdogStop = nullptr;  // set when the process ends: the watchdog finishes its round and returns

DWORD WINAPI WatchdogThread(void*) {
    Responder& responder = TheResponder();
    do {
        EnterCriticalSection(&responder.lock);
        size_t before = responder.answerer->Boxes().size();
        responder.answerer->AnswerPending(responder.expecting ? responder.button : IDOK);
        const std::vector<RecordedBox>& boxes = responder.answerer->Boxes();
        if (!responder.expecting) {
            for (size_t index = before; index < boxes.size(); ++index) responder.unexpected.push_back(boxes[index]);
        }
        LeaveCriticalSection(&responder.lock);
    } while (WaitForSingleObject(watchdogStop, watchdogPeriodMs) == WAIT_TIMEOUT);
    return 0;
}

// Every test process gets the watchdog before main runs, and ends it before the process ends: Wine's process exit
// can die with SIGSEGV when another thread is inside a call to the server at that moment (seen about once in
// 1500 processes), and the watchdog is nearly always in one.
struct WatchdogStarter {
    WatchdogStarter() {
        TheResponder();
        watchdogStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread = CreateThread(nullptr, 0, WatchdogThread, nullptr, 0, nullptr);
    }
    ~WatchdogStarter() {
        SetEvent(watchdogStop);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
    HANDLE thread = nullptr;
} watchdogStarter;

}  // namespace

bool BoxAnswerer::StillInGrace(HWND box, DWORD graceMs) {
    if (graceMs == 0)
        return false;
    auto seen = std::find_if(waiting_.begin(), waiting_.end(), [box](const Sighting& s) { return s.box == box; });
    if (seen == waiting_.end()) {
        waiting_.push_back({box, GetTickCount()});
        return true;
    }
    return GetTickCount() - seen->since < graceMs;
}

int BoxAnswerer::AnswerPending(int button, DWORD graceMs) {
    BoxSearch search{processId_, {}};
    EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&search));
    // Forget boxes that are gone, so a later box that reuses the handle is seen.
    answered_.erase(std::remove_if(answered_.begin(), answered_.end(), [](HWND box) { return !IsWindow(box); }),
                    answered_.end());
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](const Sighting& s) { return !IsWindow(s.box); }),
                   waiting_.end());
    int count = 0;
    for (HWND box : search.found) {
        if (std::find(answered_.begin(), answered_.end(), box) != answered_.end())
            continue;
        if (!IsWindowVisible(box))
            continue;  // still being built: its texts may not be set yet
        if (StillInGrace(box, graceMs))
            continue;
        boxes_.push_back({WindowText(GetDlgItem(box, messageBoxTextId)), WindowText(box), GetWindow(box, GW_OWNER)});
        answered_.push_back(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        ++count;
    }
    return count;
}

namespace MessageBoxes {

void ExpectBoxes(int button) {
    Responder& responder = TheResponder();
    EnterCriticalSection(&responder.lock);
    responder.expecting = true;
    responder.button = button;
    LeaveCriticalSection(&responder.lock);
}

void Reset() {
    Responder& responder = TheResponder();
    EnterCriticalSection(&responder.lock);
    delete responder.answerer;
    responder.answerer = new BoxAnswerer(GetCurrentProcessId());
    responder.unexpected.clear();
    responder.expecting = false;
    responder.button = IDOK;
    LeaveCriticalSection(&responder.lock);
}

std::vector<RecordedBox> Recorded() {
    Responder& responder = TheResponder();
    EnterCriticalSection(&responder.lock);
    std::vector<RecordedBox> copy = responder.answerer->Boxes();
    LeaveCriticalSection(&responder.lock);
    return copy;
}

std::vector<RecordedBox> Unexpected() {
    Responder& responder = TheResponder();
    EnterCriticalSection(&responder.lock);
    std::vector<RecordedBox> copy = responder.unexpected;
    LeaveCriticalSection(&responder.lock);
    return copy;
}

bool WaitForBoxes(size_t count, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (Recorded().size() < count) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpQueuedMessages();
        Sleep(5);
    }
    return true;
}

}  // namespace MessageBoxes
