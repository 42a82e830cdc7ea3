// The resize of offscreens and the copies built on it: rectangles held within their offscreens, the same pixels
// from the worker bands and from the main thread, the operator's stop on both paths, the debug log around the
// bands, the copies' choices between resampling and QuickDraw, the crop's shapes and its failure, and the grey.
#include "foundation/HighQualityResize.h"
#include "foundation/DebugLog.h"
#include "foundation/GrayScale.h"
#include "foundation/MPJobs.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/Resampler.h"

#include "foundation/tests/FoundationTestSupport.h"
#include "platform/cocoa/NSBundle.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;

GWorldPtr NewWorld(SInt16 width, SInt16 height) {
    // A Rect is top, left, bottom, right, so the height stands before the width, the reverse of
    // this function's parameters.
    const Rect r{0, 0, height, width};
    return myNewGWorld(&r);
}

// Fills the offscreen with noise from a seeded generator. The same seed gives the same pixels in
// each run, and because neighbouring pixels have nothing in common, a shift by one row or column
// shows in a comparison.
void Fill(GWorldPtr world, unsigned seed) {
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    // The offscreen is set after the initialisation, and before getMyGworldInfo, which works from
    // it.
    info.offscreen = world;
    ASSERT_TRUE(getMyGworldInfo(&info));
    std::mt19937 random(seed);
    // Rows are stepped by pixelsPerRow and not by width, since a row in memory can be longer than
    // the picture. The index is widened first so that the product is not worked out in int.
    for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
            info.baseAddr[std::ptrdiff_t(y) * info.pixelsPerRow + x] = UInt32(random());
    // Puts back the pixel state that getMyGworldInfo saved. Each use of the pixel address in these
    // helpers ends this way.
    mySetPixelsState(info.pixMap, info.savedState);
}

// The pixels of a rectangle, row by row.
std::vector<UInt32> Pixels(GWorldPtr world, const Rect& r) {
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = world;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(getMyGworldInfo(&info));
    std::vector<UInt32> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(info.baseAddr[std::ptrdiff_t(y) * info.pixelsPerRow + x]);
    mySetPixelsState(info.pixMap, info.savedState);
    return out;
}

std::vector<UInt32> Pixels(GWorldPtr world) {
    return Pixels(world, myGetPortRect(world));
}

// What the resampler makes of the source rectangle at the destination's size, straight from the pixel rows.
std::vector<UInt32> Resampled(GWorldPtr source, const Rect& from, SInt16 width, SInt16 height, SInt32 kind) {
    // The source rectangle is first packed into rows without gaps, which is why the row length
    // below is simply four bytes times the width. The result is the yardstick for the resize
    // tests; it says nothing about whether the resampler's own arithmetic is right.
    std::vector<UInt32> in = Pixels(source, from);
    std::vector<UInt32> out(std::size_t(width) * height);
    const SInt32 sw = from.right - from.left, sh = from.bottom - from.top;
    const tResampleImage src{reinterpret_cast<UInt8*>(in.data()), sw * 4, sw, sh};
    const tResampleImage dst{reinterpret_cast<UInt8*>(out.data()), SInt32(width) * 4, width, height};
    EXPECT_TRUE(resampleInBands(src, dst, kind, 1));
    return out;
}

class HighQualityResize : public FoundationTest {
protected:
    // Runs once for the whole suite, before its first test, and not for each test.
    static void SetUpTestSuite() { MPJobs_Init(); }

    void SetUp() override {
        // gThreaded is a global that the tests switch to choose between the bands and the main
        // thread. Its value is kept here and put back in TearDown, so the choice does not leak
        // into other tests.
        fThreaded = gThreaded;
        fRoot = fs::temp_directory_path() / ("nelv-resize-" + std::to_string(::getpid()));
        fs::create_directories(fRoot / "Applications" / "Nelv-X.app" / "Contents" / "MacOS");
        // The executable is placed inside a made-up application bundle in the temporary folder.
        // The debug log then goes beside that bundle, where Log() reads it, and not into a real
        // folder of the user's.
        cocoa::SetExecutablePath(fRoot / "Applications" / "Nelv-X.app" / "Contents" / "MacOS" / "Nelv-X");
        tResizeProgressHooks hooks;
        // The hooks hold a pointer to this fixture, so TearDown has to take them away before the
        // fixture is gone. They record the calls for the tests to compare.
        hooks.stopIdling = [this] { fEvents.push_back("stop idling"); };
        hooks.startIdling = [this] { fEvents.push_back("start idling"); };
        hooks.idleProgress = [this] { ++fIdleSteps; };
        hooks.statusActionString = [] { return CStr255_AC("Resizing pictures"); };
        SetResizeProgressHooks(hooks);
    }
    void TearDown() override {
        gThreaded = fThreaded;
        SetResizeProgressHooks({});
        // -1 turns the forced failure off, even if a test ended while it was still on.
        setResamplerAllocationFailure(-1);
        cocoa::SetExecutablePath({});
        fs::remove_all(fRoot);
        for (GWorldPtr w : fWorlds)
            myDisposeGWorld(w, false);
    }

