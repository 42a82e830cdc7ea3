// Reshaping the key from picked colours: the weights of a colour between its triangle's axes, the swell and push
// searches and the loops on them, the local moves, the nesting rule, the colour conversions and the synthetic
// foreground colours, and a whole key made from a picture by these operations.
#include "station/keyer/KeyerCore.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/KeyerShaping.h"

#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// Builds a key around one colour with the same radius on its axes for a polyhedron. The second
// argument of makesphereshape picks the polyhedron: 0 inner, 1 middle, 2 outer. The radii are not
// checked for nesting, and several cases below pass 0, 0, 0 and then set what they need.
fixcoef sphereKey(float r, float g, float b, int in, int mid, int out) {
    fixcoef block{};
    initialize_data(&block);
    block.center_r = r;
    block.center_g = g;
    block.center_b = b;
    makesphereshape(in, 0, &block);
    makesphereshape(mid, 1, &block);
    makesphereshape(out, 2, &block);
    return block;
}

// Axes whose radius differs between two blocks, per polyhedron.
std::vector<int> changedAxes(const float* before, const float* after) {
    std::vector<int> axes;
    // The comparison is exact, so a change in the last bit of a radius counts. Indices come out in
    // ascending order, which lets callers compare the result with a literal list.
    for (int i = 0; i < kKeyerAxisCount; ++i)
        if (before[i] != after[i])
            axes.push_back(i);
    return axes;
}

} // namespace

// Weights

TEST(KeyerShapingWeights, WeightsAreBarycentricOnTheTriangleOfTheDirection) {
    // The fractional centre keeps integer colours from landing exactly on the key colour, where
    // there is no direction to weigh.
    const fixcoef block = sphereKey(20000.5f, 35000.0f, 15000.25f, 10, 100, 1000);
    // The seed is fixed, but the standard leaves the algorithm of uniform_int_distribution open,
    // so another standard library may draw other colours. The checks must therefore hold for
    // whatever colours come up.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> channel(0, 65535);
    int degenerate = 0;
    for (int i = 0; i < 5000; ++i) {
        const pixeli p{UInt16(channel(random)), UInt16(channel(random)), UInt16(channel(random)), 0};
        int axes[3];
        float w[3];
        const int result = getcontrib(&p, axes, w, &block);
        if (result != 1) {
            EXPECT_EQ(-3, result); // a direction on the rim of its triangle, by rounding
            ++degenerate;
            continue;
        }
        int expectedAxes[3];
        // The triangle is looked up a second time, independently of getcontrib. Comparing the raw
        // arrays also fixes the order of the axes, so w[k] belongs to axes[k].
        getgroup(getsegment(&p, &block), expectedAxes);
        EXPECT_EQ(0, std::memcmp(axes, expectedAxes, sizeof axes));
        EXPECT_NEAR(1.0f, w[0] + w[1] + w[2], 1e-5f);
        // Σ w_k A_k points the way the colour does.
        double sum[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(w[k], 0.0f);
            for (int c = 0; c < 3; ++c)
                sum[c] += w[k] * axtable[axes[k]][c];
        }
        const double d[3] = {p.r - block.center_r, p.g - block.center_g, p.b - block.center_b};
        // The length of the cross product divided by both vector lengths is the sine of the angle
        // between them. A limit of 1e-4 allows about 0.006 degrees.
        const double crossLength =
            std::hypot(sum[1] * d[2] - sum[2] * d[1], sum[2] * d[0] - sum[0] * d[2], sum[0] * d[1] - sum[1] * d[0]);
        EXPECT_LT(crossLength / (std::hypot(sum[0], sum[1], sum[2]) * std::hypot(d[0], d[1], d[2])), 1e-4);
    }
    // At most 49 of the 5000 colours, just under 1%, may take the early exit above. Without this
    // limit a getcontrib that rejected nearly everything would still pass.
    EXPECT_LT(degenerate, 50);
}

