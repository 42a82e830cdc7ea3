// The masks a picture carries: hand-made keyed archives of each shape kind read from the picture's resource fork
// and rendered where their stored coordinates say; damaged archives count as no mask and leave every target as it
// was; the writer's archives read back; copying, removing and the factory-default exclusion mask.
#include "cmake/TestPaths.h"
#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/ResourceHandles.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/ResourceRecords.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/keyer/MaskArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace keyertest;

constexpr UInt32 kGreyPixel = ARGBPixel(0xFF, 0x80, 0x80, 0x80);

std::vector<UInt8> fixture(const std::string& name) {
    const std::string text = filetest::readFile(fs::path(NELV_TEST_DATA_DIR) / "masks" / name);
    return std::vector<UInt8>(text.begin(), text.end());
}

class GarbageMasks : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("garbage-masks");
        filetest::writeFile(tree() / "picture.jpg", "JPEG DATA");
        filetest::writeFile(tree() / "other.jpg", "JPEG DATA");
        fPicture = specIn(tree(), "picture.jpg");
        fOther = specIn(tree(), "other.jpg");
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kExclusionMaskDefaultsKey);
    }
    void TearDown() override {
        cocoa::NSUserDefaults::standardUserDefaults().removeObjectForKey(kExclusionMaskDefaultsKey);
        removeTree();
    }

    // Stores the bytes as 'Pref' id of the file's resource fork.
    void store(const FSSpec& file, SInt16 id, const std::vector<UInt8>& bytes) {
        FSpCreateResFile(&file, FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("????"), 0);
        const SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
        ASSERT_NE(ref, -1);
        SaveStruct(bytes.data(), id, reinterpret_cast<ConstStr255Param>("\x09Junk mask"), long(bytes.size()),
                   kMaskResourceType);
        CloseResFile(ref);
    }
    // The name of 'Pref' id, or nothing without one.
    std::optional<std::string> resourceName(const FSSpec& file, SInt16 id) {
        const SInt16 ref = FSpOpenResFile(&file, fsRdPerm);
        if (ref == -1)
            return std::nullopt;
        std::optional<std::string> name;
        if (Handle h = Get1Resource(kMaskResourceType, id)) {
            Str255 text{};
            SInt16 foundID = 0;
            ResType type = 0;
            GetResInfo(h, &foundID, &type, text);
            name = filetest::pascal(text);
            ReleaseResource(h);
        }
        CloseResFile(ref);
        return name;
    }

    FSSpec fPicture{};
    FSSpec fOther{};
};

