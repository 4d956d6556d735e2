/*
 * Tests the animated point cloud from its smallest parts up to whole runs. Moving points, affine
 * maps, colour blending, scattering and the random generators are first checked alone against
 * numbers worked out by hand. A second, plainly written scene then runs beside the real one from
 * the same seed, and the two must agree bit for bit after every frame. That agreement depends on
 * both sides drawing random numbers in the same order and rounding to float at the same steps, so
 * a change to either in the scene has to be matched in the reference.
 */
#include "app/fractal_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Shows a view rectangle as its four numbers in test names and failure messages.
static void PrintTo(const SceneRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

// The four helpers below read a colour packed as 0xAARRGGBB, with blue in the lowest byte and
// alpha in the highest.
int BlueOf(const PointVertex& vertex) {
    return static_cast<int>(vertex.diffuse & 0xFF);
}
int GreenOf(const PointVertex& vertex) {
    return static_cast<int>((vertex.diffuse >> 8) & 0xFF);
}
int RedOf(const PointVertex& vertex) {
    return static_cast<int>((vertex.diffuse >> 16) & 0xFF);
}
int AlphaOf(const PointVertex& vertex) {
    return static_cast<int>(vertex.diffuse >> 24);
}

// Each channel is made unsigned before shifting, since an alpha of 128 or more would reach the
// sign bit of an int. The arguments are not masked, so they must lie in 0..255 or they spill into
// the next channel; Colour(0x5A, 255, 255, 255) gives 0x5AFFFFFF.
std::uint32_t Colour(int alpha, int red, int green, int blue) {
    return (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(red) << 16) |
           (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

// The scene takes ownership of its generator. Since the generator starts from the given seed,
// equal rectangles and seeds give equal scenes, which makes each test repeatable.
std::unique_ptr<FractalScene> MakeScene(const SceneRect& rect, std::uint32_t seed = 1) {
    return std::make_unique<FractalScene>(rect, std::make_unique<FastRandom>(seed));
}

// Returns first, first + 1, first + 2, ... (kept within 0..32767), so a test can tell which draw went where.
class CountingRandom final : public RandomSource {
public:
    explicit CountingRandom(int first) : next(first) {}
    // The mask makes the count wrap from 32767 to 0. A full scene draws more than 48000 numbers,
    // so this does happen, but only after the first few vertices that the test looks at.
    int Next() override { return next++ & 0x7FFF; }

private:
    int next;
};

// ---------------------------------------------------------------------------------------------------------------
// A straightforward reference: the scene's arithmetic written out literally, one virtual-free step at a time,
// with a division and a modulo where the description has them. Every float it stores goes through memory, so it
// also holds under x87 code.

float Stored(float value) {
    // Writing to a volatile and reading it back forces the value into 32 bits. An x87 register
    // would otherwise carry extra precision into the next step and change the last bits of the
    // result.
    volatile float stored = value;
    return stored;
}
double StoredDouble(double value) {
    volatile double stored = value;
    return stored;
}

// One tagged structure stands in for the three point classes. x and y are the current position;
// the remaining fields are parameters, of which each kind uses its own part. The braces in the
// three functions below fill them by position, so the order of the fields matters.
struct ReferencePoint {
    enum Kind { Orbit, Wobble, Spring } kind;
    float x, y;
    float r, w, p, ox, oy, k;  // orbit and wobble
    float gx, gy, vx, vy;      // spring (k is its pull)
};

ReferencePoint ReferenceOrbit(float r, float w, float p, float ox, float oy) {
    // The position starts at (0, 0) and not on the circle; it becomes valid with the first Update,
    // which needs the clock.
    return ReferencePoint{ReferencePoint::Orbit, 0, 0, r, w, p, ox, oy, 0, 0, 0, 0, 0};
}
ReferencePoint ReferenceWobble(float r, float w, float p, float ox, float oy, float k) {
    return ReferencePoint{ReferencePoint::Wobble, 0, 0, r, w, p, ox, oy, k, 0, 0, 0, 0};
}
ReferencePoint ReferenceSpring(float x, float y, float gx, float gy, float vx, float vy, float k) {
    return ReferencePoint{ReferencePoint::Spring, x, y, 0, 0, 0, 0, 0, k, gx, gy, vx, vy};
}

struct ReferenceMap {
    ReferencePoint origin, axis1, axis2;
    float m11, m12, m21, m22, tx, ty;
    int red, green, blue;
};

// Rebuilds the scene from a rectangle and a source of random numbers. The constructor uses up the
// draws for phases and vertices, and each Advance then takes one draw per vertex. The rectangle
// must not be empty, because its width and height serve as divisors.
class ReferenceScene {
public:
    ReferenceScene(const SceneRect& rect, std::function<int()> nextRandom) : rand(std::move(nextRandom)) {
        left = Stored(static_cast<float>(rect.left));
        top = Stored(static_cast<float>(rect.top));
        right = Stored(static_cast<float>(rect.right));
        bottom = Stored(static_cast<float>(rect.bottom));
        cx = Stored((left + right) * 0.5f);
        cy = Stored((top + bottom) * 0.5f);
        const float dx = Stored(cx - left);
        const float dy = Stored(cy - top);
        float smaller;
        if (dx < dy) {
            smaller = dx;
        } else {
            smaller = dy;
        }
        // The scale is 0.8 of half the shorter side. For 640 x 480 the half sides are 320 and 240,
        // so s is 192.
        s = Stored(0.8f * smaller);

        // The factor spreads a draw of 0..32767 over one full turn, 32767 x 0.00019175345 being
        // about 6.2832. Each map takes a single draw, and its second axis runs a quarter turn,
        // 1.5707964, ahead of the first.
        float phi = Stored(rand() * 0.00019175345f);
        maps[0].origin = ReferenceOrbit(0, 0.05f, 0, cx, cy);
        maps[0].axis1 = ReferenceWobble(Stored(0.5f * s), 1.0f, phi, 0, 0, 1.0f);
        maps[0].axis2 = ReferenceWobble(Stored(0.5f * s), 1.0f, Stored(phi + 1.5707964f), 0, 0, 1.0f);
        // The axes still stand at (0, 0) here, so the four matrix entries come out as zeros, two
        // of them negative zeros. The real scene has to start from the same values, as the
        // comparison for frame 0 looks at the bits.
        Recompute(maps[0]);
        phi = Stored(rand() * 0.00019175345f);
        // The spring starts 0.75 s to the right of the centre, which is also its target. In a 640
        // x 480 view that is 320 + 144 = 464, the start used again in the spring table below.
        maps[1].origin = ReferenceSpring(Stored(cx + Stored(0.75f * s)), cy, cx, cy, 0, 0.6f, 0.003f);
        maps[1].axis1 = ReferenceOrbit(Stored(0.5f * s), 0.1428f, phi, 0, 0);
        maps[1].axis2 = ReferenceOrbit(Stored(0.71428573f * s), 0.1428f, Stored(phi + 1.5707964f), 0, 0);
        Recompute(maps[1]);
        phi = Stored(rand() * 0.00019175345f);
        maps[2].origin = ReferenceOrbit(Stored(0.5f * s), 0.5f, 0, cx, cy);
        maps[2].axis1 = ReferenceOrbit(Stored(0.5263158f * s), 0.02f, phi, 0, 0);
        maps[2].axis2 = ReferenceOrbit(Stored(0.5f * s), 0.02f, Stored(phi + 1.5707964f), 0, 0);
        Recompute(maps[2]);
        maps[0].red = 85, maps[0].green = 0, maps[0].blue = 0;
        maps[1].red = 0, maps[1].green = 85, maps[1].blue = 0;
        maps[2].red = 0, maps[2].green = 0, maps[2].blue = 85;

        vertices.resize(8001);
        const int L = static_cast<int>(left);
        const int T = static_cast<int>(top);
        const int W = static_cast<int>(right - left);
        const int H = static_cast<int>(bottom - top);
        for (PointVertex& v : vertices) {
            // Every draw stands in a statement of its own, which fixes the order: x, y, red,
            // green, blue, alpha. Combining them in one expression would leave that order to the
            // compiler.
            v.x = static_cast<float>(L + rand() % W);
            v.y = static_cast<float>(T + rand() % H);
            v.z = 0.5f;
            v.rhw = 2.0f;
            unsigned char* bytes = reinterpret_cast<unsigned char*>(&v.diffuse);
            // The cast keeps the low eight bits of the draw. Index 2 is red because the packed
            // colour lies in memory lowest byte first on a little-endian machine.
            bytes[2] = static_cast<unsigned char>(rand());  // red
            bytes[1] = static_cast<unsigned char>(rand());  // green
            bytes[0] = static_cast<unsigned char>(rand());  // blue
            bytes[3] = static_cast<unsigned char>(rand());  // alpha
        }
    }

    void Advance() {
        // The clock moves before the points read it, and all three maps are finished before the
        // first vertex is moved, so one frame uses one set of maps throughout.
        t = t + 0.00625f;
        for (ReferenceMap& map : maps) {
            Update(map.origin);
            Update(map.axis1);
            Update(map.axis2);
            Recompute(map);
        }
        for (PointVertex& v : vertices) {
            // Each vertex picks its map independently, with exactly one draw. An extra or missing
            // draw would shift the choice for every vertex after it.
            const int m = rand() % 3;
            Apply(maps[m], v);
        }
    }

    void Update(ReferencePoint& q) {
        if (q.kind == ReferencePoint::Spring) {
            // The change of velocity has a fixed size whatever the distance: 200 x 0.00625 is
            // 1.25, so a pull of 0.8 gives 1 per update.
            const float g = Stored(200 * q.k * 0.00625f);
            // A point exactly on its target takes the else branch and is pushed in the positive
            // direction. The same holds for y.
            if (q.x > q.gx) {
                q.vx = Stored(q.vx - g);
            } else {
                q.vx = Stored(q.vx + g);
            }
            if (q.y > q.gy) {
                q.vy = Stored(q.vy - g);
            } else {
                q.vy = Stored(q.vy + g);
            }
            // The move uses the velocity just changed above, not the one from before the update.
            // Swapping the two steps would alter the whole path.
            q.x = Stored(q.x + 200 * 0.00625f * q.vx);
            q.y = Stored(q.y + 200 * 0.00625f * q.vy);
            return;
        }
        // The angle is computed and kept in double, while positions are rounded to float. Rounding
        // the angle too would change the low bits of the results.
        const double theta = StoredDouble(q.w * t + q.p);
        if (q.kind == ReferencePoint::Orbit) {
            q.x = Stored(q.ox + q.r * std::sin(theta));
        } else {
            // The wobble shifts the angle for x alone, by k times its own sine. With k at 0 this
            // is the plain orbit.
            q.x = Stored(q.ox + q.r * std::sin(StoredDouble(theta + q.k * std::sin(theta))));
        }
        // The cosine is subtracted because y grows downward: at angle 0 the point stands above its
        // centre.
        q.y = Stored(q.oy - q.r * std::cos(theta));
    }

    void Recompute(ReferenceMap& map) {
        // The second axis supplies the first row of the matrix and the first axis the second row.
        // Both are divided by s, which must therefore not be zero.
        map.m11 = Stored(map.axis2.x / s);
        map.m12 = Stored(-(map.axis2.y / s));
        map.m21 = Stored(map.axis1.x / s);
        map.m22 = Stored(-(map.axis1.y / s));
        // The offset is chosen so that the centre of the view lands on the origin point: whatever
        // the matrix adds for (cx, cy) is taken away here beforehand.
        map.tx = Stored(map.origin.x - (map.m12 * cy + map.m11 * cx));
        map.ty = Stored(map.origin.y - (map.m22 * cy + map.m21 * cx));
    }

    static void Apply(const ReferenceMap& map, PointVertex& v) {
        // The old coordinates are copied first, since the new y also depends on the old x.
        const float x = v.x;
        const float y = v.y;
        v.x = map.m11 * x + map.m12 * y + map.tx;
        v.y = map.m21 * x + map.m22 * y + map.ty;
        unsigned char* bytes = reinterpret_cast<unsigned char*>(&v.diffuse);
        // Each colour channel drops to a third, rounded down, and then gains the map's amount; the
        // cast discards anything above eight bits. Alpha, byte 3, is left as it was.
        bytes[2] = static_cast<unsigned char>(bytes[2] / 3u + static_cast<unsigned>(map.red));
        bytes[1] = static_cast<unsigned char>(bytes[1] / 3u + static_cast<unsigned>(map.green));
        bytes[0] = static_cast<unsigned char>(bytes[0] / 3u + static_cast<unsigned>(map.blue));
    }

    // All draws go through this one function, so a test can feed the reference from the same
    // sequence as the scene it is compared with.
    std::function<int()> rand;
    float left, top, right, bottom, cx, cy, s;
    double t = 0.0;
    ReferenceMap maps[3];
    std::vector<PointVertex> vertices;
};

// Exact comparison, down to the bits of every float.
void ExpectSameState(const FractalScene& scene, const ReferenceScene& reference, int frame) {
    SCOPED_TRACE(::testing::Message() << "after frame " << frame);
    ASSERT_EQ(scene.count, 8001);
    // Comparing bytes is stricter than comparing floats: it tells 0.0 from -0.0, which == treats
    // as equal.
    EXPECT_EQ(0, std::memcmp(scene.vertices, reference.vertices.data(), sizeof(PointVertex) * 8001));
    EXPECT_EQ(scene.Values().sceneClock, reference.t);
    for (int m = 0; m < 3; ++m) {
        const AffineMap& map = *scene.maps[m];
        const ReferenceMap& expected = reference.maps[m];
        // The six coefficients are copied into arrays so that the comparison covers them and none
        // of the map's other members.
        const float actual[] = {map.m11, map.m12, map.m21, map.m22, map.tx, map.ty};
        const float wanted[] = {expected.m11, expected.m12, expected.m21, expected.m22, expected.tx, expected.ty};
        EXPECT_EQ(0, std::memcmp(actual, wanted, sizeof actual)) << "map " << m;
    }
}

// ---------------------------------------------------------------------------------------------------------------

struct SceneValuesCase {
    SceneRect rect;
    float cx, cy, s;
};

void PrintTo(const SceneValuesCase& c, std::ostream* out) {
    PrintTo(c.rect, out);
}

class SceneValuesTest : public ::testing::TestWithParam<SceneValuesCase> {};

TEST_P(SceneValuesTest, CentreAndScaleFollowTheViewRectangle) {
    const SceneValuesCase& c = GetParam();
    const auto scene = MakeScene(c.rect);
    // Left and bottom are compared directly; the right and top edges are covered through the
    // centre, which is the mean of opposite edges.
    EXPECT_EQ(scene->Values().left, static_cast<float>(c.rect.left));
    EXPECT_EQ(scene->Values().bottom, static_cast<float>(c.rect.bottom));
    EXPECT_EQ(scene->Values().sceneCentre.cx, c.cx);
    EXPECT_EQ(scene->Values().sceneCentre.cy, c.cy);
    EXPECT_EQ(scene->Values().sceneScale, c.s);
    EXPECT_EQ(scene->Values().sceneClock, 0.0);
    EXPECT_EQ(scene->count, 8001);
}

// The row {10, 20, 110, 220} shows that the position of the view moves only the centre: the half
// sides are 50 and 100, so the scale is 0.8 x 50 = 40 as for a view at (0, 0).
INSTANTIATE_TEST_SUITE_P(Views, SceneValuesTest,
                         ::testing::Values(SceneValuesCase{{0, 0, 640, 480}, 320.0f, 240.0f, 192.0f},
                                           SceneValuesCase{{0, 0, 152, 112}, 76.0f, 56.0f, 44.8f},
                                           SceneValuesCase{{0, 0, 200, 200}, 100.0f, 100.0f, 80.0f},
                                           SceneValuesCase{{0, 0, 100, 300}, 50.0f, 150.0f, 40.0f},
                                           SceneValuesCase{{10, 20, 110, 220}, 60.0f, 120.0f, 40.0f},
                                           SceneValuesCase{{0, 0, 1, 1}, 0.5f, 0.5f, 0.4f}));

TEST(FractalSceneTest, MapZeroOriginStaysExactlyOnTheCentre) {
    for (const SceneRect& rect : {SceneRect{0, 0, 640, 480}, SceneRect{3, 7, 155, 119}}) {
        const auto scene = MakeScene(rect, 99);
        const ScenePoint& origin = *scene->maps[0]->points->origin;
        for (int frame = 1; frame <= 100; ++frame) {
            scene->Advance();
            // Exact equality is justified because this orbit has radius 0, so the sine and cosine
            // terms vanish. The check comes after Advance, as the point does not stand on the
            // centre before its first update.
            ASSERT_EQ(origin.x, scene->Values().sceneCentre.cx) << "frame " << frame;
            ASSERT_EQ(origin.y, scene->Values().sceneCentre.cy) << "frame " << frame;
        }
    }
}

TEST(FractalSceneTest, ClockGrowsByOneStepPerAdvance) {
    const auto scene = MakeScene({0, 0, 640, 480});
    double expected = 0.0;
    for (int frame = 0; frame < 1000; ++frame) {
        scene->Advance();
        // Repeating the same additions reproduces the scene's rounding, so the sums can be
        // compared exactly. The product 1000 x 0.00625 is only approximate, hence the tolerance
        // below.
        expected += clockStep;
    }
    EXPECT_EQ(scene->Values().sceneClock, expected);
    EXPECT_NEAR(scene->Values().sceneClock, 6.25, 1e-5);
}

// ---------------------------------------------------------------------------------------------------------------

struct OrbitCase {
    float r, w, p, ox, oy;
    double t;
    float x, y;
};

class OrbitPointTest : public ::testing::TestWithParam<OrbitCase> {};

TEST_P(OrbitPointTest, StandsAboveItsCentreAtThetaZeroAndTurnsClockwise) {
    const OrbitCase& c = GetParam();
    OrbitPoint point(c.r, c.w, c.p, c.ox, c.oy);
    SceneValues values;
    values.sceneClock = c.t;
    point.Update(values);
    EXPECT_NEAR(point.x, c.x, 1e-5);
    EXPECT_NEAR(point.y, c.y, 1e-5);
}

// In the fourth row the angle is 2 x 0.7853981..., a quarter turn, which puts the point 4 to the
// right of its centre. In the last it is half a turn, so y is 1 + 4 = 5, below the centre.
INSTANTIATE_TEST_SUITE_P(Positions, OrbitPointTest,
                         ::testing::Values(OrbitCase{10, 1, 0, 0, 0, 0.0, 0, -10},
                                           OrbitCase{10, 1, 1.5707964f, 0, 0, 0.0, 10, 0},
                                           OrbitCase{10, 1, 0, 5, 7, 0.0, 5, -3},
                                           OrbitCase{4, 2, 0, 0, 0, 0.7853981633974483, 4, 0},
                                           OrbitCase{4, 1, 0, 1, 1, 3.141592653589793, 1, 5}));

TEST(WobblePointTest, WobbleMovesOnlyTheXCoordinate) {
    SceneValues values;
    values.sceneClock = 0.3;
    OrbitPoint orbit(10, 2, 1.5707964f, 3, 4);
    // With a wobble of 0 the point must equal the plain orbit exactly, while a wobble of 1 may
    // change x only.
    WobblePoint still(10, 2, 1.5707964f, 3, 4, 0);
    WobblePoint wobbling(10, 2, 1.5707964f, 3, 4, 1);
    orbit.Update(values);
    still.Update(values);
    wobbling.Update(values);
    EXPECT_EQ(still.x, orbit.x);
    EXPECT_EQ(still.y, orbit.y);
    EXPECT_EQ(wobbling.y, orbit.y);
    const double theta = 2.0 * 0.3 + 1.5707964f;
    EXPECT_NEAR(wobbling.x, 3 + 10 * std::sin(theta + std::sin(theta)), 1e-5);
}

// ---------------------------------------------------------------------------------------------------------------

struct SpringCase {
    const char* name;
    float x, y, gx, gy, vx, vy, k;
    float newVx, newVy, newX, newY;
};

class SpringPointTest : public ::testing::TestWithParam<SpringCase> {};

// One update changes a velocity by 200 x k x 0.00625 = 1.25 k and then moves the point by 1.25 x its new velocity.
TEST_P(SpringPointTest, OneUpdatePullsTowardTheTargetThenMoves) {
    const SpringCase& c = GetParam();
    SpringPoint point(c.x, c.y, c.gx, c.gy, c.vx, c.vy, c.k);
    // Default scene values are enough, because a spring's step depends on its own state and not on
    // the clock.
    point.Update(SceneValues{});
    EXPECT_FLOAT_EQ(point.vx, c.newVx);
    EXPECT_FLOAT_EQ(point.vy, c.newVy);
    EXPECT_FLOAT_EQ(point.x, c.newX);
    EXPECT_FLOAT_EQ(point.y, c.newY);
}

// In the last row k is 0.003, so a velocity changes by 0.00375. On x that gives -0.00375 and a
// move of -0.0046875 from 464. On y the point is on its target, so 0.6 rises to 0.60375 and y
// moves by 0.7546875. The names become part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, SpringPointTest,
    ::testing::Values(SpringCase{"OnTargetSpeedsUpPositive", 5, 5, 5, 5, 0, 0, 0.8f, 1, 1, 6.25f, 6.25f},
                      SpringCase{"PastTargetOnXShortOfItOnY", 10, 0, 0, 10, 0, 0, 0.8f, -1, 1, 8.75f, 1.25f},
                      SpringCase{"MovingAwayIsTurnedBack", 0, 0, 10, -10, 2, -2, 0.8f, 3, -3, 3.75f, -3.75f},
                      SpringCase{"MapOneStartIn640x480", 464, 240, 320, 240, 0, 0.6f, 0.003f, -0.00375f, 0.60375f,
                                 463.9953125f, 240.7546875f}),
    [](const ::testing::TestParamInfo<SpringCase>& info) { return std::string(info.param.name); });

// The pull has constant size and nothing damps it, so a point released 20 from its target keeps
// swinging to both sides. The limits of 15 leave room for the coarse steps.
TEST(SpringPointTest, SwingsThroughItsTargetWithoutSettling) {
    SpringPoint point(20, 0, 0, 0, 0, 0, 0.8f);
    float smallest = 1e9f, largest = -1e9f;
    for (int step = 0; step < 2000; ++step) {
        point.Update(SceneValues{});
        smallest = std::min(smallest, point.x);
        largest = std::max(largest, point.x);
    }
    EXPECT_LT(smallest, -15.0f);
    EXPECT_GT(largest, 15.0f);
}

// ---------------------------------------------------------------------------------------------------------------

std::unique_ptr<AffineMap> MapFromPoints(float ox, float oy, float ax, float ay, float bx, float by) {
    // Plain points with fixed coordinates stand in for moving ones, so a test chooses the origin
    // and both axes itself. The three zeros are the colour amounts.
    auto make = [](float x, float y) {
        auto point = std::make_unique<ScenePoint>();
        point->x = x;
        point->y = y;
        return point;
    };
    return std::make_unique<AffineMap>(std::make_unique<MapPoints>(make(ox, oy), make(ax, ay), make(bx, by)), 0, 0, 0);
}

TEST(AffineMapTest, RecomputeTakesTheAxesOverTheScaleAndCentresOnTheOrigin) {
    SceneValues values;
    values.sceneScale = 2;
    values.sceneCentre = {1, 1};
    const auto map = MapFromPoints(1, 1, 8, 10, 4, 6);
    map->Recompute(values);
    EXPECT_EQ(map->m11, 2.0f);   // B.x / s
    EXPECT_EQ(map->m12, -3.0f);  // -(B.y / s)
    EXPECT_EQ(map->m21, 4.0f);   // A.x / s
    EXPECT_EQ(map->m22, -5.0f);  // -(A.y / s)
    EXPECT_EQ(map->tx, 2.0f);    // O.x - (m12 cy + m11 cx)
    EXPECT_EQ(map->ty, 2.0f);    // O.y - (m22 cy + m21 cx)

    // The centre of the view goes to the origin point.
    PointVertex vertex{1, 1, 0.5f, 2.0f, 0};
    // Worked through: x is 2 - 3 + 2 = 1 and y is 4 - 5 + 2 = 1, the origin given above.
    map->Apply(vertex);
    EXPECT_EQ(vertex.x, 1.0f);
    EXPECT_EQ(vertex.y, 1.0f);
}

TEST(AffineMapTest, ApplyMovesFromTheOldPositionAndKeepsDepth) {
    const auto map = MapFromPoints(0, 0, 0, 0, 0, 0);
    // The coefficients are set by hand without Recompute, so the zero points play no part. If y
    // were computed from the new x of 43 it would be 298 and not 88.
    map->m11 = 2, map->m12 = 3, map->m21 = 5, map->m22 = 7, map->tx = 11, map->ty = 13;
    PointVertex vertex{1, 10, 0.5f, 2.0f, 0};
    map->Apply(vertex);
    EXPECT_EQ(vertex.x, 43.0f);  // 2 + 30 + 11
    EXPECT_EQ(vertex.y, 88.0f);  // 5 + 70 + 13, with the old x
    EXPECT_EQ(vertex.z, 0.5f);
    EXPECT_EQ(vertex.rhw, 2.0f);
}

TEST(AffineMapTest, MapOneTurnsWhiteIntoGreenAndKeepsAlpha) {
    const auto scene = MakeScene({0, 0, 640, 480});
    PointVertex vertex{0, 0, 0.5f, 2.0f, Colour(0x5A, 255, 255, 255)};
    // Every channel falls from 255 to 85, and only green then gains map 1's 85, reaching 170.
    scene->maps[1]->Apply(vertex);
    EXPECT_EQ(BlueOf(vertex), 85);
    EXPECT_EQ(GreenOf(vertex), 170);
    EXPECT_EQ(RedOf(vertex), 85);
    EXPECT_EQ(AlphaOf(vertex), 0x5A);
}

TEST(AffineMapTest, IncrementsUseOnlyTheirLowEightBits) {
    const auto map = MapFromPoints(0, 0, 0, 0, 0, 0);
    map->red = 0x1FF;   // 255: 200 / 3 + 255 wraps to 65
    map->green = -1;    // 255 as well
    map->blue = 0x180;  // 128: 90 / 3 + 128 = 158
    PointVertex vertex{0, 0, 0.5f, 2.0f, Colour(0xC3, 200, 30, 90)};
    map->Apply(vertex);
    EXPECT_EQ(RedOf(vertex), (200 / 3 + 255) & 0xFF);
    // 10 + 255 is 265, which wraps to 9. An addition that stopped at 255 would fail here.
    EXPECT_EQ(GreenOf(vertex), (30 / 3 + 255) & 0xFF);
    EXPECT_EQ(BlueOf(vertex), 158);
    EXPECT_EQ(AlphaOf(vertex), 0xC3);
}

class ColourSequenceTest : public ::testing::TestWithParam<int> {};

// The chosen map's channel climbs to 127; the others fall to 0.
TEST_P(ColourSequenceTest, ChosenChannelClimbsOthersDecay) {
    const int m = GetParam();
    const auto scene = MakeScene({0, 0, 640, 480});
    // Each value is the previous one divided by 3, rounded down, plus 85: 170 / 3 is 56, giving
    // 141. At 127 the quotient is 42 and the sum 127 again, so the channel stays there.
    const int climb[] = {170, 141, 132, 129, 128, 127, 127};
    const int decay[] = {85, 28, 9, 3, 1, 0, 0};
    PointVertex vertex{0, 0, 0.5f, 2.0f, Colour(0xFF, 255, 255, 255)};
    for (int step = 0; step < 7; ++step) {
        scene->maps[m]->Apply(vertex);
        const int channels[] = {RedOf(vertex), GreenOf(vertex), BlueOf(vertex)};  // maps 0, 1, 2 push these
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(channels[channel], channel == m ? climb[step] : decay[step])
                << "step " << step << " channel " << channel;
        }
        EXPECT_EQ(AlphaOf(vertex), 0xFF);
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, ColourSequenceTest, ::testing::Values(0, 1, 2));

// ---------------------------------------------------------------------------------------------------------------

class ScatterTest : public ::testing::TestWithParam<SceneRect> {};

TEST_P(ScatterTest, PointsLieOnWholePixelsInsideTheView) {
    const SceneRect rect = GetParam();
    const auto scene = MakeScene(rect, 7);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Only a view of at most 64 pixels is checked for full coverage, where 8001 vertices average
    // at least 125 per pixel. For larger views hits stays empty and the last loop does nothing.
    const bool small = width * height <= 64;
    std::vector<int> hits(small ? static_cast<size_t>(width * height) : 0);
    for (const PointVertex& vertex : scene->vertices) {
        ASSERT_EQ(vertex.x, std::floor(vertex.x));
        ASSERT_EQ(vertex.y, std::floor(vertex.y));
        ASSERT_GE(vertex.x, rect.left);
        ASSERT_LE(vertex.x, rect.right - 1);
        ASSERT_GE(vertex.y, rect.top);
        ASSERT_LE(vertex.y, rect.bottom - 1);
        ASSERT_EQ(vertex.z, 0.5f);
        ASSERT_EQ(vertex.rhw, 2.0f);
        if (small) {
            // Subtracting the view's corner first makes the row-by-row index start at 0 even when
            // the coordinates are negative.
            ++hits[static_cast<size_t>((static_cast<int>(vertex.y) - rect.top) * width +
                                       (static_cast<int>(vertex.x) - rect.left))];
        }
    }
    for (size_t pixel = 0; pixel < hits.size(); ++pixel) {
        EXPECT_GT(hits[pixel], 0) << "pixel " << pixel << " never chosen";
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ScatterTest,
                         ::testing::Values(SceneRect{0, 0, 640, 480}, SceneRect{10, 20, 17, 25},
                                           SceneRect{-5, -3, 5, 3}, SceneRect{100, 50, 101, 51},
                                           SceneRect{0, 0, 1, 40}));

TEST(ScatterTest, DrawsPhasesThenPositionAndRedGreenBlueAlphaPerVertex) {
    // The view is wider and higher than the first draws are large, so the remainder leaves them
    // unchanged and each coordinate shows directly which draw produced it.
    FractalScene scene({0, 0, 30000, 30000}, std::make_unique<CountingRandom>(1000));
    // The three phases come first, one per map.
    const auto* axis1 = dynamic_cast<const WobblePoint*>(scene.maps[0]->points->axis1.get());
    const auto* axis2 = dynamic_cast<const WobblePoint*>(scene.maps[0]->points->axis2.get());
    ASSERT_NE(axis1, nullptr);
    ASSERT_NE(axis2, nullptr);
    EXPECT_EQ(axis1->p, 1000 * 0.00019175345f);
    EXPECT_EQ(axis2->p, 1000 * 0.00019175345f + 1.5707964f);
    const auto* orbit1 = dynamic_cast<const OrbitPoint*>(scene.maps[1]->points->axis1.get());
    const auto* orbit2 = dynamic_cast<const OrbitPoint*>(scene.maps[2]->points->axis1.get());
    ASSERT_NE(orbit1, nullptr);
    ASSERT_NE(orbit2, nullptr);
    EXPECT_EQ(orbit1->p, 1001 * 0.00019175345f);
    EXPECT_EQ(orbit2->p, 1002 * 0.00019175345f);

    for (int i : {0, 1, 2}) {
        // Three phases use draws 1000 to 1002, and each vertex then takes six. Vertex 1 therefore
        // starts at 1009, and its alpha comes from the last of the six, 1014.
        const int first = 1003 + 6 * i;
        const PointVertex& vertex = scene.vertices[i];
        EXPECT_EQ(vertex.x, static_cast<float>(first));
        EXPECT_EQ(vertex.y, static_cast<float>(first + 1));
        EXPECT_EQ(vertex.diffuse,
                  Colour((first + 5) & 0xFF, (first + 2) & 0xFF, (first + 3) & 0xFF, (first + 4) & 0xFF));
    }
}

// ---------------------------------------------------------------------------------------------------------------

class EmptyViewTest : public ::testing::TestWithParam<SceneRect> {};

// An empty view still has a full array of vertices and three maps, but its count is 0 and Advance
// leaves the clock alone. The vertices wait at the top left corner with colour 0.
TEST_P(EmptyViewTest, SceneIsEmptyInvisibleAndStandsStill) {
    const SceneRect rect = GetParam();
    const auto scene = MakeScene(rect);
    EXPECT_TRUE(scene->IsEmpty());
    EXPECT_EQ(scene->count, 0);
    for (int frame = 0; frame < 3; ++frame) {
        scene->Advance();
    }
    EXPECT_EQ(scene->Values().sceneClock, 0.0);
    for (const PointVertex& vertex : scene->vertices) {
        ASSERT_EQ(vertex.x, static_cast<float>(rect.left));
        ASSERT_EQ(vertex.y, static_cast<float>(rect.top));
        ASSERT_EQ(vertex.z, 0.5f);
        ASSERT_EQ(vertex.rhw, 2.0f);
        ASSERT_EQ(vertex.diffuse, 0u);
    }
    for (const auto& map : scene->maps) {
        // The maps must exist and hold finite numbers even here, although a scale taken from such
        // a view could be zero or negative.
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(std::isfinite(map->m11) && std::isfinite(map->m22) && std::isfinite(map->tx) &&
                    std::isfinite(map->ty));
    }
}

// The rows cover no width, no height, both at once, and edges in reverse order on either axis.
INSTANTIATE_TEST_SUITE_P(Views, EmptyViewTest,
                         ::testing::Values(SceneRect{0, 0, 0, 0}, SceneRect{0, 0, 640, 0}, SceneRect{0, 0, 0, 480},
                                           SceneRect{10, 10, 5, 20}, SceneRect{10, 20, 30, 19},
                                           SceneRect{-3, -3, -3, -3}));

TEST(EmptyViewTest, OnePixelViewIsNotEmptyAndStaysFinite) {
    const auto scene = MakeScene({4, 6, 5, 7});
    EXPECT_FALSE(scene->IsEmpty());
    // Half of a one-pixel side is 0.5, and 0.8 of that is 0.4, so there is still a scale to divide
    // by.
    EXPECT_EQ(scene->Values().sceneScale, 0.4f);
    for (int frame = 0; frame < 50; ++frame) {
        scene->Advance();
    }
    for (const PointVertex& vertex : scene->vertices) {
        ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
    }
}

// ---------------------------------------------------------------------------------------------------------------

struct ReferenceCase {
    SceneRect rect;
    std::uint32_t seed;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
    PrintTo(c.rect, out);
    *out << " seed " << c.seed;
}

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceTest, SceneMatchesTheLiteralArithmeticBitForBit) {
    const ReferenceCase& c = GetParam();
    // The lambda refers to this generator, so it has to outlive the reference scene; the real
    // scene gets a separate one with the same seed.
    FastRandom referenceRandom(c.seed);
    ReferenceScene reference(c.rect, [&referenceRandom] { return referenceRandom.Next(); });
    const auto scene = MakeScene(c.rect, c.seed);
    ExpectSameState(*scene, reference, 0);
    // The loop ends at the first frame that differs, because each frame builds on the last and
    // every later one would only repeat the failure.
    for (int frame = 1; frame <= 300 && !::testing::Test::HasFailure(); ++frame) {
        scene->Advance();
        reference.Advance();
        ExpectSameState(*scene, reference, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ReferenceTest,
                         ::testing::Values(ReferenceCase{{0, 0, 640, 480}, 1}, ReferenceCase{{0, 0, 152, 112}, 12345},
                                           ReferenceCase{{7, 13, 333, 211}, 0xDEADBEEFu},
                                           ReferenceCase{{0, 0, 1, 1}, 5}, ReferenceCase{{-20, -10, 20, 10}, 77}));

TEST(ReferenceTest, CLibraryGeneratorGivesTheLiteralRandSequence) {
    const SceneRect rect{0, 0, 320, 200};
    std::vector<PointVertex> sceneVertices;
    {
        FractalScene scene(rect, std::make_unique<CLibraryRandom>(4242u));
        for (int frame = 0; frame < 40; ++frame) {
            scene.Advance();
        }
        // The vertices are copied out because the scene ends with this block. std::rand keeps one
        // state for the whole process, so the scene's run is finished before the reference starts
        // its own.
        sceneVertices.assign(scene.vertices, scene.vertices + 8001);
    }
    // Seeding has to come before the reference is built, as its constructor already draws phases
    // and vertices.
    std::srand(4242u);
    // The saver's C library has RAND_MAX 32767; a host library's larger values are cut to the same range.
    ReferenceScene reference(rect, [] { return RAND_MAX == 32767 ? std::rand() : std::rand() & 0x7FFF; });
    for (int frame = 0; frame < 40; ++frame) {
        reference.Advance();
    }
    EXPECT_EQ(0, std::memcmp(sceneVertices.data(), reference.vertices.data(), sizeof(PointVertex) * 8001));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(FastRandomTest, FollowsTheThirtyTwoBitGenerator) {
    FastRandom random(1);
    // These are the first values the Microsoft C library's rand gives for seed 1.
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) {
        EXPECT_EQ(random.Next(), expected);
    }
}

class FastRandomFillTest : public ::testing::TestWithParam<int> {};

TEST_P(FastRandomFillTest, FillGivesWhatNextWouldAndContinuesAfterIt) {
    const int count = GetParam();
    FastRandom filled(0xC0FFEEu);
    FastRandom stepped(0xC0FFEEu);
    // The extra last element is a guard. Its value 0xFFFF lies above the generator's range of
    // 0..32767, so a stray write would be noticed.
    std::vector<std::uint16_t> values(static_cast<size_t>(count) + 1, 0xFFFF);
    filled.Fill(values.data(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(values[static_cast<size_t>(i)], stepped.Next()) << "value " << i;
    }
    EXPECT_EQ(values[static_cast<size_t>(count)], 0xFFFF) << "wrote past the end";
    // Equal next values show that Fill left the generator exactly count steps further on.
    EXPECT_EQ(filled.Next(), stepped.Next());
}

// The counts include zero and the neighbours of 4 and 8, where filling in groups could lose or
// repeat a value, and the 8001 vertices of a scene.
INSTANTIATE_TEST_SUITE_P(Counts, FastRandomFillTest, ::testing::Values(0, 1, 3, 4, 5, 7, 8, 9, 8001));

}  // namespace
