/*
 * Turns the palette's control events into changes of the picture being edited, its owner, and
 * shows the resulting values back in the controls. SetOwnerView binds the owner and SetDropView
 * the page; hiding the palette lets the owner go, so methods here check for null before using it.
 * DoEvent first offers an event to DoOwnerControl, passes it to the base window if it is not known
 * there, and in the template modes then saves the settings or refreshes the numbers. The colour
 * slider view at the end holds no owner of its own but asks its window for the palette's.
 */
#include "station/palettes/TNewCKToolWindow.h"

#include "platform/carbon/DateTime.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/input/TNELVFileHandler.h"
#include "station/palettes/PaletteSupport.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/PictureButtons.h"
#include "widgets/WindowLookup.h"

#include <cstdlib>

// DoEvent writes it and SetDropView reads it. Being global, it outlives the palette that set it,
// and the all-tools palette writes it too through the inherited DoEvent.
SInt16 gLastTab = 1;

namespace {

constexpr IDType kAngleValue = FOUR_CHAR_CODE("anva");
constexpr IDType kAngleView = FOUR_CHAR_CODE("anvw");
constexpr IDType kFastZoom = FOUR_CHAR_CODE("fstz");
constexpr IDType kColourView = FOUR_CHAR_CODE("clad");
// The events the palette answers besides the hold buttons': a value changed (20) and a field let go (26).
constexpr EventNumber kValueChanged = 20;
constexpr EventNumber kFieldLeft = 26;
constexpr SInt16 kOneUpOverlayMode = 4;
constexpr long kPictureSettingsChanged = 2022;

// The step of a held button: faster after a second, faster again after two.
SInt16 ShiftStep(UInt32 held) {
    // The time is in TickCount ticks, about sixty to the second: 60 still gives 3, 61 to 120 give
    // 6, and 121 gives 9.
    return held < 61 ? 3 : held <= 120 ? 6 : 9;
}

// Uses the same time limits as ShiftStep, but the result is a number of zoom levels: 1, 2 or 3.
SInt16 ZoomStep(UInt32 held) {
    return held < 61 ? 1 : held <= 120 ? 2 : 3;
}

// Only in these two modes does DoEvent save the frame's settings and refresh the shift and zoom
// numbers after an event.
bool TemplateMode() {
    const SInt16 mode = getAppMode();
    return mode == kPreviewModeTemplateOneUp || mode == kPreviewModeChromaKeyTemplate;
}

} // namespace

void TNewCKToolWindow::DoPostCreate(TDocument* itsDocument) {
    TTopBarWindow::DoPostCreate(itsDocument);
    SetTitle(CStr255_AC());
    if (auto* tabs = dynamic_cast<TSmallTabbedView*>(FindSubView(palettes::kTabs))) {
        // The key's page is the keying view itself; without it the tab stays empty.
        try {
            tabs->SetTabPanel(1, palettes::kKeyingViewID);
        } catch (const CException_AC&) {
            tabs->SetTabPanelView(1, nullptr);
        }
        tabs->SetTabPanel(2, 2136);
        tabs->SetTabPanel(3, 2138);
    }
    if (auto* angle = dynamic_cast<TCtlMgr*>(FindSubView(palettes::kAngleSlider))) {
        angle->SetMinimum(-180, false);
        angle->SetMaximum(180, false);
    }
    if (auto* zoom = dynamic_cast<TCtlMgr*>(FindSubView(kFastZoom))) {
        zoom->SetMinimum(-200, false);
        zoom->SetMaximum(200, false);
    }
}

TDropPreviewImage* TNewCKToolWindow::OwnerFrame() const {
    return dynamic_cast<TDropPreviewImage*>(fOwner.Get());
}

