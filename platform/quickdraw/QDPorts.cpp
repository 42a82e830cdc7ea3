// Ports and offscreen graphics worlds: the current port and device, pixel memory with its lock and purge
// states, colours, the pen and the clip region. All of it is main-thread state, as QuickDraw's was.
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/QDTesting.h"

#include "platform/carbon/MacMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace qd {

// A graphics world bundles a port, its pixel map and its device, with master pointers inside the
// world so that handles can be given out without separate allocations. NewGWorld allocates the
// pixels and NewGWorldFromPtr borrows the caller's; both finish in InitWorld, which links the
// pixel map back to its world. The lock and purge calls follow that link from a pixel map handle.
// The pen, colour and clip setters write into the current port for the raster routines to read,
// and do nothing when no port is current. DisposeGWorld ends a world and everything pointing into
// it.
OpaqueGrafPtr* gPort = nullptr;

namespace {

OSErr gQDError = noErr;
GDevice gMainDevice{2, nullptr, Rect{0, 0, 0, 0}};
// A GDHandle is a pointer to a master pointer, so the main device needs this variable to have an
// address to hand out.
GDevice* gMainDeviceMaster = &gMainDevice;
GDHandle gDevice = &gMainDeviceMaster;
int gLiveWorlds = 0;
// The number of world creations still allowed before one is made to fail; negative means no
// failure is pending.
int gNewGWorldSuccessesLeft = -1;

constexpr SInt32 kRowAlignment = 16;
constexpr std::size_t kMaxPixelBytes = std::size_t(1) << 32;

// Even rows take a and odd rows take b. Painting picks the row by the low three bits of y, so
// patterns line up across separate shapes.
void FillPattern(Pattern& pat, UInt8 a, UInt8 b) {
    for (int i = 0; i < 8; ++i)
        pat.pat[i] = (i % 2 == 0) ? a : b;
}

// Works only for pixel maps whose pmExt is null or was set by InitWorld, since the cast has no way
// to check what it points at.
OpaqueGrafPtr* PortOf(PixMapHandle pm) {
    if (pm == nullptr || *pm == nullptr)
        return nullptr;
    return static_cast<OpaqueGrafPtr*>((*pm)->pmExt);
}

// The world's bookkeeping once its pixels are in place.
void InitWorld(OpaqueGrafPtr& world, const Rect& bounds, Ptr base, SInt32 rowBytes) {
    world.portRect = bounds;
    PixMap& pm = world.pixMap;
    pm.baseAddr = base;
    // SurfaceOf refuses a bitmap without this flag, so every reader of the row bytes has to mask
    // it off first.
    pm.rowBytes = UInt32(rowBytes) | kPixMapFlag;
    pm.bounds = bounds;
    pm.pmVersion = 4;
    pm.packType = 0;
    pm.packSize = 0;
    pm.hRes = Long2Fix(72);
    pm.vRes = Long2Fix(72);
    pm.pixelType = 16;
    pm.pixelSize = 32;
    pm.cmpCount = 3;
    pm.cmpSize = 8;
    pm.pixelFormat = k32ARGBPixelFormat;
    pm.pmTable = nullptr;
    // This link and the device's handle point into the world itself, so a world must stay at its
    // address and cannot be copied or moved.
    pm.pmExt = &world;
    world.device = GDevice{2, &world.pixMapMaster, bounds};
    ++gLiveWorlds;
}

OSErr CheckBounds(const Rect* bounds) {
    if (bounds == nullptr || EmptyRect(bounds))
        return paramErr;
    return noErr;
}

// With a count of 2, two calls let creation go on, the third fails, and the count drops to -1 so
// that later calls succeed again. Callers ask only after checking their arguments, so rejected
// arguments do not use up the count.
bool TakeInjectedFailure() {
    if (gNewGWorldSuccessesLeft < 0)
        return false;
    if (gNewGWorldSuccessesLeft == 0) {
        gNewGWorldSuccessesLeft = -1;
        return true;
    }
    --gNewGWorldSuccessesLeft;
    return false;
}

} // namespace

