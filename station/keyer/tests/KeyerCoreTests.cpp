// The keyer's geometry and per-pixel key: the tables against the lookup rule, the boundary directions, the plane
// equations, and the key's edge cases on hand-made keys whose arithmetic is exact.
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerPlan.h"
#include "station/keyer/KeyerShaping.h"
#include "station/keyer/testsupport/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace {

// One polyhedron's plane set to X.r = C.r + side × distance for every triangle (side ±1), so that a pixel that
// differs from the key colour by D in red has the ray parameter distance / (side × D), exactly.
void setSlab(plane* planes, float* a, float* b, float side, float distance, const fixcoef& block) {
    // For side 1, centre 1000 and distance 24 the offset is -1024, so the plane is red = 1024. For
    // side -1, centre 50 and distance 24 it is 26, so the plane is red = 26. The a and b values
    // are derived from the plane and the key colour, so both must be set before them.
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        planes[t] = plane{side, 0.0f, 0.0f, -(side * (block.center_r + side * distance))};
        a[t] = precalc1(&planes[t], &block);
        b[t] = precalc2(&planes[t], &block);
    }
}

// initialize_data comes first because it zeroes the key colour and flags, and the key colour comes
// before setSlab, which reads its red value. primcoef must not be run on this block: it would
// replace the slabs with planes built from the radii, which are all 0. Green and blue are fixed at
// 30000 and 2000, so the test pixels need to differ in red alone.
fixcoef slabKey(float centreRed, float side, float in, float mid, float out, SInt32 flag) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = centreRed;
    block.center_g = 30000.0f;
    block.center_b = 2000.0f;
    block.flag = flag;
    setSlab(block.pl_in, block.a_in, block.b_in, side, in, block);
    setSlab(block.pl_mid, block.a_mid, block.b_mid, side, mid, block);
    setSlab(block.pl_out, block.a_out, block.b_out, side, out, block);
    return block;
}

// The flag is set before primcoef because it chooses which radii each polyhedron is built from.
// The radii lose any fraction on the way to makesphereshape, whose second argument is 0 for the
// inner, 1 for the middle and 2 for the outer polyhedron.
fixcoef sphereKey(float r, float g, float b, float in, float mid, float out, SInt32 flag) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = r;
    block.center_g = g;
    block.center_b = b;
    block.flag = flag;
    makesphereshape(int(in), 0, &block);
    makesphereshape(int(mid), 1, &block);
    makesphereshape(int(out), 2, &block);
    primcoef(&block);
    return block;
}

// Widened to double, so that the checks add little rounding of their own to that of the float
// table.
std::array<double, 3> axisOf(int i) {
    return {axtable[i][0], axtable[i][1], axtable[i][2]};
}

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

std::array<double, 3> cross(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Barycentric coordinates of direction d in the cone of triangle t (solving d = αA0 + βA1 + γA2).
std::array<double, 3> coneCoordinates(int t, const std::array<double, 3>& d) {
    // Cramer's rule: each numerator is the determinant with one axis replaced by d. For d = 2·A0
    // the result is (2, 0, 0). The direction lies in the cone exactly when no coordinate is
    // negative, and a 0 means it lies on a side. The order of the corners does not matter, since
    // it turns the sign of numerator and determinant alike.
    const auto a0 = axisOf(surax[t][0]), a1 = axisOf(surax[t][1]), a2 = axisOf(surax[t][2]);
    const double det = dot(a0, cross(a1, a2));
    return {dot(d, cross(a1, a2)) / det, dot(a0, cross(d, a2)) / det, dot(a0, cross(a1, d)) / det};
}

} // namespace

// Tables

TEST(KeyerGeometry, TablesGeneratedTwiceAreEqual) {
    // The first result is copied out before the second call, which writes over the same global
    // tables. Equal bytes mean the generator does not build on what an earlier call left there.
    gen_axtable();
    float axes[kKeyerAxisCount][3];
    int triangles[kKeyerTriangleCount][3];
    std::memcpy(axes, axtable, sizeof axes);
    std::memcpy(triangles, surax, sizeof triangles);
    gen_axtable();
    EXPECT_EQ(0, std::memcmp(axes, axtable, sizeof axes));
    EXPECT_EQ(0, std::memcmp(triangles, surax, sizeof triangles));
}

