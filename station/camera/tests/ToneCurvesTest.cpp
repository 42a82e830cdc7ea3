// The tone curves of the colour tools: three tables applied to the pixels, and the tables an adjustment makes.
#include "station/camera/ToneCurves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

TEST(ToneCurves, ReplaceEachChannelThroughItsTable) {
    unsigned char red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
        red[i] = UInt8(255 - i);
        green[i] = UInt8(i / 2);
        blue[i] = UInt8(i);
    }
    // The first pixel 0, 10, 200 becomes 255 - 0 = 255, 10 / 2 = 5 and 200. The three refused
    // calls must leave the bytes alone, since the expected values are worked out from these.
    unsigned char pixels[12] = {0, 10, 200, 255, 255, 255, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(SCcurveRGB(pixels, 10, red, green, blue, 3), -1) << "10 bytes are no whole pixels";
    EXPECT_EQ(SCcurveRGB(pixels, 12, red, green, blue, 2), -1);
    EXPECT_EQ(SCcurveRGB(nullptr, 12, red, green, blue, 3), -1);
    ASSERT_EQ(SCcurveRGB(pixels, 12, red, green, blue, 3), 0);
    const unsigned char expected[12] = {255, 5, 200, 0, 127, 255, 254, 1, 3, 251, 2, 6};
    EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 12), std::vector<unsigned char>(expected, expected + 12));
}

TEST(ToneCurves, AnAdjustmentFollowsItsExponent) {
    // 256 pixels of three equal bytes, so pixel i holds i in each channel and afterwards shows
    // entry i of all three tables.
    std::vector<unsigned char> identity(768);
    for (size_t i = 0; i < identity.size(); ++i)
        identity[i] = UInt8(i / 3);
    std::vector<unsigned char> pixels = identity;
    // Zero gives exponent 1, and each value comes back as itself.
    ASSERT_EQ(SCadjustRGB(pixels.data(), long(pixels.size()), 0, 0, 0), 0);
    EXPECT_EQ(pixels, identity);
    const std::tuple<double, double, double> cases[] = {{0.999, 0.5, -0.25}, {-0.9, 0.1, 0.3}};
    for (const auto& [r, g, b] : cases) {
        // The adjustment works in place, so each case starts again from the untouched ramp.
        pixels = identity;
        ASSERT_EQ(SCadjustRGB(pixels.data(), long(pixels.size()), r, g, b), 0);
        const double v[3] = {r, g, b};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                // A positive amount brightens, a negative one darkens: for i = 64, 0.5 gives
                // exponent 0.667 and entry 102, -0.25 gives 1.25 and 45.
                const double exponent = v[c] > 0 ? 1 / (1 + v[c]) : 1 - v[c];
                const double entry = std::min(255.0, std::trunc(0.5 + std::pow(i / 256.0, exponent) * 256));
                EXPECT_EQ(pixels[size_t(i) * 3 + c], entry) << "value " << i << " channel " << c;
            }
    }
    // The limits 1 and -1 are themselves refused, and one channel out of range is enough.
    EXPECT_EQ(SCadjustRGB(pixels.data(), 3, 1.0, 0, 0), -1);
    EXPECT_EQ(SCadjustRGB(pixels.data(), 3, 0, -1.0, 0), -1);
}

} // namespace
