// Text boxes and truncation, measured in a fixed-pitch font so that every line break and cut can be predicted
// from the width of one character: where lines break, how they are justified, that the box is erased (or not,
// for the framework's form), that nothing is drawn outside the box, and where the ellipsis goes.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/TextUtils.h"

#include <cstring>
#include <string>

using namespace qdtest;

namespace {

class TextBoxes : public ::testing::Test {
protected:
    TextBoxes() : w(200, 120), port(w) {
        w.fill(kGreen);
        RGBColor black = kRGBBlack, white = kRGBWhite;
        RGBForeColor(&black);
        RGBBackColor(&white);
        PenNormal();
        TextFont(kFontIDMonaco);
        TextSize(12);
        TextFace(normal);
        cw = CharWidth('a');
        GetFontInfo(&info);
        lineHeight = info.ascent + info.descent + info.leading;
    }

    // The ink (pixels neither green nor white) of the rows [top, bottom): leftmost and rightmost columns.
    struct Ink {
        int left = 10000, right = -1;
        bool any() const { return right >= 0; }
    };
    Ink InkIn(int top, int bottom) const {
        Ink ink;
        for (int y = std::max(top, 0); y < std::min(bottom, 120); ++y)
            for (int x = 0; x < 200; ++x)
                if (w.at(x, y) != kGreen && w.at(x, y) != kWhite) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                }
        return ink;
    }
    Ink Line(const Rect& box, int n) const { return InkIn(box.top + n * lineHeight, box.top + (n + 1) * lineHeight); }

    World w;
    CurrentPort port;
    int cw = 0;
    FontInfo info{};
    int lineHeight = 0;
};

TEST_F(TextBoxes, LinesBreakAtSpacesAndLongWordsBetweenCharacters) {
    ASSERT_GT(cw, 0);
    ASSERT_EQ(CharWidth('W'), cw) << "a fixed-pitch font is needed";
    const Rect box = R(10, 10, 10 + 10 * cw, 110);
    // "aaaa bbbb" is nine characters and fits ten; "cccc" goes to the second line; the twelve-character word
    // fills the third line with ten and leaves two for the fourth.
    const char* text = "aaaa bbbb cccc dddddddddddd";
    TextBox(text, SInt32(std::strlen(text)), &box, teFlushDefault);
    const Ink l0 = Line(box, 0), l1 = Line(box, 1), l2 = Line(box, 2), l3 = Line(box, 3), l4 = Line(box, 4);
    ASSERT_TRUE(l0.any() && l1.any() && l2.any() && l3.any());
    EXPECT_FALSE(l4.any());
    EXPECT_NEAR(l0.right, box.left + 9 * cw, 2);
    EXPECT_NEAR(l1.right, box.left + 4 * cw, 2);
    EXPECT_NEAR(l2.right, box.left + 10 * cw, 2);
    EXPECT_NEAR(l3.right, box.left + 2 * cw, 2);
    EXPECT_LE(l0.left, box.left + 2);
    // TextBox erased the box: white inside, green outside.
    EXPECT_EQ(w.at(box.right - 1, box.bottom - 1), kWhite);
    EXPECT_EQ(w.at(box.right, box.bottom - 1), kGreen);
}

TEST_F(TextBoxes, JustificationPlacesEachLine) {
    struct Case {
        SInt16 just;
        int expectedLeft; // of the ink of "abcd" in a box 10 characters wide, in characters
    };
    for (const Case c : {Case{teFlushDefault, 0}, Case{teCenter, 3}, Case{teFlushRight, 6}, Case{SInt16(7), 0}}) {
        w.fill(kGreen);
        const Rect box = R(20, 10, 20 + 10 * cw, 10 + lineHeight);
        TextBox("abcd  ", 6, &box, c.just); // trailing spaces do not count
        const Ink ink = Line(box, 0);
        ASSERT_TRUE(ink.any()) << c.just;
        EXPECT_NEAR(ink.left, box.left + c.expectedLeft * cw, 2) << c.just;
        EXPECT_NEAR(ink.right, box.left + (c.expectedLeft + 4) * cw, 2) << c.just;
    }
}

