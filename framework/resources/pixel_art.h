// Pixel art in the 16-colour VGA palette, and the writers of the .bmp and .ico files that the resource scripts
// name. Used by the small host programs that draw the framework's pictures and a program's icon at build time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pixel_art {

// Indexes into the standard 16-colour palette.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kDarkRed = 1;
constexpr std::uint8_t kTeal = 6;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kDarkGrey = 8;
constexpr std::uint8_t kRed = 9;
constexpr std::uint8_t kGreen = 10;
constexpr std::uint8_t kYellow = 11;
constexpr std::uint8_t kBlue = 12;
constexpr std::uint8_t kWhite = 15;

struct Rgb {
    std::uint8_t red, green, blue;
};

// The standard 16-colour VGA palette, in its usual order.
inline const Rgb kPalette[16] = {
    {0, 0, 0},        //  0 black
    {128, 0, 0},      //  1 dark red
    {0, 128, 0},      //  2 dark green
    {128, 128, 0},    //  3 olive
    {0, 0, 128},      //  4 dark blue
    {128, 0, 128},    //  5 purple
    {0, 128, 128},    //  6 teal
    {192, 192, 192},  //  7 light grey
    {128, 128, 128},  //  8 dark grey
    {255, 0, 0},      //  9 red
    {0, 255, 0},      // 10 green
    {255, 255, 0},    // 11 yellow
    {0, 0, 255},      // 12 blue
    {255, 0, 255},    // 13 magenta
    {0, 255, 255},    // 14 cyan
    {255, 255, 255},  // 15 white
};

// A picture of palette indexes, row 0 at the top. Pixels not painted by any shape stay transparent: the monitor
// mask and the icons' AND masks are made from that flag.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    std::vector<bool> opaque;

    Picture(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill), opaque(static_cast<size_t>(w * h), false) {}

    std::uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    // Paints an opaque pixel; coordinates outside the picture are ignored so shapes may overhang.
    void Set(int x, int y, std::uint8_t colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        pixels[static_cast<size_t>(y * width + x)] = colour;
        opaque[static_cast<size_t>(y * width + x)] = true;
    }

    // Inclusive rectangle.
    void Fill(int left, int top, int right, int bottom, std::uint8_t colour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                Set(x, y, colour);
            }
        }
    }

    // A raised 3D frame around an inclusive rectangle: light top and left, shadow bottom and right.
    void RaisedEdge(int left, int top, int right, int bottom, std::uint8_t light, std::uint8_t shadow) {
        Fill(left, top, right - 1, top, light);
        Fill(left, top, left, bottom - 1, light);
        Fill(right, top, right, bottom, shadow);
        Fill(left, bottom, right, bottom, shadow);
    }
};

class ByteWriter {
public:
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value & 0xFF));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value & 0xFFFF));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void Append(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    std::vector<std::uint8_t> bytes_;
};

