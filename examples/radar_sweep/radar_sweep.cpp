// Radar Sweep: a saver in the message style. Its host window makes the saver windows and shows a settings dialog
// of its own, whose monitor control previews the saver itself.
#include <windows.h>

#include <math.h>

#include "veltrix.h"
#include "radar_sweep.h"

namespace {

constexpr char hostClassName[] = "RadarSweepHost";
constexpr char saverClassName[] = "RadarSweepSaver";
constexpr LRESULT tickMs = 40;
constexpr double stepRadians = 0.05;
constexpr COLORREF beamColour = RGB(0, 255, 0);

// --- The saver window ---

// Painted through the framework's frame calls: a /p preview sits in another program's window, where under Wine
// nothing drawn through the window's own device context (GetDC) is seen. The frame starts black.
void Paint(HWND window) {
    // The angle is the window's own, kept in its user data as a count of steps.
    LONG step = GetWindowLongA(window, GWL_USERDATA);
    SetWindowLongA(window, GWL_USERDATA, step + 1);
    ScrFrame frame;
    if (HDC dc = ScrBeginFrame(window, &frame)) {
        int centreX = frame.width / 2;
        int centreY = frame.height / 2;
        int radius = centreX < centreY ? centreX : centreY;
        double angle = step * stepRadians;
        HPEN pen = CreatePen(PS_SOLID, 3, beamColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, centreX, centreY, nullptr);
        LineTo(dc, centreX + static_cast<int>(radius * cos(angle)), centreY - static_cast<int>(radius * sin(angle)));
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    ScrEndFrame(window, &frame);
}

LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SCRM_TIMER) {
        Paint(window);
        return tickMs;
    }
    // The framework's procedure does the rest: closing on input, the password, the timer.
    return DefSaverProc(window, message, wParam, lParam);
}

// --- The settings dialog ---

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_INITDIALOG:
            // The preview goes with the dialog: nothing needs undoing when it closes.
            CreatePreview(GetDlgItem(dialog, IDC_RADAR_MONITOR));
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

// --- The host window, which the framework asks before it does anything itself ---

HWND OnCreateWindow(const CREATESTRUCTA* record) {
    // Our class in place of the framework's; the record's creation parameter goes with it for DefSaverProc.
    return CreateWindowExA(record->dwExStyle, saverClassName, record->lpszName, record->style, record->x, record->y,
                           record->cx, record->cy, record->hwndParent, record->hMenu, record->hInstance,
                           record->lpCreateParams);
}

LRESULT OnConfig(HWND hostDialog) {
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_RADAR_SETTINGS), hostDialog, SettingsProc, 0);
    return 1;  // the configuration was ours: the framework's sheet is not run
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SCRM_HOST_CREATEWINDOW:
            return reinterpret_cast<LRESULT>(OnCreateWindow(reinterpret_cast<const CREATESTRUCTA*>(lParam)));
        case SCRM_HOST_CONFIG:
            return OnConfig(reinterpret_cast<HWND>(wParam));
        default:
            // Every other host message is left to the framework: its About box and password change.
            return SaverHostProc(window, message, wParam, lParam);
    }
}

void RegisterClasses(HINSTANCE instance) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = hostClassName;
    RegisterClassExA(&windowClass);

    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = SaverProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = saverClassName;
    RegisterClassExA(&windowClass);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    RegisterClasses(instance);
    // Never shown: it only answers the framework.
    HWND host = CreateWindowExA(0, hostClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    int result = ScrExecuteMessages(instance, host);
    DestroyWindow(host);
    return result;
}
