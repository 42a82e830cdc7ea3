// The display's keys and modifiers in the Mac's terms, and the choice between headless and the display.
#include "platform/qt/QtInput.h"
#include "platform/carbon/Events.h"
#include "platform/qt/DisplaySession.h"

#include <gtest/gtest.h>

namespace {

// One row of the key table: the first group is what Qt reports for a key press, the rest is what
// MacKeyFor should make of it.
struct KeyCase {
    const char* name;
    int key;
    // The text as UTF-8 bytes: "\xC3\xA9" is é. Keys that type nothing, such as the arrows, have
    // an empty string.
    const char* text;
    Qt::KeyboardModifiers modifiers;
    // False means MacKeyFor must refuse the key; the expected codes of such a row are then not
    // compared.
    bool known;
    // The character in Mac OS Roman, so é is expected as 0x8E, not as its Unicode value 0xE9.
    unsigned char charCode;
    // Zero is ambiguous here: it is the code of the A key, and also what the é row and the rows
    // outside Mac OS Roman expect.
    unsigned char keyCode;
    // Rows that leave this out expect 0, so the test also checks that Return, the arrows and the
    // command combinations report no typed character.
    char32_t unicode = 0; // the character typed
};

class MacKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(MacKeyTest, CharacterAndKeyCode) {
    const KeyCase& c = GetParam();
    MacKey mac;
    // An assertion rather than an expectation: if the answer is wrong, the row ends before the
    // fields of mac are compared.
    ASSERT_EQ(MacKeyFor(c.key, c.text, c.modifiers, mac), c.known);
    if (c.known) {
        EXPECT_EQ(mac.charCode, c.charCode);
        EXPECT_EQ(mac.keyCode, c.keyCode);
        EXPECT_EQ(mac.unicode, c.unicode);
    }
}

// Return and Enter both arrive with "\r" and must still come out apart, as 0x0D with key code 0x24
// and 0x03 with 0x4C. For Ctrl+C the text is "\x03", yet the row expects 'c', or 'C' with Shift,
// so the letter cannot be taken from the text. The function at the end names each test after its
// row; GoogleTest needs these names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, MacKeyTest,
    testing::Values(KeyCase{"Return", Qt::Key_Return, "\r", Qt::NoModifier, true, 0x0D, 0x24},
                    KeyCase{"Enter", Qt::Key_Enter, "\r", Qt::KeypadModifier, true, 0x03, 0x4C},
                    KeyCase{"Escape", Qt::Key_Escape, "\x1b", Qt::NoModifier, true, 0x1B, 0x35},
                    KeyCase{"Backspace", Qt::Key_Backspace, "\b", Qt::NoModifier, true, 0x08, 0x33},
                    KeyCase{"ForwardDelete", Qt::Key_Delete, "\x7f", Qt::NoModifier, true, 0x7F, 0x75},
                    KeyCase{"Tab", Qt::Key_Tab, "\t", Qt::NoModifier, true, 0x09, 0x30},
                    KeyCase{"Left", Qt::Key_Left, "", Qt::NoModifier, true, 0x1C, 0x7B},
                    KeyCase{"Right", Qt::Key_Right, "", Qt::NoModifier, true, 0x1D, 0x7C},
                    KeyCase{"Up", Qt::Key_Up, "", Qt::NoModifier, true, 0x1E, 0x7E},
                    KeyCase{"Down", Qt::Key_Down, "", Qt::NoModifier, true, 0x1F, 0x7D},
                    KeyCase{"LetterA", Qt::Key_A, "a", Qt::NoModifier, true, 'a', 0x00, U'a'},
                    KeyCase{"ShiftedM", Qt::Key_M, "M", Qt::ShiftModifier, true, 'M', 0x2E, U'M'},
                    KeyCase{"Space", Qt::Key_Space, " ", Qt::NoModifier, true, ' ', 0x31, U' '},
                    KeyCase{"ShiftedDigit", Qt::Key_Exclam, "!", Qt::ShiftModifier, true, '!', 0x12, U'!'},
                    // The command key leaves the letter as it is: Ctrl's control character is not the Mac's.
                    KeyCase{"CommandC", Qt::Key_C, "\x03", Qt::ControlModifier, true, 'c', 0x08},
                    KeyCase{"CommandShiftC", Qt::Key_C, "\x03", Qt::ControlModifier | Qt::ShiftModifier, true, 'C',
                            0x08},
                    KeyCase{"CommandPeriod", Qt::Key_Period, ".", Qt::ControlModifier, true, '.', 0x2F},
                    KeyCase{"EAcute", Qt::Key_Eacute, "\xC3\xA9", Qt::NoModifier, true, 0x8E, 0x00, U'\u00E9'},
                    // A letter Mac OS Roman cannot hold has no character code and comes as itself.
                    KeyCase{"NotInMacRoman", 0x4E2D, "\xE4\xB8\xAD", Qt::NoModifier, true, 0, 0, U'\u4E2D'},
                    KeyCase{"LStroke", Qt::Key_unknown, "\xC5\x81", Qt::ShiftModifier, true, 0, 0, U'\u0141'},
                    KeyCase{"Caret", Qt::Key_AsciiCircum, "^", Qt::ShiftModifier, true, '^', 0x16, U'^'},
                    // F1 to F12 share one character and differ by key code; F13 on has none.
                    KeyCase{"FunctionKey", Qt::Key_F5, "", Qt::NoModifier, true, 0x10, 0x60},
                    KeyCase{"FunctionKeyF1", Qt::Key_F1, "", Qt::NoModifier, true, 0x10, 0x7A},
                    KeyCase{"FunctionKeyF12", Qt::Key_F12, "", Qt::NoModifier, true, 0x10, 0x6F},
                    KeyCase{"FunctionKeyF13", Qt::Key_F13, "", Qt::NoModifier, false, 0, 0},
                    KeyCase{"ShiftAlone", Qt::Key_Shift, "", Qt::ShiftModifier, false, 0, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A text typed at once (an input method's) comes as one key a character, each carrying its letter.
TEST(KeysForTextTest, OneKeyACharacter) {
    // Five bytes, two characters: C3 A9 is U+00E9 and E5 86 99 is U+5199. The key is 0, so only
    // the text can tell what was typed.
    const std::vector<MacKey> keys = KeysForText(0, "\xC3\xA9\xE5\x86\x99", Qt::NoModifier);
    // Must stop the test on a mismatch, because the lines below index both elements.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].charCode, 0x8E);
    EXPECT_EQ(keys[0].unicode, U'\u00E9');
    // Mac OS Roman has no place for U+5199, so only the unicode field carries the character.
    EXPECT_EQ(keys[1].charCode, 0);
    EXPECT_EQ(keys[1].unicode, U'\u5199');
    EXPECT_EQ(KeysForText(Qt::Key_Return, "\r", Qt::NoModifier).size(), 1u);
    // A modifier pressed alone yields an empty list, in line with the ShiftAlone row, where
    // MacKeyFor answers false.
    EXPECT_TRUE(KeysForText(Qt::Key_Shift, "", Qt::ShiftModifier).empty());
}

TEST(MacModifiersTest, CommandOnCtrlOptionOnAlt) {
    EXPECT_EQ(MacModifiers(Qt::NoModifier), 0);
    EXPECT_EQ(MacModifiers(Qt::ControlModifier), cmdKey);
    EXPECT_EQ(MacModifiers(Qt::AltModifier), optionKey);
    EXPECT_EQ(MacModifiers(Qt::ShiftModifier), shiftKey);
    // Ctrl already stands for the command key, so the Mac's control key comes from Qt's Meta
    // modifier.
    EXPECT_EQ(MacModifiers(Qt::MetaModifier), controlKey);
    // Modifiers held together combine as separate bits, none hiding another.
    EXPECT_EQ(MacModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), cmdKey | shiftKey | optionKey);
}

TEST(ChoosePresenterTest, HeadlessWithoutDisplayAndWhenTold) {
    // The three inputs of the choice, with null for a variable that is not set.
    struct Case {
        const char* setting;
        const char* x11;
        const char* wayland;
        PresenterChoice expected;
    };
    // Either display name is enough, and an empty one counts as none. The setting "headless" wins
    // over a display that exists, while "display" without one gives kMissingDisplay instead of
    // falling back to headless. An unknown setting such as "bogus" acts as if unset: kDisplay with
    // ":0", kHeadless with nothing.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, PresenterChoice::kHeadless},
        {nullptr, "", "", PresenterChoice::kHeadless},
        {nullptr, ":0", nullptr, PresenterChoice::kDisplay},
        {nullptr, nullptr, "wayland-0", PresenterChoice::kDisplay},
        {"headless", ":0", nullptr, PresenterChoice::kHeadless},
        {"display", ":0", nullptr, PresenterChoice::kDisplay},
        {"display", nullptr, nullptr, PresenterChoice::kMissingDisplay},
        {"bogus", ":0", nullptr, PresenterChoice::kDisplay},
        {"bogus", nullptr, nullptr, PresenterChoice::kHeadless},
    };
    // All rows share one test, so the message prints the three inputs to show which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePresenter(c.setting, c.x11, c.wayland), c.expected)
            << (c.setting ? c.setting : "(unset)") << " " << (c.x11 ? c.x11 : "(unset)") << " "
            << (c.wayland ? c.wayland : "(unset)");
}

} // namespace
