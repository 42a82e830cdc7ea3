// Keying a frame's picture onto the page behind it: the keyed picture lands in the frame's place and the page
// around it is untouched, a keyer that fails leaves the unkeyed picture there, and no copy of the customer's
// picture is written anywhere, also while the Option key is held.
#include "station/layout/keying/FrameKeying.h"
#include "cmake/TestPaths.h"
#include "foundation/MPJobs.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrinterKinds.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/KeyerMemory.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/chromakey/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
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

} // namespace
