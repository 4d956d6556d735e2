// Draws the framework's pictures: the monitor with its mask, the three corner marks and the framework's icon, all
// 16-colour images on the standard VGA palette. Run at build time; the framework's resource script picks the files
// up by name.
//
//   make_framework_art <output directory>
//
// Produces monitor.bmp (3010), mark_default.bmp (3011), mark_now.bmp (3012), mark_never.bmp (3013) and
// the framework's icon (199) as the resources of its group and images (framework_icon.grp, framework_icon_1.img,
// framework_icon_2.img).
#include "pixel_art.h"
#include "resource_ids.h"

using namespace pixel_art;

namespace {

// Bitmap 3010: the monitor on the left, its transparency mask on the right. The teal screen must cover exactly
// x 16..168, y 17..129, because the corner geometry string and the preview host are laid out on that rectangle.
Picture MonitorBitmap() {
    const int half = 184;
    const int height = 170;
    Picture monitor(half, height, kBlack);

    // Bezel.
    monitor.Fill(5, 5, 179, 141, kLightGrey);
    monitor.RaisedEdge(5, 5, 179, 141, kWhite, kBlack);
    monitor.RaisedEdge(6, 6, 178, 140, kLightGrey, kDarkGrey);
    // Sunken frame right around the screen, then the screen itself.
    monitor.RaisedEdge(15, 16, 169, 130, kDarkGrey, kWhite);
    monitor.Fill(16, 17, 168, 129, kTeal);
    // Power light.
    monitor.Fill(160, 134, 164, 136, kGreen);
    // Neck.
    monitor.Fill(78, 142, 106, 151, kLightGrey);
    monitor.Fill(78, 142, 78, 151, kWhite);
    monitor.Fill(106, 142, 106, 151, kDarkGrey);
    // Foot.
    monitor.Fill(50, 152, 134, 163, kLightGrey);
    monitor.RaisedEdge(50, 152, 134, 163, kWhite, kBlack);
    monitor.Fill(51, 162, 133, 162, kDarkGrey);

    Picture both(half * 2, height, kBlack);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < half; ++x) {
            const bool opaque = monitor.opaque[static_cast<size_t>(y * half + x)];
            both.Set(x, y, opaque ? monitor.At(x, y) : kBlack);
            both.Set(half + x, y, opaque ? kBlack : kWhite);
        }
    }
    return both;
}

// Bitmaps 3011 to 3013: a raised button face, 24 by 22.
Picture ButtonFace() {
    Picture face(24, 22, kLightGrey);
    face.Fill(0, 0, 0, 21, kWhite);
    face.Fill(0, 0, 23, 0, kWhite);
    face.Fill(1, 20, 22, 20, kDarkGrey);
    face.Fill(22, 1, 22, 20, kDarkGrey);
    face.Fill(0, 21, 23, 21, kBlack);
    face.Fill(23, 0, 23, 21, kBlack);
    return face;
}

Picture NowMark() {
    Picture face = ButtonFace();
    // A tick, three pixels thick: down to the right, then a longer stroke up to the right.
    for (int step = 0; step <= 4; ++step) {
        face.Fill(6 + step, 9 + step, 6 + step, 11 + step, kBlack);
    }
    for (int step = 1; step <= 7; ++step) {
        face.Fill(10 + step, 13 - step, 10 + step, 15 - step, kBlack);
    }
    return face;
}

Picture NeverMark() {
    Picture face = ButtonFace();
    const int centreX = 11;
    const int centreY = 10;
    for (int y = 1; y <= 19; ++y) {
        for (int x = 1; x <= 21; ++x) {
            const int dx = x - centreX;
            const int dy = y - centreY;
            if (dx * dx + dy * dy <= 20) {
                face.Set(x, y, kDarkRed);
            }
        }
    }
    return face;
}

// Icon 199, the framework's: the monitor with its four hot-corner marks on a teal screen.
Picture FrameworkIcon(int size) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Picture icon = IconMonitor(size, left, top, right, bottom);
    icon.Fill(left, top, right, bottom, kTeal);
    const int mark = size / 8;
    icon.Fill(left, top, left + mark - 1, top + mark - 1, kWhite);
    icon.Fill(right - mark + 1, top, right, top + mark - 1, kYellow);
    icon.Fill(right - mark + 1, bottom - mark + 1, right, bottom, kDarkRed);
    icon.Fill(left, bottom - mark + 1, left + mark - 1, bottom, kWhite);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_framework_art <output directory>\n");
        return 2;
    }
    const std::string directory = std::string(argv[1]) + "/";
    bool ok = WriteBmp(directory + "monitor.bmp", MonitorBitmap());
    ok = WriteBmp(directory + "mark_default.bmp", ButtonFace()) && ok;
    ok = WriteBmp(directory + "mark_now.bmp", NowMark()) && ok;
    ok = WriteBmp(directory + "mark_never.bmp", NeverMark()) && ok;
    ok = WriteIconResources(directory + "framework_icon", {FrameworkIcon(16), FrameworkIcon(32)},
                            IDI_FRAMEWORK_FIRST_IMAGE) &&
         ok;
    return ok ? 0 : 1;
}
