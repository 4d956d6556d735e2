// The /p preview in another program's screen-saver page, as a user meets it. This program is the page: a top-level
// window with a 152 x 112 monitor child and an edit box beside it. It starts "veltrix.scr /p <monitor>", lets the
// preview set up and draw, and measures:
//   - the preview process's processor time per second (every thread of it) and its resident memory over 4 s,
//     while this program only answers its messages. Under Wine both come from /proc of the preview's Unix process
//     (found by its command line), since Wine's GetProcessTimes of another process counts only part of its
//     threads; elsewhere from GetProcessTimes and the working set;
//   - the frames that reach the screen: the monitor's pixels read back every millisecond or two for 2 s; each
//     change is a new frame (frames per second, and their spacing: median and 95th percentile);
//   - the page's input after a click on the preview: the preview is clicked, then the edit box, and three keys are
//     typed; how long until the text is in the edit box (or that it never came within 5 s).
// Usage: preview_page_bench [path of veltrix.scr]   (default: the veltrix.scr next to this program)
// Exit code 0 when the typed text arrived, 1 otherwise.
#include <windows.h>
#include <psapi.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stopwatch.h"
#include "support/pump.h"
#include "support/user_input.h"

namespace {

constexpr int monitorWidth = 152, monitorHeight = 112;
constexpr int editId = 100;
constexpr DWORD setUpMs = 3000;  // the preview's start and set-up, and a moment of drawing
constexpr DWORD costMs = 4000;
constexpr DWORD framesMs = 2000;
constexpr DWORD inputTimeoutMs = 5000;
constexpr char pageClass[] = "VeltrixBenchPage";
constexpr char typed[] = "vel";  // small letters: their keys are the capitals' virtual keys

struct Page {
    HWND window = nullptr, monitor = nullptr, edit = nullptr;
};

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) {
        SetFocus(GetDlgItem(window, editId));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

Page MakePage() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PageProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = pageClass;
    RegisterClassA(&windowClass);
    Page page;
    page.window = CreateWindowExA(0, pageClass, "screen saver page", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 60, 420,
                                  220, nullptr, nullptr, windowClass.hInstance, nullptr);
    page.monitor = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | SS_BLACKRECT, 20, 20,
                                   monitorWidth, monitorHeight, page.window, nullptr, nullptr, nullptr);
    page.edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 200, 20, 180, 24,
                                page.window, reinterpret_cast<HMENU>(editId), nullptr, nullptr);
    ShowWindow(page.window, SW_SHOW);
    SetForegroundWindow(page.window);
    SetFocus(page.edit);
    return page;
}

// The page's messages, as its own loop would run them: keys become characters.
void RunPageFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (GetTickCount() - start < milliseconds && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

// The whole content of a file, read until its end (the files of /proc tell no size).
std::string ReadWholeFile(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
    CloseHandle(file);
    return content;
}

// The /proc folder, through Wine's drive of the Unix root, of the process whose command line has these
// arguments (each ended by its NUL); empty when there is none (not under Wine).
std::string UnixProcessFolder(const std::string& arguments) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return "";
    std::string folder;
    do {
        const std::string name = found.cFileName;
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string candidate = "Z:\\proc\\" + name + "\\";
        if (ReadWholeFile(candidate + "cmdline").find(arguments) != std::string::npos)
            folder = candidate;
    } while (folder.empty() && FindNextFileA(search, &found));
    FindClose(search);
    return folder;
}

// Processor time of every thread, user and system, in clock ticks (100 a second on Linux): fields 14 and 15 of
// stat, counted after the parenthesised name.
ULONGLONG UnixCpuMs(const std::string& folder) {
    const std::string stat = ReadWholeFile(folder + "stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    unsigned long long user = 0, system = 0;
    if (sscanf(stat.c_str() + nameEnd + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) !=
        2)
        return 0;
    return (user + system) * 10;
}

double UnixResidentMb(const std::string& folder) {
    const std::string status = ReadWholeFile(folder + "status");
    const size_t at = status.find("VmRSS:");
    unsigned long kilobytes = 0;
    if (at == std::string::npos || sscanf(status.c_str() + at, "VmRSS: %lu", &kilobytes) != 1)
        return 0.0;
    return kilobytes / 1024.0;
}

ULONGLONG CpuMsOf(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto ms = [](const FILETIME& time) {
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
    };
    return ms(kernel) + ms(user);
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * double(values.size() - 1) + 0.5)];
}

