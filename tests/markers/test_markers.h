// Marks the test build of the saver can draw over its picture (VELTRIX_TEST_MARKERS=1 in its environment), so that
// a test finds on the screen where the pixels of the view land. Built only into the test build.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

struct MarkerPlace {
    int x, y;  // the centre, in view pixels
};

// A square of white, markerSize pixels across, centred on each place: at 5/32 and 27/32 of the view's width and
// 5/24 and 19/24 of its height, and at its centre. On a 640 x 480 view: (100, 100), (540, 100), (100, 380),
// (540, 380) and (320, 240).
constexpr int markerSize = 9;
constexpr int markerCount = 5;
void MarkerPlaces(int left, int top, int right, int bottom, MarkerPlace places[markerCount]);

// True when the environment asks for the marks.
bool TestMarkersWanted();
// Adds the marks to the frame being drawn: inside BeginScene/EndScene, with additive blending (white stays white).
void DrawTestMarkers(IDirect3DDevice3* device, const RECT& view);
