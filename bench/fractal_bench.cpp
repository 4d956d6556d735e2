// Time per frame of the fractal scene: Advance with the saver's own generator and with the C library's rand(),
// and the share of each generator alone. Plain main, so it also runs as a Windows console program under Wine.
#include "app/fractal_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int warmUpFrames = 50;
constexpr int timedFrames = 2000;

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

// The mean, and the median frame, which a busy host disturbs far less.
void Report(const char* what, std::vector<double>& frameMicroseconds) {
    double total = 0;
    for (double microseconds : frameMicroseconds) {
        total += microseconds;
    }
    const double mean = total / static_cast<double>(frameMicroseconds.size());
    std::nth_element(frameMicroseconds.begin(), frameMicroseconds.begin() + frameMicroseconds.size() / 2,
                     frameMicroseconds.end());
    const double median = frameMicroseconds[frameMicroseconds.size() / 2];
    std::printf("%-30s mean %7.2f us per frame, %5.2f ns per point; median %7.2f us\n", what, mean,
                mean * 1000.0 / FractalScene::vertexCount, median);
}

// Sums every vertex so the work cannot be thrown away, and so two runs can be told apart.
double Checksum(const FractalScene& scene) {
    double sum = 0;
    for (const PointVertex& vertex : scene.vertices) {
        sum += vertex.x + vertex.y + (vertex.diffuse & 0xFFFFFF);
    }
    return sum;
}

double TimeAdvance(const char* what, std::unique_ptr<RandomSource> random) {
    const auto scene = std::make_unique<FractalScene>(SceneRect{0, 0, 640, 480}, std::move(random));
    for (int frame = 0; frame < warmUpFrames; ++frame) {
        scene->Advance();
    }
    std::vector<double> frameMicroseconds(timedFrames);
    for (double& microseconds : frameMicroseconds) {
        const Clock::time_point start = Clock::now();
        scene->Advance();
        microseconds = Microseconds(Clock::now() - start);
    }
    Report(what, frameMicroseconds);
    return Checksum(*scene);
}

unsigned TimeFill(const char* what, RandomSource& random) {
    static std::uint16_t values[FractalScene::vertexCount];
    unsigned sum = 0;
    std::vector<double> frameMicroseconds(timedFrames);
    for (size_t frame = 0; frame < frameMicroseconds.size(); ++frame) {
        const Clock::time_point start = Clock::now();
        random.Fill(values, FractalScene::vertexCount);
        frameMicroseconds[frame] = Microseconds(Clock::now() - start);
        sum += values[frame % FractalScene::vertexCount];
    }
    Report(what, frameMicroseconds);
    return sum;
}

}  // namespace

int main() {
    std::printf("%d frames of %d points, view 640 x 480\n", timedFrames, FractalScene::vertexCount);
    double checksum = TimeAdvance("Advance, saver's generator", std::make_unique<FastRandom>(1u));
    checksum += TimeAdvance("Advance, C library rand()", std::make_unique<CLibraryRandom>(1u));
    FastRandom fast(1u);
    CLibraryRandom library(1u);
    unsigned values = TimeFill("  of which saver's generator", fast);
    values += TimeFill("  of which C library rand()", library);
    std::printf("(checksum %.6g %u)\n", checksum, values);
    return 0;
}
