// The whole-picture passes: the softening filter's weights and edges, the matte adjustments, the blend colours of
// the keying pass, the composite and the final mix, checked allocation, and the vectorised filter against the
// reference.
#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerDefocus.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPixelView.h"
#include "station/keyer/KeyerPlan.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/KeyerShaping.h"
#include "station/keyer/testsupport/PixelChecks.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace {

bool sameMaps(const std::vector<pixeli>& a, const std::vector<pixeli>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(pixeli)) == 0;
}

std::vector<pixeli> randomMap(long count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> channel(0, 65535);
    std::vector<pixeli> map(count);
    for (pixeli& p : map)
        p = pixeli{UInt16(channel(random)), UInt16(channel(random)), UInt16(channel(random)), UInt16(channel(random))};
    return map;
}

// Restores the vectorised path and the allocator after each test.
class KeyerPostProcessing : public ::testing::Test {
protected:
    void TearDown() override {
        setKeyerVectorPath(true);
        setKeyerWideLanes(true);
        setKeyerAllocationFailure(-1);
        setKeyerBandCount(0);
    }
};

// A slab key (see the core tests): every triangle's planes at 16, 48 and 80 from the key colour in red.
fixcoef slabKey(SInt32 flag) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = 1000.0f;
    block.center_g = 30000.0f;
    block.center_b = 2000.0f;
    block.flag = flag;
    block.trans = pixeli{111, 222, 333, 444};
    const float distances[3] = {16, 48, 80};
    plane* planes[3] = {block.pl_in, block.pl_mid, block.pl_out};
    float* as[3] = {block.a_in, block.a_mid, block.a_out};
    float* bs[3] = {block.b_in, block.b_mid, block.b_out};
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < kKeyerTriangleCount; ++t) {
            planes[k][t] = plane{1.0f, 0.0f, 0.0f, -(block.center_r + distances[k])};
            as[k][t] = precalc1(&planes[k][t], &block);
            bs[k][t] = precalc2(&planes[k][t], &block);
        }
    return block;
}

} // namespace

// The softening filter

TEST_F(KeyerPostProcessing, RadiusOneHasTheStatedWeights) {
    KeyerDefocusPlan plan;
    makeDefocusPlan(1, &plan);
    EXPECT_EQ(0.04f, plan.base);
    EXPECT_FLOAT_EQ(0.08f, plan.twoT);
    // A spike of 20000 on a level of 40000: the centre weighs 1, a neighbour 0.02, then −0.0192 and −0.000768.
    struct Case {
        int distance;
        int value;
    };
    const Case cases[] = {{0, 60000}, {1, 40400}, {2, 39616}, {3, 39984}, {5, 40000}};
    for (bool vector : {false, true}) {
        setKeyerVectorPath(vector);
        for (bool column : {false, true}) {
            const int n = 41;
            std::vector<pixeli> map(n, pixeli{40000, 40000, 40000, 40000});
            map[20].g = 60000;
            ASSERT_EQ(0, column ? doDefocus(map.data(), 1, n, 1) : doDefocus(map.data(), n, 1, 1));
            for (const Case& c : cases) {
                EXPECT_NEAR(c.value, map[20 + c.distance].g, 1) << "distance " << c.distance;
                EXPECT_NEAR(c.value, map[20 - c.distance].g, 1) << "distance -" << c.distance;
            }
            EXPECT_NEAR(40000, map[10].r, 1) << "a uniform line keeps its value";
            EXPECT_EQ(40000, map[20].a) << "alpha is left alone";
        }
    }
}

TEST_F(KeyerPostProcessing, OpaqueMatteFadesTowardEveryEdge) {
    struct Case {
        int radius;
        double edgeShare; // of its alpha an edge pixel keeps after one pass
    };
    for (const Case& c : {Case{30, 0.0}, Case{1, 1.0}, Case{8, 0.0}}) {
        KeyerDefocusPlan plan;
        makeDefocusPlan(c.radius, &plan);
        const double share = (1.0 + double(plan.base) / (double(plan.twoT) / 2.0)) / 2.0;
        if (c.edgeShare > 0.0) {
            EXPECT_NEAR(c.edgeShare, share, 1e-6);
        }
        if (c.radius == 30) {
            EXPECT_NEAR(0.55, share, 0.01);
        }
        const int width = 150, height = 300;
        std::vector<pixeli> map(width * height, pixeli{1000, 2000, 3000, 65535});
        ASSERT_EQ(0, doDefocusMask(map.data(), width, height, c.radius, 0, 0.0f));
        const pixeli& middle = map[(height / 2) * width + width / 2];
        // Full alpha comes out as 65534 (one less where the float weights fall short of 1).
        EXPECT_LE(middle.a, 65534) << "radius " << c.radius;
        EXPECT_GE(middle.a, 65533) << "radius " << c.radius;
        if (c.radius == 30) {
            EXPECT_EQ(65534, middle.a);
        }
        EXPECT_EQ(1000, middle.r) << "colour is left alone";
        EXPECT_NEAR(std::min(65534.0, 65535.0 * share), map[(height / 2) * width].a, 3) << "radius " << c.radius;
        EXPECT_NEAR(std::min(65534.0, 65535.0 * share), map[(height / 2) * width + width - 1].a, 3);
        EXPECT_NEAR(std::min(65534.0, 65535.0 * share * share), map[0].a, 3) << "corner, radius " << c.radius;
    }
}

