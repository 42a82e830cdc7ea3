// Property-list values: both file forms give back what was written, a file as the Mac writes it reads as
// expected, and damaged input gives nothing.
#include "platform/cocoa/PlistValue.h"
#include "cmake/TestPaths.h"

#include "platform/cocoa/tests/CocoaTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace cocoa;

namespace {

PlistValue NestedSample() {
    PlistDictionary inner{
        {"name", PlistValue("Gr\xC3\xBC\xC3\x9F"
                            "e <&> \"x\"")},
        {"empty text", PlistValue("")},
        {"bytes", PlistValue(PlistData{0x00, 0x01, 0xFE, 0xFF})},
        {"no bytes", PlistValue(PlistData{})},
    };
    PlistArray list{PlistValue(1),
                    PlistValue(std::int64_t(-1)),
                    PlistValue(INT64_MAX),
                    PlistValue(INT64_MIN),
                    PlistValue(0.1),
                    PlistValue(-1e300),
                    PlistValue(true),
                    PlistValue(false),
                    PlistValue(PlistDate{-86400}),
                    PlistValue(PlistArray{}),
                    PlistValue(PlistDictionary{}),
                    PlistValue(inner)};
    return PlistValue(PlistDictionary{
        {"list", PlistValue(list)},
        {"inner", PlistValue(inner)},
        {"key with  two spaces ", PlistValue(7)},
        {"<key> & \"quotes\"", PlistValue("value")},
        {"taken", PlistValue(PlistDate{788918400})},
    });
}

std::vector<std::uint8_t> XMLBytes(const PlistValue& value) {
    std::string xml = value.toXML();
    return {xml.begin(), xml.end()};
}

std::optional<PlistValue> Parse(std::string_view text) {
    return PlistValue::fromBytes(text.data(), text.size());
}

std::string Nested(int depth) {
    std::string text = "<plist>";
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text + "</plist>";
}

// The binary form of a value whose texts it can carry.
std::vector<std::uint8_t> Binary(const PlistValue& value) {
    std::optional<std::vector<std::uint8_t>> bytes = value.toBinary();
    EXPECT_TRUE(bytes);
    return bytes.value_or(std::vector<std::uint8_t>{});
}

} // namespace

TEST(PlistValue, NestedValuesSurviveBothForms) {
    const PlistValue sample = NestedSample();
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        std::vector<std::uint8_t> bytes = binary ? Binary(sample) : XMLBytes(sample);
        ASSERT_FALSE(bytes.empty());
        std::optional<PlistValue> back = PlistValue::fromBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, sample);
        // Writing what was read gives the same bytes again.
        EXPECT_EQ(binary ? Binary(*back) : XMLBytes(*back), bytes);
    }
}

TEST(PlistValue, ScalarRootsSurviveBothForms) {
    for (const PlistValue& value : {PlistValue("text"), PlistValue(12), PlistValue(2.5), PlistValue(true),
                                    PlistValue(PlistData{1, 2, 3}), PlistValue(PlistDate{3600})}) {
        for (bool binary : {false, true}) {
            std::vector<std::uint8_t> bytes = binary ? Binary(value) : XMLBytes(value);
            std::optional<PlistValue> back = PlistValue::fromBytes(bytes.data(), bytes.size());
            ASSERT_TRUE(back) << value.toXML();
            EXPECT_EQ(*back, value) << value.toXML();
        }
    }
}

TEST(PlistValue, ReadsFileAsTheMacWritesIt) {
    std::optional<PlistValue> sample = PlistValue::fromFile(std::string(NELV_TEST_DATA_DIR) + "/Sample.plist");
    ASSERT_TRUE(sample);
    ASSERT_TRUE(sample->isDictionary());
    EXPECT_EQ(sample->find("Caf\xC3\xA9 & Bar")->string(), "Gr\xC3\xBC\xC3\x9F"
                                                           "e <1>");
    EXPECT_EQ(sample->find("count")->integer(), -42);
    EXPECT_EQ(sample->find("ratio")->real(), 0.25);
    EXPECT_TRUE(sample->find("enabled")->boolean());
    EXPECT_FALSE(sample->find("hidden")->boolean());
    EXPECT_EQ(sample->find("bytes")->data(), (PlistData{0x00, 0x01, 0x02, 0xFF}));
    EXPECT_EQ(sample->find("taken")->date(), PlistDate{86401});
    const PlistArray& list = sample->find("list")->array();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], PlistValue("one"));
    EXPECT_EQ(list[1], PlistValue(2));
    EXPECT_EQ(list[2], PlistValue(PlistDictionary{}));
    EXPECT_EQ(list[3], PlistValue(PlistArray{}));
    EXPECT_EQ(sample->find("missing"), nullptr);
    EXPECT_EQ(PlistValue(3).find("count"), nullptr);
}