TEST(KeyerShapingWeights, ColoursNextToTheKeyColourAreIgnored) {
    fixcoef block = sphereKey(1000.5f, 2000.0f, 3000.0f, 10, 100, 1000);
    const fixcoef before = block;
    const pixeli close{1001, 2000, 3000, 0}; // 0.5 from the key colour
    // The value -7 is neither an axis index nor a weight, so finding it afterwards shows that
    // getcontrib returned before writing its outputs.
    int axes[3] = {-7, -7, -7};
    float w[3] = {-7, -7, -7};
    EXPECT_EQ(-1, getcontrib(&close, axes, w, &block));
    EXPECT_EQ(-7, axes[0]);
    EXPECT_EQ(-7.0f, w[0]);
    EXPECT_EQ(-1, ljut_out(&close, &block));
    EXPECT_EQ(-1, ldnt_in(&close, &block));
    jut_in(&close, 1, &block);
    EXPECT_EQ(0, std::memcmp(&before, &block, sizeof block));
}

// Searches and loops

TEST(KeyerShapingSearches, SampleOnAnAxisChangesOneRadiusOnly) {
    // Pure red relative to the key colour lies on axis 0.
    const pixeli onAxis{1000 + 1000, 30000, 2000, 0};
    {
        fixcoef block = sphereKey(1000, 30000, 2000, 100, 5000, 20000);
        const fixcoef before = block;
        // The sample is 1000 from the key colour and the inner radius is 100, so the surface has
        // to grow. All the weight is on axis 0, and the new radius is the sample's distance plus
        // 1%, 1010, whatever the old radius was.
        jut_in(&onAxis, 1, &block);
        EXPECT_EQ(std::vector<int>{0}, changedAxes(before.l_in, block.l_in));
        EXPECT_EQ(float(1000.0 * 1.01), block.l_in[0]);
        EXPECT_EQ(0, std::memcmp(before.l_out, block.l_out, sizeof block.l_out));
    }
    {
        fixcoef block = sphereKey(1000, 30000, 2000, 100, 5000, 20000);
        const fixcoef before = block;
        // The same sample now lies inside the outer radius of 20000, so the push shrinks that
        // radius to the sample's distance less 1%, 990.
        dnt_out(&onAxis, 1, &block);
        EXPECT_EQ(std::vector<int>{0}, changedAxes(before.l_out, block.l_out));
        EXPECT_EQ(float(1000.0 * 0.99), block.l_out[0]);
    }
}

TEST(KeyerShapingSearches, SwellAndPushBringTheSurfaceToTheSample) {
    // After either search the surface lies within 2% of the sample along its ray.
    const pixeli sample{1000 + 2000, 30000 + 900, 2000 + 400, 0}; // off every axis
    // Both probes scale the sample's offset (2000, 900, 400) from the key colour: by 0.98 here,
    // giving (1960, 882, 392), and by 1.02 below. They stay on the sample's ray and bracket the
    // surface.
    const pixeli nearer{1000 + 1960, 30000 + 882, 2000 + 392, 0};
    const pixeli farther{1000 + 2040, 30000 + 918, 2000 + 408, 0};
    // Pairs a loop with the member array it reshapes, so one body can check a swell and two
    // pushes. The array and the loop must name the same polyhedron.
    struct Case {
        const char* name;
        int (*loop)(const pixeli*, long, fixcoef*);
        float (fixcoef::*radii)[kKeyerAxisCount];
    };
    const Case cases[] = {
        {"inner swelled", jut_in, &fixcoef::l_in},
        {"middle pushed", dnt_mid, &fixcoef::l_mid},
        {"outer pushed", dnt_out, &fixcoef::l_out},
    };
    for (const Case& c : cases) {
        // The sample is about 2229 from the key colour, above the inner radius of 100 and below
        // the middle and outer ones. A fresh key for each case keeps one search from feeding the
        // next.
        fixcoef block = sphereKey(1000, 30000, 2000, 100, 5000, 20000);
        const fixcoef before = block;
        c.loop(&sample, 1, &block);
        int axes[3];
        getgroup(getsegment(&sample, &block), axes);
        const float* polyhedron = block.*c.radii;
        // iocondition takes the three radii in the order of axes, not the whole polyhedron, so
        // they are gathered here after the search has written them back. It returns -1 for a
        // colour inside the surface and 1 for one outside.
        const float radii[3] = {polyhedron[axes[0]], polyhedron[axes[1]], polyhedron[axes[2]]};
        EXPECT_EQ(-1, iocondition(radii, axes, &nearer, &block)) << c.name;
        EXPECT_EQ(1, iocondition(radii, axes, &farther, &block)) << c.name;
        // Only the axes of the sample's triangle moved.
        const std::vector<int> moved = changedAxes(before.*c.radii, polyhedron);
        EXPECT_GE(moved.size(), 1u) << c.name;
        for (int axis : moved)
            EXPECT_TRUE(axis == axes[0] || axis == axes[1] || axis == axes[2]) << c.name << " axis " << axis;
    }
}

