// Masks and alpha channels: alpha bytes set and cleared, masks from alpha, overlays through masks, the
// luminance moved into alpha, and the key-colour copy that leaves its source untouched.
#include "foundation/Masks.h"

#include "foundation/Messages.h"
#include "foundation/tests/OffscreenTestSupport.h"
#include "platform/quickdraw/Fonts.h"

#include <vector>

namespace {

using qdtest::kBlack;
using qdtest::kWhite;

class Masks : public OffscreenTest {
protected:
    // A checksum of every pixel, to see that a picture was not touched.
    static UInt64 Sum(GWorldPtr w) {
        const Rect r = myGetPortRect(w);
        UInt64 s = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                s = s * 1000003u + At(w, x, y);
        return s;
    }
};

TEST_F(Masks, ClearThenFillSetsOnlyTheAlpha) {
    GWorldPtr w = Make(5, 3); // rows padded to 8 pixels
    Number(w);
    ASSERT_TRUE(myClearOffscreen(w));
    EXPECT_EQ(At(w, 4, 2), NumberAt(4, 2) & kPixelRGBMask);
    ASSERT_TRUE(myFillOffscreen(w));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(w, x, y), (NumberAt(x, y) & kPixelRGBMask) | kPixelAlphaMask);
    EXPECT_FALSE(myClearOffscreen(nullptr));
}

TEST_F(Masks, RawPixelsOfTheRecord) {
    GWorldPtr w = Make(3, 2);
    Number(w);
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = w;
    ASSERT_TRUE(getMyGworldInfo(&info));
    EXPECT_EQ(get4ByteRGBValue(&info, 2, 1), NumberAt(2, 1));
    EXPECT_EQ(get4ByteRGBValue(&info, 3, 1), 0u); // beyond the width, in the row padding
    EXPECT_EQ(get4ByteRGBValue(nullptr, 0, 0), 0u);
    mySetPixelsState(info.pixMap, info.savedState);
    initializeMyGworldInfo(&info);
    EXPECT_EQ(get4ByteRGBValue(&info, 0, 0), 0u);
}

TEST_F(Masks, MaskFromAlphaIsBlackWhiteOrGrey) {
    struct Case {
        UInt8 alpha;
        UInt32 mask;
    } cases[] = {{0, ARGBPixel(0, 0, 0, 0)}, {255, ARGBPixel(0, 255, 255, 255)}, {100, ARGBPixel(0, 100, 100, 100)}};
    for (const Case& c : cases) {
        GWorldPtr overlay = Make(3, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                At(overlay, x, y) = ARGBPixel(c.alpha, 10, 20, 30);
        GWorldPtr mask = myCreateMaskGWorld(overlay);
        ASSERT_NE(mask, nullptr);
        made.push_back(mask);
        EXPECT_EQ(At(mask, 2, 2), c.mask);
    }
    EXPECT_EQ(myCreateMaskGWorld(nullptr), nullptr);
    GWorldPtr small = Make(2, 2), large = Make(3, 2);
    EXPECT_FALSE(myCreateMaskBits(small, large));
}

TEST_F(Masks, MaskLuminanceIsOredIntoTheAlpha) {
    struct Case {
        UInt32 maskPixel;
        UInt8 alphaBefore;
        UInt8 alphaAfter;
    } cases[] = {
        {ARGBPixel(0, 255, 0, 0), 0, 76},      {ARGBPixel(0, 0, 255, 0), 0, 150},     {ARGBPixel(0, 0, 0, 255), 0, 28},
        {ARGBPixel(0, 255, 255, 255), 0, 255}, {ARGBPixel(0, 255, 0, 0), 0x81, 0xCD}, // 76 | 0x81
        {ARGBPixel(0, 0, 0, 0), 0x42, 0x42},
    };
    for (const Case& c : cases) {
        GWorldPtr image = Make(2, 1), mask = Make(2, 1);
        At(image, 1, 0) = ARGBPixel(c.alphaBefore, 1, 2, 3);
        At(mask, 1, 0) = c.maskPixel;
        ASSERT_TRUE(myCopyMaskGworldToAlphaChannel(image, mask));
        EXPECT_EQ(At(image, 1, 0), ARGBPixel(c.alphaAfter, 1, 2, 3));
        EXPECT_EQ(At(mask, 1, 0), c.maskPixel); // the mask keeps its colours
    }
    GWorldPtr image = Make(2, 2), mask = Make(2, 3);
    Number(image);
    const UInt64 before = Sum(image);
    EXPECT_FALSE(myCopyMaskGworldToAlphaChannel(image, mask));
    EXPECT_EQ(Sum(image), before);
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(image)), 0u);
    EXPECT_EQ(GetPixelsState(GetGWorldPixMap(mask)), 0u);
}

