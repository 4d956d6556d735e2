// The monitor control's window-class names and its styles: one definition for the resource script, the code and
// the tests. Plain #defines only, so that the resource compiler can include this file too; it includes nothing.
#ifndef VELTRIX_MONITOR_STYLES_H
#define VELTRIX_MONITOR_STYLES_H

// The monitor-picture control, and the preview host inside its screen area.
#define MONITOR_CLASS "VeltrixMonitorClass"
#define MONITOR_WINDOW_CLASS "VeltrixMonitorWindowClass"

// Display mode, the low two bits of the style (a mode of 3 counts as none of these).
#define MS_NOTHING 0x0
#define MS_PREVIEW 0x1
#define MS_CORNERS 0x2
#define MS_MODEMASK 0x3

// Corner fields: corner i (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) owns the two bits at
// 4 + 2i; Now sets the lower bit, Never the upper one, Default neither.
#define MS_CTOPLEFTDEF 0x000
#define MS_CTOPLEFTNOW 0x010
#define MS_CTOPLEFTNEV 0x020
#define MS_CTOPRIGHTDEF 0x000
#define MS_CTOPRIGHTNOW 0x040
#define MS_CTOPRIGHTNEV 0x080
#define MS_CBOTRIGHTDEF 0x000
#define MS_CBOTRIGHTNOW 0x100
#define MS_CBOTRIGHTNEV 0x200
#define MS_CBOTLEFTDEF 0x000
#define MS_CBOTLEFTNOW 0x400
#define MS_CBOTLEFTNEV 0x800

// The same fields by corner index, for code that walks the four corners.
#define MS_CORNERSHIFT(corner) (4 + 2 * (corner))
#define MS_CORNERFIELD(corner) (0x30 << (2 * (corner)))
#define MS_CORNERNOW(corner) (0x10 << (2 * (corner)))
#define MS_CORNERNEV(corner) (0x20 << (2 * (corner)))
#define MS_CORNERFIELDS 0xFF0

#endif  // VELTRIX_MONITOR_STYLES_H