// Null only unbinds. The angle part needs the angle view, the slider and an owner that is a
// TDropPreviewImage with any-angle turning in use or its angle view enabled; otherwise the slider
// and the remembered angle keep their former values.
void TNewCKToolWindow::SetOwnerView(TPreviewImage* owner) {
    fOwner = CHandlerRef_AC<TPreviewImage>(owner);
    if (owner == nullptr)
        return;
    owner->UpdateToolWindowSettings();
    TDropPreviewImage* frame = OwnerFrame();
    auto* angle = dynamic_cast<TCtlMgr*>(FindSubView(palettes::kAngleSlider));
    if (FindSubView(kAngleView) == nullptr || frame == nullptr || angle == nullptr ||
        !(frame->UseAnyAngle() || frame->IsAngleViewEnabled()))
        return;
    const SInt16 degrees = frame->GetAngle();
    // The frame keeps an unsigned angle and a direction, the slider one signed number: 30 with
    // direction 1 shows as -30, 30 with another direction as 30.
    angle->SetValue(frame->GetAngleDirection() == 1 ? -degrees : degrees, true);
    // Read back from the slider rather than taken from the frame, so that DoOwnerControl later
    // compares two slider values.
    fAngleAtBinding = SInt32(angle->GetValue());
    palettes::ShowNumber(this, kAngleValue, fAngleAtBinding);
}

// The page and the flag are stored before the tabs are looked up, so GetSelectedView and
// PrepareForChromaKey work even in a palette without tabs.
TSmallTabbedView* TNewCKToolWindow::TakeDropView(TView* canvas, bool composite) {
    fDropView = CHandlerRef_AC<TView>(canvas);
    fComposite = composite;
    return dynamic_cast<TSmallTabbedView*>(FindSubView(palettes::kTabs));
}

void TNewCKToolWindow::SetDropView(TView* canvas, bool composite) {
    TSmallTabbedView* tabs = TakeDropView(canvas, composite);
    if (tabs == nullptr)
        return;
    if (composite) {
        tabs->EnableTab(1, true, false);
        // Leaves the key's tab only if the operator last used tab 2 or 3; a last tab of 1 keeps
        // the key showing.
        if (tabs->GetCurrentTab() == 1 && (gLastTab == 2 || gLastTab == 3))
            tabs->SetValue(gLastTab, false);
    } else {
        // Moves off the key's tab before that tab is disabled, so the palette does not stay on a
        // page it no longer offers. A last tab of 1 leads to tab 2 here.
        if (tabs->GetCurrentTab() == 1)
            tabs->SetValue(gLastTab == 3 ? 3 : 2, false);
        tabs->EnableTab(1, false, false);
    }
    tabs->ForceRedraw();
}

TDropPreviewImage* TNewCKToolWindow::GetSelectedView() const {
    return palettes::SelectedFrameOf(fDropView.Get());
}

// Acts on the page's selected frame, not on the owner. It does nothing without a page, without a
// selection, or when SetDropView was told that the frame does not key.
void TNewCKToolWindow::PrepareForChromaKey() {
    if (fDropView.Get() == nullptr || !fComposite)
        return;
    if (TDropPreviewImage* selected = GetSelectedView())
        palettes::PrepareKeyingView(this, selected);
}

OSType TNewCKToolWindow::GetCurrentTool() const {
    // The cast only gives access to FindSubView from a const method; nothing in the palette is
    // changed here.
    auto* self = const_cast<TNewCKToolWindow*>(this);
    if (palettes::ShownInWindow(self->FindSubView(FOUR_CHAR_CODE("zmsh"))))
        return FOUR_CHAR_CODE("zmsh");
    if (palettes::ShownInWindow(self->FindSubView(palettes::kKeyingView)))
        return FOUR_CHAR_CODE("keyi");
    if (palettes::ShownInWindow(self->FindSubView(kColourView)))
        return FOUR_CHAR_CODE("clad");
    return FOUR_CHAR_CODE("????");
}

// The two halves are independent: the keying view's modes are reset for a composite page even when
// no owner is bound.
void TNewCKToolWindow::SaveSettings() {
    if (TPreviewImage* owner = fOwner.Get())
        owner->SaveAllSettingsToImage();
    if (fComposite)
        palettes::ResetKeyingViewModes(this);
}

void TNewCKToolWindow::DragAction(bool dragging) {
    if (TPreviewImage* owner = fOwner.Get())
        owner->SetDragging(dragging);
}

