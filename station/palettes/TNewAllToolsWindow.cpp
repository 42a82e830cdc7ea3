/*
 * Places the all-tools palette, offers its key and shift-and-zoom pages, and runs the setup mode
 * that turns a frame's settings into template defaults. The template buttons, the setup switch and
 * the full reset are answered here and go no further; other events fall through to the base
 * palette's DoEvent. These actions work on the owner bound by SetOwnerView, which is looked up
 * again for each event and may be null. The palette's position goes to the float window handler on
 * hiding and is read back when a palette is created.
 */
#include "station/palettes/TNewAllToolsWindow.h"

#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TSmallTabbedView.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/palettes/PaletteSupport.h"
#include "station/preview/TCIFilterColorAdjustView.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TFloatWindowHandler.h"
#include "widgets/WindowLookup.h"

namespace {

constexpr IDType kSaveToTemplate = FOUR_CHAR_CODE("sato");
constexpr IDType kLoadFromTemplate = FOUR_CHAR_CODE("lofr");
constexpr IDType kSetup = FOUR_CHAR_CODE("setu");
// The same code as the base palette's window identifier, but here it is looked up as a view inside
// this palette.
constexpr IDType kKeyPage = FOUR_CHAR_CODE("ckto");
constexpr IDType kShiftZoomPage = FOUR_CHAR_CODE("nezs");

TPreviewImageWindow* PreviewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

} // namespace

void TNewAllToolsWindow::DoPostCreate(TDocument* itsDocument) {
    // Goes straight to TFloatWindow, stepping over the base palette's own DoPostCreate with its
    // three panels and top bar. What that method would have set and is wanted here, such as the
    // angle slider's range, must therefore be set again below.
    TFloatWindow::DoPostCreate(itsDocument);
    SetDragBounds(CLongRect_AC(-5000, 0, 5000, 5000));
    CLongRect_AC stored;
    bool found = false;
    if (TFloatWindowHandler* keeper = getFloatWindowHandler(); keeper != nullptr && IsFloating())
        found = keeper->GetFrame4Window(kIdentifier, stored);
    // A default rectangle counts as nothing stored. Otherwise only the top left corner is reused,
    // and the size stays the one the window has now.
    if (!found || stored == CLongRect_AC()) {
        SetDefaultLocation();
    } else {
        const CLongPoint_AC topLeft = stored.GetTopLeft();
        SetFrame(CLongRect_AC(topLeft, topLeft + GetSize()), true);
    }
    fSetupMode = false;
    if (auto* tabs = dynamic_cast<TSmallTabbedView*>(FindSubView(palettes::kTabs))) {
        tabs->SetTabPanel(1, 2161);
        tabs->SetTabPanel(2, 2162);
        // The key's page holds the keying view, when the program has it.
        if (TView* keyPage = tabs->GetTabPanel(1))
            if (TView* place = keyPage->FindSubView(FOUR_CHAR_CODE("tlpl")))
                palettes::AddKeyingView(keyPage, place->GetLocation());
    }
    ShowSetupControls();
    if (auto* angle = dynamic_cast<TCtlMgr*>(FindSubView(palettes::kAngleSlider))) {
        angle->SetMinimum(-180, false);
        angle->SetMaximum(180, false);
    }
}

void TNewAllToolsWindow::SetDefaultLocation() {
    Rect display;
    if (GetMaxIntersectedDevice(display) == nullptr)
        if (GDHandle main = GetMainScreenDevice())
            display = GetDisplayBounds(main);
    // For a display ending at right 1440 and bottom 900 and a palette 300 wide and 400 high, the
    // bottom right is (1440, 899) and the top left (1140, 499).
    const CLongPoint_AC size = GetSize();
    const CLongPoint_AC bottomRight(display.right, display.bottom - 1);
    SetFrame(CLongRect_AC(bottomRight - size, bottomRight), true);
}

void TNewAllToolsWindow::Show(bool show, bool redraw) {
    // The frame is read before the base hides the window, and only from a shown palette, so hiding
    // one that is already hidden stores nothing.
    if (!show && IsShown())
        if (TFloatWindowHandler* keeper = getFloatWindowHandler()) {
            CLongRect_AC frame;
            GetFrame(frame);
            keeper->SetFrame4Window(kIdentifier, frame);
        }
    TNewCKToolWindow::Show(show, redraw);
}

