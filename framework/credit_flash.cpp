// The credit flash: a small child window at the top left of a full-screen saver that shows the framework's
// one-line credit in bold italic on light grey and closes itself after two and a half seconds.
#include "framework/credit_flash.h"

#include "framework/arrow_cursor.h"
#include "framework/framework_init.h"
#include "framework/handles.h"
#include "framework/prefs.h"
#include "framework/window_table.h"

const char creditText[] = "Veltrix screen saver library (c) 1998 the Veltrix developers";

namespace {

constexpr char flashClassName[] = "ScrFlash";
constexpr UINT_PTR flashTimerId = 1;
constexpr UINT flashPeriodMs = 2500;
// Size before the window is fitted to the text, and what it keeps if the text cannot be measured.
constexpr int unfittedWidth = 200;
constexpr int unfittedHeight = 60;
constexpr LONG creditFontHeight = 18;
constexpr LONG debugCreditFontHeight = 7;  // the debug saver window is a sixth of the screen
// Palette-relative red 144, green 32, blue 0.
constexpr COLORREF creditColour = 0x02002090;

// One per flash window, kept in the process from WM_CREATE to WM_DESTROY.
struct FlashData {
    UINT_PTR timerId;  // 0 when no timer was made
    HFONT font;        // none when no font was made
    bool painted;      // the credit has been drawn once
};

// Not in the window's user data: another program could put any address there, and the flash would follow it.
WindowTable<FlashData> flashes;

FlashData* GetFlashData(HWND window) {
    return flashes.Get(window);
}

}  // namespace

bool CreditFlashHoldsData(HWND window) {
    return GetFlashData(window) != nullptr;
}

namespace {

HFONT GetFlashFont(HWND window) {
    FlashData* data = GetFlashData(window);
    return data ? data->font : nullptr;
}

HFONT MakeCreditFont() {
    LOGFONTA description = {};
    description.lfHeight = currentPrefs.debugWindow ? debugCreditFontHeight : creditFontHeight;
    description.lfWeight = FW_BOLD;
    description.lfItalic = 1;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    return CreateFontIndirectA(&description);
}

bool MeasureCredit(HWND window, HFONT font, SIZE* extent) {
    WindowDC dc(window);
    if (!dc.get())
        return false;
    SelectedObject selected(dc.get(), font);
    return GetTextExtentPoint32A(dc.get(), creditText, lstrlenA(creditText), extent) != 0;
}

// 110 % of the text's width and twice its height; unmeasured text leaves the window as it was made.
void FitToCredit(HWND window, HFONT font) {
    SIZE extent = {};
    if (MeasureCredit(window, font, &extent))
        MoveWindow(window, 0, 0, extent.cx * 11 / 10, extent.cy * 20 / 10, FALSE);
}

void PaintCredit(HWND window, HDC dc) {
    SelectedObject selected(dc, GetFlashFont(window));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, creditColour);
    RECT windowRect = {};
    GetWindowRect(window, &windowRect);
    RECT textRect = {0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    DrawTextA(dc, creditText, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void OnCreate(HWND window) {
    HFONT font = MakeCreditFont();
    UINT_PTR timerId = SetTimer(window, flashTimerId, flashPeriodMs, nullptr);
    auto* data = static_cast<FlashData*>(LocalAlloc(LPTR, sizeof(FlashData)));
    if (data) {
        data->timerId = timerId;
        data->font = font;
    } else if (font) {
        // Nothing would hold the font; the timer goes with the window.
        DeleteObject(font);
        font = nullptr;
    }
    if (data && !flashes.Set(window, data)) {
        if (font)
            DeleteObject(font);
        LocalFree(data);
        font = nullptr;
    }
    FitToCredit(window, font);
}

// The credit is on show for its whole time from the moment it is first drawn. A saver that sets up its display
// first (a mode change takes a second or more) would otherwise leave little of it, or nothing, to be seen.
void StartShowingTime(HWND window) {
    FlashData* data = GetFlashData(window);
    if (!data || data->painted)
        return;
    data->painted = true;
    if (data->timerId)
        data->timerId = SetTimer(window, flashTimerId, flashPeriodMs, nullptr);
}

void OnPaint(HWND window) {
    {
        PaintDC dc(window);
        if (dc.get())
            PaintCredit(window, dc.get());
    }
    StartShowingTime(window);
}

void OnTimer(HWND window) {
    // The default handling of WM_CLOSE destroys the window.
    SendMessageA(window, WM_CLOSE, 0, 0);
}

void OnDestroy(HWND window) {
    FlashData* data = flashes.Take(window);
    if (!data)
        return;
    if (data->font)
        DeleteObject(data->font);
    if (data->timerId)
        KillTimer(window, data->timerId);
    LocalFree(data);
}

// Registered once per process; a later flash reuses the class.
void RegisterFlashClass() {
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(frameworkInstance, flashClassName, &existing))
        return;
    WNDCLASSEXA flashClass = {};
    flashClass.cbSize = sizeof flashClass;
    flashClass.lpfnWndProc = CreditFlashProc;
    flashClass.hInstance = frameworkInstance;
    flashClass.hCursor = LoadArrowCursor();
    flashClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    flashClass.lpszClassName = flashClassName;
    RegisterClassExA(&flashClass);
}

}  // namespace

LRESULT CALLBACK CreditFlashProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            OnCreate(window);
            break;
        case WM_PAINT:
            OnPaint(window);
            break;
        case WM_TIMER:
            OnTimer(window);
            break;
        case WM_DESTROY:
            OnDestroy(window);
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void ShowCreditFlash(HWND saverWindow) {
    RegisterFlashClass();
    CreateWindowExA(0, flashClassName, flashClassName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, unfittedWidth,
                    unfittedHeight, saverWindow, nullptr, frameworkInstance, nullptr);
}