void SetQDError(OSErr err) {
    gQDError = err;
}

// The pixels come from NewPtrClear and have to go back through DisposePtr, not delete.
void PtrDeleter::operator()(UInt8* p) const {
    DisposePtr(reinterpret_cast<Ptr>(p));
}

} // namespace qd

OpaqueGrafPtr::OpaqueGrafPtr() {
    qd::FillPattern(pnPat, 0xFF, 0xFF);
    qd::FillPattern(bkPat, 0x00, 0x00);
    // The widest rectangle of 16-bit coordinates, so a new port clips nothing until a caller
    // narrows it.
    qd::SetRegionRect(clip, -32767, -32767, 32767, 32767);
}

OpaqueGrafPtr::~OpaqueGrafPtr() = default;

// Reading does not reset the error; it stays until the next SetQDError.
OSErr QDError() {
    return qd::gQDError;
}

// Worlds
//
// The pixels start zeroed: large blocks come as fresh pages, so this costs nothing for the big page images.
namespace {

// Large pixel blocks ask for huge pages: a camera picture's world is first touched by its import, and with 4 KB
// pages that costs some 24,000 page faults for 24 megapixels. Only the whole pages inside the block are advised.
void AdviseHugePages(void* memory, std::size_t bytes) {
    constexpr std::size_t kWorthIt = std::size_t(8) << 20;
    if (bytes < kWorthIt)
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // The start rounds up and the end rounds down. With 4096-byte pages, a block at 0x10010 is
    // advised from 0x11000, because madvise needs a page-aligned start and the partial pages may
    // hold other allocations.
    const std::uintptr_t first = (std::uintptr_t(memory) + page - 1) / page * page;
    const std::uintptr_t end = (std::uintptr_t(memory) + bytes) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE); // only advice: a refusal changes nothing
}

} // namespace

// The colour table, device and flags are ignored. The result is set to null before the other
// checks, so every later failure leaves the caller with null.
OSErr NewGWorld(GWorldPtr* offscreen, SInt16 depth, const Rect* bounds, CTabHandle, GDHandle, GWorldFlags) {
    if (offscreen == nullptr)
        return paramErr;
    *offscreen = nullptr;
    // Depth 0 is accepted and gives the same 32-bit world as 32.
    if (depth != 0 && depth != 32)
        return cDepthErr;
    if (OSErr err = qd::CheckBounds(bounds); err != noErr)
        return err;
    if (qd::TakeInjectedFailure())
        return memFullErr;
    const long width = long(bounds->right) - bounds->left;
    const long height = long(bounds->bottom) - bounds->top;
    // Rounds each row up to 16 bytes: 5 pixels need 20, and (20 + 15) / 16 × 16 gives 32. Callers
    // must step by the row bytes, not by the width.
    const SInt32 rowBytes = SInt32((width * 4 + qd::kRowAlignment - 1) / qd::kRowAlignment * qd::kRowAlignment);
    const std::size_t bytes = std::size_t(rowBytes) * std::size_t(height);
    if (bytes > qd::kMaxPixelBytes)
        return memFullErr;
    auto* memory = reinterpret_cast<UInt8*>(NewPtrClear(Size(bytes)));
    if (memory == nullptr)
        return memFullErr;
    AdviseHugePages(memory, bytes);
    auto* world = new (std::nothrow) OpaqueGrafPtr;
    if (world == nullptr) {
        // No world owns the block yet, so it is freed by hand.
        DisposePtr(reinterpret_cast<Ptr>(memory));
        return memFullErr;
    }
    world->pixels.reset(memory);
    qd::InitWorld(*world, *bounds, reinterpret_cast<Ptr>(memory), rowBytes);
    *offscreen = world;
    return noErr;
}

