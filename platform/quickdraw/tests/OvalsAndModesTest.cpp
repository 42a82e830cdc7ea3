// Ovals (their shape, the frame inside them, the pen's modes and the clip), the boolean transfer modes of
// CopyBits, StuffHex, the fixed-point arithmetic and the flush of a port.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/FixMath.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cmath>
#include <cstring>

using namespace qdtest;

namespace {

// Draws into small off-screen worlds and compares pixels, either with listed values or with a
// second drawing that must agree. The oval tests share a fixture that makes its world the current
// port, and they read the result straight from that world. The transfer mode tests copy between
// two worlds, the hex and fixed-point tests compare plain values, and the last test records what a
// flush handler receives. Count gives the number of pixels of exactly one colour, alpha included,
// over the world's own bounds, which need not start at zero.
int Count(const World& w, UInt32 ink) {
    int n = 0;
    const Rect r = w.bounds();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += w.at(x, y) == ink;
    return n;
}

class Ovals : public ::testing::Test {
protected:
    Ovals() : w(64, 48), port(w) { Reset(); }
    // The fill goes to w, but the pen and colour calls act on the current port, so call this only
    // while the fixture's port is current. The clip is not touched: a test that narrows it has to
    // widen it again itself.
    void Reset() {
        w.fill(kWhite);
        PenNormal();
        RGBColor black = kRGBBlack, white = kRGBWhite;
        RGBForeColor(&black);
        RGBBackColor(&white);
    }
    // Must stay declared before port: members are built in this order and destroyed in reverse, so
    // the world exists for as long as port refers to it.
    World w;
    CurrentPort port;
};

TEST_F(Ovals, SmallOvalsByTheirPixels) {
    World small(8, 6);
    CurrentPort onSmall(small);
    small.fill(kWhite);
    Rect r = R(0, 0, 8, 6);
    PaintOval(&r);
    // The inked columns [left, right) of each row.
    const int spans[6][2] = {{2, 6}, {1, 7}, {0, 8}, {0, 8}, {1, 7}, {2, 6}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(small.at(x, y) == kBlack, x >= spans[y][0] && x < spans[y][1]) << x << "," << y;
    small.fill(kWhite);
    r = R(2, 2, 3, 3);
    PaintOval(&r); // a one-pixel oval is that pixel
    EXPECT_EQ(Count(small, kBlack), 1);
    EXPECT_EQ(small.at(2, 2), kBlack);
}

TEST_F(Ovals, OvalsAreSymmetricTouchTheirRectangleAndHaveTheEllipsesArea) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{64, 48}, Case{33, 17}, Case{10, 40}, Case{2, 2}, Case{63, 1}, Case{5, 47}}) {
        Reset();
        Rect r = R(0, 0, c.width, c.height);
        PaintOval(&r);
        int inked = 0;
        bool top = false, bottom = false, left = false, right = false;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool in = w.at(x, y) == kBlack;
                inked += in;
                if (!in)
                    continue;
                // Has to hold before the mirrored reads below: with width 10, an inked pixel at x
                // = 10 would be mirrored to column -1.
                ASSERT_TRUE(x < c.width && y < c.height) << c.width << "x" << c.height;
                EXPECT_EQ(w.at(c.width - 1 - x, y), kBlack) << c.width << "x" << c.height << " " << x << "," << y;
                EXPECT_EQ(w.at(x, c.height - 1 - y), kBlack) << c.width << "x" << c.height << " " << x << "," << y;
                top |= y == 0;
                bottom |= y == c.height - 1;
                left |= x == 0;
                right |= x == c.width - 1;
            }
        EXPECT_TRUE(top && bottom && left && right) << c.width << "x" << c.height;
        // Within about half a pixel along the outline of the ellipse's area.
        const double area = M_PI * c.width * c.height / 4;
        // For 10 × 40 the area is about 314.2 and the tolerance 25 + 2 = 27 pixels. It grows with
        // the size of the outline, not with the area.
        EXPECT_NEAR(inked, area, (c.width + c.height) / 2.0 + 2) << c.width << "x" << c.height;
    }
}

