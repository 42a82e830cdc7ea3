/*
 * Maps a drawing kept in Fixed real coordinates to whole view pixels by adding an origin and
 * multiplying by a scale for each axis; the way back divides and then subtracts. The frame is the
 * stored real size put through the same mapping, so a change of size or zoom has to adjust it. A
 * click runs from DoMouseCommand through CanZoom to DoZoom, which plays the animation, sets the
 * new scale and scrolls. Each scale is worked out from the base scale saved at the first zoom, so
 * rounding does not build up over repeated steps.
 */
#include "station/editor/TScalableView.h"

#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/FixMath.h"

#include <cmath>

MA_DEFINE_CLASS(TScalableView)

namespace {

constexpr long kZoomLimitSmall = 16;
constexpr long kZoomLimitLarge = 0x3fff;
constexpr short kZoomFrames = 10;
constexpr SInt16 kXorPenMode = 10;
constexpr long kDefaultRealSide = 1000;

// Rounds to the nearest Fixed: 1.25 becomes 81920.
Fixed toFixed(double value) {
    return Fixed(std::lround(value * 65536.0));
}

bool optionKeyDown() {
    return (GetCurrentKeyModifiers() & optionKey) != 0;
}

} // namespace

TScalableView::TScalableView() = default;

// Steps up add a quarter of the base each, steps down take off a tenth: level 4 doubles the scale,
// -5 halves it and -8 leaves a fifth. Level -10 would divide by zero, so callers must stay within
// the limits that DoZoom keeps.
Fixed TScalableView::ScaleForLevel(Fixed base, SInt16 level) {
    if (level > 0)
        return FixMul(base, toFixed(1.0 + 0.25 * level));
    if (level < 0)
        return FixDiv(base, toFixed(1.0 / (1.0 + 0.1 * level)));
    return base;
}

// Answers zero rather than the stored size, which GetStoredRealSize gives.
void TScalableView::GetRealSize(CLongPoint_AC& size) {
    size = CLongPoint_AC(0, 0);
}

void TScalableView::SetRealSize(CLongPoint_AC const& size) {
    if (size == fRealSize)
        return;
    fRealSize = size;
    RealSizeChanged();
}

void TScalableView::RealSizeChanged() {
    AdjustFrame();
}

void TScalableView::ZoomFactorChanged() {
    AdjustFrame();
    ForceRedraw();
}

// The conversions use fScale and not this factor, so setting it adjusts the frame and redraws
// without changing the scale.
void TScalableView::SetZoomFactor(long factor) {
    if (factor == fZoomFactor)
        return;
    fZoomFactor = factor;
    ZoomFactorChanged();
}

float TScalableView::GetScalingFactor() const {
    return float(fScale.h) / 65536.0f;
}

// Both sides must pass: one side below 16 stops zooming out, one above 16383 stops zooming in.
bool TScalableView::CanZoom(bool out) const {
    const CLongPoint_AC size = GetSize();
    if (out)
        return size.h >= kZoomLimitSmall && size.v >= kZoomLimitSmall;
    return size.h <= kZoomLimitLarge && size.v <= kZoomLimitLarge;
}

// With the origin at 0 and a scale of 1.25, a real 72.0 becomes pixel 90. The fraction of a pixel
// is lost, so converting back need not give the exact starting value.
void TScalableView::Real2ViewPt(CLongPoint_AC& point) const {
    point.h = Fix2Long(FixMul(Fixed(point.h + fOrigin.h), Fixed(fScale.h)));
    point.v = Fix2Long(FixMul(Fixed(point.v + fOrigin.v), Fixed(fScale.v)));
}

void TScalableView::View2RealPt(CLongPoint_AC& point) const {
    point.h = FixDiv(Long2Fix(SInt32(point.h)), Fixed(fScale.h)) - fOrigin.h;
    point.v = FixDiv(Long2Fix(SInt32(point.v)), Fixed(fScale.v)) - fOrigin.v;
}

void TScalableView::Real2ViewRect(CLongRect_AC& rect) const {
    CLongPoint_AC topLeft(rect.left, rect.top), bottomRight(rect.right, rect.bottom);
    Real2ViewPt(topLeft);
    Real2ViewPt(bottomRight);
    rect = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
}

void TScalableView::View2RealRect(CLongRect_AC& rect) const {
    CLongPoint_AC topLeft(rect.left, rect.top), bottomRight(rect.right, rect.bottom);
    View2RealPt(topLeft);
    View2RealPt(bottomRight);
    rect = CLongRect_AC(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
}

// A size has no position, so the origin is left out here, unlike in View2RealPt.
void TScalableView::View2RealSize(CLongPoint_AC& size) const {
    size.h = FixDiv(Long2Fix(SInt32(size.h)), Fixed(fScale.h));
    size.v = FixDiv(Long2Fix(SInt32(size.v)), Fixed(fScale.v));
}

void TScalableView::Real2UserSize(CLongPoint_AC& size) const {
    size.h = FixMul(Fixed(size.h), Fixed(fScale.h));
    size.v = FixMul(Fixed(size.v), Fixed(fScale.v));
}

void TScalableView::FrameVRect(CLongRect_AC const& rect) const {
    CLongRect_AC view = rect;
    Real2ViewRect(view);
    const CRect_AC qd = ViewToQD(view);
    FrameRect(&qd);
}

void TScalableView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    fRealSize = CLongPoint_AC(Long2Fix(kDefaultRealSide), Long2Fix(kDefaultRealSide));
    fZoomFactor = Long2Fix(1);
}

