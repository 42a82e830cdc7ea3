// Sidecars in the layout Mac OS X writes, built here byte by byte from the published formats (AppleDouble version
// 2, Apple's resource map), read through the file layer and the Resource Manager; forks written here read back.

#include "platform/files/AppleDouble.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/files/tests/FileTestSupport.h"

#include <atomic>
#include <thread>

namespace {

using namespace filetest;
using Bytes = std::vector<UInt8>;

void put16(Bytes& b, size_t at, UInt16 v) {
    b[at] = UInt8(v >> 8);
    b[at + 1] = UInt8(v);
}
void put32(Bytes& b, size_t at, UInt32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = UInt8(v >> (24 - 8 * i));
}
void append(Bytes& b, std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
}

// A resource fork as a Mac writes it: 256 bytes of header and reserved space, the data, then the map. Resources:
// 'STR ' 128 named "Greeting" holding the Pascal string "Hello", and 'TEXT' 129 without a name holding "abc".
Bytes macResourceFork() {
    Bytes data;
    auto addData = [&](std::string_view bytes) {
        UInt32 offset = UInt32(data.size());
        Bytes length(4);
        put32(length, 0, UInt32(bytes.size()));
        data.insert(data.end(), length.begin(), length.end());
        append(data, bytes);
        return offset;
    };
    UInt32 strOffset = addData(std::string_view("\x05Hello", 6));
    UInt32 textOffset = addData("abc");

    Bytes map(28, 0);
    // type list at 28: two types
    Bytes typeList(2 + 2 * 8);
    put16(typeList, 0, 1);
    put32(typeList, 2, FOUR_CHAR_CODE("STR "));
    put16(typeList, 6, 0);
    put16(typeList, 8, 18); // reference list right after the type list
    put32(typeList, 10, FOUR_CHAR_CODE("TEXT"));
    put16(typeList, 14, 0);
    put16(typeList, 16, 30);
    Bytes refs(24, 0);
    put16(refs, 0, 128);
    put16(refs, 2, 0); // name at offset 0 of the name list
    refs[4] = resPurgeable;
    refs[5] = UInt8(strOffset >> 16);
    refs[6] = UInt8(strOffset >> 8);
    refs[7] = UInt8(strOffset);
    put16(refs, 12, 129);
    put16(refs, 14, 0xFFFF);
    refs[16] = 0;
    refs[17] = UInt8(textOffset >> 16);
    refs[18] = UInt8(textOffset >> 8);
    refs[19] = UInt8(textOffset);
    Bytes names;
    append(names, std::string_view("\x08Greeting", 9));
    put16(map, 24, 28);
    put16(map, 26, UInt16(28 + typeList.size() + refs.size()));
    map.insert(map.end(), typeList.begin(), typeList.end());
    map.insert(map.end(), refs.begin(), refs.end());
    map.insert(map.end(), names.begin(), names.end());

    Bytes fork(256, 0);
    put32(fork, 0, 256);
    put32(fork, 4, UInt32(256 + data.size()));
    put32(fork, 8, UInt32(data.size()));
    put32(fork, 12, UInt32(map.size()));
    std::copy(fork.begin(), fork.begin() + 16, map.begin()); // the map starts with a copy of the header
    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), map.begin(), map.end());
    return fork;
}

// The "._" file Mac OS X writes: header, two entries, the Finder information at 0x32 padded with the extended
// attribute header to 0xEB0 bytes, and the resource fork at 0xEE2.
Bytes macSidecar(const Bytes& fork) {
    Bytes b(0xEE2 + fork.size(), 0);
    put32(b, 0, 0x00051607);
    put32(b, 4, 0x00020000);
    std::memcpy(b.data() + 8, "Mac OS X        ", 16);
    put16(b, 24, 2);
    put32(b, 26, 9);
    put32(b, 30, 0x32);
    put32(b, 34, 0xEB0);
    put32(b, 38, 2);
    put32(b, 42, 0xEE2);
    put32(b, 46, UInt32(fork.size()));
    std::memcpy(b.data() + 0x32, "TEXTttxt", 8);
    put16(b, 0x32 + 8, 0x0100); // Finder flags
    // The extended-attribute header that follows the 32 bytes of Finder information (after 2 bytes of padding).
    std::memcpy(b.data() + 0x54, "ATTR", 4);
    put32(b, 0x58, 0);
    put32(b, 0x5C, 0xEE2);
    put32(b, 0x60, 0x78);
    std::copy(fork.begin(), fork.end(), b.begin() + 0xEE2);
    return b;
}

