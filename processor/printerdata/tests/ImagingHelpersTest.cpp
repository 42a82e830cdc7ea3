// The processor's image helpers: the resize on two worker jobs equal to the single path, the parts cut to their
// offscreens, the colour planes, the installed-profile lookup narrowed by class, colour matching from the job's
// record, the image-file writer's formats and qualities, the graphic readers, and the toning with the job's values.
#include "processor/imaging/ColorHelpers.h"
#include "processor/imaging/ColorPlanes.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/ResizeHelpers.h"

#include "foundation/MPJobs.h"
#include "platform/colorsync/testsupport/TestProfiles.h"
#include "platform/imaging/ImageFiles.h"
#include "prefs/PrinterKinds.h"
#include "processor/printerdata/tests/ProcessorTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace fs = std::filesystem;
using ptest::MakePage;
using ptest::Pixel;
using ptest::PixelAt;
using ptest::SamePixels;

// Disposes the offscreens of a test at its end.
struct Pages {
    // Holds each page handed in, in order. Null is stored like any other value, since several
    // tests wrap a reader's result before they assert on it. Nothing filters duplicates, so a page
    // must be handed in once only, or it is disposed of twice.
    std::vector<GWorldPtr> held;
    // Returns the page it was given, so a call can wrap the expression that makes the page and
    // hand over ownership in the same line.
    GWorldPtr operator()(GWorldPtr page) {
        held.push_back(page);
        return page;
    }
    // A failed ASSERT returns early from the test body, and the destructor still runs then, so the
    // pages are released on that path too.
    ~Pages() {
        for (GWorldPtr page : held)
            myDisposeGWorld(page, false);
    }
};

// The channels are alpha, red, green and blue, each cut to 8 bits. At x 20, y 10 this gives 150,
// 54 (310 less 256), 200 and 205. A different formula in each channel makes swapped channels or
// shifted rows show up in a pixel comparison.
Pixel Pattern(int x, int y) {
    return Pixel{UInt8(x * 7 + y), UInt8((x * 13) ^ (y * 5)), UInt8(x * y), UInt8(255 - x - 3 * y)};
}

// A Rect lists top, left, bottom, right, so the height comes before the width: Sized(40, 30) is
// {0, 0, 30, 40}.
Rect Sized(int width, int height) {
    return Rect{0, 0, SInt16(height), SInt16(width)};
}

// The code under test reads process-wide settings such as gThreaded, the special folders and
// gApplyEmbedded. Tests change them freely and rely on TearDown to put them back.
class ImagingHelpersTest : public ptest::World {
protected:
    // Runs once, before the first test of the suite, so the job pool is set up by the time a test
    // turns gThreaded on.
    static void SetUpTestSuite() { MPJobs_Init(); }
    void SetUp() override {
        ptest::World::SetUp();
        // Saved before any test body can change it; TearDown writes it back.
        fThreaded = gThreaded;
    }
    // Runs after a failed ASSERT as well, which is why the settings are put back here and not at
    // the end of each test. The profile and graphics folders point into the test's own tree, so a
    // later test must not inherit them.
    void TearDown() override {
        gThreaded = fThreaded;
        // The two-job test expects a count of 2 without setting it, so the count has to be 2 again
        // whenever a test ends.
        processor::SetResizeJobCount(2);
        files::SetSpecialFolderPath(kColorSyncProfilesFolderType, {});
        processor::SetProcessorGraphicsFolder(FSSpec{});
        processor::gApplyEmbedded = false;
        ptest::World::TearDown();
    }

    // The value gThreaded had before the test.
    Boolean fThreaded = false;
};

