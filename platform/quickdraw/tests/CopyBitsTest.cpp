// CopyBits and CopyDeepMask: plain and scaled copies, the transfer modes, clipping to bounds, clip and mask
// regions, copies within one picture, and the grey levels of a deep mask.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/QuickDraw.h"

using namespace qdtest;

namespace {

// Each pixel a value of its own, with an alpha that is neither 0 nor 255, so that copies show where each came
// from.
void Number(const World& w) {
    const Rect r = w.bounds();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            w.at(x, y) = ARGBPixel(0x40, UInt8(x), UInt8(y), UInt8(x + 16 * y));
}

void Copy(const World& from, const World& to, const Rect& src, const Rect& dst, SInt16 mode, RgnHandle mask = nullptr) {
    CopyBits(from.bits(), to.bits(), &src, &dst, mode, mask);
}

TEST(CopyBits, SourceCopyKeepsAllFourBytes) {
    World src(5, 3), dst(7, 4);
    Number(src);
    dst.fill(kWhite);
    Copy(src, dst, R(1, 1, 4, 3), R(2, 0, 5, 2), srcCopy);
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(dst.at(2, 0), src.at(1, 1));
    EXPECT_EQ(dst.at(4, 1), src.at(3, 2));
    EXPECT_EQ(dst.at(1, 0), kWhite);
    EXPECT_EQ(dst.at(5, 0), kWhite);
    EXPECT_EQ(dst.at(2, 2), kWhite);
}

TEST(CopyBits, ScalingTakesTheNearestPixelBelow) {
    World src(3, 2), dst(6, 4), small(2, 1);
    Number(src);
    Copy(src, dst, R(0, 0, 3, 2), R(0, 0, 6, 4), srcCopy);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.at(x, y), src.at(x / 2, y / 2)) << x << "," << y;
    Copy(src, small, R(0, 0, 3, 2), R(0, 0, 2, 1), srcCopy);
    EXPECT_EQ(small.at(0, 0), src.at(0, 0));
    EXPECT_EQ(small.at(1, 0), src.at(1, 0)); // 1 × 3 / 2 = 1
}

TEST(CopyBits, SourceRectangleBeyondTheSourceLeavesTheRestAlone) {
    World src(4, 4), dst(4, 4);
    Number(src);
    dst.fill(kWhite);
    Copy(src, dst, R(2, 2, 6, 6), R(0, 0, 4, 4), srcCopy);
    EXPECT_EQ(dst.at(0, 0), src.at(2, 2));
    EXPECT_EQ(dst.at(1, 1), src.at(3, 3));
    EXPECT_EQ(dst.at(2, 0), kWhite);
    EXPECT_EQ(dst.at(0, 2), kWhite);
}

TEST(CopyBits, TransparentLeavesOutTheBackgroundColour) {
    World src(3, 1), dst(3, 1);
    src.at(0, 0) = kWhite;
    src.at(1, 0) = ARGBPixel(0x00, 0xFF, 0xFF, 0xFF); // white with another alpha: still the background
    src.at(2, 0) = kRed;
    dst.fill(kBlue);
    CurrentPort port(dst);
    RGBColor white = kRGBWhite;
    RGBBackColor(&white);
    Copy(src, dst, R(0, 0, 3, 1), R(0, 0, 3, 1), transparent);
    EXPECT_EQ(dst.at(0, 0), kBlue);
    EXPECT_EQ(dst.at(1, 0), kBlue);
    EXPECT_EQ(dst.at(2, 0), kRed);
}

TEST(CopyBits, ArithmeticModes) {
    struct Case {
        SInt16 mode;
        UInt32 expected;
    } cases[] = {
        {notSrcCopy, ARGBPixel(0xFF, 0xBF, 0x7F, 0xEF)}, {addMax, ARGBPixel(0xFF, 0x40, 0x90, 0x20)},
        {adMin, ARGBPixel(0xFF, 0x10, 0x80, 0x10)},      {addOver, ARGBPixel(0xFF, 0x50, 0x10, 0x30)},
        {subOver, ARGBPixel(0xFF, 0xD0, 0x10, 0x10)},    {blend, ARGBPixel(0xFF, 0x28, 0x88, 0x18)},
        {ditherCopy, ARGBPixel(0x33, 0x40, 0x80, 0x10)},
    };
    for (const Case& c : cases) {
        World src(1, 1), dst(1, 1);
        src.at(0, 0) = ARGBPixel(0x33, 0x40, 0x80, 0x10);
        dst.at(0, 0) = ARGBPixel(0xFF, 0x10, 0x90, 0x20);
        CurrentPort port(dst);
        RGBColor half{0x8000, 0x8000, 0x8000};
        OpColor(&half);
        Copy(src, dst, R(0, 0, 1, 1), R(0, 0, 1, 1), c.mode);
        EXPECT_EQ(dst.at(0, 0), c.expected) << "mode " << c.mode;
    }
}

