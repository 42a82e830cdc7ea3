/*
 * Gives the tool palettes their common helpers and the controls that edit a frame while the user
 * drags. The keying view is worked through calls installed from elsewhere, and each use tests its
 * slot first, so a palette runs without them. A slider's drag goes from DoMouseCommand into the
 * base class's tracking and comes back through SetValue; from there the value reaches the field
 * beside the slider and, by way of TakeValue, the classic colour view. A window may be freed
 * during tracking, so the sliders hold weak references across it and test them before going on.
 */
#include "station/palettes/PaletteSupport.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/palettes/TNewCKToolWindow.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TColorAdjustView.h"
#include "widgets/WindowLookup.h"

#include <string>

namespace {

PaletteKeyingViewCalls gKeyingViewCalls;
// The constant is there for its initialiser, which enters the two slots under their names during
// static initialisation.
[[maybe_unused]] const bool kKeyingViewCallsRegistered = RegisterHookTable(
    "PaletteKeyingViewCalls", gKeyingViewCalls, HookMemberOf("prepare", &PaletteKeyingViewCalls::prepare),
    HookMemberOf("resetModes", &PaletteKeyingViewCalls::resetModes));

constexpr IDType kValueField = FOUR_CHAR_CODE("valu");

bool CommandKeyDown() {
    return (GetCurrentKeyModifiers() & cmdKey) != 0;
}

} // namespace

void InstallPaletteKeyingViewCalls(PaletteKeyingViewCalls calls) {
    gKeyingViewCalls = std::move(calls);
}

const PaletteKeyingViewCalls& GetPaletteKeyingViewCalls() {
    return gKeyingViewCalls;
}

namespace palettes {

TDropPreviewImage* SelectedFrameOf(TView* page) {
    auto* canvas = dynamic_cast<TDropView*>(page);
    return canvas != nullptr ? canvas->GetSelectedView() : nullptr;
}

// The window test comes before the IsShown test, so the walk ends at the window without asking
// whether the window is visible. A view outside a window counts as shown when nothing around it is
// hidden; a null view does not.
bool ShownInWindow(const TView* view) {
    for (const TView* v = view; v != nullptr; v = v->GetSuperView()) {
        if (dynamic_cast<const TWindow*>(v) != nullptr)
            return true;
        if (!v->IsShown())
            return false;
    }
    return view != nullptr;
}

TView* AddKeyingView(TView* into, const CLongPoint_AC& location) {
    if (into == nullptr || gViewServer == nullptr)
        return nullptr;
    // Turning the exception into null lets the caller carry on without a keying view.
    try {
        return gViewServer->DoCreateViews(nullptr, into, kKeyingViewID, location);
    } catch (const CException_AC&) {
        return nullptr;
    }
}

void PrepareKeyingView(TWindow* palette, TDropPreviewImage* frame) {
    TView* keying = palette != nullptr ? palette->FindSubView(kKeyingView) : nullptr;
    if (keying != nullptr && frame != nullptr && gKeyingViewCalls.prepare)
        gKeyingViewCalls.prepare(keying, frame);
}

void ResetKeyingViewModes(TWindow* palette) {
    TView* keying = palette != nullptr ? palette->FindSubView(kKeyingView) : nullptr;
    if (keying != nullptr && gKeyingViewCalls.resetModes)
        gKeyingViewCalls.resetModes(keying);
}

void ShowNumber(TView* within, IDType id, long value) {
    TView* view = within != nullptr ? within->FindSubView(id) : nullptr;
    // In MacApp a number field is also a static text, so it has to be tried first to receive the
    // value as a number.
    if (auto* number = dynamic_cast<TNumberText*>(view))
        number->SetValue(value, true);
    else if (auto* text = dynamic_cast<TStaticText*>(view))
        text->SetText(CStr255_AC(std::to_string(value).c_str()), true);
}

void SetControl(TView* within, IDType id, long value) {
    if (auto* control = dynamic_cast<TCtlMgr*>(within != nullptr ? within->FindSubView(id) : nullptr))
        control->SetValue(value, true);
}

void CloseColourTuning() {
    if (TWindow* tuning = FindWindowWithIdentifier(FOUR_CHAR_CODE("cotu"))) {
        // Set before Close, which then frees the window instead of just hiding it.
        tuning->SetFreeOnClosing(true);
        tuning->Close();
    }
}

} // namespace palettes

