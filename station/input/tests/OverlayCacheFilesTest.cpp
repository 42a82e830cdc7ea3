// Overlay cache files: the current layout little-endian byte for byte, both readers, crafted headers refused
// before anything is allocated, and a failed write that leaves no file (or the old one) behind.
#include "station/input/OverlayCacheFiles.h"

#include "foundation/OffscreenImages.h"
#include "platform/testing/ScopedProcessSettings.h"
#include "station/input/TCacheFileHandler.h"
#include "station/input/tests/InputFileTree.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using inputtest::storedBytes;
using inputtest::StoredField;

// Pixel (x, y) is alpha x, red y, green 7, blue 9.
GWorldPtr cacheOffscreen(SInt16 width, SInt16 height) {
    return inputtest::makeOffscreen(width, height, [](int x, int y, UInt8* p) {
        p[0] = UInt8(x);
        p[1] = UInt8(y);
        p[2] = 7;
        p[3] = 9;
    });
}

// The pattern of cacheOffscreen as it should lie in a file: row after row, four bytes a pixel, no
// padding. Pixel (1, 2) is 1, 2, 7, 9. The two functions must be changed together.
std::vector<UInt8> pixelBytes(int width, int height) {
    std::vector<UInt8> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {UInt8(x), UInt8(y), 7, 9});
    return bytes;
}

// A wrong size returns before the pixels are locked, so that way out has nothing to unlock.
bool samePixels(GWorldPtr w, int width, int height) {
    const Rect r = myGetPortRect(w);
    if (r.right != width || r.bottom != height)
        return false;
    PixMapHandle pm = GetGWorldPixMap(w);
    LockPixels(pm);
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm));
    const std::vector<UInt8> expected = pixelBytes(width, height);
    bool same = true;
    // Rows in memory may be longer than width * 4 bytes, so each is found by the pixmap's row
    // bytes and only its visible part is compared.
    for (int y = 0; y < height; ++y)
        same = same && std::memcmp(base + y * GetPixRowBytes(pm), &expected[std::size_t(y * width * 4)],
                                   std::size_t(width * 4)) == 0;
    UnlockPixels(pm);
    return same;
}

using OverlayCacheFiles = inputtest::InputFileTree;

TEST_F(OverlayCacheFiles, TheCurrentLayoutIsLittleEndianByteForByte) {
    GWorldPtr w = cacheOffscreen(5, 3);
    // The first number has its top bit set and four different bytes, so swapped bytes or a lost
    // sign would show.
    const FSSpec file = specIn(tree(), "Frame.png cache");
    // Unscaled 2000 wide × 1500 high.
    ASSERT_TRUE(SaveOffscreen2CacheFileNew(w, file, 0xC1C2C3C4, 77, CPoint_AC(2000, 1500)));
    // Each entry is offset, size and value. The unscaled size is stored height first, 1500 at 2
    // and 2000 at 4, while the image's own size is width first, 5 at 14 and 3 at 16. Little-endian
    // puts 1500, 0x05DC, down as DC 05. With 60 bytes of pixels after the 18 of the header, the
    // file is 78 bytes long.
    std::vector<UInt8> expected = storedBytes(18,
                                              {
                                                  {0, 1, 0x43},
                                                  {1, 1, 0x43},
                                                  {2, 2, 1500},
                                                  {4, 2, 2000},
                                                  {6, 4, 0xC1C2C3C4},
                                                  {10, 4, 77},
                                                  {14, 2, 5},
                                                  {16, 2, 3},
                                              },
                                              false);
    const std::vector<UInt8> pixels = pixelBytes(5, 3);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    const std::vector<UInt8> written = fileBytes("Frame.png cache");
    EXPECT_EQ(written, expected) << inputtest::firstDifference(written, expected);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&file, &info), noErr);
    EXPECT_EQ(info.fdType, kCacheFileType);
    EXPECT_EQ(info.fdCreator, kCacheFileCreator);

    CPoint_AC unscaled;
    GWorldPtr read = readOffscreenFromCacheFileNew(file, long(0xC1C2C3C4), 77, unscaled);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(samePixels(read, 5, 3));
    EXPECT_EQ(unscaled.h, 2000);
    EXPECT_EQ(unscaled.v, 1500);
    myDisposeGWorld(read, false);
    myDisposeGWorld(w, false);
}