TEST(KeyerGeometry, AxesAreUnitVectorsAndTrianglesJoinNeighbours) {
    for (int i = 0; i < kKeyerAxisCount; ++i)
        EXPECT_NEAR(1.0, std::sqrt(dot(axisOf(i), axisOf(i))), 1e-6) << "axis " << i;
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        // The three sides are corners 0 and 1, 1 and 2, and 2 and 0. The axes are unit vectors, so
        // the dot product is the cosine of the angle between them; 0.8 stands for about 36.9
        // degrees, just above the largest angle expected.
        for (int k = 0; k < 3; ++k) {
            const int a = surax[t][k], b = surax[t][(k + 1) % 3];
            ASSERT_NE(a, b) << "triangle " << t;
            // Neighbouring axes of this subdivision are at most about 35 degrees apart.
            EXPECT_GT(dot(axisOf(a), axisOf(b)), 0.8) << "triangle " << t << " axes " << a << ", " << b;
        }
    }
}

TEST(KeyerGeometry, TrianglesTileTheSphereOnce) {
    // The solid angles of the 128 cones add up to the whole sphere: no triangle is missing or doubled.
    double total = 0.0;
    // The solid angle of a cone of unit vectors is twice the arctangent of the triple product over
    // 1 plus the three dot products. For three perpendicular axes that is 2·atan2(1, 1) = π/2, an
    // eighth of the sphere. fabs makes the corner order irrelevant, and atan2 copes with a
    // denominator of 0 or less.
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        const auto a = axisOf(surax[t][0]), b = axisOf(surax[t][1]), c = axisOf(surax[t][2]);
        const double numerator = std::fabs(dot(a, cross(b, c)));
        const double denominator = 1.0 + dot(a, b) + dot(b, c) + dot(c, a);
        total += 2.0 * std::atan2(numerator, denominator);
    }
    EXPECT_NEAR(4.0 * std::numbers::pi, total, 1e-5); // the axes are float unit vectors
}

TEST(KeyerGeometry, LookupFindsTheTriangleHoldingEveryDirection) {
    // The fixed seed gives the same directions on every run, so a failure can be repeated.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> difference(-65535, 65535);
    std::set<int> seen;
    for (int i = 0; i < 200000; ++i) {
        // The shifts shrink the channels by different powers of two, up to 256 for red, 16 for
        // green and 64 for blue. That mixes in short directions and ones close to an axis or a
        // coordinate plane, which equal ranges would seldom give.
        const int dr = difference(random) >> (i % 9), dg = difference(random) >> (i % 5),
                  db = difference(random) >> (i % 7);
        // A zero difference has no direction, and the division by its length below would fail; its
        // triangle is checked in BoundaryDirectionsFollowTheStrictComparisons.
        if (dr == 0 && dg == 0 && db == 0)
            continue;
        const int t = keyerSegment(dr, dg, db);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kKeyerTriangleCount);
        seen.insert(t);
        // The coordinates grow with the length of the direction, so they are divided by it and the
        // tolerance of 1e-6 means the same for short and long ones.
        const auto w = coneCoordinates(t, {double(dr), double(dg), double(db)});
        const double length = std::sqrt(double(dr) * dr + double(dg) * dg + double(db) * db);
        for (int k = 0; k < 3; ++k)
            ASSERT_GE(w[k] / length, -1e-6) << "direction (" << dr << ", " << dg << ", " << db << ") triangle " << t;
    }
    // Every triangle has to be found at least once, so the lookup cannot leave a part of the table
    // unreached.
    EXPECT_EQ(size_t(kKeyerTriangleCount), seen.size());
}

TEST(KeyerGeometry, BoundaryDirectionsFollowTheStrictComparisons) {
    struct Case {
        int dr, dg, db;
        int triangle;
    };
    // Only a difference above 0 counts as positive. So (500, 500, 0) falls in octant 3 and not 7,
    // and (0, 0, 0) gets triangle 120 just as (-300, -300, -300) does. The centre triangle of
    // octant n is 120 + n, which gives 127 for the positive grey diagonal. Changing one comparison
    // from > to >= would move these cases to other triangles.
    const Case cases[] = {
        {0, 0, 0, 120},       // no direction at all: the centre triangles of octant 0
        {500, 500, 0, 91},    // dr = dg > 0, db = 0: octant 3, k1 = 3
        {700, 0, 0, 81},      // on axis 0
        {-700, 0, 0, 40},     // on axis 3
        {0, 700, 0, 2},       // on axis 1
        {0, -700, 0, 0},      // on axis 4
        {0, 0, 700, 44},      // on axis 2
        {0, 0, -700, 80},     // on axis 5
        {300, 300, 300, 127}, // the grey diagonal: centre triangle of octant 7
        {-300, -300, -300, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.triangle, keyerSegment(c.dr, c.dg, c.db)) << c.dr << ", " << c.dg << ", " << c.db;
        // A direction on an axis or an edge lies in the cone of the triangle found.
        if (c.dr != 0 || c.dg != 0 || c.db != 0) {
            // The zero direction is left out because all its coordinates are 0 and would pass for
            // any triangle.
            const auto w = coneCoordinates(c.triangle, {double(c.dr), double(c.dg), double(c.db)});
            for (int k = 0; k < 3; ++k)
                EXPECT_GE(w[k], -1e-6);
        }
    }
}