TEST_F(Masks, OverlayCopies) {
    GWorldPtr overlay = Make(2, 1), page = Make(2, 1);
    const Rect r = R(0, 0, 2, 1);
    EXPECT_TRUE(myCopyOverlayWithMask(1, nullptr, page, &r, &r));
    EXPECT_TRUE(myCopyOverlayWithMask(0, overlay, nullptr, &r, &r));
    EXPECT_EQ(At(page, 0, 0), kWhite);

    // Through the mask: alpha 0 lets the overlay through, alpha 255 keeps the page.
    At(overlay, 0, 0) = ARGBPixel(0, 200, 10, 10);
    At(overlay, 1, 0) = ARGBPixel(255, 10, 200, 10);
    At(page, 0, 0) = ARGBPixel(0xFF, 1, 1, 1);
    At(page, 1, 0) = ARGBPixel(0xFF, 2, 2, 2);
    const int live = qdtesting::LiveGWorldCount();
    EXPECT_TRUE(myCopyOverlayWithMask(1, overlay, page, &r, &r));
    EXPECT_EQ(qdtesting::LiveGWorldCount(), live); // the mask was freed
    EXPECT_EQ(At(page, 0, 0), ARGBPixel(0, 200, 10, 10));
    EXPECT_EQ(At(page, 1, 0), ARGBPixel(0xFF, 2, 2, 2));

    // Transparently: white overlay pixels leave the page as it is.
    At(overlay, 0, 0) = kWhite;
    At(overlay, 1, 0) = ARGBPixel(0xFF, 9, 8, 7);
    EXPECT_TRUE(myCopyOverlayWithMask(0, overlay, page, &r, &r));
    EXPECT_EQ(At(page, 0, 0), ARGBPixel(0, 200, 10, 10));
    EXPECT_EQ(At(page, 1, 0), ARGBPixel(0xFF, 9, 8, 7));

    // A mask that cannot be made answers false.
    qdtesting::FailNewGWorldAfter(0);
    EXPECT_FALSE(myCopyOverlayWithMask(1, overlay, page, &r, &r));
}

TEST_F(Masks, PixelByPixelCopiesNeedTheSameSize) {
    GWorldPtr a = Make(3, 2), b = Make(3, 2), tall = Make(3, 3);
    Number(a);
    ASSERT_TRUE(myCopyGWorldToGWorldPixelByPixel(a, b));
    EXPECT_EQ(Sum(a), Sum(b));
    const UInt64 before = Sum(tall);
    EXPECT_FALSE(myCopyGWorldToGWorldPixelByPixel(a, tall));
    EXPECT_EQ(Sum(tall), before);
    GWorldPtr copy = myDuplicateGWorldWithMask(a);
    made.push_back(copy);
    EXPECT_EQ(Sum(copy), Sum(a));
    EXPECT_EQ(myDuplicateGWorldWithMask(nullptr), nullptr);
}

TEST_F(Masks, KeyColourCopyTakesOnlyExactPixelsAndLeavesTheSourceAlone) {
    // Black text drawn on white: anti-aliased edges are grey and are not copied.
    const Rect textRect = R(0, 0, 60, 24);
    GWorldPtr text = myNewGWorld(&textRect);
    made.push_back(text);
    SetGWorld(text, nullptr);
    TextFont(kFontIDHelvetica);
    TextSize(18);
    MoveTo(1, 18);
    const unsigned char word[] = "\x04Wave";
    DrawString(word);
    SetGWorld(nullptr, nullptr);
    At(text, 1, 1) = kBlack; // the pixel that used to be overwritten by the key colour
    const UInt64 before = Sum(text);

    GWorldPtr page = Make(100, 40);
    const RGBColor black{0, 0, 0};
    const Rect into = R(20, 10, 80, 34);
    ASSERT_TRUE(myCopyGWorldToGWorldPixelByPixel2(text, page, &into, &black));
    EXPECT_EQ(Sum(text), before);
    EXPECT_EQ(At(page, 21, 11), kBlack); // pixel (1, 1) of the source came through
    int copied = 0, greys = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x) {
            const UInt32 s = At(text, x, y);
            const UInt32 d = At(page, 20 + x, 10 + y);
            if (s == kBlack) {
                EXPECT_EQ(d, kBlack);
                ++copied;
            } else {
                EXPECT_EQ(d, kWhite) << x << "," << y;
                greys += s != kWhite;
            }
        }
    EXPECT_GT(copied, 10);
    EXPECT_GT(greys, 0); // there were anti-aliased pixels to leave out
    EXPECT_EQ(At(page, 19, 10), kWhite);

    // The rectangle must have the source's size and lie inside the destination.
    const Rect wrongSize = R(20, 10, 79, 34), outside = R(50, 20, 110, 44);
    EXPECT_FALSE(myCopyGWorldToGWorldPixelByPixel2(text, page, &wrongSize, &black));
    EXPECT_FALSE(myCopyGWorldToGWorldPixelByPixel2(text, page, &outside, &black));
    EXPECT_EQ(alerts->count(), 0u);
}

TEST_F(Masks, KeyCopyOfARotatedTextKeepsPixelOneOne) {
    GWorldPtr text = Make(4, 6);
    At(text, 1, 1) = kBlack;
    At(text, 2, 4) = kBlack;
    GWorldPtr turned = rotateGWorld90Degrees(2, text);
    made[0] = turned; // the source was freed by the turn
    GWorldPtr page = Make(6, 4);
    const RGBColor black{0, 0, 0};
    const Rect all = R(0, 0, 6, 4);
    ASSERT_TRUE(myCopyGWorldToGWorldPixelByPixel2(turned, page, &all, &black));
    // (1, 1) went to column 6 - 1 - 1 = 4, row 1; (2, 4) to column 1, row 2.
    EXPECT_EQ(At(page, 4, 1), kBlack);
    EXPECT_EQ(At(page, 1, 2), kBlack);
    EXPECT_EQ(At(turned, 4, 1), kBlack);
}

} // namespace