TEST_F(KeyerPostProcessing, VectorisedFilterEqualsTheReference) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {1, 37}, {53, 1}, {7, 5}, {33, 17}, {100, 61}, {19, 130}};
    const int radii[] = {1, 2, 5, 30, 50};
    const unsigned channelSets[] = {kKeyerColour, kKeyerAlpha, kKeyerGreen, kKeyerColour | kKeyerAlpha};
    // The matte's pull-in and shrink, which the vectorised filter applies as it writes (the reference after it).
    // Shrink values outside 0 to 1 come only from a caller's slip; they must still give the reference's bits.
    const KeyerMatteFinish finishes[] = {makeMatteFinish(5, 1, 0.0f),
                                         makeMatteFinish(3, 1, 0.1f),
                                         makeMatteFinish(50, 0, 0.25f),
                                         makeMatteFinish(7, 0, 1.0f),
                                         makeMatteFinish(2, 1, -0.5f),
                                         makeMatteFinish(4, 1, 3.0f),
                                         makeMatteFinish(1, 0, std::numeric_limits<float>::quiet_NaN())};
    unsigned seed = 1;
    for (const Size& size : sizes)
        for (int radius : radii)
            for (unsigned channels : channelSets)
                for (int f = -1; f < int(std::size(finishes)); ++f) {
                    const KeyerMatteFinish* finish = f < 0 ? nullptr : &finishes[f];
                    const std::vector<pixeli> original = randomMap(long(size.width) * size.height, seed++);
                    std::vector<pixeli> scalar = original, vector = original;
                    KeyerDefocusPlan plan;
                    makeDefocusPlan(radius, &plan);
                    ASSERT_EQ(0, defocusChannelsScalar(scalar.data(), scalar.data(), size.width, size.height, plan,
                                                       channels, finish));
                    std::fill(vector.begin(), vector.end(), pixeli{1, 2, 3, 4});
                    ASSERT_EQ(0, defocusChannelsVector(original.data(), vector.data(), size.width, size.height, plan,
                                                       channels, finish));
                    ASSERT_TRUE(sameMaps(scalar, vector)) << size.width << "×" << size.height << " radius " << radius
                                                          << " channels " << channels << " finish " << f;
                    if (!(channels & kKeyerAlpha) && finish == nullptr) {
                        for (std::size_t i = 0; i < original.size(); ++i)
                            ASSERT_EQ(original[i].a, vector[i].a);
                    }
                }
}

TEST_F(KeyerPostProcessing, UniformPictureStaysUniformInside) {
    std::vector<pixeli> map(64 * 64, pixeli{12345, 40000, 777, 9});
    ASSERT_EQ(0, doDefocus(map.data(), 64, 64, 5));
    for (int y = 20; y < 44; ++y)
        for (int x = 20; x < 44; ++x) {
            const pixeli& p = map[y * 64 + x];
            ASSERT_NEAR(12345, p.r, 1);
            ASSERT_NEAR(40000, p.g, 1);
            ASSERT_NEAR(777, p.b, 1);
            ASSERT_EQ(9, p.a);
        }
}

TEST_F(KeyerPostProcessing, FiltersIgnoreNullMapsAndZeroRadius) {
    EXPECT_EQ(0, doDefocus(nullptr, 10, 10, 5));
    EXPECT_EQ(0, doDefocusMask(nullptr, 10, 10, 5, 1, 0.5f));
    std::vector<pixeli> map = randomMap(100, 4);
    const std::vector<pixeli> original = map;
    EXPECT_EQ(0, doDefocus(map.data(), 10, 10, 0));
    EXPECT_EQ(0, doDefocusMask(map.data(), 10, 10, 0, 1, 0.0f)); // inward alone does nothing at radius 0
    EXPECT_TRUE(sameMaps(original, map));
}

// Matte adjustments

TEST_F(KeyerPostProcessing, MatteAdjustmentsWithoutSoftening) {
    struct Case {
        int inward;
        float shrink;
        UInt16 alpha, expected;
    };
    const Case cases[] = {
        {0, 0.5f, 32767, 0},     {0, 0.5f, 65534, 65532},  {0, 0.5f, 65535, 65534}, {0, 0.5f, 0, 0},
        {0, 0.5f, 49151, 32766}, {1, 0.25f, 65535, 65533}, {0, 1.0f, 65535, 0},
    };
    for (const Case& c : cases) {
        pixeli p{1, 2, 3, c.alpha};
        ASSERT_EQ(0, doDefocusMask(&p, 1, 1, 0, c.inward, c.shrink));
        EXPECT_EQ(c.expected, p.a) << "inward " << c.inward << " shrink " << c.shrink << " alpha " << c.alpha;
        EXPECT_EQ(1, p.r);
    }
}

TEST_F(KeyerPostProcessing, InwardPullsTheSoftenedMatteIn) {
    struct Case {
        int radius;
        UInt16 alpha;
        int expected;
    };
    // Inside a uniform matte the filter keeps the level (65535 becomes 65534); inward then adds
    // trunc(R × (alpha − 65535) × 0.05).
    for (const Case& c : {Case{30, 65535, 65533}, Case{2, 32767, 29491}, Case{30, 0, 0}, Case{30, 40000, 1698}}) {
        std::vector<pixeli> map(200 * 200, pixeli{0, 0, 0, c.alpha});
        ASSERT_EQ(0, doDefocusMask(map.data(), 200, 200, c.radius, 1, 0.0f));
        // One step of the filter's rounding moves the result by the inward factor R × 0.05 at most.
        EXPECT_NEAR(c.expected, map[100 * 200 + 100].a, 1 + c.radius * 0.05)
            << "radius " << c.radius << " alpha " << c.alpha;
    }
}

// Keying pass

