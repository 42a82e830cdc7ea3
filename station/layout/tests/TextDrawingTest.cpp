// Background colours and texts drawn into previews and print pages: their rectangles, the upright and the turned
// texts, the copy of a turned text's own colour into the page, and a page at 300 dpi saved as a PNG file for a
// person to look at ($NELV_DUMP_DIR, else the build tree's test-output folder: layout-text-page-300dpi.png).
#include "cmake/TestPaths.h"
#include "station/layout/TBackColorObject.h"
#include "station/layout/TEditTextObject.h"
#include "station/layout/TStampObject.h"
#include "station/layout/TTextObject.h"

#include "foundation/OffscreenImages.h"
#include "foundation/tests/FoundationTestSupport.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/quickdraw/QDTesting.h"
#include "station/layout/tests/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using layouttest::kPoint;

// An offscreen freed at the end of the scope.
struct Offscreen {
    Offscreen(SInt16 width, SInt16 height) {
        const Rect r{0, 0, height, width};
        world = myNewGWorld(&r);
    }
    ~Offscreen() { myDisposeGWorld(world, false); }
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    GWorldPtr world = nullptr;
};

// The pixels of an offscreen, locked while the reader lives.
class Pixels {
public:
    explicit Pixels(GWorldPtr world) : fLocked(world) { EXPECT_TRUE(fLocked.ok); }
    UInt32 at(int h, int v) const { return GWorldInfoRow(fLocked.info, v)[h]; }

private:
    LockedGWorldInfo fLocked;
};

UInt32 pixelAt(GWorldPtr world, int h, int v) {
    return Pixels(world).at(h, v);
}

// The stored value of a colour, as drawing leaves it in a pixel.
UInt32 storedPixel(const RGBColor& color) {
    Offscreen one(1, 1);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(one.world, nullptr);
    SetCPixel(0, 0, &color);
    SetGWorld(port, device);
    return pixelAt(one.world, 0, 0);
}

// Text object placed at (left, top) inches, width by height inches.
std::unique_ptr<TTextObject> textAt(float left, float top, float width, float height, SInt16 rotation,
                                    const char* text) {
    std::unique_ptr<TTextObject> object(TTextObject::New(CLongRect_AC()));
    object->fLeft = left;
    object->fTop = top;
    object->fWidth = width;
    object->fHeight = height;
    object->fRotation = rotation;
    object->fText = text;
    object->fTextInfo = tTextInfo{0, 0, 0, 18, 21, 1, 1};
    return object;
}

class TextDrawing : public FoundationTest {};

TEST_F(TextDrawing, BackgroundColoursPaintTheirPrintAndPreviewRectangles) {
    std::unique_ptr<TBackColorObject> colour(TBackColorObject::New(CLongRect_AC()));
    colour->fLeft = 1;
    colour->fTop = 1;
    colour->fWidth = 2;
    colour->fHeight = 1;
    colour->fColor = RGBColor{0, 0x8000, 0xFFFF};
    const Rect print = colour->GetPrintRect(300);
    EXPECT_EQ(CRect_AC(print), CRect_AC(300, 300, 901, 601)); // right and bottom get the extra half pixel
    EXPECT_EQ(CRect_AC(colour->GetPreviewRect()), CRect_AC(72, 72, 216, 144));

    Offscreen page(1000, 700);
    EXPECT_TRUE(colour->Draw4Printing(page.world, 300, nullptr));
    const UInt32 painted = storedPixel(colour->fColor);
    const UInt32 white = storedPixel(RGBColor{65535, 65535, 65535});
    EXPECT_EQ(pixelAt(page.world, 300, 300), painted);
    EXPECT_EQ(pixelAt(page.world, 900, 600), painted);
    EXPECT_EQ(pixelAt(page.world, 299, 300), white);
    EXPECT_EQ(pixelAt(page.world, 901, 600), white);
    EXPECT_EQ(pixelAt(page.world, 900, 601), white);

    Offscreen preview(300, 200);
    colour->Draw4Preview(preview.world);
    EXPECT_EQ(pixelAt(preview.world, 72, 72), painted);
    EXPECT_EQ(pixelAt(preview.world, 215, 143), painted);
    EXPECT_EQ(pixelAt(preview.world, 216, 143), white);
    // The foreground is black again, and the current port is the one before.
    RGBColor fore;
    GetForeColor(&fore);
    EXPECT_EQ(fore.red + fore.green + fore.blue, 0);
}