void TScalableView::Activate(bool activating) {
    TView::Activate(activating);
}

void TScalableView::CalcMinFrame(CLongRect_AC& minFrame) {
    CLongPoint_AC corner = fRealSize;
    Real2ViewPt(corner);
    minFrame = CLongRect_AC(0, 0, corner.h, corner.v);
}

// The left and top come from TView; only the far edges are replaced. At real size one point
// becomes one unit, without scale or origin.
void TScalableView::GetPrintExtent(CLongRect_AC& printExtent) const {
    TView::GetPrintExtent(printExtent);
    CLongPoint_AC size = fRealSize;
    if (fPrintAtRealSize) {
        size.h = Fix2Long(Fixed(size.h));
        size.v = Fix2Long(Fixed(size.v));
    } else {
        Real2ViewPt(size);
    }
    printExtent.right = printExtent.left + size.h;
    printExtent.bottom = printExtent.top + size.v;
}

void TScalableView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    // Without an event the keyboard is asked directly, as GetCursorID does, so cursor and click
    // agree on the direction.
    const bool out = event != nullptr ? event->IsOptionKeyPressed() : optionKeyDown();
    if (CanZoom(out))
        DoZoom(out, theMouse);
}

SInt16 TScalableView::GetCursorID() {
    const bool out = optionKeyDown();
    if (!CanZoom(out))
        return kNoZoomCursor;
    return out ? kZoomOutCursor : kZoomInCursor;
}

// Moves one level and brings the clicked point to the middle. At either end of the range it beeps
// and changes nothing.
void TScalableView::DoZoom(bool out, CLongPoint_AC point) {
    if ((out && fZoomLevel <= kMinZoomLevel) || (!out && fZoomLevel >= kMaxZoomLevel)) {
        SysBeep(1);
        return;
    }
    // The animation, the visible size and the real point all belong to the old scale, so they must
    // be dealt with before fScale changes. Afterwards the same view point would mean another place
    // in the drawing.
    ZoomAnimate(point, out);
    CLongRect_AC visible;
    GetVisibleExtent(visible);
    const CLongPoint_AC visibleSize = visible.GetSize();
    CLongPoint_AC real = point;
    View2RealPt(real);
    // SetScale may have been called since creation, so the base is taken at the first zoom, and
    // once only; later returns to level 0 keep it.
    if (fZoomLevel == 0 && fFirstZoomPending) {
        fBaseScale = fScale;
        fFirstZoomPending = false;
    }
    fZoomLevel = SInt16(fZoomLevel + (out ? -1 : 1));
    fScale.h = ScaleForLevel(Fixed(fBaseScale.h), fZoomLevel);
    fScale.v = ScaleForLevel(Fixed(fBaseScale.v), fZoomLevel);
    ZoomFactorChanged();
    // The clicked point in the middle of what can be seen.
    Real2ViewPt(real);
    // The far edges are built from the near ones plus the size, so an odd size is not cut by the
    // halving: 401 around 500 gives 300 to 701.
    const CLongRect_AC centred(real.h - visibleSize.h / 2, real.v - visibleSize.v / 2,
                               real.h - visibleSize.h / 2 + visibleSize.h, real.v - visibleSize.v / 2 + visibleSize.v);
    RevealRect(centred, visibleSize, false);
}

void TScalableView::ZoomAnimate(CLongPoint_AC point, bool out) {
    if (!Focus())
        return;
    CLongRect_AC visible;
    GetVisibleExtent(visible);
    PenState saved;
    GetPenState(&saved);
    PenMode(kXorPenMode);
    ZoomRect(ViewToQDPt(point), ViewToQD(visible), out, kZoomFrames);
    SetPenState(&saved);
}

// The rectangle's distance from the centre is divided by a changing number. Zooming in counts down
// from 10 to 1, so it grows to full size; zooming out counts up, so it shrinks. An edge 200 from
// the centre starts at 20 when zooming in.
void TScalableView::ZoomRect(CPoint_AC centre, CRect_AC rect, bool out, short count) {
    if (count <= 0)
        return;
    short divisor = out ? 1 : count;
    CRect_AC previous;
    bool havePrevious = false;
    for (short frame = 0; frame < count; ++frame) {
        const CRect_AC next(SInt16(centre.h + (rect.left - centre.h) / divisor),
                            SInt16(centre.v + (rect.top - centre.v) / divisor),
                            SInt16(centre.h + (rect.right - centre.h) / divisor),
                            SInt16(centre.v + (rect.bottom - centre.v) / divisor));
        // The new frame is drawn before the old one goes, so a rectangle stays on screen between
        // steps. The pen must be in exclusive-or mode, which ZoomAnimate sets.
        FrameRect(&next);
        if (havePrevious)
            FrameRect(&previous); // drawn a second time in exclusive-or: gone
        previous = next;
        havePrevious = true;
        UInt32 ticks = 0;
        Delay(1, &ticks);
        divisor = short(divisor + (out ? 1 : -1));
        if (divisor < 1)
            divisor = 1;
    }
    // The last frame has no successor to remove it.
    if (havePrevious)
        FrameRect(&previous);
}
