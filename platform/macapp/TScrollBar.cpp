/*
 * Implements a scroll bar and a slider that turn mouse positions into control values and back.
 * ValueAt and PositionOf do the conversion for both, over the room the thumb can travel, which is
 * the track less the thumb's own length. A press is tracked until the button goes up; while it
 * lasts, value changes run the control action and an update, and a choice is reported once at the
 * end if the value differs from the one before the press.
 */
#include "platform/macapp/TScrollBar.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TViewServer.h"

#include <algorithm>

namespace {

const RGBColor kThumbGrey{0xC000, 0xC000, 0xC000};

// The value for a position in [0, room] of a range, rounded to the nearest.
long ValueAt(long position, long room, long minimum, long maximum) {
    // An empty range or a thumb that fills its track gives the minimum, and the division below
    // never sees a zero room.
    if (room <= 0 || maximum <= minimum)
        return minimum;
    position = std::clamp(position, 0L, room);
    const long long span = (long long)maximum - minimum;
    // Adding half the room rounds to the nearest value: with room 50 and a range of 0 to 10,
    // position 12 gives 145 / 50 = 2 and position 13 gives 155 / 50 = 3.
    return long(minimum + (position * span + room / 2) / room);
}

// The position in [0, room] of a value of the range.
long PositionOf(long value, long room, long minimum, long maximum) {
    if (room <= 0 || maximum <= minimum)
        return 0;
    const long long span = (long long)maximum - minimum;
    // This one rounds down: value 3 of 0 to 10 in a room of 45 lies at 135 / 10 = 13. ValueAt
    // turns 13 back into 3.
    return long(((long long)value - minimum) * room / span);
}

// Builds the triangle from parallel lines, one pixel apart, whose half-length grows from 0 when it
// points to the start and shrinks to 0 otherwise. A 16 by 16 box gives 6 lines with half-lengths 0
// to 5.
void DrawTriangle(const CRect_AC& r, bool vertical, bool towardsStart) {
    const SInt16 size = SInt16(std::max<int>(std::min(r.GetWidth(), r.GetHeight()) / 2 - 2, 1));
    const SInt16 ch = SInt16((r.left + r.right) / 2);
    const SInt16 cv = SInt16((r.top + r.bottom) / 2);
    for (SInt16 i = 0; i < size; ++i) {
        const SInt16 half = towardsStart ? i : SInt16(size - 1 - i);
        if (vertical) {
            MoveTo(SInt16(ch - half), SInt16(cv - size / 2 + i));
            LineTo(SInt16(ch + half), SInt16(cv - size / 2 + i));
        } else {
            MoveTo(SInt16(ch - size / 2 + i), SInt16(cv - half));
            LineTo(SInt16(ch - size / 2 + i), SInt16(cv + half));
        }
    }
}

} // namespace

// TScrollBar

TScrollBar::TScrollBar() {
    SetDefChoice(mControlHit);
}

void TScrollBar::ReadFields(CViewFields_AC& fields) {
    TCtlMgr::ReadFields(fields);
    const long arrowStep = fields.GetInteger("arrowStep", fArrowStep);
    const long pageStep = fields.GetInteger("pageStep", fPageStep);
    if (arrowStep < 1 || pageStep < 1)
        fields.Fail("\"arrowStep\" and \"pageStep\" must be 1 or more");
    SetSteps(arrowStep, pageStep);
}

void TScrollBar::SetSteps(long arrowStep, long pageStep) {
    fArrowStep = std::max(arrowStep, 1L);
    fPageStep = std::max(pageStep, 1L);
}

bool TScrollBar::IsVertical() const {
    // A square bar counts as vertical here, while a square slider counts as horizontal.
    return GetSize().v >= GetSize().h;
}

long TScrollBar::TrackStart() const {
    const CLongPoint_AC size = GetSize();
    const long along = IsVertical() ? size.v : size.h;
    const long across = IsVertical() ? size.h : size.v;
    // The arrow boxes are square until the bar is too short for two of them, then each takes half.
    // A 16 by 100 bar has arrows of 16 and a track of 68; a 16 by 20 bar has arrows of 10 and no
    // track.
    return std::min(across, along / 2);
}

long TScrollBar::TrackLength() const {
    const long along = IsVertical() ? GetSize().v : GetSize().h;
    return std::max(along - 2 * TrackStart(), 0L);
}

long TScrollBar::ThumbLength() const {
    const long across = IsVertical() ? GetSize().h : GetSize().v;
    return std::min(across, TrackLength());
}

