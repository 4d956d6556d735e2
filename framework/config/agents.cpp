// The hot-corner agents: asked whether one runs, told when the corners change; and the notices of a settings
// change sent to the whole system and, through the configuration host, to running savers and previews.
#include "framework/config/config.h"

#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/outside_library.h"
#include "framework/trace.h"
#include "framework/resources/resource_ids.h"

namespace {

// The drop-in agent has the system agent's two entries under fixed names.
constexpr char dropInAgentLibrary[] = "Brinzel.dll";
constexpr char detectEntry[] = "System_Agent_Detect";
constexpr char changedEntry[] = "Screen_Saver_Changed";

constexpr UINT32 agentsToldCode = 0xD001;
constexpr UINT32 systemToldCode = 0xE001;

// A receiver that is slow but not hung may hold the broadcast this long; the sheet never waits for it.
constexpr UINT broadcastTimeoutMs = 2000;
// The broadcast's text must outlive its thread, which may still run after the page has gone.
const char changedSection[] = "Windows";

using AgentEntry = int(WINAPI*)();

// The last broadcast thread, so that the closing page can let it finish before the program ends.
HANDLE broadcastThread = nullptr;

// Loads the library for this one call and releases it right after; false when library or entry is missing.
bool CallAgentEntry(const char* libraryName, const char* entryName, int* result) {
    LoadedLibrary agent(LoadOutsideLibrary(libraryName));
    if (!agent)
        return false;
    auto entry = reinterpret_cast<AgentEntry>(GetProcAddress(agent.get(), entryName));
    if (!entry)
        return false;
    *result = entry();
    return true;
}

// The system agent's names come from the string table; false when one of them is missing.
bool LoadSystemAgentNames(UINT entryId, char* libraryName, char* entryName) {
    return LoadFrameworkString(IDS_AGENT_LIBRARY, libraryName) > 0 && LoadFrameworkString(entryId, entryName) > 0;
}

void TellAgents() {
    TraceLine("Veltrix: GeneralDialog: Sage being notified of corners");
    char libraryName[stringBufferSize];
    char entryName[stringBufferSize];
    int ignored = 0;
    if (LoadSystemAgentNames(IDS_AGENT_CHANGED_ENTRY, libraryName, entryName))
        CallAgentEntry(libraryName, entryName, &ignored);
    CallAgentEntry(dropInAgentLibrary, changedEntry, &ignored);
}

DWORD WINAPI BroadcastThreadProc(void*) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(changedSection), SMTO_ABORTIFHUNG,
                        broadcastTimeoutMs, &result);
    return 0;
}

// The system refuses a pointer-carrying message of this range on its asynchronous calls, so the message is sent
// synchronously, from a thread of its own that alone waits for the receivers.
void TellSystem() {
    TraceLine("Veltrix: GeneralDialog: system being notified of changes");
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, BroadcastThreadProc, nullptr, 0, &threadId);
    if (!thread)
        return;
    if (broadcastThread)
        CloseHandle(broadcastThread);
    broadcastThread = thread;
}

}  // namespace

int DetectAgent() {
    // When both agents answer, the drop-in agent's answer counts.
    int answer = 0;
    char libraryName[stringBufferSize];
    char entryName[stringBufferSize];
    if (LoadSystemAgentNames(IDS_AGENT_DETECT_ENTRY, libraryName, entryName))
        CallAgentEntry(libraryName, entryName, &answer);
    CallAgentEntry(dropInAgentLibrary, detectEntry, &answer);
    return answer;
}

LRESULT NotifySettingsChange(SaverSettings* settings, HWND page, int applied) {
    if (applied)
        TellSystem();
    else
        TellAgents();
    SettingsSnapshot snapshot;
    snapshot.size = sizeof snapshot;
    FillSnapshot(*settings, &snapshot);
    HWND sheet = GetParent(page);
    SettingsNotice notice = {sheet, applied ? systemToldCode : agentsToldCode, &snapshot};
    OwnSettingsNotice own(&snapshot);
    return SendMessageA(GetParent(sheet), SCRM_SETTINGSCHANGED, 0, reinterpret_cast<LPARAM>(&notice));
}

void FinishSystemNotice(DWORD timeoutMs) {
    if (!broadcastThread)
        return;
    // The broadcast reaches this thread's own windows too, so their sent messages are taken while waiting.
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            break;
        DWORD woken = MsgWaitForMultipleObjects(1, &broadcastThread, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(broadcastThread);
    broadcastThread = nullptr;
}