// A swell acts on samples outside its surface and a push on samples inside. The first sample is
// about 592 out, within the inner radius of 3000; the second is about 30150 out, beyond the middle
// radius of 5000. Neither loop has work to do.
TEST(KeyerShapingSearches, SampleAlreadyInsideChangesNothing) {
    fixcoef block = sphereKey(1000, 30000, 2000, 3000, 5000, 20000);
    const fixcoef before = block;
    const pixeli inside{1000 + 500, 30000 + 300, 2000 + 100, 0};
    jut_in(&inside, 1, &block);
    const pixeli outside{1000 + 30000, 30000 + 3000, 2000, 0};
    dnt_mid(&outside, 1, &block);
    EXPECT_EQ(0, std::memcmp(&before, &block, sizeof block));
}

TEST(KeyerShapingSearches, SwellBeyondTheLargestTrialSurfaceFails) {
    // From black to white along the grey diagonal: the trial surface at scale 196605 lies about 62000 out, the
    // sample 113510.
    fixcoef block = sphereKey(0, 0, 0, 10, 100, 1000);
    const pixeli white{65535, 65535, 65535, 0};
    int axes[3];
    float w[3];
    ASSERT_EQ(1, getcontrib(&white, axes, w, &block));
    // swell_plane works on a copy of the three radii, so its result reaches the key only when a
    // caller writes them back. On failure the copy must keep its old values.
    float radii[3] = {block.l_in[axes[0]], block.l_in[axes[1]], block.l_in[axes[2]]};
    const float before[3] = {radii[0], radii[1], radii[2]};
    EXPECT_EQ(-1, swell_plane(&white, axes, w, radii, &block));
    EXPECT_EQ(0, std::memcmp(before, radii, sizeof radii));
    const fixcoef unchanged = block;
    // The loop meets the same failure and must leave the whole key as it was, not store a
    // half-finished trial surface.
    jut_in(&white, 1, &block);
    EXPECT_EQ(0, std::memcmp(&unchanged, &block, sizeof block));
}

TEST(KeyerShapingSearches, DecolourMovesTheSamplesAndLeavesThemInTheList) {
    fixcoef block = sphereKey(30000, 30000, 30000, 10, 100, 1000);
    pixeli onAxis{31000, 30000, 30000, 7};
    // Unlike the other loops, jut_out writes to the caller's samples: the offset from the key
    // colour is multiplied by 1.1 before the swell, here 1000 to 1100. Passing the same list again
    // would move the colours again.
    EXPECT_EQ(1, jut_out(&onAxis, 1, &block));
    EXPECT_EQ(31100, onAxis.r);
    EXPECT_EQ(30000, onAxis.g);
    EXPECT_EQ(float(1100.0 * 1.01), block.l_out[0]); // swelled to the moved colour on axis 0
    EXPECT_EQ(10.0f, block.l_in[0]);

    pixeli samples[] = {{65000, 30500, 30000, 7}, {1000, 29000, 30100, 7}};
    jut_out(samples, 2, &block);
    EXPECT_EQ(65535, samples[0].r); // 30000 + 35000 × 1.1 is above full scale
    EXPECT_EQ(30550, samples[0].g);
    EXPECT_EQ(0, samples[1].r); // 30000 − 29000 × 1.1 is below 0
    EXPECT_EQ(28900, samples[1].g);
    EXPECT_EQ(30110, samples[1].b);
    // The move touches red, green and blue; the fourth channel passes through.
    EXPECT_EQ(7, samples[1].a);
}

