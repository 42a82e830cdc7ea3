// The parameter block and the keyer manager: the factory state and spill modes, checked allocation and clean
// deletion through the base, offscreens converted and handed over, the click and rectangle sampling, the matte
// values and their scaling, the display modes, the exclusion mask placed in a turned, zoomed frame, and the whole
// pipeline giving the same bits in any number of bands.
#include "cmake/TestPaths.h"
#include "foundation/MPJobs.h"
#include "platform/carbon/Resources.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/chromakey/TPrimatteMgr.h"
#include "station/chromakey/tests/KeyerTestWorlds.h"
#include "station/keyer/KeyerBands.h"
#include "station/keyer/KeyerMemory.h"
#include "station/keyer/KeyerPixelView.h"
#include "station/keyer/KeyerPostProcessing.h"
#include "station/keyer/PBSetup.h"
#include "station/keyer/testsupport/SyntheticKeyPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

namespace fs = std::filesystem;
using namespace keyertest;

// The two rectangles of the exclusion mask cannot be passed the wrong way round.
static_assert(!std::is_convertible_v<SourceRect, DestRect> && !std::is_convertible_v<DestRect, SourceRect>);

class KeyerManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MPJobs_Init(); }
    void SetUp() override {
        SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fPicture = makeSyntheticKeyPicture(kWidth, kHeight);
        fBlock = makeSyntheticKey(fPicture, 0);
    }
    void TearDown() override {
        setKeyerAllocationFailure(-1);
        setKeyerBandCount(0);
        gDefocusValue = 0;
        gInwardFlag = 0;
        gShrinkValue = 0.0f;
        gUseDefocus = true;
        SetResourcesFolders({});
    }

    // A manager over offscreens of the made picture, which the test disposes (Initialize keeps them with it).
    struct Worlds {
        GWorldPtr foreground, background, output;
        ~Worlds() {
            for (GWorldPtr w : {foreground, background, output})
                if (w != nullptr)
                    DisposeGWorld(w);
        }
    };
    std::unique_ptr<Worlds> makeWorlds() {
        return std::unique_ptr<Worlds>(new Worlds{worldFromMap(fPicture.foreground, kWidth, kHeight),
                                                  worldFromMap(fPicture.background, kWidth, kHeight),
                                                  filledWorld(kWidth, kHeight, 0)});
    }

    // The manager over the three offscreens, its maps made, keying with the block.
    static void prepare(TPrimatteMgr2& manager, GWorldPtr foreground, GWorldPtr background, GWorldPtr output,
                        const fixcoef& block) {
        manager.SetFGGWorldPtr(foreground);
        manager.SetBGGWorldPtr(background);
        manager.SetOutGWorldPtr(output);
        EXPECT_EQ(manager.Initialize(), 0);
        manager.SetParameters(block);
    }

    static constexpr int kWidth = 97;
    static constexpr int kHeight = 61;
    SyntheticKeyPicture fPicture;
    fixcoef fBlock{};
    ScopedScriptedAlerts fAlerts;
};

TEST_F(KeyerManager, TheParameterBlockStartsInItsFactoryStateAndSwitchesSpillModes) {
    PBSetup block;
    EXPECT_TRUE(block.coefficients().flag & kKeyFlagNoBlend);
    EXPECT_EQ(block.coefficients().trans.r, 32767);
    EXPECT_EQ(block.coefficients().trans.g, 32767);
    EXPECT_EQ(block.coefficients().trans.b, 32767);
    EXPECT_EQ(block.defocusRadius(), 0);
    EXPECT_EQ(block.inwardFlag(), 0);
    EXPECT_EQ(block.shrinkValue(), 0.0f);

    struct Case {
        SInt32 before;
        int mode;
        SInt32 after;
    };
    const Case cases[] = {
        {0x0, 0, 0x10}, {0x12, 1, 0x2}, {0x10, 1, 0x2}, {0x12, 2, 0x0}, {0x16, 2, 0x4}, {0x12, 3, 0x12}, {0x4, -1, 0x4},
    };
    for (const Case& c : cases) {
        fixcoef coefficients = block.coefficients();
        coefficients.flag = c.before;
        block.set(&coefficients);
        block.pb_spillproc(c.mode);
        EXPECT_EQ(block.coefficients().flag, c.after) << "mode " << c.mode << " from " << c.before;
    }
    block.extmsk(1);
    EXPECT_TRUE(block.coefficients().flag & kKeyFlagMaskMap);
    block.extmsk(2);
    EXPECT_FALSE(block.coefficients().flag & kKeyFlagMaskMap);
}

