// The overlay settings applied to a display offscreen (turns, grey, mirror, toning), the editor's real size by
// table, and the cache files of a graphics folder hidden and shown again down its sub-folders.
#include "station/layout/tests/PicturePage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace overlaysettings {

namespace fs = std::filesystem;

// Runs overlay objects through table rows and compares pixels, bounds and Finder flags with the
// expected values. The settings test starts from a small picture whose pixels all differ in red or
// green, so one corner pixel shows where a turn or mirror took it from. The toning callback
// reports through two globals, which the rows reset or read around each call. The sizing test
// needs an offscreen in the overlay before it asks for the real size. The cache test builds a
// folder tree, then hides and shows it in that order.
GWorldPtr Numbered(SInt16 width, SInt16 height) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr world = myNewGWorld(&bounds);
    LockedGWorldInfo pixels(world);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            GWorldInfoRow(pixels.info, v)[h] = ARGBPixel(0, UInt8(10 + h * 40), UInt8(20 + v * 50), 5);
    return world;
}

UInt32 At(GWorldPtr world, int h, int v) {
    LockedGWorldInfo pixels(world);
    return GWorldInfoRow(pixels.info, v)[h];
}

// The callback has no captures, so it reports through these globals. gTone keeps its value between
// rows and is read only after a row that expects toning.
int gToned = 0;
SInt16 gTone = 0;

TEST(OverlaySettings, AreAppliedToTheDisplayOffscreen) {
    // Leaves the pixels alone, so the toned rows can still expect the corner colour of the
    // original.
    InstallOverlayToning([](GWorldPtr, SInt16 tone) {
        ++gToned;
        gTone = tone;
        return true;
    });
    GWorldPtr original = Numbered(4, 2);
    struct Row {
        SInt16 rotation;
        bool colour, mirror;
        SInt16 tone;
        SInt16 width, height; // of the answer
        // A value of -2 skips the corner check, so the quarter-turn rows test only the swapped
        // size, 4 by 2 becoming 2 by 4. For rotation 4 the corner comes from (3, 1), red 130 and
        // green 70; for the mirror from (3, 0), red 130 and green 20.
        int fromH, fromV;     // the original pixel now at the top-left corner; -1 for a grey one
        int toned;
    } rows[] = {
        {3, true, false, 0, 4, 2, 0, 0, 0},  {4, true, false, 0, 4, 2, 3, 1, 0},  {3, true, true, 0, 4, 2, 3, 0, 0},
        {1, true, false, 0, 2, 4, -2, 0, 0}, {2, true, false, 0, 2, 4, -2, 0, 0}, {3, false, false, 0, 4, 2, -1, 0, 0},
        {3, true, false, 99, 4, 2, 0, 0, 1}, {3, true, false, 98, 4, 2, 0, 0, 1}, {3, true, false, 97, 4, 2, 0, 0, 0},
    };
    for (const Row& row : rows) {
        TOverlayObject overlay;
        overlay.fOverlayRotation = row.rotation;
        overlay.fOverlayColour = row.colour;
        overlay.fOverlayMirror = row.mirror;
        overlay.fOverlayTone = row.tone;
        gToned = 0;
        // Each row hands over a fresh duplicate and disposes only the result, so the original
        // stays unchanged for the comparisons.
        GWorldPtr result = overlay.ApplySettingsToOffscreen(myDuplicateGWorld(original));
        ASSERT_NE(result, nullptr);
        const Rect r = myGetPortRect(reinterpret_cast<GrafPtr>(result));
        EXPECT_EQ(r.right - r.left, row.width) << row.rotation;
        EXPECT_EQ(r.bottom - r.top, row.height) << row.rotation;
        const UInt32 corner = At(result, 0, 0);
        if (row.fromH >= 0) {
            EXPECT_EQ(corner, At(original, row.fromH, row.fromV)) << row.rotation << " " << row.mirror;
        } else if (row.fromH == -1) {
            // No pixel of the original is grey, since blue is 5 and red at least 10, so equal
            // channels prove the conversion ran.
            EXPECT_EQ(PixelRed(corner), PixelGreen(corner));
            EXPECT_EQ(PixelGreen(corner), PixelBlue(corner));
        }
        EXPECT_EQ(gToned, row.toned) << row.tone;
        if (row.toned != 0) {
            EXPECT_EQ(gTone, row.tone);
        }
        myDisposeGWorld(result, false);
    }
    // The two quarter turns go opposite ways.
    TOverlayObject left, right;
    // A quarter turn brings either (3, 0) or (0, 1) to the top-left corner. Those differ in red,
    // 130 against 10, so unequal corners mean opposite directions.
    left.fOverlayRotation = 1;
    right.fOverlayRotation = 2;
    GWorldPtr a = left.ApplySettingsToOffscreen(myDuplicateGWorld(original));
    GWorldPtr b = right.ApplySettingsToOffscreen(myDuplicateGWorld(original));
    EXPECT_NE(At(a, 0, 0), At(b, 0, 0));
    myDisposeGWorld(a, false);
    myDisposeGWorld(b, false);
    // Removing the callback also keeps it from staying installed for later tests.
    InstallOverlayToning(nullptr);
    TOverlayObject sepia;
    sepia.fOverlayTone = 99;
    GWorldPtr untoned = sepia.ApplySettingsToOffscreen(myDuplicateGWorld(original));
    EXPECT_EQ(At(untoned, 1, 1), At(original, 1, 1)) << "no toning installed";
    myDisposeGWorld(untoned, false);
    EXPECT_EQ(sepia.ApplySettingsToOffscreen(nullptr), nullptr);
    myDisposeGWorld(original, false);
}