TEST(KeyerGeometry, LookupAndKeyColourTestUseTheTruncatedKeyColour) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = 1000.9f;
    block.center_g = 2000.2f;
    block.center_b = 3000.99f;
    // The fractions are cut off, not rounded: rounding would make the key colour (1001, 2000,
    // 3001), and this pixel would not match it.
    const pixeli atKey{1000, 2000, 3000, 0};
    const pixeli beside{1001, 2000, 3000, 0};
    EXPECT_EQ(1, iscenter(&atKey, &block));
    EXPECT_EQ(0, iscenter(&beside, &block));
    EXPECT_EQ(81, getsegment(&beside, &block)); // +red from 1000, not from 1000.9
}

// Planes

TEST(KeyerPlanes, CornerPointsLieOnTheirTrianglesPlanes) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = 32000.0f;
    block.center_g = 33000.0f;
    block.center_b = 32500.0f;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> radius(500.0f, 30000.0f);
    // The ranges keep the surfaces in order: the middle radii end at 15000 and the outer ones run
    // from 15650 to 24500. They also keep every outer corner inside the channel range, between
    // 32000 - 24500 = 7500 and 33000 + 24500 = 57500, so the conversion to UInt16 below cannot
    // wrap.
    for (int i = 0; i < kKeyerAxisCount; ++i) {
        block.l_in[i] = radius(random) * 0.1f;
        block.l_mid[i] = radius(random) * 0.5f;
        block.l_out[i] = 20000.0f + (radius(random) - 15000.0f) * 0.3f;
    }
    EXPECT_EQ(1, primcoef(&block));
    const float centre[3] = {block.center_r, block.center_g, block.center_b};
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        for (int k = 0; k < 3; ++k) {
            float corner[3];
            getcoord(block.l_out, surax[t][k], corner, centre);
            // The ray through a corner meets the plane at the corner itself.
            const pixeli p{UInt16(std::lround(corner[0])), UInt16(std::lround(corner[1])),
                           UInt16(std::lround(corner[2])), 0};
            // The ray parameters come in the order inner, outer, middle, so tau[1] belongs to the
            // outer surface, whose corners are used here.
            float tau[3];
            int flag = 0;
            crosspoint(&p, tau, &flag, t, &block);
            // Rounding the corner to whole channel values moves it by up to about 0.87, half of
            // √3. The tolerance is therefore 2 units relative to the distance, or 1e-4 for a
            // corner 20000 away.
            const float distance = std::hypot(p.r - centre[0], p.g - centre[1], p.b - centre[2]);
            EXPECT_NEAR(1.0f, tau[1], 2.0f / distance) << "triangle " << t << " corner " << k;
        }
        // The b value is the plane's normal times the key colour, so it goes stale when either of
        // them changes.
        EXPECT_FLOAT_EQ(block.b_mid[t],
                        block.pl_mid[t].k * centre[0] + block.pl_mid[t].l * centre[1] + block.pl_mid[t].m * centre[2]);
    }
}

TEST(KeyerPlanes, FlagsChooseWhichRadiiBuildEachPolyhedron) {
    struct Case {
        SInt32 flag;
        bool innerFromMiddle, outerFromMiddle;
    };
    for (const Case& c :
         {Case{0, false, false}, Case{kKeyFlagOuterFromMiddle, false, true}, Case{kKeyFlagHardKey, true, true},
          Case{kKeyFlagHardKey | kKeyFlagOuterFromMiddle, true, true}}) {
        // The same radii are built once with the flag and once without. The second block's middle
        // planes show where the first block's inner and outer planes came from. The three radii
        // are far apart, so planes from different radii cannot match by chance and the false cases
        // are tested as well.
        const fixcoef block = sphereKey(20000, 40000, 10000, 1000, 5000, 12000, c.flag);
        const fixcoef own = sphereKey(20000, 40000, 10000, 1000, 5000, 12000, 0);
        const auto sameAs = [](const plane* a, const plane* b) {
            return std::memcmp(a, b, sizeof(plane) * kKeyerTriangleCount) == 0;
        };
        EXPECT_EQ(c.innerFromMiddle, sameAs(block.pl_in, own.pl_mid)) << "flag " << c.flag;
        EXPECT_EQ(c.outerFromMiddle, sameAs(block.pl_out, own.pl_mid)) << "flag " << c.flag;
        EXPECT_TRUE(sameAs(block.pl_mid, own.pl_mid));
        // Not matching the middle planes is not enough: the inner planes must then be the ones
        // from the inner radii.
        if (!c.innerFromMiddle) {
            EXPECT_TRUE(sameAs(block.pl_in, own.pl_in));
        }
    }
}

