#include "framework/saver_state.h"

POINT savedCursorPos = {};
DWORD startTick = 0;
int dialogActive = 0;
UINT32 passwordDelay = 0;
INT32 mouseThreshold = 0;
int activeConfigOn = 0;
int closePending = 0;
int passwordGate = 0;
