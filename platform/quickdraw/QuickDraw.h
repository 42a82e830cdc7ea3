// The drawing layer in place of the Mac's QuickDraw: ports, colours, the pen, rectangles, regions, the copy
// of pixels between pixel maps, and pictures. Every pixel map is 32 bits per pixel in memory order alpha,
// red, green, blue, with rows padded; drawing goes to the current port (see QDOffscreen.h for offscreen
// graphics worlds). Coordinates are 16-bit and local to the port, whose pixel map bounds equal its port
// rectangle.
#pragma once

#include "platform/carbon/MacTypes.h"

// Colours and patterns
struct RGBColor {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
};

struct Pattern {
    UInt8 pat[8];
};

using Fixed = SInt32;
using Style = UInt8;
using StyleParameter = SInt16;

// Pixel maps. A bitmap and a pixel map share their first fields, as on the Mac, so that the copy calls take
// either through a `const BitMap*`. Row bytes are 32 bits wide here (pictures wider than 4095 pixels need
// more than the Mac's 14 bits); the top bit marks a pixel map and is stripped by GetPixRowBytes.
struct BitMap {
    Ptr baseAddr;
    UInt32 rowBytes;
    Rect bounds;
};

constexpr UInt32 kPixMapFlag = 0x80000000u;
constexpr UInt32 kRowBytesMask = 0x3FFFFFFFu;

struct ColorTable;
using CTabHandle = ColorTable**;

struct PixMap : BitMap {
    SInt16 pmVersion;
    SInt16 packType;
    SInt32 packSize;
    Fixed hRes;
    Fixed vRes;
    SInt16 pixelType; // 16 = direct colour
    SInt16 pixelSize; // 32
    SInt16 cmpCount;
    SInt16 cmpSize;
    OSType pixelFormat;
    CTabHandle pmTable;
    void* pmExt; // the layer's own: the port that owns these pixels
};

using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;
using BitMapPtr = BitMap*;

enum : OSType { k32ARGBPixelFormat = 0x00000020 };

// Ports, devices, windows, regions
struct OpaqueGrafPtr;
using GrafPtr = OpaqueGrafPtr*;
using CGrafPtr = GrafPtr;

struct OpaqueRgnHandle;
using RgnHandle = OpaqueRgnHandle*;

struct GDevice {
    SInt16 gdType;
    PixMapHandle gdPMap;
    Rect gdRect;
};
using GDPtr = GDevice*;
using GDHandle = GDevice**;

// A window as the drawing layer sees it: the window layer keeps its own record behind this one (deriving from
// it) and gives every window a port of its own, an offscreen the size of its content.
struct OpaqueWindowPtr {
    CGrafPtr port = nullptr;
};
using WindowRef = OpaqueWindowPtr*;
using WindowPtr = WindowRef;

CGrafPtr GetWindowPort(WindowRef window);
void SetPortWindowPort(WindowRef window);

struct PenState {
    Point pnLoc;
    Point pnSize;
    SInt16 pnMode;
    Pattern pnPat;
};

// Transfer modes
enum : SInt16 {
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    notSrcCopy = 4,
    notSrcOr = 5,
    notSrcXor = 6,
    notSrcBic = 7,
    patCopy = 8,
    patOr = 9,
    patXor = 10,
    patBic = 11,
    notPatCopy = 12,
    notPatOr = 13,
    notPatXor = 14,
    notPatBic = 15,
    blend = 32,
    addPin = 33,
    addOver = 34,
    subPin = 35,
    transparent = 36,
    addMax = 37,
    subOver = 38,
    adMin = 39,
    grayishTextOr = 49,
    hilite = 50,
    ditherCopy = 64,
};

// The classic eight colours of ForeColor and BackColor.
enum : SInt32 {
    whiteColor = 30,
    blackColor = 33,
    yellowColor = 69,
    magentaColor = 137,
    redColor = 205,
    cyanColor = 273,
    greenColor = 341,
    blueColor = 409,
};

