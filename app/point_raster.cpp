// Rasterising the saver's frame into memory.
#include "app/point_raster.h"

namespace {

// Fades a picture and adds points to it in place, channel by channel. FadePicture works out the
// 256 possible results for its alpha once, then looks each channel up; AddPoints sums vertex
// colours into their nearest pixels, so points sharing a pixel accumulate. Pixels written get a
// zero top byte.
struct FadeTable {
    std::uint8_t kept[256];
};

FadeTable MakeFadeTable(unsigned alpha) {
    const unsigned keep = 255 - (alpha > 255 ? 255 : alpha);
    FadeTable table{};
    // Adding 127 rounds to nearest: at alpha 80 keep is 175, so 2 gives 477 / 255 = 1, and 1 gives
    // 302 / 255 = 1.
    for (unsigned value = 0; value < 256; ++value) table.kept[value] = std::uint8_t((value * keep + 127) / 255);
    return table;
}

std::uint32_t FadedPixel(std::uint32_t pixel, const FadeTable& table) {
    return std::uint32_t(table.kept[(pixel >> 16) & 0xFF]) << 16 | std::uint32_t(table.kept[(pixel >> 8) & 0xFF]) << 8 |
           table.kept[pixel & 0xFF];
}

std::uint32_t SaturatedChannel(std::uint32_t pixel, std::uint32_t colour, int shift) {
    const std::uint32_t sum = ((pixel >> shift) & 0xFF) + ((colour >> shift) & 0xFF);
    // Without the cap, 200 + 100 = 300 would carry into the next channel up.
    return (sum > 0xFF ? 0xFF : sum) << shift;
}

// The pixel whose centre (at whole coordinates) is nearest; false outside the picture. Written as comparisons that
// a NaN fails, so a vertex that is no number lands nowhere.
bool NearestPixel(float coordinate, int size, int* pixel) {
    if (!(coordinate >= -0.5f && coordinate < float(size) - 0.5f))
        return false;
    *pixel = int(coordinate + 0.5f);
    // The float sum can round up to size: 0.49999997 + 0.5 becomes 1.0, outside a picture one
    // pixel wide.
    return *pixel < size;
}

}  // namespace

void FadePicture(const RasterPicture& picture, unsigned alpha) {
    const FadeTable table = MakeFadeTable(alpha);
    for (int y = 0; y < picture.height; ++y) {
        std::uint32_t* row = picture.pixels + std::int64_t(y) * picture.pitch;
        for (int x = 0; x < picture.width; ++x) row[x] = FadedPixel(row[x], table);
    }
}

void AddPoints(const RasterPicture& picture, const PointVertex* vertices, int count) {
    for (int index = 0; index < count; ++index) {
        const PointVertex& vertex = vertices[index];
        int x = 0, y = 0;
        if (!NearestPixel(vertex.x, picture.width, &x) || !NearestPixel(vertex.y, picture.height, &y))
            continue;
        std::uint32_t& pixel = picture.pixels[std::int64_t(y) * picture.pitch + x];
        pixel = SaturatedChannel(pixel, vertex.diffuse, 16) | SaturatedChannel(pixel, vertex.diffuse, 8) |
                SaturatedChannel(pixel, vertex.diffuse, 0);
    }
}