// Local moves and nesting

TEST(KeyerShapingMoves, LocalShrinkIsNotTheInverseOfTheGrow) {
    fixcoef block = sphereKey(1000, 30000, 2000, 100, 5000, 20000);
    const pixeli onAxis{3000, 30000, 2000, 0}; // axis 0, weight 1
    // A local move scales the current radius by a fixed step and ignores how far away the sample
    // is. Here 20000 becomes 21400, although the sample is 2000 out.
    EXPECT_EQ(1, ljut_out(&onAxis, &block));
    EXPECT_FLOAT_EQ(20000.0f * 1.07f, block.l_out[0]);
    EXPECT_EQ(1, ldnt_out(&onAxis, &block));
    // 1.07 × 0.9346 is 1.000022, so a grow followed by a shrink ends near 20000.44. The gap is far
    // wider than the float tolerance, so an exact inverse would fail here.
    EXPECT_FLOAT_EQ(20000.0f * 1.07f * 0.9346f, block.l_out[0]);
    EXPECT_EQ(20000.0f, block.l_out[1]);
    // Off the axes, each of the three radii moves by its weight.
    const pixeli between{3000, 30900, 2400, 0};
    int axes[3];
    float w[3];
    ASSERT_EQ(1, getcontrib(&between, axes, w, &block));
    // Saved first because ljut_mid overwrites the radii in place. The expected factor is 1 + 0.07
    // × weight: a weight of 0.5 would give 1.035.
    const float before[3] = {block.l_mid[axes[0]], block.l_mid[axes[1]], block.l_mid[axes[2]]};
    EXPECT_EQ(1, ljut_mid(&between, &block));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(before[k] * (1.0f + 0.07f * w[k]), block.l_mid[axes[k]]);
}

// The mode names the polyhedron that keeps its radius, numbered as in makesphereshape. The other
// two give way until inner ≤ middle ≤ outer: with 500, 300, 200, mode 1 lowers the inner radius to
// 300 and raises the outer to 300. Radii already in order stay as they are.
TEST(KeyerShapingMoves, NestingRuleByMode) {
    struct Case {
        int mode;
        float in, mid, out;
        float expectedIn, expectedMid, expectedOut;
    };
    const Case cases[] = {
        {0, 500, 300, 200, 500, 500, 500},                                    // inner wins
        {1, 500, 300, 200, 300, 300, 300},                                    // middle wins
        {1, 100, 300, 400, 100, 300, 400}, {2, 500, 300, 200, 200, 200, 200}, // outer wins
        {2, 100, 300, 400, 100, 300, 400}, {3, 500, 300, 200, 500, 300, 200}, // anything else: unchanged
    };
    for (const Case& c : cases) {
        fixcoef block = sphereKey(1000, 1000, 1000, 0, 0, 0);
        // One axis is enough because the rule is applied axis by axis; the others stay at 0, which
        // is already in order.
        block.l_in[7] = c.in, block.l_mid[7] = c.mid, block.l_out[7] = c.out;
        remove_inconsistence(c.mode, &block);
        EXPECT_EQ(c.expectedIn, block.l_in[7]) << "mode " << c.mode;
        EXPECT_EQ(c.expectedMid, block.l_mid[7]) << "mode " << c.mode;
        EXPECT_EQ(c.expectedOut, block.l_out[7]) << "mode " << c.mode;
    }
}

TEST(KeyerShapingMoves, OuterPushedBelowTheInnerRadiusPullsTheOthersDown) {
    fixcoef block = sphereKey(1000, 30000, 2000, 1000, 2000, 5000);
    const pixeli onAxis{1500, 30000, 2000, 0};
    // The push takes the outer radius on axis 0 from 5000 to 495, below the inner 1000 and middle
    // 2000. The nesting has to be restored by a separate call, with mode 2 so that the push just
    // made survives.
    dnt_out(&onAxis, 1, &block);
    EXPECT_EQ(float(500.0 * 0.99), block.l_out[0]);
    remove_inconsistence(2, &block);
    EXPECT_EQ(block.l_out[0], block.l_mid[0]);
    EXPECT_EQ(block.l_out[0], block.l_in[0]);
    EXPECT_EQ(1000.0f, block.l_in[1]);
    EXPECT_EQ(2000.0f, block.l_mid[1]);
}