TEST_F(KeyerManager, AManagerStartsEmptyWithTheProcessWideMatteValues) {
    gDefocusValue = 7;
    gInwardFlag = 1;
    gShrinkValue = 0.25f;
    TPrimatteMgr2 manager;
    SInt16 defocus = 0, inward = 0;
    float shrink = 0;
    manager.GetDefocusValues(&defocus, &inward, &shrink);
    EXPECT_EQ(defocus, 7);
    EXPECT_EQ(inward, 1);
    EXPECT_EQ(shrink, 0.25f);
    EXPECT_EQ(manager.GetScalingFactor(), 1.0f);
    EXPECT_EQ(manager.GetPixelCount(), 0);
    EXPECT_EQ(manager.GetDoExternalMask(), 0);
    EXPECT_EQ(manager.GetDoExclusionMask(), 0);
    EXPECT_EQ(manager.GetKeyedMap(), nullptr);
    EXPECT_EQ(manager.DisplayImage(), 0) << "nothing to show without an output offscreen";
    const fixcoef copy = manager.GetParameters();
    EXPECT_EQ(std::memcmp(&copy, &manager.GetParameterBlock().coefficients(), sizeof copy), 0);

    manager.SetScalingFactor(0.25f);
    EXPECT_EQ(manager.GetScalingFactor(), 0.5f);
    manager.SetScalingFactor(2.0f);
    EXPECT_EQ(manager.GetScalingFactor(), 2.0f);
    manager.SetDefocusValues(3, 0, 0.5f);
    manager.GetDefocusValues();
    EXPECT_EQ(gDefocusValue, 3);
    EXPECT_EQ(gInwardFlag, 0);
    EXPECT_EQ(gShrinkValue, 0.5f);
}

TEST_F(KeyerManager, InitializeChecksEveryAllocationAndAManagerIsDeletedThroughItsBase) {
    auto worlds = makeWorlds();
    for (long fail = 0; fail < 6; ++fail) {
        SCOPED_TRACE(fail);
        std::unique_ptr<TPrimatteMgr> base = std::make_unique<TPrimatteMgr2>();
        auto& manager = static_cast<TPrimatteMgr2&>(*base);
        manager.SetFGGWorldPtr(worlds->foreground);
        manager.SetBGGWorldPtr(worlds->background);
        setKeyerAllocationFailure(fail);
        EXPECT_EQ(manager.Initialize(), -1);
        setKeyerAllocationFailure(-1);
        EXPECT_EQ(manager.GetForegroundMap(), nullptr) << "nothing half-allocated stays";
        EXPECT_EQ(fAlerts->count(), 0u) << "no conversion into a missing map";
        EXPECT_EQ(manager.Initialize(), 0);
        EXPECT_NE(manager.GetMaskMap(), nullptr);
        EXPECT_EQ(manager.GetFGGWorldPtr(), worlds->foreground) << "Initialize keeps the offscreens with the caller";
        base.reset(); // every map freed through the base's destructor (the sanitizer build checks it)
    }
}

TEST_F(KeyerManager, InitializeNewTakesTheOffscreensOverAsItFillsTheirMaps) {
    {
        auto worlds = makeWorlds();
        TPrimatteMgr2 manager;
        manager.SetFGGWorldPtr(worlds->foreground);
        EXPECT_EQ(manager.InitializeNew(), -2);
        EXPECT_EQ(manager.GetForegroundMap(), nullptr);
        EXPECT_EQ(manager.GetFGGWorldPtr(), worlds->foreground) << "not disposed";
    }
    struct Case {
        long fail; // allocations that succeed before one fails
        int result;
        bool foregroundGone, backgroundGone;
    };
    const Case cases[] = {
        {0, -1, false, false}, {1, -1, true, false}, {2, -1, true, true}, {3, -1, true, true}, {-1, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        auto worlds = makeWorlds();
        TPrimatteMgr2 manager;
        manager.SetFGGWorldPtr(worlds->foreground);
        manager.SetBGGWorldPtr(worlds->background);
        setKeyerAllocationFailure(c.fail);
        EXPECT_EQ(manager.InitializeNew(), c.result);
        setKeyerAllocationFailure(-1);
        EXPECT_EQ(manager.GetFGGWorldPtr() == nullptr, c.foregroundGone);
        EXPECT_EQ(manager.GetBGGWorldPtr() == nullptr, c.backgroundGone);
        if (c.foregroundGone)
            worlds->foreground = nullptr;
        if (c.backgroundGone)
            worlds->background = nullptr;
    }
}

// A map filled whole from its offscreen is not cleared first; a background smaller than the picture leaves zeros
// outside it, also in a block kept from an earlier keying of the same size (large enough to be kept).
TEST_F(KeyerManager, InitializeNewClearsWhatASmallerBackgroundDoesNotCover) {
    constexpr int kBigWidth = 512, kBigHeight = 256;
    for (const int backgroundWidth : {kBigWidth, 300}) {
        const int backgroundHeight = backgroundWidth == kBigWidth ? kBigHeight : 200;
        TPrimatteMgr2 manager;
        manager.SetFGGWorldPtr(filledWorld(kBigWidth, kBigHeight, ARGBPixel(0x11, 0x22, 0x33, 0x44)));
        manager.SetBGGWorldPtr(filledWorld(backgroundWidth, backgroundHeight, ARGBPixel(0x55, 0x66, 0x77, 0x88)));
        ASSERT_EQ(manager.InitializeNew(), 0);
        const pixeli* foreground = manager.GetForegroundMap();
        const pixeli* background = manager.GetBackgroundMap();
        const pixeli last = foreground[long(kBigWidth) * kBigHeight - 1];
        EXPECT_EQ(last.r, 0x2200);
        EXPECT_EQ(last.a, 0x1100);
        const pixeli inside = background[10L * kBigWidth + 10];
        EXPECT_EQ(inside.g, 0x7700);
        for (const long at : {210L * kBigWidth + 10, 10L * kBigWidth + 400, long(kBigWidth) * kBigHeight - 1}) {
            const pixeli p = background[at];
            if (backgroundWidth == kBigWidth)
                EXPECT_EQ(p.b, 0x8800) << at;
            else
                EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0) << at;
        }
    }
}

