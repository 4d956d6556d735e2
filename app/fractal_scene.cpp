// The chaos-game picture: the moving points behind the three maps, the maps themselves and the vertex scatter.
#include "app/fractal_scene.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

// The colour bytes of a vertex are addressed by their offsets in the device's little-endian layout.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "PointVertex colour bytes assume a little-endian target"
#endif

namespace {

// 32-bit generator constants; the result is bits 16..30 of the state.
constexpr std::uint32_t lcgMultiplier = 214013u;
constexpr std::uint32_t lcgIncrement = 2531011u;

inline int LcgValue(std::uint32_t state) {
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// x87 code keeps intermediate results in 80-bit registers and may go on using them after a store. Passing a
// value through memory rounds it exactly where the arithmetic stores a float (or a double), on every target, so
// the picture does not depend on the compiler's register allocation.
inline float RoundedFloat(float value) {
    volatile float stored = value;
    return stored;
}
inline double RoundedDouble(double value) {
    volatile double stored = value;
    return stored;
}

// The scene's constants, each the single-precision value it is written as.
constexpr float phasePerRandomUnit = 0.00019175345f;  // 2 pi / 32767
constexpr float quarterTurn = 1.5707964f;             // pi / 2
constexpr float scaleOfHalfExtent = 0.8f;
constexpr float springStrength = 200.0f;
constexpr int colourIncrement = 85;

// The maps' steps as Advance applies them to every vertex: the coefficients, and the colour increments packed as
// the colour word's blue, green and red bytes, split into their low 7 bits and their bit 7. One array per
// quantity, so a map's index addresses each of them directly.
struct MapSteps {
    float m11[3], m12[3], m21[3], m22[3], tx[3], ty[3];
    std::uint32_t incrementLow[3];
    std::uint32_t incrementHigh[3];
};

// byte / 3 for every byte value, already shifted into the blue, green and red positions of the colour word.
struct ThirdTables {
    std::uint32_t blue[256];
    std::uint32_t green[256];
    std::uint32_t red[256];
};

constexpr ThirdTables MakeThirdTables() {
    ThirdTables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        tables.blue[byte] = byte / 3;
        tables.green[byte] = (byte / 3) << 8;
        tables.red[byte] = (byte / 3) << 16;
    }
    return tables;
}

constexpr ThirdTables thirdOf = MakeThirdTables();

void SetStep(MapSteps& steps, int m, const AffineMap& map) {
    steps.m11[m] = map.m11;
    steps.m12[m] = map.m12;
    steps.m21[m] = map.m21;
    steps.m22[m] = map.m22;
    steps.tx[m] = map.tx;
    steps.ty[m] = map.ty;
    const std::uint32_t increments = (static_cast<std::uint32_t>(map.blue) & 0xFF) |
                                     ((static_cast<std::uint32_t>(map.green) & 0xFF) << 8) |
                                     ((static_cast<std::uint32_t>(map.red) & 0xFF) << 16);
    steps.incrementLow[m] = increments & 0x7F7F7Fu;
    steps.incrementHigh[m] = increments & 0x808080u;
}

// The same arithmetic as a map's Apply, without a call or a branch per channel. A third is at most 85 and a low
// increment at most 127, so no byte of the sum carries into the next; adding bit 7 modulo 256 is flipping it.
// Every channel therefore gets the exact 8-bit sum, and alpha is kept. Reading the colour bytes one by one
// spares the i686 code shifts and registers.
inline void ApplyStep(const MapSteps& steps, unsigned int m, PointVertex& vertex) {
    const float x = vertex.x;
    const float y = vertex.y;
    vertex.x = steps.m11[m] * x + steps.m12[m] * y + steps.tx[m];
    vertex.y = steps.m21[m] * x + steps.m22[m] * y + steps.ty[m];
    const unsigned char* colourBytes = reinterpret_cast<const unsigned char*>(&vertex.diffuse);
    const std::uint32_t thirds =
        thirdOf.blue[colourBytes[0]] | thirdOf.green[colourBytes[1]] | thirdOf.red[colourBytes[2]];
    vertex.diffuse = (vertex.diffuse & 0xFF000000u) | ((thirds + steps.incrementLow[m]) ^ steps.incrementHigh[m]);
}

// value % 3 without a division or the 64-bit multiply the compiler would use. With r = value % 3 and
// 43691 = (2^17 + 1) / 3, value * 43691 = (value / 3) * 2^17 + (r * 2^17 + value) / 3, so three times its low 17
// bits is r * 2^17 + value, whose bits from 17 up are r for every 16-bit value (and no product overflows).
inline unsigned int MapIndex(unsigned int value) {
    return (((value * 43691u) & 0x1FFFFu) * 3u) >> 17;
}

}  // namespace

void RandomSource::Fill(std::uint16_t* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = static_cast<std::uint16_t>(Next());
    }
}

FastRandom::FastRandom() : state(static_cast<std::uint32_t>(std::time(nullptr))) {}

int FastRandom::Next() {
    state = state * lcgMultiplier + lcgIncrement;
    return LcgValue(state);
}

