// The saver's frame drawn without a device: the fade and the points rasterised into a 32-bit picture as the
// saver's Direct3D blend states draw them. Plain arithmetic with no platform calls, so it builds and is tested
// natively.
#pragma once

#include <cstdint>

#include "app/fractal_scene.h"

// A picture in memory: one 0x00RRGGBB word per pixel, rows top first, `pitch` words from one row to the next.
struct RasterPicture {
    std::uint32_t* pixels;
    int width, height;
    int pitch;
};

// The fade quad: black drawn over the whole picture with source alpha `alpha` (0..255) blended as SRCALPHA,
// INVSRCALPHA, so every channel keeps (255 - alpha) / 255 of its value, to the nearest whole number, as the
// device rounds it: a trail fades to the lowest step (1 of 255 at alpha 80) and stays there, as it does there.
void FadePicture(const RasterPicture& picture, unsigned alpha);

// The point list under the additive blend (ONE, ONE): each vertex adds its red, green and blue to the pixel whose
// centre is nearest to it, each channel held at 255; its alpha adds nothing. Vertices outside the picture are left
// out, as the device's clipping to its viewport leaves them.
void AddPoints(const RasterPicture& picture, const PointVertex* vertices, int count);
