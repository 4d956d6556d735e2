// The saver's picture: 8001 coloured points playing the chaos game under three affine maps that change slowly,
// because each map is derived from three points that circle, wobble or swing about the view. Plain arithmetic with
// no platform calls, so it builds and is tested natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The view rectangle in render-target pixels; the caller converts its RECT.
struct SceneRect {
    int left, top, right, bottom;
};

// The device's vertex format XYZRHW | DIFFUSE (0x44): the draw call reads the scene's array in place.
struct PointVertex {
    float x, y;             // render-target pixels
    float z;                // 0.5 for the points
    float rhw;              // 2.0 for the points
    std::uint32_t diffuse;  // ARGB: blue in the low byte (offset 16), then green, red, alpha (offset 19)
};
static_assert(sizeof(PointVertex) == 20, "PointVertex must match the device's 20-byte vertex");
static_assert(offsetof(PointVertex, x) == 0 && offsetof(PointVertex, y) == 4, "PointVertex x, y offsets");
static_assert(offsetof(PointVertex, z) == 8 && offsetof(PointVertex, rhw) == 12, "PointVertex z, rhw offsets");
static_assert(offsetof(PointVertex, diffuse) == 16, "PointVertex diffuse offset");

// A source of values 0..32767, as the C library's rand() gives them. The scene takes its source, so a test can
// seed or script it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Next() = 0;
    // Stores the next count values, in the order Next() would return them. Advance asks for a whole frame's
    // choices in one call, so a fast source pays no call per point.
    virtual void Fill(std::uint16_t* values, int count);
};

// The saver's own generator: a 32-bit linear congruential generator (multiplier 214013, increment 2531011)
// whose result is bits 16..30 of the state.
class FastRandom final : public RandomSource {
public:
    FastRandom();  // seeded from time(NULL)
    explicit FastRandom(std::uint32_t seed) : state(seed) {}
    int Next() override;
    void Fill(std::uint16_t* values, int count) override;

private:
    std::uint32_t state;
};

// The C library's rand(), seeded with srand when constructed, cut to its low 15 bits where RAND_MAX is larger.
// The library keeps one state per process (or thread), so two of these share it.
class CLibraryRandom final : public RandomSource {
public:
    CLibraryRandom();  // srand(time(NULL))
    explicit CLibraryRandom(unsigned int seed);
    int Next() override;
};

// Single-precision clock increment per Advance.
constexpr float clockStep = 0.00625f;

struct SceneCentre {
    float cx, cy;
};

// Values fixed at construction (except the clock), read by the maps and points.
struct SceneValues {
    float left = 0, top = 0, right = 0, bottom = 0;  // the view rectangle as floats
    SceneCentre sceneCentre = {0, 0};                // the middle of the view rectangle
    float sceneScale = 0;                            // 0.8 x the smaller half-extent of the view
    double sceneClock = 0.0;                         // grows by clockStep per Advance, never reset
};

class ScenePoint {
public:
    virtual ~ScenePoint() = default;
    virtual void Update(const SceneValues&) {}

    float x = 0, y = 0;  // render-target pixels
};

// Circles (ox, oy) clockwise on the screen; at theta 0 it stands straight above its centre.
class OrbitPoint : public ScenePoint {
public:
    OrbitPoint(float radius, float speed, float phase, float centreX, float centreY)
        : r(radius), w(speed), p(phase), ox(centreX), oy(centreY) {}
    void Update(const SceneValues& scene) override;

    float r, w, p;  // radius, radians per clock unit, phase
    float ox, oy;   // centre
};

// An orbit whose x coordinate is pushed ahead and back by k x sin(theta).
class WobblePoint : public ScenePoint {
public:
    WobblePoint(float radius, float speed, float phase, float centreX, float centreY, float wobble)
        : r(radius), w(speed), p(phase), ox(centreX), oy(centreY), k(wobble) {}
    void Update(const SceneValues& scene) override;

    float r, w, p;
    float ox, oy;
    float k;  // wobble amplitude
};

// Pulled toward its target by a constant force on each axis, with no damping: it swings through the target for
// ever.
class SpringPoint : public ScenePoint {
public:
    SpringPoint(float startX, float startY, float targetX, float targetY, float velocityX, float velocityY, float pull)
        : gx(targetX), gy(targetY), vx(velocityX), vy(velocityY), k(pull) {
        x = startX;
        y = startY;
    }
    void Update(const SceneValues& scene) override;

    float gx, gy;  // target
    float vx, vy;  // velocity, pixels per step of 200 x clockStep
    float k;       // pull
};

// The three points a map is derived from: an absolute origin and two axis vectors.
class MapPoints {
public:
    MapPoints(std::unique_ptr<ScenePoint> originPoint, std::unique_ptr<ScenePoint> axis1Point,
              std::unique_ptr<ScenePoint> axis2Point)
        : origin(std::move(originPoint)), axis1(std::move(axis1Point)), axis2(std::move(axis2Point)) {}
    virtual ~MapPoints() = default;
    virtual void Update(const SceneValues& scene);

    std::unique_ptr<ScenePoint> origin, axis1, axis2;
};

// (x, y) -> (m11 x + m12 y + tx, m21 x + m22 y + ty); a moved point's colour bytes drop to a third and the map's
// increments are added (only their low 8 bits count).
class AffineMap {
public:
    AffineMap(std::unique_ptr<MapPoints> mapPoints, int redIncrement, int greenIncrement, int blueIncrement)
        : points(std::move(mapPoints)), red(redIncrement), green(greenIncrement), blue(blueIncrement) {}
    virtual ~AffineMap() = default;
    // Derives the coefficients from the points' current positions.
    void Recompute(const SceneValues& scene);
    virtual void Apply(PointVertex& vertex) const;

    std::unique_ptr<MapPoints> points;
    float m11 = 0, m12 = 0, m21 = 0, m22 = 0, tx = 0, ty = 0;
    int red, green, blue;
};

class FractalScene {
public:
    static constexpr int vertexCount = 8001;

    // Uses the saver's own generator, seeded from the time.
    explicit FractalScene(const SceneRect& viewRect);
    FractalScene(const SceneRect& viewRect, std::unique_ptr<RandomSource> randomSource);
    FractalScene(const FractalScene&) = delete;
    FractalScene& operator=(const FractalScene&) = delete;

    // A view narrower or shorter than one pixel has no room for the points and no scale to divide by: such a
    // scene is empty. Its count is 0, every vertex sits at the view's (left, top) with colour 0 (transparent
    // black adds nothing under the saver's additive blend), and Advance leaves everything, the clock included,
    // as it is. A caller draws `count` vertices, so it draws nothing.
    bool IsEmpty() const { return count == 0; }

    // One frame: the clock steps, the maps follow their points, and every vertex takes one step of a map chosen
    // at random.
    void Advance();
    // Places every vertex on a random whole pixel of the view with random colour bytes.
    void ScatterVertices();

    const SceneValues& Values() const { return values; }

    std::unique_ptr<AffineMap> maps[3];
    PointVertex vertices[vertexCount];  // contiguous, read by the device in place
    int count = 0;                      // vertexCount, or 0 for an empty view

private:
    void BuildMaps();

    SceneValues values;
    std::unique_ptr<RandomSource> random;
    std::uint16_t mapChoices[vertexCount];  // one frame's random values, reused every frame
};
