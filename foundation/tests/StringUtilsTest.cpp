/*
 * Exercises string helpers that work on length-prefixed, zero-terminated and Unicode text, with
 * the edge cases given as tables of inputs and expected results. A small wrapper turns literals
 * into length-prefixed buffers for the calls and turns results back for comparison. The last test
 * works on a real file in a temporary directory, because a full file name has to be looked up from
 * a file specification.
 */
#include "foundation/StringUtils.h"

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A length-prefixed copy of `text` that lives for the test.
struct P {
    Str255 s;
    // The text may hold at most 255 bytes, since the length has to fit in one byte and the
    // characters in the rest of the buffer. Bytes after the text stay unset.
    explicit P(std::string_view text) {
        s[0] = static_cast<unsigned char>(text.size());
        std::memcpy(s + 1, text.data(), text.size());
    }
    // Lets a temporary be passed straight to a helper. The pointer is good only while the object
    // lives, which for a temporary is until the end of the full expression.
    operator StringPtr() { return s; }
    std::string str() const { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
};

TEST(StringUtils, CopyAndJoin) {
    P dst("old text");
    P src("new");
    pstrcpy(dst, src);
    EXPECT_EQ(dst.str(), "new");
    pStrcpy(dst, P("block"));
    EXPECT_EQ(dst.str(), "block");

    P a(std::string(200, 'a'));
    // 200 + 100 bytes exceed the limit of 255, so only the first 55 are appended: every b and no
    // c.
    pstrcat(a, P(std::string(55, 'b') + std::string(45, 'c')));
    EXPECT_EQ(a.s[0], 255);
    EXPECT_EQ(a.str(), std::string(200, 'a') + std::string(55, 'b'));

    P full(std::string(255, 'x'));
    pstrcat(full, P("more"));
    EXPECT_EQ(full.str(), std::string(255, 'x'));
}

TEST(StringUtils, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        bool exact;
        // The brackets in the last row differ by 0x20, just as upper and lower case letters do, so
        // folding by that bit alone would wrongly match them.
        bool noCase;
    } cases[] = {
        {"abc", "abc", true, true}, {"abc", "ABC", false, true},  {"abc", "abcd", false, false},
        {"", "", true, true},       {"a[c", "A{C", false, false}, // only a to z fold
    };
    for (auto& c : cases) {
        EXPECT_EQ(bool(pstrcomp(P(c.a), P(c.b))), c.exact) << c.a << " / " << c.b;
        EXPECT_EQ(bool(pstrcomp2(P(c.a), P(c.b))), c.noCase) << c.a << " / " << c.b;
    }
}

TEST(StringUtils, ThreeWayCompareWalksTheFirstStringOnly) {
    EXPECT_EQ(pstrcomp3(P("apple"), P("APPLE")), 0);
    EXPECT_EQ(pstrcomp3(P("b"), P("a")), 1);
    // The letters match once case is folded, so '1' against '2' decides the result.
    EXPECT_EQ(pstrcomp3(P("IMG_1"), P("img_2")), -1);
    EXPECT_EQ(pstrcomp3(P("ab"), P("abc")), 0); // only a's two positions are looked at
    EXPECT_EQ(pstrcomp3(P("abc"), P("ab")), 1); // past b's end compares as an empty byte
}

TEST(StringUtils, ZeroTerminatedConversions) {
    char c[300];
    // Filling the buffer with non-zero bytes means the terminator found afterwards must have been
    // written by the conversion.
    std::memset(c, 'z', sizeof c);
    ptocStrcpy(c, P(""));
    EXPECT_STREQ(c, "");
    ptocStrcpy(c, P("Sitting 12"));
    EXPECT_STREQ(c, "Sitting 12");

    std::string longText(300, 'q');
    P p("");
    // The 300 characters are cut to 255, the most a length byte can express.
    ctopStrcpy(p, longText.c_str());
    EXPECT_EQ(p.s[0], 255);
    ctopStrcpy(p, nullptr); // nothing happens
    EXPECT_EQ(p.s[0], 255);
    ptocStrcpy(nullptr, p);

    char upper[] = "img_0012.jpg";
    EXPECT_TRUE(toUpperString(upper));
    EXPECT_STREQ(upper, "IMG_0012.JPG");
    EXPECT_FALSE(toUpperString(nullptr));
}