// Result of the last drawing call that can fail (noErr after each one that did not).
OSErr QDError();

// Ports
void GetPort(GrafPtr* port);
void SetPort(GrafPtr port);
Rect* GetPortBounds(CGrafPtr port, Rect* rect);
PixMapHandle GetPortPixMap(CGrafPtr port);
const BitMap* GetPortBitMapForCopyBits(CGrafPtr port);
// Drawing here is done when each call returns; the answer is always true.
Boolean QDDone(GrafPtr port);

// Colours
void RGBForeColor(const RGBColor* color);
void RGBBackColor(const RGBColor* color);
void GetForeColor(RGBColor* color);
void GetBackColor(RGBColor* color);
void ForeColor(SInt32 color);
void BackColor(SInt32 color);
void SetCPixel(SInt16 h, SInt16 v, const RGBColor* color);
void GetCPixel(SInt16 h, SInt16 v, RGBColor* color);

// Patterns of the QuickDraw globals
Pattern* GetQDGlobalsBlack(Pattern* pat);
Pattern* GetQDGlobalsWhite(Pattern* pat);
Pattern* GetQDGlobalsGray(Pattern* pat);
Pattern* GetQDGlobalsLightGray(Pattern* pat);
Pattern* GetQDGlobalsDarkGray(Pattern* pat);

// Pen
void PenSize(SInt16 width, SInt16 height);
void PenPat(const Pattern* pat);
void PenMode(SInt16 mode);
void PenNormal();
void GetPen(Point* pt);
void GetPenState(PenState* state);
void SetPenState(const PenState* state);
void HidePen();
void ShowPen();
void BackPat(const Pattern* pat);

// Lines and rectangles
void MoveTo(SInt16 h, SInt16 v);
void Move(SInt16 dh, SInt16 dv);
void LineTo(SInt16 h, SInt16 v);
void Line(SInt16 dh, SInt16 dv);
void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);

// Ovals: the pixels whose centres lie inside the ellipse inscribed in the rectangle. FrameOval paints the oval
// less the oval inset by the pen size, each pixel once.
void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);

// Rectangle and point arithmetic
void SetRect(Rect* r, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void OffsetRect(Rect* r, SInt16 dh, SInt16 dv);
void InsetRect(Rect* r, SInt16 dh, SInt16 dv);
Boolean SectRect(const Rect* a, const Rect* b, Rect* result);
void UnionRect(const Rect* a, const Rect* b, Rect* result);
Boolean PtInRect(Point pt, const Rect* r);
Boolean EqualRect(const Rect* a, const Rect* b);
Boolean EmptyRect(const Rect* r);
void Pt2Rect(Point a, Point b, Rect* result);
void SetPt(Point* pt, SInt16 h, SInt16 v);
Boolean EqualPt(Point a, Point b);
void AddPt(Point src, Point* dst);
void SubPt(Point src, Point* dst);
// Maps a point or a rectangle from one rectangle's coordinates into another's, scaling by their sizes.
void MapPt(Point* pt, const Rect* srcRect, const Rect* dstRect);
void MapRect(Rect* r, const Rect* srcRect, const Rect* dstRect);

// Regions: sets of pixels kept as bands of spans.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, SInt16 left, SInt16 top, SInt16 right, SInt16 bottom);
void RectRgn(RgnHandle rgn, const Rect* r);
void OffsetRgn(RgnHandle rgn, SInt16 dh, SInt16 dv);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle result);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle result);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle result);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle result);
Boolean EmptyRgn(RgnHandle rgn);
Boolean EqualRgn(RgnHandle a, RgnHandle b);
Boolean PtInRgn(Point pt, RgnHandle rgn);
Boolean RectInRgn(const Rect* r, RgnHandle rgn);
Rect* GetRegionBounds(RgnHandle rgn, Rect* bounds);
Boolean IsRegionRectangular(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);