TEST_F(ImagingHelpersTest, TwoJobResizeEqualsTheSinglePath) {
    struct Row {
        int sourceWidth, sourceHeight, width, height;
        SInt16 filter;
    };
    // The rows mix shrinking, enlarging, one axis of each (33x21 to 66x7) and an unchanged width
    // (12x12 to 12x50), over filters 0 to 4. The odd heights 101, 13 and 7 cannot be split into
    // equal halves, so a row lost or made twice at the seam would show.
    const Row rows[] = {
        {64, 48, 37, 101, 2},  {64, 48, 37, 101, 3},  {64, 48, 37, 101, 4}, {30, 40, 90, 120, 4},
        {200, 160, 17, 13, 2}, {200, 160, 17, 13, 1}, {33, 21, 66, 7, 3},   {12, 12, 12, 50, 0},
    };
    Pages pages;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sourceWidth << "x" << row.sourceHeight << " to " << row.width << "x"
                                        << row.height << " filter " << row.filter);
        GWorldPtr source = pages(MakePage(row.sourceWidth, row.sourceHeight, Pattern));
        const Rect from = Sized(row.sourceWidth, row.sourceHeight), to = Sized(row.width, row.height);
        // Each path gets its own destination, so the second resize cannot hide what the first one
        // left unwritten.
        GWorldPtr single = pages(myNewGWorld(&to));
        GWorldPtr halves = pages(myNewGWorld(&to));
        // The path is chosen by this global and not by an argument, so it has to be set before
        // each of the two calls.
        gThreaded = false;
        ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &from, single, &to, row.filter, true));
        gThreaded = true;
        ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &from, halves, &to, row.filter, true));
        EXPECT_TRUE(SamePixels(single, halves));
    }
    // 101 rows: the first job makes rows 0 to 49, the second 50 to 100.
    EXPECT_EQ(processor::SecondResizeJobFirstRow(101), 50);
    EXPECT_EQ(processor::ResizeJobCount(), 2);
}

TEST_F(ImagingHelpersTest, SinglePathIdlesTheProgressEveryFiftyRows) {
    Pages pages;
    GWorldPtr source = pages(MakePage(20, 20, Pattern));
    // Only the 120 destination rows matter for the count: multiples of 50 below 120 are 0, 50 and
    // 100, hence three idles. A height of 151 would add a fourth at row 150.
    const Rect from = Sized(20, 20), to = Sized(10, 120);
    GWorldPtr destination = pages(myNewGWorld(&to));
    // The counts below belong to the single path, so threading is turned off first.
    gThreaded = false;
    ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &from, destination, &to, 2, false));
    EXPECT_EQ(fProgressIdles, 3) << "before rows 0, 50 and 100";
    EXPECT_EQ(fPolls, 1) << "the redraw after the resize";
}

TEST_F(ImagingHelpersTest, PartsAreCutToTheirOffscreens) {
    Pages pages;
    GWorldPtr source = pages(MakePage(40, 30, Pattern));
    const Rect whole = Sized(40, 30);
    // The destination is 20x20 while the source is 40x30, so the rectangles below are cut against
    // the smaller destination and not against the source.
    const Rect destinationBounds = Sized(20, 20);
    GWorldPtr cut = pages(myNewGWorld(&destinationBounds));
    GWorldPtr exact = pages(myNewGWorld(&destinationBounds));
    gThreaded = false;
    // Above the top and past the right edge: the part that is left is done.
    const Rect beyond{-5, 4, 20, 35};
    // Cutting {-5, 4, 20, 35} to the 20x20 offscreen leaves {0, 4, 20, 20}. The result must equal
    // a resize straight into that rectangle, so the whole source is scaled to what is left; the
    // source is not cropped in proportion.
    ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &whole, cut, &beyond, 3, false));
    const Rect within{0, 4, 20, 20};
    ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &whole, exact, &within, 3, false));
    EXPECT_TRUE(SamePixels(cut, exact));
    // Equal sizes are a plain copy.
    GWorldPtr copy = pages(myNewGWorld(&whole));
    // Filter 4 is passed but must have no effect here: any smoothing would break the exact
    // comparison.
    ASSERT_TRUE(processor::betterResizeGworldToGworld(source, &whole, copy, &whole, 4, false));
    EXPECT_TRUE(SamePixels(source, copy));
    // Nothing left inside, or no offscreen at all.
    const Rect outside{30, 30, 40, 40};
    // The rectangle starts at 30 and the destination ends at 20, so the cut leaves it empty and
    // the call answers false.
    EXPECT_FALSE(processor::betterResizeGworldToGworld(source, &whole, cut, &outside, 3, false));
    EXPECT_FALSE(processor::betterResizeGworldToGworld(nullptr, &whole, cut, &within, 3, false));
}