// The per-pixel key

TEST(KeyerKey, EdgeCasesOnExactSlabKeys) {
    // Slab planes at 16 (inner), `mid` and 80 (outer) from the key colour in red: a pixel D further in red has
    // τin = 16/D, τmid = mid/D, τout = 80/D.
    struct Case {
        const char* name;
        float centreRed, side, mid;
        int redOffset;
        SInt32 flag;
        pixeli blend;
        pixeli expected;
    };
    // These are the colours to blend with; with kKeyFlagNoBlend set, the expected values do not
    // depend on them.
    const pixeli black{0, 0, 0, 0}, grey{4000, 4000, 4000, 0}, white{65535, 65535, 65535, 0};
    // For D = 32 and middle 24 the parameters are τin 0.5, τmid 0.75 and τout 2.5. The
    // spill-corrected red is 1000 + 2.5 × 32 = 1080. Over grey it counts a quarter, here 1 - τmid,
    // and the grey three quarters: 270 + 3000 = 3270. With the middle at 48, τmid is 1.5 and the
    // alpha is (1 - 0.5) / (1.5 - 0.5) = 0.5 of 65535, cut to 32767.
    const Case cases[] = {
        {"inside the inner surface", 1000, 1, 24, 8, 0, grey, {0, 0, 0, 0}},
        {"on the inner surface", 1000, 1, 24, 16, 0, grey, {0, 0, 0, 0}},
        {"on the outer surface keeps its colour", 1000, 1, 24, 80, 0, grey, {1080, 30000, 2000, 65535}},
        {"beyond the outer surface keeps its colour", 1000, 1, 24, 200, 0, grey, {1200, 30000, 2000, 65535}},
        {"between middle and outer, spill only", 1000, 1, 24, 32, kKeyFlagNoBlend, grey, {1080, 30000, 2000, 65535}},
        {"between middle and outer, over black", 1000, 1, 24, 32, 0, black, {270, 7500, 500, 65535}},
        {"between middle and outer, over grey", 1000, 1, 24, 32, 0, grey, {3270, 10500, 3500, 65535}},
        {"on the middle surface is opaque", 1000, 1, 32, 32, kKeyFlagNoBlend, grey, {1080, 30000, 2000, 65535}},
        {"between inner and middle is partly opaque",
         1000,
         1,
         48,
         32,
         kKeyFlagNoBlend,
         grey,
         {1080, 30000, 2000, 32767}},
        {"spill above 65535 is clamped", 65500, 1, 24, 32, kKeyFlagNoBlend, grey, {65535, 30000, 2000, 65535}},
        {"blend above 65535 is clamped", 65500, 1, 24, 32, 0, white, {65535, 56651, 49651, 65535}},
        {"spill below 0 is clamped", 50, -1, 24, -32, kKeyFlagNoBlend, grey, {0, 30000, 2000, 65535}},
        {"spill below 0 is raised before the blend", 50, -1, 24, -32, 0, grey, {3000, 10500, 3500, 65535}},
        {"zero denominators count as outside", 1000, 1, 24, 0, 0, grey, {1000, 30100, 2000, 65535}},
    };
    // In the clamping cases the spill-corrected red is 65500 + 80 = 65580 or 50 - 80 = -30. The
    // second shows the order of the steps: raised to 0 first, the blend gives 0 + 3000 = 3000,
    // while blending -30 would give 2992.
    for (const Case& c : cases) {
        const fixcoef block = slabKey(c.centreRed, c.side, 16, c.mid, 80, c.flag);
        // The input alpha of 1234 appears in no expected value, because the key works out its own
        // alpha. The red values stay between 18 and 65532, so the cast does not wrap.
        pixeli pixel{UInt16(int(c.centreRed) + c.redOffset), 30000, 2000, 1234};
        if (c.redOffset == 0)
            pixel.g = 30100; // differs from the key colour, but not along the slabs' normal
        pixeli out{};
        key_npm(&pixel, &c.blend, &out, &block);
        EXPECT_TRUE(samePixel(c.expected, out)) << c.name << ": " << describe(out);
    }
}

