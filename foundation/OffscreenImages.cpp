// Offscreen images: creation, locking, copies, clearing, quarter and half turns, the mirror and the
// current-image cache. Pixel loops go through the pixel-access record and step rows by its pixels per row.
#include "foundation/OffscreenImages.h"

#include "foundation/MemoryHelpers.h"
#include "foundation/Messages.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/MacMemory.h"
#include "platform/quickdraw/PictUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

const RGBColor gRGBGrayColor = {0xD6D8, 0xD6D8, 0xD6D8};

// The cache holds one offscreen together with the key it was stored under: image number, rotation,
// size and, for the overloads that take them, colours. It owns that offscreen, so a miss or the
// storing of another one disposes it. Image number -100 marks it as empty.
GWorldPtr gCurrentGWorld = nullptr;
SInt16 gCurrentImageNum = -100;
Float32 gCurrentRotation = 0.0f;
myImageColorAdjustInfo gColorSettings = {0, 0, 0, 0, 0, 0};
SInt16 gImageSize = 0;

namespace {

constexpr SInt16 kEmptyCache = -100;
constexpr RGBColor kBlack = {0, 0, 0};
constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

// Keeps the current graphics world and, when asked, its colours, and puts them back when it goes.
class SavedGWorld {
public:
    SavedGWorld() = default;
    // The colours go back while the offscreen is still current, then the kept world goes back.
    ~SavedGWorld() {
        if (coloursKept_) {
            RGBForeColor(&fg_);
            RGBBackColor(&bg_);
        }
    }
    SavedGWorld(const SavedGWorld&) = delete;
    SavedGWorld& operator=(const SavedGWorld&) = delete;