inline int RowBytes(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

// BITMAPINFOHEADER, then the palette. storedHeight is twice the picture's height inside an icon.
inline void WriteInfoHeaderAndPalette(ByteWriter& out, const Picture& picture, int storedHeight,
                                      std::uint32_t imageBytes) {
    out.U32(40);  // biSize
    out.U32(static_cast<std::uint32_t>(picture.width));
    out.U32(static_cast<std::uint32_t>(storedHeight));
    out.U16(1);  // biPlanes
    out.U16(4);  // biBitCount
    out.U32(0);  // biCompression BI_RGB
    out.U32(imageBytes);
    out.U32(0);   // biXPelsPerMeter
    out.U32(0);   // biYPelsPerMeter
    out.U32(16);  // biClrUsed
    out.U32(0);   // biClrImportant
    for (const Rgb& entry : kPalette) {
        out.U8(entry.blue);
        out.U8(entry.green);
        out.U8(entry.red);
        out.U8(0);
    }
}

// 4-bit rows, bottom row first, each padded to a multiple of four bytes.
inline std::vector<std::uint8_t> PackedColourRows(const Picture& picture) {
    const int rowBytes = RowBytes(picture.width, 4);
    std::vector<std::uint8_t> rows(static_cast<size_t>(rowBytes * picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        const int storedRow = picture.height - 1 - y;
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t& byte = rows[static_cast<size_t>(storedRow * rowBytes + x / 2)];
            byte |= (x % 2 == 0) ? static_cast<std::uint8_t>(picture.At(x, y) << 4) : picture.At(x, y);
        }
    }
    return rows;
}

// 1-bit AND mask of an icon: set where the desktop shows through.
inline std::vector<std::uint8_t> PackedMaskRows(const Picture& picture) {
    const int rowBytes = RowBytes(picture.width, 1);
    std::vector<std::uint8_t> rows(static_cast<size_t>(rowBytes * picture.height), 0);
    for (int y = 0; y < picture.height; ++y) {
        const int storedRow = picture.height - 1 - y;
        for (int x = 0; x < picture.width; ++x) {
            if (!picture.opaque[static_cast<size_t>(y * picture.width + x)]) {
                rows[static_cast<size_t>(storedRow * rowBytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return rows;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "art: cannot create %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "art: cannot write %s\n", path.c_str());
    }
    return written && closed;
}

inline bool WriteBmp(const std::string& path, const Picture& picture) {
    const std::vector<std::uint8_t> rows = PackedColourRows(picture);
    const std::uint32_t headersSize = 14 + 40 + 16 * 4;
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(headersSize + static_cast<std::uint32_t>(rows.size()));
    out.U32(0);  // reserved
    out.U32(headersSize);
    WriteInfoHeaderAndPalette(out, picture, picture.height, static_cast<std::uint32_t>(rows.size()));
    out.Append(rows);
    return WriteFile(path, out.Bytes());
}

// One image of an icon as a resource holds it: the header, the colour rows and the AND mask.
inline std::vector<std::uint8_t> IconImage(const Picture& picture) {
    const std::vector<std::uint8_t> colourRows = PackedColourRows(picture);
    const std::vector<std::uint8_t> maskRows = PackedMaskRows(picture);
    ByteWriter image;
    WriteInfoHeaderAndPalette(image, picture, picture.height * 2,
                              static_cast<std::uint32_t>(colourRows.size() + maskRows.size()));
    image.Append(colourRows);
    image.Append(maskRows);
    return image.Bytes();
}

// The directory that heads an .ico file and an icon group resource alike; each entry ends with the image's offset
// in the file (4 bytes) or, in a group, its resource number (2 bytes).
inline ByteWriter IconDirectory(const std::vector<Picture>& pictures,
                                const std::vector<std::vector<std::uint8_t>>& images, bool inFile,
                                std::uint16_t firstImageId) {
    ByteWriter out;
    out.U16(0);  // reserved
    out.U16(1);  // type: icon
    out.U16(static_cast<std::uint16_t>(pictures.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        out.U8(static_cast<std::uint8_t>(pictures[i].width));
        out.U8(static_cast<std::uint8_t>(pictures[i].height));
        out.U8(16);  // colours
        out.U8(0);
        out.U16(1);  // planes
        out.U16(4);  // bits per pixel
        out.U32(static_cast<std::uint32_t>(images[i].size()));
        if (inFile) {
            out.U32(offset);
            offset += static_cast<std::uint32_t>(images[i].size());
        } else {
            out.U16(static_cast<std::uint16_t>(firstImageId + i));
        }
    }
    return out;
}

// An .ico file with one 16-colour image per picture (smallest first).
inline bool WriteIco(const std::string& path, const std::vector<Picture>& pictures) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const Picture& picture : pictures) {
        images.push_back(IconImage(picture));
    }
    ByteWriter out = IconDirectory(pictures, images, true, 0);
    for (const std::vector<std::uint8_t>& image : images) {
        out.Append(image);
    }
    return WriteFile(path, out.Bytes());
}

// An icon as the resources of its group (<stem>.grp) and of its images (<stem>_1.img, ...), numbered from
// firstImageId, for a script that names the numbers itself.
inline bool WriteIconResources(const std::string& stem, const std::vector<Picture>& pictures,
                               std::uint16_t firstImageId) {
    std::vector<std::vector<std::uint8_t>> images;
    bool ok = true;
    for (size_t i = 0; i < pictures.size(); ++i) {
        images.push_back(IconImage(pictures[i]));
        ok = WriteFile(stem + "_" + std::to_string(i + 1) + ".img", images.back()) && ok;
    }
    return WriteFile(stem + ".grp", IconDirectory(pictures, images, false, firstImageId).Bytes()) && ok;
}

// A small monitor for the icons; returns the screen's inclusive rectangle through the last four arguments.
inline Picture IconMonitor(int size, int& screenLeft, int& screenTop, int& screenRight, int& screenBottom) {
    Picture icon(size, size, kBlack);
    const int scale = size / 16;  // 1 for 16x16, 2 for 32x32
    const int bezelBottom = 11 * scale;
    icon.Fill(0, scale, size - 1, bezelBottom, kLightGrey);
    icon.RaisedEdge(0, scale, size - 1, bezelBottom, kWhite, kBlack);
    screenLeft = 2 * scale;
    screenTop = 3 * scale;
    screenRight = size - 1 - 2 * scale;
    screenBottom = bezelBottom - 2 * scale;
    icon.Fill(screenLeft, screenTop, screenRight, screenBottom, kBlack);
    icon.Fill(6 * scale, bezelBottom + 1, 10 * scale - 1, 13 * scale - 1, kDarkGrey);
    icon.Fill(3 * scale, 13 * scale, 13 * scale - 1, 14 * scale, kLightGrey);
    icon.Fill(3 * scale, 14 * scale + scale - 1, 13 * scale - 1, 14 * scale + scale - 1, kDarkGrey);
    return icon;
}

}  // namespace pixel_art