    // Makes an offscreen that the fixture owns and disposes of in TearDown; a test must not free
    // it or hand it to a function that does. With seed 0 it is not filled, which suits
    // destinations.
    GWorldPtr World(SInt16 width, SInt16 height, unsigned seed = 0) {
        GWorldPtr w = NewWorld(width, height);
        if (seed != 0)
            Fill(w, seed);
        fWorlds.push_back(w);
        return w;
    }

    // A log that does not exist reads as an empty string, so the check for "nothing logged" also
    // holds when no file was made.
    std::string Log() {
        std::ifstream in(debugLogFile());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    fs::path debugLogFile() const { return fRoot / "Applications" / "NelvProcessorLog.txt"; }

    Boolean fThreaded = false;
    fs::path fRoot;
    std::vector<GWorldPtr> fWorlds;
    std::vector<std::string> fEvents;
    int fIdleSteps = 0;
};

TEST_F(HighQualityResize, BandsAndTheMainThreadMakeTheResamplersPixels) {
    GWorldPtr source = World(61, 47, 1);
    // The rectangle is 57 wide and 41 high and starts off the corner, so a mistake in its offset
    // would show. Of the two sizes, 23 by 100 shrinks one side and stretches the other, and 130 by
    // 71 enlarges both.
    const Rect from{3, 2, 44, 59};
    // The kinds are walked as consecutive numbers, so one added between the first and the last is
    // tested without a change here.
    for (SInt32 kind = kScaleNearest; kind <= kScaleLanczos3; ++kind) {
        for (const auto& [width, height] : {std::pair<SInt16, SInt16>{23, 100}, {130, 71}}) {
            const Rect to{0, 0, height, width};
            const std::vector<UInt32> expected = Resampled(source, from, width, height, kind);
            // Both ways are held against the same expected pixels and not just against each other,
            // so an error they shared would still be found.
            for (bool threaded : {true, false}) {
                gThreaded = threaded;
                GWorldPtr destination = World(width, height);
                EXPECT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kind, false));
                EXPECT_EQ(Pixels(destination), expected) << "kind " << kind << (threaded ? " bands" : " here");
            }
        }
    }
}

TEST_F(HighQualityResize, TheDebugLogFramesTheBandsOnly) {
    GWorldPtr source = World(20, 20, 2);
    GWorldPtr destination = World(30, 30);
    const Rect from{0, 0, 20, 20}, to{0, 0, 30, 30};
    gThreaded = false;
    ASSERT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, false));
    // The main-thread resize comes first because the log would otherwise already hold the lines of
    // the bands.
    EXPECT_EQ(Log(), "");
    gThreaded = true;
    ASSERT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, false));
    const std::string log = Log();
    // The search starts at the closing bracket and leaves whatever stands before it in the line
    // unchecked.
    const size_t begin = log.find("] ==> Begin Better Resizing\n\n");
    EXPECT_NE(begin, std::string::npos) << log;
    // Searching from the first message onwards also checks the order: an end logged before the
    // beginning would not be found.
    EXPECT_NE(log.find("] ==> Finished Better Resize\n\n", begin), std::string::npos) << log;
}

