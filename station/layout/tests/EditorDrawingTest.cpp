// The layout editor's and preview's drawings of image frames, overlays and group photos: the free-angle outline,
// the placeholder for each rotation (none in a preview for an unexpected one), the border's pen, the overlay's
// cross, the group photo's card. A sheet of them is saved for a person to look at ($NELV_DUMP_DIR, else the build
// tree's test-output folder: layout-editor-drawings.png).
#include "cmake/TestPaths.h"
#include "foundation/OffscreenImages.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/macapp/CList_AC.h"
#include "station/layout/RotatedDrawing.h"
#include "station/layout/TImageObject.h"
#include "station/layout/TOverlayObject.h"
#include "station/layout/TTextObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace editordrawing {

constexpr UInt32 kWhite = ARGBPixel(0, 255, 255, 255);

GWorldPtr WhiteSheet(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr sheet = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(sheet);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            GWorldInfoRow(pixels.info, v)[h] = kWhite;
    return sheet;
}

UInt32 Colour(GWorldPtr world, int h, int v) {
    LockedGWorldInfo pixels(world);
    return GWorldInfoRow(pixels.info, v)[h] & ~kPixelAlphaMask;
}

bool Dark(GWorldPtr world, int h, int v) {
    const UInt32 p = Colour(world, h, v);
    return PixelRed(p) < 100 && PixelGreen(p) < 100 && PixelBlue(p) < 100;
}

bool White(GWorldPtr world, int h, int v) {
    return Colour(world, h, v) == (kWhite & ~kPixelAlphaMask);
}

void Place(TLayoutObject& object, float left, float top, float width, float height) {
    object.fLeft = left;
    object.fTop = top;
    object.fWidth = width;
    object.fHeight = height;
}

TEST(EditorDrawing, FramesOverlaysAndGroupPhotosDrawTheirShapes) {
    GWorldPtr sheet = WhiteSheet(720, 400);

    // A free-angle frame of 120 by 90 is outlined by a 150 by 150 square centred on it.
    TImageObject angled;
    angled.fFreeAngle = 1;
    angled.fAngle = 20;
    angled.fAngleDirection = 2;
    const Rect frame{40, 40, 130, 160};
    angled.DrawContentInto(sheet, frame, false);
    EXPECT_TRUE(Dark(sheet, 25, 100)) << "left side of the square at 40 - 15";
    EXPECT_TRUE(Dark(sheet, 174, 100)) << "right side, the square's last column";
    EXPECT_TRUE(Dark(sheet, 100, 10)) << "top at 40 - 30";
    EXPECT_TRUE(White(sheet, 24, 100));
    EXPECT_FALSE(White(sheet, 100, 85)) << "the turned placeholder in the middle";

    // The placeholder for each rotation, the arrow pointing where the picture's top goes; a rotation none of the
    // four shows the placeholder of 0.
    struct Row {
        Float32 rotation;
        int tipH, tipV; // from the centre
    } rows[] = {{0, 0, -20}, {90, 20, 0}, {180, 0, 20}, {270, -20, 0}, {45, 0, -20}};
    int left = 200;
    for (const Row& row : rows) {
        TImageObject frameAt;
        frameAt.fRotation = row.rotation;
        const Rect r{40, SInt16(left), 100, SInt16(left + 60)};
        frameAt.DrawContentInto(sheet, r, row.rotation == 90);
        const int h = left + 30, v = 70;
        EXPECT_TRUE(Dark(sheet, h + row.tipH, v + row.tipV)) << row.rotation;
        EXPECT_FALSE(Dark(sheet, h - row.tipH, v - row.tipV)) << row.rotation;
        left += 80;
    }

    // In the template design window each frame carries its letter by its place among the layout's image frames
    // (a text between them does not count), at 18 points times the view's zoom, in a square about its centre;
    // outside that square the drawing is the same as without the letter.
    {
        CList_AC objects;
        TImageObject first, fourth;
        TTextObject text;
        TImageObject second, third;
        const CLongRect_AC bounds(0, 0, 72, 72);
        for (TImageObject* frame : {&first, &second, &third, &fourth})
            frame->IImageObject(bounds);
        text.ITextObject(bounds);
        for (TLayoutObject* object : std::initializer_list<TLayoutObject*>{&first, &text, &second, &third, &fourth})
            objects.InsertLast(object);
        EXPECT_EQ(ImageFramePosition(objects, &first), 1);
        EXPECT_EQ(ImageFramePosition(objects, &fourth), 4);
        EXPECT_EQ(ImageFramePosition(objects, &text), 0);
        TImageObject elsewhere;
        EXPECT_EQ(ImageFramePosition(objects, &elsewhere), 0);
        const Rect r{0, 0, 120, 120};
        GWorldPtr plain = WhiteSheet(120, 120), lettered = WhiteSheet(120, 120), large = WhiteSheet(120, 120);
        GWorldPtr otherLetter = WhiteSheet(120, 120);
        fourth.DrawContentInto(plain, r, false);
        fourth.DrawContentInto(lettered, r, false, ImageFramePosition(objects, &fourth));
        fourth.DrawContentInto(otherLetter, r, false, ImageFramePosition(objects, &first));
        fourth.DrawContentInto(large, r, false, 4, 2);
        const auto differing = [](GWorldPtr a, GWorldPtr b, int from, int to) {
            int n = 0;
            for (int v = from; v < to; ++v)
                for (int h = from; h < to; ++h)
                    n += Colour(a, h, v) != Colour(b, h, v) ? 1 : 0;
            return n;
        };
        EXPECT_GT(differing(plain, lettered, 51, 69), 0) << "the letter D within 60 ± 9";
        EXPECT_GT(differing(lettered, otherLetter, 51, 69), 0) << "A and D differ";
        EXPECT_EQ(differing(plain, lettered, 0, 120) - differing(plain, lettered, 51, 69), 0)
            << "nothing outside the letter's square";
        EXPECT_GT(differing(plain, large, 0, 120) - differing(plain, large, 51, 69), 0) << "twice the size";
        const Rect left{280, 0, 400, 120}, right{280, 140, 400, 260};
        copyGWorldToGWorld(lettered, sheet, &r, &left);
        copyGWorldToGWorld(large, sheet, &r, &right);
        for (GWorldPtr world : {plain, lettered, large, otherLetter})
            myDisposeGWorld(world, false);
        objects.DeleteAll();
    }

    // In a preview a frame at 45 degrees shows no placeholder, but its border.
    TImageObject odd;
    Place(odd, 0.5f, 2.5f, 1, 1); // 36..108 by 180..252 at 72
    odd.fRotation = 45;
    odd.fBorder = 1;
    odd.fBorderSize = 2;
    odd.Draw4Preview(sheet);
    EXPECT_TRUE(White(sheet, 72, 216)) << "no placeholder";
    EXPECT_TRUE(Dark(sheet, 37, 216)) << "a pen of 2 at 72";
    EXPECT_TRUE(White(sheet, 38, 216));
    TImageObject upright;
    Place(upright, 2, 2.5f, 1, 1);
    upright.fBorder = 1;
    upright.fBorderSize = 2;
    upright.Draw4Preview(sheet);
    EXPECT_FALSE(White(sheet, 180, 216)) << "the placeholder of 0";

    // An overlay without a display offscreen: the cross.
    TOverlayObject overlay;
    const Rect cross{180, 300, 260, 380};
    overlay.DrawContentInto(sheet, cross);
    EXPECT_TRUE(Dark(sheet, 300, 180));
    EXPECT_TRUE(Dark(sheet, 340, 220));
    EXPECT_TRUE(Dark(sheet, 379, 180));
    EXPECT_TRUE(White(sheet, 340, 190));

    // The group photo's card in a preview and as a thumbnail.
    TGroupPhotoObject photo;
    Place(photo, 5.5f, 2.5f, 1.5f, 1.5f);
    photo.Draw4Preview(sheet);
    EXPECT_FALSE(White(sheet, 400, 200));
    TGroupPhotoObject thumb;
    Place(thumb, 8, 3, 1, 1);
    thumb.Draw4Thumbnail(sheet);
    EXPECT_FALSE(White(sheet, 600, 240));
    EXPECT_NE(thumb.fOverlayOffscreen, nullptr);

    namespace fs = std::filesystem;
    fs::path folder;
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        folder = dir;
    else
        folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output";
    fs::create_directories(folder);
    const fs::path file = folder / "layout-editor-drawings.png";
    ASSERT_EQ(imaging::WriteImageFile(file, sheet, imaging::ImageFileFormat::png, imaging::ImageWriteOptions{}), noErr);
    std::printf("drawings written to %s\n", file.c_str());
    myDisposeGWorld(sheet, false);
}

