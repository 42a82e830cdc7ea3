// A text styled in its settings window is drawn as set: the page the layout's preview draws is compared with one
// the test draws itself through FreeType from the same text and font (the family fontconfig gives for the font's
// name, weight and slant), placed by the justification on the first line of the text's box, with whole-pixel
// advances, condense and extend as one pixel less or more per character, the underline one pixel below the
// baseline, in the text's colour, and turned as set (90 degrees clockwise).
#include "foundation/OffscreenImages.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/testing/ScriptedColorPicker.h"
#include "station/editor/TextSettingsWindows.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/editor/tests/SettingsWindowActions.h"
#include "station/layout/TTextObject.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace editortest;

// The template's size in points is also the pixel size of the preview world and of both compared
// images, so the whole comparison rests on one point being one pixel, as at 72 to the inch.
constexpr int kPageWidth = 400, kPageHeight = 320;

// White by default, so a fresh vector of pixels is blank paper. The channels are int so that
// differences between two pixels can go negative.
struct RGB {
    int r = 255, g = 255, b = 255;
};

// An image of the test's own, white to start.
struct Image {
    int width, height;
    std::vector<RGB> pixels;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w * h)) {}
    // Rows lie one after another and nothing checks the range: callers keep x and y inside the
    // image, and only blend tests them.
    RGB& at(int x, int y) { return pixels[size_t(y * width + x)]; }
    const RGB& at(int x, int y) const { return pixels[size_t(y * width + x)]; }
    // Coverage c (0 to 255) of the colour over what is there.
    void blend(int x, int y, const RGB& colour, int c) {
        // A glyph's bitmap may reach past the box, so what falls outside is dropped here rather
        // than by the callers.
        if (x < 0 || y < 0 || x >= width || y >= height || c == 0)
            return;
        RGB& p = at(x, y);
        // Whole-number mixing, where c 0 keeps the pixel and a higher c moves it towards the
        // colour: black over white at c 128 gives 255 + (-32640 + 127) / 255 = 255 - 127 = 128.
        const auto mix = [c](int over, int under) { return under + ((over - under) * c + 127) / 255; };
        p = RGB{mix(colour.r, p.r), mix(colour.g, p.g), mix(colour.b, p.b)};
    }
};

// The page as the preview drew it.
Image FromWorld(GWorldPtr world) {
    Image image(kPageWidth, kPageHeight);
    PixMapHandle pm = GetGWorldPixMap(world);
    // Each row is found through the pixmap's own row bytes, because a row may be longer than four
    // bytes times the page's width.
    for (int y = 0; y < kPageHeight; ++y) {
        // Bytes alpha, red, green, blue.
        const auto* row = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm) + std::ptrdiff_t(y) * GetPixRowBytes(pm));
        for (int x = 0; x < kPageWidth; ++x)
            image.at(x, y) = RGB{row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    return image;
}

// Size is in pixels, style holds QuickDraw's style bits, and justification is 1 for centred, -1
// for right and anything else for left.
struct Reference {
    std::string family;
    int size;
    int style;
    RGB colour;
    int justification;
};

