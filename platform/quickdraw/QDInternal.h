// The drawing layer's own records behind the opaque port and region types, and the raster routines that the
// ports, pictures and text share. Not for code outside platform/quickdraw.
#pragma once

#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qd {

// Regions: horizontal bands, top to bottom, each with its sorted, disjoint spans [x0, x1). Bands do not
// overlap, are never empty, and two touching bands never have the same spans, so equal sets have equal
// records.
struct Band {
    int top;
    int bottom;
    std::vector<int> xs; // x0, x1, x0, x1, ...
};

enum class RegionOp { kUnion, kSect, kDiff, kXor };

struct PictureRecorder;

struct RecorderDeleter {
    void operator()(PictureRecorder* recorder) const;
};

// Pixel memory comes from the Memory Manager, so that MemError tells of its allocation and release as on the
// Mac.
struct PtrDeleter {
    void operator()(UInt8* p) const;
};

// Pixels a routine draws into: row y, column x at base + (y - bounds.top) × rowBytes + (x - bounds.left) × 4.
struct Surface {
    UInt8* base = nullptr;
    SInt32 rowBytes = 0;
    Rect bounds{};

    UInt32* Row(int y) const { return reinterpret_cast<UInt32*>(base + std::ptrdiff_t(y - bounds.top) * rowBytes); }
    UInt32* At(int x, int y) const { return Row(y) + (x - bounds.left); }
};

// Where a colour is painted: its pattern, its transfer mode and the two colours as pixels.
struct Paint {
    Pattern pat;
    SInt16 mode;
    UInt32 fg;
    UInt32 bg;
};

// Where drawing into the current port goes at this moment.
struct Target {
    Surface surface;
    const OpaqueRgnHandle* clip = nullptr;
    PictureRecorder* recorder = nullptr; // drawing is being kept in a picture
    OpaqueGrafPtr* port = nullptr;
};

} // namespace qd

struct OpaqueRgnHandle {
    std::vector<qd::Band> bands;
};

struct OpaqueGrafPtr {
    OpaqueGrafPtr();
    ~OpaqueGrafPtr();
    OpaqueGrafPtr(const OpaqueGrafPtr&) = delete;
    OpaqueGrafPtr& operator=(const OpaqueGrafPtr&) = delete;

    PixMap pixMap{};
    PixMap* pixMapMaster = &pixMap; // GetGWorldPixMap answers its address
    GDevice device{};
    GDevice* deviceMaster = &device;
    Rect portRect{};
    OpaqueRgnHandle clip;

    RGBColor fgColor{0, 0, 0};
    RGBColor bgColor{0xFFFF, 0xFFFF, 0xFFFF};
    RGBColor opColor{0x8000, 0x8000, 0x8000};
    Pattern pnPat{};
    Pattern bkPat{};
    Point pnLoc{0, 0};
    Point pnSize{1, 1};
    SInt16 pnMode = patCopy;
    SInt16 pnVis = 0;

    SInt16 txFont = systemFont;
    SInt16 txSize = 0;
    Style txFace = normal;
    SInt16 txMode = srcOr;

    std::unique_ptr<UInt8, qd::PtrDeleter> pixels; // null for a world over the caller's memory
    GWorldFlags pixelState = 0;                    // pixelsLocked and pixelsPurgeable
    bool purged = false;
    std::unique_ptr<qd::PictureRecorder, qd::RecorderDeleter> recorder;
};