std::string handleText(Handle h) {
    return std::string(*h, size_t(GetHandleSize(h)));
}

using AppleDoubleTest = TempTree;

TEST_F(AppleDoubleTest, AMacOSXSidecarIsReadThroughTheFileLayer) {
    writeFile(tree() / "note.txt", "data fork");
    Bytes sidecar = macSidecar(macResourceFork());
    writeFile(tree() / "._note.txt", std::string_view(reinterpret_cast<const char*>(sidecar.data()), sidecar.size()));
    FSSpec spec = specIn(tree(), "note.txt");

    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(+info.fdType, FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(+info.fdCreator, FOUR_CHAR_CODE("ttxt"));
    EXPECT_EQ(+info.fdFlags, 0x0100);

    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1) << ResError();
    EXPECT_EQ(CurResFile(), file);
    Handle greeting = Get1Resource(FOUR_CHAR_CODE("STR "), 128);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(handleText(greeting), std::string("\x05Hello", 6));
    EXPECT_EQ(Get1NamedResource(FOUR_CHAR_CODE("STR "), reinterpret_cast<ConstStr255Param>("\x08Greeting")), greeting);
    Handle text = Get1Resource(FOUR_CHAR_CODE("TEXT"), 129);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(handleText(text), "abc");
    EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("TEXT"), 130), nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    // Adding a resource and writing the fork keeps everything the Mac put in the sidecar.
    Handle added = NewHandle(4);
    std::memcpy(*added, "\x00\x01\x02\x03", 4);
    AddResource(added, FOUR_CHAR_CODE("prop"), 1000, reinterpret_cast<ConstStr255Param>("\x05props"));
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(file);
    ASSERT_EQ(ResError(), noErr);

    std::string written = readFile(tree() / "._note.txt");
    auto parsed = files::ParseAppleDouble(reinterpret_cast<const UInt8*>(written.data()), written.size());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(written.substr(8, 16), "Mac OS X        ");
    EXPECT_EQ(std::memcmp(parsed->finderInfo.data(), "TEXTttxt", 8), 0);
    ASSERT_EQ(parsed->finderInfoTail.size(), 0xEB0u - 32u);
    EXPECT_EQ(std::memcmp(parsed->finderInfoTail.data() + 2, "ATTR", 4), 0);
    EXPECT_EQ(readFile(tree() / "note.txt"), "data fork");

    file = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_NE(file, -1);
    EXPECT_EQ(handleText(Get1Resource(FOUR_CHAR_CODE("STR "), 128)), std::string("\x05Hello", 6));
    EXPECT_EQ(handleText(Get1Resource(FOUR_CHAR_CODE("TEXT"), 129)), "abc");
    Handle props = Get1NamedResource(FOUR_CHAR_CODE("prop"), reinterpret_cast<ConstStr255Param>("\x05props"));
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(handleText(props), std::string("\x00\x01\x02\x03", 4));
    CloseResFile(file);
}

TEST_F(AppleDoubleTest, AForkWrittenHereHasTheMacLayout) {
    FSSpec spec = specIn(tree(), "prefs");
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), smSystemScript);
    ASSERT_EQ(ResError(), noErr);
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), smSystemScript);
    EXPECT_EQ(ResError(), dupFNErr);
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    Handle h = NewHandle(3);
    std::memcpy(*h, "xyz", 3);
    AddResource(h, FOUR_CHAR_CODE("DATA"), 5, reinterpret_cast<ConstStr255Param>(""));
    UpdateResFile(file);
    ASSERT_EQ(ResError(), noErr);
    CloseResFile(file);

    std::string sidecar = readFile(tree() / "._prefs");
    auto parsed = files::ParseAppleDouble(reinterpret_cast<const UInt8*>(sidecar.data()), sidecar.size());
    ASSERT_TRUE(parsed.has_value());
    const Bytes& fork = parsed->resourceFork;
    ASSERT_GE(fork.size(), 256u + 7u + 28u + 2u + 8u + 12u);
    EXPECT_EQ(LoadUInt32BE(fork.data()), 256u);   // data offset
    EXPECT_EQ(LoadUInt32BE(fork.data() + 8), 7u); // one resource: 4 length bytes and 3 data bytes
    UInt32 mapOffset = LoadUInt32BE(fork.data() + 4);
    const UInt8* map = fork.data() + mapOffset;
    EXPECT_EQ(std::memcmp(map, fork.data(), 16), 0);
    EXPECT_EQ(LoadUInt16BE(map + 24), 28u);
    EXPECT_EQ(LoadUInt16BE(map + 28), 0u); // one type
    EXPECT_EQ(LoadUInt32BE(map + 30), FOUR_CHAR_CODE("DATA"));
    const UInt8* ref = map + 28 + LoadUInt16BE(map + 36);
    EXPECT_EQ(LoadSInt16BE(ref), 5);
    EXPECT_EQ(LoadUInt16BE(ref + 2), 0xFFFF); // an empty name is no name
    EXPECT_EQ(std::memcmp(fork.data() + 256, "\x00\x00\x00\x03xyz", 7), 0);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(+info.fdType, FOUR_CHAR_CODE("pref"));
}

