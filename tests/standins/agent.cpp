// Stand-in for a hot-corner agent library. Built twice, as the system's agent and as the drop-in agent; each copy
// answers what its environment setting says (0 when unset) and records every call with its own name.
#include <windows.h>

#include <stdio.h>

#include "tests/standins/standin_log.h"

#ifndef AGENT_NAME
#error "AGENT_NAME names the library this copy stands in for"
#endif

namespace {

void Record(const char* entry) {
    char line[100];
    snprintf(line, sizeof line, "%s %s", AGENT_NAME, entry);
    AppendStandinLog(line);
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI System_Agent_Detect() {
    Record("System_Agent_Detect");
    return StandinSetting(AGENT_ANSWER_SETTING, 0);
}

extern "C" __declspec(dllexport) int WINAPI Screen_Saver_Changed() {
    Record("Screen_Saver_Changed");
    return 0;
}
