// A preview's frame in memory: a 32-bit DIB section the size of the window's client area, selected into a memory
// device context, whose pixels the frame is rasterised into and which is then copied to the window with GDI.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/point_raster.h"
#include "framework/handles.h"

class PreviewPicture {
public:
    PreviewPicture() = default;
    PreviewPicture(const PreviewPicture&) = delete;
    PreviewPicture& operator=(const PreviewPicture&) = delete;

    // False when there is no room for it: no size, or GDI could not make it. A new picture is black.
    bool Create(int width, int height);
    // The pixels, rows top first, each 0x00RRGGBB.
    RasterPicture Raster() const { return RasterPicture{bits_, width_, height_, width_}; }
    HDC Dc() const { return dc_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // The bitmap outlives the device context it is selected into.
    GdiObject bitmap_;
    MemoryDC dc_;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};
