// Presenting a windowed frame with GDI, for Wine.
#include "app/d3d/gdi_present.h"

#include "framework/veltrix.h"

// Borrows the source surface's device context for a single ScrPresentFrame call and turns a
// failure of either step into an HRESULT.
HRESULT PresentThroughGdi(HWND window, IDirectDrawSurface4* source, const RECT& view) {
    HDC surfaceDc = nullptr;
    HRESULT result = source->GetDC(&surfaceDc);
    if (FAILED(result))
        return result;
    const BOOL copied =
        ScrPresentFrame(window, surfaceDc, view.left, view.top, view.right - view.left, view.bottom - view.top);
    // Runs even after a refused copy, because the surface stays locked from GetDC until this call.
    source->ReleaseDC(surfaceDc);
    return copied ? DD_OK : DDERR_GENERIC;
}
