// A dialog template built in memory, as a dialog editor lays one out: a captioned popup holding one control of a
// named class. Needs nothing of the framework, so that programs of our own without it can use it too.
#pragma once

#include <windows.h>

#include <vector>

// The words of a template (DLGTEMPLATE and one DLGITEMTEMPLATE) for CreateDialogIndirectParamA, in 8-point
// MS Sans Serif; the control is at 10,10 and, unless given, 120 x 100 dialog units.
std::vector<WORD> OneControlDialogTemplate(const char* className, DWORD controlStyle, WORD controlId, WORD width = 120,
                                           WORD height = 100);
// A modeless dialog of that template at a screen point, brought to the top without taking the activation; none when
// it could not be made (its control's class is unknown, or the control failed to create itself).
HWND OpenOneControlDialog(const char* className, DWORD controlStyle, WORD controlId, int x, int y, WORD width = 120,
                          WORD height = 100);
