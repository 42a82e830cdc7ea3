// Keying a frame's picture onto the page behind it: the keyed picture lands in the frame's place and the page
// around it is untouched, a keyer that fails leaves the unkeyed picture there, and no copy of the customer's
// picture is written anywhere, also while the Option key is held.
#include "station/layoutkeying/FrameKeying.h"
#include "cmake/TestPaths.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/PrinterKinds.h"
#include "station/chromakey/ChromaKeyDefaults.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"
#include "station/picturefiles/PerImageRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace keyertest;

class FrameKeying : public ::testing::Test, protected filetest::TempFileTree {
protected:
    static void SetUpTestSuite() { MPJobs_Init(); }
    void SetUp() override {
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("frame-keying");
        fSavedCanvas = getCurrentCanvas();
        fCanvas.resolution = 300;
        SetCurrentCanvas(&fCanvas);
        fSavedFolder = fs::current_path();
        fs::current_path(tree()); // the default folder, where a dump would land
    }
    void TearDown() override {
        input::Reset();
        setKeyerAllocationFailure(-1);
        fs::current_path(fSavedFolder);
        SetCurrentCanvas(fSavedCanvas);
        removeTree();
        SetResourcesFolders({});
    }
    std::vector<std::string> namesInTree() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(tree()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    tNewCanvasSizesVersion14 fCanvas{};
    tNewCanvasSizesVersion14* fSavedCanvas = nullptr;
    fs::path fSavedFolder;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(FrameKeying, TheKeyedPictureLandsInTheFrameAndNothingIsWrittenWhileOptionIsHeld) {
    const int w = 48, h = 32;
    SyntheticKeyPicture picture = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(picture, 0);
    GWorldPtr foreground = worldFromMap(picture.foreground, w, h);
    GWorldPtr page = filledWorld(80, 60, ARGBPixel(0xFF, 0x10, 0x20, 0x30));
    const Rect frameRect{10, 20, 10 + h, 20 + w};
    TImageObject frame;
    frame.fSource = Rect{0, 0, SInt16(h), SInt16(w)};
    frame.fDestination = frameRect;
    for (bool option : {false, true}) {
        input::SetModifiers(option ? optionKey : 0);
        EXPECT_TRUE(DoChromaKeying(frame, foreground, page, frame.fSource, frameRect, 1, block)) << option;
        EXPECT_EQ(namesInTree(), std::vector<std::string>{}) << "no TempFile5 or TempFile6, Option " << option;
    }
    // Outside the frame the page is as it was; inside it the keyed picture shows the page's colour where the
    // backdrop was keyed out and the subject elsewhere.
    EXPECT_EQ(pixelAt(page, 5, 5) & kPixelRGBMask, ARGBPixel(0, 0x10, 0x20, 0x30));
    EXPECT_EQ(pixelAt(page, 75, 55) & kPixelRGBMask, ARGBPixel(0, 0x10, 0x20, 0x30));
    int pageColour = 0, other = 0;
    for (int y = frameRect.top; y < frameRect.bottom; ++y)
        for (int x = frameRect.left; x < frameRect.right; ++x)
            ((pixelAt(page, x, y) & kPixelRGBMask) == ARGBPixel(0, 0x10, 0x20, 0x30) ? pageColour : other)++;
    EXPECT_GT(pageColour, 0);
    EXPECT_GT(other, 0);
    DisposeGWorld(foreground);
    DisposeGWorld(page);
}

TEST_F(FrameKeying, AKeyerThatFailsLeavesTheUnkeyedPictureAndAMissingPictureDrawsNothing) {
    GWorldPtr foreground = filledWorld(16, 12, ARGBPixel(0xFF, 0, 0xC0, 0));
    GWorldPtr page = filledWorld(40, 40, ARGBPixel(0xFF, 0, 0, 0xFF));
    const Rect frameRect{4, 4, 16, 20};
    TImageObject frame;
    setKeyerAllocationFailure(0);
    EXPECT_TRUE(DoChromaKeying(frame, foreground, page, Rect{0, 0, 12, 16}, frameRect, 1, fixcoef{}));
    setKeyerAllocationFailure(-1);
    EXPECT_EQ(pixelAt(page, 10, 10) & kPixelRGBMask, ARGBPixel(0, 0, 0xC0, 0));
    EXPECT_EQ(pixelAt(page, 30, 30) & kPixelRGBMask, ARGBPixel(0, 0, 0, 0xFF));
    // A drop image's keyer sets the process-wide matte values.
    const SInt16 defocus = gDefocusValue, inward = gInwardFlag;
    const Float32 shrink = gShrinkValue;
    FrameDropImage drop;
    FrameDropImage::Keyer keyer;
    keyer.defocus = 7;
    keyer.inward = 1;
    keyer.shrink = 0.25f;
    drop.keyer = &keyer;
    frame.fDropImage = &drop;
    EXPECT_TRUE(DoChromaKeying(frame, foreground, page, Rect{0, 0, 12, 16}, frameRect, 1, fixcoef{}));
    EXPECT_EQ(gDefocusValue, 7);
    EXPECT_EQ(gInwardFlag, 1);
    EXPECT_EQ(gShrinkValue, 0.25f);
    gDefocusValue = defocus;
    gInwardFlag = inward;
    gShrinkValue = shrink;
    EXPECT_FALSE(DoChromaKeying(frame, nullptr, page, Rect{0, 0, 12, 16}, frameRect, 1, fixcoef{}));
    EXPECT_FALSE(DoChromaKeying(frame, foreground, page, Rect{0, 0, 12, 16}, Rect{4, 4, 4, 20}, 1, fixcoef{}));
    DisposeGWorld(foreground);
    DisposeGWorld(page);
}

// A picture's stored key keys it, with its matte values and its masks at the frame's scale, whatever key the caller
// gives; the one-up setting that keeps no records in the pictures leaves the caller's key.
TEST_F(FrameKeying, APicturesStoredKeyKeysItInsteadOfTheKeyGiven) {
    const int w = 48, h = 32;
    SyntheticKeyPicture picture = makeSyntheticKeyPicture(w, h);
    filetest::writeFile(tree() / "keyed.jpg", "JPEG DATA");
    auto stored = std::make_unique<tCKImageProperties>();
    std::memset(stored.get(), 0, sizeof *stored);
    stored->coefficients = makeSyntheticKey(picture, 0);
    stored->defocus = 3;
    stored->garbageMask1 = Rect{1, 2, 3, 4};
    stored->exclusionMask = tJunkMaskStructure{Rect{2, 2, 6, 8}, FOUR_CHAR_CODE("oval")};
    stored->freeFormMask1[0] = Point{5, 6};
    const SInt16 savedKeep = getMyNewOneUpPrefs()->keepCKPropertiesInFiles;
    const SInt16 savedDefocus = gDefocusValue;
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    const FSSpec file = specIn(tree(), "keyed.jpg");
    ASSERT_TRUE(saveCKPropertiesToFile(file, stored.get()));
    const UInt32 pageColour = ARGBPixel(0, 0x10, 0x20, 0x30);
    const Rect frameRect{10, 20, 10 + h, 20 + w};
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        getMyNewOneUpPrefs()->keepCKPropertiesInFiles = kept ? 1 : 0;
        gDefocusValue = 0;
        GWorldPtr foreground = worldFromMap(picture.foreground, w, h);
        GWorldPtr page = filledWorld(80, 60, ARGBPixel(0xFF, 0x10, 0x20, 0x30));
        TImageObject frame;
        frame.fImageFile = file;
        frame.fScalingFactor = 2;
        frame.fSource = Rect{0, 0, SInt16(h), SInt16(w)};
        frame.fDestination = frameRect;
        // The key given keys nothing away.
        EXPECT_TRUE(DoChromaKeying(frame, foreground, page, frame.fSource, frameRect, 1, fixcoef{}));
        int keyedAway = 0;
        for (int y = frameRect.top; y < frameRect.bottom; ++y)
            for (int x = frameRect.left; x < frameRect.right; ++x)
                keyedAway += (pixelAt(page, x, y) & kPixelRGBMask) == pageColour ? 1 : 0;
        EXPECT_EQ(keyedAway > 0, kept);
        EXPECT_EQ(gDefocusValue, kept ? 3 : 0);
        EXPECT_EQ(frame.fMaskRecords[1].rect.bottom, kept ? 6 : 0);
        EXPECT_EQ(frame.fExclusionMask.rect.right, kept ? 16 : 0);
        EXPECT_EQ(frame.fExclusionPoints[0].h, kept ? 12 : 0);
        DisposeGWorld(foreground);
        DisposeGWorld(page);
    }
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = savedKeep;
    gDefocusValue = savedDefocus;
}

// A composite frame with no key of its own, of its drop image or carried, keys with the station's default key.
TEST_F(FrameKeying, AFrameWithoutAKeyTakesTheStationsDefaultKey) {
    auto& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(kChromaKeySettingsKey);
    TImageObject frame;
    fixcoef block{};
    EXPECT_FALSE(FrameKeyingCoefficients(frame, block));
    fixcoef stationKey{};
    stationKey.center_g = 210.0f;
    setDefaultChromaKeySettings(stationKey, true);
    ASSERT_TRUE(FrameKeyingCoefficients(frame, block));
    EXPECT_EQ(block.center_g, 210.0f);
    // A key of the frame's own comes first.
    frame.fCoefficients = std::make_unique<std::array<UInt8, kCoefficientBlockSize>>();
    frame.fCoefficients->fill(0);
    ASSERT_TRUE(FrameKeyingCoefficients(frame, block));
    EXPECT_EQ(block.center_g, 0.0f);
    defaults.removeObjectForKey(kChromaKeySettingsKey);
}

} // namespace