TEST_F(KeyerPostProcessing, TransparentPixelsTakeTheirBlendColour) {
    // One pixel of each kind: the key colour (transparent), partly opaque, opaque.
    const std::vector<pixeli> foreground = {{1000, 30000, 2000, 0}, {1032, 30000, 2000, 0}, {1200, 30000, 2000, 0}};
    const std::vector<pixeli> background = {{50000, 0, 0, 7}, {0, 50000, 0, 7}, {0, 0, 50000, 7}};
    std::vector<pixeli> blurred = background;
    ASSERT_EQ(0, doDefocus(blurred.data(), 3, 1, kBackgroundBlurRadius));
    struct Case {
        const char* name;
        SInt32 flag;
        bool withBackground;
        pixeli transparent;
    };
    const Case cases[] = {
        {"fixed colour", kKeyFlagTransColour, true, {111, 222, 333, 0}},
        {"blurred background", 0, true, {blurred[0].r, blurred[0].g, blurred[0].b, 0}},
        {"spill only", kKeyFlagNoBlend, true, {0, 0, 0, 0}},
        {"fixed colour without background", kKeyFlagTransColour, false, {111, 222, 333, 0}},
        {"no background at all", 0, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const fixcoef block = slabKey(c.flag);
        std::vector<pixeli> keyed(3, pixeli{9, 9, 9, 9});
        ASSERT_EQ(0, doPrimProc(foreground.data(), keyed.data(), c.withBackground ? background.data() : nullptr,
                                nullptr, 3, 1, &block))
            << c.name;
        EXPECT_TRUE(samePixel(c.transparent, keyed[0])) << c.name << ": " << describe(keyed[0]);
        EXPECT_EQ(32767, keyed[1].a) << c.name;
        EXPECT_TRUE(samePixel(pixeli{1200, 30000, 2000, 65535}, keyed[2])) << c.name << ": " << describe(keyed[2]);
        EXPECT_EQ(c.flag, block.flag);
    }
}

TEST_F(KeyerPostProcessing, KeyingPassGivesTheSameMapWhateverMemoryItWritesInto) {
    // The blurred background is made in the keyed map when it can be; keying in place over the foreground, or
    // with the reference filter, must give the same bits.
    const int width = 61, height = 47;
    std::vector<pixeli> foreground = randomMap(width * height, 31);
    for (std::size_t i = 0; i < foreground.size(); i += 3)
        foreground[i] = pixeli{UInt16(1000 + i % 60), 30000, 2000, 0}; // near the slab key's surfaces
    const std::vector<pixeli> background = randomMap(width * height, 32);
    const fixcoef block = slabKey(0);
    std::vector<pixeli> expected(foreground.size());
    ASSERT_EQ(0, doPrimProc(foreground.data(), expected.data(), background.data(), nullptr, width, height, &block));

    std::vector<pixeli> inPlace = foreground;
    ASSERT_EQ(0, doPrimProc(inPlace.data(), inPlace.data(), background.data(), nullptr, width, height, &block));
    EXPECT_TRUE(sameMaps(expected, inPlace));

    setKeyerVectorPath(false);
    std::vector<pixeli> reference(foreground.size());
    ASSERT_EQ(0, doPrimProc(foreground.data(), reference.data(), background.data(), nullptr, width, height, &block));
    EXPECT_TRUE(sameMaps(expected, reference));

    std::vector<pixeli> blurred = background;
    ASSERT_EQ(0, doDefocus(blurred.data(), width, height, kBackgroundBlurRadius));
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i].a == 0) {
            ASSERT_TRUE(samePixel(pixeli{blurred[i].r, blurred[i].g, blurred[i].b, 0}, expected[i])) << i;
        }
}

// The softened background kept between keyings is the one the keying would make itself: from the second keying of
// one background on it is reused, and a new background, a changed one, another size or a keying over the background
// itself never blends with the old softened copy.
TEST_F(KeyerPostProcessing, AKeptSoftenedBackgroundGivesWhatSofteningAgainGives) {
    const int width = 61, height = 47;
    std::vector<pixeli> foreground = randomMap(width * height, 41);
    for (std::size_t i = 0; i < foreground.size(); i += 3)
        foreground[i] = pixeli{UInt16(1000 + i % 60), 30000, 2000, 0}; // near the slab key's surfaces
    std::vector<pixeli> background = randomMap(width * height, 42);
    const std::vector<pixeli> otherBackground = randomMap(width * height, 43);
    const fixcoef block = slabKey(0);
    const auto unkept = [&](const pixeli* from, int w, int h) {
        std::vector<pixeli> keyed(std::size_t(w) * h);
        EXPECT_EQ(0, doPrimProc(foreground.data(), keyed.data(), from, nullptr, w, h, &block));
        return keyed;
    };
    KeyerSoftenedBackground kept;
    const auto keyedWithKept = [&](const pixeli* from, int w, int h) {
        std::vector<pixeli> keyed(std::size_t(w) * h);
        EXPECT_EQ(0, doPrimProc(foreground.data(), keyed.data(), from, nullptr, w, h, &block, &kept));
        return keyed;
    };

    struct Step {
        const char* what;
        std::function<void()> before;
        const pixeli* background;
        int width, height;
        bool held; // a softened map is held after the keying
    };
    const Step steps[] = {
        {"first keying", [] {}, background.data(), width, height, false},
        {"second keying", [] {}, background.data(), width, height, true},
        {"third keying", [] {}, background.data(), width, height, true},
        {"another background map", [] {}, otherBackground.data(), width, height, false},
        {"back to the first", [] {}, background.data(), width, height, false},
        {"kept again", [] {}, background.data(), width, height, true},
        {"its pixels changed and said",
         [&] {
             for (std::size_t i = 0; i < background.size(); i += 5)
                 background[i].g = UInt16(background[i].g ^ 0x5A5A);
             kept.BackgroundChanged();
         },
         background.data(), width, height, false},
        {"kept once more", [] {}, background.data(), width, height, true},
        {"fewer rows of the same map", [] {}, background.data(), width, height - 9, false},
    };
    for (const Step& step : steps) {
        step.before();
        const std::vector<pixeli> expected = unkept(step.background, step.width, step.height);
        EXPECT_TRUE(sameMaps(expected, keyedWithKept(step.background, step.width, step.height))) << step.what;
        EXPECT_EQ(step.held, kept.Holds()) << step.what;
    }

    // Keying over the background itself changes it: what was kept of it goes.
    std::vector<pixeli> overwritten = background, expected = background;
    KeyerSoftenedBackground keptOfCopy;
    for (int again = 0; again < 2; ++again)
        keptOfCopy.Softened(overwritten.data(), width, height, kBackgroundBlurRadius);
    ASSERT_TRUE(keptOfCopy.Holds());
    ASSERT_EQ(0, doPrimProc(foreground.data(), overwritten.data(), overwritten.data(), nullptr, width, height, &block,
                            &keptOfCopy));
    ASSERT_EQ(0, doPrimProc(foreground.data(), expected.data(), expected.data(), nullptr, width, height, &block));
    EXPECT_TRUE(sameMaps(expected, overwritten));
    EXPECT_FALSE(keptOfCopy.Holds());

    // No map for the kept copy: the keying softens on its own and still succeeds.
    KeyerSoftenedBackground starved;
    std::vector<pixeli> keyed(background.size());
    ASSERT_EQ(0,
              doPrimProc(foreground.data(), keyed.data(), background.data(), nullptr, width, height, &block, &starved));
    setKeyerAllocationFailure(0);
    ASSERT_EQ(0,
              doPrimProc(foreground.data(), keyed.data(), background.data(), nullptr, width, height, &block, &starved));
    setKeyerAllocationFailure(-1);
    EXPECT_FALSE(starved.Holds());
    EXPECT_TRUE(sameMaps(unkept(background.data(), width, height), keyed));
}

