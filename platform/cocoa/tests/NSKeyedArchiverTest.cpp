// Keyed archives of a dictionary: the layout the Foundation reads ($archiver, $top, $objects, UIDs), the values
// kept through a round trip, and archives from outside that point nowhere or round in a circle.
#include "platform/cocoa/NSKeyedArchiver.h"

#include "platform/cocoa/tests/CocoaTestSupport.h"

#include <gtest/gtest.h>

namespace {

using cocoa::PlistArray;
using cocoa::PlistDictionary;
using cocoa::PlistValue;

// Dictionaries are archived and read back through unarchive, which hands a byte vector to the
// library as pointer and size. The first test also opens the archive as an ordinary property list
// to check the layout underneath. The second builds archives by hand, starting from a form that
// reads and then breaking one rule at a time, and expects an empty result for each broken one.
std::optional<PlistDictionary> unarchive(const std::vector<std::uint8_t>& bytes) {
    return cocoa::UnarchiveRootDictionary(bytes.data(), bytes.size());
}

TEST(NSKeyedArchiverTest, ADictionaryOfStringsNumbersAndDictionariesComesBackUnchanged) {
    // Two entries share one text so that the reuse of equal strings can be counted below. The
    // empty key with an empty value, the text with a leading zero and the boolean beside the
    // integers must all keep their exact value and type.
    PlistDictionary sitting{{"firstname", "Zoë"},
                            {"lastname", "O'Hara"},
                            {"sittingid", "0123"},
                            {"nickname", "Zoë"},
                            {"age", 7},
                            {"balance", -12},
                            {"ratio", 1.5},
                            {"paid", true},
                            {"", ""},
                            {"school", PlistDictionary{{"name", "North"}, {"grade", 4}}}};
    auto archive = cocoa::ArchivedDataWithRootDictionary(sitting);
    ASSERT_TRUE(archive);
    // The next line copies eight bytes by iterator, so a shorter archive has to stop the test
    // here.
    ASSERT_GE(archive->size(), 8u);
    EXPECT_EQ(std::string(archive->begin(), archive->begin() + 8), "bplist00");
    EXPECT_EQ(unarchive(*archive), sitting);

    // The layout: "$null" first, the root object an NSDictionary whose keys and objects are references.
    auto plist = PlistValue::fromBytes(archive->data(), archive->size());
    ASSERT_TRUE(plist);
    EXPECT_EQ(plist->find("$archiver")->string(), "NSKeyedArchiver");
    EXPECT_EQ(plist->find("$version")->integer(), 100000);
    // Entry 0 of $objects is taken by $null, which makes the root object number 1.
    EXPECT_EQ(plist->find("$top")->find("root")->integer(), 1);
    const PlistArray& objects = plist->find("$objects")->array();
    EXPECT_EQ(objects[0].string(), "$null");
    const PlistValue& root = objects[1];
    EXPECT_EQ(root.find("NS.keys")->array().size(), sitting.size());
    // $class is an index into $objects as well, so the class description is looked up there and
    // not read in place.
    const PlistValue& rootClass = objects[std::size_t(root.find("$class")->integer())];
    EXPECT_EQ(rootClass.find("$classname")->string(), "NSDictionary");
    std::size_t copies = 0;
    for (const PlistValue& object : objects)
        copies += object.isString() && object.string() == "Zoë";
    EXPECT_EQ(copies, 1u) << "an equal string is archived once";

    EXPECT_EQ(unarchive(*cocoa::ArchivedDataWithRootDictionary({})), PlistDictionary{});
    // Raw data is not among the kinds of value that can be archived, and one such entry makes the
    // whole call give nothing.
    EXPECT_FALSE(cocoa::ArchivedDataWithRootDictionary({{"picture", cocoa::PlistData{1, 2}}}));
}

TEST(NSKeyedArchiverTest, ArchivesThatPointNowhereAreRefused) {
    // Built as plain property lists: a UID reads as its number, so integers stand in for the references.
    auto archiveOf = [](PlistArray objects, PlistValue root = 1) {
        return PlistValue(PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                                          {"$version", 100000},
                                          {"$top", PlistDictionary{{"root", root}}},
                                          {"$objects", std::move(objects)}})
            .toBinary()
            .value();
    };
    auto entry = [](PlistValue key, PlistValue value) {
        // Key and value are indices into $objects. With the objects $null, entry(2, 3), "k" and
        // "v", index 2 is "k" and index 3 is "v", so the root reads as {"k": "v"}.
        return PlistValue(PlistDictionary{{"NS.keys", PlistArray{key}}, {"NS.objects", PlistArray{value}}});
    };
    EXPECT_EQ(unarchive(archiveOf({"$null", entry(2, 3), "k", "v"})), (PlistDictionary{{"k", "v"}}));
    // A text may also arrive wrapped in a dictionary under NS.string, and it is unwrapped to the
    // plain string.
    EXPECT_EQ(unarchive(archiveOf({"$null", entry(2, 3), "k", PlistDictionary{{"NS.string", "v"}}})),
              (PlistDictionary{{"k", "v"}}));
    // In the self-reference case object 1 names itself as its value, which would recurse without
    // end if followed. In the numeric key case both references lead to object 2, the integer 5.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"reference past the end", archiveOf({"$null", entry(2, 99), "k"})},
        {"reference to $null", archiveOf({"$null", entry(2, 0), "k"})},
        {"negative reference", archiveOf({"$null", entry(2, -1), "k"})},
        {"root outside", archiveOf({"$null", entry(2, 3), "k", "v"}, 7)},
        {"root is a string", archiveOf({"$null", "text"})},
        {"object refers to itself", archiveOf({"$null", entry(2, 1), "k"})},
        {"key is a number", archiveOf({"$null", entry(2, 2), 5})},
        {"keys and objects differ in count",
         archiveOf({"$null", PlistDictionary{{"NS.keys", PlistArray{2, 2}}, {"NS.objects", PlistArray{2}}}, "k"})},
        {"another archiver", PlistValue(PlistDictionary{{"$archiver", "Other"}, {"$top", PlistDictionary{{"root", 1}}}})
                                 .toBinary()
                                 .value()},
        {"not a property list", {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3}},
        {"nothing", {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(unarchive(c.bytes)) << c.what;
}

} // namespace