TEST_F(HighQualityResize, RectanglesAreHeldWithinTheirOffscreens) {
    GWorldPtr source = World(40, 30, 3);
    const Rect inside{0, 0, 20, 30}, to{0, 0, 15, 25};
    const Rect partly{-5, -7, 20, 30}; // clamped to `inside`
    // Equal pictures show that the rectangle is clamped before the scale is worked out. Scaling
    // from the 25 rows of the unclamped one, -5 to 20, would give other pixels than scaling from
    // 20.
    GWorldPtr a = World(25, 15), b = World(25, 15);
    ASSERT_TRUE(betterResizeGworldToGworld(source, &inside, a, &to, kScaleLinear, false));
    ASSERT_TRUE(betterResizeGworldToGworld(source, &partly, b, &to, kScaleLinear, false));
    EXPECT_EQ(Pixels(a), Pixels(b));
    // Clamping is silent; only a rectangle with nothing left in it is reported.
    EXPECT_TRUE(alerts->requests().empty());

    // Beyond the far edges the rectangle is cut; one that holds no pixel then is refused.
    const Rect farOut{0, 0, 300, 400};
    // 400 by 300 is cut to the source's 40 by 30, and the resize goes on with that.
    EXPECT_TRUE(betterResizeGworldToGworld(source, &farOut, a, &to, kScaleLinear, false));
    // Its top, 35, lies below the last of the 30 rows and its left, 45, beyond the 40 columns, so
    // the cut leaves no pixel.
    const Rect nothingLeft{35, 45, 60, 60};
    EXPECT_FALSE(betterResizeGworldToGworld(source, &nothingLeft, a, &to, kScaleLinear, false));
    EXPECT_EQ(alertText(0), listText(kCopyErrorStrings, 33));
    // A missing offscreen is refused as well, with a message from another string list than that of
    // an empty rectangle.
    EXPECT_FALSE(betterResizeGworldToGworld(nullptr, &inside, a, &to, kScaleLinear, false));
    EXPECT_EQ(alertText(1), listText(kPixelBufferErrorStrings, 30));
}

TEST_F(HighQualityResize, EqualSizesCopyThePixels) {
    GWorldPtr source = World(17, 9, 4);
    GWorldPtr destination = World(20, 20);
    // Both rectangles are 12 wide and 7 high, at different places. Lanczos is asked for, yet with
    // equal sizes the pixels must arrive unchanged.
    const Rect from{1, 2, 8, 14}, to{5, 6, 12, 18};
    ASSERT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, false));
    EXPECT_EQ(Pixels(destination, to), Pixels(source, from));
}

TEST_F(HighQualityResize, OnePixelSidesWithLanczos) {
    GWorldPtr source = World(33, 21, 5);
    const Rect from{0, 0, 21, 33};
    // In the first case the width goes from 33 to 1 while the height grows from 21 to 40; the
    // second turns this round, and the third shrinks both sides to a single pixel.
    for (const auto& [width, height] : {std::pair<SInt16, SInt16>{1, 40}, {40, 1}, {1, 1}}) {
        GWorldPtr destination = World(width, height);
        const Rect to{0, 0, height, width};
        ASSERT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, false));
        EXPECT_EQ(Pixels(destination), Resampled(source, from, width, height, kScaleLanczos3));
    }
}

TEST_F(HighQualityResize, TheOperatorStopsTheResizeHere) {
    gThreaded = false;
    GWorldPtr source = World(50, 50, 6);
    GWorldPtr destination = World(60, 120);
    const Rect from{0, 0, 50, 50}, to{0, 0, 120, 60};
    // Without the flag the keys are not looked at.
    ASSERT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLinear, false));
    EXPECT_EQ(fIdleSteps, 3); // rows 0, 50 and 100

    // The key and the answer are both scripted before the call, because the resize looks for the
    // key and asks its question while it runs.
    input.pressKey(27);
    alerts->answer(2); // go on
    EXPECT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLinear, true));
    ASSERT_EQ(alerts->count(), 1u);
    // The question opens with the text from the statusActionString hook, so the operator reads
    // which action was interrupted.
    EXPECT_EQ(alertText(0, kStopOperationAlertID), "Resizing pictures was interrupted.\nStop now, or go on?");
    // Idling is stopped for the question and started again once the operator goes on.
    EXPECT_EQ(fEvents, (std::vector<std::string>{"stop idling", "start idling"}));

    // Command-period interrupts just as the other key does.
    input.pressKey('.', cmdKey);
    alerts->answer(1); // stop
    EXPECT_FALSE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLinear, true));
    EXPECT_EQ(alerts->count(), 2u);
    // After a stop, idling is not started again: the last event is the one from before the
    // question.
    EXPECT_EQ(fEvents.back(), "stop idling");
}

TEST_F(HighQualityResize, TheOperatorStopsTheBands) {
    gThreaded = true;
    GWorldPtr source = World(300, 300, 7);
    GWorldPtr destination = World(400, 400);
    const Rect from{0, 0, 300, 300}, to{0, 0, 400, 400};
    input.pressKey(27);
    alerts->answer(1);
    EXPECT_FALSE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, true));
    // One key press brings one question, however the picture is split among the bands.
    EXPECT_EQ(alerts->alertIDs(), std::vector<SInt16>{kStopOperationAlertID});
    // Going on finishes the picture as if nothing had been asked.
    input.pressKey(27);
    alerts->answer(2);
    EXPECT_TRUE(betterResizeGworldToGworld(source, &from, destination, &to, kScaleLanczos3, true));
    // The destination is the one the stopped resize was given. Whatever that left in it has to be
    // overwritten completely.
    EXPECT_EQ(Pixels(destination), Resampled(source, from, 400, 400, kScaleLanczos3));
}