// The composite divides by 65535 through a table (one pixel at a time) or in lanes (four or eight at a time) and
// truncates without range checks; every alpha and the extreme channels give what the division and keyerTruncate
// give, on every path, with the alphas of the composite and the matte kept.
TEST_F(KeyerPostProcessing, CompositeEqualsTheFormulaForEveryAlpha) {
    const long count = 65536 * 3;
    std::vector<pixeli> keyed = randomMap(count, 51), background = randomMap(count, 52);
    for (long i = 0; i < count; ++i) {
        keyed[i].a = UInt16(i % 65536);
        if (i / 65536 == 1) {
            keyed[i].r = keyed[i].g = keyed[i].b = 65535;
            background[i].r = background[i].g = background[i].b = 65535;
        } else if (i / 65536 == 2) {
            keyed[i].r = 0;
            background[i].g = 65535;
        }
    }
    struct Path {
        const char* what;
        bool vector, wide;
    };
    for (const Path path :
         {Path{"one at a time", false, false}, Path{"four lanes", true, false}, Path{"eight lanes", true, true}}) {
        setKeyerVectorPath(path.vector);
        setKeyerWideLanes(path.wide);
        std::vector<pixeli> composite(count, pixeli{1, 2, 3, 4}), matte(count, pixeli{5, 6, 7, 8});
        // An odd width, so that rows end within a group of lanes.
        doComposite(keyed.data(), background.data(), composite.data(), matte.data(), int(count / 3) - 3, 3);
        setKeyerVectorPath(true);
        setKeyerWideLanes(true);
        for (long i = 0; i < count - 9; ++i) {
            const float a = float(keyed[i].a) / 65535.0f;
            const float rest = 1.0f - a;
            const auto mixed = [&](UInt16 k, UInt16 b) {
                return UInt16(keyerTruncate(float(k) * a + float(b) * rest));
            };
            const pixeli expected{mixed(keyed[i].r, background[i].r), mixed(keyed[i].g, background[i].g),
                                  mixed(keyed[i].b, background[i].b), 4};
            ASSERT_TRUE(samePixel(expected, composite[i])) << path.what << ", " << i << ": " << describe(composite[i]);
            ASSERT_TRUE(samePixel(pixeli{keyed[i].a, keyed[i].a, keyed[i].a, 8}, matte[i])) << path.what << ", " << i;
        }
        for (long i = count - 9; i < count; ++i)
            ASSERT_TRUE(samePixel(pixeli{1, 2, 3, 4}, composite[i]) && samePixel(pixeli{5, 6, 7, 8}, matte[i]))
                << path.what << ": pixel " << i << " lies past the maps' size";
    }
}

