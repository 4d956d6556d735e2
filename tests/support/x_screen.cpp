#include "support/x_screen.h"

#include <stdio.h>

#include <algorithm>
#include <string>

#include "support/process_runner.h"

namespace {

// Wine starts a program that is no Windows program as a Unix process of its own, without a handle to wait on: the
// capture is written to a file under another name and renamed when complete, and the test waits for the name.
bool StartUnixCommand(const std::string& command) {
    std::string line = "/bin/sh -c \"" + command + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess)
        CloseHandle(process.hProcess);
    if (process.hThread)
        CloseHandle(process.hThread);
    return true;
}

std::string DisplayName() {
    char display[100] = "";
    GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    return display;
}

bool SkipToken(FILE* file, int* value) {
    int c = fgetc(file);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = fgetc(file);
        c = fgetc(file);
    }
    if (c < '0' || c > '9')
        return false;
    *value = 0;
    while (c >= '0' && c <= '9') {
        *value = *value * 10 + (c - '0');
        c = fgetc(file);
    }
    return true;  // the one white space after the number is read
}

// A binary PPM (P6) of 8 bits per channel, as import writes it.
bool ReadPpm(const std::string& path, XScreen* screen) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int maxValue = 0;
    bool ok = fgetc(file) == 'P' && fgetc(file) == '6' && SkipToken(file, &screen->width) &&
              SkipToken(file, &screen->height) && SkipToken(file, &maxValue) && maxValue == 255;
    if (ok) {
        screen->rgb.resize(static_cast<size_t>(screen->width) * screen->height * 3);
        ok = fread(screen->rgb.data(), 1, screen->rgb.size(), file) == screen->rgb.size();
    }
    fclose(file);
    if (!ok)
        screen->rgb.clear();
    return ok;
}

template <typename Test>
int CountIn(const XScreen& screen, const RECT& rect, Test test) {
    if (!screen.Read())
        return 0;
    const int left = std::max<int>(rect.left, 0), top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, screen.width), bottom = std::min<int>(rect.bottom, screen.height);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        const unsigned char* pixel = &screen.rgb[(static_cast<size_t>(y) * screen.width + left) * 3];
        for (int x = left; x < right; ++x, pixel += 3) count += test(pixel[0], pixel[1], pixel[2]);
    }
    return count;
}

}  // namespace

int XScreen::LitIn(const RECT& rect) const {
    return CountIn(*this, rect, [](int r, int g, int b) { return r + g + b > 0; });
}

int XScreen::LightIn(const RECT& rect) const {
    return CountIn(*this, rect, [](int r, int g, int b) { return r >= 0xE0 && g >= 0xE0 && b >= 0xE0; });
}

XScreen CaptureXScreen(DWORD timeoutMs) {
    static int captures = 0;
    XScreen screen;
    const std::string display = DisplayName();
    const DWORD start = GetTickCount();
    // A capture can fail (the screen's windows change while it is read, on a loaded machine): the command then
    // leaves a file that says so, and the capture is made again while there is time.
    while (!display.empty() && GetTickCount() - start <= timeoutMs) {
        const std::string base =
            "/tmp/veltrix-xscreen-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++captures);
        const std::string partial = base + ".part", complete = base + ".ppm", failed = base + ".failed";
        if (!StartUnixCommand("import -display " + display + " -window root -depth 8 ppm:" + partial + " && mv " +
                              partial + " " + complete + " || { rm -f " + partial + "; touch " + failed + "; }")) {
            return screen;
        }
        const std::string completePath = WindowsPath(complete), failedPath = WindowsPath(failed);
        while (GetFileAttributesA(completePath.c_str()) == INVALID_FILE_ATTRIBUTES &&
               GetFileAttributesA(failedPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (GetTickCount() - start > timeoutMs)
                return screen;
            Sleep(50);
        }
        if (DeleteFileA(failedPath.c_str()))
            continue;
        ReadPpm(completePath, &screen);
        DeleteFileA(completePath.c_str());
        return screen;
    }
    return screen;
}

bool SaveXScreen(const XScreen& screen, const std::string& unixPath) {
    FILE* file = fopen(WindowsPath(unixPath).c_str(), "wb");
    if (!file)
        return false;
    fprintf(file, "P6\n%d %d\n255\n", screen.width, screen.height);
    const bool ok = fwrite(screen.rgb.data(), 1, screen.rgb.size(), file) == screen.rgb.size();
    fclose(file);
    return ok;
}
