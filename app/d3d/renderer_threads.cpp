// One renderer thread for Mesa under Wine.
#include "app/d3d/renderer_threads.h"

#include "framework/frame_paint.h"

namespace {

using GetAffinity = BOOL(WINAPI*)(HANDLE, PDWORD_PTR, PDWORD_PTR);
using SetAffinity = BOOL(WINAPI*)(HANDLE, DWORD_PTR);

// Looked up when needed: Windows 95 and 98 have no processor affinity, and a program that imports it does not load.
template <typename Function>
Function Kernel32Function(const char* name) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(kernel32, name)))
                    : nullptr;
}

// The user's own choice of renderer threads is left alone.
bool UserChoseRendererThreads() {
    return GetEnvironmentVariableA("LP_NUM_THREADS", nullptr, 0) != 0;
}

DWORD_PTR LowestProcessorOf(DWORD_PTR mask) {
    return mask & (~mask + 1);
}

}  // namespace

OneRendererThreadWhileStarting::OneRendererThreadWhileStarting() {
    if (!RunningUnderWine() || UserChoseRendererThreads())
        return;
    auto getAffinity = Kernel32Function<GetAffinity>("GetProcessAffinityMask");
    auto setAffinity = Kernel32Function<SetAffinity>("SetProcessAffinityMask");
    DWORD_PTR processMask = 0, systemMask = 0;
    if (!getAffinity || !setAffinity || !getAffinity(GetCurrentProcess(), &processMask, &systemMask))
        return;
    const DWORD_PTR oneProcessor = LowestProcessorOf(processMask);
    if (oneProcessor == processMask || !setAffinity(GetCurrentProcess(), oneProcessor))
        return;
    formerMask_ = processMask;
}

OneRendererThreadWhileStarting::~OneRendererThreadWhileStarting() {
    if (!formerMask_)
        return;
    if (auto setAffinity = Kernel32Function<SetAffinity>("SetProcessAffinityMask"))
        setAffinity(GetCurrentProcess(), formerMask_);
}
