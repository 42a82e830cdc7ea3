// Mac OS Roman against UTF-8 and UTF-16: the whole table round trip, chosen characters of the upper half, and the
// '^' that stands for whatever the set cannot hold or the input does not encode properly.
#include "platform/carbon/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

std::string AllBytes() {
    std::string s;
    for (int c = 0; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

TEST(TextEncoding, EveryByteSurvivesTheRoundTrip) {
    const std::string bytes = AllBytes();
    EXPECT_EQ(UTF8ToMacRoman(MacRomanToUTF8(bytes)), bytes);
    EXPECT_EQ(UTF16ToMacRoman(MacRomanToUTF16(bytes)), bytes);
    for (int c = 0; c < 256; ++c) {
        unsigned char back = 0;
        ASSERT_TRUE(UnicodeToMacRoman(MacRomanToUnicode(static_cast<unsigned char>(c)), back)) << c;
        EXPECT_EQ(back, c);
    }
}

TEST(TextEncoding, UpperHalfFollowsApplesMapping) {
    struct Case {
        unsigned char mac;
        char32_t unicode;
    };
    const Case cases[] = {
        {0x7F, 0x007F}, {0x80, 0x00C4}, {0x8E, 0x00E9}, {0xA5, 0x2022}, {0xAA, 0x2122},
        {0xBD, 0x03A9}, {0xC4, 0x0192}, {0xC6, 0x2206}, {0xCA, 0x00A0}, {0xD2, 0x201C},
        {0xDB, 0x20AC}, {0xDE, 0xFB01}, {0xF0, 0xF8FF}, {0xF5, 0x0131}, {0xFF, 0x02C7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mac));
        EXPECT_EQ(MacRomanToUnicode(c.mac), c.unicode);
    }
    // "ƒ" ends the names of the program's own folders.
    EXPECT_EQ(MacRomanToUTF8("Caf\x8E \xC4"), "Caf\xC3\xA9 \xC6\x92");
    EXPECT_EQ(UTF8ToMacRoman("10\xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D"), "10\xDB \xD2ok\xD3");
    EXPECT_EQ(MacRomanToUTF16("\xDB\xF0"), std::u16string(u"\u20AC\uF8FF"));
}

TEST(TextEncoding, CharactersOutsideTheSetBecomeACaret) {
    struct Case {
        const char* utf8;
        const char* mac;
    };
    const Case cases[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC", "^^"}, // two CJK characters
        {"a\xF0\x9F\x98\x80z", "a^z"},      // one character outside the basic plane is one '^'
        {"\xC2\xA4", "^"},                  // the currency sign that 0xDB once was
        {"\xC5\x81", "^"},                  // L with stroke (Central European)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(UTF8ToMacRoman(c.utf8), c.mac);
    }
}

// Each maximal piece of a malformed sequence is one '^', and decoding resumes at the byte that broke it.
TEST(TextEncoding, MalformedUTF8BecomesACaret) {
    struct Case {
        std::string utf8;
        std::string mac;
    };
    const Case cases[] = {
        {"\x80", "^"}, // continuation byte without a lead
        {"a\xBF"
         "b",
         "a^b"},
        {"\xC3", "^"}, // cut short at the end
        {"\xC3"
         "A",
         "^A"}, // cut short by an ASCII byte, which is kept
        {"\xE2\x82"
         "x",
         "^x"},
        {"\xC0\xAF", "^^"},                // overlong '/': C0 can never lead
        {"\xE0\x80\x80", "^^^"},           // overlong
        {"\xED\xA0\x80", "^^^"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", "^^^^"},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", "^^^^^"}, // five-byte forms do not exist
        {"\xFF\xFE", "^^"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(UTF8ToMacRoman(c.utf8), c.mac);
    }
}

TEST(TextEncoding, UTF16PairsAndLoneSurrogates) {
    struct Case {
        std::u16string utf16;
        const char* mac;
    };
    const Case cases[] = {
        {u"x\U0001F600y", "x^y"},            // a pair is one character
        {std::u16string{0xD83D}, "^"},       // high surrogate at the end
        {std::u16string{0xD83D, 'A'}, "^A"}, // high surrogate followed by no low one
        {std::u16string{0xDE00, 'A'}, "^A"}, // low surrogate alone
        {u"\u00C4\u2260\u3042", "\x80\xAD^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mac);
        EXPECT_EQ(UTF16ToMacRoman(c.utf16), c.mac);
    }
}

// Names stored decomposed (a letter, then its combining accent) are composed first, so "Café" stays "Café"; an
// accent Mac OS Roman cannot put on its letter leaves the letter and one '^'.
TEST(TextEncoding, DecomposedLettersAreComposedFirst) {
    struct Case {
        std::string utf8;
        std::string mac;
    };
    const Case cases[] = {
        {"Cafe\xCC\x81", "Caf\x8E"},                    // e + U+0301: é
        {"A\xCC\x8Angstro\xCC\x88m", "\x81ngstr\x9Am"}, // A + ring, o + diaeresis
        {"n\xCC\x83"
         "a\xCC\x80.jpg",
         "\x96\x88.jpg"},    // ñ, à
        {"q\xCC\x81", "q^"}, // no composed q with acute: the letter stays
        {"e\xCC\x81\xFF"
         "e\xCC\x81",
         "\x8E^\x8E"},        // composed on both sides of a malformed byte
        {"\xC3\xA9", "\x8E"}, // already composed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(UTF8ToMacRoman(c.utf8), c.mac);
    }
    EXPECT_EQ(UTF16ToMacRoman(u"Cafe\u0301"), "Caf\x8E");
}

TEST(TextEncoding, PascalStrings) {
    Str255 s;
    StringToPascal("hello", s);
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(PascalToString(s), "hello");

    StringToPascal(std::string(300, 'x'), s);
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(PascalToString(s), std::string(255, 'x'));

    Str31 shortName;
    shortName[31] = 0x55;
    StringToPascal(std::string(40, 'y'), shortName, 31);
    EXPECT_EQ(shortName[0], 31);
    EXPECT_EQ(shortName[31], 'y');

    StringToPascal("", s);
    EXPECT_EQ(PascalToString(s), "");
    EXPECT_EQ(PascalToString(nullptr), "");
    StringToPascal("ignored", nullptr);
}

} // namespace

// The characters of a UTF-8 text one by one and back; what is not a character becomes U+FFFD.
TEST(TextEncoding, UTF8AsCharactersAndBack) {
    const std::string text = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99\xF0\x9F\x93\xB7";
    EXPECT_EQ(UTF8ToUTF32(text), U"\u0141\u00F3d\u017A \u5199\U0001F4F7");
    EXPECT_EQ(UTF32ToUTF8(UTF8ToUTF32(text)), text);
    EXPECT_EQ(UTF8ToUTF32("a\xFF"
                          "b"),
              U"a\uFFFDb");
    EXPECT_EQ(UTF32ToUTF8(std::u32string{U'a', char32_t(0xD800), char32_t(0x110000)}), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// A UTF-8 text cut to a field's size keeps whole characters only.
TEST(TextEncoding, UTF8PrefixCutsBetweenCharacters) {
    // Ł (2 bytes), ó (2), d (1), ź (2), a space (1) and 写 (3): 11 bytes.
    const std::string text = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA \xE5\x86\x99";
    struct Case {
        size_t maxBytes;
        size_t kept;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {5, 5}, {6, 5}, {8, 8}, {9, 8}, {10, 8}, {11, 11}, {40, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(UTF8Prefix(text, c.maxBytes), std::string_view(text).substr(0, c.kept)) << c.maxBytes;
    EXPECT_EQ(UTF8Prefix("C-9", 31), "C-9");
}
