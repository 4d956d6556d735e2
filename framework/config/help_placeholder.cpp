// Help as the General page needs it, until the help unit of the configuration provides it.
#include "framework/config/config.h"

#include "framework/framework.h"
#include "resources/resource_ids.h"

// Puts a help file name in the caller's buffer: the program's own string first, then
// LoadFrameworkString's, with the system help file as last resort.
BOOL(WINAPI* helpCall)(HWND window, LPCSTR file, UINT command, ULONG_PTR data) = WinHelpA;

const DWORD generalHelpIds[] = {3630, 3101, 3631, 3101, 3632, 3101, 3633, 3102, 3634, 3102, 3635, 3102, 3636, 3102,
                                3637, 3102, 3638, 3100, 3639, 3100, 3640, 3100, 3641, 3105, 3643, 3106, 0,    0};

// The buffer must hold stringBufferSize characters; false means no name was loaded.
bool ChooseHelpFile(char* file, bool specialCase) {
    if (LoadStringA(programInstance, IDS_HELP_FILE, file, stringBufferSize) <= 0 &&
        LoadFrameworkString(IDS_HELP_FILE, file) <= 0) {
        return !specialCase && LoadFrameworkString(IDS_SYSTEM_HELP_FILE, file) > 0;
    }
    OFSTRUCT found;
    // OF_EXIST leaves no file open. A special case skips this test, so its name may be of a
    // missing file; the system name is not tested either.
    if (!specialCase && OpenFile(file, &found, OF_EXIST) == HFILE_ERROR)
        return LoadFrameworkString(IDS_SYSTEM_HELP_FILE, file) > 0;
    return true;
}