TEST_F(HighQualityResize, CopiesResampleOnlyLargerPicturesAboveTenPixels) {
    // Sizes are source width and height, then destination width and height. The limit of ten
    // pixels holds for the destination too: 20 by 20 to 40 by 10 grows in width, but its 10-pixel
    // height leaves it to QuickDraw. In 30 by 30 to 11 by 50 all sides are above ten and the
    // height grows, so it is resampled.
    const struct {
        SInt16 sw, sh, dw, dh;
        bool resampled;
    } cases[] = {
        {11, 11, 30, 30, true},  {10, 20, 30, 40, false}, // a 10-pixel side is QuickDraw's
        {30, 30, 11, 50, true},  {30, 30, 20, 20, false}, // larger in one direction is enough; smaller is not
        {20, 20, 40, 10, false},
    };
    for (const auto& c : cases) {
        GWorldPtr source = World(c.sw, c.sh, 8);
        const Rect from{0, 0, c.sh, c.sw}, to{0, 0, c.dh, c.dw};
        GWorldPtr copied = World(c.dw, c.dh), quickdraw = World(c.dw, c.dh);
        ASSERT_TRUE(myNewCopyGWorldToGWorld(source, copied, &from, &to));
        // A plain QuickDraw copy of the same rectangles, as the measure for the cases that are not
        // resampled.
        ASSERT_TRUE(myCopyBits(source, quickdraw, &from, &to, srcCopy, nullptr));
        if (c.resampled)
            EXPECT_EQ(Pixels(copied), Resampled(source, from, c.dw, c.dh, kScaleLinear)) << c.sw << "x" << c.sh;
        else
            EXPECT_EQ(Pixels(copied), Pixels(quickdraw)) << c.sw << "x" << c.sh;
    }
}

TEST_F(HighQualityResize, CopyToTheScreenResamplesIntoANewOffscreenWhenTheScreenIsLarger) {
    GWorldPtr screen = World(100, 80);
    // An offscreen made the current port serves as the screen, so that what was drawn can be read
    // back.
    SetGWorld(screen, nullptr);
    const Rect from{0, 0, 20, 30}, to{10, 10, 60, 85};

    // Made with NewWorld and not World, because copyGWorldToScreen frees it; the fixture would
    // otherwise dispose of it a second time.
    GWorldPtr small = NewWorld(30, 20);
    Fill(small, 9);
    // Worked out before the call, since the source's pixels are gone after it. The target
    // rectangle is 75 wide and 50 high.
    const std::vector<UInt32> expected = Resampled(small, from, 75, 50, kScaleLinear);
    GWorldPtr held = copyGWorldToScreen(small, &from, &to, false);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, small); // freed; the caller takes the result in its place
    // The new offscreen belongs to the caller, so it is handed to the fixture to be disposed of.
    fWorlds.push_back(held);
    EXPECT_EQ(Pixels(held), expected);
    EXPECT_EQ(Pixels(screen, to), expected);

    GWorldPtr big = World(120, 90, 10);
    // Exactly the target's size, 75 by 50, so there is nothing to enlarge: the pixels are copied
    // as they are, and the same offscreen comes back, still the caller's.
    const Rect part{0, 0, 50, 75};
    EXPECT_EQ(copyGWorldToScreen(big, &part, &to, false), big);
    EXPECT_EQ(Pixels(screen, to), Pixels(big, part));

    EXPECT_EQ(copyGWorldToScreen(nullptr, &from, &to, false), nullptr);
    EXPECT_EQ(alertText(0), "GWorldPtr is nil");
}

