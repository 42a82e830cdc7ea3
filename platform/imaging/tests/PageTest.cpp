// A page drawn with every part of the drawing layer's second round, the way the layouts, the page renderer and
// the editors draw: ovals and an oval mask, the boolean copy modes, wrapped and justified text boxes and a cut
// string, icon families, an old picture of vector operations, a picture turned into a frame through Quartz with
// a dashed outline, and the colour filters on parts of it. The page is saved as PNG for a person to look at (in
// $NELV_DUMP_DIR, else in the build tree's test-output folder) and a few of its pixels are checked.
#include "cmake/TestPaths.h"
#include "platform/imaging/CIFilters.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/QuartzPNG.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/TextUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 900, kHeight = 700;

Rect R(int left, int top, int right, int bottom) {
    return Rect{SInt16(top), SInt16(left), SInt16(bottom), SInt16(right)};
}

UInt32& At(GWorldPtr w, int x, int y) {
    PixMapHandle pm = GetGWorldPixMap(w);
    return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + y * GetPixRowBytes(pm))[x];
}

GWorldPtr NewWorld(int width, int height) {
    const Rect r = R(0, 0, width, height);
    GWorldPtr w = nullptr;
    EXPECT_EQ(NewGWorld(&w, 32, &r, nullptr, nullptr, 0), noErr);
    return w;
}

fs::path OutputFolder() {
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        return dir;
    return fs::path(NELV_TEST_HOME).parent_path() / "test-output";
}

// A camera picture stand-in: a colour gradient with a white frame line and a dark disc.
GWorldPtr Photo(int width, int height) {
    GWorldPtr w = NewWorld(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - width * 0.6, dy = y - height * 0.4;
            const bool disc = dx * dx + dy * dy < (height * 0.2) * (height * 0.2);
            const bool line = x < 4 || y < 4 || x >= width - 4 || y >= height - 4;
            At(w, x, y) = line   ? ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF)
                          : disc ? ARGBPixel(0xFF, 30, 30, 60)
                                 : ARGBPixel(0xFF, UInt8(255 * x / width), UInt8(200 - 150 * y / height), 140);
        }
    return w;
}

// An icon family of one 32-bit member with its mask: a red circle with a black ring.
void WriteIconFamily(const fs::path& folder, SInt16 id) {
    std::vector<UInt8> il32(32 * 32 * 4), mask(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            const std::size_t i = std::size_t(y * 32 + x);
            const bool ring = d > 12 && d <= 15;
            il32[4 * i + 1] = ring ? 0 : 230;
            il32[4 * i + 2] = ring ? 0 : 40;
            il32[4 * i + 3] = ring ? 0 : 40;
            mask[i] = d <= 15 ? 255 : d <= 16 ? 128 : 0;
        }
    for (const auto& [type, bytes] : {std::pair{"il32", il32}, std::pair{"l8mk", mask}}) {
        fs::create_directories(folder / type);
        std::ofstream(folder / type / (std::to_string(id) + ".plist"))
            << cocoa::PlistValue(cocoa::PlistData(bytes)).toXML();
    }
}

// An old picture (version 1): a house of a filled rectangle, a roof polygon, a round-cornered door, a sun arc
// and a caption.
std::vector<UInt8> HousePicture() {
    std::vector<UInt8> p = {0, 0, 0, 0, 0, 0, 0, 100, 0, 120, 0x11, 0x01};
    auto u8 = [&](int v) { p.push_back(UInt8(v)); };
    auto u16 = [&](int v) {
        u8(v >> 8);
        u8(v);
    };
    auto rect = [&](int l, int t, int r, int b) {
        u16(t);
        u16(l);
        u16(b);
        u16(r);
    };
    u8(0x0E); // foreground colour: blue
    u16(0);
    u16(blueColor);
    u8(0x31);
    rect(20, 50, 100, 95);
    u8(0x0E);
    u16(0);
    u16(redColor);
    u8(0x71); // paint polygon: the roof
    u16(10 + 12);
    rect(10, 20, 110, 50);
    u16(50), u16(10), u16(20), u16(60), u16(50), u16(110);
    u8(0x0E);
    u16(0);
    u16(blackColor);
    u8(0x0B); // oval size for the door
    u16(10), u16(10);
    u8(0x40); // frame round rect
    rect(50, 65, 70, 95);
    u8(0x0E);
    u16(0);
    u16(yellowColor);
    u8(0x61); // paint arc: the sun's quarter
    rect(90, -10, 130, 30);
    u16(180), u16(90);
    u8(0x0E);
    u16(0);
    u16(blackColor);
    u8(0x03);
    u16(kFontIDHelvetica);
    u8(0x0D);
    u16(10);
    u8(0x28);
    u16(99), u16(20);
    u8(4);
    for (char c : std::string("Home"))
        u8(c);
    u8(0xFF);
    StoreUInt16BE(p.data(), UInt16(p.size()));
    return p;
}