    // Makes the offscreen current; its colours are put back before the previous world is.
    void Enter(GWorldPtr offscreen, bool keepColours) {
        SetGWorld(offscreen, GetGWorldDevice(offscreen));
        // The colours belong to the current port, so they can be read only after SetGWorld; read
        // earlier, they would be those of the previous world.
        if (keepColours) {
            GetForeColor(&fg_);
            GetBackColor(&bg_);
            coloursKept_ = true;
        }
    }

private:
    // Members are destroyed after the destructor's body has run, which is what brings the previous
    // world back after the colours.
    KeptGWorld kept_;
    RGBColor fg_{};
    RGBColor bg_{};
    bool coloursKept_ = false;
};

// CopyBits tints what it copies when the port's colours are not black on white, so the copies into
// offscreens set these first.
void BlackOnWhite() {
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
}

// MemError tells only of the latest Memory Manager call, so this belongs directly after the call
// it checks.
void ReportMemError() {
    if (OSErr err = MemError(); err != noErr)
        checkMyMemError(err);
}

// Locks the pixels without any message, for the operations that fail silently.
bool LockQuietly(GWorldPtr offscreen, theGworldInfoStruct& info) {
    // The caller must have ruled out a null offscreen. After true it owes a mySetPixelsState with
    // info.pixMap and info.savedState; after false there is nothing to put back.
    initializeMyGworldInfo(&info);
    info.offscreen = offscreen;
    PixMapHandle pm = GetGWorldPixMap(offscreen);
    if (pm == nullptr)
        return false;
    // Taken before the next two calls change it, so that restoring it brings back both the
    // purgeable and the locked flag.
    info.savedState = GetPixelsState(pm);
    NoPurgePixels(pm);
    // LockPixels answers false when the pixel buffer has been purged, and then there is no address
    // to work on.
    if (!LockPixels(pm) || GetPixBaseAddr(pm) == nullptr) {
        SetPixelsState(pm, info.savedState);
        return false;
    }
    Rect r;
    GetPortBounds(offscreen, &r);
    info.pixMap = pm;
    info.baseAddr = reinterpret_cast<UInt32*>(GetPixBaseAddr(pm));
    info.rowBytes = GetPixRowBytes(pm);
    // A row can be longer in memory than the image is wide, so loops must step by this and not by
    // the width. Dividing by 4 assumes 32-bit pixels.
    info.pixelsPerRow = info.rowBytes / 4;
    info.height = SInt16(r.bottom - r.top);
    info.width = SInt16(r.right - r.left);
    return true;
}

// The quarter turn in tiles of 64 × 64, so that the source columns read and the destination rows written stay
// in the cache; each destination row is written in order.
void TurnPixels(const theGworldInfoStruct& s, const theGworldInfoStruct& d, bool counterClockwise, int firstRow,
                int endRow) {
    constexpr int kTile = 64;
    const int w = s.width, h = s.height; // the destination is h wide and w high
    const std::ptrdiff_t sStride = s.pixelsPerRow;
    // Rows are destination rows, and the band is clamped to 0 up to w. With w = 100 and rows 10 to
    // 90, the tiles cover rows 10 to 73 and then 74 to 89. Calls with bands that do not overlap
    // write separate rows.
    for (int tr = std::max(firstRow, 0); tr < std::min(endRow, w); tr += kTile) {
        const int rEnd = std::min({tr + kTile, w, endRow});
        for (int tc = 0; tc < h; tc += kTile) {
            const int cEnd = std::min(tc + kTile, h);
            for (int r = tr; r < rEnd; ++r) {
                UInt32* dst = GWorldInfoRow(d, r);
                // Take a source 3 wide and 2 high with rows a b c and d e f. Counter-clockwise,
                // the destination rows are c f, b e and a d; clockwise they are d a, e b and f c.
                if (counterClockwise) {
                    // Destination row r, column c is source column w - 1 - r, row c.
                    const UInt32* src = s.baseAddr + (w - 1 - r);
                    for (int c = tc; c < cEnd; ++c)
                        dst[c] = src[std::ptrdiff_t(c) * sStride];
                } else {
                    // Destination row r, column c is source column r, row h - 1 - c.
                    const UInt32* src = s.baseAddr + r + std::ptrdiff_t(h - 1) * sStride;
                    for (int c = tc; c < cEnd; ++c)
                        dst[c] = src[-std::ptrdiff_t(c) * sStride];
                }
            }
        }
    }
}

// Pixel i of row a swapped with pixel w - 1 - i of row b, for i below n. With a and b the same row and n = w
// / 2 this mirrors the row.
void SwapReversed(UInt32* a, UInt32* b, int w, int n) {
    // For a row mirrored onto itself n must stop at w / 2: going on to w would swap each pair a
    // second time and undo the mirror. With an odd w the middle pixel stays where it is.
    for (int i = 0; i < n; ++i)
        std::swap(a[i], b[w - 1 - i]);
}

GWorldPtr TurnIntoNewWorld(SInt16 direction, GWorldPtr offscreen, bool disposeSource) {
    // Returns the turned world, or the source itself, still alive, when the new world cannot be
    // made or the turn fails. A caller can therefore replace its pointer with the result in both
    // cases, and tell a failure by the pointer being unchanged.
    if (offscreen == nullptr) {
        // Called with nulls only for its beep and its message about the missing source.
        rotateImage90Degrees(direction, nullptr, nullptr);
        return nullptr;
    }
    // Rect lists top, left, bottom, right. A source 600 wide and 400 high at 0, 0 thus gives {0,
    // 0, 600, 400}, which is 400 wide and 600 high, as rotateImage90Degrees requires for a turn.
    const Rect r = myGetPortRect(offscreen);
    // The new rectangle keeps the top and left and exchanges the far edges.
    const Rect turned{r.top, r.left, r.right, r.bottom};
    GWorldPtr result = myNewGWorld(&turned);
    if (result == nullptr)
        return offscreen;
    protectTheGworld(result);
    if (!rotateImage90Degrees(direction, offscreen, result)) {
        myDisposeGWorld(result, false);
        return offscreen;
    }
    // The source goes only once the turn has succeeded, because the failure paths above hand it
    // back.
    if (disposeSource)
        myDisposeGWorld(offscreen, false);
    return result;
}

// Forgets the cached offscreen without freeing it; MissCache is the one that also disposes.
// Rotation, size and colours may stay, since the image number alone marks the cache as empty.
void EmptyCache() {
    gCurrentGWorld = nullptr;
    gCurrentImageNum = kEmptyCache;
}

} // namespace

// Creation and release