TEST(PlistValue, TypedAccessChecksTheType) {
    PlistValue integer(5);
    EXPECT_EQ(integer.type(), PlistValue::Type::Integer);
    EXPECT_EQ(integer.real(), 5.0);
    EXPECT_THROW(integer.string(), std::bad_variant_access);
    EXPECT_THROW(PlistValue(2.5).integer(), std::bad_variant_access);
    EXPECT_TRUE(PlistValue().isDictionary());
    // Equal numbers of different types are different values.
    EXPECT_NE(PlistValue(1), PlistValue(1.0));
    EXPECT_NE(PlistValue(true), PlistValue(1));
}

TEST(PlistValue, DatesKeepTheirSecondsSince2001) {
    // XML dates are whole seconds, in UTC, from 2001-01-01.
    std::optional<PlistValue> date = Parse("<plist><date>2000-12-31T23:59:00Z</date></plist>");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->date().secondsSince2001, -60);
    EXPECT_NE(PlistValue(PlistDate{0}).toXML().find("<date>2001-01-01T00:00:00Z</date>"), std::string::npos);
    // The binary form keeps fractions of a second.
    std::vector<std::uint8_t> bytes = Binary(PlistValue(PlistDate{12.5}));
    EXPECT_EQ(PlistValue::fromBytes(bytes.data(), bytes.size())->date().secondsSince2001, 12.5);
    bytes = Binary(PlistValue(PlistDate{-3600.5}));
    EXPECT_EQ(PlistValue::fromBytes(bytes.data(), bytes.size())->date().secondsSince2001, -3600.5);
    // Dates beyond what the library holds (32-bit seconds) are kept at the nearest end instead of wrapping.
    bytes = Binary(PlistValue(PlistDate{1e12}));
    EXPECT_EQ(PlistValue::fromBytes(bytes.data(), bytes.size())->date().secondsSince2001, 2147483647.0);
    bytes = Binary(PlistValue(PlistDate{-1e12}));
    EXPECT_EQ(PlistValue::fromBytes(bytes.data(), bytes.size())->date().secondsSince2001, -2147483648.0);
}