// Each shape kind, as drawn by the exclusion renderer (black on white) at scale 2 into a 64 × 64 target.
TEST_F(GarbageMasks, EachShapeKindRendersWhereItsStoredCoordinatesSay) {
    struct Case {
        const char* file;
        std::vector<std::pair<int, int>> black; // (x, y) of the target
        std::vector<std::pair<int, int>> white;
    };
    const Case cases[] = {
        // {{10.7, 20.2}, {5.6, 5.6}} at scale 2: left 20, top 40, right 32, bottom 50.
        {"rectangle.plist", {{20, 40}, {31, 49}, {25, 45}}, {{19, 40}, {32, 45}, {25, 39}, {25, 50}}},
        // The oval inscribed in {8, 12} to {56, 44}: its centre, not the rectangle's corners.
        {"oval.plist", {{32, 28}, {10, 28}, {32, 13}}, {{8, 12}, {55, 43}, {9, 43}}},
        // A triangle with y upward: its base on the bottom edge (rows 63 and up), its apex at y 28 (row 36).
        {"freeform.plist", {{32, 62}, {32, 40}, {8, 62}}, {{32, 30}, {2, 40}, {62, 40}}},
        // The free-form without a vertex draws nothing; the rectangle beside it is drawn.
        {"freeform-without-vertex.plist", {{0, 0}, {7, 7}}, {{8, 8}, {40, 40}}},
        // A string in the root is skipped.
        {"string-beside-shapes.plist", {{0, 0}, {7, 7}}, {{8, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        store(fPicture, kExclusionMaskResourceID, fixture(c.file));
        EXPECT_TRUE(hasExclusionMask(&fPicture));
        EXPECT_FALSE(hasExternalMask(&fPicture));
        GWorldPtr target = filledWorld(64, 64, kGreyPixel);
        ASSERT_NE(target, nullptr);
        copyExclusionMaskToOffscreen(target, &fPicture, 2.0f);
        for (auto [x, y] : c.black)
            EXPECT_TRUE(isBlack(pixelAt(target, x, y))) << x << "," << y;
        for (auto [x, y] : c.white)
            EXPECT_TRUE(isWhite(pixelAt(target, x, y))) << x << "," << y;
        DisposeGWorld(target);
    }
}

// A damaged archive is no mask: the tests answer false, and no renderer touches its target.
TEST_F(GarbageMasks, ADamagedArchiveIsNoMaskAndNothingIsHalfApplied) {
    const char* damaged[] = {"root-outside-objects.plist",
                             "shape-reference-outside.plist",
                             "shape-holding-a-number.plist",
                             "other-archiver.plist",
                             "root-not-an-array.plist",
                             "not-an-archive.plist",
                             "cut-short.plist"};
    auto cutBinary = *ArchiveMaskShapes({{"rectangle", "{{0, 0}, {4, 4}}"}, {"oval", "{{1, 1}, {2, 2}}"}});
    cutBinary.resize(cutBinary.size() / 2);
    std::vector<std::pair<std::string, std::vector<UInt8>>> archives;
    for (const char* name : damaged)
        archives.emplace_back(name, fixture(name));
    archives.emplace_back("binary cut in half", cutBinary);
    archives.emplace_back("not a property list", std::vector<UInt8>{'J', 'U', 'N', 'K'});
    for (const auto& [name, bytes] : archives) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UnarchiveMaskShapes(bytes.data(), bytes.size()).has_value());
        store(fPicture, kExclusionMaskResourceID, bytes);
        store(fPicture, kJunkMaskResourceID, bytes);
        EXPECT_FALSE(hasExclusionMask(&fPicture));
        EXPECT_FALSE(hasExternalMask(&fPicture));
        GWorldPtr target = filledWorld(16, 16, kGreyPixel);
        copyExclusionMaskToOffscreen(target, &fPicture, 1.0f);
        copyJunkMaskToAlphaChannelOffscreen(target, &fPicture, 1.0f);
        EXPECT_TRUE(allPixels(target, kGreyPixel));
        EXPECT_EQ(PixelAlpha(pixelAt(target, 3, 3)), 0xFF) << "the alpha is not cleared either";
        EXPECT_EQ(getNewJunkMaskOffscreen(target, &fPicture, 1.0f), nullptr);
        DisposeGWorld(target);
    }
}

TEST_F(GarbageMasks, APictureWithoutResourceForkHasNoMaskAndRendersNothing) {
    EXPECT_FALSE(hasExclusionMask(&fPicture));
    EXPECT_FALSE(hasExternalMask(&fPicture));
    GWorldPtr target = filledWorld(8, 8, kGreyPixel);
    copyExclusionMaskToOffscreen(target, &fPicture, 1.0f);
    copyJunkMaskToAlphaChannelOffscreen(target, &fPicture, 1.0f);
    EXPECT_TRUE(allPixels(target, kGreyPixel));
    EXPECT_EQ(getNewJunkMaskOffscreen(target, &fPicture, 1.0f), nullptr);
    DisposeGWorld(target);
    EXPECT_FALSE(fs::exists(tree() / "._picture.jpg")) << "reading made no fork";
}

// The junk mask: white shapes on black as a new offscreen, or as the alpha of a picture whose colours stay.
TEST_F(GarbageMasks, TheJunkMaskBecomesWhiteShapesOnBlackAndThePicturesAlpha) {
    store(fPicture, kJunkMaskResourceID, fixture("rectangle.plist"));
    EXPECT_TRUE(hasExternalMask(&fPicture));
    EXPECT_FALSE(hasExclusionMask(&fPicture));
    GWorldPtr picture = filledWorld(64, 64, kGreyPixel);
    GWorldPtr mask = getNewJunkMaskOffscreen(picture, &fPicture, 2.0f);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(isWhite(pixelAt(mask, 25, 45)));
    EXPECT_TRUE(isBlack(pixelAt(mask, 5, 5)));
    DisposeGWorld(mask);

    copyJunkMaskToAlphaChannelOffscreen(picture, &fPicture, 2.0f);
    EXPECT_EQ(PixelAlpha(pixelAt(picture, 25, 45)), 0xFF);
    EXPECT_EQ(PixelAlpha(pixelAt(picture, 5, 5)), 0x00);
    EXPECT_EQ(pixelAt(picture, 5, 5) & kPixelRGBMask, kGreyPixel & kPixelRGBMask) << "the colours stay";
    DisposeGWorld(picture);
}

TEST_F(GarbageMasks, ArchivesTheWriterMakesReadBackAndKeepTheFoundationsForm) {
    const std::vector<MaskShapeStrings> shapes = {
        {"rectangle", MaskRectString(10.7, 20.2, 5.6, 5.6)},
        {"oval", "{{1, 2}, {3, 4}}"},
        {"freeForm", "{{100, 0}, {0, 0}}", "{{1, 2}, {0, 0}}", "{{100, 0}, {0, 0}}"},
        {"freeForm"},
    };
    EXPECT_EQ(shapes[0][1], "{{10.7, 20.2}, {5.6, 5.6}}");
    auto bytes = ArchiveMaskShapes(shapes);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    auto back = UnarchiveMaskShapes(bytes->data(), bytes->size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, shapes);

    // The archive's own structure, as the Foundation's unarchiver expects it.
    auto archive = cocoa::PlistValue::fromBytes(bytes->data(), bytes->size());
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->find("$archiver")->string(), "NSKeyedArchiver");
    EXPECT_EQ(archive->find("$version")->integer(), 100000);
    const auto& objects = archive->find("$objects")->array();
    EXPECT_EQ(objects[0].string(), "$null");
    EXPECT_EQ(archive->find("$top")->find("root")->integer(), 1);
    EXPECT_EQ(objects.back().find("$classname")->string(), "NSMutableArray");
    std::size_t hundreds = 0;
    for (const auto& object : objects)
        hundreds += object.isString() && object.string() == "{{100, 0}, {0, 0}}";
    EXPECT_EQ(hundreds, 1u) << "equal strings are archived once";

    // A binary archive made by another writer (with its own object order and a string shared by two vertices).
    const std::vector<UInt8> other = fixture("oval-and-freeform.bplist");
    const std::vector<MaskShapeStrings> expected = {
        {"oval", "{{4, 6}, {24, 16}}"}, {"freeForm", "{{2, 0}, {0, 0}}", "{{30, 9}, {0, 0}}", "{{2, 0}, {0, 0}}"}};
    EXPECT_EQ(UnarchiveMaskShapes(other.data(), other.size()), expected);

    EXPECT_FALSE(ArchiveMaskShapes({{"rectangle", "caf\xC3\xA9"}})) << "only plain ASCII";
    ASSERT_TRUE(writeMaskShapes(&fPicture, kExclusionMaskResourceID, shapes,
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    EXPECT_EQ(readMaskShapes(&fPicture, kExclusionMaskResourceID), shapes);
}

TEST_F(GarbageMasks, RectangleStringsReadAsTheFoundationReadsThem) {
    struct Case {
        const char* text;
        bool ok;
        MaskRectValues values;
    };
    const Case cases[] = {
        {"{{10.7, 20.2}, {5.6, 5.6}}", true, {10.7, 20.2, 5.6, 5.6}},
        {"{{-3, 4}, {0, 0}}", true, {-3, 4, 0, 0}},
        {"{{1, 2}}", true, {1, 2, 0, 0}},
        {"", true, {0, 0, 0, 0}},
        {"{{1e300, 0}, {0, 0}}", false, {}},
        {"{{20000000, 0}, {0, 0}}", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MaskRectValues v;
        ASSERT_EQ(ParseMaskRectString(c.text, &v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v.x, c.values.x);
            EXPECT_DOUBLE_EQ(v.y, c.values.y);
            EXPECT_DOUBLE_EQ(v.w, c.values.w);
            EXPECT_DOUBLE_EQ(v.h, c.values.h);
        }
    }
    Rect r{};
    ASSERT_TRUE(maskShapeRect({"rectangle", "{{10.7, 20.2}, {5.6, 5.6}}"}, 2.0f, &r));
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 32);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_FALSE(maskShapeRect({"rectangle"}, 1.0f, &r));
}

TEST_F(GarbageMasks, MasksAreCopiedNamedMaskAndRemoved) {
    store(fPicture, kExclusionMaskResourceID, fixture("oval.plist"));
    copyMaskFromSrcToDstFile(&fPicture, &fOther, kExclusionMaskResourceID);
    EXPECT_TRUE(hasExclusionMask(&fOther));
    EXPECT_EQ(resourceName(fOther, kExclusionMaskResourceID), "mask");
    EXPECT_EQ(readMaskResourceBytes(&fOther, kExclusionMaskResourceID), fixture("oval.plist"));

    removeObjectResource(&fOther, kExclusionMaskResourceID);
    EXPECT_FALSE(hasExclusionMask(&fOther));
    EXPECT_TRUE(hasExclusionMask(&fPicture));
    // Copying a mask the source does not hold writes nothing.
    copyMaskFromSrcToDstFile(&fPicture, &fOther, kJunkMaskResourceID);
    EXPECT_FALSE(readMaskResourceBytes(&fOther, kJunkMaskResourceID));
}

TEST_F(GarbageMasks, TheFactoryDefaultExclusionMask) {
    auto& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    store(fPicture, kExclusionMaskResourceID, fixture("rectangle.plist"));
    ASSERT_TRUE(saveCurrentImageSettingsToFactoryDefault(&fPicture));
    auto stored = defaults.objectForKey(kExclusionMaskDefaultsKey);
    ASSERT_TRUE(stored && stored->isData());
    EXPECT_EQ(stored->data(), fixture("rectangle.plist"));

    readFromDefaultAndSaveToImage(&fOther);
    EXPECT_EQ(readMaskResourceBytes(&fOther, kExclusionMaskResourceID), fixture("rectangle.plist"));
    EXPECT_EQ(resourceName(fOther, kExclusionMaskResourceID), "Exclusion mask");

    // Saving from a picture without an exclusion mask deletes the default, and applying "no mask" then removes the
    // exclusion mask of the picture it is applied to.
    removeObjectResource(&fOther, kExclusionMaskResourceID);
    ASSERT_FALSE(hasExclusionMask(&fOther));
    EXPECT_TRUE(saveCurrentImageSettingsToFactoryDefault(&fOther));
    EXPECT_FALSE(defaults.objectForKey(kExclusionMaskDefaultsKey));
    readFromDefaultAndSaveToImage(&fPicture);
    EXPECT_FALSE(hasExclusionMask(&fPicture));
}

} // namespace