// Colours

TEST(KeyerShapingColours, HsvRoundTripAndBackdropClasses) {
    // The set covers each channel as the largest, a tie, and grey and black, which have no hue of
    // their own. In the last colour red leads and blue exceeds green, so the raw hue is (0.2 -
    // 0.5) / 0.75 = -0.4 and must wrap to 5.6.
    const float colours[][3] = {{1, 0, 0},          {0, 1, 0},          {0, 0, 1},
                                {0.2f, 0.7f, 0.3f}, {0.9f, 0.9f, 0.1f}, {0.5f, 0.5f, 0.5f},
                                {0, 0, 0},          {0.3f, 0.1f, 0.6f}, {0.95f, 0.2f, 0.5f}};
    for (const auto& c : colours) {
        float h, s, v, r, g, b;
        rgbtohsv(c[0], c[1], c[2], &h, &s, &v);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 6.0f);
        hsvtorgb(h, s, v, &r, &g, &b);
        EXPECT_NEAR(c[0], r, 1e-6f);
        EXPECT_NEAR(c[1], g, 1e-6f);
        EXPECT_NEAR(c[2], b, 1e-6f);
        hsvtorgb(h + 6.0f, s, v, &r, &g, &b); // the hue wraps
        EXPECT_NEAR(c[0], r, 1e-5f);
    }
    struct Case {
        float h, s, v;
        int backClass;
    };
    // At saturation 0.05 the value decides: 0.3 still counts as grey and 0.29 as black. At
    // saturation 0.5 the hue decides, counted in sixths of a turn. Red lies on both sides of the
    // wrap, so 0.2 and 5.6 share a class.
    const Case cases[] = {
        {0, 0.05f, 0.8f, kBackWhite},     {0, 0.05f, 0.7f, kBackGrey},   {0, 0.05f, 0.3f, kBackGrey},
        {0, 0.05f, 0.29f, kBackBlack},    {0.2f, 0.5f, 0.5f, kBackRed},  {1.0f, 0.5f, 0.5f, kBackYellow},
        {2.0f, 0.5f, 0.5f, kBackGreen},   {3.0f, 0.5f, 0.5f, kBackCyan}, {4.0f, 0.5f, 0.5f, kBackBlue},
        {5.0f, 0.5f, 0.5f, kBackMagenta}, {5.6f, 0.5f, 0.5f, kBackRed}};
    for (const Case& c : cases)
        EXPECT_EQ(c.backClass, def_backcolor(c.h, c.s, c.v)) << c.h << " " << c.s << " " << c.v;
}

TEST(KeyerShapingColours, GreyKeyGetsASphereOfSyntheticColours) {
    fixcoef block = sphereKey(30000, 30000, 30000, 0, 0, 0);
    pixeli* list = nullptr;
    ASSERT_EQ(kSyntheticForegroundCount, generate_fakefg(&list, &block));
    for (long i = 0; i < kSyntheticForegroundCount; ++i) {
        const double d = std::hypot(list[i].r - 30000.0, list[i].g - 30000.0, list[i].b - 30000.0);
        // The radius is a quarter of full scale, 65535 / 4. Rounding to whole channel values can
        // shift a colour by up to √3, about 1.73, hence the tolerance of 2. Around 30000 the
        // sphere stays within 0 to 65535, so no clamping distorts it.
        ASSERT_NEAR(16383.75, d, 2.0) << "record " << i;
    }
    keyerFree(list);
}