TEST_F(ImagingHelpersTest, OnePlaneOfEachCode) {
    Pages pages;
    // Green 0 on the left pixel, 255 on the right.
    GWorldPtr page = pages(MakePage(2, 1, [](int x, int) {
        return x == 0 ? Pixel{9, 10, 0, 30} : Pixel{9, 250, 255, 5};
    }));
    // The ink planes are 255 less the matching light: cyan from red 10 and 250 is 245 and 5,
    // magenta from green 0 and 255 is 255 and 0, yellow from blue 30 and 5 is 225 and 250. Codes 7
    // and 0 name no plane and must leave the buffer as it was.
    const std::vector<std::pair<SInt16, std::vector<UInt8>>> planes = {
        {processor::kPlaneRed, {10, 250}},
        {processor::kPlaneGreen, {0, 255}},
        {processor::kPlaneBlue, {30, 5}},
        {processor::kPlaneCyan, {245, 5}},
        {processor::kPlaneMagenta, {255, 0}},
        {processor::kPlaneYellow, {225, 250}},
        {7, {0xEE, 0xEE}},
        {0, {0xEE, 0xEE}},
    };
    for (const auto& [code, expected] : planes) {
        // One byte per pixel for a page of two. The filler 0xEE is 238, which no known plane of
        // this page contains, so untouched bytes can be told from written ones.
        std::vector<char> buffer(2, char(0xEE));
        char* plane = buffer.data();
        // True also comes back for the unknown codes 7 and 0, so the return value does not tell a
        // caller that the plane was filled.
        EXPECT_TRUE(processor::getOneChannelFromGWorldToOneHandleNew(code, page, &plane, 0)) << "code " << code;
        EXPECT_EQ(std::vector<UInt8>(buffer.begin(), buffer.end()), expected) << "code " << code;
    }
    // The older form knows red, green and blue only.
    std::vector<char> buffer(2, char(0xEE));
    char* plane = buffer.data();
    // The older form answers true for cyan although it writes nothing; the filler byte checked
    // next proves it.
    EXPECT_TRUE(processor::getOneChannelFromGWorldToOneHandle(processor::kPlaneCyan, page, &plane, 0));
    EXPECT_EQ(UInt8(buffer[0]), 0xEE);
    EXPECT_TRUE(processor::getOneChannelFromGWorldToOneHandle(processor::kPlaneRed, page, &plane, 0));
    EXPECT_EQ(UInt8(buffer[0]), 10);
    // The handle itself is valid but points to no buffer. That is a failure, unlike an unknown
    // code, and so is a null page with a good buffer.
    char* none = nullptr;
    EXPECT_FALSE(processor::getOneChannelFromGWorldToOneHandleNew(1, page, &none, 0));
    EXPECT_FALSE(processor::getOneChannelFromGWorldToOneHandleNew(1, nullptr, &plane, 0));
    const processor::myColorUtils table;
    EXPECT_EQ(table.getMagentaFromGreen(0), 255);
    EXPECT_EQ(table.getCyanFromRed(255), 0);
    // The table gives the complement: 255 - 55 = 200.
    EXPECT_EQ(table.getYellowFromBlue(55), 200);
}

TEST_F(ImagingHelpersTest, FindProfileTakesTheClassAsked) {
    // Two installed profiles share a file name: a display profile found first, then a printer profile.
    const fs::path installed = tree() / "Profiles";
    fs::create_directories(installed / "a");
    fs::create_directories(installed / "b");
    // Both files hold valid profiles under one name, so only the class inside the file can tell
    // them apart.
    testprofiles::WriteProfile(installed / "a" / "Shared.icc", testprofiles::WideRGBBytes());
    testprofiles::WriteProfile(installed / "b" / "Shared.icc", testprofiles::PrinterClassBytes());
    files::SetSpecialFolderPath(kColorSyncProfilesFolderType, installed);
    Str255 name;
    filetest::setPascal(name, "Shared.icc");

    FSSpec found{};
    // The search may not stop at the first match by name: it has to pass over the display profile
    // in "a" and go on to "b".
    ASSERT_TRUE(processor::FindProfile(cmOutputClass, &found, name));
    EXPECT_EQ(files::SpecPath(found), installed / "b" / "Shared.icc");
    ASSERT_TRUE(processor::FindProfile(cmDisplayClass, &found, name));
    EXPECT_EQ(files::SpecPath(found), installed / "a" / "Shared.icc");

    // Filled beforehand to show that a failed search leaves the caller's spec alone.
    FSSpec untouched = specIn(tree(), "kept");
    filetest::setPascal(name, "Missing.icc");
    EXPECT_FALSE(processor::FindProfile(cmOutputClass, &untouched, name));
    EXPECT_EQ(filetest::nameOf(untouched), "kept");
}

