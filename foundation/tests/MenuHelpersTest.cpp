/*
 * Drives the menu helpers on a real menu and the text fitter on a real offscreen port, then reads
 * the results back through the Menu Manager and the port's text settings. The menu tests share one
 * installed menu, because PathToMenu is given only its ID. The fitting tests share a current port,
 * since measuring and choosing a size both work on the port's font, face and size.
 */
#include "foundation/MenuHelpers.h"

#include "foundation/tests/FoundationTestSupport.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "platform/quickdraw/TextEdit.h"

namespace {

class MenuHelpers : public FoundationTest {
protected:
    void SetUp() override {
        menu = NewMenu(2017, CStr255_AC("Path"));
        InsertMenu(menu, 0);
    }
    void TearDown() override {
        // The menu leaves the menu list before its memory is freed, so the list does not keep a
        // dead handle.
        DeleteMenu(2017);
        DisposeMenu(menu);
    }
    std::string item(SInt16 i) {
        Str255 text;
        GetMenuItemText(menu, i, text);
        return PascalToString(text);
    }
    MenuHandle menu = nullptr;
};

TEST_F(MenuHelpers, AppendShowsTextsLiterally) {
    // With the flag set, a leading dash turns the whole text into the separator line and an empty
    // text into the empty-item string. Without it the text stays as given, even with characters
    // such as ( ; / that AppendMenu would read as commands.
    struct Case {
        const char* text;
        bool flag;
        const char* shown;
    } cases[] = {
        {"-", true, kItemSeparatorLine},
        {"-", false, "-"},
        {"", true, kEmptyItemString},
        {"", false, ""},
        {"(Disabled;x/K^1!m<B", false, "(Disabled;x/K^1!m<B"},
        {"-Dash first", true, kItemSeparatorLine},
        {"Plain", true, "Plain"},
    };
    SInt16 n = 0;
    for (auto& c : cases) {
        myAppendMenu(menu, CStr255_AC(c.text), c.flag);
        ++n;
        ASSERT_EQ(CountMenuItems(menu), n) << c.text;
        EXPECT_EQ(item(n), c.shown) << c.text;
        // Holds for the text starting with "(" too, which plain AppendMenu would take as a request
        // to disable the item.
        EXPECT_TRUE(IsMenuItemEnabled(menu, n)) << c.text;
    }
    EXPECT_EQ(std::string(kItemSeparatorLine), std::string(23, '='));
}

TEST_F(MenuHelpers, InsertGoesToTheTopAndSkipsEmptyTexts) {
    myInsertMenu(menu, CStr255_AC("second"), false);
    // Unlike the append form, inserting an empty text adds no item even with the flag set, so the
    // count below is 2 and not 3.
    myInsertMenu(menu, CStr255_AC(""), true);
    myInsertMenu(menu, CStr255_AC("-first"), true);
    ASSERT_EQ(CountMenuItems(menu), 2);
    EXPECT_EQ(item(1), kItemSeparatorLine);
    EXPECT_EQ(item(2), "second");
}

TEST_F(MenuHelpers, PathToMenuListsTheDeepestFolderFirst) {
    // This item must be gone after the call, which shows that the menu is emptied before it is
    // filled.
    myAppendMenu(menu, CStr255_AC("left over"), false);
    PathToMenu(CStr255_AC("Disk:Images:Sitting 12:"), 2017);
    ASSERT_EQ(CountMenuItems(menu), 3);
    EXPECT_EQ(item(1), "Sitting 12");
    EXPECT_EQ(item(2), "Images");
    EXPECT_EQ(item(3), "Disk");

    PathToMenu(CStr255_AC("Disk:Images:file.jpg"), 2017); // the text after the last colon goes on top
    ASSERT_EQ(CountMenuItems(menu), 3);
    EXPECT_EQ(item(1), "file.jpg");

    PathToMenu(CStr255_AC("D:"), 2017); // too short: the menu is left empty
    EXPECT_EQ(CountMenuItems(menu), 0);
}

TEST_F(MenuHelpers, WaitForAdvancesTheClock) {
    UInt32 start = TickCount();
    waitfor(45);
    // The comparison is exact, so the wait must move the clock by the full 45 ticks and not a tick
    // more.
    EXPECT_EQ(TickCount(), start + 45);
}

class TextFit : public FoundationTest {
protected:
    void SetUp() override {
        Rect bounds{0, 0, 50, 400};
        ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
        // The old port is noted before the switch, so TearDown can make it current again before
        // the offscreen is freed.
        GetGWorld(&savedPort, &savedDevice);
        SetGWorld(world, nullptr);
        TextFont(kFontIDHelvetica);
    }
    void TearDown() override {
        SetGWorld(savedPort, savedDevice);
        DisposeGWorld(world);
    }
    GWorldPtr world = nullptr;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    TextStyle style{kFontIDHelvetica, normal, 12, {0, 0, 0}};
};

TEST_F(TextFit, ShortTextKeepsTheStartSize) {
    Rect r{0, 0, 20, 300};
    myMakeTextFit(r, CStr255_AC("Hi"), 0, style);
    // Passing 0 as the size does not fall back on the style's 12: the result is 15.
    EXPECT_EQ(GetPortTextSize(world), 15);
    EXPECT_EQ(GetPortTextFace(world), normal);
}

TEST_F(TextFit, LongTextIsCondensedThenShrunkNoFurtherThanFive) {
    CStr255_AC text("A customer name that is far too long for the label");
    Rect narrow{0, 0, 20, 120};
    myMakeTextFit(narrow, text, 0, style);
    EXPECT_EQ(GetPortTextFace(world), condense);
    SInt16 size = GetPortTextSize(world);
    EXPECT_GE(size, 5);
    EXPECT_LT(size, 15);
    if (size > 5) {
        EXPECT_LE(StringWidth(text), 120);
        // Measures one size up with the face still condensed. If 8 was chosen, the text must fit
        // 120 pixels at 8 and exceed them at 9; at the floor of 5 neither needs to hold.
        TextSize(SInt16(size + 1));
        EXPECT_GT(StringWidth(text), 120); // the first size that fits, going down from 14
    }

    Rect tiny{0, 0, 20, 3};
    myMakeTextFit(tiny, text, 0, style);
    EXPECT_EQ(GetPortTextSize(world), 5);
}

TEST_F(TextFit, TallRectanglesAreLeftForWrapping) {
    // Only 10 pixels wide but 200 high: the given size 9 and the plain face survive, although the
    // text cannot fit on one line.
    Rect tall{0, 0, 200, 10};
    myMakeTextFit(tall, CStr255_AC("A long text that would never fit in ten pixels"), 9, style);
    EXPECT_EQ(GetPortTextSize(world), 9);
    EXPECT_EQ(GetPortTextFace(world), normal);
}

} // namespace
