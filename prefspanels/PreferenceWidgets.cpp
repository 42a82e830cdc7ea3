/*
 * Handles the mouse, the validation and the drawing of four small views. A press on the arrows
 * reports at once through DoChoice and then enters TrackControl, during which TrackMouse sends the
 * timed repeats. The name field and the printer pop-up work together: the pop-up asks the field
 * beside it for its validation error before it opens.
 */
#include "prefspanels/PreferenceWidgets.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TWindow.h"

MA_DEFINE_CLASS(TArrowsControl)
MA_DEFINE_CLASS(TPopupEditText)
MA_DEFINE_CLASS(TPrinterPopup)
MA_DEFINE_CLASS(TConfirmSaveView)

// TArrowsControl

EventNumber TArrowsControl::ArrowAt(const CLongPoint_AC& point) const {
    // The division drops the half: at a height of 41 the upper arrow takes v up to 20 and the
    // lower one starts at 21.
    return point.v <= GetSize().v / 2 ? mUpArrowHit : mDownArrowHit;
}

void TArrowsControl::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    // What answers the choice may delete this control, so the reference is tested before the
    // control is used again.
    CHandlerRef_AC<TArrowsControl> self(this);
    DoChoice(ArrowAt(theMouse), event);
    if (!self)
        return;
    // The repeats come from the tracking; the release reports nothing more.
    TrackControl(theMouse, event);
}

void TArrowsControl::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC&, CLongPoint_AC&, CLongPoint_AC& nextPoint,
                                bool) {
    if (aTrackPhase == trackBegin) {
        fLastRepeat = TickCount();
        return;
    }
    if (aTrackPhase != trackContinue)
        return;
    const UInt32 now = TickCount();
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFE to 3 is 5
    // ticks, so a repeat is due.
    if (now - fLastRepeat < kRepeatTicks)
        return;
    fLastRepeat = now;
    if (ContainsMouse(nextPoint))
        DoChoice(ArrowAt(nextPoint), nullptr);
}

// TPopupEditText

long TPopupEditText::GetValidationError() {
    const std::string text = GetText().ToString();
    if (text.find_first_of("()/") != std::string::npos)
        return kInvalidEntry;
    return TEditText::GetValidationError();
}

// TPrinterPopup

void TPrinterPopup::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    // The field is looked for under the parent view; a pop-up without a 'name' field beside it
    // opens as usual.
    TView* super = GetSuperView();
    auto* name = super != nullptr ? dynamic_cast<TEditText*>(super->FindSubView(ID("name"))) : nullptr;
    if (name != nullptr && name->GetValidationError() == kInvalidEntry) {
        // The name reports its own failure and keeps the keys, so that the operator mends it first.
        if (gApplication != nullptr)
            gApplication->ShowValidationError(kInvalidEntry);
        if (name->WantsToBeTarget())
            name->SetTarget();
        return;
    }
    TPopup::DoMouseCommand(theMouse, event, hysteresis);
}

// TConfirmSaveView

void TConfirmSaveView::Draw(const CLongRect_AC&) {
    TWindow* window = GetWindow();
    if (fOffscreen == nullptr || window == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect fitted = ResizeToFit(ViewToQD(extent), myGetPortRect(fOffscreen));
    CopyWorldBits(fOffscreen, window->GetMacWindow(), &fitted);
}