TEST_F(KeyerManager, OffscreensConvertByteTimes256AndBack) {
    auto worlds = makeWorlds();
    TPrimatteMgr2 manager;
    manager.SetFGGWorldPtr(worlds->foreground);
    manager.SetBGGWorldPtr(worlds->background);
    ASSERT_EQ(manager.Initialize(), 0);
    for (std::size_t i : {std::size_t(0), std::size_t(kWidth * kHeight / 2), std::size_t(kWidth * kHeight - 1)}) {
        const pixeli& p = manager.GetForegroundMap()[i];
        const pixeli& q = fPicture.foreground[i];
        EXPECT_EQ(p.r, q.r & 0xFF00);
        EXPECT_EQ(p.g, q.g & 0xFF00);
        EXPECT_EQ(p.b, q.b & 0xFF00);
    }
    ASSERT_EQ(manager.ConvertPIXELMapToGWorld(worlds->output, manager.GetForegroundMap()), 0);
    EXPECT_EQ(pixelAt(worlds->output, 5, 7) & kPixelRGBMask, pixelAt(worlds->foreground, 5, 7) & kPixelRGBMask);
    EXPECT_EQ(PixelAlpha(pixelAt(worlds->output, 5, 7)), 0) << "written back with alpha 0";
    pixeli value{};
    ASSERT_EQ(manager.GetPixelValueFromGWorld(worlds->foreground, 5, 7, &value), 0);
    EXPECT_EQ(value.r, PixelRed(pixelAt(worlds->foreground, 5, 7)));
    EXPECT_EQ(manager.GetPixelValueFromGWorld(worlds->foreground, kWidth, 0, &value), -1);

    EXPECT_EQ(manager.ConvertGWorldToPIXELMap(worlds->output, nullptr), -1);
    EXPECT_EQ(manager.ConvertGWorldToPIXELMap(nullptr, manager.GetKeyedMap()), -1);
    EXPECT_EQ(fAlerts->count(), 2u) << "a missing map and a missing offscreen are reported";

    // A background larger than the foreground fills the maps' size and writes nothing beyond them.
    GWorldPtr large = filledWorld(kWidth + 30, kHeight + 20, ARGBPixel(0, 1, 2, 3));
    EXPECT_EQ(manager.ConvertGWorldToPIXELMap(large, manager.GetBackgroundMap()), 0);
    EXPECT_EQ(manager.GetBackgroundMap()[kWidth * kHeight - 1].b, 3 << 8);
    DisposeGWorld(large);
}

TEST_F(KeyerManager, ClicksAndRectanglesSampleByOperationMode) {
    struct Case {
        Rect rect;
        int step;
    };
    const Case steps[] = {{{0, 0, 100, 100}, 1}, {{0, 0, 128, 256}, 1}, {{0, 0, 200, 200}, 2}, {{0, 0, 300, 300}, 3}};
    for (const Case& c : steps)
        EXPECT_EQ(TPrimatteMgr2::RectangleSampleStep(c.rect), c.step);

    auto worlds = makeWorlds();
    TPrimatteMgr2 manager;
    manager.SetFGGWorldPtr(worlds->foreground);
    manager.SetBGGWorldPtr(worlds->background);
    ASSERT_EQ(manager.Initialize(), 0);
    manager.SetParameters(fBlock);

    // Decolour: the sample moves 10% further from the key colour.
    manager.SetOperationMode(kModeDecolour);
    const pixeli sample{20000, 30000, 40000, 0};
    manager.SetSamplePixel(sample);
    manager.SetReshaped(0);
    manager.Reshape(0, 0, false);
    EXPECT_EQ(manager.GetReshaped(), 1);
    const fixcoef& copy = manager.GetParameterCopy();
    EXPECT_NEAR(manager.GetSamplePixel().r, copy.center_r + (20000 - copy.center_r) * 1.1, 1.0);
    EXPECT_NEAR(manager.GetSamplePixel().g, copy.center_g + (30000 - copy.center_g) * 1.1, 1.0);
    EXPECT_NEAR(manager.GetSamplePixel().b, copy.center_b + (40000 - copy.center_b) * 1.1, 1.0);

    // Select background: a click takes the foreground map's colour as the key colour of the parameter block.
    manager.SetOperationMode(kModeSelectBackground);
    manager.Reshape(2, 3, true);
    const pixeli& clicked = manager.GetForegroundMap()[3 * kWidth + 2];
    EXPECT_EQ(manager.GetParameterBlock().coefficients().center_r, float(clicked.r));
    EXPECT_EQ(manager.GetParameterBlock().coefficients().center_g, float(clicked.g));
    // A click outside the picture does nothing.
    manager.SetReshaped(0);
    manager.Reshape(kWidth, 0, true);
    EXPECT_EQ(manager.GetReshaped(), 0);
    // A rectangle reaching beyond the picture samples only inside it.
    manager.SetOperationMode(kModeCleanBackground);
    manager.Reshape(Rect{-5, -5, 10, 10});
    EXPECT_EQ(manager.GetReshaped(), 1);
}