TEST_F(ImagingHelpersTest, MatchingFollowsTheJobsRecord) {
    testprofiles::WriteProfile(tree() / "Wide.icc", testprofiles::WideRGBBytes());
    testprofiles::WriteProfile(tree() / "sRGB.icc", testprofiles::SRGBBytes());
    auto record = std::make_unique<tColorSyncPrefs>();
    // All zero means that both switches, useColorSync for the job and useProfile for the printer
    // type, start off. The test then turns them on one at a time.
    std::memset(record.get(), 0, sizeof *record);
    record->inputProfile = specIn(tree(), "sRGB.icc");
    // The entry is picked by printer type, so 32 here must be the type passed to
    // matchInputAndOutput.
    record->printers[32].outputProfile = specIn(tree(), "Wide.icc");
    Pages pages;
    GWorldPtr page = pages(MakePage(4, 4, [](int, int) { return Pixel{0, 200, 40, 40}; }));

    // Off for the job, or for the printer type: nothing is matched.
    EXPECT_FALSE(processor::matchInputAndOutput(page, record.get(), 32));
    record->useColorSync = 1;
    EXPECT_FALSE(processor::matchInputAndOutput(page, record.get(), 32));
    // The refusals so far must not have touched the page, because the successful match below
    // starts from these same colours.
    EXPECT_EQ(PixelAt(page, 0, 0), (Pixel{0, 200, 40, 40}));
    record->printers[32].useProfile = 1;
    // Both switches are on from here, so these two refusals come from the null page and from the
    // type alone.
    EXPECT_FALSE(processor::matchInputAndOutput(nullptr, record.get(), 32));
    EXPECT_FALSE(processor::matchInputAndOutput(page, record.get(), 100)) << "no entry for the type";
    ASSERT_TRUE(processor::matchInputAndOutput(page, record.get(), 32));
    EXPECT_NE(PixelAt(page, 0, 0), (Pixel{0, 200, 40, 40})) << "sRGB red is less saturated in the wide space";
    // A profile that cannot be opened.
    record->printers[32].outputProfile = specIn(tree(), "Gone.icc");
    // The switches are still on and the input profile still exists, so the missing output profile
    // alone makes the match fail.
    EXPECT_FALSE(processor::matchInputAndOutput(page, record.get(), 32));
}

