// Placement and crop geometry. Ratios are computed in double precision unless a rule says single, and turned
// into 16-bit coordinates by truncation toward zero; lround is used where the rules say so.
#include "foundation/PlacementGeometry.h"

#include "foundation/Messages.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cmath>

// Destination pixels per source pixel. InsetRects sets it before each zoom, and the two DstBound
// functions read it to scale the inset; a direct call of InsetRectsFromWhere uses whatever was
// last stored.
Float32 gScaleFactor = 1.0f;

namespace {

// Truncation toward zero that stays defined for the infinities and not-a-numbers of zero-sized rectangles.
long long Trunc(double v) {
    // A not-a-number passes through clamp unchanged, and converting it to an integer is undefined,
    // so it is answered with 0 first. The limits lie inside the 64-bit range.
    if (std::isnan(v))
        return 0;
    return (long long)std::clamp(v, -4.0e18, 4.0e18);
}

// Keeps the low 16 bits, so results beyond the SInt16 range wrap rather than saturate: 40000
// becomes -25536. An infinity ends as 0, because 4.0e18 is a multiple of 65536.
SInt16 T16(double v) {
    return SInt16(Trunc(v));
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, where Trunc would give 2 and -2.
long Round(double v) {
    if (std::isnan(v))
        return 0;
    return std::lround(std::clamp(v, -4.0e18, 4.0e18));
}

int Width(const Rect& r) {
    return r.right - r.left;
}
int Height(const Rect& r) {
    return r.bottom - r.top;
}

// Whether the shape is relatively narrower than the container (Ws / Wc < Hs / Hc), compared exactly: percentages
// truncated to 16 bits call unequal shapes equal and overflow for large ones, and a fit chosen on the wrong side
// leaves the container.
bool NarrowerThan(SInt64 ws, SInt64 hs, SInt64 wc, SInt64 hc) {
    // Cross-multiplying avoids division and holds for positive container sides. A 300 by 400 shape
    // in a 200 by 200 container compares 60000 with 80000 and is narrower, so its height decides
    // the fit.
    return ws * hc < hs * wc;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Takes left before top, whereas Rect's own fields run top, left, bottom, right.
Rect Sized(int left, int top, int width, int height) {
    return Rect{SInt16(top), SInt16(left), SInt16(top + height), SInt16(left + width)};
}

} // namespace

// Answers 1 for landscape, 2 for portrait and 3 for equal sides, which includes an empty 0 by 0
// rectangle. The zoom functions branch on these values.
SInt16 GetRectOrientation(const Rect& r) {
    if (Height(r) < Width(r))
        return 1;
    if (Width(r) < Height(r))
        return 2;
    return 3;
}

// Finds the largest part of the source with the destination's proportions, measured from the
// source's own corner rather than in its coordinates. A 300 by 400 source for a 100 by 100
// destination keeps its width, crops to 300 by 300 and has 100 rows free: where 2 starts at 0,
// where 3 at 100, any other value at 50.
Rect CropAndResize(const Rect& source, const Rect& destination, SInt16 where) {
    const double ws = Width(source), hs = Height(source);
    const double wd = Width(destination), hd = Height(destination);
    int cropWidth, cropHeight, freeLength;
    const bool keepWidth = ws / wd < hs / hd; // the source is relatively taller
    if (keepWidth) {
        cropWidth = int(ws);
        cropHeight = T16((1.0 / (wd / hd)) * ws);
        freeLength = int(hs) - cropHeight;
    } else {
        // Computed as the product, which in double precision may come out one less than the source's height.
        cropHeight = T16((hs / hd) * hd);
        // Follows from the truncated cropHeight, not from hs, so the two sides keep their ratio.
        // With a 0 by 0 destination both products are not-a-number and the crop is empty.
        cropWidth = T16(cropHeight * (wd / hd));
        freeLength = int(ws) - cropWidth;
    }
    const int half = freeLength / 2;
    // An odd free length leaves one pixel beyond the region at the far end with where 3.
    const int offset = where == 2 ? 0 : where == 3 ? 2 * half : half;
    if (keepWidth)
        return Sized(0, offset, cropWidth, cropHeight);
    return Sized(offset, 0, cropWidth, cropHeight);
}

Rect CropAndResizeTop(const Rect& source, const Rect& destination) {
    return CropAndResize(source, destination, 2);
}

Rect CropAndResizeBottom(const Rect& source, const Rect& destination) {
    return CropAndResize(source, destination, 3);
}

// Scales the shape up or down until it touches the container on one axis, centres it and answers
// in the container's coordinates. A 100 by 100 shape in a 200 by 100 container keeps its size and
// starts 50 from the left edge.
Rect ResizeToFit(const Rect& container, const Rect& shape) {
    const double wc = Width(container), hc = Height(container);
    const double ws = Width(shape), hs = Height(shape);
    // Empty or inverted input would divide by zero below; it gets an empty rectangle at the
    // container's corner.
    if (wc <= 0 || hc <= 0 || ws <= 0 || hs <= 0)
        return Sized(container.left, container.top, 0, 0);
    int width, height;
    if (NarrowerThan(SInt64(ws), SInt64(hs), SInt64(wc), SInt64(hc))) {
        width = std::min(int(T16(ws * (hc / hs))), int(wc));
        height = int(hc);
    } else {
        width = int(wc);
        height = std::min(int(T16(hs * (wc / ws))), int(hc));
    }
    const int left = T16((wc - width) / 2.0);
    const int top = T16((hc - height) / 2.0);
    Rect r = Sized(left, top, width, height);
    // The centring above is relative to 0, so the container's own position is added last.
    OffsetRect(&r, container.left, container.top);
    return r;
}

// Unlike ResizeToFit, leaves a shape that already fits at its own size unless enlarge is set, and
// answers relative to the container's corner. In a 200 by 100 container, a 100 by 50 shape stays
// so at left 50, top 25; with enlarge it fills all 200 by 100.
Rect CalculateMaximumRect(const Rect& container, const Rect& shape, Boolean enlarge) {
    const int wa = Width(container), ha = Height(container);
    const int wb = Width(shape), hb = Height(shape);
    if (wa <= 0 || ha <= 0 || wb <= 0 || hb <= 0)
        return Sized(0, 0, 0, 0);
    int width = wb, height = hb;
    // Too wide only: a 400 by 50 shape in a 200 by 100 container becomes 200 by 25, with top 37
    // after truncation. The next test is its counterpart for a shape that is too high only.
    if (wa < wb && ha > hb) {
        width = wa;
        height = T16(hb * (double(wa) / wb));
    }
    if (wb < wa && ha < hb) {
        width = T16(wb * (double(ha) / hb));
        height = ha;
    }
    // A shape still larger than the container (one as wide but higher, say) is fitted too: a picture placed in a
    // print frame must never spill over it.
    if ((wa < wb && ha < hb) || enlarge || width > wa || height > ha) {
        // Starts again from the original sides wb and hb, not from the values set above, so
        // truncation does not add up.
        if (NarrowerThan(wb, hb, wa, ha)) {
            width = T16(wb * (double(ha) / hb));
            height = ha;
        } else {
            width = wa;
            height = T16(hb * (double(wa) / wb));
        }
    }
    width = std::min(width, wa);
    height = std::min(height, ha);
    const int left = T16((wa - width) / 2.0);
    const int top = T16((ha - height) / 2.0);
    return Sized(left, top, width, height);
}

Rect getCropRect(const Rect& image, SInt16 format, Float32 first, Float32 second, SInt16) {
    // The whole image comes back with its own coordinates; the other formats give a rectangle
    // starting at 0, 0.
    if (format == 1)
        return image;
    double p = second, q = first;
    if (format == 2) {
        p = 10;
        q = 8;
    } else if (format == 4) {
        p = 7;
        q = 5;
    }
    // The smaller number over the larger, so k is at most 1 and the long side times k gives the
    // short side, whichever way round the ratio was given.
    const double k = std::min(p, q) / std::max(p, q);
    const int w = Width(image), h = Height(image);
    int width, height;
    if (p > q) {
        width = w;
        height = T16(w * k);
    } else if (q > p) {
        width = h;
        height = T16(h * k);
    } else {
        width = height = std::min(w, h);
    }
    const bool cropLandscape = width > height;
    const bool imageLandscape = w > h;
    // Turns the crop to the image's orientation. A square image counts as not landscape: 600 by
    // 600 in format 4 first gives 600 by 428 and is swapped to 428 by 600.
    if (cropLandscape != imageLandscape)
        std::swap(width, height);
    return Sized(0, 0, width, height);
}

// Zoom

void InsetSrcBound_Compute(Point& inset, SInt16 amount, const Rect& source, const Rect& sourceBounds) {
    // A positive amount shrinks the source and keeps its current proportions; a negative one grows
    // it and follows those of the full bounds, towards which it is growing.
    const Rect& ratioOf = amount < 0 ? sourceBounds : source;
    const double r = double(Width(ratioOf)) / double(Height(ratioOf));
    switch (GetRectOrientation(sourceBounds)) {
    case 1:
        // The amount applies to the longer axis and the other is derived from the ratio; Point
        // lists v before h. With a ratio of 300 by 200, an amount of 30 gives h 30 and v 20.
        inset = Point{SInt16(Round(amount / r)), amount};
        break;
    case 2:
        inset = Point{amount, SInt16(Round(amount * r))};
        break;
    default:
        inset = Point{amount, amount};
        break;
    }
}

// Moves all four edges by the inset and stops each at its bound independently, so an edge that is
// held back gives nothing to the opposite one. The casts bring the int sums back to SInt16, as
// std::max and std::min need both arguments of one type.
void SrcBound_ComputeCenter(Rect& source, const Rect& sourceBounds, Point inset) {
    source.left = std::max(SInt16(source.left + inset.h), sourceBounds.left);
    source.top = std::max(SInt16(source.top + inset.v), sourceBounds.top);
    source.right = std::min(SInt16(source.right - inset.h), sourceBounds.right);
    source.bottom = std::min(SInt16(source.bottom - inset.v), sourceBounds.bottom);
}

// Used with where 2. When growth is stopped at the left or top bound, the opposite edge takes the
// inset a second time: with bounds 0 to 300, a source of 10 to 200 and an inset of -20, right goes
// to 220, left is held at 0 and right goes on to 240.
void SrcBound_ComputeTopOrLeft(Rect& source, const Rect& sourceBounds, Point inset) {
    source.right = std::min(SInt16(source.right - inset.h), sourceBounds.right);
    source.bottom = std::min(SInt16(source.bottom - inset.v), sourceBounds.bottom);
    source.left = SInt16(source.left + inset.h);
    if (source.left < sourceBounds.left) {
        source.left = sourceBounds.left;
        source.right = std::min(SInt16(source.right - inset.h), sourceBounds.right);
    }
    source.top = SInt16(source.top + inset.v);
    if (source.top < sourceBounds.top) {
        source.top = sourceBounds.top;
        source.bottom = std::min(SInt16(source.bottom - inset.v), sourceBounds.bottom);
    }
}

// The mirror image for where 3: left and top move first, and move again if right or bottom hits
// its bound. With bounds 0 to 300, a source of 100 to 290 and an inset of -20 ends as 60 to 300.
void SrcBound_ComputeBottomOrRight(Rect& source, const Rect& sourceBounds, Point inset) {
    source.left = std::max(SInt16(source.left + inset.h), sourceBounds.left);
    source.top = std::max(SInt16(source.top + inset.v), sourceBounds.top);
    source.right = SInt16(source.right - inset.h);
    if (source.right > sourceBounds.right) {
        source.right = sourceBounds.right;
        source.left = std::max(SInt16(source.left + inset.h), sourceBounds.left);
    }
    source.bottom = SInt16(source.bottom - inset.v);
    if (source.bottom > sourceBounds.bottom) {
        source.bottom = sourceBounds.bottom;
        source.top = std::max(SInt16(source.top + inset.v), sourceBounds.top);
    }
}

// Fills the destination bounds' width and centres the height that the source's proportions give. A
// 400 by 200 source in 400 by 400 bounds gets height 200, from 100 to 300. It must run after the
// source has been inset, since it measures the new source.
void DstBound_ComputeLandscape(const Rect& source, Rect& destination, const Rect& sourceBounds,
                               const Rect& destinationBounds, Point inset) {
    const Float32 r = Float32(Height(source)) / Float32(Width(source));
    const Float32 b = Float32(Width(destinationBounds)) * r;
    // A source without height would give an empty destination, so the old one is kept.
    if (b == 0.0f)
        return;
    destination.left = destinationBounds.left;
    destination.right = destinationBounds.right;
    destination.top = SInt16(destinationBounds.top + Round((Float32(Height(destinationBounds)) - b) / 2.0f));
    destination.bottom = SInt16(destination.top + Round(b));
    // Continuing that example with the full source shown, scale 1 and inset.v -20: g is (-20 +
    // 100) / 2 = 40 and gh is 40 / 0.5 = 80, so the result runs from 60 to 340 vertically and from
    // -80 to 480 horizontally.
    if (SameRect(source, sourceBounds)) {
        // The whole picture is shown: the destination grows by the zoom, scaled to the destination.
        const int g = int(Trunc(gScaleFactor * Float32(inset.v)) + (destination.top - destinationBounds.top)) / 2;
        const int gh = int(Round(g / r));
        destination.top = SInt16(destination.top - g);
        destination.bottom = SInt16(destination.bottom + g);
        destination.left = SInt16(destination.left - gh);
        destination.right = SInt16(destination.right + gh);
    }
}

// The same computation with the axes exchanged: the height is filled and the width centred. A 200
// by 400 source in 400 by 400 bounds runs from 100 to 300 horizontally.
void DstBound_ComputePortrait(const Rect& source, Rect& destination, const Rect& sourceBounds,
                              const Rect& destinationBounds, Point inset) {
    const Float32 r = Float32(Width(source)) / Float32(Height(source));
    const Float32 b = Float32(Height(destinationBounds)) * r;
    if (b == 0.0f)
        return;
    destination.top = destinationBounds.top;
    destination.bottom = destinationBounds.bottom;
    destination.left = SInt16(destinationBounds.left + Round((Float32(Width(destinationBounds)) - b) / 2.0f));
    destination.right = SInt16(destination.left + Round(b));
    if (SameRect(source, sourceBounds)) {
        const int g = int(Trunc(gScaleFactor * Float32(inset.h)) + (destination.left - destinationBounds.left)) / 2;
        const int gv = int(Round(g / r));
        destination.left = SInt16(destination.left - g);
        destination.right = SInt16(destination.right + g);
        destination.top = SInt16(destination.top - gv);
        destination.bottom = SInt16(destination.bottom + gv);
    }
}

namespace {

// At least 1 for positive sides whatever the orientation, so ratios can be compared directly only
// between rectangles of the same orientation. Zero sides must be ruled out first, as
// DestinationKind does.
Float32 LongToShort(const Rect& r) {
    const Float32 w = Float32(Width(r)), h = Float32(Height(r));
    return std::max(w, h) / std::min(w, h);
}

// 1 for the landscape computation, 2 for the portrait one, 0 when the proportions cannot be compared.
int DestinationKind(const Rect& sourceBounds, const Rect& destinationBounds) {
    if (Width(sourceBounds) == 0 || Height(sourceBounds) == 0 || Width(destinationBounds) == 0 ||
        Height(destinationBounds) == 0)
        return 0;
    const SInt16 os = GetRectOrientation(sourceBounds);
    const SInt16 od = GetRectOrientation(destinationBounds);
    const Float32 rs = LongToShort(sourceBounds);
    const Float32 rd = LongToShort(destinationBounds);
    if (os == 1 && od != 1)
        return 1; // wider in proportion
    if (os != 1 && od == 1)
        return 2; // taller
    // Between two landscapes the larger ratio is the wider shape: a 3:1 source in 2:1 bounds is
    // limited by width. For two portraits the larger ratio is the taller shape, hence the reversed
    // answers below.
    if (os == 1)  // both landscape
        return rs >= rd ? 1 : 2;
    if (os == 2 && od == 2)
        return rs >= rd ? 2 : 1;
    if (os == 3 && od == 2)
        return 1;
    return 2; // a portrait source in a square, or both square
}

} // namespace

// Insets the source first, then derives the destination from it. The bounds come by value, so they
// stay fixed even if a caller passes the rectangle being changed as its own bounds.
void InsetRectsFromWhere(Rect& source, Rect& destination, Rect sourceBounds, Rect destinationBounds, SInt16 amount,
                         SInt16 where) {
    Point inset;
    InsetSrcBound_Compute(inset, amount, source, sourceBounds);
    if (where == 2)
        SrcBound_ComputeTopOrLeft(source, sourceBounds, inset);
    else if (where == 3)
        SrcBound_ComputeBottomOrRight(source, sourceBounds, inset);
    else
        SrcBound_ComputeCenter(source, sourceBounds, inset);
    switch (DestinationKind(sourceBounds, destinationBounds)) {
    case 1:
        DstBound_ComputeLandscape(source, destination, sourceBounds, destinationBounds, inset);
        break;
    case 2:
        DstBound_ComputePortrait(source, destination, sourceBounds, destinationBounds, inset);
        break;
    default:
        // Reached when either bounds rectangle has a zero side; the source has been inset by then,
        // but the destination stays as it was.
        DisplayNormalMessage("Should never be here - InsetRectsFromWhere");
        break;
    }
}

void InsetRects(Rect& source, Rect& destination, const Rect& sourceBounds, const Rect& destinationBounds, SInt16 amount,
                SInt16 where) {
    // Must be taken before the source is inset. A destination 600 wide showing 300 source pixels
    // gives 2, so an inset of -20 counts as -40 destination pixels.
    gScaleFactor = Float32(Width(destination)) / Float32(Width(source));
    InsetRectsFromWhere(source, destination, sourceBounds, destinationBounds, amount, where);
}

// Shift

namespace {

// One axis of the shift: the source edge s with its length, the free length f of the bounds, the shift d;
// moves the source and answers how far the destination moves.
int ShiftAxis(SInt16& start, SInt16& end, int freeLength, int shift, Float32 scale) {
    // Both tests use the starting position, because moveSourceTo changes start. The source moves
    // against the shift, and positions are measured from 0.
    const int original = start;
    const bool beyondFar = original - shift > freeLength;
    const bool beyondNear = original - shift < 0;
    int moved = 0;
    auto moveSourceTo = [&](int to) {
        // Taken once before start changes, so both edges move equally and the source keeps its
        // length.
        const int by = to - start;
        start = SInt16(start + by);
        end = SInt16(end + by);
    };
    if (beyondFar) {
        // The part of the shift that the source cannot absorb moves the destination instead. With
        // start 10, free length 20 and shift -15, the source goes to 20 and uses 10, leaving -5
        // times the scale. This must be computed before the move, as it reads start.
        moved += int(Trunc((freeLength + shift - start) * scale));
        moveSourceTo(freeLength);
    }
    if (beyondNear) {
        // At the near end, start 10 and shift 15 bring the source to 0 and leave 5 times the scale
        // for the destination.
        moved += int(Trunc((shift - start) * scale));
        moveSourceTo(0);
    }
    // Within the free length the source absorbs the whole shift and the destination stays still.
    if (!beyondFar && !beyondNear)
        moveSourceTo(start - shift);
    return moved;
}

} // namespace

void OffsetRects(Rect& source, Rect& destination, const Rect& sourceBounds, const Rect& destinationBounds,
                 Point shift) {
    // One scale, taken from the widths, serves both axes, so the rectangles are expected to share
    // their proportions.
    const Float32 x = Float32(Width(destination)) / Float32(Width(source));
    const int dh = ShiftAxis(source.left, source.right, Width(sourceBounds) - Width(source), shift.h, x);
    const int dv = ShiftAxis(source.top, source.bottom, Height(sourceBounds) - Height(source), shift.v, x);
    OffsetRect(&destination, SInt16(dh), SInt16(dv));

    // Held inside its bounds, each edge taking the matching source edge with it.
    const Rect& db = destinationBounds;
    // The left and top edges are held in two steps, first to 0 here and then to the bound further
    // down. With scale 1, bound 5, destination.left 3 and source.left 20, the source goes to 17
    // and then to 22, a net 2 for the 2 pixels cut off.
    if (destination.left < db.left) {
        source.left = T16(source.left - destination.left / x);
        destination.left = 0;
    }
    if (destination.top < db.top) {
        source.top = T16(source.top - destination.top / x);
        destination.top = 0;
    }
    if (destination.right > db.right) {
        // The overhang is divided by the scale to become source pixels: 20 beyond the bound at
        // scale 2 takes 10 off the source, so the visible part keeps its magnification.
        source.right = T16(source.right - (destination.right - db.right) / x);
        destination.right = db.right;
    }
    if (destination.bottom > db.bottom) {
        source.bottom = T16(source.bottom - (destination.bottom - db.bottom) / x);
        destination.bottom = db.bottom;
    }
    // Completes the left edge when its bound is greater than 0; with a bound of 0 the earlier step
    // has already settled it.
    if (destination.left < db.left) {
        source.left = T16(source.left + (db.left - destination.left) / x);
        destination.left = db.left;
    }
    if (destination.top < db.top) {
        source.top = T16(source.top + (db.top - destination.top) / x);
        destination.top = db.top;
    }
}