// A Quartz image drawn into an offscreen's port: a 2 by 1 picture, red then blue, into the lower half of a 40 by 40
// page (Quartz counts from the bottom) fills it, the upper half stays white; the image is let go either way, also
// when there is no page to draw on.
TEST(QuartzImageDrawing, AnImageFillsItsRectangleCountedFromTheBottomAndIsReleased) {
    static int released = 0;
    released = 0;
    auto makeImage = [] {
        static const UInt8 pixels[8] = {255, 220, 0, 0, 255, 0, 0, 220}; // alpha, red, green, blue
        CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, pixels, sizeof pixels,
                                                                  [](void*, const void*, std::size_t) { ++released; });
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        CGImageRef image = CGImageCreate(2, 1, 8, 32, 8, space, kCGImageAlphaFirst | kCGBitmapByteOrder32Big, provider,
                                         nullptr, false, kCGRenderingIntentDefault);
        CGColorSpaceRelease(space);
        CGDataProviderRelease(provider);
        return image;
    };
    GWorldPtr page = WhiteSheet(40, 40);
    DrawCGImageToGWorld(makeImage(), page, CGRectMake(0, 0, 40, 20));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(Colour(page, 5, 30), Colour(page, 15, 25));
    EXPECT_EQ(PixelRed(Colour(page, 5, 30)), 220);
    EXPECT_EQ(PixelBlue(Colour(page, 35, 30)), 220);
    EXPECT_EQ(PixelRed(Colour(page, 35, 30)), 0);
    EXPECT_EQ(Colour(page, 20, 10), kWhite & ~kPixelAlphaMask);
    DrawCGImageToGWorld(makeImage(), nullptr, CGRectMake(0, 0, 40, 20));
    EXPECT_EQ(released, 2);
    DrawCGImageToGWorld(nullptr, page, CGRectMake(0, 0, 40, 20));
    myDisposeGWorld(page, false);
}

} // namespace editordrawing