TEST_F(ImagingHelpersTest, ImageFileFormatsTypesAndQuality) {
    Pages pages;
    GWorldPtr page = pages(MakePage(16, 12, Pattern));
    // Format 5 has no exporter: nothing is written.
    FSSpec none = specIn(tree(), "none.img");
    EXPECT_NE(processor::writeGWorldToImageFile(page, &none, 5, 72), noErr);
    EXPECT_FALSE(fs::exists(tree() / "none.img"));
    // The four-argument JPEG is quality 75 (768 of 1024): the same bytes as the encoder gives at 75.
    FSSpec jpeg = specIn(tree(), "page.jpg");
    ASSERT_EQ(processor::writeGWorldToImageFile(page, &jpeg, 3, 300), noErr);
    // The comparison is byte for byte, so dpi and quality must both equal what the writer used:
    // 300 and 75 here, 72 and 100 for the second file.
    imaging::ImageWriteOptions options;
    options.dpi = 300;
    options.jpegQuality = 75;
    const std::vector<UInt8> at75 = imaging::EncodeImage(page, imaging::ImageFileFormat::jpeg, options);
    const std::string written = filetest::readFile(tree() / "page.jpg");
    EXPECT_EQ(std::vector<UInt8>(written.begin(), written.end()), at75);
    // The quality argument counts in the processor (the station takes its settings').
    FSSpec best = specIn(tree(), "best.jpg");
    // Format 10 writes a JPEG as well; the fifth argument replaces the default quality of 75.
    ASSERT_EQ(processor::writeGWorldToImageFile(page, &best, 10, 72, 100), noErr);
    options.dpi = 72;
    options.jpegQuality = 100;
    const std::string bestBytes = filetest::readFile(tree() / "best.jpg");
    EXPECT_EQ(std::vector<UInt8>(bestBytes.begin(), bestBytes.end()),
              imaging::EncodeImage(page, imaging::ImageFileFormat::jpeg, options));

    struct Row {
        SInt16 format;
        const char* name;
        OSType type;
    };
    // Formats 4 and 7 both give a PICT. The row for page.jpg writes over the file made above, so
    // the writer also has to cope with an existing file.
    const Row rows[] = {{2, "page.tif", FOUR_CHAR_CODE("TIFF")}, {3, "page.jpg", FOUR_CHAR_CODE("JPEG")},
                        {4, "page.pct", FOUR_CHAR_CODE("PICT")}, {7, "seven.pct", FOUR_CHAR_CODE("PICT")},
                        {8, "page.psd", FOUR_CHAR_CODE("8BPS")}, {9, "page.png", FOUR_CHAR_CODE("PNGf")}};
    for (const Row& row : rows) {
        FSSpec file = specIn(tree(), row.name);
        ASSERT_EQ(processor::writeGWorldToImageFile(page, &file, row.format, 72), noErr) << row.name;
        // The type and creator are read back from the Finder info, not from the name's extension,
        // so the writer has to set them itself.
        FInfo finder{};
        ASSERT_EQ(FSpGetFInfo(&file, &finder), noErr) << row.name;
        EXPECT_EQ(finder.fdType, row.type) << row.name;
        EXPECT_EQ(finder.fdCreator, FOUR_CHAR_CODE("8BIM")) << row.name;
    }
}

TEST_F(ImagingHelpersTest, GraphicsKeepOrClearTheirAlpha) {
    Pages pages;
    // A 32-bit PNG keeps its alpha; a JPEG (24 bits) reads with alpha 0.
    GWorldPtr withAlpha = pages(MakePage(8, 6, [](int x, int) { return Pixel{UInt8(40 * x), 200, 100, 50}; }));
    FSSpec png = specIn(tree(), "overlay.png");
    ASSERT_EQ(processor::writeGWorldToImageFile(withAlpha, &png, 9, 72), noErr);
    FSSpec jpeg = specIn(tree(), "picture.jpg");
    ASSERT_EQ(processor::writeGWorldToImageFile(withAlpha, &jpeg, 3, 72), noErr);

    GWorldPtr overlay = pages(processor::getFileOverlayGWorldFromFileSpec(png));
    ASSERT_NE(overlay, nullptr);
    // Index 0 of a Pixel is alpha, and 40 x 3 = 120.
    EXPECT_EQ(PixelAt(overlay, 3, 2)[0], 120);
    GWorldPtr picture = pages(processor::getFileOverlayGWorldFromFileSpec(jpeg));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PixelAt(picture, 3, 2)[0], 0);
    const Rect bounds = myGetPortRect(picture);
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.bottom, 6);

    // A picture read without the embedded profiles, and with them, is the picture at its own size.
    for (bool embedded : {false, true}) {
        // The reader takes this switch from a global; TearDown sets it back to false.
        processor::gApplyEmbedded = embedded;
        GWorldPtr read = pages(processor::getGWorldFromFileSpec(jpeg));
        ASSERT_NE(read, nullptr) << embedded;
        EXPECT_EQ(myGetPortRect(read).right, 8);
    }
    EXPECT_EQ(processor::getGWorldFromFileSpec(specIn(tree(), "missing.jpg")), nullptr);
}

