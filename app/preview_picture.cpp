// The preview's frame in memory.
#include "app/preview_picture.h"

bool PreviewPicture::Create(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // rows top first, as the scene counts them
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDC dc(CreateCompatibleDC(nullptr));
    if (!bitmap || !bits || !dc || !SelectObject(dc.get(), bitmap.get()))
        return false;
    bitmap_ = std::move(bitmap);
    dc_ = std::move(dc);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    // The section's pages come zeroed, but the rows are cleared anyway: the picture starts black whatever the
    // system gives.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) bits_[row * width + x] = 0;
    return true;
}