// Keying and compositing in one pass gives the maps and the answer of the two passes one after the other, for every
// kind of blend colour, with and without a mask and a kept softened background, over maps that share memory, and
// when the keying cannot get its memory; keying with the composite straight into a view gives the same keyed map
// and the view the composite's pixels.
TEST_F(KeyerPostProcessing, KeyingAndCompositingInOnePassEqualsTheTwoPasses) {
    const int width = 67, height = 53;
    const long count = long(width) * height;
    std::vector<pixeli> foreground = randomMap(count, 61);
    for (long i = 0; i < count; i += 3)
        foreground[i] = pixeli{UInt16(1000 + i % 90), 30000, 2000, 0}; // near the slab key's surfaces
    const std::vector<pixeli> background = randomMap(count, 62), mask = randomMap(count, 63);
    struct Case {
        const char* what;
        SInt32 flag;
        bool withMask;
        bool kept;     // a kept softened background that already holds it
        bool shared;   // the matte map is the composite map
        int failAfter; // the allocation that fails (-1: none)
    };
    const Case cases[] = {
        {"softened background", 0, false, false, false, -1},
        {"kept softened background", 0, true, true, false, -1},
        {"fixed colour", kKeyFlagTransColour | kKeyFlagMaskMap, true, false, false, -1},
        {"spill only", kKeyFlagNoBlend, false, false, false, -1},
        {"matte over the composite", 0, true, false, true, -1},
        {"no memory for the softening", 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        const fixcoef block = slabKey(c.flag | (c.withMask ? kKeyFlagMaskMap : 0));
        const pixeli* maskMap = c.withMask ? mask.data() : nullptr;
        const auto run = [&](bool together) {
            std::vector<pixeli> keyed(count, pixeli{1, 2, 3, 4}), composite(count, pixeli{5, 6, 7, 8}),
                matte(count, pixeli{9, 10, 11, 12});
            pixeli* matteMap = c.shared ? composite.data() : matte.data();
            KeyerSoftenedBackground kept;
            if (c.kept)
                for (int again = 0; again < 2; ++again)
                    kept.Softened(background.data(), width, height, kBackgroundBlurRadius);
            KeyerSoftenedBackground* softened = c.kept ? &kept : nullptr;
            setKeyerAllocationFailure(c.failAfter);
            int answer = 0;
            if (together) {
                answer = doPrimProcAndComposite(foreground.data(), keyed.data(), background.data(), maskMap,
                                                composite.data(), matteMap, width, height, &block, softened);
            } else {
                answer = doPrimProc(foreground.data(), keyed.data(), background.data(), maskMap, width, height, &block,
                                    softened);
                doComposite(keyed.data(), background.data(), composite.data(), matteMap, width, height);
            }
            setKeyerAllocationFailure(-1);
            return std::tuple{answer, keyed, composite, matte};
        };
        const auto [answer, keyed, composite, matte] = run(true);
        const auto [expectedAnswer, expectedKeyed, expectedComposite, expectedMatte] = run(false);
        EXPECT_EQ(expectedAnswer, answer) << c.what;
        EXPECT_TRUE(sameMaps(expectedKeyed, keyed)) << c.what;
        EXPECT_TRUE(sameMaps(expectedComposite, composite)) << c.what;
        EXPECT_TRUE(sameMaps(expectedMatte, matte)) << c.what;

        // Straight into a view of padded rows, as wide as the maps, narrower and shorter, or wider and taller: the
        // keyed map of the two passes and, in the rows and columns both cover, the composite's pixels as the
        // conversion into a view gives them; the view's other bytes untouched. On every path of the lanes.
        if (c.shared)
            continue;
        struct Size {
            int width, height;
        };
        for (const Size size : {Size{width, height}, Size{width - 5, height - 2}, Size{width + 4, height + 3}})
            for (const int path : {0, 1, 2}) {
                setKeyerVectorPath(path != 0);
                setKeyerWideLanes(path == 2);
                const long rowBytes = 4L * size.width + 12;
                std::vector<UInt8> bytes(std::size_t(rowBytes) * std::size_t(size.height), 0xA5), expectedBytes = bytes;
                std::vector<pixeli> keyedIntoView(count, pixeli{1, 2, 3, 4});
                KeyerSoftenedBackground kept;
                if (c.kept)
                    for (int again = 0; again < 2; ++again)
                        kept.Softened(background.data(), width, height, kBackgroundBlurRadius);
                setKeyerAllocationFailure(c.failAfter);
                const KeyerPixelView view{bytes.data(), rowBytes, size.width, size.height};
                const int intoView = doPrimProcIntoView(foreground.data(), keyedIntoView.data(), background.data(),
                                                        maskMap, view, width, height, &block, c.kept ? &kept : nullptr);
                setKeyerAllocationFailure(-1);
                setKeyerVectorPath(true);
                setKeyerWideLanes(true);
                for (int y = 0; y < std::min(height, size.height); ++y)
                    copyMapToPixelView(
                        expectedComposite.data() + long(y) * width,
                        KeyerPixelView{expectedBytes.data() + y * rowBytes, rowBytes, std::min(width, size.width), 1});
                const std::string what = std::string(c.what) + ", into a view of " + std::to_string(size.width) +
                                         " x " + std::to_string(size.height) + ", path " + std::to_string(path);
                EXPECT_EQ(expectedAnswer, intoView) << what;
                EXPECT_TRUE(sameMaps(expectedKeyed, keyedIntoView)) << what;
                EXPECT_EQ(expectedBytes, bytes) << what;
            }
    }
}

// A keying that keeps what it did redoes only the pixels the changed coefficients can change: through a sequence of
// the operator's steps (spill, matte and detail steps at a subject colour, a new key colour, other blend options, the
// mask switched on and off) each keying gives, into the keyed map and the view, what a keying of every pixel gives;
// on every path of the lanes, in one band and in several. The same coefficients again redo nothing.
TEST_F(KeyerPostProcessing, AKeptKeyingGivesWhatKeyingEveryPixelGives) {
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(131, 77);
    const int width = picture.width, height = picture.height;
    const long count = long(width) * height;
    std::vector<pixeli> mask = randomMap(count, 71);
    for (long i = 0; i < count; ++i)
        mask[i].g = i % 7 == 0 ? UInt16(mask[i].g) : 0;
    const fixcoef start = makeSyntheticKey(picture, 0);
    const pixeli subject = picture.subjectSamples.front();
    struct Step {
        const char* what;
        std::function<void(fixcoef&)> change;
        bool newBlend = false; // the first keying with other blend colours, which keeps nothing yet
    };
    const Step steps[] = {
        {"first keying", [](fixcoef&) {}},
        {"the same coefficients", [](fixcoef&) {}},
        {"spill plus", [&](fixcoef& b) { ldnt_out(&subject, &b); }},
        {"spill minus", [&](fixcoef& b) { ljut_out(&subject, &b); }},
        {"matte plus", [&](fixcoef& b) { ldnt_mid(&subject, &b); }},
        {"detail minus", [&](fixcoef& b) { ljut_in(&subject, &b); }},
        {"the inner surface pulled halfway in",
         [](fixcoef& b) {
             for (float& r : b.l_in)
                 r *= 0.5f;
         }},
        {"the inner surface pushed out again",
         [](fixcoef& b) {
             for (float& r : b.l_in)
                 r *= 2.0f;
         }},
        {"the mask on", [](fixcoef& b) { b.flag |= kKeyFlagMaskMap; }},
        {"spill plus under the mask", [&](fixcoef& b) { ldnt_out(&subject, &b); }},
        {"the mask off", [](fixcoef& b) { b.flag &= ~kKeyFlagMaskMap; }},
        {"a new key colour", [&](fixcoef& b) { setcentercolor(&picture.backdropSamples.back(), &b); }},
        {"spill plus after it", [&](fixcoef& b) { ldnt_out(&subject, &b); }},
        {"a fixed blend colour", [](fixcoef& b) { b.flag |= kKeyFlagTransColour; }, true},
        {"spill plus over it", [&](fixcoef& b) { ldnt_out(&subject, &b); }},
        {"detail plus over it", [&](fixcoef& b) { ldnt_in(&subject, &b); }},
        {"spill only", [](fixcoef& b) { b.flag |= kKeyFlagNoBlend; }, true},
        {"spill minus with spill only", [&](fixcoef& b) { ljut_out(&subject, &b); }},
        {"matte minus with spill only", [&](fixcoef& b) { ljut_mid(&subject, &b); }},
    };
    for (const int bands : {1, 3})
        for (const int path : {0, 1, 2}) {
            setKeyerBandCount(bands);
            setKeyerVectorPath(path != 0);
            setKeyerWideLanes(path == 2);
            // The softened background held from the start, as from a view's second keying on.
            KeyerSoftenedBackground softened;
            for (int again = 0; again < 2; ++again)
                softened.Softened(picture.background.data(), width, height, kBackgroundBlurRadius);
            KeyerKeptKey kept;
            std::vector<pixeli> keyed(count, pixeli{1, 2, 3, 4});
            std::vector<UInt8> bytes(std::size_t(count) * 4, 0);
            const KeyerPixelView view{bytes.data(), 4L * width, width, height};
            fixcoef block = start;
            primcoef(&block);
            // A keying kept from the second of the same maps on: the first keeps nothing.
            doPrimProcIntoView(picture.foreground.data(), keyed.data(), picture.background.data(), mask.data(), view,
                               width, height, &block, &softened, &kept);
            EXPECT_FALSE(kept.Holds());
            for (const Step& step : steps) {
                const std::string what =
                    std::string(step.what) + ", path " + std::to_string(path) + ", " + std::to_string(bands) + " bands";
                step.change(block);
                primcoef(&block);
                const bool again = std::strcmp(step.what, "the same coefficients") == 0;
                // A pixel in the middle of the backdrop, which no step here changes unless all are redone.
                const long marked = long(height / 2) * width + 2;
                if (again)
                    keyed[marked] = pixeli{7, 7, 7, 7};
                ASSERT_EQ(0, doPrimProcIntoView(picture.foreground.data(), keyed.data(), picture.background.data(),
                                                mask.data(), view, width, height, &block, &softened, &kept))
                    << what;
                EXPECT_EQ(kept.Holds(), path != 0 && !step.newBlend) << what;
                if (again) {
                    EXPECT_TRUE(samePixel(keyed[marked], pixeli{7, 7, 7, 7}) || path == 0) << what;
                    keyed[marked] = pixeli{1, 2, 3, 4};
                    // Keyed whole again without it, into the same maps: what is kept still holds.
                    ASSERT_EQ(0, doPrimProcIntoView(picture.foreground.data(), keyed.data(), picture.background.data(),
                                                    mask.data(), view, width, height, &block, &softened, nullptr));
                }
                // Every pixel keyed, with the softened background the kept keyings blend with.
                std::vector<pixeli> expected(count, pixeli{9, 9, 9, 9});
                std::vector<UInt8> expectedBytes(bytes.size(), 0);
                doPrimProcIntoView(picture.foreground.data(), expected.data(), picture.background.data(), mask.data(),
                                   KeyerPixelView{expectedBytes.data(), 4L * width, width, height}, width, height,
                                   &block, &softened, nullptr);
                ASSERT_TRUE(sameMaps(expected, keyed)) << what;
                ASSERT_EQ(expectedBytes, bytes) << what;
            }
        }
}

TEST_F(KeyerPostProcessing, MaskFlagNeedsAMaskMap) {
    const fixcoef block = slabKey(kKeyFlagNoBlend | kKeyFlagMaskMap);
    const pixeli foreground[2] = {{1032, 30000, 2000, 0}, {1032, 30000, 2000, 0}};
    const pixeli mask[2] = {{0, 65535, 0, 0}, {0, 0, 0, 0}};
    pixeli keyed[2];
    ASSERT_EQ(0, doPrimProc(foreground, keyed, nullptr, nullptr, 2, 1, &block));
    EXPECT_EQ(32767, keyed[0].a);
    ASSERT_EQ(0, doPrimProc(foreground, keyed, nullptr, mask, 2, 1, &block));
    EXPECT_EQ(0, keyed[0].a);
    EXPECT_EQ(32767, keyed[1].a);
}

TEST_F(KeyerPostProcessing, KeyingPassRejectsBadArguments) {
    const fixcoef block = slabKey(0);
    pixeli p{};
    EXPECT_EQ(-1, doPrimProc(nullptr, &p, nullptr, nullptr, 1, 1, &block));
    EXPECT_EQ(-1, doPrimProc(&p, nullptr, nullptr, nullptr, 1, 1, &block));
    EXPECT_EQ(-1, doPrimProc(&p, &p, nullptr, nullptr, -1, 1, &block));
    EXPECT_EQ(0, doPrimProc(&p, &p, nullptr, nullptr, 0, 5, &block));
}

// Checked allocation

// A large block kept from an earlier keying comes back cleared to its last byte when asked for zeros, whatever its
// size and however many bands clear it.
TEST_F(KeyerPostProcessing, AKeptBlockComesBackCleared) {
    releaseKeptKeyerBlocks(); // room for the block whatever the tests before kept
    for (const std::size_t bytes : {std::size_t(1) << 20, (std::size_t(3) << 20) + 13}) {
        for (const int bands : {1, 3}) {
            setKeyerBandCount(bands);
            auto* first = static_cast<UInt8*>(keyerAllocate(bytes, false));
            ASSERT_NE(first, nullptr);
            std::memset(first, 0xAB, bytes);
            keyerFree(first);
            auto* again = static_cast<UInt8*>(keyerAllocate(bytes, true));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again, first) << "the kept block is handed out again";
            EXPECT_EQ(std::count(again, again + bytes, UInt8(0)), long(bytes)) << bytes << " in " << bands;
            keyerFree(again);
        }
    }
    setKeyerBandCount(0);
}