TEST(Page, EveryItemOfTheSecondRoundOnOnePage) {
    const fs::path resources = fs::path(NELV_TEST_HOME) / ("page-icons-" + std::to_string(getpid()));
    fs::create_directories(resources);
    WriteIconFamily(resources, 1101);
    const std::vector<fs::path> savedResources = GetResourcesFolders();
    SetResourcesFolder(resources);

    GWorldPtr page = NewWorld(kWidth, kHeight);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(page, nullptr);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF}, black{0, 0, 0};
    RGBBackColor(&white);
    RGBForeColor(&black);
    const Rect all = R(0, 0, kWidth, kHeight);
    EraseRect(&all);

    // Ovals: painted, framed with a wide pen, inverted over a band, framed in exclusive-or with walking ants.
    Rect oval = R(20, 20, 180, 120);
    RGBColor teal{0x0000, 0x8000, 0x8000};
    RGBForeColor(&teal);
    PaintOval(&oval);
    RGBForeColor(&black);
    PenSize(4, 4);
    Rect framed = R(200, 20, 360, 120);
    FrameOval(&framed);
    PenNormal();
    Rect band = R(20, 60, 360, 80);
    PaintRect(&band);
    Rect inverted = R(240, 40, 320, 100);
    InvertOval(&inverted);
    Pattern ants;
    StuffHex(&ants, reinterpret_cast<ConstStr255Param>("\x10"
                                                       "0F1E3C78F0E1C387"));
    PenPat(&ants);
    PenMode(patXor);
    Rect antsOval = R(380, 20, 540, 120);
    FrameOval(&antsOval);
    PenNormal();

    // The boolean copy modes: a black and white stripe source over a colour strip.
    GWorldPtr stripes = NewWorld(120, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            At(stripes, x, y) = (x / 10) % 2 ? ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF) : ARGBPixel(0xFF, 0, 0, 0);
    const SInt16 modes[] = {srcOr, srcXor, srcBic};
    for (int i = 0; i < 3; ++i) {
        Rect strip = R(560 + 0, 20 + 35 * i, 680, 50 + 35 * i);
        RGBColor orange{0xFFFF, 0x8000, 0x0000};
        RGBForeColor(&orange);
        PaintRect(&strip);
        const Rect from = R(0, 0, 120, 30);
        CopyBits(GetPortBitMapForCopyBits(stripes), GetPortBitMapForCopyBits(page), &from, &strip, modes[i], nullptr);
        EXPECT_EQ(QDError(), noErr);
    }
    RGBForeColor(&black);
    DisposeGWorld(stripes);

    // Text boxes: a wrapped paragraph in three justifications, and a name cut to a width.
    const char* paragraph = "Picture day at the school: every student in the sitting, two poses each, prints "
                            "ready at the end of the afternoon.";
    TextFont(kFontIDTimes);
    TextSize(14);
    const SInt16 justs[] = {teFlushDefault, teCenter, teFlushRight};
    for (int i = 0; i < 3; ++i) {
        Rect box = R(20 + 180 * i, 140, 190 + 180 * i, 230);
        FrameRect(&box);
        InsetRect(&box, 3, 3);
        TextBox(paragraph, SInt32(std::strlen(paragraph)), &box, justs[i]);
    }
    Str255 name;
    const char* longName = "Sitting of the Montgomery-Fitzgerald family, spring";
    name[0] = UInt8(std::strlen(longName));
    std::memcpy(name + 1, longName, name[0]);
    TruncString(200, name, truncMiddle);
    MoveTo(560, 160);
    DrawString(name);
    EXPECT_LE(StringWidth(name), 200);

    // Icons: as they are, selected, and scaled up.
    Rect icon = R(560, 180, 592, 212);
    EXPECT_EQ(PlotIconID(&icon, kAlignNone, ttNone, 1101), noErr);
    OffsetRect(&icon, 40, 0);
    EXPECT_EQ(PlotIconID(&icon, kAlignNone, ttSelected, 1101), noErr);
    Rect bigIcon = R(680, 170, 744, 234);
    EXPECT_EQ(PlotIconID(&bigIcon, kAlignNone, ttNone, 1101), noErr);
    EXPECT_TRUE(PtInIconID(Point{202, 712}, &bigIcon, kAlignNone, 1101));

    // An old picture, drawn twice its size.
    const std::vector<UInt8> house = HousePicture();
    Handle h = NewHandle(Size(house.size()));
    std::memcpy(*h, house.data(), house.size());
    Rect houseRect = R(20, 250, 260, 450);
    DrawPicture(reinterpret_cast<PicHandle>(h), &houseRect);
    EXPECT_EQ(QDError(), noErr);
    DisposeHandle(h);

    // A picture turned by 7 degrees into a frame through Quartz, with a dashed outline and an oval mask drawn
    // the way the keyer's masks are.
    GWorldPtr photo = Photo(1200, 800);
    PixMapHandle pm = GetGWorldPixMap(photo);
    CGDataProviderRef provider =
        CGDataProviderCreateWithData(nullptr, GetPixBaseAddr(pm), std::size_t(GetPixRowBytes(pm)) * 800, nullptr);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(1200, 800, 8, 32, std::size_t(GetPixRowBytes(pm)), space,
                                     kCGImageAlphaNoneSkipFirst, provider, nullptr, true, kCGRenderingIntentDefault);
    ASSERT_NE(image, nullptr);
    const Rect frame = R(300, 260, 600, 460);
    CGContextRef c = nullptr;
    ASSERT_EQ(CreateCGContextForPort(page, &c), noErr);
    CGContextSetInterpolationQuality(c, kCGInterpolationHigh);
    CGContextSaveGState(c);
    CGContextTranslateCTM(c, (frame.left + frame.right) / 2.0, kHeight - (frame.top + frame.bottom) / 2.0);
    CGContextRotateCTM(c, -7.0 * M_PI / 180.0);
    CGContextDrawImage(c, CGRectMake(-150, -100, 300, 200), image);
    CGContextRestoreGState(c);
    const CGFloat dash[] = {6, 4};
    CGContextSetLineDash(c, 0, dash, 2);
    CGContextSetLineWidth(c, 2);
    CGContextSetRGBStrokeColor(c, 0.8, 0.1, 0.1, 1);
    CGContextStrokeRect(c, CGRectMake(frame.left, kHeight - frame.bottom, 300, 200));
    CGContextSetLineDash(c, 0, nullptr, 0);
    CGContextSetRGBFillColor(c, 0.1, 0.4, 0.9, 0.5);
    CGMutablePathRef star = CGPathCreateMutable();
    for (int i = 0; i < 10; ++i) {
        const double angle = M_PI / 2 + i * M_PI / 5, radius = i % 2 ? 25 : 60;
        const double x = 760 + radius * std::cos(angle), y = kHeight - 330 + radius * std::sin(angle);
        if (i == 0)
            CGPathMoveToPoint(star, nullptr, x, y);
        else
            CGPathAddLineToPoint(star, nullptr, x, y);
    }
    CGPathCloseSubpath(star);
    CGContextAddPath(c, star);
    CGContextFillPath(c);
    CGPathRelease(star);
    CGContextRelease(c);
    CGImageRelease(image);
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    DisposeGWorld(photo);

    // The colour filters, each on a square of a colour ramp.
    for (int i = 0; i < 9; ++i) {
        const Rect square = R(20 + 95 * i, 480, 105 + 95 * i, 680);
        for (int y = square.top; y < square.bottom; ++y)
            for (int x = square.left; x < square.right; ++x)
                At(page, x, y) =
                    ARGBPixel(0xFF, UInt8(3 * (x - square.left)), UInt8(y - square.top), UInt8(255 - (y - square.top)));
        imaging::PixelBuffer b = imaging::OffscreenBuffer(page);
        b.red += square.top * b.rowBytes + 4 * square.left;
        b.green += square.top * b.rowBytes + 4 * square.left;
        b.blue += square.top * b.rowBytes + 4 * square.left;
        b.alpha += square.top * b.rowBytes + 4 * square.left;
        b.width = square.right - square.left;
        b.height = square.bottom - square.top;
        switch (i) {
        case 0:
            break; // as it is
        case 1:
            imaging::CIColorControls(b, 0.0f, 0.0f, 1.0f);
            break;
        case 2:
            imaging::CIColorControls(b, 1.6f, 0.1f, 1.4f);
            break;
        case 3:
            imaging::CIHueAdjust(b, 2.0f);
            break;
        case 4:
            imaging::CIGammaAdjust(b, 2.2f);
            break;
        case 5:
            imaging::CIExposureAdjust(b, 1.0f);
            break;
        case 6:
            imaging::CIColorMatrix(b, {0.393f, 0.769f, 0.189f, 0}, {0.349f, 0.686f, 0.168f, 0},
                                   {0.272f, 0.534f, 0.131f, 0}); // sepia
            break;
        case 7:
            ASSERT_TRUE(imaging::CIUnsharpMask(b, 10.0f, 0.8f));
            break;
        default:
            ASSERT_TRUE(imaging::CISharpenLuminance(b, 2.0f, 2.0f));
            break;
        }
    }
    SetGWorld(savedPort, savedDevice);
    SetResourcesFolders(savedResources);
    fs::remove_all(resources);

    // A few pixels each item must give.
    EXPECT_EQ(At(page, 100, 40), ARGBPixel(0xFF, 0, 0x80, 0x80));    // the painted oval
    EXPECT_EQ(At(page, 21, 21), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF));  // outside it, in its corner
    EXPECT_EQ(At(page, 280, 70), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF)); // the black band inverted in the oval
    EXPECT_EQ(At(page, 565, 25), ARGBPixel(0xFF, 0, 0, 0));          // srcOr: black stripe
    EXPECT_EQ(At(page, 575, 25), ARGBPixel(0xFF, 0xFF, 0x80, 0));    // white stripe leaves the orange
    EXPECT_EQ(At(page, 565, 60), ARGBPixel(0xFF, 0, 0x7F, 0xFF));    // srcXor inverts
    EXPECT_EQ(At(page, 565, 95), ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF)); // srcBic paints white
    EXPECT_EQ(At(page, 575, 196), ARGBPixel(0xFF, 230, 40, 40));     // the icon
    EXPECT_EQ(At(page, 615, 196), ARGBPixel(0xFF, 115, 20, 20));     // selected: darker
    EXPECT_EQ(At(page, 60, 400), ARGBPixel(0xFF, 0, 0, 0xD4));       // the house's blue wall (blueColor)
    const UInt32 grey = At(page, 20 + 95 + 40, 580);
    EXPECT_EQ(PixelRed(grey), PixelGreen(grey));
    EXPECT_EQ(PixelGreen(grey), PixelBlue(grey));
    const UInt32 centre = At(page, 450, 360); // the picture's gradient in the turned frame
    EXPECT_NE(centre, ARGBPixel(0xFF, 0xFF, 0xFF, 0xFF));

    const fs::path folder = OutputFolder();
    fs::create_directories(folder);
    const fs::path file = folder / "drawing-layer-page.png";
    EXPECT_TRUE(quartz::WritePNG(page, file));
    EXPECT_GT(fs::file_size(file), 10000u);
    std::printf("page written to %s\n", file.c_str());
    DisposeGWorld(page);
}

} // namespace
