// Drawing with the pen and the colours: fills, frames, lines, patterns and modes, the clip region, and that
// no drawing ever writes outside the image (the row padding of a world over guarded memory stays as it was).
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/QuickDraw.h"

#include <string>

using namespace qdtest;

namespace {

// A picture of the world as rows of '#' (the colour) and '.' (anything else), for readable expectations.
std::string Picture(const World& w, UInt32 ink) {
    std::string s;
    const Rect r = w.bounds();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x)
            s += w.at(x, y) == ink ? '#' : '.';
        s += '\n';
    }
    return s;
}

class Drawing : public ::testing::Test {
protected:
    Drawing() : w(8, 6), port(w) {
        w.fill(kWhite);
        PenNormal();
        RGBColor black = kRGBBlack, white = kRGBWhite;
        RGBForeColor(&black);
        RGBBackColor(&white);
    }
    World w;
    CurrentPort port;
};

TEST_F(Drawing, EraseAndPaintAreOpaque) {
    RGBColor grey{0xD6D8, 0xD6D8, 0xD6D8};
    RGBBackColor(&grey);
    Rect r = R(1, 1, 3, 2);
    EraseRect(&r);
    EXPECT_EQ(w.at(1, 1), ARGBPixel(0xFF, 0xD6, 0xD6, 0xD6)); // the high byte of each 16-bit component
    RGBColor red = kRGBRed;
    RGBForeColor(&red);
    r = R(4, 4, 6, 6);
    PaintRect(&r);
    EXPECT_EQ(w.at(5, 5), kRed);
    EXPECT_EQ(w.at(6, 5), kWhite);
}

TEST_F(Drawing, FramesUseThePenSizeInside) {
    Rect r = R(0, 0, 8, 6);
    PenSize(2, 1);
    FrameRect(&r);
    EXPECT_EQ(Picture(w, kBlack), "########\n"
                                  "##....##\n"
                                  "##....##\n"
                                  "##....##\n"
                                  "##....##\n"
                                  "########\n");
}

TEST_F(Drawing, LinesIncludeBothEndsAndHangBelowRight) {
    MoveTo(1, 1);
    LineTo(6, 1);
    MoveTo(0, 2);
    LineTo(3, 5);
    EXPECT_EQ(Picture(w, kBlack), "........\n"
                                  ".######.\n"
                                  "#.......\n"
                                  ".#......\n"
                                  "..#.....\n"
                                  "...#....\n");
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 3);
    EXPECT_EQ(pen.v, 5);
}

TEST_F(Drawing, ThickXorLinePaintsEachPixelOnce) {
    // A diagonal line with a 3×2 pen covers overlapping pen positions; under patXor each pixel must still
    // flip only once, so drawing it twice gives back the white picture.
    PenSize(3, 2);
    PenMode(patXor);
    MoveTo(0, 0);
    LineTo(4, 3);
    const std::string once = Picture(w, kBlack);
    EXPECT_EQ(once, "###.....\n"
                    "####....\n"
                    ".#####..\n"
                    "..#####.\n"
                    "....###.\n"
                    "........\n");
    MoveTo(0, 0);
    LineTo(4, 3);
    EXPECT_EQ(Picture(w, kWhite), "########\n########\n########\n########\n########\n########\n");
}

TEST_F(Drawing, LinesWithAPenFarTallerThanThePortCostOnlyItsRows) {
    // A picture may set a pen of 30,000 pixels and draw a line across the whole coordinate space; each row of the
    // port is covered by the points of the rows above it within the pen's height, and only the port's rows are
    // made (stroking every point's pen took billions of steps).
    PenSize(1, 30000);
    MoveTo(-32000, -20000);
    LineTo(32000, -20000);
    EXPECT_EQ(Picture(w, kBlack), "########\n########\n########\n########\n########\n########\n");
    w.fill(kWhite);
    PenSize(2, 30000);
    MoveTo(1, 2);
    LineTo(4, 5);
    EXPECT_EQ(Picture(w, kBlack), "........\n"
                                  "........\n"
                                  ".##.....\n"
                                  ".###....\n"
                                  ".####...\n"
                                  ".#####..\n");
    w.fill(kWhite);
    MoveTo(6, -32000);
    LineTo(6, 32000);
    EXPECT_EQ(Picture(w, kBlack), "......##\n......##\n......##\n......##\n......##\n......##\n");
}