TEST(KeyerKey, MiddlePlaneParallelToTheRayGivesFullAlpha) {
    // The middle plane's normal is green, the pixel differs in red: its denominator is 0, so τmid = 0 and the flag
    // is set, which makes g = 1.
    fixcoef block = slabKey(1000, 1, 16, 24, 80, kKeyFlagNoBlend);
    // The a and b values are worked out again after the plane is replaced, as they still describe
    // the red slab. The new plane is green = 30024, parallel to a ray that runs in red.
    for (int t = 0; t < kKeyerTriangleCount; ++t) {
        block.pl_mid[t] = plane{0.0f, 1.0f, 0.0f, -(block.center_g + 24.0f)};
        block.a_mid[t] = precalc1(&block.pl_mid[t], &block);
        block.b_mid[t] = precalc2(&block.pl_mid[t], &block);
    }
    const pixeli pixel{1032, 30000, 2000, 0};
    float tau[3];
    int flag = 0;
    crosspoint(&pixel, tau, &flag, 0, &block);
    // The pixel is 32 from the key colour in red, so the inner parameter is 16/32 and the outer
    // one 80/32.
    EXPECT_EQ(0.5f, tau[0]);
    EXPECT_EQ(2.5f, tau[1]);
    EXPECT_EQ(0.0f, tau[2]);
    EXPECT_EQ(1, flag);
    pixeli out{};
    // No blend colour is needed, since kKeyFlagNoBlend is set and the null pointer is not read.
    key_npm(&pixel, nullptr, &out, &block);
    EXPECT_TRUE(samePixel(pixeli{1080, 30000, 2000, 65535}, out)) << describe(out);
}

TEST(KeyerKey, KeyColourIsTransparentEvenWithZeroRadii) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = 9000.6f;
    block.center_g = 44000.4f;
    block.center_b = 12000.5f;
    primcoef(&block); // every radius 0: every plane degenerate
    // The key colour is cut to (9000, 44000, 12000), so this pixel is the key itself and becomes
    // transparent whatever the planes hold. Its neighbour at red 9001 finds no usable plane,
    // counts as outside and stays opaque in its own colour. Rounding 9000.6 up would swap the two.
    const pixeli key{9000, 44000, 12000, 500};
    const pixeli near{9001, 44000, 12000, 500};
    const pixeli blend{1, 2, 3, 4};
    pixeli out{};
    key_npm(&key, &blend, &out, &block);
    EXPECT_TRUE(samePixel(pixeli{0, 0, 0, 0}, out)) << describe(out);
    key_npm(&near, &blend, &out, &block);
    EXPECT_TRUE(samePixel(pixeli{9001, 44000, 12000, 65535}, out)) << describe(out);
}

TEST(KeyerKey, BetweenMiddleAndOuterTheColourIsMovedOntoTheOuterSurface) {
    const fixcoef block = sphereKey(8000, 40000, 10000, 2000, 6000, 20000, kKeyFlagNoBlend);
    // The pixel lies between the middle radius of 6000 and the outer one of 20000. Moved outwards
    // it reaches at most about (26400, 47900, 10000), still inside the channel range, so no
    // clamping bends it off its ray.
    const pixeli pixel{8000 + 7000, 40000 + 3000, 10000, 0}; // about 7600 from the key colour
    pixeli out{};
    key_npm(&pixel, nullptr, &out, &block);
    EXPECT_EQ(65535, out.a);
    // The spill-corrected colour lies on the ray from the key colour, on the outer polyhedron (which lies
    // between 0.9 and 1 of the outer radius from the key colour).
    const double distance = std::hypot(out.r - 8000.0, out.g - 40000.0, out.b - 10000.0);
    EXPECT_GT(distance, 0.9 * 20000);
    EXPECT_LT(distance, 20000.0 + 1);
    // The red and green differences keep their ratio of 7000 to 3000 when both are stretched by
    // the same parameter; the tolerance allows for whole channel values.
    EXPECT_NEAR(7.0 / 3.0, (out.r - 8000.0) / (out.g - 40000.0), 1e-3);
}