TEST_F(KeyerPostProcessing, EveryFailedAllocationFailsThePassCleanly) {
    const int width = 40, height = 30;
    const std::vector<pixeli> foreground = randomMap(width * height, 11);
    const std::vector<pixeli> background = randomMap(width * height, 12);
    const fixcoef block = slabKey(0);
    struct Pass {
        const char* name;
        std::function<int(std::vector<pixeli>&)> run; // on the map it writes
        bool inPlace;
    };
    const Pass passes[] = {
        {"keying pass",
         [&](std::vector<pixeli>& out) {
             return doPrimProc(foreground.data(), out.data(), background.data(), nullptr, width, height, &block);
         },
         false},
        {"background blur", [&](std::vector<pixeli>& map) { return doDefocus(map.data(), width, height, 30); }, true},
        {"matte pass", [&](std::vector<pixeli>& map) { return doDefocusMask(map.data(), width, height, 4, 1, 0.2f); },
         true},
    };
    // Each band takes working memory of its own, so the number of allocations grows with the bands: four bands,
    // whatever the machine's workers, keep the count the same everywhere (one per worker once the pool runs).
    setKeyerBandCount(4);
    for (bool vector : {true, false}) {
        setKeyerVectorPath(vector);
        for (const Pass& pass : passes) {
            std::vector<pixeli> expected = pass.inPlace ? background : std::vector<pixeli>(foreground.size());
            setKeyerAllocationFailure(-1);
            ASSERT_EQ(0, pass.run(expected));
            int failures = 0;
            for (long successes = 0;; ++successes) {
                std::vector<pixeli> map = pass.inPlace ? background : std::vector<pixeli>(foreground.size());
                const std::vector<pixeli> before = map;
                setKeyerAllocationFailure(successes);
                const int result = pass.run(map);
                setKeyerAllocationFailure(-1);
                if (result == 0) {
                    EXPECT_TRUE(sameMaps(expected, map)) << pass.name;
                    break;
                }
                ++failures;
                EXPECT_EQ(-1, result) << pass.name;
                EXPECT_TRUE(sameMaps(before, map)) << pass.name << ": failure " << successes << " wrote its output";
                // A bound only against a pass that never succeeds.
                ASSERT_LT(successes, 2000) << pass.name;
            }
            EXPECT_GT(failures, 0) << pass.name;
        }
    }
}

