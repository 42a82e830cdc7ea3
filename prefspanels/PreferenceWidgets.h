// Small controls of the settings panels and of the cameras' save dialogs: the up and down arrows beside a number
// field, a name field that refuses the characters a canvas name cannot hold, the printer pop-up that will not open
// while that name is bad, and the view that shows a picture to confirm before it is saved.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TPopup.h"
#include "platform/quickdraw/QDOffscreen.h"

// Events of the arrows: by the panels' convention the upper arrow raises the value, the lower one lowers it.
enum : EventNumber { mUpArrowHit = 100, mDownArrowHit = 101 };

// A picture of an up and a down arrow. A press reports 100 in the upper half (up to half the height) and 101 in
// the lower; while the button is held the report is repeated every 5 ticks by the half under the mouse, as long as
// the mouse is inside. The release reports nothing.
class TArrowsControl : public TPicture {
public:
    static constexpr UInt32 kRepeatTicks = 5;

    TArrowsControl() = default;
    TArrowsControl(const TArrowsControl&) = default;
    TArrowsControl* Clone() const override { return new TArrowsControl(*this); }

    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC& anchorPoint, CLongPoint_AC& previousPoint,
                    CLongPoint_AC& nextPoint, bool mouseDidMove) override;
    // The event of a point of the control (its own coordinates).
    EventNumber ArrowAt(const CLongPoint_AC& point) const;

private:
    UInt32 fLastRepeat = 0; // tick count of the last report
};

// A name field of up to 255 characters that may not hold "(", ")" or "/": those fail with kInvalidEntry (1).
class TPopupEditText : public TEditText {
public:
    TPopupEditText() = default;
    TPopupEditText(const TPopupEditText&) = default;
    TPopupEditText* Clone() const override { return new TPopupEditText(*this); }
    long GetValidationError() override;
};

// A printer pop-up beside a name field 'name': while the name fails with kInvalidEntry the pop-up does not open and
// the failure is reported instead.
class TPrinterPopup : public TPopup {
public:
    TPrinterPopup() = default;
    TPrinterPopup(const TPrinterPopup&) = default;
    TPrinterPopup* Clone() const override { return new TPrinterPopup(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

// Shows an offscreen picture fitted into the view with its proportions. The view does not own the picture: the
// caller gives it before the view is drawn and frees it after the view is gone or has another.
class TConfirmSaveView : public TView {
public:
    TConfirmSaveView() = default;
    TConfirmSaveView(const TConfirmSaveView&) = default;
    TConfirmSaveView* Clone() const override { return new TConfirmSaveView(*this); }

    void SetOffscreen(GWorldPtr offscreen) { fOffscreen = offscreen; }
    GWorldPtr GetOffscreen() const { return fOffscreen; }
    void Draw(const CLongRect_AC& area) override;

private:
    GWorldPtr fOffscreen = nullptr;
};

MA_DECLARE_CLASS(TArrowsControl)
MA_DECLARE_CLASS(TPopupEditText)
MA_DECLARE_CLASS(TPrinterPopup)
MA_DECLARE_CLASS(TConfirmSaveView)
