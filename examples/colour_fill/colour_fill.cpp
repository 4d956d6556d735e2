// Colour Fill: a saver in the callback style. It fills its window with the colour the user picks on the page of its
// options in the framework's configuration sheet, with a black line sweeping down over it. The framework stores the
// options and makes their page from the table below; the saver only reads them.
#include <windows.h>

#include "veltrix.h"
#include "veltrix_resources.h"
#include "colour_fill.h"

namespace {

constexpr char saverClassName[] = "ColourFillSaver";
constexpr int lineStep = 4;

// --- The options, stored by the framework under the program's own key ---

const ScrOption options[] = {
    ScrChoiceOption(COLOUR_FILL_VALUE, "&Fill the screen with", COLOUR_FILL_RED, "Red\0Green\0Blue\0Custom colour\0"),
    ScrColourOption(COLOUR_FILL_CUSTOM_VALUE, "C&ustom colour", COLOUR_FILL_CUSTOM_DEFAULT),
    ScrNumberOption(COLOUR_FILL_STEP_VALUE, "&Milliseconds per step", 40, 10, 1000),
};

COLORREF ChosenColour() {
    static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    int32_t colour = ScrGetOption(COLOUR_FILL_VALUE);
    if (colour == COLOUR_FILL_CUSTOM)
        return static_cast<COLORREF>(ScrGetOption(COLOUR_FILL_CUSTOM_VALUE));
    return colours[colour];
}

// The time between two steps of the line, for every window of the process.
LRESULT tickMs = 40;

// --- The saver window ---

// What a window draws, read when it is made and again when the user changes the options on the page.
struct Fill {
    COLORREF colour;
    int lineY;
};

void Paint(HWND window, Fill* fill) {
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    HBRUSH brush = CreateSolidBrush(fill->colour);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    RECT line = {client.left, fill->lineY, client.right, fill->lineY + lineStep};
    FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    fill->lineY = fill->lineY + lineStep < client.bottom ? fill->lineY + lineStep : 0;
}

LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* fill = reinterpret_cast<Fill*>(GetWindowLongA(window, GWL_USERDATA));
    switch (message) {
        case WM_CREATE:
            tickMs = ScrGetOption(COLOUR_FILL_STEP_VALUE);
            SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG>(new Fill{ChosenColour(), 0}));
            break;
        case SCRM_OPTIONSCHANGED:
            // The preview on the options page follows the user's choice at once.
            tickMs = ScrGetOption(COLOUR_FILL_STEP_VALUE);
            if (fill)
                fill->colour = ChosenColour();
            return 1;
        case WM_DESTROY:
            delete fill;
            SetWindowLongA(window, GWL_USERDATA, 0);
            break;
        case SCRM_TIMER:
            if (fill)
                Paint(window, fill);
            return tickMs;
        default:
            break;
    }
    // The framework's procedure does the rest: closing on input, the password, the timer.
    return DefSaverProc(window, message, wParam, lParam);
}

void RegisterSaverClass(HINSTANCE instance) {
    WNDCLASSEXA saverClass = {};
    saverClass.cbSize = sizeof saverClass;
    saverClass.style = CS_HREDRAW | CS_VREDRAW;
    saverClass.lpfnWndProc = SaverProc;
    saverClass.hInstance = instance;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = saverClassName;
    RegisterClassExA(&saverClass);
}

// The framework fills the record for the mode (full screen, or a preview in the given parent); the window is of
// our class, and the record's creation parameter goes with it for DefSaverProc.
HWND CreateSaver(int /*windowMode*/, CREATESTRUCTA* record) {
    return CreateWindowExA(record->dwExStyle, saverClassName, record->lpszName, record->style, record->x, record->y,
                           record->cx, record->cy, record->hwndParent, record->hMenu, record->hInstance,
                           record->lpCreateParams);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*showState*/) {
    RegisterSaverClass(instance);
    // The options get their page beside the General page, with the saver previewed above them.
    ScrSetOptions(COLOUR_FILL_KEY, COLOUR_FILL_PAGE_TITLE, options, sizeof options / sizeof options[0],
                  SCR_OPTIONS_PREVIEW);
    // No configuration, About or password callback: the framework's own sheet, About box and password change.
    return ScrExecuteCallbacks(instance, CreateSaver, nullptr, nullptr, nullptr);
}
