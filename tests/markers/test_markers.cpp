// Marks of the test build: white squares at fixed places of the view.
#include "tests/markers/test_markers.h"

#include "app/fractal_scene.h"

// Works out five marker centres from the view's edges and draws a white square on each, once the
// environment has been checked for the request. Multiplying before dividing keeps the integer
// fractions: with left 10 and width 320, 10 + 320 * 5 / 32 gives 60, whereas 5 / 32 alone would be
// 0.
void MarkerPlaces(int left, int top, int right, int bottom, MarkerPlace places[markerCount]) {
    const int width = right - left, height = bottom - top;
    places[0] = {left + width * 5 / 32, top + height * 5 / 24};
    places[1] = {left + width * 27 / 32, top + height * 5 / 24};
    places[2] = {left + width * 5 / 32, top + height * 19 / 24};
    places[3] = {left + width * 27 / 32, top + height * 19 / 24};
    places[4] = {left + width / 2, top + height / 2};
}

bool TestMarkersWanted() {
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool wanted = [] {
        char value[8] = "";
        return GetEnvironmentVariableA("VELTRIX_TEST_MARKERS", value, sizeof value) > 0 && value[0] == '1';
    }();
    return wanted;
}

void DrawTestMarkers(IDirect3DDevice3* device, const RECT& view) {
    MarkerPlace places[markerCount];
    MarkerPlaces(view.left, view.top, view.right, view.bottom, places);
    const DWORD white = 0xFFFFFFFF;
    // For 9 pixels this is 4.5, so a place at x = 100 spans 95.5 to 104.5 and covers pixel centres
    // 96 to 104.
    const float half = markerSize / 2.0f;
    for (const MarkerPlace& place : places) {
        // Pixel centres of a square of markerSize pixels around the place.
        const float left = place.x - half, top = place.y - half;
        const float right = place.x + half, bottom = place.y + half;
        PointVertex corners[4] = {{left, top, 0.5f, 2.0f, white},
                                  {right, top, 0.5f, 2.0f, white},
                                  {right, bottom, 0.5f, 2.0f, white},
                                  {left, bottom, 0.5f, 2.0f, white}};
        // XYZRHW vertices are already in screen coordinates, so no transform moves them.
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, corners, 4,
                              D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS | D3DDP_DONOTLIGHT);
    }
}