TEST(KeyerShapingColours, ChromaticKeyGetsColoursAroundTheOppositeHue) {
    fixcoef block = sphereKey(10000, 50000, 12000, 0, 0, 0);
    float keyHue, s, v;
    // Green leads, so the key's hue is 2 + (12000 - 10000) / 40000 = 2.05 sixths.
    rgbtohsv(10000 / 65535.0f, 50000 / 65535.0f, 12000 / 65535.0f, &keyHue, &s, &v);
    pixeli* list = nullptr;
    ASSERT_EQ(kSyntheticForegroundCount, generate_fakefg(&list, &block));
    int white = 0;
    for (long i = 0; i < kSyntheticForegroundCount; ++i) {
        if (list[i].r == 65535 && list[i].g == 65535 && list[i].b == 65535) {
            ++white;
            continue;
        }
        float h, saturation, value;
        rgbtohsv(list[i].r / 65535.0f, list[i].g / 65535.0f, list[i].b / 65535.0f, &h, &saturation, &value);
        // Close to grey, rounding to whole channel values can swing the hue widely, so such
        // colours say nothing about the range.
        if (saturation < 0.01f)
            continue;
        // Between green and blue before the turn, so 2 to 4 sixths away from the key's hue.
        float away = h - keyHue;
        // Brings the difference into one turn. A hue of 0.02 gives -2.03, which becomes 3.97 and
        // is in range; the opposite hue, 5.05, gives 3.
        away += away < 0 ? 6.0f : 0.0f;
        ASSERT_GE(away, 2.0f - 0.01f) << "record " << i;
        ASSERT_LE(away, 4.0f + 0.01f) << "record " << i;
    }
    EXPECT_GT(white, 0);
    keyerFree(list);
}

TEST(KeyerShapingColours, SyntheticColoursFailCleanlyWithoutMemory) {
    fixcoef block = sphereKey(10000, 50000, 12000, 0, 0, 0);
    // Starts as a non-null address so that the null check at the end proves generate_fakefg
    // cleared the pointer itself.
    pixeli* list = reinterpret_cast<pixeli*>(&block);
    setKeyerAllocationFailure(0);
    EXPECT_EQ(0, generate_fakefg(&list, &block));
    // The failure setting outlives the call, so it is switched off before anything else allocates.
    // The check above is an EXPECT, which lets this line run even when it fails.
    setKeyerAllocationFailure(-1);
    EXPECT_EQ(nullptr, list);
}

// A whole key from a picture

TEST(KeyerShapingKey, PickingTheBackdropAndCleaningItKeysThePicture) {
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(320, 240);
    const fixcoef block = makeSyntheticKey(picture, kKeyFlagNoBlend);
    // Every synthetic foreground colour the outer surface was pushed in past keys opaque.
    fixcoef chosen = block;
    pixeli* synthetic = nullptr;
    const long count = generate_fakefg(&synthetic, &chosen);
    std::vector<pixeli> keyed(count);
    primproc(synthetic, nullptr, nullptr, keyed.data(), count, &block);
    long opaque = 0;
    for (long i = 0; i < count; ++i)
        opaque += keyed[i].a == 65535;
    keyerFree(synthetic);
    EXPECT_GT(opaque, count * 99 / 100);

    // From here the whole picture is keyed, not a list of colours.
    std::vector<pixeli> result(picture.foreground.size());
    ASSERT_EQ(0, doPrimProc(picture.foreground.data(), result.data(), nullptr, nullptr, picture.width, picture.height,
                            &block));
    // Pixels with partial coverage belong to neither group, since their right alpha lies in
    // between. Clear means below 4096, about 6% of full scale, and opaque means 62000 or more,
    // about 95%.
    long backdrop = 0, backdropClear = 0, subject = 0, subjectOpaque = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (picture.coverage[i] == 0.0f) {
            ++backdrop;
            backdropClear += result[i].a < 4096;
        } else if (picture.coverage[i] == 1.0f) {
            ++subject;
            // The push searches end within a few percent of a sample far from the key colour, so a picked
            // subject colour may stay a little transparent.
            subjectOpaque += result[i].a >= 62000;
        }
    }
    // The comparisons are strict, so a picture with no backdrop or no subject pixels fails instead
    // of passing with 0 out of 0.
    EXPECT_GT(backdropClear, backdrop * 95 / 100);
    EXPECT_GT(subjectOpaque, subject * 99 / 100);
}