TEST_F(TextDrawing, OnlyQuarterTurnsGoThroughTheTextOffscreen) {
    Offscreen page(600, 600);
    for (SInt16 rotation : {0, 3, 45, 360}) {
        auto text = textAt(0.5f, 0.5f, 2, 1, rotation, "Upright");
        EXPECT_TRUE(text->Draw4Printing(page.world, 150, nullptr));
        text->Draw4Preview(page.world);
        EXPECT_EQ(text->GetTextOffscreen(), nullptr) << rotation;
    }
    for (SInt16 rotation : {90, 180, 270}) {
        auto text = textAt(0.5f, 0.5f, 2, 1, rotation, "Turned");
        text->Draw4Preview(page.world);
        GWorldPtr first = text->GetTextOffscreen();
        ASSERT_NE(first, nullptr) << rotation;
        const Rect r = myGetPortRect(first);
        EXPECT_EQ(r.right, 144) << rotation; // 2 by 1 inches at 72 dpi
        EXPECT_EQ(r.bottom, 72) << rotation;
        text->Draw4Preview(page.world);
        EXPECT_EQ(text->GetTextOffscreen(), first) << rotation; // kept for the next preview
        EXPECT_TRUE(text->Draw4Printing(page.world, 300, nullptr));
        EXPECT_EQ(myGetPortRect(text->GetTextOffscreen()).right, 600) << rotation; // rebuilt for the print
        std::unique_ptr<TTextObject> copy(text->Clone());
        EXPECT_EQ(copy->GetTextOffscreen(), nullptr);
        EXPECT_EQ(copy->fText, text->fText);
    }
}

TEST_F(TextDrawing, WithoutAnOffscreenATurnedTextIsNotDrawnAndNothingIsLeftBehind) {
    Offscreen page(300, 300);
    const int alive = qdtesting::LiveGWorldCount();
    for (int successes : {0, 1}) { // the text offscreen, then the upright one of a quarter turn
        auto text = textAt(0.5f, 0.5f, 1, 1, 90, "No room");
        qdtesting::FailNewGWorldAfter(successes);
        EXPECT_TRUE(text->Draw4Printing(page.world, 72, nullptr)) << successes;
        qdtesting::FailNewGWorldAfter(-1);
        alerts->clear(); // the offscreen helper reports the failure itself
        text.reset();
        EXPECT_EQ(qdtesting::LiveGWorldCount(), alive) << successes;
    }
    const UInt32 white = storedPixel(RGBColor{65535, 65535, 65535});
    const Pixels pixels(page.world);
    for (int v = 0; v < 300; ++v)
        for (int h = 0; h < 300; ++h)
            ASSERT_EQ(pixels.at(h, v), white) << h << "," << v;
}

TEST_F(TextDrawing, PrintsFitAnUprightTextIntoItsRectangleAndPreviewsDoNot) {
    // At 72 dpi the print and the preview use the same rectangle and size; they differ only by the fitting.
    auto drawBoth = [](const char* string, bool& same, bool& blended) {
        auto text = textAt(0.25f, 0.25f, 1.5f, 0.3f, 0, string);
        Offscreen printed(200, 60), previewed(200, 60);
        EXPECT_TRUE(text->Draw4Printing(printed.world, 72, nullptr));
        text->Draw4Preview(previewed.world);
        const UInt32 black = storedPixel(RGBColor{0, 0, 0});
        const UInt32 white = storedPixel(RGBColor{65535, 65535, 65535});
        const Pixels a(printed.world), b(previewed.world);
        same = true;
        blended = false;
        for (int v = 0; v < 60; ++v)
            for (int h = 0; h < 200; ++h) {
                same = same && a.at(h, v) == b.at(h, v);
                blended = blended || (a.at(h, v) != black && a.at(h, v) != white);
            }
    };
    bool same = false, blended = false;
    drawBoth("Fits", same, blended);
    EXPECT_TRUE(same);
    EXPECT_TRUE(blended); // drawn straight into the page, edges and all
    drawBoth("A caption far too long for its narrow frame", same, blended);
    EXPECT_FALSE(same);
}