namespace {

// A new offscreen of that depth, erased inside it with the colours `before` sets (and `after` run once erased), or
// null with item 10 shown. The current port is put back.
template <class Before, class After>
GWorldPtr newErasedGWorld(const Rect* bounds, SInt16 depth, Before before, After after) {
    GWorldPtr offscreen = nullptr;
    if (NewGWorld(&offscreen, depth, bounds, nullptr, nullptr, 0) != noErr || offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 10);
        return nullptr;
    }
    SavedGWorld saved;
    // The colours are not kept here, so what `before` and `after` set stays with the new
    // offscreen's port. myNewColoredGWorld relies on this: it erases in its own colour and then
    // leaves black on white for later drawing.
    saved.Enter(offscreen, false);
    before();
    Rect r;
    GetPortBounds(offscreen, &r);
    EraseRect(&r);
    after();
    return offscreen;
}

} // namespace

GWorldPtr myNewGWorld(const Rect* bounds) {
    return newErasedGWorld(bounds, 32, BlackOnWhite, [] {});
}

// Sets no colours, so the erase uses those a new port starts with.
GWorldPtr myNewGWorld(const Rect* bounds, SInt16 depth) {
    return newErasedGWorld(
        bounds, depth, [] {}, [] {});
}

// A null colour gives a white offscreen.
GWorldPtr myNewColoredGWorld(const Rect* bounds, const RGBColor* color) {
    return newErasedGWorld(
        bounds, 32, [color] { RGBBackColor(color != nullptr ? color : &kWhite); }, BlackOnWhite);
}

GWorldPtr myNewPreviewGWorld(const Rect* bounds) {
    return myNewGWorld(bounds);
}

GWorldPtr PicHandleToOffscreen(PicHandle picture) {
    if (picture == nullptr)
        return nullptr;
    PictInfo info;
    if (GetPictInfo(picture, &info, 0, 0, 0, 0) != noErr)
        return nullptr;
    // The rectangle from GetPictInfo serves both as the offscreen's bounds and as the drawing
    // rectangle, so the picture fills the offscreen exactly. The caller owns the result.
    GWorldPtr offscreen = myNewGWorld(&info.sourceRect);
    if (offscreen != nullptr)
        myDrawPicture(offscreen, picture, &info.sourceRect);
    return offscreen;
}

GWorldPtr myDuplicateGWorld(GWorldPtr source) {
    if (source == nullptr)
        return nullptr;
    // The copy gets the same rectangle, origin included, and the same depth, so one rectangle
    // serves both sides and CopyBits has neither to scale nor to change depth.
    const Rect r = myGetPortRect(source);
    GWorldPtr copy = myNewGWorld(&r, GetPixDepth(GetGWorldPixMap(source)));
    if (copy == nullptr)
        return nullptr;
    protectTheGworld(copy);
    // A memory error is shown but does not stop the copy; the new offscreen is still filled and
    // returned.
    if (OSErr err = MemError(); err != noErr) {
        checkMyMemError(err);
        DisplayNormalMessage(kOffscreenErrorStrings, 11);
    }
    copyGWorldToGWorld(source, copy, &r, &r);
    return copy;
}

GWorldPtr myCreateMaskGWorld(const Rect* bounds, SInt16 percent) {
    GWorldPtr mask = myNewGWorld(bounds);
    if (mask == nullptr)
        return nullptr;
    // The level is cut, not rounded: 50 percent gives 127.5, so 127, and a fill of 0x7F7F7F; 100
    // gives 255. Percent must lie within 0 to 100, since 101 would come to 257, which the mask
    // wraps to 1.
    const Float32 share = Float32(percent) / 100.0f;
    const UInt32 level = UInt32(SInt32(share * 255.0f)) & 0xFF;
    fillPixelMap(mask, (level << 16) | (level << 8) | level);
    return mask;
}

// The result is null in each case, so a caller can assign it to the pointer it has just given up.
GWorldPtr myDisposeGWorld(GWorldPtr offscreen, Boolean compact) {
    if (offscreen == nullptr)
        return nullptr;
    if (gCurrentGWorld == offscreen)
        EmptyCache(); // the cache must not hand out what its owner has just freed
    DisposeGWorld(offscreen);
    if (OSErr err = MemError(); err != noErr) {
        checkMyMemError(err);
        DisplayNormalMessage(kOffscreenErrorStrings, 11);
    }
    if (compact)
        forceMemoryMovement();
    return nullptr;
}

// Locking and protection

