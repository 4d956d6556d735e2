// The monitor control as a custom-control library: a dialog editor loads this module by path, asks it for the
// control's description through the one entry editors look for, and places the control in the dialogs it designs.
// The library holds the framework's resources itself, since the editor's own executable has none of them, and
// nothing of a saver's run starts in it.
#include "framework/framework_init.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/veltrix.h"

// Editors call the entry by its plain name with the stdcall convention of LPFNCCINFOA.
extern "C" __declspec(dllexport) UINT CALLBACK CustomControlInfoA(LPCCINFOA info);

UINT CALLBACK CustomControlInfoA(LPCCINFOA info) {
    return static_cast<UINT>(MonitorControlInfo(info));
}

namespace {

// The monitor's classes are global: a program that has set up its own copy of the framework already owns them,
// and unregistering by name would take them from that program.
bool ClassesTakenInThisProcess(HINSTANCE module) {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    return GetClassInfoExA(module, MONITOR_CLASS, &existing) ||
           GetClassInfoExA(module, MONITOR_WINDOW_CLASS, &existing);
}

BOOL OnProcessAttach(HINSTANCE module) {
    DisableThreadLibraryCalls(module);
    if (ClassesTakenInThisProcess(module))
        return FALSE;
    frameworkInstance = module;
    if (InitialiseFramework())
        return TRUE;
    // Whatever was made is given back now: the library is unloaded at once.
    CloseFramework();
    return FALSE;
}

}  // namespace

// The control's classes are registered when the library is loaded, so that an editor may create the control from a
// dialog it reads before it asks for the description. The pictures, strings and classes belong to this module, not
// to the executable that loaded it.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        return OnProcessAttach(module);
    // At the process's end the system frees what is left; only an unload by FreeLibrary gives the classes back.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        CloseFramework();
    return TRUE;
}