void TNewCKToolWindow::Show(bool show, bool redraw) {
    if (!show)
        if (TPreviewImage* owner = fOwner.Get()) {
            // The qualified name runs TPreviewImage's own StopEdit even if the owner's class
            // overrides it.
            owner->TPreviewImage::StopEdit();
            owner->SetEditing(false);
            if (TWindow* preview = FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier))
                if (TView* modes = preview->FindSubView(FOUR_CHAR_CODE("pmod")))
                    modes->Show(true, true);
            TWindow* tools = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw"));
            if (tools == nullptr || !tools->IsShown())
                if (TDropPreviewImage* frame = OwnerFrame())
                    frame->SetSelected(false);
            // Released last, because OwnerFrame above still reads it. A second hide then finds no
            // owner and goes straight to the base window.
            fOwner = CHandlerRef_AC<TPreviewImage>();
        }
    TTopBarWindow::Show(show, redraw);
}

// Direction 2 with angle 0 is the resting state, the same one DoOwnerControl sets when the slider
// stands at 0. Clearing the remembered angle makes a later slider event that reports 0 count as no
// change.
void TNewCKToolWindow::ResetAngle() {
    if (TDropPreviewImage* frame = OwnerFrame())
        frame->SetDoOtherAngle(false, 0, 2, true);
    palettes::SetControl(this, palettes::kAngleSlider, 0);
    palettes::ShowNumber(this, kAngleValue, 0);
    fAngleAtBinding = 0;
}

