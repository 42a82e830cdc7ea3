/*
 * Produces the reduced image an overlay graphic is shown with, alpha mask included, and keeps it
 * in a cache file beside the graphic. GetOverlayOffscreenFromRecordNumber tries the cache first,
 * and otherwise has the full image loaded, reduced and saved. Scaling handles colour and alpha in
 * two passes, with the alpha carried through as a grey picture and then written back.
 * InstallFileOverlayDisplayOfTheStation hooks this into the overlay objects, and Draw4DragAndDrop
 * uses the same image on a drop page.
 */
#include "station/layoutkeying/OverlayDisplay.h"

#include "foundation/Masks.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StringUtils.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PreviewWindowPrefs.h"
#include "station/input/OverlayCacheFiles.h"
#include "station/input/TNELVFileHandler.h"

#include <cstring>

namespace {

constexpr SInt16 kMissingOffscreenItem = 2;

Rect portRect(GWorldPtr offscreen) {
    return myGetPortRect(reinterpret_cast<GrafPtr>(offscreen));
}

// Holds the pixels locked while it walks them row by row. A failed lock returns false before any
// pixel is visited, so the image is then unchanged.
template <class Each> bool eachPixel(GWorldPtr offscreen, Each each) {
    LockedGWorldInfo pixels(offscreen);
    if (!pixels.ok)
        return false;
    for (int v = 0; v < pixels.info.height; ++v) {
        UInt32* row = GWorldInfoRow(pixels.info, v);
        for (int h = 0; h < pixels.info.width; ++h)
            each(row[h], h, v);
    }
    return true;
}

} // namespace

SInt16 myCopyAlphaChannelToRGB(GWorldPtr offscreen) {
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, kMissingOffscreenItem);
        return -1;
    }
    // A lock that fails shows its own warning (items 3 and 4 of the same list).
    return eachPixel(offscreen,
                     [](UInt32& p, int, int) {
                         // The alpha is read before the pixel is overwritten. An alpha of 128
                         // gives 128 in all four channels, so the red channel can later be read
                         // back as the alpha.
                         const UInt8 a = PixelAlpha(p);
                         p = ARGBPixel(a, a, a, a);
                     })
               ? 0
               : -1;
}

SInt16 myCopyRChannelToAlpha(GWorldPtr source, GWorldPtr destination) {
    if (source == nullptr || destination == nullptr)
        return -1;
    const Rect from = portRect(source), to = portRect(destination);
    // The pixel loop uses the destination's h and v to index the source, so images of different
    // size would read outside the source's rows.
    if (from.right != to.right || from.bottom != to.bottom)
        return -1;
    LockedGWorldInfo reds(source);
    if (!reds.ok)
        return -1;
    eachPixel(destination, [&](UInt32& p, int h, int v) {
        // The destination keeps its own colours and takes just its alpha from the source's red: a
        // source red of 200 makes the alpha 200.
        const UInt32 red = GWorldInfoRow(reds.info, v)[h];
        p = ARGBPixel(PixelRed(red), PixelRed(p), PixelGreen(p), PixelBlue(p));
    });
    return 0;
}

// Works on a duplicate, because turning alpha into grey destroys the colours and the caller still
// needs the source. Returns -1 for missing images or a failed duplicate, -2 when the scaled copy
// could not be made.
SInt16 myResizeAlphaChannel(GWorldPtr source, GWorldPtr destination) {
    if (source == nullptr || destination == nullptr)
        return -1;
    GWorldPtr mask = myDuplicateGWorld(source);
    if (mask == nullptr)
        return -1;
    myCopyAlphaChannelToRGB(mask);
    const Rect from = portRect(mask), to = portRect(destination);
    GWorldPtr scaled = myNewGWorld(&to);
    SInt16 result = -2;
    if (scaled != nullptr && copyGWorldToGWorld(mask, scaled, &from, &to))
        result = myCopyRChannelToAlpha(scaled, destination);
    myDisposeGWorld(scaled, false);
    myDisposeGWorld(mask, false);
    return result;
}

// The colours are scaled first and the alpha second, since the alpha pass preserves the colours
// already in the destination, while a colour copy made afterwards could overwrite the alpha.
SInt16 myResizeOverlayWithMask(GWorldPtr source, GWorldPtr destination) {
    if (source == nullptr || destination == nullptr)
        return -1;
    const Rect from = portRect(source), to = portRect(destination);
    if (!copyGWorldToGWorld(source, destination, &from, &to))
        return -2;
    return myResizeAlphaChannel(source, destination);
}