namespace {

// What locking and unlocking do first: the saved state cleared, and the offscreen's pixel map, or null with the
// warning that says which of the two is missing.
PixMapHandle pixMapToChange(GWorldPtr offscreen, GWorldFlags* savedState) {
    // Cleared before the checks, so that a caller finds 0 and not a stray value when the lock
    // fails.
    if (savedState != nullptr)
        *savedState = 0;
    if (offscreen == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, 5);
        return nullptr;
    }
    PixMapHandle pm = GetGWorldPixMap(offscreen);
    if (pm == nullptr)
        DisplayWarningMessage(kOffscreenErrorStrings, 6);
    return pm;
}

} // namespace

// On success the pixels are locked and unpurgeable, and the caller owes a mySetPixelsState with
// the saved state. Because that state includes the locked flag, uses can nest: an inner user that
// found the pixels locked leaves them locked for the outer one. On failure the state is already
// back.
PixMapHandle GetPixMapAndLockIt(GWorldPtr offscreen, GWorldFlags* savedState) {
    PixMapHandle pm = pixMapToChange(offscreen, savedState);
    if (pm == nullptr)
        return nullptr;
    const GWorldFlags state = GetPixelsState(pm);
    NoPurgePixels(pm);
    ReportMemError();
    if (!LockPixels(pm)) {
        SetPixelsState(pm, state);
        return nullptr;
    }
    ReportMemError();
    if (savedState != nullptr)
        *savedState = state;
    return pm;
}

PixMapHandle GetPixMapAndUnLockIt(GWorldPtr offscreen, GWorldFlags* savedState) {
    PixMapHandle pm = pixMapToChange(offscreen, savedState);
    if (pm == nullptr)
        return nullptr;
    // Taken before the unlock, so a caller can hand it to mySetPixelsState to return to the
    // earlier state. Without that the pixels stay unlocked and unpurgeable.
    if (savedState != nullptr)
        *savedState = GetPixelsState(pm);
    NoPurgePixels(pm);
    UnlockPixels(pm);
    ReportMemError();
    return pm;
}

void mySetPixelsState(PixMapHandle pixMap, GWorldFlags state) {
    if (pixMap != nullptr)
        SetPixelsState(pixMap, state);
}

// Either result pointer may be null, and a null pixel map gives 0 for both. The pixel count holds
// for 32-bit pixels only.
void getPixelsPerRowInPixMap(PixMapHandle pixMap, SInt32* pixelsPerRow, SInt32* rowBytes) {
    const SInt32 bytes = pixMap == nullptr ? 0 : GetPixRowBytes(pixMap);
    if (rowBytes != nullptr)
        *rowBytes = bytes;
    if (pixelsPerRow != nullptr)
        *pixelsPerRow = bytes / 4;
}

// Hands out no earlier state, so the lock lasts until something such as protectTheGworld or
// GetPixMapAndUnLockIt releases it.
Boolean ForceLockGWorld(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return false;
    PixMapHandle pm = GetGWorldPixMap(offscreen);
    NoPurgePixels(pm);
    const bool locked = LockPixels(pm);
    ReportMemError();
    return locked;
}

// Leaves the pixels unpurgeable but unlocked: the buffer may move in memory but is not discarded.
// An address taken before this call must be fetched again after a new lock. True means that
// neither flag is still set.
Boolean protectTheGworld(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return false;
    PixMapHandle pm = GetGWorldPixMap(offscreen);
    NoPurgePixels(pm);
    UnlockPixels(pm);
    ReportMemError();
    return (GetPixelsState(pm) & (pixelsPurgeable | pixelsLocked)) == 0;
}

// Leaves the pixels unlocked, as protectTheGworld does, and differs from it only in showing item 8
// for a null offscreen. Code that needs the pixel address has to lock separately.
Boolean protectAndLockGworld(GWorldPtr offscreen) {
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 8);
        return false;
    }
    return protectTheGworld(offscreen);
}

// The answer is the reverse of protectTheGworld's: true means that the protection failed, a null
// offscreen included.
Boolean protectThisGWorld(GWorldPtr offscreen) {
    return !protectTheGworld(offscreen);
}

// Clears the offscreen field too, so it must run before the caller fills that field in.
void initializeMyGworldInfo(theGworldInfoStruct* info) {
    if (info != nullptr)
        *info = theGworldInfoStruct{nullptr, 0, nullptr, nullptr, 0, 0, 0, 0};
}

