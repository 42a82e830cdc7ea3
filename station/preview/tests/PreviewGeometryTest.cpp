// The preview window's size and placement rules by tables: the thumbnail sizes, the default frame and location on
// displays left and right of the main one, the palette column and the centring of the main view.
#include "station/preview/PreviewGeometry.h"

#include "prefs/PreviewWindowPrefs.h"
#include "station/preview/TPreviewImageWindow.h"

#include <gtest/gtest.h>

namespace {

// Checks the window arithmetic without opening a window: each test runs a table of literal inputs
// and expected results through free functions. Only the thumbnail test touches shared state, the
// preview settings and the kept thumbnail sizes, so it saves and restores the setting. The other
// tests pass everything as arguments and do not depend on order. Two rectangle orders meet here:
// this helper takes top, left, bottom, right, while CRect_AC is built from left, top, right,
// bottom.
Rect qd(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) {
    return Rect{top, left, bottom, right};
}

TEST(PreviewGeometry, ThumbnailSizesFollowTheSettingAndOtherValuesLeaveThem) {
    const SInt16 savedSetting = getMyPreviewPrefs()->thumbnailSize;
    struct Case {
        SInt16 setting, width, height, heightForSize;
    };
    // Each row starts from the sizes of setting 3, so a value that leaves them shows 194 and 220.
    const Case cases[] = {{1, 56, 106, 106},  {2, 105, 162, 162}, {3, 194, 220, 220},
                          {0, 194, 220, 106}, {4, 194, 220, 106}, {-1, 194, 220, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // SetupGlobal4WindowSizes leaves the sizes alone for settings 0, 4 and -1, so without this
        // reset those rows would see what the row before them left.
        setThumbnailWidth(194);
        setThumbNailWindowHeight(220);
        getMyPreviewPrefs()->thumbnailSize = c.setting;
        SetupGlobal4WindowSizes();
        EXPECT_EQ(getThumbnailWidth(), c.width);
        EXPECT_EQ(getKeptThumbNailWindowHeight(), c.height);
        // This height comes from the argument, not from the kept size: for setting 0 it is 106
        // while the kept height stays 220.
        EXPECT_EQ(ThumbNailWindowHeightForSize(c.setting), c.heightForSize);
    }
    getMyPreviewPrefs()->thumbnailSize = savedSetting;
    // Recomputes the kept sizes from the restored setting, since the last row leaves 194 and 220
    // behind.
    SetupGlobal4WindowSizes();
}

TEST(PreviewGeometry, TheDefaultFrameFillsTheDisplayBelowTheThumbnailsAndTheLocationFollowsTheDisplay) {
    struct Case {
        const char* what;
        Rect display;
        SInt16 thumbnails, mode;
        Rect frame;  // before the location step
        SInt16 h, v; // the location
    };
    // In the rows other than mode 6 the frame's bottom is the display's less the thumbnails and
    // 15: 1024 − 162 − 15 = 847. Mode 6 takes 12 instead, giving 850, and starts at 246 even on
    // the right-hand display; there the location adds the display's left, 1280 + 246 = 1526. The
    // vertical location is the thumbnail height plus 33.
    const Case cases[] = {
        {"main display, size 2", qd(0, 0, 1024, 1280), 162, 1, qd(0, 0, 847, 1280), 1, 195},
        {"main display, mode 6", qd(0, 0, 1024, 1280), 162, 6, qd(0, 246, 850, 1280), 247, 195},
        {"main display, size 1", qd(0, 0, 1080, 1920), 106, 3, qd(0, 0, 959, 1920), 1, 139},
        {"display to the right", qd(0, 1280, 1024, 2560), 220, 2, qd(0, 1280, 789, 2560), 1280, 253},
        {"display to the right, mode 6", qd(0, 1280, 1024, 2560), 162, 6, qd(0, 246, 850, 1280), 1526, 195},
        {"display to the left", qd(0, -1024, 768, 0), 162, 4, qd(0, -1024, 591, 0), 1, 195},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect_AC frame = PreviewDefaultFrame(c.display, c.thumbnails, c.mode);
        EXPECT_EQ(frame, CRect_AC(c.frame));
        // The location is worked out from the computed left edge, so a wrong frame can fail this
        // check as well.
        EXPECT_EQ(PreviewDefaultLocation(c.display, c.thumbnails, c.mode, frame.left), CPoint_AC(c.h, c.v));
    }
}

TEST(PreviewGeometry, TheWindowKeepsAPaletteColumnOnlyWhileTheViewFitsBesideIt) {
    struct Case {
        SInt16 windowWidth, viewWidth;
        bool reserve;
        SInt16 width;
    };
    const Case cases[] = {
        {1280, 900, true, 998},                                                    // 1280 − 282 = 998 > 900
        {1280, 1000, true, 1280},                                                  // 998 is not greater than 1000
        {1280, 998, true, 1280},                                                   // equal: no column
        {1280, 997, true, 998},   {1280, 900, false, 1280}, {200, 100, true, 200}, // too narrow for the column
        {-50, 10, true, 0},                                                        // a negative width counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << " / " << c.viewWidth);
        // The heights are the same in every row; only the widths and the flag decide the result.
        EXPECT_EQ(
            ComputeMaxWindowWidth(CRect_AC(0, 0, c.windowWidth, 800), CRect_AC(0, 0, c.viewWidth, 600), c.reserve),
            c.width);
    }
}

TEST(PreviewGeometry, TheMainViewIsCentredBelowTheModeBarAndNeverAtANegativePoint) {
    struct Case {
        CRect_AC window, view;
        bool reserve;
        CPoint_AC at;
    };
    // The vertical place is half the spare height plus 12: (847 − 600) / 2 gives 123, hence 135.
    // With the palette, 50 agrees with 280 taken off the width, (1280 − 280 − 900) / 2, not the
    // 282 of the width test. A negative result becomes 0 for each coordinate separately, as the
    // last row shows with 0 and 12.
    const Case cases[] = {
        {CRect_AC(0, 0, 1280, 847), CRect_AC(0, 0, 1270, 818), false, CPoint_AC(5, 26)},
        {CRect_AC(0, 0, 1280, 847), CRect_AC(0, 0, 900, 600), false, CPoint_AC(190, 135)},
        {CRect_AC(0, 0, 1280, 847), CRect_AC(0, 0, 900, 600), true, CPoint_AC(50, 135)},
        {CRect_AC(0, 0, 1280, 847), CRect_AC(0, 0, 901, 601), false, CPoint_AC(189, 135)}, // halves towards zero
        {CRect_AC(0, 0, 800, 600), CRect_AC(0, 0, 1000, 900), false, CPoint_AC(0, 0)},     // larger than the window
        {CRect_AC(0, 0, 800, 600), CRect_AC(0, 0, 700, 600), true, CPoint_AC(0, 12)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterPreviewImageView(c.window, c.view, c.reserve), c.at)
            << c.view.right << " x " << c.view.bottom << (c.reserve ? " with the palette" : "");
}

} // namespace
