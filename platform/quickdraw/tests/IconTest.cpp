// Icon families from the program's resources: which member is drawn for a rectangle, the system colour tables
// of the indexed members, the masks (one-bit and 8-bit), scaling, alignment and the selected look, and hit
// testing on the drawn pixels. The families are written as bundle resource files by the test, each member the
// bytes of the Mac resource.
#include "cmake/TestPaths.h"
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/carbon/Resources.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/quickdraw/Icons.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace qdtest;

namespace {

namespace fs = std::filesystem;

class Icons : public ::testing::Test {
protected:
    Icons() {
        fSaved = GetResourcesFolders();
        fFolder = fs::path(NELV_TEST_HOME) / ("icons-" + std::to_string(getpid()));
        fs::remove_all(fFolder);
        fs::create_directories(fFolder);
        SetResourcesFolder(fFolder);
    }
    ~Icons() override {
        SetResourcesFolders(fSaved);
        fs::remove_all(fFolder);
    }
    void Member(const char* type, SInt16 id, const std::vector<UInt8>& bytes) {
        fs::create_directories(fFolder / type);
        const std::string xml = cocoa::PlistValue(cocoa::PlistData(bytes)).toXML();
        std::ofstream(fFolder / type / (std::to_string(id) + ".plist")) << xml;
        SetResourcesFolder(fFolder); // drops what was read before
    }
    // A one-bit member of size × size: the icon's bits where icon(x, y), the mask's where mask(x, y).
    template <class IconFn, class MaskFn> std::vector<UInt8> Mono(int size, IconFn icon, MaskFn mask) {
        const int rowBytes = size / 8;
        std::vector<UInt8> bytes(std::size_t(2 * rowBytes * size), 0);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::size_t at = std::size_t(y * rowBytes + x / 8);
                const UInt8 bit = UInt8(0x80 >> (x % 8));
                if (icon(x, y))
                    bytes[at] |= bit;
                if (mask(x, y))
                    bytes[std::size_t(rowBytes * size) + at] |= bit;
            }
        return bytes;
    }

    std::vector<fs::path> fSaved;
    fs::path fFolder;
};

// Icon: the left half black; mask: everything but the first row.
bool LeftHalf(int x, int) {
    return x < 16;
}
bool BelowFirstRow(int, int y) {
    return y > 0;
}

TEST_F(Icons, OneBitIconDrawsBlackAndWhiteThroughItsMask) {
    Member("ICN#", 128, Mono(32, LeftHalf, BelowFirstRow));
    World w(32, 32);
    w.fill(kGreen);
    CurrentPort port(w);
    const Rect r = R(0, 0, 32, 32);
    EXPECT_EQ(PlotIconID(&r, kAlignNone, ttNone, 128), noErr);
    EXPECT_EQ(w.at(3, 0), kGreen); // outside the mask
    EXPECT_EQ(w.at(3, 5), kBlack);
    EXPECT_EQ(w.at(20, 5), kWhite);
    EXPECT_TRUE(PtInIconID(Point{5, 3}, &r, kAlignNone, 128));
    EXPECT_FALSE(PtInIconID(Point{0, 3}, &r, kAlignNone, 128));
    EXPECT_FALSE(PtInIconID(Point{40, 3}, &r, kAlignNone, 128));
}

TEST_F(Icons, IndexedMembersUseTheSystemColourTables) {
    std::vector<UInt8> icl8(1024), icl4(512);
    for (int i = 0; i < 1024; ++i)
        icl8[std::size_t(i)] = UInt8(i / 4); // each row: indices 8y to 8y + 7, four pixels each
    icl4.assign(512, 0x3B);                  // red (3) and tan (11) alternate
    Member("ICN#", 200, Mono(32, LeftHalf, [](int, int) { return true; }));
    Member("icl8", 200, icl8);
    Member("ICN#", 201, Mono(32, LeftHalf, [](int, int) { return true; }));
    Member("icl4", 201, icl4);
    World w(32, 32);
    CurrentPort port(w);
    const Rect r = R(0, 0, 32, 32);
    ASSERT_EQ(PlotIconID(&r, kAlignNone, ttNone, 200), noErr);
    struct Case {
        int index;
        UInt32 color;
    };
    // The cube from white down, the ramps, black last.
    const Case cases[] = {{0, kWhite},
                          {5, ARGBPixel(0xFF, 0xFF, 0xFF, 0x00)},
                          {35, ARGBPixel(0xFF, 0xFF, 0x00, 0x00)},
                          {214, ARGBPixel(0xFF, 0x00, 0x00, 0x33)},
                          {215, ARGBPixel(0xFF, 0xEE, 0x00, 0x00)},
                          {234, ARGBPixel(0xFF, 0x00, 0x11, 0x00)},
                          {245, ARGBPixel(0xFF, 0xEE, 0xEE, 0xEE)},
                          {255, kBlack}};
    for (const Case& c : cases)
        EXPECT_EQ(w.at((c.index % 8) * 4, c.index / 8), c.color) << c.index;
    ASSERT_EQ(PlotIconID(&r, kAlignNone, ttNone, 201), noErr);
    EXPECT_EQ(w.at(0, 0), ARGBPixel(0xFF, 0xDD, 0x08, 0x06));
    EXPECT_EQ(w.at(1, 0), ARGBPixel(0xFF, 0x90, 0x71, 0x3A));
}