// The world's pixels member stays null here: the buffer remains the caller's, must outlive the
// world, and is not freed by DisposeGWorld.
OSErr NewGWorldFromPtr(GWorldPtr* offscreen, OSType pixelFormat, const Rect* bounds, CTabHandle, GDHandle, GWorldFlags,
                       Ptr buffer, SInt32 rowBytes) {
    if (offscreen == nullptr)
        return paramErr;
    *offscreen = nullptr;
    if (pixelFormat != k32ARGBPixelFormat)
        return cDepthErr;
    if (OSErr err = qd::CheckBounds(bounds); err != noErr)
        return err;
    const long width = long(bounds->right) - bounds->left;
    // Pixels are read and written as 32-bit words, so both the address and the row step must be
    // multiples of 4. Rows may be longer than the width; a negative step fails the first
    // comparison.
    if (buffer == nullptr || rowBytes < width * 4 || rowBytes % 4 != 0 ||
        reinterpret_cast<std::uintptr_t>(buffer) % 4 != 0)
        return paramErr;
    if (qd::TakeInjectedFailure())
        return memFullErr;
    auto* world = new (std::nothrow) OpaqueGrafPtr;
    if (world == nullptr)
        return memFullErr;
    qd::InitWorld(*world, *bounds, buffer, rowBytes);
    *offscreen = world;
    return noErr;
}

void DisposeGWorld(GWorldPtr offscreen) {
    if (offscreen == nullptr)
        return;
    // A port left current after its world is gone would be written through later.
    if (qd::gPort == offscreen)
        qd::gPort = nullptr;
    // gDevice may hold the address of a member of this world, so it falls back to the main device
    // before the memory goes.
    if (qd::gDevice == &offscreen->deviceMaster)
        qd::gDevice = &qd::gMainDeviceMaster;
    --qd::gLiveWorlds;
    delete offscreen;
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    if (port != nullptr)
        *port = qd::gPort;
    if (device != nullptr)
        *device = qd::gDevice;
}

// With a null port the given device is used; with both null the current device stays as it was.
void SetGWorld(CGrafPtr port, GDHandle device) {
    // Every port here is a world with a device of its own, which takes the place of the one given.
    qd::gPort = port;
    if (port != nullptr)
        qd::gDevice = &port->deviceMaster;
    else if (device != nullptr)
        qd::gDevice = device;
}

// The handle is the address of a member of the world. It is valid until DisposeGWorld and must not
// be passed to DisposeHandle.
PixMapHandle GetGWorldPixMap(GWorldPtr offscreen) {
    return offscreen == nullptr ? nullptr : &offscreen->pixMapMaster;
}

GDHandle GetGWorldDevice(GWorldPtr offscreen) {
    return offscreen == nullptr ? nullptr : &offscreen->deviceMaster;
}
GDHandle GetGDevice() {
    return qd::gDevice;
}
void SetGDevice(GDHandle device) {
    qd::gDevice = device != nullptr ? device : &qd::gMainDeviceMaster;
}
GDHandle GetMainDevice() {
    return &qd::gMainDeviceMaster;
}

// Lock and purge states. On the Mac these are Memory Manager calls that leave MemError noErr when they
// succeed; callers check MemError after them, so they clear it here too (a zero-byte move does exactly that).
namespace {
void ClearMemError() {
    BlockMoveData(nullptr, nullptr, 0);
}
} // namespace

// The lock is a single flag, not a count, so one UnlockPixels undoes any number of locks. False
// means there is no world or its pixels are purged, and the caller must not draw.
Boolean LockPixels(PixMapHandle pm) {
    OpaqueGrafPtr* world = qd::PortOf(pm);
    if (world == nullptr || world->purged)
        return false;
    world->pixelState |= pixelsLocked;
    ClearMemError();
    return true;
}

void UnlockPixels(PixMapHandle pm) {
    if (OpaqueGrafPtr* world = qd::PortOf(pm)) {
        world->pixelState &= ~pixelsLocked;
        ClearMemError();
    }
}

