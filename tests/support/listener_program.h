// Another program with a top-level window that records every WM_WININICHANGE it receives (the stand-in
// settings_listener.exe), running for as long as this object lives.
#pragma once

#include <windows.h>

#include <string>

#include "support/process_runner.h"

class ListenerProgram {
public:
    ListenerProgram();
    ~ListenerProgram();
    ListenerProgram(const ListenerProgram&) = delete;
    ListenerProgram& operator=(const ListenerProgram&) = delete;

    // True once its window is up.
    bool Started() const { return window_ != nullptr; }
    // What it recorded so far, one line per notice: "WM_WININICHANGE <wParam> <section>".
    std::string Received() const;

private:
    std::string logPath_;
    ChildProcess process_;
    HWND window_ = nullptr;
};