// The layout editor draws each kind's editor string at the view's scaling factor: the editable text its own text
// (not its predefined string), the database field "Database Field n", the stamp its sample text; twice the factor
// gives larger letters. A turned text goes through its offscreen, which invalidating rebuilds when the view
// rectangle's size changed.
TEST_F(TextDrawing, TheEditorDrawsEachKindsStringAtTheViewsScale) {
    const auto drawn = [](TBaseTextObject& object, const Rect& rect, Float32 factor) {
        auto sheet = std::make_unique<Offscreen>(240, 120);
        const Rect all{0, 0, 120, 240};
        const RGBColor white{65535, 65535, 65535};
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        SetGWorld(sheet->world, nullptr);
        RGBForeColor(&white);
        PaintRect(&all);
        SetGWorld(port, device);
        if (auto* stamp = dynamic_cast<TStampObject*>(&object))
            stamp->DrawContentInto(sheet->world, rect, factor);
        else
            static_cast<TTextObject&>(object).DrawContentInto(sheet->world, rect, factor);
        return sheet;
    };
    const auto same = [](GWorldPtr a, GWorldPtr b) {
        const Pixels pa(a), pb(b);
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 240; ++h)
                if (pa.at(h, v) != pb.at(h, v))
                    return false;
        return true;
    };
    const auto darkPixels = [](GWorldPtr world) {
        const Pixels p(world);
        int n = 0;
        for (int v = 0; v < 120; ++v)
            for (int h = 0; h < 240; ++h)
                n += PixelRed(p.at(h, v)) < 128 ? 1 : 0;
        return n;
    };
    const Rect rect{10, 10, 60, 230};
    auto plain = textAt(0, 0, 3, 1, 0, "Hello");
    plain->fTextInfo = tTextInfo{0, 0, 0, 14, 3, 0, 0};
    const auto reference = [&](const char* string) {
        plain->fText = string;
        return drawn(*plain, rect, 1);
    };

    TEditTextObject editable;
    editable.fText = "Hello";
    editable.fStringNumber = 4;
    editable.fTextInfo = plain->fTextInfo;
    EXPECT_TRUE(same(drawn(editable, rect, 1)->world, reference("Hello")->world));
    TDatabaseObject field;
    field.fStringNumber = 5;
    field.fTextInfo = plain->fTextInfo;
    EXPECT_TRUE(same(drawn(field, rect, 1)->world, reference("Database Field 5")->world));
    TStampObject stamp;
    stamp.fTextInfo = plain->fTextInfo;
    EXPECT_TRUE(
        same(drawn(stamp, rect, 1)->world, reference(stamp.GetStringToDrawForPreview().ToString().c_str())->world));
    EXPECT_GT(darkPixels(reference("Hello")->world), 0);

    plain->fText = "Hi";
    const Rect wide{10, 10, 110, 230};
    EXPECT_GT(darkPixels(drawn(*plain, wide, 2)->world), darkPixels(drawn(*plain, wide, 1)->world) * 2);

    // Turned a quarter: the offscreen has the view rectangle's size; invalidating after the view grew rebuilds it.
    plain->fRotation = 90;
    plain->DisposeTextOffscreen();
    const Rect tall{10, 10, 110, 40};
    EXPECT_GT(darkPixels(drawn(*plain, tall, 1)->world), 0);
    ASSERT_NE(plain->GetTextOffscreen(), nullptr);
    EXPECT_EQ(myGetPortRect(plain->GetTextOffscreen()).bottom, 100);
    const Rect grown = plain->InvalidateForEditor(Rect{10, 10, 90, 40}, 1);
    EXPECT_EQ(myGetPortRect(plain->GetTextOffscreen()).bottom, 80);
    EXPECT_EQ(grown.top, 7);
    EXPECT_EQ(grown.left, 7);
    EXPECT_EQ(grown.bottom, 93);
    EXPECT_EQ(grown.right, 43);
    GWorldPtr kept = plain->GetTextOffscreen();
    plain->InvalidateForEditor(Rect{10, 10, 90, 40}, 1);
    EXPECT_EQ(plain->GetTextOffscreen(), kept) << "the same size keeps the offscreen";
}

TEST_F(TextDrawing, ATurnedTextCopiesExactlyItsColourIntoThePageAndKeepsEveryPixel) {
    // Underscores at the bottom right of a right-justified text become its top-left corner when turned by 180
    // degrees; among a few heights one puts a text pixel at (1, 1) of the text offscreen. The page must receive that
    // pixel (an earlier copy learnt the key colour by overwriting it), and no pixel of another colour.
    const RGBColor red{0xC000, 0x1000, 0x2000};
    const UInt32 key = storedPixel(red);
    const RGBColor grey{0x9000, 0x9000, 0x9000};
    bool cornerTried = false;
    for (int height = 20; height <= 40 && !cornerTried; ++height) {
        auto text = textAt(0.1f, 0.1f, 1.0f, float(height) / 100.0f, 180, "____");
        text->fTextInfo = tTextInfo{red.red, red.green, red.blue, 24, 21, 0, -1};
        Offscreen page(130, 60);
        const Rect all{0, 0, 60, 130};
        CGrafPtr port;
        GDHandle device;
        GetGWorld(&port, &device);
        SetGWorld(page.world, nullptr);
        RGBForeColor(&grey);
        PaintRect(&all);
        SetGWorld(port, device);
        const UInt32 background = pixelAt(page.world, 0, 0);

        ASSERT_TRUE(text->Draw4Printing(page.world, 100, nullptr));
        GWorldPtr own = text->GetTextOffscreen();
        ASSERT_NE(own, nullptr);
        const Rect rect = text->GetPlacementRect(100);
        long copied = 0, keyInOwn = 0;
        const Pixels ownPixels(own), pagePixels(page.world);
        for (int v = rect.top; v < rect.bottom; ++v)
            for (int h = rect.left; h < rect.right; ++h) {
                const UInt32 source = ownPixels.at(h - rect.left, v - rect.top);
                const UInt32 onPage = pagePixels.at(h, v);
                keyInOwn += source == key;
                ASSERT_EQ(onPage, source == key ? key : background) << h << "," << v;
                copied += onPage == key;
            }
        EXPECT_EQ(copied, keyInOwn);
        if (ownPixels.at(1, 1) == key) {
            cornerTried = true;
            EXPECT_EQ(pagePixels.at(rect.left + 1, rect.top + 1), key);
        }
    }
    EXPECT_TRUE(cornerTried) << "no height put a text pixel at (1, 1)";
}