// Marking frees nothing by itself; PurgeGWorldPixels looks at the flag when it is asked to purge.
void AllowPurgePixels(PixMapHandle pm) {
    if (OpaqueGrafPtr* world = qd::PortOf(pm)) {
        world->pixelState |= pixelsPurgeable;
        ClearMemError();
    }
}

void NoPurgePixels(PixMapHandle pm) {
    if (OpaqueGrafPtr* world = qd::PortOf(pm)) {
        world->pixelState &= ~pixelsPurgeable;
        ClearMemError();
    }
}

// The result can be handed to SetPixelsState later to put the same flags back.
GWorldFlags GetPixelsState(PixMapHandle pm) {
    OpaqueGrafPtr* world = qd::PortOf(pm);
    return world == nullptr ? 0 : world->pixelState;
}

void SetPixelsState(PixMapHandle pm, GWorldFlags state) {
    OpaqueGrafPtr* world = qd::PortOf(pm);
    if (world == nullptr)
        return;
    // Purged pixels cannot be locked by putting back a state that had them locked.
    GWorldFlags keep = state & (pixelsLocked | pixelsPurgeable);
    if (world->purged)
        keep &= ~pixelsLocked;
    world->pixelState = keep;
    ClearMemError();
}

Boolean PixMap32Bit(PixMapHandle pm) {
    return pm != nullptr && *pm != nullptr && (*pm)->pixelSize == 32;
}

// Also null for a world whose pixels were purged, so check LockPixels before using the address.
Ptr GetPixBaseAddr(PixMapHandle pm) {
    return pm == nullptr || *pm == nullptr ? nullptr : (*pm)->baseAddr;
}

SInt32 GetPixRowBytes(PixMapHandle pm) {
    return pm == nullptr || *pm == nullptr ? 0 : SInt32((*pm)->rowBytes & kRowBytesMask);
}
SInt32 QTGetPixMapHandleRowBytes(PixMapHandle pm) {
    return GetPixRowBytes(pm);
}
SInt32 QTGetPixMapPtrRowBytes(PixMapPtr pm) {
    return pm == nullptr ? 0 : SInt32(pm->rowBytes & kRowBytesMask);
}

// The result rectangle must not be null. A null map yields an empty rectangle rather than leaving
// the old contents.
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds) {
    *bounds = pm == nullptr || *pm == nullptr ? Rect{0, 0, 0, 0} : (*pm)->bounds;
    return bounds;
}

SInt16 GetPixDepth(PixMapHandle pm) {
    return pm == nullptr || *pm == nullptr ? 0 : (*pm)->pixelSize;
}

// Ports
void GetPort(GrafPtr* port) {
    if (port != nullptr)
        *port = qd::gPort;
}

// Unlike SetGWorld, this leaves the current device alone.
void SetPort(GrafPtr port) {
    qd::gPort = port;
}

Rect* GetPortBounds(CGrafPtr port, Rect* rect) {
    *rect = port == nullptr ? Rect{0, 0, 0, 0} : port->portRect;
    return rect;
}

PixMapHandle GetPortPixMap(CGrafPtr port) {
    return port == nullptr ? nullptr : &port->pixMapMaster;
}

// CopyBits recognises the current port by this address and then applies its clip and any open
// recording. A copy of the bitmap would be drawn to as a plain, unclipped destination.
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port) {
    return port == nullptr ? nullptr : &port->pixMap;
}

// Drawing writes straight to memory before returning, so nothing is ever pending.
Boolean QDDone(GrafPtr) {
    return true;
}

CGrafPtr GetWindowPort(WindowRef window) {
    return window == nullptr ? nullptr : window->port;
}

// A null window leaves no port current, after which the drawing and pen calls do nothing.
void SetPortWindowPort(WindowRef window) {
    SetPort(GetWindowPort(window));
}

