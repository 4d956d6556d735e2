/*
 * Starts settings_listener.exe with a log path passed in its environment and waits up to 10
 * seconds for its window. If that fails, window_ stays null and the destructor posts no WM_CLOSE.
 */
#include "support/listener_program.h"

ListenerProgram::ListenerProgram() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id keeps test processes running side by side from sharing a log.
    logPath_ = std::string(temp) + "veltrix-listener-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(logPath_.c_str());
    ProcessOptions options;
    options.environment = {"VELTRIX_STANDIN_LOG=" + logPath_};
    if (process_.Start(StandinPath("settings_listener.exe"), "settings_listener.exe", options))
        window_ = process_.WaitForWindow("VeltrixSettingsListener", nullptr, 10000);
}

ListenerProgram::~ListenerProgram() {
    if (window_)
        PostMessageA(window_, WM_CLOSE, 0, 0);
    process_.Wait();
    DeleteFileA(logPath_.c_str());
}

std::string ListenerProgram::Received() const {
    return ReadTextFile(logPath_);
}
