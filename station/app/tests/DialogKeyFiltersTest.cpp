// The classic dialog key filters: which keys each one takes, the item numbers they answer, and the masking of a
// typed password.
#include "station/app/DialogKeyFilters.h"

#include <gtest/gtest.h>

namespace {

// Builds an event with the character code in the low byte of the message and the rest of the
// message zero. The defaults make a plain key press, so a test names only what differs.
EventRecord key(unsigned char c, UInt16 modifiers = 0, UInt16 what = keyDown) {
    EventRecord e{};
    e.what = what;
    e.message = c;
    e.modifiers = modifiers;
    return e;
}

// The filter keeps its password state in globals, so the destructor clears all four; otherwise
// password mode would carry over into the next test.
class DialogKeyFilters : public testing::Test {
protected:
    ~DialogKeyFilters() override {
        gEnablePassword = false;
        gScrambleText = false;
        gLastPasswordChar = 0;
        gPasswordKeyStruck = false;
    }
};

TEST_F(DialogKeyFilters, TheGenericFilterTurnsLettersDigitsAndDialogKeysIntoItems) {
    struct Case {
        unsigned char c;
        UInt16 modifiers;
        bool handled;
        SInt16 item;
    };
    // The item is a base plus the character code: 0x7700 plain, 0x7900 command, 0x7A00 control,
    // 0x7B00 option. Command wins over option, and Return keeps the plain base even with command:
    // 0x7700 + 13.
    const Case cases[] = {
        {'a', 0, true, 0x7700 + 'a'},
        {'7', cmdKey, true, 0x7900 + '7'},
        {'Q', optionKey, true, 0x7B00 + 'Q'},
        {'x', controlKey, true, 0x7A00 + 'x'},
        {'x', cmdKey | optionKey, true, 0x7900 + 'x'},
        {13, cmdKey, true, 0x7700 + 13},
        {3, 0, true, 0x7703},
        {9, 0, true, 0x7709},
        {27, 0, true, 0x771B},
        {' ', 0, false, -1},
        {'-', 0, false, -1},
    };
    for (const Case& c : cases) {
        EventRecord e = key(c.c, c.modifiers);
        SInt16 item = -1;
        EXPECT_EQ(bool(myBasicEventProc(nullptr, &e, &item)), c.handled) << int(c.c);
        EXPECT_EQ(item, c.item) << int(c.c);
    }
    // Only keys are filtered.
    EventRecord mouse = key('a', 0, mouseDown);
    // Minus one shows whether the filter wrote an item at all.
    SInt16 item = -1;
    EXPECT_FALSE(myBasicEventProc(nullptr, &mouse, &item));
    EventRecord repeat = key('a', 0, autoKey);
    EXPECT_TRUE(myBasicEventProc(nullptr, &repeat, &item));
}

// The steps build on each other: the globals set early stay on for the later keys.
TEST_F(DialogKeyFilters, ThePasswordFilterLeavesCharactersToTheDialogMaskedWhenAsked) {
    gEnablePassword = true;
    SInt16 item = -1;
    EventRecord e = key('k');
    EXPECT_FALSE(myBasicEventProc(nullptr, &e, &item));
    EXPECT_EQ(e.message & charCodeMask, UInt32('k'));
    EXPECT_TRUE(gPasswordKeyStruck);

    gScrambleText = true;
    // The dialog receives the mask character, the real one goes to gLastPasswordChar.
    e = key('5');
    EXPECT_FALSE(myBasicEventProc(nullptr, &e, &item));
    EXPECT_EQ(e.message & charCodeMask, 0xC6u);
    EXPECT_EQ(gLastPasswordChar, '5');

    e = key(13);
    EXPECT_TRUE(myBasicEventProc(nullptr, &e, &item));
    EXPECT_EQ(item, 0x7700 + 13);
    // Not masked, although scrambling is still on.
    e = key('#');
    item = -1;
    EXPECT_FALSE(myBasicEventProc(nullptr, &e, &item));
    EXPECT_EQ(e.message & charCodeMask, UInt32('#'));
    EXPECT_EQ(item, -1);
}

// Null gives the base used without modifiers.
TEST_F(DialogKeyFilters, TheTranslationCodeWithoutAnEvent) {
    EXPECT_EQ(getTranslationCode(nullptr), 0x7700);
}

} // namespace