// Colours
void RGBForeColor(const RGBColor* color) {
    if (qd::gPort != nullptr && color != nullptr)
        qd::gPort->fgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
    if (qd::gPort != nullptr && color != nullptr)
        qd::gPort->bgColor = *color;
}

// Without a port this reports black, and GetBackColor white. The pointer itself must not be null.
void GetForeColor(RGBColor* color) {
    *color = qd::gPort != nullptr ? qd::gPort->fgColor : RGBColor{0, 0, 0};
}

void GetBackColor(RGBColor* color) {
    *color = qd::gPort != nullptr ? qd::gPort->bgColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
}

namespace {
RGBColor ClassicColor(SInt32 color) {
    switch (color) {
    case blackColor:
        return {0, 0, 0};
    case yellowColor:
        return {0xFC00, 0xF37D, 0x052F};
    case magentaColor:
        return {0xF2D7, 0x0856, 0x84EC};
    case redColor:
        return {0xDD6B, 0x08C2, 0x06A2};
    case cyanColor:
        return {0x0241, 0xAB54, 0xEAFF};
    case greenColor:
        return {0x0000, 0x8000, 0x11B0};
    case blueColor:
        return {0x0000, 0x0000, 0xD400};
    // White lands here, and so does any value that is not one of the classic constants.
    default:
        return {0xFFFF, 0xFFFF, 0xFFFF};
    }
}
} // namespace

void ForeColor(SInt32 color) {
    RGBColor c = ClassicColor(color);
    RGBForeColor(&c);
}

void BackColor(SInt32 color) {
    RGBColor c = ClassicColor(color);
    RGBBackColor(&c);
}

// Copies in blend mode use these channels as weights, addPin as upper limits and subPin as lower
// ones.
void OpColor(const RGBColor* color) {
    if (qd::gPort != nullptr && color != nullptr)
        qd::gPort->opColor = *color;
}

// Patterns
Pattern* GetQDGlobalsBlack(Pattern* pat) {
    qd::FillPattern(*pat, 0xFF, 0xFF);
    return pat;
}
Pattern* GetQDGlobalsWhite(Pattern* pat) {
    qd::FillPattern(*pat, 0x00, 0x00);
    return pat;
}
// The bytes 10101010 and 01010101 alternate by row, a checkerboard with half the pixels on.
Pattern* GetQDGlobalsGray(Pattern* pat) {
    qd::FillPattern(*pat, 0xAA, 0x55);
    return pat;
}
// Two bits of eight are set in each row, shifted by two between rows, so a quarter of the pixels
// are on.
Pattern* GetQDGlobalsLightGray(Pattern* pat) {
    qd::FillPattern(*pat, 0x88, 0x22);
    return pat;
}
// Six bits of eight are set in each row, so three quarters of the pixels are on.
Pattern* GetQDGlobalsDarkGray(Pattern* pat) {
    qd::FillPattern(*pat, 0x77, 0xDD);
    return pat;
}

// Pen
void PenSize(SInt16 width, SInt16 height) {
    // Point stores the vertical value first, hence height before width. A size of zero or less
    // makes lines and frames draw nothing.
    if (qd::gPort != nullptr)
        qd::gPort->pnSize = Point{height, width};
}

void PenPat(const Pattern* pat) {
    if (qd::gPort != nullptr && pat != nullptr)
        qd::gPort->pnPat = *pat;
}

void PenMode(SInt16 mode) {
    // The mode is stored unchecked; PenPaint replaces anything outside 0 to 15 with patCopy when
    // drawing.
    if (qd::gPort != nullptr)
        qd::gPort->pnMode = mode;
}

// Resets size, mode and pattern only; the pen's location and its hidden count stay.
void PenNormal() {
    if (qd::gPort == nullptr)
        return;
    qd::gPort->pnSize = Point{1, 1};
    qd::gPort->pnMode = patCopy;
    GetQDGlobalsBlack(&qd::gPort->pnPat);
}

