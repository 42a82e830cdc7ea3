/*
 * Keeps the current thumbnail measures in file-level variables and computes window and view
 * positions from plain rectangles. SetupGlobal4WindowSizes copies the width and window height for
 * the chosen setting out of one table; until then the initial values answer. The placement
 * functions never read those variables: the caller passes the strip's height in, and gives the
 * same height and mode to the frame and location rules so that the two agree.
 */
#include "station/preview/PreviewGeometry.h"

#include "prefs/PreviewWindowPrefs.h"
#include "widgets/PaletteReaders.h"

#include <algorithm>

namespace {

SInt16 gThumbnailWidth = 105;
SInt16 gThumbNailWindowHeight = kFactoryThumbnailWindowHeight;
CPoint_AC gThumbnailSize;

constexpr SInt16 kModeChromaKeyTemplate = 6;
// The window's top edge sits this far below the thumbnail window's height.
constexpr SInt16 kBelowThumbnails = 33;
// The frame stops this far above the thumbnail strip's height from the display's bottom.
constexpr SInt16 kFrameBottomGap = 15;

struct ThumbnailSize {
    SInt16 setting, width, windowHeight;
};
// Rows stay in setting order from 1, because ThumbNailWindowHeightForSize indexes them by setting
// less one.
constexpr ThumbnailSize kThumbnailSizes[] = {{1, 56, 106}, {2, 105, 162}, {3, 194, 220}};

long nonNegative(long value) {
    return std::max(value, 0L);
}

} // namespace

void setThumbnailWidth(SInt16 width) {
    gThumbnailWidth = width;
}
SInt16 getThumbnailWidth() {
    return gThumbnailWidth;
}
void setThumbnailSize(CPoint_AC size) {
    gThumbnailSize = size;
}
CPoint_AC getThumbnailSize() {
    return gThumbnailSize;
}
void setThumbNailWindowHeight(SInt16 height) {
    gThumbNailWindowHeight = height;
}
SInt16 getKeptThumbNailWindowHeight() {
    return gThumbNailWindowHeight;
}

SInt16 ThumbNailWindowHeightForSize(SInt16 thumbnailSize) {
    if (thumbnailSize == 2 || thumbnailSize == 3)
        return kThumbnailSizes[thumbnailSize - 1].windowHeight;
    return kThumbnailSizes[0].windowHeight;
}

void SetupGlobal4WindowSizes() {
    const SInt16 setting = getMyPreviewPrefs()->thumbnailSize;
    for (const ThumbnailSize& size : kThumbnailSizes)
        if (size.setting == setting) {
            setThumbnailWidth(size.width);
            setThumbNailWindowHeight(size.windowHeight);
        }
}

SInt16 ComputeMaxWindowWidth(CRect_AC window, CRect_AC view, bool reserve) {
    const long width = nonNegative(window.right - window.left);
    const long viewWidth = nonNegative(view.right - view.left);
    // The comparison is strict: a 1282 wide window gives 1000 for a 999 wide view, but the full
    // 1282 for a 1000 wide one.
    if (reserve && width - kPaletteColumnWidth > viewWidth)
        return SInt16(width - kPaletteColumnWidth);
    return SInt16(width);
}

CPoint_AC CenterPreviewImageView(CRect_AC window, CRect_AC view, bool reserve) {
    const long h =
        (long(window.right - window.left) - (view.right - view.left) - (reserve ? kCenteringPaletteWidth : 0)) / 2;
    // The added 24 moves the view 12 pixels below true centre: 800 high with a 400 high view gives
    // 212.
    const long v = (long(window.bottom - window.top) - (view.bottom - view.top) + 24) / 2;
    return CPoint_AC(SInt16(nonNegative(h)), SInt16(nonNegative(v)));
}

CRect_AC PreviewDefaultFrame(const Rect& display, SInt16 thumbNailWindowHeight, SInt16 mode) {
    CRect_AC r(display);
    r.bottom = SInt16(r.bottom - thumbNailWindowHeight - kFrameBottomGap);
    if (mode == kModeChromaKeyTemplate) {
        // The right edge becomes the display's width, so it must be computed before left is
        // overwritten. Horizontally the frame is now relative to the display, and
        // PreviewDefaultLocation adds display.left back.
        r.right = SInt16(r.right - r.left);
        r.left = kTemplatePaletteWidth;
        r.bottom = SInt16(r.bottom + 3);
    }
    return r;
}

CPoint_AC PreviewDefaultLocation(const Rect& display, SInt16 thumbNailWindowHeight, SInt16 mode, SInt16 frameLeft) {
    const SInt16 v = SInt16(thumbNailWindowHeight + kBelowThumbnails);
    const bool templateMode = mode == kModeChromaKeyTemplate;
    SInt16 h;
    // In mode 6 with frameLeft 246, a display starting at 1440 gives 1686, and one starting at 0
    // gives 247.
    if (display.left > 0)
        h = templateMode ? SInt16(display.left + frameLeft) : display.left;
    else
        h = templateMode ? SInt16(frameLeft + 1) : SInt16(1);
    return CPoint_AC(h, v);
}