CLongRect_AC TScrollBar::GetThumbRect() const {
    // The empty rectangle means there is no thumb; FindPart and Draw both test for it.
    if (GetMaximum() <= GetMinimum() || TrackLength() == 0)
        return CLongRect_AC();
    const long room = TrackLength() - ThumbLength();
    const long start = TrackStart() + PositionOf(GetValue(), room, GetMinimum(), GetMaximum());
    const CLongPoint_AC size = GetSize();
    return IsVertical() ? CLongRect_AC(0, start, size.h, start + ThumbLength())
                        : CLongRect_AC(start, 0, start + ThumbLength(), size.v);
}

// The inverse of the placing in GetThumbRect. The start may lie outside the track, as when the
// mouse is dragged past an end, since ValueAt clamps it.
long TScrollBar::ValueAtThumbStart(long start) const {
    return ValueAt(start - TrackStart(), TrackLength() - ThumbLength(), GetMinimum(), GetMaximum());
}

SInt16 TScrollBar::FindPart(const CLongPoint_AC& point) const {
    CLongRect_AC extent;
    GetExtent(extent);
    if (!extent.Contains(point))
        return kControlNoPart;
    const long along = Along(point);
    const long length = IsVertical() ? GetSize().v : GetSize().h;
    if (along < TrackStart())
        return kControlUpButtonPart;
    if (along >= length - TrackStart())
        return kControlDownButtonPart;
    const CLongRect_AC thumb = GetThumbRect();
    // The arrows were tested before this, so they are still found when there is no thumb.
    if (thumb.IsEmpty())
        return kControlNoPart;
    const long thumbStart = IsVertical() ? thumb.top : thumb.left;
    if (along < thumbStart)
        return kControlPageUpPart;
    if (along >= thumbStart + ThumbLength())
        return kControlPageDownPart;
    return kControlIndicatorPart;
}

void TScrollBar::Step(SInt16 part) {
    switch (part) {
    case kControlUpButtonPart:
        SetValue(GetValue() - fArrowStep, true);
        break;
    case kControlDownButtonPart:
        SetValue(GetValue() + fArrowStep, true);
        break;
    case kControlPageUpPart:
        SetValue(GetValue() - fPageStep, true);
        break;
    case kControlPageDownPart:
        SetValue(GetValue() + fPageStep, true);
        break;
    // The thumb has no step of its own; TrackScrollBar sets its value from the mouse.
    default:
        break;
    }
}

void TScrollBar::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree() || GetMaximum() <= GetMinimum())
        return;
    const SInt16 part = FindPart(theMouse);
    if (part == kControlNoPart)
        return;
    // The action may do away with the bar while it is tracked, so self is tested before the value
    // is read again.
    CHandlerRef_AC<TScrollBar> self(this);
    const long before = GetValue();
    TrackScrollBar(part);
    if (self && GetValue() != before)
        DoChoice(GetDefChoice(), event);
}

void TScrollBar::TrackScrollBar(SInt16 part) {
    CHandlerRef_AC<TScrollBar> self(this);
    auto act = [&] {
        DoControlAction(part);
        if (self)
            Update();
    };
    if (part == kControlIndicatorPart) {
        const CLongRect_AC thumb = GetThumbRect();
        // The distance from the thumb's start to the mouse is kept during the drag, so the thumb
        // does not jump. Grabbed at 45 with its start at 40, it starts at 55 once the mouse is at
        // 60.
        const long grab = Along(GetMouseLocation()) - (IsVertical() ? thumb.top : thumb.left);
        auto follow = [&] {
            const long value = ValueAtThumbStart(Along(GetMouseLocation()) - grab);
            if (value != GetValue()) {
                SetValue(value, true);
                act();
            }
        };
        while (self && WaitMouseUp()) {
            TrackingPause();
            if (self)
                follow();
        }
        // Takes in any movement between the last pass of the loop and the release.
        if (self)
            follow();
        return;
    }
    // The first step comes at once, so even a short click moves the value.
    Step(part);
    act();
    UInt32 held = 0;
    UInt32 next = kRepeatDelay;
    while (self && WaitMouseUp()) {
        TrackingPause();
        // Time is counted in passes of this loop, one pause each. The first repeat comes on pass
        // kRepeatDelay and later ones are due kRepeatTicks passes apart.
        if (!self || ++held < next)
            continue;
        next = held + kRepeatTicks;
        // Steps only while the mouse is over the part first pressed. Paging therefore halts when
        // the thumb arrives under the mouse, and repeating resumes if the mouse comes back to the
        // part.
        if (FindPart(GetMouseLocation()) == part) {
            Step(part);
            act();
        }
    }
}

