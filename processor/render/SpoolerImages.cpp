/*
 * Holds one decoded picture with its key in process-wide variables, and provides the reading,
 * clearing and fitting of offscreens around it. A lookup that misses also empties the cache, so a
 * pointer obtained earlier from the cache is dead after a miss or after another picture is set.
 * Pictures from the reader belong to the caller until they are handed to the cache. The two
 * fitting functions take over the page only when they succeed.
 */
#include "processor/render/SpoolerImages.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/TFile.h"
#include "platform/quickdraw/QuickDraw.h"
#include "processor/imaging/ImageFileHelpers.h"
#include "processor/imaging/PicturePrefetch.h"
#include "processor/render/OffscreenScopes.h"
#include "processor/render/ProcessorImageFiles.h"

#include <cstring>

namespace processor {

GWorldPtr gCurrentGWorld = nullptr;
FSSpec gCurrentImageFSSpec{};
Float32 gCurrentRotation = 0;
myImageColorAdjustInfo gColorSettings{};
SInt16 gImageSize = 0;
SInt16 gCurrentEighths = 8;
Rect gCurrentStoredBounds{};

namespace {

constexpr SInt16 kOffscreenErrorStrings = 4101;
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

// Compares the six values one by one instead of the record's bytes, so padding or anything else in
// the record cannot cause a miss.
bool sameColors(const myImageColorAdjustInfo& a, const myImageColorAdjustInfo& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.dark == b.dark && a.light == b.light &&
           a.gamma == b.gamma;
}

// The lengths are compared first, so the byte comparison covers only the characters in use and
// ignores leftovers behind them. It is exact: names differing only in case count as two files.
bool sameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

} // namespace

void SetCurrentImageGWorldPtr(GWorldPtr offscreen, const FSSpec& file, Float32 rotation,
                              const myImageColorAdjustInfo& colors, SInt16 size, SInt16 eighths, const Rect& stored) {
    // Setting the offscreen already held merely changes its key; disposing it here would leave the
    // cache pointing at freed pixels.
    if (gCurrentGWorld != nullptr && gCurrentGWorld != offscreen)
        myDisposeGWorld(gCurrentGWorld, false);
    gCurrentGWorld = offscreen;
    gCurrentImageFSSpec = file;
    gCurrentRotation = rotation;
    gColorSettings = colors;
    gImageSize = size;
    // Only 1 to 7 with an offscreen present is kept as a reduced scale: 4 stays 4, while 0, 9 or a
    // null offscreen give 8. The next line relies on this corrected value.
    gCurrentEighths = offscreen != nullptr && eighths >= 1 && eighths < 8 ? eighths : SInt16(8);
    gCurrentStoredBounds = gCurrentEighths < 8 ? stored : offscreen != nullptr ? boundsOf(offscreen) : Rect{};
}

GWorldPtr GetCurrentImageGWorldPtr(const FSSpec& file, Float32 rotation, const myImageColorAdjustInfo& colors,
                                   SInt16 size, SInt16 least) {
    if (gCurrentGWorld == nullptr)
        return nullptr;
    // A picture held at 4 eighths serves a request for 2 or 4 but misses for 8, even when the rest
    // of the key matches.
    if (sameFile(file, gCurrentImageFSSpec) && rotation == gCurrentRotation && sameColors(colors, gColorSettings) &&
        size == gImageSize && gCurrentEighths >= least)
        return gCurrentGWorld;
    // Freed before the caller reads its next picture, so the old and the new one need not be in
    // memory together.
    DisposeCurrentImageGWorldPtr();
    return nullptr;
}

Rect CurrentImageStoredBounds() {
    return gCurrentGWorld != nullptr ? gCurrentStoredBounds : Rect{};
}

void DisposeCurrentImageGWorldPtr() {
    gCurrentGWorld = myDisposeGWorld(gCurrentGWorld, false);
    // Rotation, colours and size keep their old values, which cannot match anything because a
    // lookup tests the pointer first.
    gCurrentImageFSSpec = FSSpec{};
    gCurrentEighths = 8;
    gCurrentStoredBounds = Rect{};
}

GWorldPtr ReadFile2(TFile* file, SInt16, Float32, bool&) {
    if (file == nullptr)
        return nullptr;
    FSSpec spec{};
    file->GetFileSpec(spec);
    GWorldPtr picture = nullptr;
    {
        // The block ends the handler's life before the other ways of reading the same file are
        // tried.
        TNewAllFilesHandler handler;
        handler.SetCurrentFile(spec);
        if (handler.IsValidFile())
            picture = handler.GetFullSizeImage();
    }
    // Any other picture file through the importer (the imaging layer is part of the program, so it is always
    // there), taking the picture decoded ahead for the page when there is one.
    if (picture == nullptr) {
        picture = TakePrefetchedPicture(spec);
        if (picture == nullptr)
            picture = processor::getGWorldFromFileSpec(spec);
    }
    file->CloseFile();
    if (picture != nullptr)
        protectTheGworld(picture);
    return picture;
}

void clearOutGWorld2(GWorldPtr offscreen, const Rect& rect) {
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 7);
        return;
    }
    GWorldFlags state = 0;
    PixMapHandle pixMap = GetPixMapAndLockIt(offscreen, &state);
    if (pixMap == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        return;
    }
    {
        const KeptPort kept;
        SetGWorld(offscreen, nullptr);
        // EraseRect paints with the port's background colour, so white must be set first. The
        // colours are set in the offscreen's own port, where black on white also keeps later
        // copies into it from being tinted.
        RGBBackColor(&kWhite);
        RGBForeColor(&kBlack);
        EraseRect(&rect);
    }
    mySetPixelsState(pixMap, state);
}