TEST_F(Ovals, FrameIsThePaintedOvalLessTheInsetOne) {
    Rect r = R(3, 2, 61, 45);
    PenSize(3, 2);
    FrameOval(&r);
    World painted(64, 48), inner(64, 48);
    {
        CurrentPort p(painted);
        painted.fill(kWhite);
        PaintOval(&r);
    }
    {
        CurrentPort p(inner);
        inner.fill(kWhite);
        Rect in = r;
        // Inset by the pen's width and height, (3, 2, 61, 45) becomes (6, 4, 58, 43); what the
        // painted oval has beyond this one is the ring the frame must give.
        InsetRect(&in, 3, 2);
        PaintOval(&in);
    }
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool expected = painted.at(x, y) == kBlack && inner.at(x, y) != kBlack;
            EXPECT_EQ(w.at(x, y) == kBlack, expected) << x << "," << y;
        }
    // A pen as wide as the oval paints it whole.
    Reset();
    // The oval is 58 × 43, so an inset of 40 from each side leaves nothing to cut out.
    PenSize(40, 40);
    FrameOval(&r);
    EXPECT_EQ(Count(w, kBlack), Count(painted, kBlack));
}

TEST_F(Ovals, InvertingAndExclusiveOrFramesUndoThemselves) {
    for (int x = 0; x < 64; ++x)
        w.at(x, 20) = kRed; // something to invert
    std::vector<UInt32> saved;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            saved.push_back(w.at(x, y));
    Rect r = R(5, 5, 50, 40);
    InvertOval(&r);
    EXPECT_EQ(w.at(27, 22), kBlack); // white inverted
    // Only the colour bits flip: red FF 00 00 becomes 00 FF FF, and the alpha stays FF.
    EXPECT_EQ(w.at(27, 20), ARGBPixel(0xFF, 0, 0xFF, 0xFF));
    InvertOval(&r);
    PenMode(patXor);
    PenSize(2, 2);
    // The second frame flips the same pixels again, so the world must match the copy saved before
    // the first inversion.
    FrameOval(&r);
    FrameOval(&r);
    std::size_t i = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(w.at(x, y), saved[i++]) << x << "," << y;
}

TEST_F(Ovals, EraseUsesTheBackgroundAndClipAndHiddenPenHold) {
    w.fill(kBlack);
    RGBColor red = kRGBRed;
    RGBBackColor(&red);
    Rect clip = R(0, 0, 32, 48);
    ClipRect(&clip);
    Rect r = R(0, 0, 64, 48);
    EraseOval(&r);
    EXPECT_EQ(w.at(20, 24), kRed);
    EXPECT_EQ(w.at(40, 24), kBlack); // outside the clip
    EXPECT_EQ(w.at(0, 0), kBlack);   // outside the oval
    Rect all = R(-32000, -32000, 32000, 32000);
    // Opens the clip again; otherwise the huge oval below could not reach the right half.
    ClipRect(&all);
    HidePen();
    PaintOval(&r);
    EXPECT_EQ(w.at(40, 24), kBlack);
    // Balances HidePen, without which the next oval would draw nothing.
    ShowPen();
    // A huge oval costs no more than the port and paints the inside of it.
    Rect huge = R(-30000, -30000, 30000, 30000);
    PaintOval(&huge);
    // The count also proves that the red left by the erase is covered: the port lies so near the
    // centre of the huge oval that no outline crosses it.
    EXPECT_EQ(Count(w, kBlack), 64 * 48);
}