// Controls

void TShowValueScrollBar::SetValue(long value, bool redraw) {
    TScrollBar::SetValue(value, redraw);
    TView* group = GetSuperView();
    // The field shows what the bar holds after the base call, not the argument, so the two agree
    // even if the bar limits the value.
    palettes::ShowNumber(group, kValueField, GetValue());
    // While the slider is tracked with the Command key held the picture follows it at once.
    if (fTracking && CommandKeyDown() && GetValue() != fLastShown)
        TakeValue();
}

// The flag tells SetValue that a change comes from the user's drag and not from code.
void TShowValueScrollBar::TrackScrollBar(SInt16 part) {
    fTracking = true;
    CHandlerRef_AC<TShowValueScrollBar> self(this);
    TScrollBar::TrackScrollBar(part);
    if (self)
        fTracking = false;
}

void TShowValueScrollBar::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    CHandlerRef_AC<TShowValueScrollBar> self(this);
    TScrollBar::DoMouseCommand(theMouse, event, hysteresis);
    // Nothing is left to do when the value is the one last taken, as when a slider at 40 is
    // dragged away and back to 40, or when Command is still down and SetValue has been passing the
    // values on.
    if (!self || CommandKeyDown() || GetValue() == fLastShown)
        return;
    TakeValue();
    if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(ColourView(FOUR_CHAR_CODE("civw"))))
        colours->UpdateImage();
}

TView* TShowValueScrollBar::ColourView(IDType id) const {
    // A slider of one of the window's colour views works that view alone: the Core Image view reloads its
    // frame's picture, which would throw away the classic values the other view just applied.
    for (TView* around = GetSuperView(); around != nullptr; around = around->GetSuperView()) {
        // The nearest colour view decides: for a slider inside 'clad', asking for 'civw' gives
        // null and does not go on to the search of the window.
        const IDType aroundID = around->GetIdentifier();
        if (aroundID == FOUR_CHAR_CODE("civw") || aroundID == FOUR_CHAR_CODE("clad"))
            return aroundID == id ? around : nullptr;
    }
    TWindow* window = GetWindow();
    return window != nullptr ? window->FindSubView(id) : nullptr;
}

void TShowValueScrollBar::TakeValue() {
    // Remembered before the views are told, so a SetValue reached from them with the same value
    // finds nothing new to take.
    fLastShown = GetValue();
    palettes::ShowNumber(GetSuperView(), kValueField, fLastShown);
    if (auto* classic = dynamic_cast<TColorAdjustView*>(ColourView(FOUR_CHAR_CODE("clad"))))
        classic->CalculateNewValues(false);
}

void TRotateAnyAngleScrollBar::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    auto* palette = dynamic_cast<TNewCKToolWindow*>(GetWindow());
    CHandlerRef_AC<TNewCKToolWindow> held(palette);
    if (palette != nullptr)
        palette->DragAction(true);
    TScrollBar::DoMouseCommand(theMouse, event, hysteresis);
    // Empty when the window is of another kind or was freed during tracking; otherwise the
    // dragging state must end here.
    if (TNewCKToolWindow* still = held.Get())
        still->DragAction(false);
}

void TMySmallTabbedView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TSmallTabbedView::DoMouseCommand(theMouse, event, hysteresis);
    if (TWindow* window = GetWindow())
        window->ForceRedraw();
}

MA_DEFINE_CLASS(TShowValueScrollBar)
MA_DEFINE_CLASS(TRotateAnyAngleScrollBar)
MA_DEFINE_CLASS(TMySmallTabbedView)