// True means the identifier belongs to this palette, not that something was done: a known control
// without an owner still returns true, which keeps the event from the base window.
bool TNewCKToolWindow::DoOwnerControl(EventNumber eventNumber, IDType id) {
    TPreviewImage* owner = fOwner.Get();
    TDropPreviewImage* frame = OwnerFrame();
    TNELVFileHandler* handler = getCurrentInputHandler();
    switch (id) {
    case FOUR_CHAR_CODE("left"):
    case FOUR_CHAR_CODE("righ"):
    case FOUR_CHAR_CODE("up  "):
    case FOUR_CHAR_CODE("down"): {
        if (owner == nullptr)
            return true;
        SInt16 step = 0;
        // The start of a hold only notes the time and moves nothing; the repeats measure from it,
        // while a kHoldPressed event moves by the fixed step of 3.
        if (eventNumber == kHoldBegins)
            fPressTime = TickCount();
        else if (eventNumber == kHoldRepeat)
            step = ShiftStep(TickCount() - fPressTime);
        else if (eventNumber == kHoldPressed)
            step = 3;
        if (step == 0)
            return true;
        // Left and up are negative. For example 'up  ' repeated after 90 ticks has step 6 and
        // offsets the picture by (0, -6).
        const SInt16 sign = id == FOUR_CHAR_CODE("left") || id == FOUR_CHAR_CODE("up  ") ? -1 : 1;
        const bool across = id == FOUR_CHAR_CODE("left") || id == FOUR_CHAR_CODE("righ");
        owner->OffsetRect(across ? CPoint_AC(SInt16(sign * step), 0) : CPoint_AC(0, SInt16(sign * step)));
        return true;
    }
    case FOUR_CHAR_CODE("zmin"):
    case FOUR_CHAR_CODE("zmot"): {
        if (owner == nullptr)
            return true;
        const bool in = id == FOUR_CHAR_CODE("zmin");
        // In this mode the event number and the hold time are not looked at: an event from the
        // button zooms by one step.
        if (getAppMode() == kOneUpOverlayMode) {
            owner->Zoom(in);
            return true;
        }
        SInt16 levels = 0;
        if (eventNumber == kHoldBegins)
            fPressTime = TickCount();
        else if (eventNumber == kHoldRepeat)
            levels = ZoomStep(TickCount() - fPressTime);
        else if (eventNumber == kHoldPressed)
            levels = 1;
        // A single level works for any owner, while several at once need ZoomFaster and therefore
        // an owner that is a TDropPreviewImage.
        if (levels == 1)
            owner->Zoom(in);
        else if (levels > 1 && frame != nullptr)
            frame->ZoomFaster(in, levels);
        return true;
    }
    case kFastZoom:
        if (owner != nullptr)
            if (auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(kFastZoom)))
                owner->ZoomWithValue(slider->GetValue());
        return true;
    case palettes::kAngleSlider: {
        auto* slider = dynamic_cast<TCtlMgr*>(FindSubView(palettes::kAngleSlider));
        if (slider == nullptr)
            return true;
        const long value = slider->GetValue();
        // The number is shown and drawn before the tests below, so the text follows the slider
        // even when the frame is not turned.
        palettes::ShowNumber(this, kAngleValue, value);
        Update();
        if (frame == nullptr || value == fAngleAtBinding)
            return true;
        // The reverse of the mapping in SetOwnerView: -30 becomes angle 30 with direction 1, and
        // 30 becomes angle 30 with direction 2. Zero switches the free angle off instead of
        // turning by nothing.
        if (value != 0)
            frame->SetDoOtherAngle(true, SInt16(std::labs(value)), value < 0 ? 1 : 2, true);
        else
            frame->SetDoOtherAngle(false, 0, 2, true);
        return true;
    }
    case FOUR_CHAR_CODE("zero"):
        if (owner == nullptr)
            return true;
        owner->Reset();
        for (IDType slider : {FOUR_CHAR_CODE("hshi"), FOUR_CHAR_CODE("vshi"), FOUR_CHAR_CODE("zmvl"), kFastZoom})
            palettes::SetControl(this, slider, 0);
        if (auto* colours = dynamic_cast<TColorAdjustView*>(FindSubView(kColourView))) {
            // The sliders go back first, then the owner reloads its picture through
            // ResetValuesForOffscreen, and only then are the values worked out again from the
            // reset sliders.
            colours->ResetAllScrollbars();
            colours->ResetValuesForOffscreen();
            colours->CalculateNewValues(true);
        }
        return true;
    case FOUR_CHAR_CODE("rshz"):
        if (owner == nullptr)
            return true;
        // Resets the owner as 'zero' does but leaves the colour sliders alone. The shift and zoom
        // sliders are not set here; in the template modes DoEvent refreshes them afterwards
        // through ShowOwnerPlacement.
        owner->Reset();
        for (IDType text : {FOUR_CHAR_CODE("shho"), FOUR_CHAR_CODE("shve"), FOUR_CHAR_CODE("zoom")})
            palettes::ShowNumber(this, text, 0);
        palettes::SetControl(this, kFastZoom, 0);
        return true;
    case FOUR_CHAR_CODE("zspa"):
        if (owner != nullptr && handler != nullptr) {
            // The handler is given only the picture's file object, so the owner's current settings
            // must be stored in it before they are applied to the other pictures.
            owner->SaveAllSettingsToImage();
            if (TImageFileObject* file = owner->GetImage())
                handler->ApplyShiftZoomSettingsToAllImages(file);
        }
        return true;
    case FOUR_CHAR_CODE("capa"):
    case FOUR_CHAR_CODE("cmpa"):
        if (owner != nullptr && handler != nullptr) {
            owner->SaveAllSettingsToImage();
            // The two buttons differ only in the flag passed on: true for 'cmpa', false for
            // 'capa'.
            if (TImageFileObject* file = owner->GetImage())
                handler->ApplyColorAdjustSettingsToAllImages(file, id == FOUR_CHAR_CODE("cmpa"));
        }
        return true;
    case FOUR_CHAR_CODE("defa"):
        if (owner != nullptr)
            owner->SetSettingsAsDefault();
        return true;
    case FOUR_CHAR_CODE("defc"):
        SetNewColorDefaults(true);
        return true;
    case FOUR_CHAR_CODE("zmzm"):
        // Works on the page's selected frame, so it needs a page but no bound owner.
        if (TDropPreviewImage* selected = GetSelectedView())
            selected->GoToZoomChromaKeyMode2();
        return true;
    case FOUR_CHAR_CODE("done"):
        // Saved before the close is requested, while the owner is still bound; hiding the palette
        // drops it. The close is posted as a command rather than carried out in the middle of this
        // event.
        SaveSettings();
        if (gApplication != nullptr)
            gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
        return true;
    default:
        return false;
    }
}