void GetPen(Point* pt) {
    *pt = qd::gPort != nullptr ? qd::gPort->pnLoc : Point{0, 0};
}

// Without a port the caller's structure is left untouched, so it must not be assumed to be filled.
void GetPenState(PenState* state) {
    if (qd::gPort == nullptr)
        return;
    *state = PenState{qd::gPort->pnLoc, qd::gPort->pnSize, qd::gPort->pnMode, qd::gPort->pnPat};
}

void SetPenState(const PenState* state) {
    if (qd::gPort == nullptr || state == nullptr)
        return;
    qd::gPort->pnLoc = state->pnLoc;
    qd::gPort->pnSize = state->pnSize;
    qd::gPort->pnMode = state->pnMode;
    qd::gPort->pnPat = state->pnPat;
}

void HidePen() {
    // Visibility is a count, and pen drawing is refused while it is below zero, so each HidePen
    // needs its own ShowPen. While a picture is being recorded, CurrentTarget returns before that
    // test and drawing is still recorded.
    if (qd::gPort != nullptr)
        --qd::gPort->pnVis;
}

void ShowPen() {
    if (qd::gPort != nullptr)
        ++qd::gPort->pnVis;
}

void BackPat(const Pattern* pat) {
    if (qd::gPort != nullptr && pat != nullptr)
        qd::gPort->bkPat = *pat;
}

void MoveTo(SInt16 h, SInt16 v) {
    if (qd::gPort != nullptr)
        qd::gPort->pnLoc = Point{v, h};
}

void Move(SInt16 dh, SInt16 dv) {
    // The sums are computed as int and narrowed back to 16 bits.
    if (qd::gPort != nullptr)
        qd::gPort->pnLoc = Point{SInt16(qd::gPort->pnLoc.v + dv), SInt16(qd::gPort->pnLoc.h + dh)};
}

// Clipping
void ClipRect(const Rect* r) {
    if (qd::gPort != nullptr && r != nullptr)
        qd::SetRegionRect(qd::gPort->clip, r->left, r->top, r->right, r->bottom);
}

void SetClip(RgnHandle rgn) {
    // The region's value is assigned, so the caller still owns rgn and must dispose of it.
    if (qd::gPort != nullptr && rgn != nullptr)
        qd::gPort->clip = *rgn;
}

void GetClip(RgnHandle rgn) {
    if (qd::gPort != nullptr && rgn != nullptr)
        *rgn = qd::gPort->clip;
}

RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn) {
    if (port != nullptr && rgn != nullptr)
        *rgn = port->clip;
    return rgn;
}

void SetPortClipRegion(CGrafPtr port, RgnHandle rgn) {
    if (port != nullptr && rgn != nullptr)
        port->clip = *rgn;
}

// Testing
namespace qdtesting {

// With 0 the very next valid request fails, and with 3 the fourth does. A negative value cancels a
// pending failure.
void FailNewGWorldAfter(int successes) {
    qd::gNewGWorldSuccessesLeft = successes;
}

// Refuses worlds around a caller's buffer, which own no pixels, and worlds that are locked or not
// marked purgeable.
bool PurgeGWorldPixels(GWorldPtr offscreen) {
    if (offscreen == nullptr || offscreen->purged || offscreen->pixels == nullptr)
        return false;
    if ((offscreen->pixelState & pixelsPurgeable) == 0 || (offscreen->pixelState & pixelsLocked) != 0)
        return false;
    offscreen->pixels.reset();
    // The pixel map's address pointed into the freed block. Null makes SurfaceOf turn the world
    // down for drawing and copying.
    offscreen->pixMap.baseAddr = nullptr;
    offscreen->purged = true;
    return true;
}

// Counts worlds made by either creation call and not yet disposed of; purging a world's pixels
// does not change it.
int LiveGWorldCount() {
    return qd::gLiveWorlds;
}

} // namespace qdtesting