TEST_F(ImagingHelpersTest, GraphicsOfTheGraphicsFolderByNameAndCategory) {
    Pages pages;
    const fs::path graphics = tree() / "Graphics";
    fs::create_directories(graphics / "Borders");
    GWorldPtr art = pages(MakePage(5, 5, Pattern));
    FSSpec file = specIn(graphics / "Borders", "Gold.png");
    ASSERT_EQ(processor::writeGWorldToImageFile(art, &file, 9, 72), noErr);
    // A copy of a readable picture outside the graphics folder. The category ".." would lead to
    // it, so a null result there means the lookup refused, not that the file was missing or
    // damaged.
    pctest::WriteFile(tree() / "Secret.png", filetest::readFile(graphics / "Borders" / "Gold.png"));

    // Asked before the folder is set, for a graphic that does exist, so the null comes from the
    // unset folder alone.
    EXPECT_EQ(processor::getGraphicOnOffscreen("Gold.png", "Borders", false), nullptr) << "no graphics folder yet";
    processor::SetProcessorGraphicsFolder(folderRef(graphics));
    EXPECT_NE(pages(processor::getGraphicOnOffscreen("Gold.png", "Borders", false)), nullptr);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Silver.png", "Borders"},          // not there
        {std::string(32, 'g'), "Borders"},  // a name of 32 characters
        {"Gold.png", std::string(32, 'c')}, // a category of 32 characters
        {"Secret.png", ".."},               // out of the graphics folder
        {"../Secret.png", "Borders"},       // one name, so it stays inside: no such graphic
        {"", "Borders"},
    };
    for (const auto& [name, category] : refused)
        EXPECT_EQ(processor::getGraphicOnOffscreen(CStr255_AC(name.c_str()), CStr255_AC(category.c_str()), false),
                  nullptr)
            << name << " in " << category;
}

TEST_F(ImagingHelpersTest, OldTimeColourUsesTheJobsToneAndOpacity) {
    Pages pages;
    const auto colour = [](int x, int y) { return Pixel{0, UInt8(200 - x), UInt8(50 + y), UInt8(90)}; };
    tOldTimePhotoPrefs oldTime{};
    oldTime.tone = myImageColorAdjustInfo{43, -9, -31, 0, 0, 0};
    // Differs from oldTime.tone on purpose: if the old-time mode used this argument, the toned
    // page would not match the sepia one below.
    const myImageColorAdjustInfo unusedTone{10, 10, 10, 0, 0, 0};

    // Opacity 100: the picture's own colours.
    oldTime.opacity = 100;
    // The same page is passed as source and destination, so the toning has to work in place, and a
    // second page is needed for the comparison.
    GWorldPtr own = pages(MakePage(6, 4, colour));
    GWorldPtr original = pages(MakePage(6, 4, colour));
    EXPECT_TRUE(processor::ConvertOffscreenToSepiaSpooler(own, unusedTone, own, kToneOldTimeColor, oldTime));
    EXPECT_TRUE(SamePixels(own, original));

    // Opacity 0: the pure tone, as sepia with the old-time tone makes it.
    oldTime.opacity = 0;
    GWorldPtr toned = pages(MakePage(6, 4, colour));
    EXPECT_TRUE(processor::ConvertOffscreenToSepiaSpooler(toned, unusedTone, toned, kToneOldTimeColor, oldTime));
    GWorldPtr sepia = pages(MakePage(6, 4, colour));
    // Sepia takes its tone from the second argument, so the old-time tone goes there and the
    // old-time record is left empty.
    EXPECT_TRUE(
        processor::ConvertOffscreenToSepiaSpooler(sepia, oldTime.tone, sepia, kToneSepia, tOldTimePhotoPrefs{}));
    EXPECT_TRUE(SamePixels(toned, sepia));
    const Pixel p = PixelAt(sepia, 2, 1);
    EXPECT_GT(p[1], p[3]) << "a warm tone: more red than blue";

    // Sepia with no tone is the grey picture.
    GWorldPtr grey = pages(MakePage(6, 4, colour));
    // oldTime still holds its warm tone at opacity 0. Equal channels therefore also show that
    // sepia does not read that record.
    EXPECT_TRUE(processor::ConvertOffscreenToSepiaSpooler(grey, myImageColorAdjustInfo{}, grey, kToneSepia, oldTime));
    const Pixel g = PixelAt(grey, 0, 0);
    EXPECT_EQ(g[1], g[2]);
    EXPECT_EQ(g[2], g[3]);
}

