// Text: font numbers and names, widths and metrics, and where the ink of a drawn line falls. Glyph shapes
// differ between font versions, so the tests hold to properties: widths add up, the pen moves by the width,
// the ink lies in the line's box and has the foreground colour.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/Fonts.h"

#include <cstring>
#include <string>

using namespace qdtest;

namespace {

struct Pascal {
    explicit Pascal(const std::string& s) {
        text[0] = UInt8(s.size());
        std::memcpy(text + 1, s.data(), s.size());
    }
    unsigned char text[256];
};

class Text : public ::testing::Test {
protected:
    Text() : w(200, 40), port(w) {
        w.fill(kWhite);
        TextFont(kFontIDHelvetica);
        TextSize(18);
        TextFace(normal);
        TextMode(srcOr);
        RGBColor black = kRGBBlack, white = kRGBWhite;
        RGBForeColor(&black);
        RGBBackColor(&white);
    }
    // The box of all pixels that are not white.
    Rect Ink() const {
        Rect box{32767, 32767, -32767, -32767};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (w.at(x, y) != kWhite) {
                    box.top = std::min<SInt16>(box.top, SInt16(y));
                    box.left = std::min<SInt16>(box.left, SInt16(x));
                    box.bottom = std::max<SInt16>(box.bottom, SInt16(y + 1));
                    box.right = std::max<SInt16>(box.right, SInt16(x + 1));
                }
        return box;
    }
    World w;
    CurrentPort port;
};

TEST(FontNames, ClassicNumbersAndInstalledFamilies) {
    struct Case {
        const char* name;
        SInt16 number;
    } cases[] = {{"Geneva", kFontIDGeneva},   {"Helvetica", kFontIDHelvetica}, {"times", kFontIDTimes},
                 {"Courier", kFontIDCourier}, {"Monaco", kFontIDMonaco},       {"No Such Font", systemFont}};
    for (const Case& c : cases) {
        SInt16 n = -1;
        GetFNum(Pascal(c.name).text, &n);
        EXPECT_EQ(n, c.number) << c.name;
    }
    Str255 name;
    GetFontName(kFontIDGeneva, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Geneva");
    // An installed family gets a number of its own that leads back to its name.
    SInt16 dejaVu = 0;
    GetFNum(Pascal("DejaVu Sans").text, &dejaVu);
    ASSERT_GE(dejaVu, 1024);
    GetFontName(dejaVu, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "DejaVu Sans");
    GetFontName(999, name);
    EXPECT_EQ(name[0], 0);
}

TEST_F(Text, WidthsAddUpAndFollowTheFace) {
    const SInt16 a = StringWidth(Pascal("Print").text);
    const SInt16 b = StringWidth(Pascal(" station").text);
    EXPECT_GT(a, 0);
    EXPECT_EQ(StringWidth(Pascal("Print station").text), a + b);
    EXPECT_EQ(TextWidth("xPrinty", 1, 5), a);
    TextFace(condense);
    EXPECT_EQ(StringWidth(Pascal("Print").text), a - 5); // one pixel less per character
    TextFace(bold);
    EXPECT_GT(StringWidth(Pascal("Print").text), a);
    TextFace(normal);
    TextSize(36);
    EXPECT_GT(StringWidth(Pascal("Print").text), a * 3 / 2);
    FontInfo info;
    GetFontInfo(&info);
    EXPECT_GT(info.ascent, 20);
    EXPECT_GT(info.descent, 3);
    EXPECT_GE(info.leading, 0);
    EXPECT_GT(info.widMax, 20);
}

TEST_F(Text, InkLiesInTheLineBoxInTheForegroundColour) {
    RGBColor red = kRGBRed;
    RGBForeColor(&red);
    const Pascal text("Hello, print");
    const SInt16 width = StringWidth(text.text);
    MoveTo(10, 28);
    DrawString(text.text);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 10 + width);
    EXPECT_EQ(pen.v, 28);
    FontInfo info;
    GetFontInfo(&info);
    const Rect ink = Ink();
    EXPECT_GE(ink.top, 28 - info.ascent);
    EXPECT_LE(ink.bottom, 28 + info.descent);
    EXPECT_GE(ink.left, 10 - 2);
    EXPECT_LE(ink.right, 10 + width + 2);
    EXPECT_GT(ink.right - ink.left, width * 3 / 4);
    int solid = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const UInt32 p = w.at(x, y);
            if (p == kWhite)
                continue;
            EXPECT_EQ(PixelRed(p), 0xFF) << x << "," << y; // anti-aliased red over white keeps full red
            EXPECT_EQ(PixelGreen(p), PixelBlue(p));
            solid += p == kRed;
        }
    EXPECT_GT(solid, 20);
}

TEST_F(Text, CopyModeFillsTheCellsAndHiddenPenDrawsNothing) {
    RGBColor grey{0x8000, 0x8000, 0x8000};
    RGBBackColor(&grey);
    TextMode(srcCopy);
    MoveTo(5, 20);
    DrawString(Pascal("ab").text);
    FontInfo info;
    GetFontInfo(&info);
    const int width = StringWidth(Pascal("ab").text);
    for (int y = 20 - info.ascent; y < 20 + info.descent; ++y)
        for (int x = 5; x < 5 + width; ++x)
            ASSERT_NE(w.at(x, y), kWhite) << x << "," << y; // every pixel of the cells: grey or ink
    w.fill(kWhite);
    TextMode(srcOr);
    HidePen();
    DrawString(Pascal("ab").text);
    ShowPen();
    EXPECT_EQ(Ink().right, -32767);
}

} // namespace
