// Offscreen images: the free functions through which the programs make, lock, copy, clear, turn, mirror and
// free their 32-bit offscreen graphics worlds, the pixel-access record the pixel loops work through, the
// one-entry cache of the current image's offscreen, and a few port helpers. Failures are shown through the
// message alert (string lists 4101 and 4106) and answered with null, false or -1; nothing is thrown.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <cstddef>

// The pixel-access record of one locked 32-bit offscreen. Rows are baseAddr + row × pixelsPerRow;
// pixelsPerRow may be larger than the width. Row bytes and pixels per row are 32 bits wide so that pictures
// wider than 8191 pixels are addressed correctly.
struct theGworldInfoStruct {
    GWorldPtr offscreen;    // set by the caller before getMyGworldInfo
    GWorldFlags savedState; // the pixel state found before locking; put back with mySetPixelsState
    PixMapHandle pixMap;
    UInt32* baseAddr; // first pixel of the top row
    SInt32 rowBytes;
    SInt32 pixelsPerRow; // rowBytes / 4, the stride in pixels
    SInt16 height;
    SInt16 width;
};

// The light grey that clearOutGWorld erases with.
extern const RGBColor gRGBGrayColor;

// Creation and release. The creating function hands the offscreen to its caller, who frees it with
// myDisposeGWorld (or hands it to the current-image cache).
GWorldPtr myNewGWorld(const Rect* bounds);
GWorldPtr myNewGWorld(const Rect* bounds, SInt16 depth);
GWorldPtr myNewColoredGWorld(const Rect* bounds, const RGBColor* color);
GWorldPtr myNewPreviewGWorld(const Rect* bounds);
GWorldPtr PicHandleToOffscreen(PicHandle picture);
GWorldPtr myDuplicateGWorld(GWorldPtr source);
// Every pixel red = green = blue = trunc(percent / 100 × 255) (low 8 bits), alpha 0.
GWorldPtr myCreateMaskGWorld(const Rect* bounds, SInt16 percent);
// Always answers null, so that callers assign the result back to the pointer they held.
GWorldPtr myDisposeGWorld(GWorldPtr offscreen, Boolean compact);

// Locking and protection
PixMapHandle GetPixMapAndLockIt(GWorldPtr offscreen, GWorldFlags* savedState);
PixMapHandle GetPixMapAndUnLockIt(GWorldPtr offscreen, GWorldFlags* savedState);
void mySetPixelsState(PixMapHandle pixMap, GWorldFlags state);
void getPixelsPerRowInPixMap(PixMapHandle pixMap, SInt32* pixelsPerRow, SInt32* rowBytes);
Boolean ForceLockGWorld(GWorldPtr offscreen);
Boolean protectTheGworld(GWorldPtr offscreen);
Boolean protectAndLockGworld(GWorldPtr offscreen);
Boolean protectThisGWorld(GWorldPtr offscreen);
void initializeMyGworldInfo(theGworldInfoStruct* info);
Boolean getMyGworldInfo(theGworldInfoStruct* info);

// The first pixel of a row of a locked offscreen's pixel-access record.
inline UInt32* GWorldInfoRow(const theGworldInfoStruct& info, int row) {
    return info.baseAddr + std::ptrdiff_t(row) * info.pixelsPerRow;
}

// One offscreen locked through its pixel-access record for a scope (getMyGworldInfo, which shows why it failed), its
// pixel state put back from its own saved state at the scope's end.
class LockedGWorldInfo {
public:
    explicit LockedGWorldInfo(GWorldPtr offscreen) {
        initializeMyGworldInfo(&info);
        info.offscreen = offscreen;
        ok = getMyGworldInfo(&info);
    }
    ~LockedGWorldInfo() {
        if (ok)
            mySetPixelsState(info.pixMap, info.savedState);
    }
    LockedGWorldInfo(const LockedGWorldInfo&) = delete;
    LockedGWorldInfo& operator=(const LockedGWorldInfo&) = delete;

    theGworldInfoStruct info;
    bool ok = false;
};

// Copying and drawing. The screen forms draw into the current port.
Boolean myCopyBits(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect, const Rect* destinationRect,
                   SInt16 mode, RgnHandle maskRgn);
Boolean copyGWorldToGWorld(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect,
                           const Rect* destinationRect);
void CopyWorldBits(GWorldPtr source, WindowRef window, const Rect* destinationRect);
Boolean myCopyDeepMask(GWorldPtr source, GWorldPtr mask, GWorldPtr destination, const Rect* sourceRect,
                       const Rect* maskRect, const Rect* destinationRect, SInt16 mode, RgnHandle maskRgn);
void copyGWorldToScreenNoResize(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect, SInt16 mode);
void simpleDraw(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect);
SInt16 myDrawPicture(GWorldPtr offscreen, PicHandle picture, const Rect* rect);

// Filling and clearing
Boolean fillPixelMap(GWorldPtr offscreen, UInt32 value);
Boolean clearOutGWorld(GWorldPtr offscreen, const Rect* rect);

// Turning. Directions: 1 a turn of 270 degrees (counter-clockwise), 3 a plain copy, any other (2) 90 degrees.
Boolean rotateImage90Degrees(SInt16 direction, GWorldPtr source, GWorldPtr destination);
// The destination rows firstRow … endRow − 1 of that quarter turn (direction 1 or 2), between offscreens locked by
// the caller (the destination of the turned size), without a lock or a message: the turn cut into bands of rows,
// each band's pixels its own, for worker jobs that share the locked offscreens.
void turnImageRows90Degrees(SInt16 direction, const theGworldInfoStruct& source, const theGworldInfoStruct& destination,
                            int firstRow, int endRow);
GWorldPtr rotateGWorld90Degrees(SInt16 direction, GWorldPtr offscreen);
GWorldPtr rotateGWorld90DegreesDoNotDispose(SInt16 direction, GWorldPtr offscreen);
Boolean rotateImage180Degrees(GWorldPtr offscreen);
Boolean doMirrorTheImageInGWorld(GWorldPtr offscreen);

// The current-image cache. What it holds belongs to it: it frees it when replaced, missed or disposed.
extern GWorldPtr gCurrentGWorld;
extern SInt16 gCurrentImageNum; // -100 when empty
extern Float32 gCurrentRotation;
extern myImageColorAdjustInfo gColorSettings;
extern SInt16 gImageSize;

void SetCurrentImageGWorldPtr(GWorldPtr offscreen, SInt16 imageNum, Float32 rotation, SInt16 size);
void SetCurrentImageGWorldPtr(GWorldPtr offscreen, SInt16 imageNum, Float32 rotation,
                              const myImageColorAdjustInfo& colors, SInt16 size);
GWorldPtr GetCurrentImageGWorldPtr(SInt16 imageNum, Float32 rotation, SInt16 size);
GWorldPtr GetCurrentImageGWorldPtr(SInt16 imageNum, Float32 rotation, const myImageColorAdjustInfo& colors,
                                   SInt16 size);
void DisposeCurrentImageGWorldPtr();

// Port helpers
Rect myGetPortRect(GrafPtr port);
void myBlackPattern();
void myGrayPattern();
void mySetWindowPort(WindowRef window);