RECT ScreenRectOf(HWND window) {
    RECT place;
    GetClientRect(window, &place);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Reads the monitor's pixels from the screen, as the user sees them, into a DIB of ours.
class ScreenReader {
public:
    explicit ScreenReader(const RECT& place) : place_(place) {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = place.right - place.left;
        format.bmiHeader.biHeight = -(place.bottom - place.top);
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<const DWORD*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~ScreenReader() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    std::vector<DWORD> Read() {
        HDC screen = GetDC(nullptr);
        const int width = place_.right - place_.left, height = place_.bottom - place_.top;
        BitBlt(dc_, 0, 0, width, height, screen, place_.left, place_.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        GdiFlush();
        return std::vector<DWORD>(bits_, bits_ + width * height);
    }

private:
    RECT place_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    const DWORD* bits_ = nullptr;
};

void MeasureCost(HANDLE process, const std::string& unixFolder) {
    const bool fromUnix = !unixFolder.empty();
    auto cpuNow = [&] { return fromUnix ? UnixCpuMs(unixFolder) : CpuMsOf(process); };
    const ULONGLONG cpuBefore = cpuNow();
    const LARGE_INTEGER start = StopwatchNow();
    RunPageFor(costMs);
    const double elapsed = MillisecondsSince(start);
    const ULONGLONG cpu = cpuNow() - cpuBefore;
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, &memory, sizeof memory);
    const double residentMb = fromUnix ? UnixResidentMb(unixFolder) : memory.WorkingSetSize / 1048576.0;
    printf("preview process (%s): %.0f ms of processor time per second over %.1f s; resident %.1f MB\n",
           fromUnix ? "from /proc" : "from the system", 1000.0 * double(cpu) / elapsed, elapsed / 1000.0, residentMb);
}

void MeasureFrames(HWND monitor) {
    ScreenReader reader(ScreenRectOf(monitor));
    std::vector<DWORD> last = reader.Read();
    std::vector<LARGE_INTEGER> changes;
    int reads = 0;
    const LARGE_INTEGER start = StopwatchNow();
    while (MillisecondsSince(start) < framesMs) {
        PumpQueuedMessages(1);
        std::vector<DWORD> now = reader.Read();
        ++reads;
        if (now != last) {
            changes.push_back(StopwatchNow());
            last.swap(now);
        }
    }
    const double elapsed = MillisecondsSince(start);
    std::vector<double> spacing;
    for (size_t i = 1; i < changes.size(); ++i) spacing.push_back(MillisecondsBetween(changes[i - 1], changes[i]));
    printf(
        "frames on the screen: %.1f per second (%zu changes in %d reads, one every %.2f ms); spacing median %.2f ms, "
        "95th percentile %.2f ms\n",
        changes.size() * 1000.0 / elapsed, changes.size(), reads, elapsed / reads, Percentile(spacing, 0.5),
        Percentile(spacing, 0.95));
}

void Type(const char* text) {
    for (const char* key = text; *key; ++key)
        PressKey(static_cast<WORD>(*key >= 'a' && *key <= 'z' ? *key - 'a' + 'A' : *key));
}

bool MeasureInputAfterClick(const Page& page) {
    SetForegroundWindow(page.window);
    RunPageFor(200);
    ClickInMiddleOf(ScreenRectOf(page.monitor), MOUSEEVENTF_LEFTDOWN);
    ClickInMiddleOf(ScreenRectOf(page.edit), MOUSEEVENTF_LEFTDOWN);
    Type(typed);
    const LARGE_INTEGER start = StopwatchNow();
    char text[32] = "";
    while (MillisecondsSince(start) < inputTimeoutMs) {
        RunPageFor(1);
        GetWindowTextA(page.edit, text, sizeof text);
        if (lstrcmpA(text, typed) == 0)
            break;
    }
    const bool arrived = lstrcmpA(text, typed) == 0;
    GUITHREADINFO state = {};
    state.cbSize = sizeof state;
    GetGUIThreadInfo(GetCurrentThreadId(), &state);
    if (arrived) {
        printf("page input after a click on the preview: the typed text arrived after %.0f ms",
               MillisecondsSince(start));
    } else {
        printf("page input after a click on the preview: the edit box holds \"%s\" after %lu ms (typed \"%s\")", text,
               inputTimeoutMs, typed);
    }
    printf("; active %s, focus %s, capture %s\n", state.hwndActive == page.window ? "the page" : "elsewhere",
           state.hwndFocus == page.edit ? "the edit box" : "elsewhere", state.hwndCapture ? "taken" : "none");
    return arrived;
}

std::string ProgramNextToThisOne() {
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    return path.substr(0, path.find_last_of("\\/") + 1) + "veltrix.scr";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : ProgramNextToThisOne();
    Page page = MakePage();
    if (!page.window || !page.monitor || !page.edit) {
        fprintf(stderr, "cannot make the page\n");
        return 1;
    }
    std::string commandLine = "\"" + program + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(page.monitor));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fprintf(stderr, "cannot start %s (%lu)\n", program.c_str(), GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    RunPageFor(setUpMs);
    if (!FindWindowExA(page.monitor, nullptr, "KeScreenSaverClass", nullptr))
        fprintf(stderr, "no preview window in the monitor after %lu ms\n", setUpMs);
    printf("%s in a 152 x 112 monitor of another program's page\n", program.c_str());
    const std::string monitorNumber = std::to_string(reinterpret_cast<UINT_PTR>(page.monitor));
    MeasureCost(process.hProcess, UnixProcessFolder(std::string("/p\0", 3) + monitorNumber + '\0'));
    MeasureFrames(page.monitor);
    const bool arrived = MeasureInputAfterClick(page);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hProcess);
    DestroyWindow(page.window);
    return arrived ? 0 : 1;
}
