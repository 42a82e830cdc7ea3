// Quartz over the offscreens: the pixel conversions at the cairo boundary (every channel, every alpha layout),
// the coordinates (origin bottom-left, y up) and the current transform, fills, strokes with dashes, clipping,
// ellipses and paths, images drawn upright, turned and far below their size, and what flushing gives back to
// the port.
#include "platform/quartz/CGContext.h"
#include "platform/quartz/QuartzInternal.h"

#include "platform/quickdraw/QDOffscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 32-bit world that frees itself, with its pixels by column and row.
class World {
public:
    World(int width, int height) {
        const Rect r{0, 0, SInt16(height), SInt16(width)};
        EXPECT_EQ(NewGWorld(&fWorld, 32, &r, nullptr, nullptr, 0), noErr);
    }
    ~World() { DisposeGWorld(fWorld); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    operator GWorldPtr() const { return fWorld; }
    UInt8* Pixel(int x, int y) const {
        PixMapHandle pm = GetGWorldPixMap(fWorld);
        return reinterpret_cast<UInt8*>(GetPixBaseAddr(pm)) + y * GetPixRowBytes(pm) + 4 * x;
    }
    UInt32& At(int x, int y) const { return *reinterpret_cast<UInt32*>(Pixel(x, y)); }
    void Fill(UInt32 v) const {
        Rect r;
        GetPortBounds(fWorld, &r);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                At(x, y) = v;
    }

private:
    GWorldPtr fWorld = nullptr;
};

constexpr UInt32 kWhite = ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF);
constexpr UInt32 kBlack = ARGBPixel(0xFF, 0, 0, 0);

CGContextRef Context(const World& w) {
    CGContextRef c = nullptr;
    EXPECT_EQ(CreateCGContextForPort(w, &c), noErr);
    return c;
}

TEST(CairoBoundary, EveryChannelCrossesBothWays) {
    // Port pixels in memory: alpha, red, green, blue, each byte different.
    const std::vector<UInt8> port = {0x11, 0x22, 0x33, 0x44, 0x00, 0xFF, 0x80, 0x01};
    std::uint32_t words[2];
    quartz::PortRowsToCairo(port.data(), 8, words, 2, 2, 1);
    EXPECT_EQ(words[0], 0xFF223344u); // opaque: cairo draws over the port as over an opaque picture
    EXPECT_EQ(words[1], 0xFFFF8001u);
    // Back: a changed pixel takes cairo's colours and becomes opaque; an unchanged one keeps its alpha.
    std::vector<UInt8> back = port;
    const std::uint32_t drawn[2] = {0x00556677u, 0xFFFF8001u};
    quartz::CairoRowsToPort(drawn, 2, back.data(), 8, 2, 1);
    EXPECT_EQ(back, (std::vector<UInt8>{0xFF, 0x55, 0x66, 0x77, 0x00, 0xFF, 0x80, 0x01}));
    // A change in any one channel counts.
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<UInt8> one = {0x10, 0x20, 0x30, 0x40};
        const std::uint32_t w = 0xFF203040u ^ (0x01u << (16 - 8 * channel));
        quartz::CairoRowsToPort(&w, 1, one.data(), 4, 1, 1);
        EXPECT_EQ(one[0], 0xFF) << channel;
        EXPECT_EQ(one[std::size_t(1 + channel)], UInt8(0x20 + 0x10 * channel) ^ 0x01) << channel;
    }
}