// Reads info->offscreen and fills in the rest, as LockQuietly does, but with warnings. After true
// the caller restores info->savedState when finished; after false nothing is left locked by this
// call.
Boolean getMyGworldInfo(theGworldInfoStruct* info) {
    if (info == nullptr)
        return false;
    GWorldPtr offscreen = info->offscreen;
    PixMapHandle pm = GetPixMapAndLockIt(offscreen, &info->savedState);
    if (pm == nullptr) {
        // When the offscreen or its pixel map is missing, item 5 or 6 has already been shown and
        // this follows as a second warning. When only the lock failed, item 3 comes without them.
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        return false;
    }
    Ptr base = GetPixBaseAddr(pm);
    if (base == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, 4);
        mySetPixelsState(pm, info->savedState);
        return false;
    }
    Rect r;
    GetPortBounds(offscreen, &r);
    info->pixMap = pm;
    info->baseAddr = reinterpret_cast<UInt32*>(base);
    info->rowBytes = GetPixRowBytes(pm);
    info->pixelsPerRow = info->rowBytes / 4;
    info->height = SInt16(r.bottom - r.top);
    info->width = SInt16(r.right - r.left);
    return true;
}

// Copying and drawing

Boolean myCopyBits(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect, const Rect* destinationRect,
                   SInt16 mode, RgnHandle) {
    if (source == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 13);
        return false;
    }
    if (destination == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 14);
        return false;
    }
    GWorldFlags sourceState, destinationState;
    PixMapHandle sourcePM = GetPixMapAndLockIt(source, &sourceState);
    if (sourcePM == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        return false;
    }
    PixMapHandle destinationPM = GetPixMapAndLockIt(destination, &destinationState);
    if (destinationPM == nullptr) {
        mySetPixelsState(sourcePM, sourceState);
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        return false;
    }
    OSErr err;
    {
        SavedGWorld saved;
        saved.Enter(destination, true);
        BlackOnWhite();
        // The copy is never masked: callers pass a region that the copy has always left unused.
        CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(destination), sourceRect, destinationRect,
                 mode, nullptr);
        // Read inside the block, because putting back the colours and the world makes further
        // QuickDraw calls that could replace the error.
        err = QDError();
        // Drawing is finished when CopyBits returns, so there is nothing to wait for.
    }
    // The states go back in the reverse order of locking. If source and destination are the same
    // offscreen, the destination's saved state says locked and the source's holds the original
    // one, which must therefore be set last.
    mySetPixelsState(destinationPM, destinationState);
    mySetPixelsState(sourcePM, sourceState);
    return err == noErr;
}

// Rectangles of different sizes are allowed; CopyBits then scales the image.
Boolean copyGWorldToGWorld(GWorldPtr source, GWorldPtr destination, const Rect* sourceRect,
                           const Rect* destinationRect) {
    return myCopyBits(source, destination, sourceRect, destinationRect, srcCopy, nullptr);
}

void CopyWorldBits(GWorldPtr source, WindowRef window, const Rect* destinationRect) {
    CGrafPtr port = GetWindowPort(window);
    if (source == nullptr || port == nullptr || destinationRect == nullptr)
        return;
    GWorldFlags state;
    PixMapHandle pm = GetPixMapAndLockIt(source, &state);
    if (pm == nullptr)
        return;
    const Rect r = myGetPortRect(source);
    {
        // Enter is not used, since the target is a window's port. Only the previous world is kept,
        // and the copy takes the port's colours as they stand.
        SavedGWorld saved;
        SetPort(port);
        CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(port), &r, destinationRect, srcCopy,
                 nullptr);
    }
    mySetPixelsState(pm, state);
}

Boolean myCopyDeepMask(GWorldPtr source, GWorldPtr mask, GWorldPtr destination, const Rect* sourceRect,
                       const Rect* maskRect, const Rect* destinationRect, SInt16 mode, RgnHandle maskRgn) {
    if (source == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 13);
        return false;
    }
    if (destination == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 14);
        return false;
    }
    // Started at 0 because the chain below stops at the first failed lock and the later states are
    // then never written.
    GWorldFlags sourceState = 0, maskState = 0, destinationState = 0;
    PixMapHandle sourcePM = GetPixMapAndLockIt(source, &sourceState);
    PixMapHandle maskPM = sourcePM != nullptr ? GetPixMapAndLockIt(mask, &maskState) : nullptr;
    PixMapHandle destinationPM = maskPM != nullptr ? GetPixMapAndLockIt(destination, &destinationState) : nullptr;
    if (destinationPM == nullptr) {
        // Maps that were never reached are null here, and mySetPixelsState passes over those, so
        // one exit serves each failure. A null mask ends here as well, since it has no check of
        // its own.
        mySetPixelsState(maskPM, maskState);
        mySetPixelsState(sourcePM, sourceState);
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        forceMemoryMovement();
        return false;
    }
    OSErr err;
    {
        SavedGWorld saved;
        saved.Enter(destination, true);
        BlackOnWhite();
        CopyDeepMask(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(mask),
                     GetPortBitMapForCopyBits(destination), sourceRect, maskRect, destinationRect, mode, maskRgn);
        // As in myCopyBits, the error is read before the saved world and colours go back.
        err = QDError();
    }
    mySetPixelsState(destinationPM, destinationState);
    mySetPixelsState(maskPM, maskState);
    mySetPixelsState(sourcePM, sourceState);
    if (err != noErr)
        forceMemoryMovement();
    return err == noErr;
}