// Composite and final mix

TEST_F(KeyerPostProcessing, CompositeMixesByTheKeyedAlpha) {
    const std::vector<pixeli> keyed = {
        {60000, 0, 30000, 65535}, {60000, 0, 30000, 0}, {60000, 0, 30000, 65534}, {60000, 20000, 40000, 32768}};
    const std::vector<pixeli> background(4, pixeli{0, 60000, 10000, 5});
    std::vector<pixeli> composite(4, pixeli{1, 1, 1, 4321}), matte(4, pixeli{1, 1, 1, 8765});
    EXPECT_EQ(2, doComposite(keyed.data(), background.data(), composite.data(), matte.data(), 2, 2));
    const pixeli expected[4] = {
        {60000, 0, 30000, 4321}, {0, 60000, 10000, 4321}, {59999, 0, 0, 4321}, {30000, 39999, 25000, 4321}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].r, composite[i].r) << i;
        EXPECT_EQ(expected[i].g, composite[i].g) << i;
        if (i != 2) {
            EXPECT_NEAR(expected[i].b, composite[i].b, 1) << i;
        }
        EXPECT_EQ(4321, composite[i].a) << "composite alpha is not written";
        EXPECT_TRUE(samePixel(pixeli{keyed[i].a, keyed[i].a, keyed[i].a, 8765}, matte[i])) << describe(matte[i]);
    }
}

TEST_F(KeyerPostProcessing, FinalMixRestoresTheCameraPictureByTheJunkMask) {
    struct Case {
        UInt8 foreground, composite, weight, expected;
    };
    // Weight 1 of 255 over 255: (1 − e) × 255 is 253.99999994 in double, 254 once rounded to float.
    const Case cases[] = {
        {200, 100, 0, 100}, {200, 100, 255, 200}, {200, 100, 128, 150}, {0, 255, 1, 254}, {255, 0, 254, 254}};
    for (const Case& c : cases) {
        const pixeli fg{UInt16(c.foreground << 8 | 0x7F), UInt16(c.foreground << 8), 0, UInt16(c.weight << 8 | 0xFF)};
        const pixeli comp{UInt16(c.composite << 8 | 0xFF), UInt16(c.composite << 8), 0, 1};
        const pixeli mixed = computePixelWithJunkMask(&fg, &comp, c.weight);
        EXPECT_EQ(c.expected << 8, mixed.r) << int(c.foreground) << " " << int(c.composite) << " " << int(c.weight);
        EXPECT_EQ(c.expected << 8, mixed.g);
        EXPECT_EQ(0, mixed.a);
        pixeli out{};
        ASSERT_EQ(0, doFinalComposite(&fg, &comp, &out, 1, 1));
        EXPECT_TRUE(samePixel(mixed, out));
    }
}