// A tune-axis click registers the colour's triangle; each slider then sets its radii of those three axes from the
// radii they had then, never below 1, and hands the copy to the parameter block.
TEST_F(KeyerManager, TheTuningSlidersMoveTheRadiiOfTheTunedAxes) {
    TPrimatteMgr2 manager;
    manager.SetParameters(fBlock);
    manager.SetOperationMode(kModeTuneAxis);
    manager.SetSamplePixel(fPicture.subjectSamples.at(0));
    manager.Reshape(0, 0, false);
    const fixcoef before = manager.GetParameterCopy();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tune_core_out[k], before.l_out[tune_axis[k]]);
        EXPECT_EQ(tune_core_in[k], before.l_in[tune_axis[k]]);
    }
    for (int which = 0; which < 3; ++which) { // 0 inner, 1 middle, 2 outer
        manager.SetParameters(before);
        const float x = 5000.0f;
        if (which == 0)
            manager.Reshape_for_detail_slider(x);
        else if (which == 1)
            manager.Reshape_for_trans_slider(x);
        else
            manager.Reshape_for_spill_slider(x);
        const fixcoef& after = manager.GetParameterBlock().coefficients();
        const float* radii = which == 0 ? after.l_in : which == 1 ? after.l_mid : after.l_out;
        const float* core = which == 0 ? tune_core_in : which == 1 ? tune_core_mid : tune_core_out;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(radii[tune_axis[k]], std::max(1.0f, core[k] + tune_contrib[k] * x)) << which;
        EXPECT_EQ(std::memcmp(&after, &manager.GetParameterCopy(), sizeof after), 0) << "the block has the copy";
    }
    // A slider far below zero raises the radii to 1.
    manager.SetParameters(before);
    manager.Reshape_for_detail_slider(-1e9f);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(manager.GetParameterCopy().l_in[tune_axis[k]], 1.0f);
}

TEST_F(KeyerManager, TheMatteRadiusIsTheDefocusValueOverTheScalingFactor) {
    auto worlds = makeWorlds();
    struct Case {
        SInt16 defocus;
        float scale;
        bool useDefocus;
        SInt32 radius;
        std::size_t alerts;
    };
    const Case cases[] = {{10, 2.0f, true, 5, 0},
                          {10, 0.25f, true, 20, 0},
                          {10, 1.0f, false, 0, 0},
                          {51, 1.0f, true, 0, 1},
                          {-1, 1.0f, true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defocus);
        fAlerts->clear();
        gUseDefocus = c.useDefocus;
        TPrimatteMgr2 manager;
        prepare(manager, worlds->foreground, worlds->background, worlds->output, fBlock);
        manager.SetScalingFactor(c.scale);
        manager.SetDefocusValues(c.defocus, 1, 0.0f);
        EXPECT_NE(manager.DisplayImage(), 0);
        EXPECT_EQ(manager.GetParameterBlock().defocusRadius(), c.radius);
        ASSERT_EQ(fAlerts->count(), c.alerts);
        if (c.alerts) {
            EXPECT_NE(fAlerts->requests()[0].message.find("fDefocusValue is out of range " + std::to_string(c.defocus)),
                      std::string::npos);
        }
        EXPECT_EQ(manager.GetReshaped(), 0);
    }
}

TEST_F(KeyerManager, TheDisplayModeChoosesTheMatteViewOverTheFinalMix) {
    auto worlds = makeWorlds();
    TPrimatteMgr2 manager;
    manager.SetFGGWorldPtr(worlds->foreground);
    manager.SetBGGWorldPtr(worlds->background);
    manager.SetOutGWorldPtr(worlds->output);
    ASSERT_EQ(manager.Initialize(), 0);
    manager.SetParameters(fBlock);
    manager.SetDoExternalMask(true);
    manager.SetDisplayMode(1);
    ASSERT_NE(manager.DisplayImage(), 0);
    for (int i : {0, kWidth * kHeight / 2 + 11}) {
        const UInt32 p = pixelAt(worlds->output, i % kWidth, i / kWidth);
        const UInt8 grey = UInt8(manager.GetKeyedMap()[i].a >> 8);
        EXPECT_EQ(PixelRed(p), grey);
        EXPECT_EQ(PixelGreen(p), grey);
        EXPECT_EQ(PixelBlue(p), grey);
    }
    // Display mode 0 with the switch: the final mix (the foreground's alpha is 0 here, so the composite).
    manager.SetDisplayMode(0);
    ASSERT_NE(manager.DisplayImage(), 0);
    const pixeli& c = manager.GetCompositeMap()[kWidth + 1];
    EXPECT_EQ(PixelGreen(pixelAt(worlds->output, 1, 1)), c.g >> 8);
}

