// Scroll bars and sliders: controls with a value in a range that the operator sets with the mouse. Each lies
// along its longer side (vertical when it is at least as high as wide). A press tracks the part under the mouse
// until the release, calling DoControlAction with that part each time the value may change; a value that changed
// is reported as mControlHit at the release.
//
// TScrollBar has an arrow at each end (a square of its short side), the track between them and a thumb (a square)
// in the track: an arrow moves the value by the arrow step, the track beside the thumb by the page step, at the
// press and then every kRepeatTicks after kRepeatDelay while the mouse stays in that part; the thumb follows the
// mouse. TSlider has the thumb alone on its track: a press puts the thumb's middle under the mouse and the thumb
// follows it.
#pragma once

#include "platform/macapp/TControl.h"

class TScrollBar : public TCtlMgr {
public:
    TScrollBar();
    TScrollBar(const TScrollBar&) = default;
    TScrollBar* Clone() const override { return new TScrollBar(*this); }
    // "arrowStep" and "pageStep" besides the value range.
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // Follows the mouse on the part pressed until the release.
    virtual void TrackScrollBar(SInt16 part);

    bool IsVertical() const;
    // The part under the point (view coordinates): an arrow, the track before or after the thumb, the thumb, or
    // kControlNoPart. A scroll bar whose range holds one value has no thumb and no track parts.
    SInt16 FindPart(const CLongPoint_AC& point) const;
    // The thumb's rectangle, empty when the range holds one value.
    CLongRect_AC GetThumbRect() const;
    long GetArrowStep() const { return fArrowStep; }
    long GetPageStep() const { return fPageStep; }
    void SetSteps(long arrowStep, long pageStep);

    static constexpr UInt32 kRepeatDelay = 12;
    static constexpr UInt32 kRepeatTicks = 3;

private:
    // The track's start and length along the bar, and the room the thumb moves in.
    long TrackStart() const;
    long TrackLength() const;
    long ThumbLength() const;
    long Along(const CLongPoint_AC& point) const { return IsVertical() ? point.v : point.h; }
    // The value the thumb's start at that position along the bar stands for.
    long ValueAtThumbStart(long start) const;
    void Step(SInt16 part);

    long fArrowStep = 1;
    long fPageStep = 10;
};

class TSlider : public TCtlMgr {
public:
    TSlider();
    TSlider(const TSlider&) = default;
    TSlider* Clone() const override { return new TSlider(*this); }
    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    bool IsVertical() const;
    CLongRect_AC GetThumbRect() const;
    // The value under a point of the track (view coordinates), pinned into the range.
    long ValueAtPoint(const CLongPoint_AC& point) const;

    static constexpr long kThumbSize = 11;
};