TEST(BooleanModes, BlackSourcePaintsWhiteLeavesColoursActBitByBit) {
    // Source pixels: black, white, a colour; the destination a colour with an alpha to be replaced.
    const UInt32 src[3] = {kBlack, kWhite, ARGBPixel(0x10, 0xF0, 0x0F, 0x55)};
    const UInt32 dst = ARGBPixel(0x20, 0x3C, 0xA5, 0xFF);
    struct Case {
        SInt16 mode;
        UInt32 expected[3];
    };
    // With black as 0 bits, srcOr gives dst & src, srcXor dst ^ ~src and srcBic dst | ~src. For
    // the red byte of the third pixel, dst 3C and src F0 (inverted 0F) give 30, 33 and 3F. The
    // alpha comes out as FF whatever the two inputs hold.
    const Case cases[] = {
        {srcOr, {kBlack, ARGBPixel(0xFF, 0x3C, 0xA5, 0xFF), ARGBPixel(0xFF, 0x30, 0x05, 0x55)}},
        {srcXor,
         {ARGBPixel(0xFF, 0xC3, 0x5A, 0x00), ARGBPixel(0xFF, 0x3C, 0xA5, 0xFF), ARGBPixel(0xFF, 0x33, 0x55, 0x55)}},
        {srcBic, {kWhite, ARGBPixel(0xFF, 0x3C, 0xA5, 0xFF), ARGBPixel(0xFF, 0x3F, 0xF5, 0xFF)}},
    };
    for (const Case& c : cases) {
        World from(3, 1), to(3, 1);
        for (int x = 0; x < 3; ++x)
            from.at(x, 0) = src[x];
        to.fill(dst);
        const Rect r = R(0, 0, 3, 1);
        CopyBits(from.bits(), to.bits(), &r, &r, c.mode, nullptr);
        EXPECT_EQ(QDError(), noErr) << c.mode;
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(to.at(x, 0), c.expected[x]) << "mode " << c.mode << " pixel " << x;
    }
}

TEST(BooleanModes, ExclusiveOrCopiedTwiceGivesTheDestinationBack) {
    World from(5, 4), to(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            from.at(x, y) = ARGBPixel(0xFF, UInt8(50 * x), UInt8(60 * y), UInt8(x * y * 17));
            // The destination is opaque because the copy sets alpha to FF; any other alpha would
            // not come back.
            to.at(x, y) = ARGBPixel(0xFF, UInt8(200 - 30 * y), UInt8(13 * x), 0x80);
        }
    std::vector<UInt32> saved;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            saved.push_back(to.at(x, y));
    const Rect r = R(0, 0, 5, 4);
    CopyBits(from.bits(), to.bits(), &r, &r, srcXor, nullptr);
    // The same inverted source is applied again and cancels out. At (1, 1) red starts as 170 and
    // the source's 50 inverts to 205: 170 ^ 205 = 103, then 103 ^ 205 = 170.
    CopyBits(from.bits(), to.bits(), &r, &r, srcXor, nullptr);
    std::size_t i = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(to.at(x, y), saved[i++]);
}

TEST(StuffHex, HexDigitsBecomeBytes) {
    struct Case {
        const char* text;
        std::vector<UInt8> expected; // the buffer starts as 0xAA bytes
    };
    const Case cases[] = {
        {"0F1E3C78F0E1C387", {0x0F, 0x1E, 0x3C, 0x78, 0xF0, 0xE1, 0xC3, 0x87, 0xAA}},
        {"77ddbbee", {0x77, 0xDD, 0xBB, 0xEE, 0xAA}},
        {"123", {0x12, 0x3A, 0xAA}}, // an odd last digit fills the high half
        {"12G4", {0x12, 0xAA}},      // the first character that is no digit ends it
        {"", {0xAA}},
    };
    for (const Case& c : cases) {
        Str255 s;
        // A Pascal string holds its length in the first byte and has no terminator, so a case's
        // text may be at most 255 characters.
        s[0] = UInt8(std::strlen(c.text));
        std::memcpy(s + 1, c.text, s[0]);
        // Sized to the expected bytes, whose last AA lies past the converted digits and shows a
        // write that goes too far.
        std::vector<UInt8> buffer(c.expected.size(), 0xAA);
        StuffHex(buffer.data(), s);
        EXPECT_EQ(buffer, c.expected) << c.text;
    }
}

