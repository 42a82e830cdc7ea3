// Keying for print: the matte scale from the canvas's resolution and the print preview, the offscreens handed over
// and never used again after a failure disposed them, the junk mask's final mix, and a keyed 6 × 8 inch page at
// 300 dpi with an exclusion mask, saved as PNG in the test output folder for a person to look at.
#include "cmake/TestPaths.h"
#include "foundation/MPJobs.h"
#include "foundation/ShellDialogs.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/carbon/Resources.h"
#include "platform/imaging/ImageFiles.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "prefs/PrinterKinds.h"
#include "station/chromakey/ChromaKeyForPrint.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace keyertest;

bool gPreview = false;
bool previewQuery() {
    return gPreview;
}

// In $NELV_DUMP_DIR, else in the build tree's test-output folder.
fs::path outputFolder() {
    if (const char* dir = std::getenv("NELV_DUMP_DIR"))
        return dir;
    const fs::path folder = fs::path(NELV_TEST_HOME).parent_path() / "test-output";
    fs::create_directories(folder);
    return folder;
}

class ChromaKeyForPrint : public ::testing::Test, protected filetest::TempFileTree {
protected:
    static void SetUpTestSuite() { MPJobs_Init(); }
    void SetUp() override {
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        makeTree("print-keying");
        filetest::writeFile(tree() / "picture.jpg", "JPEG DATA");
        fFile = specIn(tree(), "picture.jpg");
        fSavedCanvas = getCurrentCanvas();
        fCanvas.resolution = 300;
        SetCurrentCanvas(&fCanvas);
        SetPrintPreviewQuery(previewQuery);
    }
    void TearDown() override {
        setKeyerAllocationFailure(-1);
        SetPrintPreviewQuery(nullptr);
        gPreview = false;
        SetCurrentCanvas(fSavedCanvas);
        gDefocusValue = 0;
        gInwardFlag = 0;
        gShrinkValue = 0.0f;
        removeTree();
        SetResourcesFolders({});
    }

    FSSpec fFile{};
    tNewCanvasSizesVersion14 fCanvas{};
    tNewCanvasSizesVersion14* fSavedCanvas = nullptr;
    ScopedScriptedAlerts fAlerts;
};

TEST_F(ChromaKeyForPrint, TheMatteScaleFollowsTheCanvasResolutionAndThePrintPreview) {
    struct Case {
        SInt16 resolution;
        bool preview;
        float factor;  // as computed
        float applied; // as the manager takes it
    };
    const Case cases[] = {{300, false, 1.0f, 1.0f},
                          {600, false, 0.5f, 0.5f},
                          {1200, false, 0.25f, 0.5f},
                          {150, false, 2.0f, 2.0f},
                          {600, true, 300.0f / 72.0f, 300.0f / 72.0f},
                          {0, false, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        fCanvas.resolution = c.resolution;
        gPreview = c.preview;
        EXPECT_FLOAT_EQ(printKeyingScale(), c.factor);
        TPrimatteMgr2 manager;
        manager.SetScalingFactor(printKeyingScale());
        EXPECT_FLOAT_EQ(manager.GetScalingFactor(), c.applied);
    }
}

// A failure after the foreground's map was filled has disposed the foreground: the caller's pointer is cleared, so
// its fallback (drawing the unkeyed picture when it still has one) never touches the freed offscreen.
TEST_F(ChromaKeyForPrint, AfterAFailureTheCallerNeverUsesAnOffscreenTheKeyingDisposed) {
    struct Case {
        long fail;
        bool foregroundKept, backgroundKept;
    };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        fAlerts->clear();
        GWorldPtr foreground = filledWorld(24, 16, ARGBPixel(0, 10, 200, 10));
        GWorldPtr background = filledWorld(24, 16, ARGBPixel(0, 0, 0, 200));
        GWorldPtr output = filledWorld(24, 16, 0);
        setKeyerAllocationFailure(c.fail);
        const bool keyed =
            doNewChromaKeying2(foreground, background, output, fixcoef{}, Rect{}, &fFile, DestRect{Rect{0, 0, 16, 24}},
                               SourceRect{Rect{0, 0, 16, 24}}, 0, output, false);
        setKeyerAllocationFailure(-1);
        EXPECT_FALSE(keyed);
        ASSERT_EQ(fAlerts->count(), 1u);
        EXPECT_NE(fAlerts->requests()[0].message.find("Not enough memory availabe to do Chroma Keying!"),
                  std::string::npos);
        EXPECT_EQ(foreground != nullptr, c.foregroundKept);
        EXPECT_EQ(background != nullptr, c.backgroundKept);
        // The caller's fallback.
        if (foreground != nullptr) {
            const Rect all{0, 0, 16, 24};
            CopyBits(GetPortBitMapForCopyBits(foreground), GetPortBitMapForCopyBits(output), &all, &all, srcCopy,
                     nullptr);
            EXPECT_EQ(PixelGreen(pixelAt(output, 3, 3)), 200);
            DisposeGWorld(foreground);
        }
        if (background != nullptr)
            DisposeGWorld(background);
        DisposeGWorld(output);
    }

    // Without a background: false, silently, and the foreground stays with the caller.
    fAlerts->clear();
    GWorldPtr foreground = filledWorld(8, 8, 0);
    GWorldPtr background = nullptr;
    EXPECT_FALSE(doNewChromaKeying2(foreground, background, foreground, fixcoef{}, Rect{}, &fFile,
                                    DestRect{Rect{0, 0, 8, 8}}, SourceRect{Rect{0, 0, 8, 8}}, 0, foreground, false));
    EXPECT_EQ(fAlerts->count(), 0u);
    ASSERT_NE(foreground, nullptr);
    DisposeGWorld(foreground);
}