TEST_F(ImagingHelpersTest, ColourSettingsTakeValueRecordsZeroToFourAndSix) {
    Pages pages;
    const auto colour = [](int x, int) { return Pixel{0, UInt8(100 + x), 120, 140}; };
    myUpdColorAdjustInfo values{};
    // Not zero, so a loop that took records 0 to 5 in a row would change the page and fail the
    // comparison.
    values.slots[5].value = 20; // record 5 is not used
    GWorldPtr unchanged = pages(MakePage(3, 1, colour));
    EXPECT_TRUE(processor::ApplyColorSettingsToOffscreen(unchanged, values, unchanged));
    EXPECT_TRUE(SamePixels(unchanged, pages(MakePage(3, 1, colour))));

    // 0x7FFF0010 keeps 0x0010, which is 16, once cut to 16 bits. Used whole it would be far out of
    // range, and the page would stay as it was.
    values.slots[0].value = 0x7FFF0010; // red +16: only the low 16 bits count
    GWorldPtr redder = pages(MakePage(3, 1, colour));
    EXPECT_TRUE(processor::ApplyColorSettingsToOffscreen(redder, values, redder));
    const Pixel p = PixelAt(redder, 0, 0);
    EXPECT_GT(p[1], 100);
    EXPECT_EQ(p[2], 120);
    EXPECT_EQ(p[3], 140);

    // The same through the six values directly.
    GWorldPtr direct = pages(MakePage(3, 1, colour));
    // Record 0 is the first of the six values, so 16 in that place must give the same pixels as
    // the record above.
    EXPECT_TRUE(processor::ApplyColorSettingsToOffscreen(direct, myImageColorAdjustInfo{16, 0, 0, 0, 0, 0}, direct));
    EXPECT_TRUE(SamePixels(redder, direct));
    // Out of range: left alone, still true.
    GWorldPtr kept = pages(MakePage(3, 1, colour));
    // 16 is applied and 40 is not. The call still answers true, so true does not mean that the
    // page was changed.
    EXPECT_TRUE(processor::ApplyColorSettingsToOffscreen(kept, myImageColorAdjustInfo{40, 0, 0, 0, 0, 0}, kept));
    EXPECT_TRUE(SamePixels(kept, pages(MakePage(3, 1, colour))));
}

TEST_F(ImagingHelpersTest, PictureReaderGivesThePictureRoutesPixels) {
    // Opaque pictures are read straight through the decoder; they must be what the station's picture route gives
    // (alpha 255), and a picture with alpha goes that route itself.
    Pages pages;
    // The products stay below 256 (63 x 3 = 189, 47 x 5 = 235), so the picture is a smooth ramp
    // with no wrapped edges.
    GWorldPtr opaque = pages(MakePage(64, 48, [](int x, int y) { return Pixel{0, UInt8(x * 3), UInt8(y * 5), 77}; }));
    GWorldPtr translucent = pages(MakePage(64, 48, [](int x, int) { return Pixel{UInt8(x * 4), 10, 20, 30}; }));
    const std::vector<std::tuple<const char*, SInt16, GWorldPtr>> files = {
        {"p.jpg", 3, opaque}, {"p.tif", 2, opaque}, {"p.png", 9, opaque}, {"alpha.png", 9, translucent}};
    processor::gApplyEmbedded = false;
    for (const auto& [name, format, art] : files) {
        FSSpec file = specIn(tree(), name);
        ASSERT_EQ(processor::writeGWorldToImageFile(art, &file, format, 72), noErr) << name;
        CPoint_AC size;
        // Both reads decode the same file. Comparing with the drawn page would not do, as JPEG is
        // lossy and the alpha of 0 drawn here reads back as 255.
        GWorldPtr expected = pages(getGWorldFromFileSpecWithoutColorsyncProfile(file, 1, size));
        GWorldPtr read = pages(processor::getGWorldFromFileSpec(file));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_TRUE(SamePixels(read, expected)) << name;
    }
}

} // namespace