void TScrollBar::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    FrameRect(&r);
    const bool vertical = IsVertical();
    const long arrow = TrackStart();
    const CLongRect_AC first =
        vertical ? CLongRect_AC(0, 0, extent.right, arrow) : CLongRect_AC(0, 0, arrow, extent.bottom);
    const CLongRect_AC last = vertical ? CLongRect_AC(0, extent.bottom - arrow, extent.right, extent.bottom)
                                       : CLongRect_AC(extent.right - arrow, 0, extent.right, extent.bottom);
    for (int end = 0; end < 2; ++end) {
        CRect_AC ar = ViewToQD(end == 0 ? first : last);
        FrameRect(&ar);
        DrawTriangle(ar, vertical, end == 0);
    }
    const CLongRect_AC thumb = GetThumbRect();
    // A dimmed bar keeps its frame and arrows but shows no thumb.
    if (!thumb.IsEmpty() && IsEnabledInTree()) {
        CRect_AC t = ViewToQD(thumb);
        RGBForeColor(&kThumbGrey);
        PaintRect(&t);
        ForeColor(blackColor);
        FrameRect(&t);
    }
}

// TSlider

TSlider::TSlider() {
    SetDefChoice(mControlHit);
}

bool TSlider::IsVertical() const {
    return GetSize().v > GetSize().h;
}

CLongRect_AC TSlider::GetThumbRect() const {
    const CLongPoint_AC size = GetSize();
    const long length = IsVertical() ? size.v : size.h;
    const long thumb = std::min(kThumbSize, length);
    // An empty range puts the thumb at the start instead of hiding it. Limiting the thumb to the
    // slider's length keeps the room from going below 0.
    const long start = PositionOf(GetValue(), length - thumb, GetMinimum(), GetMaximum());
    return IsVertical() ? CLongRect_AC(0, start, size.h, start + thumb) : CLongRect_AC(start, 0, start + thumb, size.v);
}

long TSlider::ValueAtPoint(const CLongPoint_AC& point) const {
    const CLongPoint_AC size = GetSize();
    const long length = IsVertical() ? size.v : size.h;
    const long thumb = std::min(kThumbSize, length);
    // The thumb's middle goes under the point.
    const long start = (IsVertical() ? point.v : point.h) - thumb / 2;
    // Points within half a thumb of either end are clamped to the minimum or maximum.
    return ValueAt(start, length - thumb, GetMinimum(), GetMaximum());
}

void TSlider::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree() || GetMaximum() <= GetMinimum())
        return;
    CHandlerRef_AC<TSlider> self(this);
    const long before = GetValue();
    auto follow = [&](const CLongPoint_AC& where) {
        const long value = ValueAtPoint(where);
        if (value == GetValue())
            return;
        SetValue(value, true);
        DoControlAction(kControlIndicatorPart);
        if (self)
            Update();
    };
    // The press itself moves the thumb under the mouse, with no grab distance as in the scroll
    // bar.
    follow(theMouse);
    while (self && WaitMouseUp()) {
        TrackingPause();
        if (self)
            follow(GetMouseLocation());
    }
    if (!self)
        return;
    follow(GetMouseLocation());
    if (self && GetValue() != before)
        DoChoice(GetDefChoice(), event);
}

void TSlider::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    ApplyDimmedColor();
    const bool vertical = IsVertical();
    // A groove 3 pixels thick about the middle: a slider 20 wide has it from 9 to 12.
    CLongRect_AC track = vertical ? CLongRect_AC(extent.right / 2 - 1, 0, extent.right / 2 + 2, extent.bottom)
                                  : CLongRect_AC(0, extent.bottom / 2 - 1, extent.right, extent.bottom / 2 + 2);
    CRect_AC tr = ViewToQD(track);
    FrameRect(&tr);
    CRect_AC thumb = ViewToQD(GetThumbRect());
    // The grey fill covers the groove behind the thumb; in a dimmed slider only the thumb's frame
    // is drawn and the groove shows through.
    if (IsEnabledInTree()) {
        RGBForeColor(&kThumbGrey);
        PaintRect(&thumb);
        ForeColor(blackColor);
    }
    FrameRect(&thumb);
}

MA_DEFINE_CLASS(TScrollBar)
MA_DEFINE_CLASS(TSlider)