TEST_F(TextBoxes, ReturnsStartLinesAndDrawingStaysInTheBox) {
    const Rect box = R(30, 20, 30 + 20 * cw, 20 + 2 * lineHeight);
    const char* text = "one\rtwo\r\nthree\nfour five six";
    qd::DrawTextBox(text, SInt32(std::strlen(text)), &box, teFlushDefault, false);
    EXPECT_NEAR(Line(box, 0).right, box.left + 3 * cw, 2);
    EXPECT_NEAR(Line(box, 1).right, box.left + 3 * cw, 2);
    // Lines three and four lie below the box and are clipped away; without the erase the box stays green.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            if (!(y >= box.top && y < box.bottom && x >= box.left && x < box.right)) {
                ASSERT_EQ(w.at(x, y), kGreen) << x << "," << y;
            }
    EXPECT_EQ(w.at(box.right - 1, box.top), kGreen);
    // The pen and the clip are as they were.
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 0);
    PaintRect(&box);
    EXPECT_EQ(w.at(box.right - 1, box.bottom - 1), kBlack);
}

TEST_F(TextBoxes, TruncationPutsTheEllipsisAtTheEndOrTheMiddle) {
    ASSERT_EQ(CharWidth(0xC9), cw);
    struct Case {
        const char* text;
        int widthInChars;
        SInt16 where;
        const char* expected; // '~' stands for the ellipsis
        SInt16 result;
    };
    const Case cases[] = {
        {"abcdefghij", 10, truncEnd, "abcdefghij", notTruncated},
        {"abcdefghij", 5, truncEnd, "abcd~", truncated},
        {"abcdefghij", 5, truncMiddle, "ab~ij", truncated},
        {"abcdefghij", 6, truncMiddle, "abc~ij", truncated},
        {"abcdefghij", 1, truncEnd, "~", truncated},
        {"abcdefghij", 0, truncEnd, "", truncated},
        {"", 0, truncEnd, "", notTruncated},
    };
    for (const Case& c : cases) {
        Str255 s;
        s[0] = UInt8(std::strlen(c.text));
        std::memcpy(s + 1, c.text, s[0]);
        EXPECT_EQ(TruncString(SInt16(c.widthInChars * cw), s, c.where), c.result) << c.text << " " << c.widthInChars;
        std::string got(reinterpret_cast<const char*>(s + 1), s[0]);
        for (char& ch : got)
            if (static_cast<unsigned char>(ch) == 0xC9)
                ch = '~';
        EXPECT_EQ(got, c.expected) << c.text << " " << c.widthInChars;
    }
    Str255 s = "\x03"
               "abc";
    EXPECT_EQ(TruncString(-1, s, truncEnd), truncErr);
    EXPECT_EQ(TruncString(10, nullptr, truncEnd), truncErr);
    SInt16 length = 3;
    char buffer[] = "xyz";
    EXPECT_EQ(TruncText(SInt16(2 * cw), buffer, &length, truncEnd), truncated);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(buffer[0], 'x');
}

} // namespace

namespace {

// A UTF-8 text is measured, drawn and cut by its letters, Mac OS Roman or not: "Łódź" is four characters wide, its
// Ł is drawn as itself (not as the '^' Mac OS Roman would put for it), and a cut falls between letters.
TEST_F(TextBoxes, UTF8TextKeepsItsLettersAndIsCutBetweenThem) {
    ASSERT_GT(cw, 0);
    EXPECT_EQ(UTF8TextWidth("\xC5\x81\xC3\xB3"
                            "d\xC5\xBA"),
              4 * cw);
    auto inkOf = [this](const char* utf8) {
        w.fill(kGreen);
        MoveTo(10, 30);
        DrawUTF8Text(utf8);
        std::string ink;
        for (int y = 10; y < 40; ++y)
            for (int x = 10; x < 10 + cw; ++x)
                ink += w.at(x, y) == kGreen ? '.' : '#';
        return ink;
    };
    EXPECT_NE(inkOf("\xC5\x81"), inkOf("^"));
    EXPECT_NE(inkOf("\xC5\x81"), inkOf("L")) << "the stroke of the \xC5\x81 is missing";

    struct Case {
        const char* text;
        int widthInChars;
        SInt16 where;
        const char* expected;
        SInt16 result;
    };
    const Case cases[] = {
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         4, truncEnd,
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         notTruncated},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA 1",
         4, truncEnd,
         "\xC5\x81\xC3\xB3"
         "d\xE2\x80\xA6",
         truncated},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA 1",
         4, truncMiddle,
         "\xC5\x81\xC3\xB3\xE2\x80\xA6"
         "1",
         truncated},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         0, truncEnd, "", truncated},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TruncUTF8Text(SInt16(c.widthInChars * cw), text, c.where), c.result) << c.text;
        EXPECT_EQ(text, c.expected) << c.text << " " << c.widthInChars;
    }
    std::string text = "abc";
    EXPECT_EQ(TruncUTF8Text(-1, text, truncEnd), truncErr);
}

} // namespace
