// A small page drawn the way the layouts draw: a background, filled and framed rectangles, lines, a picture
// and a line of text, checked against the pixels each must give. With NELV_DUMP_DIR set, the page is also
// written there as a PNG file for a person to look at.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/imaging/ImageFiles.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdlib>
#include <string>

using namespace qdtest;

namespace {

void DumpPNG(const World& w, const char* name) {
    const char* dir = std::getenv("NELV_DUMP_DIR");
    if (dir == nullptr)
        return;
    const std::string path = std::string(dir) + "/" + name;
    EXPECT_EQ(imaging::WriteImageFile(path, w, imaging::ImageFileFormat::png, {}), noErr) << path;
}

// A 2 × 2 checker of red and green squares, 4 pixels each, as a picture of frame (0, 0, 8, 8).
PicHandle CheckerPicture() {
    World scratch(8, 8);
    CurrentPort port(scratch);
    const Rect frame = R(0, 0, 8, 8);
    PicHandle pic = OpenPicture(&frame);
    RGBColor red = kRGBRed, green{0, 0xFFFF, 0};
    for (int i = 0; i < 4; ++i) {
        RGBForeColor((i == 0 || i == 3) ? &red : &green);
        Rect r = R(4 * (i % 2), 4 * (i / 2), 4 * (i % 2) + 4, 4 * (i / 2) + 4);
        PaintRect(&r);
    }
    ClosePicture();
    return pic;
}

TEST(PageRender, RectanglesLinesPictureAndText) {
    World page(240, 160);
    PicHandle checker = CheckerPicture();
    CurrentPort port(page);
    RGBColor white = kRGBWhite, black = kRGBBlack, blue = kRGBBlue;
    RGBBackColor(&white);
    RGBForeColor(&black);
    PenNormal();
    Rect all = page.bounds();
    EraseRect(&all);

    Rect filled = R(10, 10, 70, 50);
    RGBForeColor(&blue);
    PaintRect(&filled);
    Rect framed = R(80, 10, 140, 50);
    RGBForeColor(&black);
    PenSize(3, 3);
    FrameRect(&framed);
    PenNormal();
    MoveTo(10, 60);
    LineTo(229, 60);
    MoveTo(150, 10);
    LineTo(189, 49);
    Rect pictureRect = R(200, 10, 232, 42); // the checker four times its size
    DrawPicture(checker, &pictureRect);
    KillPicture(checker);
    TextFont(kFontIDHelvetica);
    TextSize(24);
    MoveTo(10, 100);
    const unsigned char text[] = "\x0E"
                                 "Nelv print 123";
    DrawString(text);
    DumpPNG(page, "page-render.png");

    // Rectangles: exact.
    EXPECT_EQ(page.at(10, 10), kBlue);
    EXPECT_EQ(page.at(69, 49), kBlue);
    EXPECT_EQ(page.at(70, 49), kWhite);
    EXPECT_EQ(page.at(80, 10), kBlack);
    EXPECT_EQ(page.at(82, 30), kBlack); // inside the 3-pixel frame
    EXPECT_EQ(page.at(83, 30), kWhite); // just inside it
    EXPECT_EQ(page.at(139, 47), kBlack);
    EXPECT_EQ(page.at(110, 30), kWhite);
    // Lines: both ends, one pixel wide.
    EXPECT_EQ(page.at(10, 60), kBlack);
    EXPECT_EQ(page.at(229, 60), kBlack);
    EXPECT_EQ(page.at(230, 60), kWhite);
    EXPECT_EQ(page.at(120, 61), kWhite);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(page.at(150 + i, 10 + i), kBlack) << i;
    EXPECT_EQ(page.at(151, 10), kWhite);
    // The picture: its squares scaled by four.
    EXPECT_EQ(page.at(200, 10), kRed);
    EXPECT_EQ(page.at(215, 25), kRed);
    EXPECT_EQ(page.at(216, 10), kGreen);
    EXPECT_EQ(page.at(200, 26), kGreen);
    EXPECT_EQ(page.at(231, 41), kRed);
    EXPECT_EQ(page.at(232, 41), kWhite);
    // The text: ink within its line box and as wide as the text, black or grey, the rest white.
    FontInfo info;
    GetFontInfo(&info);
    const int width = StringWidth(text);
    int inked = 0, outside = 0;
    for (int y = 70; y < 130; ++y)
        for (int x = 0; x < 240; ++x) {
            const UInt32 p = page.at(x, y);
            if (p == kWhite)
                continue;
            ++inked;
            EXPECT_TRUE(PixelRed(p) == PixelGreen(p) && PixelGreen(p) == PixelBlue(p)) << x << "," << y;
            const bool inBox = y >= 100 - info.ascent && y < 100 + info.descent && x >= 8 && x < 12 + width;
            outside += !inBox;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inked, width * 3); // a line of 24-point text leaves a fair amount of ink
}

} // namespace