TEST(CairoBoundary, ImageLayoutsBecomePremultipliedWords) {
    struct Case {
        CGBitmapInfo info;
        std::vector<UInt8> bytes;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {kCGImageAlphaFirst, {0x80, 0xFF, 0x80, 0x40}, 0x80804020u}, // premultiplied here
        {kCGImageAlphaFirst, {0xFF, 0x12, 0x34, 0x56}, 0xFF123456u},
        {kCGImageAlphaFirst, {0x00, 0x12, 0x34, 0x56}, 0x00000000u},
        {kCGImageAlphaPremultipliedFirst, {0x80, 0x70, 0x60, 0x50}, 0x80706050u},
        {kCGImageAlphaPremultipliedFirst, {0x10, 0x70, 0x60, 0x05}, 0x10101005u}, // held to the alpha
        {kCGImageAlphaNoneSkipFirst, {0x00, 0x12, 0x34, 0x56}, 0xFF123456u},      // the first byte ignored
        {kCGImageAlphaLast, {0xFF, 0x80, 0x40, 0x80}, 0x80804020u},
        {kCGImageAlphaPremultipliedLast, {0x70, 0x60, 0x50, 0x80}, 0x80706050u},
        {kCGImageAlphaNoneSkipLast, {0x12, 0x34, 0x56, 0x00}, 0xFF123456u},
        {kCGImageAlphaNone, {0x12, 0x34, 0x56}, 0xFF123456u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quartz::ImagePixelToCairo(c.bytes.data(), c.info), c.expected) << c.info;
}

TEST(CGContext, FillsLandInUpwardCoordinatesAndLeaveTheRest) {
    World w(10, 10);
    w.Fill(ARGBPixel(0x12, 1, 2, 3));
    CGContextRef c = Context(w);
    CGContextSetRGBFillColor(c, 1.0, 0.0, 0.2, 1.0);
    CGContextFillRect(c, CGRectMake(2, 3, 4, 5)); // rows 10 − 8 = 2 to 10 − 3 = 7, columns 2 to 6
    CGContextRelease(c);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 7;
            const UInt8* p = w.Pixel(x, y);
            if (inside) {
                EXPECT_EQ(p[0], 0xFF) << x << "," << y; // alpha
                EXPECT_EQ(p[1], 0xFF) << x << "," << y; // red
                EXPECT_EQ(p[2], 0x00) << x << "," << y; // green
                EXPECT_EQ(p[3], 0x33) << x << "," << y; // blue: 0.2 × 255
            } else {
                EXPECT_EQ(w.At(x, y), ARGBPixel(0x12, 1, 2, 3)) << x << "," << y;
            }
        }
}

TEST(CGContext, TheCurrentTransformMovesScalesAndTurns) {
    World w(20, 20);
    w.Fill(kWhite);
    CGContextRef c = Context(w);
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGContextGetCTM(c)));
    CGContextTranslateCTM(c, 10, 10);
    CGContextScaleCTM(c, 2, 1);
    const CGAffineTransform t = CGContextGetCTM(c);
    EXPECT_DOUBLE_EQ(t.a, 2);
    EXPECT_DOUBLE_EQ(t.d, 1);
    EXPECT_DOUBLE_EQ(t.tx, 10);
    EXPECT_DOUBLE_EQ(t.ty, 10);
    CGContextRotateCTM(c, M_PI / 2); // counter-clockwise: the x axis now points up
    CGContextSetGrayFillColor(c, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 4, 2)); // user x 0..4 goes up, y 0..2 goes left (scaled by 2)
    CGContextRelease(c);
    // Upward x from (10, 10): rows 10 − 4 = 6 to 10; leftward y: columns 10 − 4 = 6 to 10.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 6 && x < 10 && y >= 6 && y < 10;
            EXPECT_EQ(w.At(x, y), inside ? kBlack : kWhite) << x << "," << y;
        }
}

TEST(CGContext, DashedStrokesClipsEllipsesAndPaths) {
    World w(20, 10);
    w.Fill(kWhite);
    CGContextRef c = Context(w);
    const CGFloat dash[] = {2, 3};
    CGContextSetLineDash(c, 0, dash, 2);
    CGContextSetLineWidth(c, 1);
    CGContextSetGrayStrokeColor(c, 0, 1);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, 0, 9.5); // row 0
    CGContextAddLineToPoint(c, 20, 9.5);
    CGContextStrokePath(c);
    CGContextFlush(c);
    const char* expected = "##...##...##...##...";
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(w.At(x, 0), expected[x] == '#' ? kBlack : kWhite) << x;
    // Solid again for a count of 0, and bad dashes draw solid lines rather than nothing.
    const CGFloat bad[] = {-1, 2};
    CGContextSetLineDash(c, 0, bad, 2);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, 0, 8.5); // row 1
    CGContextAddLineToPoint(c, 20, 8.5);
    CGContextStrokePath(c);
    // Clipped to the left half, an ellipse filling the lower part.
    CGContextSaveGState(c);
    CGContextClipToRect(c, CGRectMake(0, 0, 10, 10));
    CGContextSetRGBFillColor(c, 0, 0, 1, 1);
    CGContextFillEllipseInRect(c, CGRectMake(0, 0, 20, 6)); // rows 4 to 9
    CGContextRestoreGState(c);
    // A triangle from a path, unclipped after the restore.
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 14, 0);
    CGPathAddLineToPoint(path, nullptr, 20, 0);
    CGPathAddLineToPoint(path, nullptr, 20, 6);
    CGPathCloseSubpath(path);
    EXPECT_FALSE(CGPathIsEmpty(path));
    const CGRect box = CGPathGetBoundingBox(path);
    EXPECT_DOUBLE_EQ(box.size.width, 6);
    CGContextAddPath(c, path);
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextFillPath(c);
    CGPathRelease(path);
    CGContextRelease(c);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(w.At(x, 1), kBlack) << x;
    const UInt32 blue = ARGBPixel(0xFF, 0, 0, 0xFF), red = ARGBPixel(0xFF, 0xFF, 0, 0);
    EXPECT_EQ(w.At(8, 7), blue);    // inside the ellipse, inside the clip
    EXPECT_EQ(w.At(12, 7), kWhite); // inside the ellipse, outside the clip
    EXPECT_EQ(w.At(0, 4), kWhite);  // the ellipse's corner
    EXPECT_EQ(w.At(19, 9), red);
    EXPECT_EQ(w.At(15, 5), kWhite); // above the triangle's slope
}