void copyGWorldToScreenNoResize(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect, SInt16 mode) {
    if (offscreen == nullptr) {
        DisplayNormalMessage("GWorldPtr is nil");
        return;
    }
    // The pixels stay locked: the callers draw from them again at once.
    if (GetPixMapAndLockIt(offscreen, nullptr) == nullptr)
        return;
    CGrafPtr port;
    GDHandle device;
    // Draws into whatever port is current, so the caller must set it first. That port is left
    // black on white, because its colours are not put back. The rectangles go to CopyBits
    // unchanged, so they must be equal in size if the image is not to be scaled.
    GetGWorld(&port, &device);
    BlackOnWhite();
    CopyBits(GetPortBitMapForCopyBits(offscreen), GetPortBitMapForCopyBits(port), sourceRect, destinationRect, mode,
             nullptr);
}

void simpleDraw(GWorldPtr offscreen, const Rect* sourceRect, const Rect* destinationRect) {
    copyGWorldToScreenNoResize(offscreen, sourceRect, destinationRect, srcCopy);
}

// Answers 0 once DrawPicture has been called and -1 when it could not be; errors met while drawing
// do not show in the result.
SInt16 myDrawPicture(GWorldPtr offscreen, PicHandle picture, const Rect* rect) {
    if (offscreen == nullptr || picture == nullptr)
        return -1;
    GWorldFlags state;
    PixMapHandle pm = GetPixMapAndLockIt(offscreen, &state);
    if (pm == nullptr)
        return -1;
    {
        SavedGWorld saved;
        saved.Enter(offscreen, false);
        DrawPicture(picture, rect);
    }
    mySetPixelsState(pm, state);
    return 0;
}

// Filling and clearing

Boolean fillPixelMap(GWorldPtr offscreen, UInt32 value) {
    theGworldInfoStruct info;
    initializeMyGworldInfo(&info);
    info.offscreen = offscreen;
    if (!getMyGworldInfo(&info))
        return false;
    // The value is read as 0xRRGGBB; its top byte is ignored and 0 is passed in its place.
    // 0x7F7F7F, for instance, gives 0x7F for each of the three colours.
    const UInt32 pixel = ARGBPixel(0, UInt8(value >> 16), UInt8(value >> 8), UInt8(value));
    // Goes row by row over the width, leaving unused memory at the row ends untouched. Pixels are
    // written as 32-bit values, so the offscreen must be 32 bits deep.
    for (int y = 0; y < info.height; ++y)
        std::fill_n(GWorldInfoRow(info, y), info.width, pixel);
    mySetPixelsState(info.pixMap, info.savedState);
    return true;
}

Boolean clearOutGWorld(GWorldPtr offscreen, const Rect* rect) {
    if (offscreen == nullptr) {
        DisplayNormalMessage(kOffscreenErrorStrings, 7);
        return false;
    }
    GWorldFlags state;
    PixMapHandle pm = GetPixMapAndLockIt(offscreen, &state);
    if (pm == nullptr) {
        DisplayWarningMessage(kOffscreenErrorStrings, 3);
        return false;
    }
    {
        SavedGWorld saved;
        saved.Enter(offscreen, true);
        // Erasing paints with the background colour, so the cleared part turns grey, not white.
        // Only the given rectangle is touched, and the port's own colours return at the end of the
        // block.
        RGBBackColor(&gRGBGrayColor);
        RGBForeColor(&kBlack);
        EraseRect(rect);
    }
    mySetPixelsState(pm, state);
    return true;
}