// Four interleaved copies of the generator, each jumping four states at a time, give the same sequence as Next
// without waiting on one multiply per value.
void FastRandom::Fill(std::uint16_t* values, int count) {
    constexpr std::uint32_t multiplier2 = lcgMultiplier * lcgMultiplier;
    constexpr std::uint32_t increment2 = lcgIncrement * lcgMultiplier + lcgIncrement;
    constexpr std::uint32_t multiplier4 = multiplier2 * multiplier2;
    constexpr std::uint32_t increment4 = increment2 * multiplier2 + increment2;
    std::uint32_t last = state;
    int i = 0;
    if (count >= 4) {
        std::uint32_t s0 = last * lcgMultiplier + lcgIncrement;
        std::uint32_t s1 = s0 * lcgMultiplier + lcgIncrement;
        std::uint32_t s2 = s1 * lcgMultiplier + lcgIncrement;
        std::uint32_t s3 = s2 * lcgMultiplier + lcgIncrement;
        for (; i + 4 <= count; i += 4) {
            values[i] = static_cast<std::uint16_t>(LcgValue(s0));
            values[i + 1] = static_cast<std::uint16_t>(LcgValue(s1));
            values[i + 2] = static_cast<std::uint16_t>(LcgValue(s2));
            values[i + 3] = static_cast<std::uint16_t>(LcgValue(s3));
            last = s3;
            s0 = s0 * multiplier4 + increment4;
            s1 = s1 * multiplier4 + increment4;
            s2 = s2 * multiplier4 + increment4;
            s3 = s3 * multiplier4 + increment4;
        }
    }
    for (; i < count; ++i) {
        last = last * lcgMultiplier + lcgIncrement;
        values[i] = static_cast<std::uint16_t>(LcgValue(last));
    }
    state = last;
}

CLibraryRandom::CLibraryRandom() {
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
}

CLibraryRandom::CLibraryRandom(unsigned int seed) {
    std::srand(seed);
}

// RAND_MAX is 32767 in the saver's C library; a host library may go higher, and its low 15 bits keep the range
// every source promises.
int CLibraryRandom::Next() {
    return std::rand() & 0x7FFF;
}

void OrbitPoint::Update(const SceneValues& scene) {
    const double theta = RoundedDouble(w * scene.sceneClock + p);
    x = RoundedFloat(ox + r * std::sin(theta));
    y = RoundedFloat(oy - r * std::cos(theta));
}

void WobblePoint::Update(const SceneValues& scene) {
    const double theta = RoundedDouble(w * scene.sceneClock + p);
    x = RoundedFloat(ox + r * std::sin(RoundedDouble(theta + k * std::sin(theta))));
    y = RoundedFloat(oy - r * std::cos(theta));
}

void SpringPoint::Update(const SceneValues&) {
    const float pullStep = RoundedFloat(springStrength * k * clockStep);
    // Equality takes the second branch: a point on its target is pushed in the positive direction.
    vx = RoundedFloat(x > gx ? vx - pullStep : vx + pullStep);
    vy = RoundedFloat(y > gy ? vy - pullStep : vy + pullStep);
    x = RoundedFloat(x + springStrength * clockStep * vx);
    y = RoundedFloat(y + springStrength * clockStep * vy);
}

void MapPoints::Update(const SceneValues& scene) {
    origin->Update(scene);
    axis1->Update(scene);
    axis2->Update(scene);
}

void AffineMap::Recompute(const SceneValues& scene) {
    const ScenePoint& o = *points->origin;
    const ScenePoint& a = *points->axis1;
    const ScenePoint& b = *points->axis2;
    const float s = scene.sceneScale;
    const float cx = scene.sceneCentre.cx;
    const float cy = scene.sceneCentre.cy;
    m11 = RoundedFloat(b.x / s);
    m12 = RoundedFloat(-(b.y / s));
    m21 = RoundedFloat(a.x / s);
    m22 = RoundedFloat(-(a.y / s));
    tx = RoundedFloat(o.x - (m12 * cy + m11 * cx));
    ty = RoundedFloat(o.y - (m22 * cy + m21 * cx));
}

void AffineMap::Apply(PointVertex& vertex) const {
    MapSteps steps{};
    SetStep(steps, 0, *this);
    ApplyStep(steps, 0, vertex);
}

FractalScene::FractalScene(const SceneRect& viewRect) : FractalScene(viewRect, std::make_unique<FastRandom>()) {}

FractalScene::FractalScene(const SceneRect& viewRect, std::unique_ptr<RandomSource> randomSource)
    : random(std::move(randomSource)) {
    values.left = RoundedFloat(static_cast<float>(viewRect.left));
    values.top = RoundedFloat(static_cast<float>(viewRect.top));
    values.right = RoundedFloat(static_cast<float>(viewRect.right));
    values.bottom = RoundedFloat(static_cast<float>(viewRect.bottom));
    values.sceneCentre.cx = RoundedFloat((values.left + values.right) * 0.5f);
    values.sceneCentre.cy = RoundedFloat((values.top + values.bottom) * 0.5f);
    const float halfWidth = RoundedFloat(values.sceneCentre.cx - values.left);
    const float halfHeight = RoundedFloat(values.sceneCentre.cy - values.top);
    values.sceneScale = RoundedFloat(scaleOfHalfExtent * (halfWidth < halfHeight ? halfWidth : halfHeight));
    // The extents truncated to whole pixels are below 1 exactly when the float extents are.
    const bool empty =
        RoundedFloat(values.right - values.left) < 1.0f || RoundedFloat(values.bottom - values.top) < 1.0f;
    count = empty ? 0 : vertexCount;
    BuildMaps();
    ScatterVertices();
}

