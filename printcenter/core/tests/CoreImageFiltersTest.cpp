// The sharpening of print buffers and the picture wrapper: levels, layouts (a planar page stays planar), the bytes
// beyond the page, headers that describe no picture, and the quarter turn of a test picture.
#include "printcenter/core/CoreImageFilters.h"

#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// Sends small pages through the sharpening routines and compares whole buffers afterwards. Header
// describes a page by size and data type, Interleaved draws a picture with detail in it, and
// ToPlanes rearranges the same picture, so results from different layouts can be checked against
// each other. The last test leaves print buffers and works on Image objects and a chain of
// filters.
tPrintInfoStruct Header(int width, int height, UInt32 dataType) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.dataType = dataType;
    return header;
}

// A picture with detail: every channel its own pattern.
Bytes Interleaved(int width, int height) {
    // Pixels are appended row by row, and the masks keep the low eight bits. The pixel at (1, 0)
    // is 37, 1, 9.
    Bytes page;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.insert(page.end(),
                        {UInt8((x * 37 + y * 11) & 0xFF), UInt8((x * x + y) & 0xFF), UInt8(((x ^ y) * 9) & 0xFF)});
    return page;
}
// Sample c of pixel i moves from 3 * i + c to c * n + i: with four pixels, byte 4 (the second
// green) goes to 5.
Bytes ToPlanes(const Bytes& interleaved) {
    const std::size_t n = interleaved.size() / 3;
    Bytes planes(interleaved.size());
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            planes[c * n + i] = interleaved[3 * i + c];
    return planes;
}

TEST(PrintSharpening, LevelsOutsideTheTableChangeNothing) {
    // 5 and 9 lie just outside the levels 6 to 8 that sharpen. Such a level counts as success,
    // with the answer 0 and a log line.
    for (signed char level : {0, 5, 9, -1}) {
        pctest::RecordingOwner owner;
        tPrintInfoStruct header = Header(8, 6, 2);
        Bytes page = Interleaved(8, 6);
        const Bytes before = page;
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, page.data(), &header, level), 0);
        EXPECT_EQ(page, before);
        EXPECT_TRUE(owner.hasError("TestCoreImageUnsharpMask -> NONE"
                                   "\r"));
    }
}

TEST(PrintSharpening, ThePageKeepsItsLayoutAndItsBounds) {
    for (signed char level : {6, 7, 8}) {
        SCOPED_TRACE(int(level));
        // A 2 × 2 page with guard bytes behind it: only its 12 bytes are written.
        pctest::RecordingOwner owner;
        tPrintInfoStruct small = Header(2, 2, 2);
        Bytes guarded = Interleaved(2, 2);
        guarded.resize(12 + 8, 0xEE);
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, guarded.data(), &small, level), 0);
        EXPECT_TRUE(std::all_of(guarded.begin() + 12, guarded.end(), [](UInt8 b) { return b == 0xEE; }));

        // The same picture as planes comes back as the planes of the interleaved result.
        const int w = 23, h = 17;
        // Unequal sides make a mix-up of width and height visible in the comparisons.
        Bytes interleaved = Interleaved(w, h);
        Bytes planes = ToPlanes(interleaved);
        // Type 2 gets interleaved bytes, while types 4 and 8 both get planes and must come back
        // alike.
        tPrintInfoStruct seq = Header(w, h, 2), planar = Header(w, h, 4), cmy = Header(w, h, 8);
        Bytes cmyPlanes = planes;
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, interleaved.data(), &seq, level), 0);
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, planes.data(), &planar, level), 0);
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, cmyPlanes.data(), &cmy, level), 0);
        // If nothing were sharpened, the layout comparisons below would pass without proving
        // anything.
        EXPECT_NE(interleaved, Interleaved(w, h)) << "the picture was sharpened";
        EXPECT_EQ(planes, ToPlanes(interleaved));
        EXPECT_EQ(cmyPlanes, planes);
    }
}

