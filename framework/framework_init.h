// The framework's module-wide pieces: the module that holds its resources, the strings of its table, and the
// resources that InitialiseFramework creates at the first framework call and CloseFramework frees.
#pragma once

#include <windows.h>

// The module holding the framework's own resources: the executable, or the monitor control's library.
extern HINSTANCE frameworkInstance;
extern int frameworkInitialised;

void EnsureInitialised();
int InitialiseFramework();
void CloseFramework();
int RegisterControls();
int UnregisterControls();
// Tells the developer, with a message box, when the framework's resources are not linked into the program.
void CheckFrameworkResources();

// Loads a string of the framework's table into a buffer of 99 characters; the length, 0 when it is missing.
constexpr int stringBufferSize = 99;
int LoadFrameworkString(UINT id, char* buffer, int bufferSize = stringBufferSize);
