// The two hot-corner agent stand-ins, put where the framework looks for them (the system folder of this test's
// own Wine prefix) with the answers a test chooses, and the log of what they were asked.
#pragma once

#include <string>
#include <vector>

class AgentStandins {
public:
    AgentStandins();  // no agent installed; calls are logged from now on
    ~AgentStandins();
    AgentStandins(const AgentStandins&) = delete;
    AgentStandins& operator=(const AgentStandins&) = delete;

    // "Sage.DLL" or "Brinzel.dll", answering System_Agent_Detect with the number.
    void Install(const char* library, int answer);
    // A copy answering the number in a folder the framework must not load from.
    void Plant(const char* library, int answer, const std::string& folder);
    // The calls so far, "<library> <entry>" each, in order; then forgets them.
    std::vector<std::string> TakeCalls();

private:
    static std::string SystemCopy(const char* library);
    static void SetAnswer(const char* library, int answer);
    std::string logPath_;
    std::vector<std::string> copies_;
};