TEST_F(Drawing, PatternsAlignToThePortAndXorInverts) {
    Pattern grey;
    GetQDGlobalsGray(&grey);
    PenPat(&grey);
    Rect r = R(0, 0, 8, 2);
    PaintRect(&r);
    EXPECT_EQ(Picture(w, kBlack).substr(0, 18), "#.#.#.#.\n.#.#.#.#\n");
    // patXor with the black pattern inverts red, green and blue and keeps alpha.
    w.at(3, 4) = ARGBPixel(0x12, 0x10, 0x20, 0x30);
    Pattern black;
    PenPat(GetQDGlobalsBlack(&black));
    PenMode(patXor);
    r = R(3, 4, 4, 5);
    PaintRect(&r);
    EXPECT_EQ(w.at(3, 4), ARGBPixel(0x12, 0xEF, 0xDF, 0xCF));
    InvertRect(&r); // and back
    EXPECT_EQ(w.at(3, 4), ARGBPixel(0x12, 0x10, 0x20, 0x30));
}

TEST_F(Drawing, ClipRegionAndHiddenPenLimitDrawing) {
    Rect clip = R(2, 2, 5, 4);
    ClipRect(&clip);
    Rect all = R(0, 0, 8, 6);
    PaintRect(&all);
    EXPECT_EQ(Picture(w, kBlack), "........\n"
                                  "........\n"
                                  "..###...\n"
                                  "..###...\n"
                                  "........\n"
                                  "........\n");
    Rect wide = R(-32767, -32767, 32767, 32767);
    ClipRect(&wide);
    w.fill(kWhite);
    HidePen();
    PaintRect(&all);
    MoveTo(0, 0);
    LineTo(7, 5);
    ShowPen();
    EXPECT_EQ(Picture(w, kBlack), "........\n........\n........\n........\n........\n........\n");
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 7); // the pen still moves
}

TEST(DrawingBounds, NothingIsWrittenIntoRowPadding) {
    // A 5×4 picture over rows of 9 pixels: every drawing call below runs partly outside the picture.
    constexpr UInt32 kGuard = 0xA5A5A5A5;
    std::vector<UInt32> memory(9 * 4, kGuard);
    GWorldPtr w = nullptr;
    const Rect bounds = R(0, 0, 5, 4);
    ASSERT_EQ(NewGWorldFromPtr(&w, k32ARGBPixelFormat, &bounds, nullptr, nullptr, 0,
                               reinterpret_cast<Ptr>(memory.data()), 9 * 4),
              noErr);
    {
        CurrentPort port(w);
        Rect big = R(-3, -3, 20, 20);
        EraseRect(&big);
        PenSize(4, 4);
        FrameRect(&big);
        MoveTo(-5, 2);
        LineTo(40, 2);
        MoveTo(4, -10);
        LineTo(4, 10);
        InvertRect(&big);
        RGBColor red = kRGBRed;
        for (int x = -2; x < 12; ++x)
            SetCPixel(SInt16(x), 1, &red);
        const Rect src = R(0, 0, 5, 4), dst = R(-10, -1, 30, 9);
        CopyBits(GetPortBitMapForCopyBits(w), GetPortBitMapForCopyBits(w), &src, &dst, srcCopy, nullptr);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 9; ++x)
            EXPECT_EQ(memory[std::size_t(y * 9 + x)], kGuard) << x << "," << y;
    DisposeGWorld(w);
}

} // namespace