TEST(StringUtils, Searches) {
    struct Case {
        const char* pattern;
        const char* text;
        int forward;
        // Positions count from 1 and 0 means not found. In photo.big.jpg the dots are at 6 and 10,
        // so the two directions give different answers.
        int reverse;
    } cases[] = {
        {":", "Vol:Folder:", 4, 4}, // the trailing colon ends on the last character
        {"", "anything", 1, 8},     {"abc", "ab", 0, 0},      {".", "photo.big.jpg", 6, 10},
        {".", "name.", 5, 0},                                 // the last character is never examined backwards
        {"x", "abc", 0, 0},         {"JPG", "a.jpg.b", 0, 3}, // backwards ignores case, forwards does not
        {"ab", "ab", 1, 0},                                   // a pattern as long as the text is never found backwards
    };
    for (auto& c : cases) {
        EXPECT_EQ(FindPos(P(c.pattern), P(c.text)), c.forward) << c.pattern << " in " << c.text;
        EXPECT_EQ(FindPosInReverse(P(c.pattern), P(c.text)), c.reverse) << c.pattern << " in " << c.text;
    }
    // The search begins after the given position: from 4 it skips the colon at 4 and finds the one
    // at 11, while from 3 it still finds 4.
    EXPECT_EQ(FindPosFromPosition(P(":"), P("Vol:Folder:x"), 4), 11);
    EXPECT_EQ(FindPosFromPosition(P(":"), P("Vol:Folder:x"), 3), 4);
    EXPECT_EQ(FindPosFromPosition(P(":"), P("Vol:Folder:x"), 11), 0);
}

TEST(StringUtils, NumberAtTheEndOfAName) {
    struct Case {
        const char* text;
        int digits;
        // The cases fit a limit that ignores leading zeros: 0123 with 3 digits gives 123, but 0012
        // with 1 gives -1 because 12 needs two. No trailing digits also gives -1.
        int expected;
    } cases[] = {
        {"IMG_0012", 4, 12}, {"IMG_0012", 1, -1}, {"A1B23", 2, 23}, {"A1B23", 9, 23}, {"0123", 3, 123},
        {"12345", 4, -1},    {"ABC", 4, -1},      {"", 4, -1},      {"7", 1, 7},      {"x99999999999", 9, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(ConvertCStrToLong(CStr255_AC(c.text), c.digits), c.expected) << c.text << " n=" << c.digits;
    EXPECT_TRUE(IsCStrAllDigits(CStr255_AC("0042")));
    EXPECT_FALSE(IsCStrAllDigits(CStr255_AC("")));
    EXPECT_FALSE(IsCStrAllDigits(CStr255_AC("4a")));
}

TEST(StringUtils, UnicodeNames) {
    HFSUniStr255 name;
    // "Café" in Mac OS Roman (é is 0x8E).
    const char cafe[] = {'C', 'a', 'f', char(0x8E), 0};
    ASSERT_EQ(ConvertCStringToHFSUniStr(cafe, &name), 0);
    ASSERT_EQ(name.length, 4);
    EXPECT_EQ(name.unicode[3], 0x00E9);

    Str255 back;
    unicodeToPascalString(&name, back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), std::string(cafe));

    name.length = 3;
    name.unicode[0] = 'a';
    name.unicode[1] = 0x4E2D; // not in Mac OS Roman
    name.unicode[2] = 'b';
    unicodeToPascalString(&name, back);
    // The unmappable character becomes a caret, so the string keeps its length of 3.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "a^b");

    // One character more than the 255 the Unicode name can hold.
    std::string tooLong(256, 'n');
    EXPECT_EQ(ConvertCStringToHFSUniStr(tooLong.c_str(), &name), 5);
    EXPECT_EQ(ConvertCStringToHFSUniStr(nullptr, &name), 4);
}

TEST(StringUtils, FSSpecsFromPathsAndLongNames) {
    namespace fs = std::filesystem;
    // The process id keeps runs that overlap from sharing a directory.
    fs::path dir = fs::temp_directory_path() / ("nelv-strings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string longName = "A picture name well over thirty-one characters.jpg";
    // The temporary stream closes at the end of this statement, so the file exists before it is
    // looked up.
    std::ofstream(dir / longName) << "x";

    FSSpec spec;
    ASSERT_EQ(myMakeFSSpecFromPath((dir / longName).c_str(), &spec), noErr);
    EXPECT_EQ(GetFullFileName(spec).ToString(), longName);

    FSSpec untouched{};
    // A marker value: a failed lookup must leave the caller's specification as it was.
    untouched.vRefNum = 77;
    EXPECT_EQ(myMakeFSSpecFromPath((dir / "missing.jpg").c_str(), &untouched), fnfErr);
    EXPECT_EQ(untouched.vRefNum, 77);

    // A file specification of an item that does not exist keeps its own name.
    FSSpec ghost = spec;
    // Only the name changes, so the copy still points to the same volume and directory, where no
    // such item exists.
    ghost.name[0] = 5;
    std::memcpy(ghost.name + 1, "ghost", 5);
    EXPECT_EQ(GetFullFileName(ghost).ToString(), "ghost");
    fs::remove_all(dir);
}

} // namespace