// Turning

Boolean rotateImage90Degrees(SInt16 direction, GWorldPtr source, GWorldPtr destination) {
    if (source == nullptr) {
        SysBeep(1);
        DisplayNormalMessage(kOffscreenErrorStrings, 17);
        return false;
    }
    if (destination == nullptr) {
        SysBeep(1);
        DisplayNormalMessage(kOffscreenErrorStrings, 18);
        return false;
    }
    // Direction 3 is no turn: the image is copied, scaled to the destination's rectangle, and the
    // size check below does not apply. Of the other values, 1 turns counter-clockwise and the rest
    // clockwise.
    if (direction == 3) {
        const Rect from = myGetPortRect(source);
        const Rect to = myGetPortRect(destination);
        // A failed copy has been shown by the copy and is answered as a failure, not as a turn done.
        return copyGWorldToGWorld(source, destination, &from, &to);
    }
    theGworldInfoStruct s, d;
    initializeMyGworldInfo(&s);
    initializeMyGworldInfo(&d);
    s.offscreen = source;
    d.offscreen = destination;
    if (!getMyGworldInfo(&s))
        return false;
    // The source is locked by now, so its state has to go back before leaving.
    if (!getMyGworldInfo(&d)) {
        mySetPixelsState(s.pixMap, s.savedState);
        return false;
    }
    Rect sb, db;
    GetPixBounds(s.pixMap, &sb);
    GetPixBounds(d.pixMap, &db);
    // A source 600 wide and 400 high needs a destination 400 wide and 600 high. TurnPixels takes
    // its limits from the source alone, so in a destination of another shape it would write in the
    // wrong places or past the end. The two must also be different offscreens, since pixels are
    // read while others are written.
    const bool matched = db.right - db.left == sb.bottom - sb.top && db.bottom - db.top == sb.right - sb.left;
    if (!matched) {
        DisplayNormalMessage(kOffscreenErrorStrings, 19);
    } else {
        TurnPixels(s, d, direction == 1, 0, s.width);
    }
    mySetPixelsState(d.pixMap, d.savedState);
    mySetPixelsState(s.pixMap, s.savedState);
    return matched;
}

// Turns only destination rows firstRow up to but not including endRow, so a turn can be done in
// bands. It neither locks nor compares sizes: the caller fills both records, keeps the pixels
// locked throughout and makes sure the sizes are exchanged. Direction 3 has no special meaning
// here and turns clockwise.
void turnImageRows90Degrees(SInt16 direction, const theGworldInfoStruct& source, const theGworldInfoStruct& destination,
                            int firstRow, int endRow) {
    TurnPixels(source, destination, direction == 1, firstRow, endRow);
}

// After the call only the returned pointer may be used: on success the source has been disposed,
// and on failure the result is the source.
GWorldPtr rotateGWorld90Degrees(SInt16 direction, GWorldPtr offscreen) {
    return TurnIntoNewWorld(direction, offscreen, true);
}

// On success the caller has two offscreens to dispose. On failure the result equals the argument,
// so it must compare the pointers before freeing both.
GWorldPtr rotateGWorld90DegreesDoNotDispose(SInt16 direction, GWorldPtr offscreen) {
    return TurnIntoNewWorld(direction, offscreen, false);
}

namespace {

// Runs `work` over the pixels of an offscreen locked without a message, and puts its pixel state back; a missing
// offscreen shows item 1 of the pixel-buffer list. False when the work could not run.
template <class Work> Boolean inPlace(GWorldPtr offscreen, Work work) {
    if (offscreen == nullptr) {
        DisplayNormalMessage(kPixelBufferErrorStrings, 1);
        return false;
    }
    theGworldInfoStruct info;
    // A failed lock is answered with false and no message; only the missing offscreen is reported.
    if (!LockQuietly(offscreen, info))
        return false;
    work(info);
    mySetPixelsState(info.pixMap, info.savedState);
    return true;
}

} // namespace

