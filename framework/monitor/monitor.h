// The monitor control's pictures, corner menus and geometry (made by InitialiseFramework, freed by
// CloseFramework), and the window procedures of the control and of the preview host in its screen area.
#pragma once

#include <windows.h>
#include <custcntl.h>

extern HMENU cornerMenus[4];    // one popup menu per screen corner
extern RECT cornerRects[4];     // where the corner marks sit on the monitor picture
extern RECT screenRect;         // the screen area of the monitor picture
extern HBITMAP monitorBitmap;   // picture and mask side by side
extern HBITMAP markBitmaps[3];  // corner marks for Default, Now, Never
extern int monitorWidth, monitorHeight;
extern int markWidth, markHeight;
extern int agentPresent;       // the hot-corner agent answered when the General page last opened
extern int agentWarningShown;  // the monitor control has warned about the missing agent

LRESULT CALLBACK MonitorControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The control draws its picture over the rectangle its dialog gives it. A dialog that wants the picture at its own
// size whatever the dialog's font (the framework's General page) makes the control the picture's size around the
// centre of that rectangle with this.
void FitMonitorToPicture(HWND monitor);
LRESULT CALLBACK PreviewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog editor's style callback: a modal dialog owned by the editor's window with the style bits as check
// boxes (the display mode, and Now or Never for each corner). OK writes the ticked bits into the record's flStyle,
// keeping every other bit and field; TRUE when that changed the style, FALSE on Cancel or when nothing changed.
BOOL CALLBACK MonitorStyleProc(HWND owner, LPCCSTYLEA style);
// The dialog editor's size-to-text callback: the width in pixels that the control needs for its text. The control
// shows no text (CCF_NOTEXT), so the answer is always the width of its picture, monitorWidth (184 with the
// framework's pictures), whatever the arguments.
INT CALLBACK MonitorSizeToText(DWORD style, DWORD extendedStyle, HFONT font, LPSTR text);