// An image over a world's pixels, as the programs wrap their offscreens.
CGImageRef ImageOf(const World& w, CGBitmapInfo info, bool shouldInterpolate = false) {
    PixMapHandle pm = GetGWorldPixMap(w);
    Rect r;
    GetPixBounds(pm, &r);
    const std::size_t rowBytes = std::size_t(GetPixRowBytes(pm));
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, GetPixBaseAddr(pm), rowBytes * std::size_t(r.bottom), nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(std::size_t(r.right), std::size_t(r.bottom), 8, 32, rowBytes, space, info,
                                     provider, nullptr, shouldInterpolate, kCGRenderingIntentDefault);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    return image;
}

TEST(CGContext, ImagesDrawUprightAndTurned) {
    World source(4, 2), w(6, 6);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            source.At(x, y) = ARGBPixel(0xFF, UInt8(60 * x), UInt8(100 * y), 7);
    CGImageRef image = ImageOf(source, kCGImageAlphaFirst);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 4u);
    w.Fill(kWhite);
    CGContextRef c = Context(w);
    CGContextSetInterpolationQuality(c, kCGInterpolationNone);
    CGContextDrawImage(c, CGRectMake(1, 3, 4, 2), image); // rows 6 − 5 = 1 and 2
    CGContextFlush(c);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(w.At(1 + x, 1 + y), source.At(x, y)) << x << "," << y;
    EXPECT_EQ(w.At(0, 1), kWhite);
    EXPECT_EQ(w.At(1, 3), kWhite);
    // A quarter turn about the rectangle's centre, as pictures are turned into frames.
    w.Fill(kWhite);
    CGContextTranslateCTM(c, 3, 3);
    CGContextRotateCTM(c, -M_PI / 2); // clockwise
    CGContextDrawImage(c, CGRectMake(-2, -1, 4, 2), image);
    CGContextRelease(c);
    // Turned clockwise: the image's top row becomes the right column, read downwards.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(w.At(3 - y, 1 + x), source.At(x, y)) << x << "," << y;
    CGImageRelease(image);
}

TEST(CGContext, TransparentImagePixelsBlendOverThePort) {
    World source(1, 1), w(1, 1);
    source.At(0, 0) = ARGBPixel(0x80, 0xFF, 0x00, 0x00); // half red, not premultiplied
    w.Fill(ARGBPixel(0xFF, 0x00, 0x00, 0xFF));
    CGImageRef image = ImageOf(source, kCGImageAlphaFirst);
    CGContextRef c = Context(w);
    CGContextDrawImage(c, CGRectMake(0, 0, 1, 1), image);
    CGContextRelease(c);
    CGImageRelease(image);
    const UInt8* p = w.Pixel(0, 0);
    EXPECT_EQ(p[0], 0xFF);
    EXPECT_NEAR(p[1], 0x80, 1);
    EXPECT_EQ(p[2], 0x00);
    EXPECT_NEAR(p[3], 0x7F, 1);
}