Boolean rotateImage180Degrees(GWorldPtr offscreen) {
    // Works in place by exchanging each row in the upper half, reversed, with its counterpart in
    // the lower half. Rows a b c, d e f, g h i become i h g, f e d, c b a.
    return inPlace(offscreen, [](const theGworldInfoStruct& info) {
        const int w = info.width, h = info.height;
        for (int y = 0; y < h / 2; ++y)
            SwapReversed(GWorldInfoRow(info, y), GWorldInfoRow(info, h - 1 - y), w, w);
        // With an odd height the middle row is its own counterpart, and the loop above stops short
        // of it. It is mirrored alone, over half its width.
        if (h % 2 != 0) {
            UInt32* middle = GWorldInfoRow(info, h / 2);
            SwapReversed(middle, middle, w, w / 2);
        }
    });
}

Boolean doMirrorTheImageInGWorld(GWorldPtr offscreen) {
    return inPlace(offscreen, [](const theGworldInfoStruct& info) {
        for (int y = 0; y < info.height; ++y) {
            UInt32* row = GWorldInfoRow(info, y);
            SwapReversed(row, row, info.width, info.width / 2);
        }
    });
}

// The current-image cache

void SetCurrentImageGWorldPtr(GWorldPtr offscreen, SInt16 imageNum, Float32 rotation, SInt16 size) {
    // The cache takes over the offscreen, and the one it held before is disposed. Storing the same
    // pointer again only changes its key, since disposing it would free the image being stored.
    if (gCurrentGWorld != nullptr && gCurrentGWorld != offscreen) {
        GWorldPtr previous = gCurrentGWorld;
        gCurrentGWorld = nullptr;
        myDisposeGWorld(previous, false);
    }
    gCurrentGWorld = offscreen;
    gCurrentImageNum = imageNum;
    gCurrentRotation = rotation;
    gImageSize = size;
}

void SetCurrentImageGWorldPtr(GWorldPtr offscreen, SInt16 imageNum, Float32 rotation,
                              const myImageColorAdjustInfo& colors, SInt16 size) {
    // The shorter overload leaves gColorSettings alone, so the colours are set separately to
    // complete the key.
    SetCurrentImageGWorldPtr(offscreen, imageNum, rotation, size);
    gColorSettings = colors;
}

namespace {
void MissCache() {
    // The pointer is copied first because EmptyCache clears the global. With nothing cached,
    // myDisposeGWorld returns at once for null.
    GWorldPtr cached = gCurrentGWorld;
    EmptyCache();
    myDisposeGWorld(cached, false);
}
} // namespace

// A hit returns the offscreen while the cache keeps it. A miss frees it, so a pointer from an
// earlier hit must not be used after a query with another key. The rotation is compared exactly,
// so pass the same value that was stored. Colours are not compared here.
GWorldPtr GetCurrentImageGWorldPtr(SInt16 imageNum, Float32 rotation, SInt16 size) {
    if (imageNum == gCurrentImageNum && rotation == gCurrentRotation && size == gImageSize)
        return gCurrentGWorld;
    MissCache();
    // The size asked for is noted even on a miss; the image number stays at -100, so later queries
    // for a real image keep missing until one is stored.
    gImageSize = size;
    return nullptr;
}

GWorldPtr GetCurrentImageGWorldPtr(SInt16 imageNum, Float32 rotation, const myImageColorAdjustInfo& colors,
                                   SInt16 size) {
    const myImageColorAdjustInfo& c = gColorSettings;
    // Colours are compared field by field; a change in a single one makes the cached image useless
    // and has it disposed.
    const bool sameColours = colors.red == c.red && colors.green == c.green && colors.blue == c.blue &&
                             colors.dark == c.dark && colors.light == c.light && colors.gamma == c.gamma;
    if (imageNum == gCurrentImageNum && rotation == gCurrentRotation && sameColours && size == gImageSize)
        return gCurrentGWorld;
    MissCache();
    // Values no real setting has, so that nothing matches until the next store.
    std::memset(&gColorSettings, 0x9D, sizeof gColorSettings);
    return nullptr;
}

void DisposeCurrentImageGWorldPtr() {
    MissCache();
    forceMemoryMovement();
}

// Port helpers

Rect myGetPortRect(GrafPtr port) {
    Rect r;
    GetPortBounds(port, &r);
    return r;
}

void myBlackPattern() {
    // Changes the pen of whatever port is current and does not restore it, so the right port must
    // be set beforehand.
    Pattern p;
    PenPat(GetQDGlobalsBlack(&p));
}

void myGrayPattern() {
    Pattern p;
    PenPat(GetQDGlobalsGray(&p));
}

void mySetWindowPort(WindowRef window) {
    SetPortWindowPort(window);
}
