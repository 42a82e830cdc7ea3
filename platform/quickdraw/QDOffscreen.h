// Offscreen graphics worlds: ports with pixel memory of their own, 32 bits per pixel in memory order alpha,
// red, green, blue. Rows are padded to a multiple of 16 bytes, so loops step by GetPixRowBytes, never by the
// width. Pixel memory never moves here; the lock and purge states are kept and answered as on the Mac, and
// purgeable pixels that were purged (QDTesting.h) cannot be locked again.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <bit>

using GWorldPtr = CGrafPtr;
using GWorldFlags = UInt32;

enum : GWorldFlags {
    pixPurge = 1u << 0,
    noNewDevice = 1u << 1,
    useTempMem = 1u << 2,
    keepLocal = 1u << 3,
    useDistantHdwrMem = 1u << 4,
    useLocalHdwrMem = 1u << 5,
    pixelsPurgeable = 1u << 6,
    pixelsLocked = 1u << 7,
    kNativeEndianPixMap = 1u << 8,
    kAllocDirectDrawSurface = 1u << 14,
};

enum : OSErr {
    cDepthErr = -157,
    gwFlagErr = -155,
    newRowBytesErr = -158,
};

// Creates a world of the given bounds; depth 0 or 32 (other depths answer cDepthErr). The pixels start as
// zero bytes; colours black on white. An empty rectangle answers paramErr, memory that cannot be had
// memFullErr.
OSErr NewGWorld(GWorldPtr* offscreen, SInt16 depth, const Rect* bounds, CTabHandle cTable, GDHandle device,
                GWorldFlags flags);
// A world over the caller's pixel memory (rows of rowBytes bytes, at least 4 × width, a multiple of 4), which
// the caller keeps and frees after the world.
OSErr NewGWorldFromPtr(GWorldPtr* offscreen, OSType pixelFormat, const Rect* bounds, CTabHandle cTable, GDHandle device,
                       GWorldFlags flags, Ptr buffer, SInt32 rowBytes);
void DisposeGWorld(GWorldPtr offscreen);

void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
PixMapHandle GetGWorldPixMap(GWorldPtr offscreen);

// The current port and device, kept when it is made and made current again when it goes, on every return and
// exception: the one way a scope that draws elsewhere leaves its caller's port as it found it.
class KeptGWorld {
public:
    KeptGWorld() { GetGWorld(&fPort, &fDevice); }
    ~KeptGWorld() { SetGWorld(fPort, fDevice); }
    KeptGWorld(const KeptGWorld&) = delete;
    KeptGWorld& operator=(const KeptGWorld&) = delete;
    // The kept port and device, which the scope may draw into after it has drawn elsewhere.
    CGrafPtr port() const { return fPort; }
    GDHandle device() const { return fDevice; }

private:
    CGrafPtr fPort = nullptr;
    GDHandle fDevice = nullptr;
};
GDHandle GetGWorldDevice(GWorldPtr offscreen);
GDHandle GetGDevice();
void SetGDevice(GDHandle device);
GDHandle GetMainDevice();

// Lock and purge states of a world's pixels, by its pixel map.
Boolean LockPixels(PixMapHandle pm);
void UnlockPixels(PixMapHandle pm);
void AllowPurgePixels(PixMapHandle pm);
void NoPurgePixels(PixMapHandle pm);
GWorldFlags GetPixelsState(PixMapHandle pm);
void SetPixelsState(PixMapHandle pm, GWorldFlags state);
Boolean PixMap32Bit(PixMapHandle pm);

// Pixel access. The base address is null once the pixels were purged.
Ptr GetPixBaseAddr(PixMapHandle pm);
// Row bytes with the flag bits stripped.
SInt32 GetPixRowBytes(PixMapHandle pm);
SInt32 QTGetPixMapHandleRowBytes(PixMapHandle pm);
SInt32 QTGetPixMapPtrRowBytes(PixMapPtr pm);
Rect* GetPixBounds(PixMapHandle pm, Rect* bounds);
SInt16 GetPixDepth(PixMapHandle pm);

// A pixel as a 32-bit word loaded from memory in this machine's order; the bytes in memory stay alpha, red,
// green, blue whatever the machine.
constexpr bool kPixelWordLittleEndian = std::endian::native == std::endian::little;
constexpr UInt32 ARGBPixel(UInt8 a, UInt8 r, UInt8 g, UInt8 b) {
    return kPixelWordLittleEndian ? UInt32(a) | (UInt32(r) << 8) | (UInt32(g) << 16) | (UInt32(b) << 24)
                                  : (UInt32(a) << 24) | (UInt32(r) << 16) | (UInt32(g) << 8) | UInt32(b);
}
constexpr UInt32 kPixelAlphaMask = ARGBPixel(0xFF, 0, 0, 0);
constexpr UInt32 kPixelRGBMask = ARGBPixel(0, 0xFF, 0xFF, 0xFF);
constexpr UInt8 PixelAlpha(UInt32 p) {
    return UInt8(kPixelWordLittleEndian ? p : p >> 24);
}
constexpr UInt8 PixelRed(UInt32 p) {
    return UInt8(kPixelWordLittleEndian ? p >> 8 : p >> 16);
}
constexpr UInt8 PixelGreen(UInt32 p) {
    return UInt8(kPixelWordLittleEndian ? p >> 16 : p >> 8);
}
constexpr UInt8 PixelBlue(UInt32 p) {
    return UInt8(kPixelWordLittleEndian ? p >> 24 : p);
}
