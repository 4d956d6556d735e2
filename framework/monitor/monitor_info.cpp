// The monitor control as a dialog editor sees it: its class, default size and style, and its styles by name.
// Nothing in a running saver asks for this description.
#include "framework/framework_init.h"
#include "framework/monitor/monitor.h"
#include "framework/monitor/monitor_styles.h"
#include "framework/veltrix.h"

#include <string.h>

namespace {

constexpr DWORD defaultStyle = WS_CHILD | WS_VISIBLE | MS_PREVIEW;
constexpr DWORD controlTypeMask = MS_MODEMASK | MS_CORNERFIELDS;

// The editor reads the table after the description call has returned, so it lives as long as the program.
// A Default row clears its corner's whole field; Now and Never rows test and set their own bit only.
// Each row is named by its own style's name, so the names cannot drift from the shared definitions.
#define STYLE_ROW(style, mask) \
    { style, mask, const_cast<LPSTR>(#style) }
CCSTYLEFLAGA styleFlags[] = {
    STYLE_ROW(MS_NOTHING, MS_MODEMASK),
    STYLE_ROW(MS_PREVIEW, MS_MODEMASK),
    STYLE_ROW(MS_CORNERS, MS_MODEMASK),
    STYLE_ROW(MS_CTOPLEFTDEF, MS_CORNERFIELD(0)),
    STYLE_ROW(MS_CTOPLEFTNOW, MS_CTOPLEFTNOW),
    STYLE_ROW(MS_CTOPLEFTNEV, MS_CTOPLEFTNEV),
    STYLE_ROW(MS_CTOPRIGHTDEF, MS_CORNERFIELD(1)),
    STYLE_ROW(MS_CTOPRIGHTNOW, MS_CTOPRIGHTNOW),
    STYLE_ROW(MS_CTOPRIGHTNEV, MS_CTOPRIGHTNEV),
    STYLE_ROW(MS_CBOTRIGHTDEF, MS_CORNERFIELD(2)),
    STYLE_ROW(MS_CBOTRIGHTNOW, MS_CBOTRIGHTNOW),
    STYLE_ROW(MS_CBOTRIGHTNEV, MS_CBOTRIGHTNEV),
    STYLE_ROW(MS_CBOTLEFTDEF, MS_CORNERFIELD(3)),
    STYLE_ROW(MS_CBOTLEFTNOW, MS_CBOTLEFTNOW),
    STYLE_ROW(MS_CBOTLEFTNEV, MS_CBOTLEFTNEV),
};
#undef STYLE_ROW
constexpr int styleFlagCount = sizeof(styleFlags) / sizeof(styleFlags[0]);

}  // namespace

int CALLBACK MonitorControlInfo(LPCCINFOA info) {
    if (!info)
        return 1;
    EnsureInitialised();
    memset(info, 0, sizeof(*info));
    lstrcpynA(info->szClass, MONITOR_CLASS, CCHCCCLASS);
    info->flOptions = CCF_NOTEXT;
    lstrcpynA(info->szDesc, "Monitor", CCHCCDESC);
    info->cxDefault = monitorWidth;
    info->cyDefault = monitorHeight;
    info->flStyleDefault = defaultStyle;
    info->flExtStyleDefault = 0;
    info->flCtrlTypeMask = controlTypeMask;
    info->cStyleFlags = styleFlagCount;
    info->aStyleFlags = styleFlags;
    info->lpfnStyle = MonitorStyleProc;
    info->lpfnSizeToText = MonitorSizeToText;
    return 1;
}

// The styles are picked from the table by name; there is no dialog of our own for them.
BOOL CALLBACK MonitorStyleProc(HWND owner, LPCCSTYLEA) {
    MessageBoxA(owner, "Function for changing style", "Custom control", MB_OK);
    return TRUE;
}

// The control has no text; whatever it would hold, the control is as wide as its picture.
INT CALLBACK MonitorSizeToText(DWORD, DWORD, HFONT, LPSTR) {
    EnsureInitialised();
    return monitorWidth;
}