TEST_F(AppleDoubleTest, DamagedSidecarsAndForksAreRefused) {
    Bytes good = macSidecar(macResourceFork());
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"wrong magic", [](Bytes& b) { b[3] = 0x00; }},
        {"too many entries", [](Bytes& b) { put16(b, 24, 1000); }},
        {"entry past the end", [](Bytes& b) { put32(b, 46, 0x7FFFFFFF); }},
        {"cut short", [](Bytes& b) { b.resize(20); }},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        c.damage(b);
        EXPECT_FALSE(files::ParseAppleDouble(b.data(), b.size()).has_value()) << c.what;
    }

    const Case forks[] = {
        {"map past the end", [](Bytes& f) { put32(f, 12, 0x00FFFFFF); }},
        {"type count past the map", [](Bytes& f) { put16(f, LoadUInt32BE(f.data() + 4) + 28, 500); }},
        {"data offset past the data",
         [](Bytes& f) {
             size_t ref = LoadUInt32BE(f.data() + 4) + 28 + 18;
             f[ref + 5] = 0x7F;
         }},
        {"resource length past the data", [](Bytes& f) { put32(f, 256, 0x10000); }},
    };
    for (const auto& c : forks) {
        Bytes fork = macResourceFork();
        c.damage(fork);
        Bytes sidecar = macSidecar(fork);
        writeFile(tree() / "bad", "");
        writeFile(tree() / "._bad", std::string_view(reinterpret_cast<const char*>(sidecar.data()), sidecar.size()));
        FSSpec spec = specIn(tree(), "bad");
        EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1) << c.what;
        EXPECT_EQ(ResError(), mapReadErr) << c.what;
    }
    // A file without a resource fork has no resource map.
    writeFile(tree() / "plain", "");
    FSSpec plain = specIn(tree(), "plain");
    EXPECT_EQ(FSpOpenResFile(&plain, fsRdPerm), -1);
    EXPECT_EQ(ResError(), eofErr);
}

TEST_F(AppleDoubleTest, CreationDatesRoundTrip) {
    files::AppleDoubleContents c;
    c.creationDate = 295795351; // 2009-05-17 13:22:31 UTC, in seconds since 2000
    c.resourceFork = {1, 2, 3};
    c.others.push_back({3, {'n', 'a', 'm', 'e'}}); // an entry this layer does not use
    std::optional<Bytes> serialized = files::SerializeAppleDouble(c);
    ASSERT_TRUE(serialized.has_value());
    const Bytes& bytes = *serialized;
    auto back = files::ParseAppleDouble(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->creationDate, c.creationDate);
    EXPECT_EQ(back->resourceFork, c.resourceFork);
    ASSERT_EQ(back->others.size(), 1u);
    EXPECT_EQ(back->others[0].id, 3u);
    // The resource fork is the last entry, as Mac OS X places it.
    size_t entries = LoadUInt16BE(bytes.data() + 24);
    EXPECT_EQ(LoadUInt32BE(bytes.data() + 26 + (entries - 1) * 12), 2u);
}