TEST_F(HighQualityResize, CropShapesFollowTheSourcesOrientation) {
    // A Point is vertical, then horizontal, so Point{4, 6} means 4 high and 6 wide. A landscape
    // source keeps that shape and a portrait one gets it turned to 4 wide and 6 high. A square
    // source counts as portrait.
    const struct {
        SInt16 sw, sh;
        SInt16 expectedWidth, expectedHeight;
    } cases[] = {{80, 60, 6, 4}, {60, 80, 4, 6}, {70, 70, 4, 6}};
    for (const auto& c : cases) {
        GWorldPtr source = World(c.sw, c.sh, 11);
        for (SInt32 kind : {kScaleNearest, kScaleLinear, kScaleLanczos3}) {
            GWorldPtr cropped = cropGWorldToNewSize(source, Point{4, 6}, kind);
            ASSERT_NE(cropped, nullptr);
            // The crop is a new offscreen and the source stays alive, since the fixture still
            // disposes of both.
            ASSERT_NE(cropped, source);
            fWorlds.push_back(cropped);
            const Rect r = myGetPortRect(cropped);
            EXPECT_EQ(r.right - r.left, c.expectedWidth);
            EXPECT_EQ(r.bottom - r.top, c.expectedHeight);
        }
    }
    GWorldPtr source = World(80, 60, 12);
    // An invalid size gives back the source itself and not null. A caller that frees both the
    // source and the result has to compare them first.
    EXPECT_EQ(cropGWorldToNewSize(source, Point{0, 0}, kScaleLinear), source);
    EXPECT_EQ(alertText(0), "Invalid Crop Size!");
}

TEST_F(HighQualityResize, ACropThatCannotBeResampledIsNull) {
    // Not a white picture that would be printed as if it were the crop.
    GWorldPtr source = World(80, 60, 13);
    for (bool threaded : {true, false}) {
        gThreaded = threaded;
        // 0 makes the resampler's allocation fail, and -1 lets it succeed again. Both the bands
        // and the main thread have to turn the failure into null.
        setResamplerAllocationFailure(0);
        EXPECT_EQ(cropGWorldToNewSize(source, Point{30, 40}, kScaleLanczos3), nullptr);
        setResamplerAllocationFailure(-1);
        // The same source is cropped again after the failure, which shows that the failed attempt
        // neither freed nor used it up.
        GWorldPtr made = cropGWorldToNewSize(source, Point{30, 40}, kScaleLanczos3);
        ASSERT_NE(made, nullptr);
        fWorlds.push_back(made);
    }
}

TEST(GrayScale, WeightsOfTheThreeChannels) {
    // The expected greys fit weights of 0.30, 0.59 and 0.11 with the fraction dropped: 100, 150
    // and 200 give 30 + 88.5 + 22 = 140.5, so 140. The fraction is dropped after adding: the
    // single channels give 76, 150 and 28, together 254, but white has to stay 255.
    const struct {
        UInt8 r, g, b, grey;
    } cases[] = {{255, 0, 0, 76},      {0, 255, 0, 150}, {0, 0, 255, 28},
                 {255, 255, 255, 255}, {0, 0, 0, 0},     {100, 150, 200, 140}};
    for (const auto& c : cases) {
        // Starts at 1, a value none of the cases expects, so an output that was never written
        // shows.
        UInt8 out = 1;
        EXPECT_EQ(convertToGrayScaleByte(c.r, c.g, c.b, &out), 0);
        EXPECT_EQ(out, c.grey) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
    EXPECT_EQ(convertToGrayScaleByte(1, 2, 3, nullptr), -1);
}

TEST_F(HighQualityResize, GreyKeepsAlpha) {
    GWorldPtr world = World(3, 2);
    // Six different alpha values, 0 among them, so that an alpha that was lost, fixed or moved to
    // another pixel is noticed.
    const std::vector<UInt32> colours = {ARGBPixel(9, 255, 0, 0),     ARGBPixel(0, 0, 255, 0),
                                         ARGBPixel(200, 0, 0, 255),   ARGBPixel(255, 255, 255, 255),
                                         ARGBPixel(1, 100, 150, 200), ARGBPixel(7, 0, 0, 0)};
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = world;
    ASSERT_TRUE(getMyGworldInfo(&info));
    // The list is laid out row by row in the 3 by 2 picture: index 4 goes to row 1, column 1.
    for (int i = 0; i < 6; ++i)
        info.baseAddr[std::ptrdiff_t(i / 3) * info.pixelsPerRow + i % 3] = colours[std::size_t(i)];
    mySetPixelsState(info.pixMap, info.savedState);
    ASSERT_EQ(doGrayScaleTheImageInGWorld(world), 0);
    // The colours follow the weights checked above, and a pixel with alpha 0 is converted like the
    // others.
    const std::vector<UInt32> expected = {ARGBPixel(9, 76, 76, 76),    ARGBPixel(0, 150, 150, 150),
                                          ARGBPixel(200, 28, 28, 28),  ARGBPixel(255, 255, 255, 255),
                                          ARGBPixel(1, 140, 140, 140), ARGBPixel(7, 0, 0, 0)};
    EXPECT_EQ(Pixels(world), expected);
    EXPECT_EQ(doGrayScaleTheImageInGWorld(nullptr), -1);
}

} // namespace
