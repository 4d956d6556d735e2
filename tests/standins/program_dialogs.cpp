// A module of resources only, standing for a saver program that brings its own page, About box and help file.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) {
    return TRUE;
}