TEST_F(AppleDoubleTest, TwoWritersOfOneSidecarEachStoreItWhole) {
    // Each writer has its own temporary file, so neither loses its write to the other's rename, and a reader sees
    // one whole sidecar or the other.
    writeFile(tree() / "shared.jpg", "x");
    std::vector<files::AppleDoubleContents> contents(2);
    contents[0].resourceFork.assign(30000, 'a');
    contents[1].resourceFork.assign(20000, 'b');
    std::atomic<int> failures{0};
    std::atomic<int> torn{0};
    std::vector<std::thread> writers;
    for (size_t w = 0; w < contents.size(); ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) {
                if (files::WriteSidecar(tree() / "shared.jpg", contents[w]) != noErr)
                    ++failures;
                const auto fork = files::ReadSidecar(tree() / "shared.jpg").resourceFork;
                if (fork != contents[0].resourceFork && fork != contents[1].resourceFork)
                    ++torn;
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"._shared.jpg", "shared.jpg"})) << "no temporary file is left";
}

} // namespace

namespace {

// A resource fork of `types` type entries that all name the same list of `refs` references, each reference naming
// the same datum of `datum` bytes (shared lists and data), or, with `shared` false, the lists and data of a fork
// that gives each its own.
Bytes forkWithSharing(UInt16 types, UInt16 refs, UInt32 datum, bool shareLists, bool shareData) {
    Bytes data;
    const size_t dataCount = shareData ? 1 : size_t(types) * refs;
    for (size_t d = 0; d < dataCount; ++d) {
        Bytes length(4);
        put32(length, 0, datum);
        data.insert(data.end(), length.begin(), length.end());
        data.insert(data.end(), datum, UInt8('d'));
    }
    const size_t listCount = shareLists ? 1 : types;
    Bytes map(28, 0);
    Bytes typeList(2 + size_t(types) * 8);
    put16(typeList, 0, UInt16(types - 1));
    for (UInt16 t = 0; t < types; ++t) {
        put32(typeList, 2 + size_t(t) * 8, 0x41414100u + t); // 'AAA\0' + t
        put16(typeList, 2 + size_t(t) * 8 + 4, UInt16(refs - 1));
        put16(typeList, 2 + size_t(t) * 8 + 6, UInt16(typeList.size() + (shareLists ? 0 : size_t(t) * refs * 12)));
    }
    Bytes refList(listCount * refs * 12, 0);
    for (size_t l = 0; l < listCount; ++l) {
        for (UInt16 r = 0; r < refs; ++r) {
            const size_t at = (l * refs + r) * 12;
            const UInt32 offset = shareData ? 0 : UInt32((l * refs + r) * (4 + datum));
            put16(refList, at, UInt16(128 + r));
            put16(refList, at + 2, 0xFFFF);
            refList[at + 5] = UInt8(offset >> 16);
            refList[at + 6] = UInt8(offset >> 8);
            refList[at + 7] = UInt8(offset);
        }
    }
    put16(map, 24, 28);
    put16(map, 26, UInt16(28 + typeList.size() + refList.size()));
    map.insert(map.end(), typeList.begin(), typeList.end());
    map.insert(map.end(), refList.begin(), refList.end());
    Bytes fork(256, 0);
    put32(fork, 0, 256);
    put32(fork, 4, UInt32(256 + data.size()));
    put32(fork, 8, UInt32(data.size()));
    put32(fork, 12, UInt32(map.size()));
    std::copy(fork.begin(), fork.begin() + 16, map.begin());
    fork.insert(fork.end(), data.begin(), data.end());
    fork.insert(fork.end(), map.begin(), map.end());
    return fork;
}

} // namespace