void FractalScene::BuildMaps() {
    const float s = values.sceneScale;
    const float cx = values.sceneCentre.cx;
    const float cy = values.sceneCentre.cy;
    const float halfRadius = RoundedFloat(0.5f * s);

    const float phase0 = RoundedFloat(random->Next() * phasePerRandomUnit);
    maps[0] = std::make_unique<AffineMap>(
        std::make_unique<MapPoints>(
            std::make_unique<OrbitPoint>(0.0f, 0.05f, 0.0f, cx, cy),
            std::make_unique<WobblePoint>(halfRadius, 1.0f, phase0, 0.0f, 0.0f, 1.0f),
            std::make_unique<WobblePoint>(halfRadius, 1.0f, RoundedFloat(phase0 + quarterTurn), 0.0f, 0.0f, 1.0f)),
        colourIncrement, 0, 0);
    // An empty view has a scale of 0 or less: the maps keep zero coefficients, and Advance never runs them.
    if (!IsEmpty()) {
        maps[0]->Recompute(values);
    }

    const float phase1 = RoundedFloat(random->Next() * phasePerRandomUnit);
    maps[1] = std::make_unique<AffineMap>(
        std::make_unique<MapPoints>(
            std::make_unique<SpringPoint>(RoundedFloat(cx + RoundedFloat(0.75f * s)), cy, cx, cy, 0.0f, 0.6f, 0.003f),
            std::make_unique<OrbitPoint>(halfRadius, 0.1428f, phase1, 0.0f, 0.0f),
            std::make_unique<OrbitPoint>(RoundedFloat(0.71428573f * s), 0.1428f, RoundedFloat(phase1 + quarterTurn),
                                         0.0f, 0.0f)),
        0, colourIncrement, 0);
    if (!IsEmpty()) {
        maps[1]->Recompute(values);
    }

    const float phase2 = RoundedFloat(random->Next() * phasePerRandomUnit);
    maps[2] = std::make_unique<AffineMap>(
        std::make_unique<MapPoints>(
            std::make_unique<OrbitPoint>(halfRadius, 0.5f, 0.0f, cx, cy),
            std::make_unique<OrbitPoint>(RoundedFloat(0.5263158f * s), 0.02f, phase2, 0.0f, 0.0f),
            std::make_unique<OrbitPoint>(halfRadius, 0.02f, RoundedFloat(phase2 + quarterTurn), 0.0f, 0.0f)),
        0, 0, colourIncrement);
    if (!IsEmpty()) {
        maps[2]->Recompute(values);
    }
}

void FractalScene::ScatterVertices() {
    const int left = static_cast<int>(values.left);
    const int top = static_cast<int>(values.top);
    if (IsEmpty()) {
        for (PointVertex& vertex : vertices) {
            vertex = PointVertex{static_cast<float>(left), static_cast<float>(top), 0.5f, 2.0f, 0};
        }
        return;
    }
    const int width = static_cast<int>(values.right - values.left);
    const int height = static_cast<int>(values.bottom - values.top);
    for (int i = 0; i < count; ++i) {
        PointVertex& vertex = vertices[i];
        vertex.x = static_cast<float>(left + random->Next() % width);
        vertex.y = static_cast<float>(top + random->Next() % height);
        vertex.z = 0.5f;
        vertex.rhw = 2.0f;
        const std::uint32_t redByte = static_cast<std::uint32_t>(random->Next()) & 0xFF;
        const std::uint32_t greenByte = static_cast<std::uint32_t>(random->Next()) & 0xFF;
        const std::uint32_t blueByte = static_cast<std::uint32_t>(random->Next()) & 0xFF;
        const std::uint32_t alphaByte = static_cast<std::uint32_t>(random->Next()) & 0xFF;
        vertex.diffuse = (alphaByte << 24) | (redByte << 16) | (greenByte << 8) | blueByte;
    }
}

void FractalScene::Advance() {
    if (IsEmpty()) {
        return;
    }
    values.sceneClock = values.sceneClock + clockStep;
    for (const std::unique_ptr<AffineMap>& map : maps) {
        map->points->Update(values);
        map->Recompute(values);
    }
    // The scene builds only plain AffineMaps, so their steps are applied inline here rather than through one
    // virtual Apply per point.
    MapSteps steps;
    for (int m = 0; m < 3; ++m) {
        SetStep(steps, m, *maps[m]);
    }
    random->Fill(mapChoices, count);
    for (int i = 0; i < count; ++i) {
        ApplyStep(steps, MapIndex(mapChoices[i]), vertices[i]);
    }
}
