// The small classes the programs' records and lists are made of: fixed-capacity strings, file specifications, the
// dynamic array and the system version.
#include "platform/macapp/CDynamicArray_AC.h"
#include "platform/macapp/CFSSpec_AC.h"
#include "platform/macapp/GetSystemVersion_AC.h"
#include "platform/macapp/TemplatePascalStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the small value classes by storing known values, reading them back and comparing contents
// and sizes, sometimes byte by byte because these classes lie inside stored records. Text enters
// through CStr255_AC and is cut by the narrower field that receives it. The array tests build on
// each other: each call changes the indices the following checks rely on. The version test works
// on state kept outside the test, so it begins and ends by clearing its override.
TEST(UtilityClasses, AFixedCapacityStringIsItsFieldAndCutsLongerTexts) {
    static_assert(sizeof(TemplatePascalStr<unsigned char[64]>) == 64);
    struct Case {
        std::string text;
        // One of the 32 bytes is the length, so 31 characters remain: 40 y's come back as 31.
        std::string kept32;
    } cases[] = {{"", ""},
                 {".JPG", ".JPG"},
                 {std::string(31, 'x'), std::string(31, 'x')},
                 {std::string(40, 'y'), std::string(31, 'y')}};
    for (const Case& c : cases) {
        TemplatePascalStr<unsigned char[32]> field(CStr255_AC(c.text));
        EXPECT_EQ(std::string(field.View()), c.kept32) << c.text;
        EXPECT_EQ(field.Length(), c.kept32.size());
        CStr255_AC back = field;
        EXPECT_EQ(back.ToString(), c.kept32);
    }
    // It lies in a record as the length byte and the characters.
    struct Record {
        SInt16 kind;
        TemplatePascalStr<unsigned char[32]> name;
    } record{};
    record.name = CStr255_AC("abc");
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record.name);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(std::memcmp(bytes + 1, "abc", 3), 0);
}

TEST(UtilityClasses, AnFSSpecKeepsTheStoredLayoutAndCutsItsName) {
    // The name field cuts as well: 70 characters go in and 63 are kept.
    CFSSpec_AC spec(-100, 1234, CStr255_AC(std::string(70, 'n')));
    // The packed fields are read through locals, never bound by reference.
    const SInt16 volume = spec.vRefNum;
    const SInt32 parent = spec.parID;
    EXPECT_EQ(volume, -100);
    EXPECT_EQ(parent, 1234);
    EXPECT_EQ(spec.GetName().Length(), 63);
    FSSpec plain = spec;
    CFSSpec_AC again(plain);
    EXPECT_TRUE(again == spec);
    again.SetName(CStr255_AC("other"));
    EXPECT_FALSE(again == spec);
}

TEST(UtilityClasses, ADynamicArrayCopiesFixedSizeElementsWithIndicesFromOne) {
    CDynamicArray_AC array(256);
    Str255 first, second, third;
    // The literal is split because f is a hex digit: written together, \x05f would be read as one
    // escape. Six bytes are the length and five letters, without the terminator.
    std::memcpy(first,
                "\x05"
                "first",
                6);
    std::memcpy(second,
                "\x06"
                "second",
                7);
    std::memcpy(third,
                "\x05"
                "third",
                6);
    array.InsertInOrder(first);
    array.InsertInOrder(second); // an unsorted array puts it last
    ASSERT_EQ(array.GetSize(), 2);
    EXPECT_EQ(std::memcmp(array.At(1), first, 6), 0) << "the first stays unchanged after further inserts";
    EXPECT_EQ(std::memcmp(array.At(2), second, 7), 0);
    // Inserting before 1 moves first to index 2 and second to index 3.
    array.InsertElementsBefore(1, third, 1);
    EXPECT_EQ(std::memcmp(array.At(1), third, 6), 0);
    // Five elements are asked for at index 3 of 3, so one is replaced and the array does not grow.
    array.ReplaceElementsAt(3, first, 5); // only what fits is written
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(std::memcmp(array.At(3), first, 6), 0);
    EXPECT_EQ(array.At(0), nullptr);
    EXPECT_EQ(array.At(4), nullptr);
    array.InsertElementsBefore(9, first, 1);
    // The count of 10 runs past the end; all from index 2 on goes, whatever the insert at 9 did.
    array.DeleteElementsAt(2, 10);
    EXPECT_EQ(array.GetSize(), 1);
}

TEST(UtilityClasses, TheSystemVersionIsTheLayersMacLevel) {
    cocoa::SetSystemVersionCodeForTesting(-1);
    EXPECT_EQ(GetSystemVersion_AC(), cocoa::kLayerSystemVersionCode);
    cocoa::SetSystemVersionCodeForTesting(0x0810);
    EXPECT_EQ(GetSystemVersion_AC(), 0x0810);
    // Put back so that later tests in the same process see the layer's own version.
    cocoa::SetSystemVersionCodeForTesting(-1);
}

} // namespace