// Clipping of the current port
void ClipRect(const Rect* r);
void SetClip(RgnHandle rgn);
void GetClip(RgnHandle rgn);
RgnHandle GetPortClipRegion(CGrafPtr port, RgnHandle rgn);
void SetPortClipRegion(CGrafPtr port, RgnHandle rgn);

// Copying pixels. Both copy the source rectangle into the destination rectangle, scaling (nearest pixel) when
// their sizes differ, clipped to the destination's bounds, to the current port's clip region when the
// destination is the current port, and to the mask region when one is given. Modes: srcCopy, ditherCopy
// (drawn as srcCopy), notSrcCopy, the boolean modes srcOr (black source pixels paint black), srcXor (they
// invert) and srcBic (they paint white), white source pixels leaving the destination and others acting bit by
// bit, transparent (source pixels of the background colour's red, green and blue are left out) and the
// arithmetic modes blend, addPin, addOver, subPin, addMax, subOver and adMin; any other mode draws nothing and
// QDError answers paramErr. srcCopy, ditherCopy and transparent copy all four bytes of a pixel; the other modes
// make the result opaque.
void CopyBits(const BitMap* srcBits, const BitMap* dstBits, const Rect* srcRect, const Rect* dstRect, SInt16 mode,
              RgnHandle maskRgn);
// The mask's grey level mixes source and destination channel by channel: black takes the source, white keeps
// the destination; the alpha byte is mixed by the mask's green. Modes as CopyBits.
void CopyDeepMask(const BitMap* srcBits, const BitMap* maskBits, const BitMap* dstBits, const Rect* srcRect,
                  const Rect* maskRect, const Rect* dstRect, SInt16 mode, RgnHandle maskRgn);
// The weight of blend and the limit of addPin and subPin.
void OpColor(const RGBColor* color);

// Pictures: 'PICT' version 2 data in a handle, big-endian as it is stored in files and resources (read the
// frame with QDGetPictureBounds, not through the record). While a picture is open on a port, drawing into
// that port goes into the picture instead; the picture keeps the pixels drawn, as direct-colour pixel images.
struct Picture {
    SInt16 picSize;
    Rect picFrame;
};
using PicPtr = Picture*;
using PicHandle = Picture**;

struct OpenCPicParams {
    Rect srcRect;
    Fixed hRes;
    Fixed vRes;
    SInt16 version; // -2
    SInt16 reserved1;
    SInt32 reserved2;
};

PicHandle OpenCPicture(const OpenCPicParams* params);
PicHandle OpenPicture(const Rect* frame);
void ClosePicture();
// Draws the picture scaled from its frame into the rectangle. Pixel images are drawn; other drawing
// operations of pictures made elsewhere are passed over, and a picture whose data cannot be read sets QDError
// to paramErr.
void DrawPicture(PicHandle pic, const Rect* dstRect);
void KillPicture(PicHandle pic);
Rect* QDGetPictureBounds(PicHandle pic, Rect* frame);

// Sets the bytes at thingPtr from the hexadecimal digits of the string, two to a byte ("0F1E" gives 0x0F,
// 0x1E); the string ends at its length or at the first character that is not a hexadecimal digit, and an odd
// last digit fills the high half of its byte.
void StuffHex(void* thingPtr, ConstStr255Param s);

// Shows what was drawn into a window's port now, without waiting for the next update: the handler installed
// with qd::SetPortFlushHandler (the framework's) is told the port and the area (the region's bounds, or the
// whole port for a null region). Offscreens that belong to no window need no flush; nothing happens then.
void QDFlushPortBuffer(CGrafPtr port, RgnHandle region);

// 16.16 fixed-point helpers
constexpr Fixed Long2Fix(SInt32 x) {
    return Fixed(UInt32(x) << 16);
}
constexpr SInt32 Fix2Long(Fixed x) {
    return x >> 16;
}

namespace qd {
// Who shows a port's pixels when QDFlushPortBuffer asks; null removes the handler.
using PortFlushHandler = void (*)(CGrafPtr port, const Rect& area);
void SetPortFlushHandler(PortFlushHandler handler);
} // namespace qd