// Takes over the image: it is disposed of once the reduced copy exists. If no reduced image can be
// allocated, the full one is returned uncached, so the caller uses the result and no longer the
// image it passed in.
GWorldPtr createCacheFileForOffscreen(GWorldPtr image, const FSSpec& cacheFile, UInt32 creation, UInt32 modification,
                                      const Rect& originalSize) {
    if (image == nullptr)
        return nullptr;
    // Used when there is no active window or it touches no screen. The order is top, left, bottom,
    // right, so this is 1024 wide and 768 high, and the reduction below makes it 768 by 576.
    Rect limit{0, 0, 768, 1024};
    if (gApplication != nullptr)
        if (const TWindow* active = gApplication->GetActiveWindow(false); active != nullptr) {
            Rect display;
            if (active->GetMaxIntersectedDevice(display) != nullptr)
                limit = display;
        }
    limit.bottom = SInt16(limit.bottom * 0.75);
    limit.right = SInt16(limit.right * 0.75);
    Rect reduced = CalculateMaximumRect(limit, portRect(image), true);
    // Moves the rectangle to start at 0, 0, so its right and bottom are the width and height that
    // the mask copying compares.
    OffsetRect(&reduced, SInt16(-reduced.left), SInt16(-reduced.top));
    GWorldPtr display = myNewGWorld(&reduced);
    if (display == nullptr)
        return image;
    myResizeOverlayWithMask(image, display);
    myDisposeGWorld(image, false);
    const CPoint_AC size(SInt16(originalSize.right - originalSize.left),
                         SInt16(originalSize.bottom - originalSize.top));
    SaveOffscreen2CacheFileNew(display, cacheFile, long(creation), long(modification), size);
    return display;
}

GWorldPtr GetOverlayOffscreenFromRecordNumber(TFileOverlayObject& overlay) {
    // The previous image is disposed of before anything can fail, so an early return leaves the
    // overlay without a stale one.
    overlay.fOverlayOffscreen = myDisposeGWorld(overlay.fOverlayOffscreen, false);
    FSSpec graphic = overlay.fOverlayFile;
    if (!IsExistingOverlayFile(&graphic, overlay.fCategory, overlay.fOverlayKind))
        return nullptr;
    // The job header names the graphic the sitting's prints carry.
    if (!overlay.IsCutOut())
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr)
            handler->SetGraphicsName(CStr255_AC(graphic.name));
    UInt32 creation = 0, modification = 0;
    SInt32 length = 0;
    getCreationAndModDate(graphic, creation, modification, length);
    // A graphic named "rose.tif" gets the cache "rose.tif cache" in the same folder.
    CStr255_AC cacheName = GetFullFileName(graphic);
    cacheName += " cache";
    FSSpec cacheFile{};
    // FSMakeFSSpec fills in the record even when it reports that the file does not exist, which is
    // why cacheFile can still be used below to create the cache.
    const bool cached = FSMakeFSSpec(graphic.vRefNum, graphic.parID, cacheName, &cacheFile) == noErr;
    if (cached) {
        CPoint_AC size;
        // The graphic's present dates are passed in, the same two that are saved with the cache.
        // If no image comes back, the code goes on to load the full graphic.
        if (GWorldPtr fromCache = readOffscreenFromCacheFileNew(cacheFile, long(creation), long(modification), size)) {
            overlay.fOriginalSize = Rect{0, 0, size.v, size.h};
            overlay.fOverlayOffscreen = fromCache;
            return fromCache;
        }
    }
    GWorldPtr full = overlay.GetFullSizeOverlayOffscreen();
    if (full == nullptr)
        return nullptr;
    overlay.fOverlayOffscreen = nullptr; // the reduction disposes of the full image
    // Has to run before the reduction, which stores fOriginalSize in the cache file; a later read
    // from the cache restores it from there.
    overlay.SetOriginalSizeInPoints();
    overlay.fOverlayOffscreen =
        createCacheFileForOffscreen(full, cacheFile, creation, modification, overlay.fOriginalSize);
    return overlay.fOverlayOffscreen;
}

// Gives the preference's resolution when all conditions hold: a print preview is running, the
// high-resolution option is on and its value is positive. Otherwise it is 72.
SInt16 FileOverlayPreviewResolution() {
    const TNELVFileHandler* handler = getCurrentInputHandler();
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (handler != nullptr && handler->IsPrintPreview() && prefs != nullptr && prefs->highResPrintPreview != 0 &&
        prefs->printPreviewDpi > 0)
        return prefs->printPreviewDpi;
    return 72;
}

void InstallFileOverlayDisplayOfTheStation() {
    FileOverlayDisplayCalls calls;
    calls.displayOffscreen = [](TFileOverlayObject& overlay) { return GetOverlayOffscreenFromRecordNumber(overlay); };
    calls.previewResolution = FileOverlayPreviewResolution;
    InstallFileOverlayDisplay(calls);
}

TView* Draw4DragAndDrop(TFileOverlayObject& overlay, TView* dropView, Float32 scale, CPoint_AC offset,
                        SInt16 nodeRotation, CPoint_AC nodeSize, bool colour, bool mirror, SInt16 tone) {
    TOverlayObject::DropPageOptions options;
    options.maskedCopy = true;
    // Tone is applied to ordinary overlays but not to cut-outs.
    options.tone = !overlay.IsCutOut();
    return overlay.PlaceOnDropPage(
        dropView, scale, offset, nodeRotation, nodeSize, colour, mirror, tone, options, [](TOverlayObject& object) {
            // The cast relies on PlaceOnDropPage handing back the overlay it was called on, which
            // is a TFileOverlayObject here.
            return GetOverlayOffscreenFromRecordNumber(static_cast<TFileOverlayObject&>(object));
        });
}