TEST_F(TextDrawing, APageWithABackgroundAndTextsInEachRotationIsSavedAt300Dpi) {
    // A 4 by 6 inch page at 300 dpi: a pale background over the whole page, a darker band, and one text in each
    // rotation.
    Offscreen page(1200, 1800);
    ASSERT_NE(page.world, nullptr);
    std::unique_ptr<TBackColorObject> back(TBackColorObject::New(CLongRect_AC()));
    back->fWidth = 4;
    back->fHeight = 6;
    back->fColor = RGBColor{0xF000, 0xF4F4, 0xFFFF};
    std::unique_ptr<TBackColorObject> band(TBackColorObject::New(CLongRect_AC()));
    band->fLeft = 0.25f;
    band->fTop = 0.25f;
    band->fWidth = 3.5f;
    band->fHeight = 0.75f;
    band->fColor = RGBColor{0x2000, 0x4000, 0x8000};
    EXPECT_TRUE(back->Draw4Printing(page.world, 300, nullptr));
    EXPECT_TRUE(band->Draw4Printing(page.world, 300, nullptr));

    auto upright = textAt(0.35f, 0.35f, 3.3f, 0.55f, 0, "Upright caption");
    upright->fTextInfo = tTextInfo{0xFFFF, 0xFFFF, 0xFFFF, 28, 21, 1, 1};
    auto turned90 = textAt(0.25f, 1.25f, 0.75f, 4.0f, 90, "Turned 90 degrees");
    turned90->fTextInfo = tTextInfo{0xC000, 0, 0, 24, 21, 0, 1};
    auto turned180 = textAt(1.25f, 5.0f, 2.5f, 0.75f, 180, "Turned 180 degrees");
    turned180->fTextInfo = tTextInfo{0, 0x8000, 0, 24, 21, 2, 1};
    auto turned270 = textAt(3.0f, 1.25f, 0.75f, 4.0f, 270, "Turned 270 degrees");
    turned270->fTextInfo = tTextInfo{0, 0, 0xC000, 24, 20, 0, 1};
    for (TTextObject* text : {upright.get(), turned90.get(), turned180.get(), turned270.get()})
        EXPECT_TRUE(text->Draw4Printing(page.world, 300, nullptr));

    std::filesystem::path folder;
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        folder = dir;
    else
        folder = std::filesystem::path(NELV_TEST_HOME).parent_path() / "test-output";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "layout-text-page-300dpi.png";
    imaging::ImageWriteOptions options;
    options.dpi = 300;
    ASSERT_EQ(imaging::WriteImageFile(file, page.world, imaging::ImageFileFormat::png, options), noErr);
    std::printf("page written to %s\n", file.c_str());

    // Each text left pixels of its own colour inside its rectangle, and none outside the page's band and texts.
    auto count = [&](const TTextObject& text) {
        const Rect r = text.GetPlacementRect(300);
        const UInt32 key = storedPixel(RGBColor{text.fTextInfo.red, text.fTextInfo.green, text.fTextInfo.blue});
        long n = 0;
        const Pixels pixels(page.world);
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                n += pixels.at(h, v) == key;
        return n;
    };
    EXPECT_GT(count(*turned90), 100);
    EXPECT_GT(count(*turned180), 100);
    EXPECT_GT(count(*turned270), 100);
    EXPECT_GT(count(*upright), 100);
    // A turned-by-90 text is taller than wide: its pixels spread over more rows than columns.
    const Rect r = turned90->GetPlacementRect(300);
    const UInt32 key = storedPixel(RGBColor{0xC000, 0, 0});
    int top = r.bottom, bottom = r.top, left = r.right, right = r.left;
    const Pixels pixels(page.world);
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h)
            if (pixels.at(h, v) == key) {
                top = std::min(top, v);
                bottom = std::max(bottom, v);
                left = std::min(left, h);
                right = std::max(right, h);
            }
    EXPECT_GT(bottom - top, 3 * (right - left));
}

} // namespace
