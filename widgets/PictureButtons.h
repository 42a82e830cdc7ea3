// Picture controls that report presses to their window as plain events: a button that repeats while it is held,
// a button that reports every tracking step, and the tracker that drives the repeat.
#pragma once

#include "platform/macapp/TPicture.h"
#include "platform/macapp/TTracker.h"

// Events of the picture buttons; the source is always the button.
inline constexpr EventNumber kPictureButtonStep = 10; // a tracking step of a TPictureButton
inline constexpr EventNumber kHoldRepeat = 104;       // the held button repeats
inline constexpr EventNumber kHoldReleased = 105;     // released after a hold, or a double click
inline constexpr EventNumber kHoldBegins = 106;       // hold tracking begins
inline constexpr EventNumber kHoldPressed = 107;      // a single click pressed the button

// A press reports 107; held past 10 ticks, a posted TMyMouseDragger reports 104 every 3 ticks while the mouse stays
// on the button, then 105. A double (or later) click reports 105 alone.
class THoldMouseDownButton : public TPicture {
public:
    THoldMouseDownButton() = default;
    THoldMouseDownButton(const THoldMouseDownButton&) = default;
    ~THoldMouseDownButton() override = default;
    THoldMouseDownButton* Clone() const override { return new THoldMouseDownButton(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // 106 when tracking begins, 105 when it ends; nothing is drawn.
    void TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC& anchorPoint, const CLongPoint_AC& previousPoint,
                       const CLongPoint_AC& nextPoint, bool mouseDidMove, bool turnItOn) override;
    void TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                    CLongPoint_AC& nextPoint, bool mouseDidMove) override;
};

// Reports event 10 on every tracking step of a click, and nothing else.
class TPictureButton : public TPicture {
public:
    TPictureButton() = default;
    TPictureButton(const TPictureButton&) = default;
    ~TPictureButton() override = default;
    TPictureButton* Clone() const override { return new TPictureButton(*this); }
    void TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                    CLongPoint_AC& nextPoint, bool mouseDidMove) override;
};

// The repeat of a held THoldMouseDownButton: command 1100, no context, not undoable, causing no change, no
// notifier, no scroller; it follows the mouse on every pass, moved or not.
class TMyMouseDragger : public TTracker {
public:
    static constexpr CommandNumber kMouseDraggerCommand = 1100;
    static constexpr UInt32 kRepeatTicks = 3;

    TMyMouseDragger(const CLongPoint_AC& theMouse, TView* button);
    ~TMyMouseDragger() override = default;
    TTracker* TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                         CLongPoint_AC& nextPoint, bool mouseDidMove) override;

private:
    // The framework's handing of a phase to the button's control tracking: its feedback at the start and the end,
    // its highlight while the mouse is inside, and on a release inside the turn-off event and its own event.
    void trackButton(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                     CLongPoint_AC& nextPoint, bool mouseDidMove);
    void tellWindow(EventNumber eventNumber);

    UInt32 fLastRepeatTicks = 0;
};
