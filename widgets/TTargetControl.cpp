/*
 * Ties a control's highlight to the keyboard target and a frame adorner. Switching the highlight
 * on takes the target and adds the frame in both classes; they differ in which event removes the
 * frame, the highlight going off or the target being resigned.
 */
#include "widgets/TTargetControl.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "widgets/T3DFrameAdorner.h"

namespace {

void TurnOn(TControl* control) {
    control->SetTarget();
    control->AddAdorner(new T3DFrameAdorner, kTargetFramePriority, false);
}

} // namespace

// TTargetControl

TTargetControl::TTargetControl() = default;

TTargetControl::~TTargetControl() = default;

void TTargetControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TControl::DoMouseCommand(theMouse, event, hysteresis);
}

void TTargetControl::HiliteState(bool state, bool redraw) {
    // Without this test a repeated call would add a second frame adorner.
    if (state == IsHilited())
        return;
    // Stored without drawing, so that the one redraw below shows the state and the frame together.
    TControl::HiliteState(state, false);
    if (state) {
        TurnOn(this);
    } else {
        DeleteAdorner(ID("frme"), true);
        if (TWindow* window = GetWindow())
            window->SetTarget();
    }
    if (redraw && IsDrawable()) {
        DrawContents();
        Update();
    }
}

// TStaysTargetControl

TStaysTargetControl::TStaysTargetControl() = default;

TStaysTargetControl::~TStaysTargetControl() = default;

void TStaysTargetControl::HiliteState(bool state, bool redraw) {
    if (state == IsHilited())
        return;
    TControl::HiliteState(state, false);
    if (state)
        TurnOn(this);
    if (redraw && IsDrawable()) {
        DrawContents();
        Update();
    }
}

// Here the frame follows the target rather than the highlight, so it is removed on resigning and
// not in HiliteState.
void TStaysTargetControl::ResignedTarget() {
    DeleteAdorner(ID("frme"), true);
    TControl::ResignedTarget();
}

MA_DEFINE_CLASS(TTargetControl)
MA_DEFINE_CLASS(TStaysTargetControl)