TEST(CopyBits, UnknownModeDrawsNothingAndSaysSo) {
    World src(2, 2), dst(2, 2);
    Number(src);
    dst.fill(kWhite);
    for (SInt16 mode : {SInt16(notSrcOr), SInt16(notSrcXor), SInt16(hilite), SInt16(30)}) {
        Copy(src, dst, R(0, 0, 2, 2), R(0, 0, 2, 2), mode);
        EXPECT_EQ(QDError(), paramErr) << mode;
        EXPECT_EQ(dst.at(0, 0), kWhite) << mode;
    }
}

TEST(CopyBits, ClipOfTheCurrentPortAndMaskRegion) {
    World src(4, 4), dst(4, 4);
    Number(src);
    dst.fill(kWhite);
    RgnHandle mask = NewRgn();
    SetRectRgn(mask, 0, 0, 2, 4);
    {
        CurrentPort port(dst);
        Rect clip = R(0, 0, 4, 2);
        ClipRect(&clip);
        Copy(src, dst, R(0, 0, 4, 4), R(0, 0, 4, 4), srcCopy, mask);
        Rect open = R(-32767, -32767, 32767, 32767);
        ClipRect(&open);
    }
    EXPECT_EQ(dst.at(1, 1), src.at(1, 1));
    EXPECT_EQ(dst.at(2, 1), kWhite); // outside the mask
    EXPECT_EQ(dst.at(1, 2), kWhite); // outside the clip
    // A destination that is not the current port is not clipped by the port.
    World other(4, 4);
    other.fill(kWhite);
    Copy(src, other, R(0, 0, 4, 4), R(0, 0, 4, 4), srcCopy, mask);
    EXPECT_EQ(other.at(1, 3), src.at(1, 3));
    DisposeRgn(mask);
}

TEST(CopyBits, CopiesWithinOnePictureReadBeforeWriting) {
    World w(6, 6);
    Number(w);
    std::vector<UInt32> before;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            before.push_back(w.at(x, y));
    Copy(w, w, R(0, 0, 4, 4), R(2, 2, 6, 6), srcCopy); // down and to the right: overlapping
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(w.at(x + 2, y + 2), before[std::size_t(y * 6 + x)]) << x << "," << y;
}

// A scaled copy within one picture gives the pixels a copy from a separate copy of the picture gives.
TEST(CopyBits, ScaledCopiesWithinOnePictureReadTheSourceAsItWas) {
    struct Case {
        Rect from, to;
    } cases[] = {
        {R(0, 0, 4, 20), R(0, 5, 4, 15)},  // shrinking downwards
        {R(0, 10, 4, 30), R(0, 5, 4, 15)}, // shrinking upwards
        {R(0, 0, 4, 10), R(0, 5, 4, 25)},  // enlarging downwards
        {R(0, 10, 4, 20), R(0, 0, 4, 30)}, // enlarging upwards
        {R(0, 0, 4, 12), R(1, 3, 4, 11)},  // both ways, overlapping to the right
    };
    for (const Case& c : cases) {
        World w(4, 30), original(4, 30), expected(4, 30);
        Number(w);
        Number(original);
        Number(expected);
        Copy(original, expected, c.from, c.to, srcCopy);
        Copy(w, w, c.from, c.to, srcCopy);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(w.at(x, y), expected.at(x, y)) << x << "," << y << " of copy to row " << c.to.top;
    }
}

TEST(CopyDeepMask, GreyLevelsMixSourceAndDestination) {
    World src(3, 1), mask(3, 1), dst(3, 1);
    src.fill(ARGBPixel(0xFF, 0xFF, 0x00, 0x80));
    dst.fill(ARGBPixel(0xFF, 0x00, 0xFF, 0x00));
    mask.at(0, 0) = ARGBPixel(0, 0, 0, 0);       // black: the source
    mask.at(1, 0) = ARGBPixel(0, 255, 255, 255); // white: the destination
    mask.at(2, 0) = ARGBPixel(0, 128, 128, 128); // grey: half of each
    const Rect r = R(0, 0, 3, 1);
    CopyDeepMask(src.bits(), mask.bits(), dst.bits(), &r, &r, &r, srcCopy, nullptr);
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(dst.at(0, 0), ARGBPixel(0xFF, 0xFF, 0x00, 0x80));
    EXPECT_EQ(dst.at(1, 0), ARGBPixel(0xFF, 0x00, 0xFF, 0x00));
    EXPECT_EQ(dst.at(2, 0), ARGBPixel(0xFF, 0x7F, 0x80, 0x40));
}

} // namespace
