// The walking ants: the patterns set up from their hexadecimal strings, their walk patterns, the rotation, and the
// walk pattern drawn over an outline after a rotation moving it on by one position.
#include "station/editor/WalkingAnts.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<UInt8, 8> bytes(const Pattern& p) {
    std::array<UInt8, 8> b{};
    for (int i = 0; i < 8; ++i)
        b[i] = p.pat[i];
    return b;
}

using Bytes = std::array<UInt8, 8>;

TEST(WalkingAnts, TheByteHelpers) {
    struct Case {
        UInt8 in, left, right;
    };
    const Case cases[] = {{0x01, 0x02, 0x80}, {0x80, 0x01, 0x40}, {0x0F, 0x1E, 0x87}, {0xFF, 0xFF, 0xFF}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ROLB(c.in), c.left) << int(c.in);
        EXPECT_EQ(RORB(c.in), c.right) << int(c.in);
    }
    EXPECT_EQ(BXOR(0xF0, 0x3C), 0xCC);
}

TEST(WalkingAnts, ThePatternsAndTheirWalkPatterns) {
    InitUWalkPattern();
    EXPECT_EQ(bytes(gSelectionAnts), (Bytes{0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87}));
    EXPECT_EQ(bytes(gFeedBackAnts), (Bytes{0x77, 0xDD, 0xBB, 0xEE, 0x77, 0xDD, 0xBB, 0xEE}));
    EXPECT_EQ(bytes(gWalkSelectionAnts), (Bytes{0x88, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44}));
    EXPECT_EQ(bytes(gWalkFeedBackAnts), (Bytes{0xCC, 0x33, 0x66, 0x99, 0xCC, 0x33, 0x66, 0x99}));
}

TEST(WalkingAnts, RotatingMovesEveryPatternAndEightRotationsComeBack) {
    InitUWalkPattern();
    const Pattern before[4] = {gSelectionAnts, gWalkSelectionAnts, gFeedBackAnts, gWalkFeedBackAnts};
    RotateAnts();
    EXPECT_EQ(bytes(gSelectionAnts), (Bytes{0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87, 0x0F}));
    for (int i = 1; i < 8; ++i)
        RotateAnts();
    EXPECT_EQ(bytes(gSelectionAnts), bytes(before[0]));
    EXPECT_EQ(bytes(gWalkSelectionAnts), bytes(before[1]));
    EXPECT_EQ(bytes(gFeedBackAnts), bytes(before[2]));
    EXPECT_EQ(bytes(gWalkFeedBackAnts), bytes(before[3]));
}

// An outline drawn in exclusive-or with the pattern, then the walk pattern drawn over it after each rotation, is
// always the current pattern: the walk pattern is the current pattern exclusive-or the previous one.
TEST(WalkingAnts, TheWalkPatternMovesAnOutlineOnByOnePosition) {
    InitUWalkPattern();
    for (const bool feedback : {false, true}) {
        Pattern& pattern = feedback ? gFeedBackAnts : gSelectionAnts;
        Pattern& walk = feedback ? gWalkFeedBackAnts : gWalkSelectionAnts;
        Bytes screen{};
        for (int i = 0; i < 8; ++i)
            screen[i] ^= pattern.pat[i];
        for (int step = 0; step < 16; ++step) {
            RotateAnts();
            for (int i = 0; i < 8; ++i)
                screen[i] ^= walk.pat[i];
            EXPECT_EQ(screen, bytes(pattern)) << "step " << step;
        }
    }
}

} // namespace