TEST_F(Icons, ThirtyTwoBitMemberWithItsEightBitMaskBlends) {
    // Run-length coded: each of red, green and blue a run of 1024 equal bytes (8 × 128).
    std::vector<UInt8> il32;
    for (UInt8 value : {UInt8(0xFF), UInt8(0x00), UInt8(0x80)})
        for (int i = 0; i < 8; ++i) {
            il32.push_back(0xFD); // a run: 0xFD − 0x80 + 3 = 128 bytes
            il32.push_back(value);
        }
    std::vector<UInt8> l8mk(1024, 0xFF);
    for (int x = 0; x < 32; ++x)
        l8mk[std::size_t(32 * 10 + x)] = 0x80; // row 10 half covered
    for (int x = 0; x < 32; ++x)
        l8mk[std::size_t(32 * 11 + x)] = 0; // row 11 not at all
    Member("il32", 300, il32);
    Member("l8mk", 300, l8mk);
    World w(32, 32);
    w.fill(kWhite);
    CurrentPort port(w);
    const Rect r = R(0, 0, 32, 32);
    ASSERT_EQ(PlotIconID(&r, kAlignNone, ttNone, 300), noErr);
    EXPECT_EQ(w.at(4, 4), ARGBPixel(0xFF, 0xFF, 0x00, 0x80));
    EXPECT_EQ(w.at(4, 10), ARGBPixel(0xFF, 0xFF, 0x7F, 0xBF)); // halfway to white
    EXPECT_EQ(w.at(4, 11), kWhite);
    EXPECT_FALSE(PtInIconID(Point{11, 4}, &r, kAlignNone, 300));
    EXPECT_TRUE(PtInIconID(Point{10, 4}, &r, kAlignNone, 300));
    // Selected: half as bright.
    ASSERT_EQ(PlotIconID(&r, kAlignNone, ttSelected, 300), noErr);
    EXPECT_EQ(w.at(4, 4), ARGBPixel(0xFF, 0x7F, 0x00, 0x40));
    // Cut data is no member.
    il32.pop_back();
    Member("il32", 301, il32);
    Member("l8mk", 301, l8mk);
    EXPECT_EQ(PlotIconID(&r, kAlignNone, ttNone, 301), resNotFound);
}

TEST_F(Icons, SizeScalingAndAlignment) {
    // The large icon black, the small one all white, both fully masked.
    Member("ICN#", 400,
           Mono(
               32, [](int, int) { return true; }, [](int, int) { return true; }));
    Member("ics#", 400,
           Mono(
               16, [](int, int) { return false; }, [](int, int) { return true; }));
    World w(64, 32);
    CurrentPort port(w);
    struct Case {
        Rect rect;
        IconAlignmentType align;
        Rect expected; // where the icon lands
        UInt32 ink;
    };
    const Case cases[] = {
        {R(0, 0, 16, 16), kAlignNone, R(0, 0, 16, 16), kWhite},         // the small member
        {R(0, 0, 32, 32), kAlignNone, R(0, 0, 32, 32), kBlack},         // the large one
        {R(0, 0, 64, 32), kAlignNone, R(16, 0, 48, 32), kBlack},        // a square, centred
        {R(0, 0, 64, 32), kAlignLeft, R(0, 0, 32, 32), kBlack},         // at the left
        {R(0, 0, 64, 32), kAlignBottomRight, R(32, 0, 64, 32), kBlack}, // at the right
        {R(10, 4, 34, 28), kAlignNone, R(10, 4, 34, 28), kBlack},       // 24 pixels: the large one scaled
    };
    for (const Case& c : cases) {
        w.fill(kGreen);
        ASSERT_EQ(PlotIconID(&c.rect, c.align, ttNone, 400), noErr);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = PtInRect(Point{SInt16(y), SInt16(x)}, &c.expected);
                ASSERT_EQ(w.at(x, y), inside ? c.ink : kGreen)
                    << c.rect.left << "," << c.rect.right << " " << x << "," << y;
            }
    }
    // Only a small member: it is scaled up for a large rectangle.
    Member("ics#", 401,
           Mono(
               16, [](int x, int) { return x < 8; }, [](int, int) { return true; }));
    w.fill(kGreen);
    const Rect big = R(0, 0, 32, 32);
    ASSERT_EQ(PlotIconID(&big, kAlignNone, ttNone, 401), noErr);
    EXPECT_EQ(w.at(15, 31), kBlack); // the small icon's left half, twice as wide
    EXPECT_EQ(w.at(16, 31), kWhite);
}

TEST_F(Icons, MissingFamiliesAndMasksAreReported) {
    World w(32, 32);
    CurrentPort port(w);
    const Rect r = R(0, 0, 32, 32);
    EXPECT_EQ(PlotIconID(&r, kAlignNone, ttNone, 999), resNotFound);
    EXPECT_FALSE(PtInIconID(Point{5, 5}, &r, kAlignNone, 999));
    Member("ICN#", 500, std::vector<UInt8>(100, 0xFF)); // not 256 bytes
    EXPECT_EQ(PlotIconID(&r, kAlignNone, ttNone, 500), resNotFound);
    Member("icl8", 501, std::vector<UInt8>(1024, 0));
    EXPECT_EQ(PlotIconID(&r, kAlignNone, ttNone, 501), noMaskFoundErr);
    EXPECT_EQ(PlotIconID(nullptr, kAlignNone, ttNone, 501), paramErr);
    const Rect empty = R(5, 5, 5, 9);
    EXPECT_EQ(PlotIconID(&empty, kAlignNone, ttNone, 501), paramErr);
}

} // namespace