TEST_F(KeyerManager, ThePipelineGivesTheSameBitsInAnyNumberOfBands) {
    auto run = [&](int bands) {
        setKeyerBandCount(bands);
        auto worlds = makeWorlds();
        TPrimatteMgr2 manager;
        manager.SetFGGWorldPtr(worlds->foreground);
        manager.SetBGGWorldPtr(worlds->background);
        manager.SetOutGWorldPtr(worlds->output);
        EXPECT_EQ(manager.Initialize(), 0);
        manager.SetParameters(fBlock);
        manager.SetDefocusValues(4, 1, 0.1f);
        manager.SetDoExternalMask(true);
        EXPECT_NE(manager.DisplayImage(), 0);
        std::vector<UInt32> out = worldPixels(worlds->output);
        const pixeli* keyed = manager.GetKeyedMap();
        std::vector<UInt8> maps(reinterpret_cast<const UInt8*>(keyed),
                                reinterpret_cast<const UInt8*>(keyed + kWidth * kHeight));
        return std::make_pair(out, maps);
    };
    const auto one = run(1);
    for (int bands : {2, 3, 4, 7}) {
        const auto many = run(bands);
        EXPECT_EQ(many.first, one.first) << bands << " bands";
        EXPECT_EQ(many.second, one.second) << bands << " bands";
    }
}

// A manager that keys again and again keeps the softened background and its last keying; every change of the
// background, of its size or of the maps it lives in makes it soften the new one, every change of the foreground or
// a matte pass between makes it key every pixel again, so each keying gives what a fresh manager gives keying once.
TEST_F(KeyerManager, AKeptSoftenedBackgroundNeverOutlivesTheBackgroundItWasMadeFrom) {
    const std::unique_ptr<Worlds> worlds = makeWorlds();
    TPrimatteMgr2 manager;
    prepare(manager, worlds->foreground, worlds->background, worlds->output, fBlock);

    // The composite map's channels and the output offscreen's pixels.
    using Keyed = std::pair<std::vector<UInt16>, std::vector<UInt32>>;
    const auto keyedBy = [](TPrimatteMgr2& keyer) {
        const auto* channels = reinterpret_cast<const UInt16*>(keyer.GetCompositeMap());
        return Keyed{std::vector<UInt16>(channels, channels + 4 * keyer.GetPixelCount()),
                     worldPixels(keyer.GetOutGWorldPtr())};
    };
    // What a manager that has never keyed gives for these offscreens and coefficients.
    const auto keyedOnce = [&](GWorldPtr foreground, GWorldPtr background, const fixcoef& block) {
        Rect bounds{};
        GetPortBounds(foreground, &bounds);
        GWorldPtr output = filledWorld(bounds.right - bounds.left, bounds.bottom - bounds.top, 0);
        TPrimatteMgr2 fresh;
        prepare(fresh, foreground, background, output, block);
        SInt16 defocus = 0, inward = 0;
        float shrink = 0.0f;
        manager.GetDefocusValues(&defocus, &inward, &shrink);
        fresh.SetDefocusValues(defocus, inward, shrink);
        fresh.DisplayImage();
        EXPECT_FALSE(fresh.HoldsSoftenedBackground());
        const Keyed keyed = keyedBy(fresh);
        DisposeGWorld(output);
        return keyed;
    };
    const auto keyAgain = [&] {
        manager.SetReshaped(1);
        EXPECT_EQ(manager.DisplayImage(), 1);
        return keyedBy(manager);
    };

    EXPECT_EQ(keyAgain(), keyedOnce(worlds->foreground, worlds->background, fBlock));
    EXPECT_FALSE(manager.HoldsSoftenedBackground()) << "a picture keyed once needs no map more";
    EXPECT_EQ(keyAgain(), keyedOnce(worlds->foreground, worlds->background, fBlock));
    EXPECT_TRUE(manager.HoldsSoftenedBackground());

    // Each change, then the keyings after it, which must blend with the background as it now is.
    fixcoef stepped = fBlock;
    GWorldPtr evening = filledWorld(kWidth, kHeight, ARGBPixel(0, 200, 90, 20));
    GWorldPtr smallBack = filledWorld(kWidth / 2, kHeight / 2, ARGBPixel(0, 10, 10, 240));
    GWorldPtr smallFront =
        worldFromMap(makeSyntheticKeyPicture(kWidth / 2, kHeight / 2).foreground, kWidth / 2, kHeight / 2);
    GWorldPtr smallOut = filledWorld(kWidth / 2, kHeight / 2, 0);
    SyntheticKeyPicture other = makeSyntheticKeyPicture(kWidth, kHeight);
    for (pixeli& p : other.foreground)
        p.g = UInt16(std::min(65280, p.g + 0x0A00));
    GWorldPtr otherFront = worldFromMap(other.foreground, kWidth, kHeight);
    struct Change {
        const char* what;
        std::function<void()> make;
        GWorldPtr foreground, background;
        bool kept; // the softened background survives it
    };
    const Change changes[] = {
        {"coefficients only",
         [&] {
             stepped.l_out[3] *= 0.8f;
             primcoef(&stepped);
             manager.SetParameters(stepped);
         },
         worlds->foreground, worlds->background, true},
        {"background pixels converted again",
         [&] {
             manager.SetBGGWorldPtr(evening);
             EXPECT_EQ(manager.ConvertBGGWorldToPIXELMap(), 0);
         },
         worlds->foreground, evening, false},
        {"background map written by hand",
         [&] {
             // The same pixels into the offscreen, for the fresh manager.
             for (int y = 0; y < kHeight; ++y)
                 for (int x = y % 7; x < kWidth; x += 7) {
                     worldRow(evening, y)[x] = ARGBPixel(0, 0x10, 0x20, 0x30);
                     manager.GetBackgroundMap()[y * kWidth + x] = pixeli{0x1000, 0x2000, 0x3000, 0};
                 }
             manager.BackgroundMapChanged();
         },
         worlds->foreground, evening, false},
        {"foreground pixels converted again",
         [&] {
             manager.SetFGGWorldPtr(otherFront);
             EXPECT_EQ(manager.ConvertFGGWorldToPIXELMap(), 0);
         },
         otherFront, evening, true},
        {"foreground map written by hand",
         [&] {
             for (int y = 0; y < kHeight; ++y)
                 for (int x = y % 5; x < kWidth; x += 5) {
                     worldRow(otherFront, y)[x] = ARGBPixel(0, 0x24, 0xAA, 0x3C);
                     manager.GetForegroundMap()[y * kWidth + x] = pixeli{0x2400, 0xAA00, 0x3C00, 0};
                 }
             manager.ForegroundMapChanged();
         },
         otherFront, evening, true},
        {"a matte pass between", [&] { manager.SetDefocusValues(3, 0, 0.0f); }, otherFront, evening, true},
        {"no matte pass again", [&] { manager.SetDefocusValues(0, 0, 0.0f); }, otherFront, evening, true},
        {"maps made again at another size", [&] { prepare(manager, smallFront, smallBack, smallOut, stepped); },
         smallFront, smallBack, false},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(manager.HoldsSoftenedBackground(), change.kept) << change.what;
        const Keyed expected = keyedOnce(change.foreground, change.background, stepped);
        EXPECT_EQ(keyAgain(), expected) << change.what << ", first keying after it";
        EXPECT_EQ(keyAgain(), expected) << change.what << ", second keying after it";
        EXPECT_TRUE(manager.HoldsSoftenedBackground()) << change.what;
        // Keyed straight into the output, the keying is kept from the second over the same maps and blend colours
        // on (the softened background is kept from the second keying on); after a matte pass nothing is.
        EXPECT_EQ(keyAgain(), expected) << change.what << ", third keying after it";
        SInt16 defocus = 0, inward = 0;
        float shrink = 0.0f;
        manager.GetDefocusValues(&defocus, &inward, &shrink);
        EXPECT_EQ(manager.HoldsKeptKeying(), defocus == 0) << change.what;
    }
    manager.SetOutGWorldPtr(nullptr);
    for (GWorldPtr w : {evening, smallBack, smallFront, smallOut, otherFront})
        DisposeGWorld(w);
}

