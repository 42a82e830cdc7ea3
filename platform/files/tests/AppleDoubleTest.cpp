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
    Bytes bytes = files::SerializeAppleDouble(c);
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