TEST(KeyerKey, HardKeyIsEitherTransparentOrOpaqueInItsOwnColour) {
    // With this flag all three polyhedra are built from the middle radii of 9000, so there is no
    // room between them for partial alpha or spill correction.
    const fixcoef block = sphereKey(12000, 45000, 9000, 1500, 9000, 25000, kKeyFlagHardKey);
    // The grid has 27 steps per channel, 19683 pixels in all. Both outcomes are counted because
    // the loop alone would also pass if every pixel came out the same way.
    int transparent = 0, opaque = 0;
    for (int r = 0; r < 65536; r += 2500)
        for (int g = 0; g < 65536; g += 2500)
            for (int b = 0; b < 65536; b += 2500) {
                const pixeli pixel{UInt16(r), UInt16(g), UInt16(b), 0};
                // A colour unlike any grid point, as 2500 divides none of its values, so a blend
                // creeping into an opaque result would show.
                const pixeli blend{100, 200, 300, 0};
                pixeli out{};
                key_npm(&pixel, &blend, &out, &block);
                if (out.a == 0) {
                    ++transparent;
                    EXPECT_TRUE(samePixel(pixeli{0, 0, 0, 0}, out)) << describe(out);
                } else {
                    ++opaque;
                    ASSERT_TRUE(samePixel(pixeli{pixel.r, pixel.g, pixel.b, 65535}, out))
                        << describe(pixel) << " -> " << describe(out);
                }
            }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

TEST(KeyerKey, MaskMapScalesTheAlphaByItsGreenChannel) {
    const fixcoef plain = slabKey(1000, 1, 16, 48, 80, kKeyFlagNoBlend);
    fixcoef masked = plain;
    masked.flag |= kKeyFlagMaskMap;
    const pixeli pixel{1032, 30000, 2000, 0}; // alpha 32767 unmasked
    struct Case {
        UInt16 maskGreen, alpha;
    };
    // The alpha is multiplied by (65535 - green) / 65535 and cut to a whole number. Mask 65280
    // leaves 255/65535 of 32767, which is 127.5 and becomes 127; mask 32768 leaves just under
    // half, 16383.
    for (const Case& c : {Case{0, 32767}, Case{65535, 0}, Case{65280, 127}, Case{32768, 16383}}) {
        const pixeli mask{0, c.maskGreen, 0, 0};
        pixeli out{};
        primproc(&pixel, nullptr, &mask, &out, 1, &masked);
        EXPECT_EQ(c.alpha, out.a) << "mask " << c.maskGreen;
        primproc(&pixel, nullptr, &mask, &out, 1, &plain);
        EXPECT_EQ(32767, out.a) << "without flag 0x4 the mask is not read";
    }
    pixeli out{};
    // The flag alone does not call for a mask: with a null map the alpha stays as keyed.
    primproc(&pixel, nullptr, nullptr, &out, 1, &masked);
    EXPECT_EQ(32767, out.a) << "a missing mask map is not read";
}

TEST(KeyerKey, MapPassEqualsThePixelKeyBitForBit) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> channel(0, 65535);
    std::uniform_real_distribution<float> radius(200.0f, 30000.0f);
    const SInt32 flags[] = {0,
                            kKeyFlagNoBlend,
                            kKeyFlagTransColour,
                            kKeyFlagHardKey,
                            kKeyFlagOuterFromMiddle,
                            kKeyFlagMaskMap,
                            kKeyFlagMaskMap | kKeyFlagNoBlend};
    for (SInt32 flag : flags) {
        fixcoef block{};
        initialize_data(&block);
        block.flag = flag;
        // The fractions make the truncated key colour differ from the stored one, so a pass that
        // used the wrong one of the two would give other bits.
        block.center_r = float(channel(random)) + 0.25f;
        block.center_g = float(channel(random));
        block.center_b = float(channel(random)) + 0.75f;
        // Each radius adds to the one below it, so the surfaces are nested along every axis.
        for (int i = 0; i < kKeyerAxisCount; ++i) {
            block.l_in[i] = radius(random) * 0.2f;
            block.l_mid[i] = block.l_in[i] + radius(random) * 0.5f;
            block.l_out[i] = block.l_mid[i] + radius(random);
        }
        primcoef(&block);
        const int count = 20000;
        std::vector<pixeli> pixels(count), blend(count), mask(count), fast(count), reference(count);
        for (int i = 0; i < count; ++i) {
            // Half of the pixels near the key colour, where the three surfaces are.
            const int spread = i % 2 == 0 ? 65535 : 4000;
            // For the spread of 4000 the remainder runs from 0 to 8000, so the channel moves by
            // -4000 to 4000 before it is clamped to the valid range.
            auto near = [&](float centre) {
                return UInt16(std::clamp(int(centre) + channel(random) % (2 * spread + 1) - spread, 0, 65535));
            };
            pixels[i] =
                pixeli{near(block.center_r), near(block.center_g), near(block.center_b), UInt16(channel(random))};
            // The exact key colour would hardly ever turn up by chance, and it takes a path of its
            // own, so every 97th pixel is set to it.
            if (i % 97 == 0)
                pixels[i] = pixeli{UInt16(block.center_r), UInt16(block.center_g), UInt16(block.center_b), 0};
            blend[i] = pixeli{UInt16(channel(random)), UInt16(channel(random)), UInt16(channel(random)), 0};
            mask[i] = pixeli{0, UInt16(channel(random)), 0, 0};
        }
        primproc(pixels.data(), blend.data(), mask.data(), fast.data(), count, &block);
        for (int i = 0; i < count; ++i) {
            // key_npm takes no mask, so the reference applies it afterwards. The float expression
            // has to stay in this form, because another order of operations could round
            // differently and the comparison allows no difference.
            key_npm(&pixels[i], &blend[i], &reference[i], &block);
            if (flag & kKeyFlagMaskMap)
                reference[i].a = UInt16(float(reference[i].a) * (float(65535 - mask[i].g) / 65535.0f));
            ASSERT_TRUE(samePixel(reference[i], fast[i])) << "flag " << flag << " pixel " << describe(pixels[i]) << ": "
                                                          << describe(fast[i]) << " vs " << describe(reference[i]);
        }
    }
}