// A keying whose composite is what is shown writes it straight into the output and makes the composite and matte
// maps only when they are read: the output, the keyed map and the two maps are those of keying and compositing into
// the maps, even when the background changes before they are read; maps made again hold nothing of the keying.
TEST_F(KeyerManager, AKeyingShownStraightInTheOutputLeavesTheMapsOfTheTwoPasses) {
    for (const SInt32 flag : {SInt32(0), SInt32(kKeyFlagNoBlend), SInt32(kKeyFlagTransColour)}) {
        const std::unique_ptr<Worlds> worlds = makeWorlds();
        TPrimatteMgr2 manager;
        fixcoef block = makeSyntheticKey(fPicture, flag);
        prepare(manager, worlds->foreground, worlds->background, worlds->output, block);
        const long count = manager.GetPixelCount();
        const std::vector<pixeli> foreground(manager.GetForegroundMap(), manager.GetForegroundMap() + count),
            background(manager.GetBackgroundMap(), manager.GetBackgroundMap() + count);
        ASSERT_EQ(manager.DisplayImage(), 1);

        // The two passes into maps as new as the manager's, and the composite converted into the output.
        const fixcoef keyedWith = manager.GetParameterBlock().coefficients();
        std::vector<pixeli> keyed(count), composite(count), matte(count);
        doPrimProcAndComposite(foreground.data(), keyed.data(), background.data(), nullptr, composite.data(),
                               matte.data(), kWidth, kHeight, &keyedWith);
        std::vector<UInt32> shown(count);
        copyMapToPixelView(composite.data(),
                           KeyerPixelView{reinterpret_cast<UInt8*>(shown.data()), 4L * kWidth, kWidth, kHeight});
        const auto same = [count](const pixeli* map, const std::vector<pixeli>& expected) {
            return std::memcmp(map, expected.data(), std::size_t(count) * sizeof(pixeli)) == 0;
        };
        EXPECT_EQ(worldPixels(worlds->output), shown) << "flag " << flag;
        EXPECT_TRUE(same(manager.GetKeyedMap(), keyed)) << "flag " << flag;

        // A new background converted in before the maps are read: they are still those of the keying.
        GWorldPtr evening = filledWorld(kWidth, kHeight, ARGBPixel(0, 200, 90, 20));
        manager.SetBGGWorldPtr(evening);
        EXPECT_EQ(manager.ConvertBGGWorldToPIXELMap(), 0);
        EXPECT_TRUE(same(manager.GetCompositeMap(), composite)) << "flag " << flag;
        EXPECT_TRUE(same(manager.GetMatteViewMap(), matte)) << "flag " << flag;

        // Keyed again over the new background, then its maps made again before they are read: nothing is left.
        manager.SetReshaped(1);
        ASSERT_EQ(manager.DisplayImage(), 1);
        EXPECT_EQ(manager.Initialize(), 0);
        const std::vector<pixeli> cleared(count, pixeli{0, 0, 0, 0});
        EXPECT_TRUE(same(manager.GetCompositeMap(), cleared)) << "flag " << flag;
        EXPECT_TRUE(same(manager.GetMatteViewMap(), cleared)) << "flag " << flag;
        manager.SetBGGWorldPtr(nullptr);
        DisposeGWorld(evening);
    }
}