// The junk mask restores the camera picture where the foreground's alpha says; without junk rectangle or mask the
// output is the plain composite.
TEST_F(ChromaKeyForPrint, AJunkMaskBringsTheCameraPictureBackWhereTheForegroundsAlphaSays) {
    const int w = 64, h = 48;
    SyntheticKeyPicture picture = makeSyntheticKeyPicture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            picture.foreground[std::size_t(y) * w + x].a = 0xFF00; // the junk mask's shapes: the left half
    const fixcoef block = makeSyntheticKey(picture, 0);
    auto key = [&](const Rect& junk, bool hasJunkMask) {
        GWorldPtr foreground = worldFromMap(picture.foreground, w, h);
        GWorldPtr background = worldFromMap(picture.background, w, h);
        GWorldPtr output = filledWorld(w, h, 0);
        EXPECT_TRUE(doNewChromaKeying2(foreground, background, output, block, junk, &fFile,
                                       DestRect{Rect{0, 0, SInt16(h), SInt16(w)}},
                                       SourceRect{Rect{0, 0, SInt16(h), SInt16(w)}}, 0, output, hasJunkMask));
        EXPECT_EQ(foreground, nullptr);
        EXPECT_EQ(background, nullptr);
        std::vector<UInt32> pixels = worldPixels(output);
        DisposeGWorld(output);
        return pixels;
    };
    const std::vector<UInt32> plain = key(Rect{}, false);
    const std::vector<UInt32> byRect = key(Rect{1, 2, 3, 4}, false);
    const std::vector<UInt32> byMask = key(Rect{}, true);
    EXPECT_EQ(byRect, byMask);
    const int backdrop = 2 * w + 2; // a backdrop pixel in the left half
    const pixeli& camera = picture.foreground[std::size_t(backdrop)];
    EXPECT_EQ(PixelGreen(byMask[backdrop]), camera.g >> 8) << "the camera picture inside the junk mask";
    EXPECT_NE(PixelGreen(plain[backdrop]), camera.g >> 8) << "keyed away without it";
    EXPECT_EQ(byMask[2 * w + w - 3], plain[2 * w + w - 3]) << "the composite outside the junk mask";
}