namespace qd {

extern OpaqueGrafPtr* gPort;
void SetQDError(OSErr err);

inline UInt8 Hi(UInt16 v) {
    return UInt8(v >> 8);
}
inline UInt32 ColorPixel(const RGBColor& c) {
    return ARGBPixel(0xFF, Hi(c.red), Hi(c.green), Hi(c.blue));
}
inline RGBColor PixelColor(UInt32 p) {
    return RGBColor{UInt16(PixelRed(p) * 257), UInt16(PixelGreen(p) * 257), UInt16(PixelBlue(p) * 257)};
}

// Regions
void SetRegionRect(OpaqueRgnHandle& rgn, int left, int top, int right, int bottom);
void CombineRegions(const OpaqueRgnHandle& a, const OpaqueRgnHandle& b, RegionOp op, OpaqueRgnHandle& result);
Rect RegionBounds(const OpaqueRgnHandle& rgn);
bool RegionCoversRect(const OpaqueRgnHandle& rgn, const Rect& r);
void UnionOfRects(const std::vector<Rect>& rects, OpaqueRgnHandle& result);
// The band that holds row y, or null.
const Band* BandAt(const OpaqueRgnHandle& rgn, int y);
// Calls fn(y, x0, x1) for every piece of row y's span [x0, x1) inside the clip (null: no clip).
template <class Fn> void ClipSpan(const OpaqueRgnHandle* clip, int y, int x0, int x1, Fn&& fn) {
    if (x0 >= x1)
        return;
    if (clip == nullptr) {
        fn(y, x0, x1);
        return;
    }
    const Band* band = BandAt(*clip, y);
    if (band == nullptr)
        return;
    for (std::size_t i = 0; i + 1 < band->xs.size(); i += 2) {
        int a = std::max(x0, band->xs[i]);
        int b = std::min(x1, band->xs[i + 1]);
        if (a < b)
            fn(y, a, b);
    }
}

// Drawing targets. False when nothing can be drawn (no port, no pixels, or the pen hidden for pen drawing).
bool CurrentTarget(Target& target, bool penDrawing);
// Notes the area drawn into the picture being recorded.
void NoteDrawn(Target& target, const Rect& area);

// Paints the rectangle (clipped to the surface and the target's clip) with the paint.
void PaintArea(Target& target, const Rect& r, const Paint& paint);
// Paints row spans, each once: spans[i] covers row top + i from x0 to x1 (x0 >= x1: nothing).
struct RowSpan {
    int x0;
    int x1;
};
void PaintRows(Target& target, int top, const std::vector<RowSpan>& spans, const Paint& paint);
Paint PenPaint(const OpaqueGrafPtr& port);
Paint ErasePaint(const OpaqueGrafPtr& port);
Paint InvertPaint(const OpaqueGrafPtr& port);

// Shapes as regions of the pixels whose centres lie inside them (QDShapes.cpp). Arc angles are in degrees,
// clockwise from twelve o'clock; polygons are closed and filled by the even-odd rule. With `within`, only the
// rows (and for arcs the columns) inside it are made, so a shape far larger than the port costs no more than
// the port.
void OvalRegion(const Rect& r, OpaqueRgnHandle& rgn, const Rect* within = nullptr);
void RoundRectRegion(const Rect& r, int ovalWidth, int ovalHeight, OpaqueRgnHandle& rgn, const Rect* within = nullptr);
void ArcRegion(const Rect& r, int startAngle, int arcAngle, OpaqueRgnHandle& rgn, const Rect* within = nullptr);
void PolygonRegion(const std::vector<Point>& points, OpaqueRgnHandle& rgn, const Rect* within = nullptr);
void FrameOfShape(const OpaqueRgnHandle& outer, const OpaqueRgnHandle& inner, OpaqueRgnHandle& frame);
void PaintShape(Target& target, const OpaqueRgnHandle& shape, const Paint& paint);

// The copy engine under CopyBits, CopyDeepMask and DrawPicture. The clip (may be null) is in destination
// coordinates; the mask surface (may be null) is scaled from maskRect to dstRect like the source.
struct CopyJob {
    Surface src;
    Rect srcRect;
    Surface dst;
    Rect dstRect;
    SInt16 mode;
    const OpaqueRgnHandle* clip = nullptr;
    const Surface* mask = nullptr;
    Rect maskRect{};
    UInt32 bg = 0;      // background colour pixel, for transparent
    RGBColor opColor{}; // blend weight and pin limits
};
// False (nothing drawn) for a mode that is not supported.
bool RunCopy(const CopyJob& job);
bool CopyModeSupported(SInt16 mode);
// The surface of a bitmap (false for a null, purged or not 32-bit one).
bool SurfaceOf(const BitMap* bits, Surface& surface);

// Pictures: the opcodes both the recorder writes and the player reads by name.
constexpr UInt16 kOpClip = 0x0001;
constexpr UInt16 kOpVersion = 0x0011;
constexpr UInt16 kOpDefHilite = 0x001E;
constexpr UInt16 kOpBitsRect = 0x0090;
constexpr UInt16 kOpBitsRgn = 0x0091;
constexpr UInt16 kOpPackBitsRect = 0x0098;
constexpr UInt16 kOpPackBitsRgn = 0x0099;
constexpr UInt16 kOpDirectBitsRect = 0x009A;
constexpr UInt16 kOpDirectBitsRgn = 0x009B;
constexpr UInt16 kOpEnd = 0x00FF;
constexpr UInt16 kOpHeader = 0x0C00;
Surface RecorderSurface(PictureRecorder& recorder);
void RecorderNote(PictureRecorder& recorder, const Rect& area);

} // namespace qd
