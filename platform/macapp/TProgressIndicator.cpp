/*
 * Draws a progress bar and a dot circling an edge, both moved on by idle calls. DoIdle calls
 * Animate, which advances fStep and forces a redraw, and Draw works out the picture from fStep
 * alone. Switching the mode or starting and stopping also changes the idle frequency, so a view at
 * rest asks for the longest idle time.
 */
#include "platform/macapp/TProgressIndicator.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TViewServer.h"

#include <algorithm>

TProgressIndicator::TProgressIndicator() = default;

void TProgressIndicator::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    fMaxValue = std::max<long>(fields.GetInteger("maximum", fMaxValue), 0);
    // The maximum is settled first and is at least 0, because std::clamp needs a lower bound no
    // greater than the upper one.
    fValue = std::clamp<long>(fields.GetInteger("value", fValue), 0, fMaxValue);
    SetDeterminate(fields.GetBoolean("determinate", fDeterminate), false);
}

void TProgressIndicator::SetValue(long value, bool redraw) {
    value = std::clamp<long>(value, 0, std::max<long>(fMaxValue, 0));
    if (value == fValue)
        return;
    fValue = value;
    if (redraw)
        ForceRedraw();
}

void TProgressIndicator::SetMaxValue(long maxValue, bool redraw) {
    fMaxValue = std::max<long>(maxValue, 0);
    // Lowering the maximum pulls the value down with it; raising it leaves the value alone.
    fValue = std::min(fValue, fMaxValue);
    if (redraw)
        ForceRedraw();
}

void TProgressIndicator::SetDeterminate(bool determinate, bool redraw) {
    fDeterminate = determinate;
    SetIdleFreq(determinate ? kMaxIdleTime : kAnimationTicks);
    if (redraw)
        ForceRedraw();
}

void TProgressIndicator::Animate() {
    if (fDeterminate)
        return;
    ++fStep;
    ForceRedraw();
}

bool TProgressIndicator::DoIdle(IdlePhase) {
    Animate();
    return !fDeterminate;
}

void TProgressIndicator::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    FrameRect(&r);
    CRect_AC inner = r;
    inner.Inset(1, 1);
    if (inner.IsEmpty())
        return;
    if (fDeterminate) {
        if (fMaxValue <= 0 || fValue <= 0)
            return;
        CRect_AC filled = inner;
        // The product is taken before the division to keep the fraction: 98 pixels at 25 of 100
        // fill 98 * 25 / 100 = 24.
        filled.right = SInt16(inner.left + long(inner.GetWidth()) * fValue / fMaxValue);
        PaintRect(&filled);
        return;
    }
    // Stripes 8 pixels wide every 16, moved 2 pixels per step.
    const SInt16 offset = SInt16((fStep * 2) % 16);
    // Starting up to 16 pixels left of the bar lets a stripe slide in at the edge. At step 5 the
    // offset is 10, so the first stripe runs from left - 6 to left + 2 and is clipped to 2 pixels.
    for (SInt16 h = SInt16(inner.left - 16 + offset); h < inner.right; h = SInt16(h + 16)) {
        CRect_AC stripe(std::max(h, inner.left), inner.top, std::min<SInt16>(SInt16(h + 8), inner.right), inner.bottom);
        if (!stripe.IsEmpty())
            PaintRect(&stripe);
    }
}

void TChasingArrows::StartAnimation() {
    fAnimating = true;
    SetIdleFreq(kAnimationTicks);
}

void TChasingArrows::StopAnimation() {
    // fStep is kept, so a later start goes on from the same place.
    fAnimating = false;
    SetIdleFreq(kMaxIdleTime);
}

void TChasingArrows::Animate() {
    if (!fAnimating)
        return;
    fStep = (fStep + 1) % 8;
    ForceRedraw();
}

bool TChasingArrows::DoIdle(IdlePhase) {
    Animate();
    return fAnimating;
}

void TChasingArrows::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    if (r.IsEmpty())
        return;
    // A dot that goes round the edge in eight steps.
    const SInt16 w = r.GetWidth(), hgt = r.GetHeight();
    // Column and row on a 3 by 3 grid without its centre, clockwise from the top middle. fStep
    // indexes it, which is why Animate wraps at 8.
    static constexpr int kAt[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    // The dot is 3 pixels wide, so columns 0, 1 and 2 of a 16-pixel view start at 0, 6 and 13.
    const SInt16 h = SInt16(r.left + kAt[fStep][0] * (w - 3) / 2);
    const SInt16 v = SInt16(r.top + kAt[fStep][1] * (hgt - 3) / 2);
    CRect_AC dot(h, v, SInt16(h + 3), SInt16(v + 3));
    PaintRect(&dot);
}

MA_DEFINE_CLASS(TProgressIndicator)
MA_DEFINE_CLASS(TChasingArrows)
