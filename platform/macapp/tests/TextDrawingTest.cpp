// The framework's text boxes: wrapped, justified and drawn over what the port holds, inside their rectangle.
#include "platform/macapp/TextDrawing_AC.h"

#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <gtest/gtest.h>

namespace {

// The background colour. A pixel that differs from it counts as ink, which also catches the
// blended edges of letters.
constexpr UInt32 kGreen = ARGBPixel(0xFF, 0, 0xFF, 0);

class TextDrawing : public ::testing::Test {
protected:
    TextDrawing() {
        const Rect bounds{0, 0, 100, 200};
        EXPECT_EQ(NewGWorld(&fWorld, 32, &bounds, nullptr, nullptr, 0), noErr);
        // The current port is saved before the switch, so the destructor can put it back. Font and
        // size are set after the switch, because they apply to the current port.
        GetGWorld(&fSaved, &fSavedDevice);
        SetGWorld(fWorld, nullptr);
        Fill(kGreen);
        TextFont(kFontIDMonaco);
        TextSize(12);
        fCharWidth = CharWidth('a');
        FontInfo info;
        GetFontInfo(&info);
        fLineHeight = info.ascent + info.descent + info.leading;
    }
    ~TextDrawing() override {
        // The saved port comes back first; otherwise the current port would be a world already
        // disposed of.
        SetGWorld(fSaved, fSavedDevice);
        DisposeGWorld(fWorld);
    }
    UInt32& At(int x, int y) {
        PixMapHandle pm = GetGWorldPixMap(fWorld);
        // Rows are stepped in bytes, since a row may be longer than its 200 pixels of 4 bytes.
        return reinterpret_cast<UInt32*>(GetPixBaseAddr(pm) + y * GetPixRowBytes(pm))[x];
    }
    void Fill(UInt32 v) {
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                At(x, y) = v;
    }
    // The rightmost inked column of the rows [top, bottom), or -1.
    int RightInk(int top, int bottom) {
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                if (At(x, y) != kGreen)
                    right = std::max(right, x);
        return right;
    }

    GWorldPtr fWorld = nullptr;
    CGrafPtr fSaved = nullptr;
    GDHandle fSavedDevice = nullptr;
    int fCharWidth = 0;
    int fLineHeight = 0;
};

TEST_F(TextDrawing, StringsWrapInTheirRectangleWithoutErasingIt) {
    // Room for 12 characters of a fixed-width font and two lines. "Sitting 12" takes 10, so
    // "pictures" goes to the second line.
    const CRect_AC area(10, 10, SInt16(10 + 12 * fCharWidth), SInt16(10 + 2 * fLineHeight));
    MADrawString(CStr255_AC("Sitting 12 pictures"), area, teCenter); // 19 characters: two lines
    EXPECT_GE(RightInk(area.top, area.top + fLineHeight), 0);
    EXPECT_GE(RightInk(area.top + fLineHeight, area.bottom), 0);
    EXPECT_EQ(At(area.left, area.bottom - 1), kGreen); // not erased
    // Nothing may be drawn outside the box.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (!area.Contains(Point{SInt16(y), SInt16(x)})) {
                ASSERT_EQ(At(x, y), kGreen) << x << "," << y;
            }
}

TEST_F(TextDrawing, TextBoxesTakeTheirJustification) {
    const CRect_AC area(10, 10, SInt16(10 + 12 * fCharWidth), SInt16(10 + fLineHeight));
    OldTextBox_AC("right", 5, area, teFlushRight);
    // The tolerance of 2 allows for the blank space beside a letter within its character width.
    EXPECT_NEAR(RightInk(area.top, area.bottom), area.right - 1, 2);
    // The box does not erase, so the ink of "right" would otherwise still be the rightmost.
    Fill(kGreen);
    OldTextBox_AC("left", 4, area, teFlushDefault);
    EXPECT_NEAR(RightInk(area.top, area.bottom), area.left + 4 * fCharWidth - 1, 2);
}

} // namespace