TEST(PlistValue, MalformedInputGivesNothing) {
    const std::vector<std::uint8_t> binary = Binary(NestedSample());
    const std::string xml = NestedSample().toXML();
    const std::string cases[] = {
        "",
        "not a property list",
        "<plist",
        "<plist><array><string>x</array></plist>",
        "<plist><!-- unclosed </plist>",
        "bplist00",
        "bplist00 and then nothing that makes sense at all, not even a trailer of 32 bytes",
        xml.substr(0, xml.size() / 2),
        std::string(binary.begin(), binary.begin() + std::ptrdiff_t(binary.size() / 2)),
        std::string(binary.begin(), binary.end() - 1),
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(Parse(text)) << text;
    EXPECT_FALSE(PlistValue::fromBytes(nullptr, 10));
    EXPECT_FALSE(PlistValue::fromFile("/nonexistent/file.plist"));
    EXPECT_FALSE(PlistValue::fromFile(NELV_TEST_DATA_DIR)); // a folder
}

TEST(PlistValue, DamagedListsNeverCrash) {
    // Every cut of an XML list and every single-byte change of a binary list reads as some value or as
    // nothing.
    const std::string xml = NestedSample().toXML();
    for (std::size_t length = 1; length < xml.size(); ++length)
        (void)Parse(std::string_view(xml).substr(0, length));
    const std::vector<std::uint8_t> original = Binary(NestedSample());
    for (std::size_t i = 0; i < original.size(); ++i) {
        for (std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
            std::vector<std::uint8_t> bytes = original;
            bytes[i] ^= flip;
            std::optional<PlistValue> value = PlistValue::fromBytes(bytes.data(), bytes.size());
            if (value)
                (void)value->toXML();
        }
    }
}

// A binary list of the given objects (references and offsets one byte each), the first one the root.
static std::vector<std::uint8_t> BinaryList(const std::vector<std::vector<std::uint8_t>>& objects) {
    std::vector<std::uint8_t> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(std::uint8_t(bytes.size()));
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    std::size_t table = bytes.size();
    bytes.insert(bytes.end(), offsets.begin(), offsets.end());
    std::vector<std::uint8_t> trailer(32, 0);
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = std::uint8_t(objects.size());
    trailer[31] = std::uint8_t(table);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

TEST(PlistValue, CraftedBinaryListsGiveNothing) {
    // The form itself: a dictionary of one ASCII key and a UTF-16 value reads.
    std::vector<std::uint8_t> good = BinaryList({{0xD1, 0x01, 0x02}, {0x51, 'k'}, {0x61, 0x00, 'v'}});
    EXPECT_EQ(PlistValue::fromBytes(good.data(), good.size()), PlistValue(PlistDictionary{{"k", PlistValue("v")}}));

    const std::vector<std::vector<std::uint8_t>> cases[] = {
        {{0xA1, 0x00}},                                                       // an array inside itself
        {{0xA1, 0x01}},                                                       // a reference to no object
        {{0xA2, 0x01, 0x00}, {0x51, 'x'}},                                    // a cycle through the root
        {{0x53, 'a', 0x00, 'b'}},                                             // a NUL in an ASCII string
        {{0x62, 0x00, 'a', 0x00, 0x00}},                                      // a NUL in a UTF-16 string
        {{0xD1, 0x01, 0x02}, {0x62, 0x00, 'k', 0x00, 0x00}, {0x51, 'v'}},     // ... and in a key
        {{0x5F, 0x10, 0x40, 'a'}},                                            // a string longer than the list
        {{0xAF, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00}}, // an array longer than the list
    };
    for (const auto& objects : cases) {
        std::vector<std::uint8_t> bytes = BinaryList(objects);
        EXPECT_FALSE(PlistValue::fromBytes(bytes.data(), bytes.size())) << int(objects[0][0]);
    }
    // XML is no place for a NUL either.
    EXPECT_FALSE(Parse(std::string_view("<plist><string>a\0b</string></plist>", 35)));
}

TEST(PlistValue, NestingDepthIsBounded) {
    // Ordinary nesting reads in both forms; a file nested deeper than any of ours is refused before the
    // parser could run out of stack on it.
    std::optional<PlistValue> ordinary = Parse(Nested(100));
    ASSERT_TRUE(ordinary);
    std::vector<std::uint8_t> binary = Binary(*ordinary);
    EXPECT_TRUE(PlistValue::fromBytes(binary.data(), binary.size()));
    EXPECT_FALSE(Parse(Nested(200000)));

    PlistValue deep(PlistArray{});
    for (int i = 0; i < 600; ++i)
        deep = PlistValue(PlistArray{deep});
    binary = Binary(deep);
    EXPECT_FALSE(PlistValue::fromBytes(binary.data(), binary.size()));
}

TEST(PlistValue, QuotedTextInTagsCountsAsLibplistReadsIt) {
    // Quoted text inside a tag, a processing instruction or the document type may hold "/>", "?>", ">" or a
    // closing tag; libplist skips it, so a level such a tag opens is a level, and a closing tag inside the quotes
    // closes nothing. Each construct nests a few levels readably and far too deep not at all.
    struct Case {
        const char* what;
        std::string open;  // one level
        std::string close; // its end
    };
    const Case cases[] = {
        {"a quoted empty-tag mark", "<array \"/>\">", "</array>"},
        {"a closing tag quoted in an instruction", "<array><? \"?></array>\" ?>", "</array>"},
        {"a closing tag quoted in the document type", "<array><!DOCTYPE x \"></array>\">", "</array>"},
        {"a closing tag in quotes of an embedded document type", "<array><!DOCTYPE x [ \"]></array>\" ]>", "</array>"},
        {"a dictionary's quoted empty-tag mark", "<dict \"/>\"><key>k</key>", "</dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto nested = [&](int depth) {
            std::string text = "<plist>";
            for (int i = 0; i < depth; ++i)
                text += c.open;
            text += "<true/>";
            for (int i = 0; i < depth; ++i)
                text += c.close;
            return text + "</plist>";
        };
        std::optional<PlistValue> shallow = Parse(nested(3));
        ASSERT_TRUE(shallow);
        EXPECT_TRUE(shallow->isArray() || shallow->isDictionary());
        EXPECT_FALSE(Parse(nested(600)));
        EXPECT_FALSE(Parse(nested(20000))); // a few hundred kilobytes
    }
    // A tag that runs into the next one, or quoted text that never ends, is no property list.
    EXPECT_FALSE(Parse("<plist><array <array></array></plist>"));
    EXPECT_FALSE(Parse("<plist><array \"></array></plist>"));
}

TEST(PlistValue, SharedObjectsMayNotExpandWithoutBound) {
    // Thirty arrays each referring twice to the next: 2^30 values once every reference has its own copy.
    std::vector<std::vector<std::uint8_t>> objects;
    for (std::uint8_t i = 0; i < 30; ++i)
        objects.push_back({0xA2, std::uint8_t(i + 1), std::uint8_t(i + 1)});
    objects.push_back({0x09}); // true
    std::vector<std::uint8_t> bytes = BinaryList(objects);
    EXPECT_LT(bytes.size(), 200u);
    EXPECT_FALSE(PlistValue::fromBytes(bytes.data(), bytes.size()));

    // Sharing as writers do it, one text referred to from several places, still reads.
    std::vector<std::uint8_t> shared = BinaryList({{0xA3, 0x01, 0x01, 0x01}, {0x51, 'x'}});
    EXPECT_EQ(PlistValue::fromBytes(shared.data(), shared.size()),
              PlistValue(PlistArray{PlistValue("x"), PlistValue("x"), PlistValue("x")}));

    // One block of data referred to 200 times would repeat its 40 kilobytes 200 times.
    std::vector<std::uint8_t> big = {0x4F, 0x11, 0xA0, 0x00}; // data of 0xA000 bytes
    big.resize(4 + 0xA000, 0x55);
    std::vector<std::uint8_t> array = {0xAF, 0x10, 200};
    array.insert(array.end(), 200, 0x01);
    std::vector<std::uint8_t> list = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    const std::uint16_t arrayAt = std::uint16_t(list.size());
    list.insert(list.end(), array.begin(), array.end());
    const std::uint16_t dataAt = std::uint16_t(list.size());
    list.insert(list.end(), big.begin(), big.end());
    const std::size_t table = list.size();
    for (std::uint16_t offset : {arrayAt, dataAt}) {
        list.push_back(std::uint8_t(offset >> 8));
        list.push_back(std::uint8_t(offset));
    }
    std::vector<std::uint8_t> trailer(32, 0);
    trailer[6] = 2; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = 2;
    trailer[30] = std::uint8_t(table >> 8);
    trailer[31] = std::uint8_t(table);
    list.insert(list.end(), trailer.begin(), trailer.end());
    EXPECT_FALSE(PlistValue::fromBytes(list.data(), list.size()));
    // Referred to twice it reads.
    list[arrayAt + 2] = 2;
    std::optional<PlistValue> twice = PlistValue::fromBytes(list.data(), list.size());
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->array().size(), 2u);
}

TEST(PlistValue, TextsTheBinaryFormCannotCarryAreRefusedThere) {
    // Damaged UTF-8 (as a damaged XML list hands it on), a NUL, and the same in a key: the binary form refuses the
    // value instead of writing a list that reads differently or not at all. Clean texts of every length still go.
    const std::string bad[] = {
        "caf\xe9", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", std::string("a\0b", 3)};
    for (const std::string& text : bad) {
        EXPECT_FALSE(PlistValue(text).toBinary()) << text;
        EXPECT_FALSE(PlistValue(PlistArray{PlistValue(1), PlistValue(text)}).toBinary()) << text;
        EXPECT_FALSE(PlistValue(PlistDictionary{{text, PlistValue(1)}}).toBinary()) << text;
    }
    std::optional<PlistValue> read = Parse("<plist><dict><key>k</key><string>caf\xe9</string></dict></plist>");
    if (read) {
        EXPECT_FALSE(read->toBinary());
    }
    for (const std::string& text : {std::string("caf\xc3\xa9"), std::string("\xf0\x9f\x93\xb7 \xe2\x82\xac"),
                                    std::string("\xef\xbf\xbf"), std::string()}) {
        std::vector<std::uint8_t> bytes = Binary(PlistValue(PlistDictionary{{text, PlistValue(text)}}));
        std::optional<PlistValue> back = PlistValue::fromBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->find(text)->string(), text);
    }
}
