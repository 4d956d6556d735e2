// Draws the fractal saver's icon (100), a 16-colour image on the standard VGA palette, at build time.
//
//   make_program_icon <output file>
#include <random>

#include "framework/resources/pixel_art.h"

using namespace pixel_art;

namespace {

// Icon 100, the saver's own: a chaos-game triangle on the monitor, each point in the colour of the map that moved
// it, as the saver draws its picture. A fixed generator keeps the art the same from build to build.
Picture FractalIcon(int size) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Picture icon = IconMonitor(size, left, top, right, bottom);
    const double cornerX[3] = {(left + right) / 2.0, static_cast<double>(left), static_cast<double>(right)};
    const double cornerY[3] = {static_cast<double>(top), static_cast<double>(bottom), static_cast<double>(bottom)};
    const std::uint8_t mapColour[3] = {kBlue, kRed, kGreen};
    std::minstd_rand generator(1999);
    double x = cornerX[0];
    double y = cornerY[0];
    for (int step = 0; step < 4000; ++step) {
        const unsigned map = static_cast<unsigned>(generator() % 3);
        x = (x + cornerX[map]) / 2.0;
        y = (y + cornerY[map]) / 2.0;
        if (step >= 20) {
            icon.Set(static_cast<int>(x + 0.5), static_cast<int>(y + 0.5), mapColour[map]);
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_program_icon <output file>\n");
        return 2;
    }
    return WriteIco(argv[1], {FractalIcon(16), FractalIcon(32)}) ? 0 : 1;
}