OSType TNewAllToolsWindow::GetCurrentTool() const {
    auto* self = const_cast<TNewAllToolsWindow*>(this);
    if (palettes::ShownInWindow(self->FindSubView(kShiftZoomPage)))
        return FOUR_CHAR_CODE("zmsh");
    if (palettes::ShownInWindow(self->FindSubView(kKeyPage)))
        return FOUR_CHAR_CODE("keyi");
    return FOUR_CHAR_CODE("????");
}

void TNewAllToolsWindow::SetDropView(TView* canvas, bool composite) {
    TSmallTabbedView* tabs = TakeDropView(canvas, composite);
    if (tabs == nullptr)
        return;
    // Unlike the base's version this one ignores gLastTab: a keying frame gets its tab enabled,
    // and the page that shows stays as it is.
    if (composite) {
        tabs->EnableTab(1, true, false);
    } else {
        // A frame that does not key has no use for the key's page: the palette shows shift and zoom, and the
        // key's tab takes no click.
        tabs->SetValue(2, false);
        tabs->EnableTab(1, false, false);
    }
    tabs->ForceRedraw();
}

void TNewAllToolsWindow::ShowSetupControls() {
    for (IDType id : {kSaveToTemplate, kLoadFromTemplate})
        if (TView* button = FindSubView(id))
            button->Show(fSetupMode, true);
    if (TPreviewImageWindow* preview = PreviewWindow())
        if (TView* templates = preview->FindSubView(FOUR_CHAR_CODE("chtm")))
            templates->Show(!fSetupMode, true);
}

void TNewAllToolsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    TDropPreviewImage* frame = OwnerFrame();
    switch (id) {
    case kSaveToTemplate: {
        TPreviewImageWindow* preview = PreviewWindow();
        const CStr255_AC name = preview != nullptr ? CStr255_AC(preview->GetTemplateSpec().name) : CStr255_AC();
        ParamText(name, nullptr, nullptr, nullptr);
        // The question is asked even without a frame, but saving needs both answer 5 and a frame.
        // ParamText has put the template's name, or an empty string without a preview window, in
        // the alert's first placeholder.
        if (Alert(kSaveToTemplateAlertID, nullptr) == kSaveToTemplateItem && frame != nullptr) {
            frame->SaveCKPropertiesWithCKFile(false);
            DisplayNormalMessage("Settings Saved to the CK Template!");
        }
        return;
    }
    case kSetup:
        // Tests the mode before it is flipped, so the frame's settings are saved on leaving setup
        // mode and not on entering it.
        if (fSetupMode && frame != nullptr)
            frame->SaveCKPropertiesWithCKFile(true);
        fSetupMode = !fSetupMode;
        ShowSetupControls();
        if (auto* button = dynamic_cast<TButton*>(source))
            button->SetTitle(
                CStr255_AC(fSetupMode ? "Exit Defaults Setup\xC9" : "Setup Defaults For This Template\xC9"), true);
        ForceRedraw();
        return;
    case FOUR_CHAR_CODE("zero"):
        if (frame != nullptr)
            frame->Reset();
        for (IDType field :
             {FOUR_CHAR_CODE("hshi"), FOUR_CHAR_CODE("vshi"), FOUR_CHAR_CODE("zmvl"), FOUR_CHAR_CODE("fstz")})
            palettes::SetControl(this, field, 0);
        if (auto* colours = dynamic_cast<TCIFilterColorAdjustView*>(FindSubView(FOUR_CHAR_CODE("civw"))))
            colours->ResetAllValues();
        // The angle is reset only where its slider is enabled together with the views around it;
        // otherwise the frame's angle is left to Reset above.
        if (TView* angle = FindSubView(palettes::kAngleSlider); angle != nullptr && angle->IsEnabledInTree())
            ResetAngle();
        return;
    case kLoadFromTemplate:
        if (frame != nullptr) {
            frame->LoadCKPropertiesFromTemplateFile();
            // Binding the same frame again makes the palette's controls and the remembered angle
            // follow the values just loaded. The colour values are loaded last, after the picture
            // has been previewed again.
            SetOwnerView(frame);
            frame->PreviewImage(frame->GetImage(), true);
            frame->LoadCKColorAdjustPropertiesFromTemplateFile();
        }
        return;
    default:
        TNewCKToolWindow::DoEvent(eventNumber, source, event);
        return;
    }
}

MA_DEFINE_CLASS(TNewAllToolsWindow)