// The map pass keys four pixels at a time, or eight where the processor has AVX2; each must agree with the
// pixel-at-a-time loop on every kind of block, damaged ones included (radii that make infinite or undefined ray
// parameters, a key colour far outside the channel range), with a shared blend colour, with the output over the
// blend map, and on runs that are not a multiple of four or eight long.
TEST(KeyerKey, FourAndEightAtATimeEqualOneAtATimeOnEveryBlock) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 65535);
    std::uniform_real_distribution<float> radius(1.0f, 40000.0f);
    // The first is close to the largest float, about 3.4e38, so sums and products with it overflow
    // to infinity. The second vanishes when added to a key colour of 30000, which leaves every
    // corner at the centre.
    const float huge = 3.0e38f, tiny = 1.0e-30f;
    struct Block {
        const char* what;
        SInt32 flag;
        float centre[3];
        float inner, middle, outer; // 0: random radii
    };
    const Block blocks[] = {
        {"random", 0, {20000.25f, 40000.0f, 9000.75f}, 0, 0, 0},
        {"random, no blend", kKeyFlagNoBlend, {20000.25f, 40000.0f, 9000.75f}, 0, 0, 0},
        {"random, masked", kKeyFlagMaskMap, {1000.0f, 60000.0f, 30000.0f}, 0, 0, 0},
        {"zero radii", 0, {30000.0f, 30000.0f, 30000.0f}, 0.0f, 0.0f, 0.0f},
        {"huge radii", 0, {30000.0f, 30000.0f, 30000.0f}, huge, huge, huge},
        {"tiny radii", 0, {30000.0f, 30000.0f, 30000.0f}, tiny, tiny, tiny},
        {"huge outer only", kKeyFlagMaskMap, {30000.0f, 30000.0f, 30000.0f}, 10.0f, 100.0f, huge},
        {"key colour far below", 0, {-2.0e6f, 5.0f, 3.0e9f}, 0, 0, 0},
        {"key colour beyond int", kKeyFlagNoBlend, {1.0e12f, -1.0e12f, 0.0f}, 0, 0, 0},
        {"key colour undefined", 0, {std::nanf(""), 100.0f, 100.0f}, 0, 0, 0},
    };
    for (const Block& b : blocks) {
        fixcoef block{};
        initialize_data(&block);
        block.flag = b.flag;
        block.center_r = b.centre[0];
        block.center_g = b.centre[1];
        block.center_b = b.centre[2];
        for (int i = 0; i < kKeyerAxisCount; ++i) {
            // Zeros in the table mean random radii, so the block whose radii really are 0 can be
            // told apart only by its name. Renaming it would turn it into another random case.
            const bool fixed = b.inner != 0 || b.middle != 0 || b.outer != 0 || std::strcmp(b.what, "zero radii") == 0;
            block.l_in[i] = fixed ? b.inner : radius(random) * 0.1f;
            block.l_mid[i] = fixed ? b.middle : block.l_in[i] + radius(random) * 0.3f;
            block.l_out[i] = fixed ? b.outer : block.l_mid[i] + radius(random);
        }
        primcoef(&block);
        // The plan is made from the finished block, so it comes after primcoef.
        KeyerPlan plan;
        makeKeyerPlan(&block, &plan);
        plan.useMask = (b.flag & kKeyFlagMaskMap) != 0;
        // 4099 leaves three pixels over after groups of four as well as of eight. The shorter runs
        // cover one below a full group (3), exact groups (4 and 8) and mixed remainders: 9 = 8 +
        // 1, 15 = 8 + 4 + 3 and 21 = 16 + 4 + 1.
        const long count = 4099;
        std::vector<pixeli> pixels(count), blend(count), mask(count);
        for (long i = 0; i < count; ++i) {
            const int spread = i % 3 == 0 ? 65535 : 3000;
            const auto near = [&](float centre) {
                // Converting a float outside the range of int, or one that is not a number, is
                // undefined in C++, so the centre is clamped or replaced by 0 before the cast.
                const int c = std::isfinite(centre) ? int(std::clamp(centre, 0.0f, 65535.0f)) : 0;
                return UInt16(std::clamp(c + channel(random) % (2 * spread + 1) - spread, 0, 65535));
            };
            pixels[i] = pixeli{near(b.centre[0]), near(b.centre[1]), near(b.centre[2]), UInt16(channel(random))};
            blend[i] = pixeli{UInt16(channel(random)), UInt16(channel(random)), UInt16(channel(random)), 7};
            mask[i] = pixeli{0, UInt16(channel(random)), 0, 0};
        }
        for (const bool fixedBlend : {false, true})
            for (const bool overBlend : {false, true})
                for (const long run : {count, 3L, 4L, 9L, 8L, 15L, 21L})
                    for (const bool wide : {false, true}) {
                        // Keys the same input once with lanes and once pixel by pixel. The two
                        // switches are global, so they are turned back on in here, before an
                        // assertion outside can leave the test and pass the setting on to others.
                        const auto keyed = [&](bool lanes) {
                            setKeyerVectorPath(lanes);
                            setKeyerWideLanes(wide);
                            // When the output lies over the blend map, each blend colour has to be
                            // read before its pixel is written. Otherwise the map starts with a
                            // fixed filler, which shows where nothing was written.
                            std::vector<pixeli> out =
                                overBlend ? blend : std::vector<pixeli>(count, pixeli{1, 2, 3, 4});
                            runKeyerPlan(plan, pixels.data(), overBlend ? out.data() : blend.data(), mask.data(),
                                         out.data(), run, true, fixedBlend);
                            setKeyerVectorPath(true);
                            setKeyerWideLanes(true);
                            return out;
                        };
                        const std::vector<pixeli> lanes = keyed(true), single = keyed(false);
                        // The whole map is compared and not just the run, so a group of lanes that
                        // writes beyond the end of a short run is caught.
                        for (long i = 0; i < count; ++i)
                            ASSERT_TRUE(samePixel(single[i], lanes[i]))
                                << b.what << (wide ? ", eight lanes" : ", four lanes")
                                << (fixedBlend ? ", shared blend" : "") << (overBlend ? ", over the blend" : "")
                                << ", run " << run << ", pixel " << i << " " << describe(pixels[i]) << ": "
                                << describe(lanes[i]) << " vs " << describe(single[i]);
                    }
    }
}