TEST_F(OverlayCacheFiles, ThePartsExampleHasItsSize) {
    GWorldPtr w = cacheOffscreen(768, 576);
    ASSERT_TRUE(SaveOffscreen2CacheFileNew(w, specIn(tree(), "x cache"), 1, 2, CPoint_AC(2000, 1500)));
    // 18 bytes of header and 768 * 576 * 4 = 1,769,472 bytes of pixels.
    EXPECT_EQ(fs::file_size(tree() / "x cache"), 1769490u);
    myDisposeGWorld(w, false);
}

TEST_F(OverlayCacheFiles, AChangedGraphicOrAnotherFileIsNotRead) {
    GWorldPtr w = cacheOffscreen(4, 4);
    const FSSpec file = specIn(tree(), "g cache");
    ASSERT_TRUE(SaveOffscreen2CacheFileNew(w, file, 10, 20, CPoint_AC(4, 4)));
    myDisposeGWorld(w, false);
    CPoint_AC unscaled;
    // Modified since: null, the file stays for the caller to write over.
    EXPECT_EQ(readOffscreenFromCacheFileNew(file, 10, 21, unscaled), nullptr);
    // Either number alone is enough to refuse the file: above the second differs, here the first.
    EXPECT_EQ(readOffscreenFromCacheFileNew(file, 11, 20, unscaled), nullptr);
    EXPECT_TRUE(fs::exists(tree() / "g cache"));
    // Another start: the file is deleted.
    filetest::writeFile(tree() / "g cache", std::string("CX") + std::string(40, '\0'));
    // The file is 42 bytes, longer than a header, and its first byte is right, so it is the second
    // byte that gives it away.
    EXPECT_EQ(readOffscreenFromCacheFileNew(file, 10, 20, unscaled), nullptr);
    EXPECT_FALSE(fs::exists(tree() / "g cache"));
    EXPECT_EQ(readOffscreenFromCacheFileNew(specIn(tree(), "missing"), 10, 20, unscaled), nullptr);
}

TEST_F(OverlayCacheFiles, CraftedHeadersAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* what;
        std::uint64_t width, height;
        std::size_t pixelBytes;
    };
    // 30000 × 30000 would need 3,600,000,000 bytes, beyond a signed 32-bit count. The 4 × 4 case
    // has 63 of its 64 pixel bytes. 0xFFFF is -1 as a signed 16-bit side. 32767 × 32767 needs
    // 4,294,705,156 bytes, just under 2^32, so it would come out negative in signed 32-bit
    // arithmetic.
    const Case cases[] = {
        {"sizes far beyond the file", 30000, 30000, 64},
        {"one pixel row short", 4, 4, 4 * 4 * 4 - 1},
        {"a zero side", 0, 4, 64},
        {"a negative side", 0xFFFF, 4, 64},
        {"more pixels than allowed", 32767, 32767, 64},
    };
    CPoint_AC unscaled;
    for (const Case& c : cases) {
        std::vector<UInt8> bytes = storedBytes(
            18, {{0, 1, 0x43}, {1, 1, 0x43}, {6, 4, 1}, {10, 4, 2}, {14, 2, c.width}, {16, 2, c.height}}, false);
        bytes.resize(18 + c.pixelBytes, 0x55);
        filetest::writeFile(tree() / "c cache", std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(readOffscreenFromCacheFileNew(specIn(tree(), "c cache"), 1, 2, unscaled), nullptr) << c.what;

        // The old layout has no signature and no unscaled size: two 32-bit numbers, then width and
        // height, 12 bytes in all. It gets the same bad sizes as the current one.
        std::vector<UInt8> old = storedBytes(12, {{0, 4, 1}, {4, 4, 2}, {8, 2, c.width}, {10, 2, c.height}}, false);
        old.resize(12 + c.pixelBytes, 0x55);
        filetest::writeFile(tree() / "o cache", std::string(old.begin(), old.end()));
        EXPECT_EQ(readOffscreenFromCacheFile(specIn(tree(), "o cache"), 1, 2), nullptr) << c.what;
    }
    // The file exactly as long as its header says is read.
    std::vector<UInt8> exact = storedBytes(12, {{0, 4, 1}, {4, 4, 2}, {8, 2, 2}, {10, 2, 3}}, false);
    // 12 bytes of header and 2 * 3 * 4 = 24 of pixels, 36 in all, so the length check must accept
    // an exact fit.
    const std::vector<UInt8> pixels = pixelBytes(2, 3);
    exact.insert(exact.end(), pixels.begin(), pixels.end());
    filetest::writeFile(tree() / "o cache", std::string(exact.begin(), exact.end()));
    GWorldPtr read = readOffscreenFromCacheFile(specIn(tree(), "o cache"), 1, 2);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(samePixels(read, 2, 3));
    myDisposeGWorld(read, false);
    // The same file that was just read is refused when the second number differs.
    EXPECT_EQ(readOffscreenFromCacheFile(specIn(tree(), "o cache"), 1, 3), nullptr);
}