TEST_F(KeyerPostProcessing, FinalMixWithEmptyJunkMaskIsTheCompositeInEightBits) {
    std::vector<pixeli> foreground = randomMap(500, 21);
    for (pixeli& p : foreground)
        p.a = 0xFF; // below 256: the junk mask's high byte is 0
    const std::vector<pixeli> composite = randomMap(500, 22);
    std::vector<pixeli> out(500);
    ASSERT_EQ(0, doFinalComposite(foreground.data(), composite.data(), out.data(), 25, 20));
    for (int i = 0; i < 500; ++i) {
        const pixeli& c = composite[i];
        ASSERT_TRUE(samePixel(pixeli{UInt16(c.r & 0xFF00), UInt16(c.g & 0xFF00), UInt16(c.b & 0xFF00), 0}, out[i]))
            << describe(c) << " -> " << describe(out[i]);
    }
    std::vector<pixeli> untouched(1, pixeli{5, 5, 5, 5});
    EXPECT_EQ(-1, doFinalComposite(foreground.data(), composite.data(), untouched.data(), -1, 1));
    EXPECT_EQ(5, untouched[0].r);
}

// Every weight, the shortcut of the whole-mask weights included, mixes as the pixel arithmetic does.
TEST_F(KeyerPostProcessing, FinalMixOfEveryWeightIsThePixelMix) {
    std::vector<pixeli> foreground = randomMap(256 * 16, 23);
    for (std::size_t i = 0; i < foreground.size(); ++i)
        foreground[i].a = UInt16((i / 16) << 8 | (i % 7));
    const std::vector<pixeli> composite = randomMap(256 * 16, 24);
    std::vector<pixeli> out(foreground.size());
    ASSERT_EQ(0, doFinalComposite(foreground.data(), composite.data(), out.data(), 16, 256));
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(samePixel(computePixelWithJunkMask(&foreground[i], &composite[i], UInt8(i / 16)), out[i]))
            << "weight " << i / 16 << ": " << describe(out[i]);
}

TEST_F(KeyerPostProcessing, ByteToFloatTable) {
    const float* table = getUInt8ToFloatTablePtr();
    EXPECT_EQ(0.0f, table[0]);
    EXPECT_EQ(1.0f, table[255]);
    EXPECT_EQ(51.0f / 255.0f, table[51]);
    EXPECT_EQ(table[200], convertUInt8ToFloat(200));
}

// Offscreen pixels

TEST_F(KeyerPostProcessing, PixelViewConvertsPaddedRowsBothWays) {
    const int width = 3, height = 2;
    const long rowBytes = 16; // 4 bytes of padding per row
    std::vector<UInt8> bytes(rowBytes * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                bytes[y * rowBytes + x * 4 + c] = UInt8(10 * y + 3 * x + c); // alpha, red, green, blue
    const KeyerPixelView view{bytes.data(), rowBytes, width, height};
    std::vector<pixeli> map(width * height);
    ASSERT_EQ(0, copyPixelViewToMap(view, map.data()));
    EXPECT_TRUE(samePixel(pixeli{UInt16(14 << 8), UInt16(15 << 8), UInt16(16 << 8), UInt16(13 << 8)}, map[4]))
        << describe(map[4]);
    map[4] = pixeli{0xABCD, 0x1234, 0xFF01, 0x7777};
    ASSERT_EQ(0, copyMapToPixelView(map.data(), view));
    EXPECT_EQ(0, bytes[rowBytes + 4]); // alpha 0
    EXPECT_EQ(0xAB, bytes[rowBytes + 5]);
    EXPECT_EQ(0x12, bytes[rowBytes + 6]);
    EXPECT_EQ(0xFF, bytes[rowBytes + 7]);
    EXPECT_EQ(0xEE, bytes[12]) << "padding is left alone";
    EXPECT_EQ(0xEE, bytes[rowBytes + 15]);

    const KeyerPixelView shortRows{bytes.data(), 8, width, height};
    EXPECT_EQ(-1, copyPixelViewToMap(shortRows, map.data()));
    EXPECT_EQ(-1, copyMapToPixelView(nullptr, view));

    // Rows long enough to go four pixels at a time, with a rest: every pixel's high bytes, the padding untouched.
    const int wide = 11;
    const long wideRowBytes = 4 * wide + 12;
    std::vector<UInt8> wideBytes(wideRowBytes * height, 0xEE);
    const std::vector<pixeli> wideMap = randomMap(wide * height, 71);
    ASSERT_EQ(0, copyMapToPixelView(wideMap.data(), KeyerPixelView{wideBytes.data(), wideRowBytes, wide, height}));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < wide; ++x) {
            const pixeli& p = wideMap[y * wide + x];
            const UInt8* at = &wideBytes[y * wideRowBytes + 4 * x];
            const UInt8 expected[4] = {0, UInt8(p.r >> 8), UInt8(p.g >> 8), UInt8(p.b >> 8)};
            EXPECT_EQ(0, std::memcmp(expected, at, 4)) << x << ", " << y;
        }
        for (long b = 4 * wide; b < wideRowBytes; ++b)
            EXPECT_EQ(0xEE, wideBytes[y * wideRowBytes + b]) << "padding of row " << y;
    }
}