// Factory state

TEST(KeyerFactoryState, InitializeDataSetsTheCarriedValuesAndLeavesThePlanes) {
    fixcoef block;
    // The pattern is neither 0 nor any factory value, so a field that initialize_data skips can be
    // told from one it sets.
    std::memset(&block, 0xAB, sizeof block);
    fixcoef before = block;
    initialize_data(&block);
    EXPECT_EQ(0.0f, block.center_r);
    EXPECT_EQ(0, block.flag);
    EXPECT_EQ(0, block.FGdefocuslevel);
    EXPECT_EQ(5, block.BGdefocuslevel);
    EXPECT_EQ(0, block.trans.r | block.trans.g | block.trans.b);
    EXPECT_EQ(before.trans.a, block.trans.a);
    // The sum is enough: the fill pattern read as a float is a small negative number, so radii
    // left unset could not cancel each other out.
    for (int i = 0; i < kKeyerAxisCount; ++i)
        EXPECT_EQ(0.0f, block.l_in[i] + block.l_mid[i] + block.l_out[i]);
    const SInt32 wipes[12] = {block.g1xs, block.g1ys, block.g1xe, block.g1ye, block.g2xs, block.g2ys,
                              block.g2xe, block.g2ye, block.f1xs, block.f1ys, block.f1xe, block.f1ye};
    // Only g2xe and g2ye, the seventh and eighth in this order, start at 999999; the other ten are
    // -1.
    const SInt32 expectedWipes[12] = {-1, -1, -1, -1, -1, -1, 999999, 999999, -1, -1, -1, -1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expectedWipes[i], wipes[i]) << "wipe " << i;
    const float correction[12] = {block.huebg,    block.lumbg,    block.satbg,    block.redpedbg,
                                  block.grnpedbg, block.blupedbg, block.redvalbg, block.grnvalbg,
                                  block.bluvalbg, block.redgambg, block.grngambg, block.blugambg};
    const float expectedCorrection[12] = {0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(expectedCorrection[i], correction[i]) << "background correction " << i;
        // Indexing from huefg relies on the twelve foreground values lying one after another in
        // the block, in the same order as the background ones listed above.
        EXPECT_EQ(expectedCorrection[i], (&block.huefg)[i]) << "foreground correction " << i;
    }
    // The texts, planes and a and b values are left for the reader and for primcoef.
    EXPECT_EQ(0, std::memcmp(before.maskfilename, block.maskfilename, 512));
    // The range runs from a_in up to, but not including, huefg, so everything the layout places
    // between them is compared in one go.
    EXPECT_EQ(0, std::memcmp(&before.a_in, &block.a_in, offsetof(fixcoef, huefg) - offsetof(fixcoef, a_in)));
}