class KeyerManagerExclusionMask : public KeyerManager, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        KeyerManager::SetUp();
        makeTree("keyer-manager");
        filetest::writeFile(tree() / "picture.jpg", "JPEG DATA");
        fFile = specIn(tree(), "picture.jpg");
    }
    void TearDown() override {
        removeTree();
        KeyerManager::TearDown();
    }
    FSSpec fFile{};
};

// The picture as edited is 20 × 20 with an exclusion rectangle over its left quarter; it is shown at scale 2, its
// left half zoomed into a 40 × 40 frame at (10, 10) of the page, turned a quarter clockwise. The shape covers the
// left half of the zoomed part, which the turn brings to the top: the mask map is black (kept) above row 20 and
// white (cut) below it.
TEST_F(KeyerManagerExclusionMask, TheMaskIsPlacedLikeThePictureInATurnedZoomedFrame) {
    ASSERT_TRUE(writeMaskShapes(&fFile, kExclusionMaskResourceID, {{"rectangle", "{{0, 0}, {5, 20}}"}},
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    const int size = 40;
    GWorldPtr foreground = filledWorld(size, size, ARGBPixel(0, 200, 40, 40));
    GWorldPtr background = filledWorld(size, size, ARGBPixel(0, 0, 0, 200));
    GWorldPtr output = filledWorld(size, size, 0);
    GWorldPtr source = filledWorld(size, size, 0);
    TPrimatteMgr2 manager;
    manager.SetFGGWorldPtr(foreground);
    manager.SetBGGWorldPtr(background);
    manager.SetOutGWorldPtr(output);
    // Before Initialize there is no mask map to place the mask in: nothing happens, nothing is reported.
    manager.SetDoExclusionMask(&fFile, source, DestRect{Rect{0, 0, 40, 40}}, SourceRect{Rect{0, 0, 40, 40}}, 0, false,
                               1.0f);
    EXPECT_EQ(fAlerts->count(), 0u);
    ASSERT_EQ(manager.Initialize(), 0);
    manager.SetDoExclusionMask(&fFile, source, DestRect{Rect{10, 10, 50, 50}}, SourceRect{Rect{0, 0, 40, 20}}, 90,
                               false, 2.0f);
    EXPECT_EQ(manager.GetDoExclusionMask(), 1);
    const pixeli* mask = manager.GetMaskMap();
    for (int y : {1, 10, 18})
        for (int x : {1, 20, 38})
            EXPECT_EQ(mask[y * size + x].g, 0) << x << "," << y;
    for (int y : {22, 30, 38})
        for (int x : {1, 20, 38})
            EXPECT_EQ(mask[y * size + x].g, 0xFF00) << x << "," << y;

    // Unturned, the shape stays on the left of the frame.
    manager.SetDoExclusionMask(&fFile, source, DestRect{Rect{10, 10, 50, 50}}, SourceRect{Rect{0, 0, 40, 20}}, 0, false,
                               2.0f);
    EXPECT_EQ(mask[30 * size + 5].g, 0);
    EXPECT_EQ(mask[30 * size + 30].g, 0xFF00);

    // Without an exclusion mask the map is cleared and the switch is off.
    removeObjectResource(&fFile, kExclusionMaskResourceID);
    manager.SetDoExclusionMask(&fFile, source, DestRect{Rect{0, 0, 40, 40}}, SourceRect{Rect{0, 0, 40, 40}}, 0, false,
                               2.0f);
    EXPECT_EQ(manager.GetDoExclusionMask(), 0);
    EXPECT_EQ(mask[30 * size + 30].g, 0);
    for (GWorldPtr w : {foreground, background, output, source})
        DisposeGWorld(w);
}

// The print path with an exclusion mask: the mask drawn the size of the page and placed whole (drawn straight into
// the map) or in a turned, zoomed frame (through a second offscreen), the key, the softening, the composite and the
// final mix give the same bits in any number of bands.
TEST_F(KeyerManagerExclusionMask, ThePipelineWithAMaskGivesTheSameBitsInAnyNumberOfBands) {
    ASSERT_TRUE(writeMaskShapes(&fFile, kExclusionMaskResourceID, {{"oval", "{{10, 8}, {30, 40}}"}},
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    const Rect page{0, 0, SInt16(kHeight), SInt16(kWidth)};
    struct Placement {
        const char* name;
        Rect destination, source;
        SInt16 angle;
    };
    const Placement placements[] = {
        {"whole", page, page, 0},
        {"turned frame", Rect{5, 7, 55, 90}, Rect{0, 0, 40, 60}, 90},
    };
    for (const Placement& placement : placements) {
        auto run = [&](int bands) {
            setKeyerBandCount(bands);
            auto worlds = makeWorlds();
            GWorldPtr source = filledWorld(kWidth, kHeight, 0);
            TPrimatteMgr2 manager;
            manager.SetParameters(fBlock);
            manager.SetFGGWorldPtr(worlds->foreground);
            manager.SetBGGWorldPtr(worlds->background);
            EXPECT_EQ(manager.InitializeNew(), 0);
            // InitializeNew disposed them.
            worlds->foreground = worlds->background = nullptr;
            manager.SetOutGWorldPtr(worlds->output);
            manager.SetDoExternalMask(true);
            manager.SetDoExclusionMask(&fFile, source, DestRect{placement.destination}, SourceRect{placement.source},
                                       placement.angle, false, 1.0f);
            EXPECT_EQ(manager.GetDoExclusionMask(), 1);
            manager.SetDefocusValues(4, 1, 0.1f);
            EXPECT_NE(manager.DisplayImage(), 0);
            DisposeGWorld(source);
            const pixeli* mask = manager.GetMaskMap();
            return std::make_pair(worldPixels(worlds->output),
                                  std::vector<UInt8>(reinterpret_cast<const UInt8*>(mask),
                                                     reinterpret_cast<const UInt8*>(mask + kWidth * kHeight)));
        };
        const auto one = run(1);
        for (int bands : {2, 3, 4, 7}) {
            const auto many = run(bands);
            EXPECT_EQ(many.first, one.first) << placement.name << " in " << bands << " bands";
            EXPECT_EQ(many.second, one.second) << placement.name << " mask in " << bands << " bands";
        }
    }
}

// A mask drawn the page's size and placed whole goes into the map as drawn; the same shapes drawn twice the size and
// copied down through the second offscreen give the same map, alpha included.
TEST_F(KeyerManagerExclusionMask, AMaskPlacedWholeIsTheMaskCopiedDown) {
    ASSERT_TRUE(writeMaskShapes(&fFile, kExclusionMaskResourceID, {{"rectangle", "{{4, 6}, {20, 30}}"}},
                                reinterpret_cast<ConstStr255Param>("\x09Junk mask")));
    const int size = 40;
    auto maskMap = [&](int drawnSize, float scale) {
        GWorldPtr foreground = filledWorld(size, size, ARGBPixel(0, 200, 40, 40));
        GWorldPtr background = filledWorld(size, size, ARGBPixel(0, 0, 0, 200));
        GWorldPtr output = filledWorld(size, size, 0);
        GWorldPtr source = filledWorld(drawnSize, drawnSize, 0);
        TPrimatteMgr2 manager;
        manager.SetFGGWorldPtr(foreground);
        manager.SetBGGWorldPtr(background);
        manager.SetOutGWorldPtr(output);
        EXPECT_EQ(manager.Initialize(), 0);
        const Rect page{0, 0, SInt16(size), SInt16(size)}, drawn{0, 0, SInt16(drawnSize), SInt16(drawnSize)};
        manager.SetDoExclusionMask(&fFile, source, DestRect{page}, SourceRect{drawn}, 0, false, scale);
        const pixeli* mask = manager.GetMaskMap();
        std::vector<UInt8> bytes(reinterpret_cast<const UInt8*>(mask),
                                 reinterpret_cast<const UInt8*>(mask + size * size));
        for (GWorldPtr w : {foreground, background, output, source})
            DisposeGWorld(w);
        return bytes;
    };
    const std::vector<UInt8> direct = maskMap(size, 1.0f);
    EXPECT_EQ(direct, maskMap(2 * size, 2.0f));
    const pixeli* first = reinterpret_cast<const pixeli*>(direct.data());
    EXPECT_EQ(first[10 * size + 10].g, 0) << "inside the shape";
    EXPECT_EQ(first[30 * size + 35].g, 0xFF00) << "outside it";
}

} // namespace