TEST(FixMath, ProductsAndQuotientsRoundAndHoldAtTheLimits) {
    constexpr Fixed kOne = 0x10000, kHalf = 0x8000;
    struct Case {
        Fixed a, b, product, quotient;
    };
    // Values are 16.16 fixed point: the product is a × b / 65536 and the quotient a × 65536 / b.
    // Halves round towards positive infinity, so 0.5 gives 1 but -0.5 gives 0. Results out of
    // range stop at the nearest limit, and division by zero takes the limit with the sign of a,
    // with 0 / 0 counted as positive.
    const Case cases[] = {
        {3 * kHalf, 2 * kOne, 3 * kOne, 3 * kHalf / 2},          // 1.5 × 2, 1.5 / 2
        {-3 * kHalf, 2 * kOne, -3 * kOne, -3 * kHalf / 2},       // signs
        {1, kHalf, 1, 2},                                        // 0.5/65536 rounds up; 1/65536 / 0.5
        {-1, kHalf, 0, -2},                                      // halves upward
        {kOne, 3 * kOne, 3 * kOne, 21845},                       // 1/3 = 21845.33
        {2 * kOne, 3 * kOne, 6 * kOne, 43691},                   // 2/3 = 43690.67
        {0x7FFF0000, 2 * kOne, 0x7FFFFFFF, 0x3FFF8000},          // the product overflows
        {-0x7FFF0000, 2 * kOne, Fixed(0x80000000), -0x3FFF8000}, // below the range
        {0x7FFF0000, kHalf, 0x3FFF8000, 0x7FFFFFFF},             // the quotient overflows
        {kOne, 0, 0, 0x7FFFFFFF},                                // by zero
        {-kOne, 0, 0, Fixed(0x80000000)},
        {0, 0, 0, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixMul(c.a, c.b), c.product) << c.a << " * " << c.b;
        EXPECT_EQ(FixDiv(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    }
    // Against the real numbers over a spread of values.
    for (int i = -50; i <= 50; ++i)
        for (int j = -50; j <= 50; ++j) {
            // The added 1 keeps b from being zero when j is 0.
            const Fixed a = i * 40503, b = j * 77777 + 1;
            const double p = double(a) * double(b) / 65536.0;
            const double q = double(a) * 65536.0 / double(b);
            // Results beyond the range are held at a limit, not rounded. This skips j = 0 for each
            // i but 0: b is 1 there, and even 40503 × 65536 = 2,654,404,608 is too large.
            if (std::abs(p) >= 2147483647.0 || std::abs(q) >= 2147483647.0)
                continue;
            EXPECT_LE(std::abs(FixMul(a, b) - p), 0.5) << a << " " << b;
            EXPECT_LE(std::abs(FixDiv(a, b) - q), 0.5) << a << " " << b;
        }
}

struct FlushRecord {
    CGrafPtr port = nullptr;
    Rect area{};
    int calls = 0;
};
// The handler captures nothing, so it reports through this global, and the call count runs on
// through the whole test.
FlushRecord gFlushed;

TEST(QDFlushPortBuffer, TellsTheHandlerThePortAndTheArea) {
    World w(20, 10, 5, 5);
    qd::SetPortFlushHandler([](CGrafPtr port, const Rect& area) {
        gFlushed.port = port;
        gFlushed.area = area;
        ++gFlushed.calls;
    });
    // A null region stands for the whole port, so the area must equal the world's bounds.
    QDFlushPortBuffer(w, nullptr);
    EXPECT_EQ(gFlushed.port, w.get());
    const Rect whole = w.bounds();
    EXPECT_TRUE(EqualRect(&gFlushed.area, &whole));
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, 0, 0, 10, 8); // beyond the port's top-left corner: cut to it
    QDFlushPortBuffer(w, rgn);
    const Rect cut = R(5, 5, 10, 8);
    EXPECT_TRUE(EqualRect(&gFlushed.area, &cut));
    SetRectRgn(rgn, 100, 100, 110, 110); // outside: nothing to show
    QDFlushPortBuffer(w, rgn);
    // The calls so far are the whole port and the cut rectangle; a region that misses the port
    // does not reach the handler.
    EXPECT_EQ(gFlushed.calls, 2);
    DisposeRgn(rgn);
    // Removed so that later flushes no longer write to the record; the flush below must leave the
    // count at 2.
    qd::SetPortFlushHandler(nullptr);
    QDFlushPortBuffer(w, nullptr);
    EXPECT_EQ(gFlushed.calls, 2);
}

} // namespace