TEST(CGContext, ImagesFarBelowTheirSizeAreAveragedUnlessAskedNotTo) {
    // A checker of single black and white pixels, drawn at a third of its size.
    World source(300, 300), w(100, 100);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            source.At(x, y) = (x + y) % 2 ? kWhite : kBlack;
    CGImageRef image = ImageOf(source, kCGImageAlphaNoneSkipFirst, true);
    for (CGInterpolationQuality q : {kCGInterpolationHigh, kCGInterpolationDefault, kCGInterpolationNone}) {
        w.Fill(ARGBPixel(0xFF, 0xFF, 0, 0));
        CGContextRef c = Context(w);
        CGContextSetInterpolationQuality(c, q);
        CGContextDrawImage(c, CGRectMake(0, 0, 100, 100), image);
        CGContextRelease(c);
        int grey = 0, pure = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const UInt8* p = w.Pixel(x, y);
                ASSERT_EQ(p[1], p[2]) << q << " " << x << "," << y;
                ASSERT_EQ(p[2], p[3]) << q << " " << x << "," << y;
                grey += std::abs(p[1] - 128) < 20;
                pure += p[1] == 0 || p[1] == 255;
            }
        if (q == kCGInterpolationNone)
            EXPECT_EQ(pure, 100 * 100) << q;
        else
            EXPECT_EQ(grey, 100 * 100) << q;
    }
    CGImageRelease(image);
}

TEST(CGContext, FlushGivesBackAndTakesInAfresh) {
    World w(4, 4);
    w.Fill(kWhite);
    CGContextRef c = Context(w);
    CGContextSetGrayFillColor(c, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(w.At(0, 3), kWhite); // not given back yet
    CGContextFlush(c);
    EXPECT_EQ(w.At(0, 3), kBlack);
    // QuickDraw draws in between; the context's next operation sees it.
    w.At(3, 0) = ARGBPixel(0xFF, 0, 0, 0xFF);
    CGContextSetRGBFillColor(c, 1, 0, 0, 0.5);
    CGContextFillRect(c, CGRectMake(3, 3, 1, 1));
    CGContextRetain(c);
    CGContextRelease(c); // still held
    EXPECT_EQ(w.At(3, 0), ARGBPixel(0xFF, 0, 0, 0xFF));
    CGContextRelease(c);
    const UInt8* p = w.Pixel(3, 0);
    EXPECT_NEAR(p[1], 0x80, 1);
    EXPECT_NEAR(p[3], 0x7F, 1);
    CGContextRef none = nullptr;
    EXPECT_EQ(CreateCGContextForPort(nullptr, &none), paramErr);
    EXPECT_EQ(none, nullptr);
}

TEST(CGImage, ImagesOutsideTheirDataAreRefused) {
    std::vector<UInt8> bytes(4 * 10 * 3);
    CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, bytes.data(), bytes.size(), nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    struct Case {
        std::size_t width, height, bpc, bpp, rowBytes;
        CGBitmapInfo info;
        bool ok;
    };
    const Case cases[] = {
        {10, 3, 8, 32, 40, kCGImageAlphaFirst, true},
        {10, 4, 8, 32, 40, kCGImageAlphaFirst, false},  // a row more than the data
        {11, 3, 8, 32, 40, kCGImageAlphaFirst, false},  // rows wider than their bytes
        {10, 3, 16, 64, 80, kCGImageAlphaFirst, false}, // 16 bits a component
        {10, 3, 8, 24, 40, kCGImageAlphaNone, true},
        {10, 3, 8, 32, 40, 7, false}, // no such alpha layout
        {0, 3, 8, 32, 40, kCGImageAlphaFirst, false},
    };
    for (const Case& c : cases) {
        CGImageRef image = CGImageCreate(c.width, c.height, c.bpc, c.bpp, c.rowBytes, space, c.info, provider, nullptr,
                                         true, kCGRenderingIntentDefault);
        EXPECT_EQ(image != nullptr, c.ok) << c.width << "x" << c.height;
        CGImageRelease(image);
    }
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
}

TEST(CGGeometry, TransformsConcatenateInvertAndBoundRectangles) {
    const CGAffineTransform t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(10, 0), M_PI / 2);
    const CGPoint p = CGPointApplyAffineTransform(CGPointMake(1, 0), t); // turned first, then moved
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    const CGPoint back = CGPointApplyAffineTransform(p, CGAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 0, 1e-12);
    const CGRect r = CGRectApplyAffineTransform(CGRectMake(0, 0, 400, 600), CGAffineTransformMakeRotation(M_PI / 2));
    EXPECT_NEAR(r.size.width, 600, 1e-9);
    EXPECT_NEAR(r.size.height, 400, 1e-9);
    EXPECT_NEAR(r.origin.x, -600, 1e-9);
}

} // namespace