// Reads the values back from the frame instead of from the controls, so sliders and texts agree
// with what the frame accepted. An owner of another class leaves them untouched.
void TNewCKToolWindow::ShowOwnerPlacement() {
    TDropPreviewImage* frame = OwnerFrame();
    if (frame == nullptr)
        return;
    const Point shift = frame->GetShift();
    const SInt16 zoom = frame->GetZoomLevel();
    palettes::SetControl(this, FOUR_CHAR_CODE("hshi"), shift.h);
    palettes::SetControl(this, FOUR_CHAR_CODE("vshi"), shift.v);
    palettes::SetControl(this, FOUR_CHAR_CODE("zmvl"), zoom);
    palettes::ShowNumber(this, FOUR_CHAR_CODE("shho"), shift.h);
    palettes::ShowNumber(this, FOUR_CHAR_CODE("shve"), shift.v);
    palettes::ShowNumber(this, FOUR_CHAR_CODE("zoom"), zoom);
    Update();
}

void TNewCKToolWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (TPreviewImage* owner = fOwner.Get()) {
        // Set before the event is handled, so the first step of a hold already finds the owner in
        // its dragging state; the release clears it before its own handling.
        if (eventNumber == kHoldBegins)
            owner->SetDragging(true);
        else if (eventNumber == kHoldReleased)
            owner->SetDragging(false);
    }
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == palettes::kTabs)
        if (auto* tabs = dynamic_cast<TCtlMgr*>(source))
            gLastTab = SInt16(tabs->GetValue());
    // Handling the event may free this palette. The reference then becomes empty, and the check
    // below returns before a member is touched.
    CHandlerRef_AC<TNewCKToolWindow> self(this);
    if (!DoOwnerControl(eventNumber, id))
        TTopBarWindow::DoEvent(eventNumber, source, event);
    if (!self)
        return;
    // Looked up only now, since the event may have bound another owner or released it.
    TDropPreviewImage* frame = OwnerFrame();
    if (frame == nullptr || !TemplateMode())
        return;
    // Settings are written on kHoldPressed and not on the repeats, so a long hold does not save at
    // every step. The list's dependents are then told which frame changed, if there is an input
    // handler with a list.
    if (eventNumber == kHoldPressed) {
        frame->SaveCKPropertiesToFile();
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && handler->GetFileList())
            handler->GetFileList()->Changed(kPictureSettingsChanged, static_cast<TView*>(frame));
    }
    if (eventNumber == kHoldRepeat || eventNumber == kValueChanged || eventNumber == kFieldLeft ||
        id == FOUR_CHAR_CODE("rshz"))
        ShowOwnerPlacement();
}

// The colour sliders

TPreviewImage* TNewCKColorAdjustView::Owner() const {
    auto* palette = dynamic_cast<TNewCKToolWindow*>(GetWindow());
    return palette != nullptr ? palette->GetViewToAdjust() : nullptr;
}

bool TNewCKColorAdjustView::GetOffscreenAndColorSettings(myImageColorAdjustInfo* values) {
    TPreviewImage* owner = Owner();
    if (owner == nullptr)
        return false;
    // The values are filled in even when the owner has no offscreen image; the result tells only
    // whether there is one.
    owner->GetColorAdjustValues(values);
    return owner->GetOffscreen() != nullptr;
}

GWorldPtr TNewCKColorAdjustView::GetOriginalImage() {
    TPreviewImage* owner = Owner();
    return owner != nullptr ? owner->GetOriginalPreviewImage() : nullptr;
}

void TNewCKColorAdjustView::DrawWithNewSettings() {
    if (TPreviewImage* owner = Owner())
        owner->RedrawImageWithNewColorSettings(fValues, true);
}

void TNewCKColorAdjustView::ResetValuesForOffscreen() {
    if (TPreviewImage* owner = Owner())
        owner->ReloadImage();
}

MA_DEFINE_CLASS(TNewCKToolWindow)
MA_DEFINE_CLASS(TNewCKColorAdjustView)