TEST(PrintSharpening, ConstantPagesStayAndOtherTypesReadInterleaved) {
    pctest::RecordingOwner owner;
    Bytes flat(30 * 20 * 3);
    // Every channel is constant over the page, so its blur equals itself and there is no detail to
    // amplify.
    for (std::size_t i = 0; i < flat.size(); ++i)
        flat[i] = UInt8(i % 3 == 0 ? 10 : i % 3 == 1 ? 200 : 77);
    const Bytes before = flat;
    tPrintInfoStruct header = Header(30, 20, 2);
    EXPECT_EQ(TestCoreImageAlgorithm2(&owner, flat.data(), &header), 0);
    EXPECT_EQ(flat, before);

    // Data type 16 is sharpened as interleaved RGB, as the second routine does for every type.
    Bytes a = Interleaved(12, 9), b = a, c = a;
    tPrintInfoStruct ymc = Header(12, 9, 16), planar = Header(12, 9, 4), seq = Header(12, 9, 2);
    EXPECT_EQ(TestCoreImageUnsharpMask(&owner, a.data(), &ymc, 8), 0);
    EXPECT_TRUE(owner.hasError("TestCoreImageUnsharpMask -> Using Default of NELV_FORMAT_SeqRGB8"
                               "\r"));
    EXPECT_EQ(TestCoreImageUnsharpMask(&owner, b.data(), &seq, 8), 0);
    EXPECT_EQ(a, b);
    Bytes d = Interleaved(12, 9);
    // The header says planar, but the bytes are interleaved. Equality with d shows that this
    // routine ignores the type.
    EXPECT_EQ(TestCoreImageAlgorithm2(&owner, c.data(), &planar), 0);
    EXPECT_EQ(TestCoreImageAlgorithm2(&owner, d.data(), &seq), 0);
    EXPECT_EQ(c, d);
}

TEST(PrintSharpening, AHeaderWithoutAPictureLeavesTheBuffer) {
    pctest::RecordingOwner owner;
    Bytes page = Interleaved(4, 4);
    const Bytes before = page;
    for (const auto& [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-3, 4}}) {
        tPrintInfoStruct header = Header(w, h, 2);
        // The two routines answer the same unusable header differently, the first with -1 and the
        // second with 0. Neither touches the buffer.
        EXPECT_EQ(TestCoreImageUnsharpMask(&owner, page.data(), &header, 7), -1);
        EXPECT_EQ(TestCoreImageAlgorithm2(&owner, page.data(), &header), 0);
        EXPECT_EQ(page, before);
    }
    EXPECT_EQ(TestCoreImageUnsharpMask(&owner, nullptr, nullptr, 7), -1);
    EXPECT_TRUE(owner.hasError("TestCoreImageUnsharpMask -> UNABLE to allocate NSBitmapImageRep *imageRep..."
                               "\r"));
}

TEST(PictureFilters, AQuarterTurnAndSharedBitmaps) {
    auto bitmap = std::make_shared<NSBitmapImageRep>();
    bitmap->width = 400;
    bitmap->height = 600;
    bitmap->pixels.assign(400 * 600 * 4, 0xFF);
    const Image source(bitmap);
    const Image copy = source;
    // Copying an Image shares its bitmap, so both give the same pointer rather than equal pixels.
    EXPECT_EQ(copy.BitmapImageRep(), source.BitmapImageRep());
    EXPECT_EQ(source.BitmapImageRep(), source.BitmapImageRep());
    // A quarter turn swaps the sides, 400 by 600 becoming 600 by 400.
    AffineFilter turn(1, 90);
    const Image turned = turn.FilterImage(source);
    ASSERT_FALSE(turned.IsEmpty());
    EXPECT_EQ(turned.BitmapImageRep()->width, 600);
    EXPECT_EQ(turned.BitmapImageRep()->height, 400);
    // A chain runs innermost first: sharpening a white picture leaves it white.
    AffineFilter chain(1, 90, new UnsharpMaskFilter(0.2f, 10));
    const Image both = chain.FilterImage(source);
    ASSERT_FALSE(both.IsEmpty());
    EXPECT_EQ(both.BitmapImageRep()->width, 600);
    // Byte 240,000 of a 600 by 400 picture with four bytes a pixel lies well past the first rows.
    EXPECT_EQ(both.BitmapImageRep()->pixels[4 * 300 * 200], 0xFF);
    // An empty picture passes through as an empty one.
    EXPECT_TRUE(UnsharpMaskFilter(0.2f, 10).FilterImage(Image()).IsEmpty());
}

} // namespace