GWorldPtr CropGWorldToNewSize(GWorldPtr page, const Rect& rect, SInt16 mode) {
    if (page == nullptr)
        return nullptr;
    // Only the rectangle's size counts; its position is dropped, so the new offscreen starts at 0,
    // 0.
    const Rect size{0, 0, heightOf(rect), widthOf(rect)};
    GWorldPtr fitted = myNewGWorld(&size);
    if (fitted == nullptr)
        return nullptr;
    const Rect pageRect = boundsOf(page);
    Rect source = pageRect;
    Rect destination = size;
    // One short side is enough: a 600 × 400 page for a 500 × 700 rectangle is scaled or cropped,
    // not centred. A mode other than 1 or 2 leaves both rectangles whole, which stretches the page
    // to the new size.
    if (widthOf(size) < widthOf(pageRect) || heightOf(size) < heightOf(pageRect)) {
        if (mode == 2)
            destination = ResizeToFit(size, pageRect);
        else if (mode == 1)
            source = CropAndResize(pageRect, size, 1);
    } else {
        // Neither difference is negative here. An odd one puts the extra pixel at the right or
        // bottom: a width of 1000 for a page of 601 gives 199 on the left and 200 on the right.
        const SInt16 left = SInt16((widthOf(size) - widthOf(pageRect)) / 2);
        const SInt16 top = SInt16((heightOf(size) - heightOf(pageRect)) / 2);
        destination = Rect{top, left, SInt16(top + heightOf(pageRect)), SInt16(left + widthOf(pageRect))};
    }
    copyGWorldToGWorld(page, fitted, &source, &destination);
    // The page goes only after its pixels are copied; from here on the caller must use the
    // returned offscreen alone.
    myDisposeGWorld(page, false);
    return fitted;
}

GWorldPtr ResizeToNewSize(GWorldPtr page, const Rect& rect) {
    if (page == nullptr)
        return nullptr;
    const Rect pageRect = boundsOf(page);
    const Rect fit = ResizeToFit(rect, pageRect);
    // The fitted rectangle is moved to the origin, so no margin is added: a 3000 × 2000 page for a
    // 600 × 600 rectangle gives an offscreen of 600 × 400.
    const Rect size{0, 0, heightOf(fit), widthOf(fit)};
    // An empty fit ends here, before an offscreen is requested, and the page remains the caller's.
    if (widthOf(size) <= 0 || heightOf(size) <= 0)
        return nullptr;
    GWorldPtr fitted = myNewGWorld(&size);
    if (fitted == nullptr)
        return nullptr;
    copyGWorldToGWorld(page, fitted, &pageRect, &size);
    myDisposeGWorld(page, false);
    return fitted;
}

} // namespace processor
