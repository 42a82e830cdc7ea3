/*
 * Pins down the mapping between degrees and rotation constants in both directions, and how a
 * rectangle's sides decide its orientation.
 */
#include "foundation/Rotation.h"

#include <gtest/gtest.h>

TEST(Rotation, ConstantsAndDegrees) {
    struct Case {
        SInt16 degrees;
        SInt16 constant;
        // Differs from degrees for unsupported angles: 45 becomes 3, which converts back to 0.
        SInt16 back;
    } cases[] = {{90, 2, 90}, {180, 4, 180}, {270, 1, 270}, {0, 3, 0}, {45, 3, 0}, {-90, 3, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(degreesToConstant(c.degrees), c.constant) << c.degrees;
        EXPECT_EQ(constantToDegrees(c.constant), c.back) << c.constant;
    }
    EXPECT_EQ(constantToDegrees(0), 0);
    EXPECT_EQ(constantToDegrees(5), 0);
}

TEST(Rotation, Orientation) {
    Rect wide{0, 0, 100, 150};
    Rect tall{0, 0, 150, 100};
    // Both sides are 50, and a tie counts as portrait.
    Rect square{10, 10, 60, 60};
    EXPECT_TRUE(isLandscape(wide));
    EXPECT_FALSE(isLandscape(tall));
    EXPECT_FALSE(isLandscape(square));
    EXPECT_EQ(getRectOrientation(wide), kLandscape);
    EXPECT_EQ(getRectOrientation(square), kPortrait);
}