// The upright text drawn by the test into a box of the image through FreeType.
bool DrawReference(Image& image, const Rect& box, const std::string& text, const Reference& ref) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(ref.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (ref.style & bold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (ref.style & italic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before the match, since they fill in what the pattern leaves
    // open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    // Fontconfig answers with its nearest font when the family is missing, so a null match does
    // not reveal an absent family; the test checks the font pop-up for that.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    // The path still belongs to the match, which is why the match is destroyed only after
    // FT_New_Face has used it.
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The chain stops at the first failure and leaves the later handles null, which the clean-up
    // at the end relies on. A width of 0 makes FreeType use the height for both.
    bool drawn = FT_Init_FreeType(&library) == 0 &&
                 FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0 &&
                 FT_Set_Pixel_Sizes(face, 0, FT_UInt(ref.size)) == 0;
    FcPatternDestroy(match);
    if (drawn) {
        // Condense and extend together cancel out to 0.
        const int perCharacter = ((ref.style & condense) != 0 ? -1 : 0) + ((ref.style & extend) != 0 ? 1 : 0);
        const auto advanceOf = [&](unsigned char c) {
            // A character that cannot be loaded adds nothing to the width, matching the drawing
            // loop, which skips it without moving x.
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
                return 0;
            // Advances come in 64ths of a pixel and are rounded to the nearest whole one: 600
            // gives 632 >> 6 = 9.
            return int((face->glyph->advance.x + 32) >> 6) + perCharacter;
        };
        // The text is measured in a pass of its own, as centring and right justification need the
        // full width before the first glyph is placed.
        int width = 0;
        for (unsigned char c : text)
            width += advanceOf(c);
        const int room = box.right - box.left - width;
        // With a box 360 wide and a text of 200 the room is 160, so x starts 0, 80 or 160 pixels
        // in for left, centred or right.
        int x = box.left + (ref.justification == 1 ? room / 2 : ref.justification == -1 ? room : 0);
        const int start = x;
        // The ascender is rounded up to a whole pixel: 1430 64ths give 1493 >> 6 = 23.
        const int baseline = box.top + int((face->size->metrics.ascender + 63) >> 6);
        for (unsigned char c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            // The glyph slot is overwritten by the next load, so the bitmap is blended before
            // moving on. Its top is counted upwards from the baseline and is therefore subtracted.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column)
                    image.blend(x + face->glyph->bitmap_left + int(column),
                                baseline - face->glyph->bitmap_top + int(row), ref.colour,
                                bitmap.buffer[row * unsigned(bitmap.pitch) + column]);
            // This must stay the same sum as in advanceOf, or the glyphs would no longer fill the
            // measured width that the justification and underline use.
            x += int((face->glyph->advance.x + 32) >> 6) + perCharacter;
        }
        if ((ref.style & underline) != 0)
            for (int h = start; h < start + width; ++h)
                image.blend(h, baseline + 1, ref.colour, 255);
    }
    // The face goes before the library that owns it.
    if (face != nullptr)
        FT_Done_Face(face);
    if (library != nullptr)
        FT_Done_FreeType(library);
    return drawn;
}

// The image turned clockwise by the angle (0, 90, 180 or 270).
Image Turned(const Image& upright, int degrees) {
    if (degrees == 180) {
        Image out(upright.width, upright.height);
        for (int y = 0; y < upright.height; ++y)
            for (int x = 0; x < upright.width; ++x)
                out.at(upright.width - 1 - x, upright.height - 1 - y) = upright.at(x, y);
        return out;
    }
    // Any other angle, 0 included, gives back an unturned copy.
    if (degrees != 90 && degrees != 270)
        return upright;
    // A quarter turn swaps the sides. From a 300 x 60 image, the pixel at (0, 0) goes to (59, 0)
    // at 90 degrees and to (0, 299) at 270.
    Image out(upright.height, upright.width);
    for (int y = 0; y < upright.height; ++y)
        for (int x = 0; x < upright.width; ++x)
            if (degrees == 90)
                out.at(upright.height - 1 - y, x) = upright.at(x, y);
            else
                out.at(y, upright.width - 1 - x) = upright.at(x, y);
    return out;
}

// Testing the lowest channel lets pure red count as ink through its green and blue, while the
// faintest edge pixels do not count.
bool IsInk(const RGB& p) {
    return std::min({p.r, p.g, p.b}) < 235;
}

class TextRendering : public LayoutEditor {
protected:
    ScopedScriptedColorPicker fPicker;
};

TEST_F(TextRendering, TheTextIsDrawnInTheFontSizeColourStyleJustificationAndTurnSet) {
    // Most settings appear twice, as the control to operate and as the value the reference uses,
    // and the two must agree: rotation item 3 goes with 180 degrees, for example.
    struct Case {
        const char* family;
        SInt16 sizeItem; // of the size pop-up
        int size;
        std::vector<const char*> styleBoxes;
        int style;
        RGBColor colour;
        const char* justification;
        int justify;
        SInt16 rotationItem;
        int degrees;
    };
    const std::vector<Case> cases = {
        {"DejaVu Sans", 8, 24, {}, 0, {0, 0, 0}, "jlft", 0, 1, 0},
        {"DejaVu Serif", 9, 28, {"Bold"}, bold, {0xFFFF, 0, 0}, "jcen", 1, 1, 0},
        {"Liberation Sans", 7, 18, {"Ital"}, italic, {0, 0, 0xFFFF}, "jrgt", -1, 1, 0},
        {"Liberation Mono", 7, 18, {"Ulin"}, underline, {0, 0x8000, 0}, "jlft", 0, 2, 90},
        {"DejaVu Sans", 8, 24, {"Bold", "Ital"}, bold | italic, {0x8000, 0, 0x8000}, "jcen", 1, 3, 180},
        {"Liberation Serif", 9, 28, {"Cond"}, condense, {0, 0, 0}, "jrgt", -1, 4, 270},
        {"DejaVu Sans Mono", 6, 14, {"Xten"}, extend, {0xC000, 0x6000, 0}, "jlft", 0, 1, 0},
    };
    // Plain ASCII, because DrawReference passes each byte to FreeType as a character code.
    const std::string sample = "Pq Studio 42";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " turned " + std::to_string(c.degrees));
        // Upright texts lie in a wide box, turned ones in a tall one.
        const bool quarter = c.degrees == 90 || c.degrees == 270;
        const CLongRect_AC bounds = quarter ? Points(150, 10, 210, 310) : Points(20, 40, 380, 100);
        TDesignWindow* editor = NewEditor(kTmpl, kPageWidth, kPageHeight);
        TLayoutView& view = ViewOf(editor);
        TTextObject* text = TTextObject::New(bounds);
        text->fText = CStr255_AC(sample.c_str());
        view.AddObject(text);
        view.SelectAll(false);
        Click(view, quarter ? 180 : 200, quarter ? 150 : 70);
        TWindow* window = view.GetObjectSettingsWindow();
        ASSERT_NE(window, nullptr);
        auto* fonts = dynamic_cast<TPopup*>(window->FindSubView(ControlCode("PUFN")));
        ASSERT_NE(fonts, nullptr);
        SInt16 fontItem = 0;
        // The search starts after item 3, which stands for no font, and ends at the first match; 0
        // means the family was not found.
        for (SInt16 item = 4; item <= fonts->CountItems() && fontItem == 0; ++item) {
            CStr255_AC name;
            fonts->GetItemText(item, name);
            if (name.ToString() == c.family)
                fontItem = item;
        }
        ASSERT_NE(fontItem, 0) << "the pop-up lists the installed family";
        Choose(*window, "PUFN", fontItem);
        Choose(*window, "PUSZ", c.sizeItem);
        for (const char* box : c.styleBoxes)
            Hit(*window, box);
        // The colour has to be set before the button is pressed, since the press is what asks for
        // it.
        fPicker->answer(c.colour);
        Press(*window, "clor");
        Hit(*window, c.justification);
        Choose(*window, "rota", c.rotationItem);
        Press(*window, "appl");
        // Stops here if the pop-up item did not give the expected size, as the pixel comparison
        // would then mean nothing.
        ASSERT_EQ(text->fTextInfo.size, c.size);

        // The layout's preview of the text on a white page.
        text->SetConstants();
        const Rect page{0, 0, kPageHeight, kPageWidth};
        GWorldPtr world = myNewGWorld(&page);
        ASSERT_NE(world, nullptr);
        {
            KeptGWorld saved;
            SetGWorld(world, nullptr);
            const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
            // The reference starts white, so the world is erased to white as well; otherwise its
            // background would count as differing.
            RGBBackColor(&white);
            EraseRect(&page);
        }
        text->Draw4Preview(world);
        const Image drawn = FromWorld(world);
        myDisposeGWorld(world, false);

        // The test's own drawing of the same text and font.
        const Rect box = text->GetPlacementRect(72);
        const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
        // The reference is drawn upright and turned afterwards, so for a quarter turn the sides
        // are swapped first: a 60 x 300 box needs a 300 x 60 image.
        Image upright(quarter ? boxHeight : boxWidth, quarter ? boxWidth : boxHeight);
        // QuickDraw's 16-bit channels are cut to their high byte, so 0xC000 becomes 192.
        const Reference ref{c.family, c.size, c.style, RGB{c.colour.red >> 8, c.colour.green >> 8, c.colour.blue >> 8},
                            c.justify};
        ASSERT_TRUE(DrawReference(upright, Rect{0, 0, SInt16(upright.height), SInt16(upright.width)}, sample, ref));
        const Image turned = Turned(upright, c.degrees);
        Image expected(kPageWidth, kPageHeight);
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.width; ++x)
                expected.at(box.left + x, box.top + y) = turned.at(x, y);

        int ink = 0, differing = 0, darkest = 255 * 3;
        RGB darkestPixel;
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                const RGB& a = drawn.at(x, y);
                const RGB& b = expected.at(x, y);
                // Ink is counted in the reference, not the preview, so a blank preview cannot
                // lower the number it is measured against.
                ink += IsInk(b) ? 1 : 0;
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 24)
                    ++differing;
                if (a.r + a.g + a.b < darkest)
                    darkest = a.r + a.g + a.b, darkestPixel = a;
            }
        // Without this a blank reference and a blank preview would agree, with 0 differing pixels
        // out of 0.
        EXPECT_GT(ink, 200) << "the reference holds the text";
        // Up to a fiftieth of the ink may differ, 20 pixels for 1000 of ink, and a pixel differs
        // once one channel is more than 24 off.
        EXPECT_LE(differing, ink / 50) << differing << " of " << ink << " pixels differ";
        // Edge pixels are mixed with white, so the darkest one should carry the text's full
        // colour. This checks the preview against the colour set, independently of the reference.
        EXPECT_NEAR(darkestPixel.r, c.colour.red >> 8, 8);
        EXPECT_NEAR(darkestPixel.g, c.colour.green >> 8, 8);
        EXPECT_NEAR(darkestPixel.b, c.colour.blue >> 8, 8);
        CloseUnchanged(editor);
    }
}

} // namespace