TEST_F(AppleDoubleTest, ForksThatShareReferencesOrDataAreRefused) {
    struct Case {
        const char* what;
        UInt16 types;
        UInt16 refs;
        UInt32 datum;
        bool shareLists;
        bool shareData;
        OSErr expected;
    };
    const Case cases[] = {
        // A 21 KB fork that would read as a million resources of a kilobyte each.
        {"every type names one list, every reference one datum", 1000, 1000, 1024, true, true, mapReadErr},
        {"two types share one list", 2, 3, 8, true, false, mapReadErr},
        {"references of one type share a datum", 1, 3, 8, false, true, mapReadErr},
        {"each has its own", 3, 4, 8, false, false, noErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes fork = forkWithSharing(c.types, c.refs, c.datum, c.shareLists, c.shareData);
        EXPECT_LT(fork.size(), 32u * 1024);
        Bytes sidecar = macSidecar(fork);
        writeFile(tree() / "shared", "");
        writeFile(tree() / "._shared", std::string_view(reinterpret_cast<const char*>(sidecar.data()), sidecar.size()));
        FSSpec spec = specIn(tree(), "shared");
        SInt16 file = FSpOpenResFile(&spec, fsRdPerm);
        EXPECT_EQ(ResError(), c.expected);
        if (c.expected != noErr) {
            EXPECT_EQ(file, -1);
            continue;
        }
        ASSERT_NE(file, -1);
        EXPECT_EQ(Count1Resources(0x41414100u + 2), c.refs);
        CloseResFile(file);
    }
}

TEST_F(AppleDoubleTest, AForkTheMapCannotHoldIsNotWritten) {
    // The map's offsets are 16 bits: more references than 64 KB of map, or names past 64 KB of name list, do
    // not fit. The update fails and the fork on disk stays as it was, readable.
    struct Case {
        const char* what;
        int count;
        size_t nameLength;
    };
    const Case cases[] = {
        {"references past 64 KB of map", 6000, 0},
        {"names past 64 KB of name list", 300, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fileName = "full" + std::to_string(c.count);
        FSSpec spec = specIn(tree(), fileName);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), smSystemScript);
        SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
        ASSERT_NE(file, -1);
        Handle first = NewHandle(1);
        AddResource(first, FOUR_CHAR_CODE("PREF"), 1, nullptr);
        UpdateResFile(file);
        ASSERT_EQ(ResError(), noErr);
        const std::string before = readFile(tree() / ("._" + fileName));
        for (int i = 0; i < c.count; ++i) {
            Str255 name;
            name[0] = UInt8(c.nameLength);
            std::memset(name + 1, 'n', c.nameLength);
            AddResource(NewHandle(0), FOUR_CHAR_CODE("MANY"), SInt16(i), c.nameLength ? name : nullptr);
            ASSERT_EQ(ResError(), noErr);
        }
        UpdateResFile(file);
        EXPECT_EQ(ResError(), addResFailed);
        EXPECT_EQ(readFile(tree() / ("._" + fileName)), before);
        CloseResFile(file);
        file = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_NE(file, -1);
        EXPECT_EQ(Count1Resources(FOUR_CHAR_CODE("PREF")), 1);
        CloseResFile(file);
    }
}

TEST_F(AppleDoubleTest, SidecarEntriesAreBoundedByTheSidecar) {
    // A thousand entries over the same 300 KB would copy 300 MB.
    const size_t entries = 1000;
    const size_t shared = 300 * 1024;
    const size_t start = 26 + entries * 12;
    Bytes b(start + shared, 'x');
    put32(b, 0, 0x00051607);
    put32(b, 4, 0x00020000);
    put16(b, 24, UInt16(entries));
    for (size_t i = 0; i < entries; ++i) {
        put32(b, 26 + i * 12, 3);
        put32(b, 26 + i * 12 + 4, UInt32(start));
        put32(b, 26 + i * 12 + 8, UInt32(shared));
    }
    EXPECT_FALSE(files::ParseAppleDouble(b.data(), b.size()).has_value());
    // Entries of their own bytes read.
    put16(b, 24, 1);
    EXPECT_TRUE(files::ParseAppleDouble(b.data(), b.size()).has_value());

    // The entry count is 16 bits: with the Finder information and the resource fork, 65,533 other entries fit
    // and 65,534 do not; such contents are not written, so the resource fork on disk is not lost.
    files::AppleDoubleContents contents;
    contents.resourceFork = {1, 2, 3};
    contents.others.assign(65533, {3, {}});
    std::optional<Bytes> bytes = files::SerializeAppleDouble(contents);
    ASSERT_TRUE(bytes.has_value());
    auto back = files::ParseAppleDouble(bytes->data(), bytes->size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->resourceFork, contents.resourceFork);
    EXPECT_EQ(back->others.size(), 65533u);

    writeFile(tree() / "many", "");
    files::AppleDoubleContents small;
    small.resourceFork = {4, 5};
    ASSERT_EQ(files::WriteSidecar(tree() / "many", small), noErr);
    contents.others.push_back({3, {}});
    EXPECT_FALSE(files::SerializeAppleDouble(contents).has_value());
    EXPECT_EQ(files::WriteSidecar(tree() / "many", contents), paramErr);
    EXPECT_EQ(files::ReadSidecar(tree() / "many").resourceFork, small.resourceFork);
}