// At 72 the expected size is the 300 by 200 of fOriginalSize; at 300 it comes from the offscreen's
// pixels, rounded to whole points. The last row would end at 400 + 200 = 600, below the 500-point
// page, so its 50 by 40 bounds must stay.
TEST(OverlaySettings, RealSizeTakesTheGraphicsSizeInPointsWhereThePageHoldsIt) {
    struct Row {
        SInt16 resolution;
        Rect originalSize;
        SInt16 pixelsWide, pixelsHigh;
        long left, top; // points
        bool done;
        double width, height; // points after
    } rows[] = {
        {72, {0, 0, 200, 300}, 960, 640, 10, 20, true, 300, 200},
        {300, {0, 0, 200, 300}, 960, 640, 10, 20, true, 230, 154}, // 960 / 4.1666 = 230.4, 640 / 4.1666 = 153.6
        {150, {0, 0, 200, 300}, 960, 640, 0, 0, false, 50, 40},    // 460 points wide leaves a 300-point page
        {72, {0, 0, 200, 300}, 960, 640, 10, 400, false, 50, 40},  // off the bottom
    };
    for (const Row& row : rows) {
        TOverlayObject overlay;
        overlay.fBounds = CLongRect_AC(LayoutFixed(row.left), LayoutFixed(row.top), LayoutFixed(row.left + 50),
                                       LayoutFixed(row.top + 40));
        overlay.fOriginalSize = row.originalSize;
        const Rect pixels{0, 0, row.pixelsHigh, row.pixelsWide};
        overlay.fOverlayOffscreen = myNewGWorld(&pixels);
        EXPECT_EQ(overlay.RealSize(row.resolution, 400, 500), row.done) << row.resolution;
        // The top-left corner stays put whether or not the resize is done; only right and bottom
        // may move.
        EXPECT_EQ(LayoutFixedToDouble(overlay.fBounds.left), double(row.left));
        EXPECT_EQ(LayoutFixedToDouble(overlay.fBounds.top), double(row.top));
        EXPECT_EQ(LayoutFixedToDouble(overlay.fBounds.right - overlay.fBounds.left), row.width) << row.resolution;
        EXPECT_EQ(LayoutFixedToDouble(overlay.fBounds.bottom - overlay.fBounds.top), row.height) << row.resolution;
        if (row.done) {
            // fWidth is in inches and must follow the new bounds: 230 points give about 3.19.
            EXPECT_FLOAT_EQ(overlay.fWidth, float(row.width / 72.0));
        }
    }
    // Without a display offscreen nothing changes.
    TOverlayObject bare;
    bare.fBounds = CLongRect_AC(0, 0, LayoutFixed(5), LayoutFixed(5));
    bare.fOriginalSize = Rect{0, 0, 100, 100};
    EXPECT_FALSE(bare.RealSize(72, 400, 500));
    EXPECT_EQ(bare.fBounds.right, LayoutFixed(5));
}

TEST(OverlaySettings, CacheFilesAreHiddenAndShownDownTheSubFolders) {
    picturepage::PicturePage page; // a graphics folder in a temporary tree
    const fs::path graphics = page.folder() / "NELV GRAPHICS FOLDER \xC6\x92";
    fs::create_directories(graphics / "Spring" / "Deeper");
    // Cache files lie at three depths, and Notes shares a folder with one of them, so the walk
    // must go down and still pick by file.
    struct Made {
        fs::path path;
        bool cache;
    } made[] = {{graphics / "Spring" / "Border.png cache", true},
                {graphics / "Spring" / "Deeper" / "Frame cache", true},
                {graphics / "top cache", true},
                {graphics / "Spring" / "Notes", false}};
    // EXPECT is used here because ASSERT returns without a value and cannot stand in a lambda that
    // returns one.
    const auto specOf = [](const fs::path& path) {
        FSSpec folder = picturepage::PicturePage::folderRef(path.parent_path());
        FSSpec spec{};
        Str255 name;
        picturepage::fillPascal(name, path.filename().c_str());
        EXPECT_EQ(FSMakeFSSpec(folder.vRefNum, folder.parID, name, &spec), noErr);
        return spec;
    };
    for (const Made& m : made) {
        // The temporary stream closes at the end of the statement, so the file exists before its
        // Finder info is read.
        std::ofstream(m.path) << "x";
        const FSSpec spec = specOf(m.path);
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        // Only the type is changed in the record just read, so the other Finder fields are written
        // back as they were.
        info.fdType = m.cache ? FOUR_CHAR_CODE("cach") : FOUR_CHAR_CODE("TEXT");
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    // Reads the flags from the file again on each call, so the checks see what the walk stored.
    const auto invisible = [&](const fs::path& path) {
        const FSSpec spec = specOf(path);
        FInfo info{};
        EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr);
        return (info.fdFlags & kIsInvisible) != 0;
    };
    const FSSpec folder = picturepage::PicturePage::folderRef(graphics);
    // False hides and true shows. After hiding, Notes must still be visible; after showing, so
    // must all four files.
    showHideCacheFilesInFolder(folder, false);
    for (const Made& m : made)
        EXPECT_EQ(invisible(m.path), m.cache) << m.path;
    showHideCacheFilesInFolder(folder, true);
    for (const Made& m : made)
        EXPECT_FALSE(invisible(m.path)) << m.path;
    // A folder that cannot be read ends the walk quietly.
    showHideCacheFilesInFolder(FSSpec{folder.vRefNum, 999999, {0}}, false);
}

} // namespace overlaysettings