// A 6 × 8 inch page at 300 dpi (1800 × 2400): the picture as edited was half the print size, and its exclusion
// oval around the head and chest keeps the key there; outside it even the subject is cut away.
TEST_F(ChromaKeyForPrint, AKeyedSixByEightPageAt300Dpi) {
    const int w = 1800, h = 2400;
    ASSERT_TRUE(writeMaskShapes(&fFile, kExclusionMaskResourceID, {{"oval", "{{150, 100}, {600, 900}}"}},
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    const SyntheticKeyPicture picture = makeSyntheticKeyPicture(w, h);
    const fixcoef block = makeSyntheticKey(picture, 0);
    gDefocusValue = 3;
    gInwardFlag = 1;
    GWorldPtr foreground = worldFromMap(picture.foreground, w, h);
    GWorldPtr background = worldFromMap(picture.background, w, h);
    GWorldPtr output = filledWorld(w, h, 0);
    GWorldPtr placed = filledWorld(w, h, 0);
    ASSERT_TRUE(doNewChromaKeying2(foreground, background, output, block, Rect{}, &fFile,
                                   DestRect{Rect{0, 0, SInt16(h), SInt16(w)}},
                                   SourceRect{Rect{0, 0, SInt16(h), SInt16(w)}}, 0, placed, false));
    EXPECT_EQ(fAlerts->count(), 0u);
    auto near = [](UInt32 p, const pixeli& q, int tolerance) {
        return std::abs(PixelRed(p) - (q.r >> 8)) <= tolerance && std::abs(PixelGreen(p) - (q.g >> 8)) <= tolerance &&
               std::abs(PixelBlue(p) - (q.b >> 8)) <= tolerance;
    };
    auto at = [&](const std::vector<pixeli>& map, int x, int y) { return map[std::size_t(y) * w + x]; };
    EXPECT_TRUE(near(pixelAt(output, 900, 912), at(picture.foreground, 900, 912), 8)) << "the face stays";
    EXPECT_TRUE(near(pixelAt(output, 400, 600), at(picture.background, 400, 600), 2)) << "the backdrop goes";
    EXPECT_TRUE(near(pixelAt(output, 900, 2300), at(picture.background, 900, 2300), 2))
        << "outside the exclusion oval the subject is cut away too";
    EXPECT_TRUE(near(pixelAt(output, 40, 40), at(picture.background, 40, 40), 2));

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            worldRow(output, y)[x] |= kPixelAlphaMask;
    const fs::path file = outputFolder() / "keyed-page-6x8-300dpi.png";
    EXPECT_EQ(imaging::WriteImageFile(file, output, imaging::ImageFileFormat::png, {}), noErr);
    EXPECT_TRUE(fs::exists(file));
    std::printf("keyed page written to %s\n", file.c_str());
    DisposeGWorld(output);
    DisposeGWorld(placed);
}

// The operator picks a picture for the keying window: it replaces the offscreen passed in; a cancelled dialog or a
// file that is no picture leaves that offscreen as it was.
TEST_F(ChromaKeyForPrint, APickedPictureReplacesTheOffscreenAndACancelKeepsIt) {
    ImageFileTestReaders readers;
    GWorldPtr made = filledWorld(12, 9, ARGBPixel(0xFF, 10, 120, 240));
    ASSERT_EQ(imaging::WriteImageFile(tree() / "pick.png", made, imaging::ImageFileFormat::png, {}), noErr);
    DisposeGWorld(made);
    filetest::writeFile(tree() / "notes.png", "not a picture");
    FSSpec answer{};
    OSErr answerErr = userCanceledErr;
    ShellDialogs dialogs;
    dialogs.chooseImageFile = [&](FSSpec* file) {
        *file = answer;
        return answerErr;
    };
    InstallShellDialogs(dialogs);

    GWorldPtr offscreen = filledWorld(4, 4, 0);
    const GWorldPtr original = offscreen;
    FSSpec picked{};
    EXPECT_EQ(PromptAndLoadImage(offscreen, &picked), userCanceledErr);
    EXPECT_EQ(offscreen, original);

    answer = specIn(tree(), "notes.png");
    answerErr = noErr;
    EXPECT_EQ(PromptAndLoadImage(offscreen, &picked), ioErr);
    EXPECT_EQ(offscreen, original);

    answer = specIn(tree(), "pick.png");
    EXPECT_EQ(PromptAndLoadImage(offscreen, &picked), noErr);
    ASSERT_NE(offscreen, nullptr);
    Rect bounds{};
    GetPortBounds(offscreen, &bounds);
    EXPECT_EQ(bounds.right, 12);
    EXPECT_EQ(bounds.bottom, 9);
    EXPECT_EQ(PixelBlue(pixelAt(offscreen, 3, 3)), 240);
    EXPECT_EQ(filetest::nameOf(picked), "pick.png");
    DisposeGWorld(offscreen);
    ResetShellDialogs();
}

} // namespace
