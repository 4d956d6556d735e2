#include "support/agent_standins.h"

#include <windows.h>

#include <sstream>

#include "support/process_runner.h"

namespace {

const char* const agentLibraries[] = {"Sage.DLL", "Brinzel.dll"};

}  // namespace

AgentStandins::AgentStandins() {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    logPath_ = std::string(temp) + "veltrix-agents-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(logPath_.c_str());
    SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", logPath_.c_str());
    // A copy left behind by a test that crashed would answer for an agent this test does not expect.
    for (const char* library : agentLibraries) {
        DeleteFileA(SystemCopy(library).c_str());
        SetAnswer(library, 0);
    }
}

AgentStandins::~AgentStandins() {
    for (const std::string& copy : copies_) DeleteFileA(copy.c_str());
    for (const char* library : agentLibraries) SetAnswer(library, 0);
    SetEnvironmentVariableA("VELTRIX_STANDIN_LOG", nullptr);
    DeleteFileA(logPath_.c_str());
}

void AgentStandins::Install(const char* library, int answer) {
    std::string copy = SystemCopy(library);
    // FALSE lets the copy replace an existing file, so a library can be installed again with
    // another answer. Its path is then listed twice, and the second delete finds nothing.
    CopyFileA(StandinPath(library).c_str(), copy.c_str(), FALSE);
    copies_.push_back(copy);
    SetAnswer(library, answer);
}

void AgentStandins::Plant(const char* library, int answer, const std::string& folder) {
    std::string copy = folder + "\\" + library;
    CopyFileA(StandinPath(library).c_str(), copy.c_str(), FALSE);
    copies_.push_back(copy);
    SetAnswer(library, answer);
}

std::vector<std::string> AgentStandins::TakeCalls() {
    std::istringstream text(ReadTextFile(logPath_));
    // Deleting the file is what forgets the calls; the next append creates it again.
    DeleteFileA(logPath_.c_str());
    std::vector<std::string> calls;
    for (std::string line; std::getline(text, line);) calls.push_back(line);
    return calls;
}

std::string AgentStandins::SystemCopy(const char* library) {
    char folder[MAX_PATH];
    GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\" + library;
}

void AgentStandins::SetAnswer(const char* library, int answer) {
    // The first letter alone decides, so a third library would need a case of its own here.
    const char* setting = library[0] == 'S' ? "VELTRIX_SAGE_ANSWER" : "VELTRIX_BRINZEL_ANSWER";
    SetEnvironmentVariableA(setting, std::to_string(answer).c_str());
}