TEST_F(OverlayCacheFiles, AFailedWriteLeavesNoCacheFileAndTheOldOneIntact) {
    // The small image makes a file of 34 bytes, well under the limit set below; the big one needs
    // 18 + 16,384 bytes and cannot fit.
    GWorldPtr small = cacheOffscreen(2, 2);
    GWorldPtr big = cacheOffscreen(64, 64);
    const FSSpec file = specIn(tree(), "old cache");
    ASSERT_TRUE(SaveOffscreen2CacheFileNew(small, file, 1, 2, CPoint_AC(2, 2)));
    const std::vector<UInt8> before = fileBytes("old cache");
    {
        // The disk fills part way through the pixels.
        ScopedFileSizeLimit limit(1024);
        // One write goes over an existing file and the other to a new name, as the two must leave
        // different things behind. The limit ends with this block, before the files are examined.
        EXPECT_FALSE(SaveOffscreen2CacheFileNew(big, file, 3, 4, CPoint_AC(64, 64)));
        EXPECT_FALSE(SaveOffscreen2CacheFileNew(big, specIn(tree(), "new cache"), 3, 4, CPoint_AC(64, 64)));
    }
    EXPECT_EQ(fileBytes("old cache"), before);
    EXPECT_FALSE(fs::exists(tree() / "new cache"));
    // Nothing half-written beside them either (the sidecar holds the old file's type and creator).
    EXPECT_EQ(namesInTree(), (std::vector<std::string>{"._old cache", "old cache"}));
    CPoint_AC unscaled;
    // The old file must still answer to its own numbers, 1 and 2, and not to the 3 and 4 of the
    // failed write.
    GWorldPtr read = readOffscreenFromCacheFileNew(file, 1, 2, unscaled);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(samePixels(read, 2, 2));
    myDisposeGWorld(read, false);
    myDisposeGWorld(small, false);
    myDisposeGWorld(big, false);
}

TEST_F(OverlayCacheFiles, TheCacheFilesFolderIsMadeAtStartAndEmptiedAtClose) {
    FSSpec misc{};
    SInt16 v = 0;
    SInt32 id = 0;
    // The handler is given the folder as a volume and directory number, so the temporary path is
    // turned into that pair first.
    folderID(tree(), &v, &id);
    misc.vRefNum = v;
    misc.parID = id;
    ASSERT_EQ(gMyCacheFileHandler, nullptr);
    createCacheFileHandler(misc);
    ASSERT_NE(gMyCacheFileHandler, nullptr);
    // The folder's name ends in ƒ, written here as its two UTF-8 bytes.
    const fs::path folder = tree() / "Cache Files Folder \xC6\x92";
    ASSERT_TRUE(fs::is_directory(folder));
    // One entry of each kind: a plain file and .DS_Store, which closing deletes, and another dot
    // file and a subfolder, which it leaves alone.
    filetest::writeFile(folder / "a cache", "x");
    filetest::writeFile(folder / ".DS_Store", "x");
    filetest::writeFile(folder / ".hidden", "x");
    fs::create_directories(folder / "sub");
    deleteCacheFileHandler();
    EXPECT_EQ(gMyCacheFileHandler, nullptr);
    EXPECT_FALSE(fs::exists(folder / "a cache"));
    EXPECT_FALSE(fs::exists(folder / ".DS_Store"));
    EXPECT_TRUE(fs::exists(folder / ".hidden"));
    EXPECT_TRUE(fs::is_directory(folder / "sub"));
}

} // namespace
