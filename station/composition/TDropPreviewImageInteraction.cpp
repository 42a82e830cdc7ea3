// The operator's hand on the frame: selection, the tool windows that follow it, the mouse with each tool, keys,
// menus, the target, and editing in the template modes.
#include "station/composition/TDropPreviewImage.h"

#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "station/composition/DropPreviewImageInternals.h"
#include "station/composition/TDropPackages.h"
#include "station/composition/TDropPreviewImageKeying.h"
#include "station/composition/TDropView.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TDataDragger.h"
#include "widgets/TPopupCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Whether the button is still down the given ticks after the press (counted from the event, so that a press the
// program comes to late is not held longer); the wait ends at the release, and the display's input keeps coming
// in meanwhile.
bool StillDownAfter(const TToolboxEvent& press, UInt32 ticks) {
    const UInt32 pressed = std::min(press.GetWhen(), TickCount());
    while (StillDown() && TickCount() - pressed < ticks)
        TrackingPause();
    return StillDown() != 0;
}

// Exactly the control key, or the control key with caps lock: the contextual click.
bool IsContextualClick(const TToolboxEvent& event) {
    const UInt16 keys = event.GetModifiers() & UInt16(cmdKey | shiftKey | optionKey | controlKey | alphaLock);
    return keys == controlKey || keys == (controlKey | alphaLock);
}

} // namespace

// Interaction

void TDropPreviewImage::SetSelected(bool selected) {
    if (selected == fSelected)
        return;
    fSelected = selected;
    Redraw();
    if (selected)
        if (TWindow* shiftAndZoom = FindWindowWithIdentifier(FOUR_CHAR_CODE("shzo"))) {
            dropimage::SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("hshi"), fShift.h);
            dropimage::SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("vshi"), fShift.v);
            dropimage::SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("zmvl"), fZoomLevel);
        }
    // Leaving a frame that shows its key's mask shows the keyed picture again.
    if (!selected && fKeyer->GetDisplayMode() == 1) {
        fKeyer->SetDisplayMode(0);
        fKeyer->DisplayImage();
        Redraw();
    }
}

void TDropPreviewImage::UpdateToolWindowSettings() {
    if (TWindow* shiftAndZoom = FindWindowWithIdentifier(FOUR_CHAR_CODE("shzo"))) {
        dropimage::SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("hshi"), fShift.h);
        dropimage::SetControlIn(shiftAndZoom, FOUR_CHAR_CODE("vshi"), fShift.v);
    }
    Point size{0, 0};
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetFileSize(size);
    const long side = std::max(size.h, size.v) > 0 ? long(std::max(size.h, size.v)) : 2000;
    const auto fastZoom = [&](TWindow* window) {
        if (auto* slider = dynamic_cast<TCtlMgr*>(window->FindSubView(FOUR_CHAR_CODE("fstz")))) {
            slider->SetMinimum(-side / 7, false);
            slider->SetMaximum(side / 14, false);
            slider->SetValue(fZoomLevel, true);
        }
    };
    if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"))) {
        dropimage::SetControlIn(keying, FOUR_CHAR_CODE("hshi"), fShift.h);
        dropimage::SetControlIn(keying, FOUR_CHAR_CODE("vshi"), fShift.v);
        dropimage::SetControlIn(keying, FOUR_CHAR_CODE("zmvl"), fZoomLevel);
        dropimage::SetNumberIn(keying, FOUR_CHAR_CODE("shho"), fShift.h);
        dropimage::SetNumberIn(keying, FOUR_CHAR_CODE("shve"), fShift.v);
        dropimage::SetNumberIn(keying, FOUR_CHAR_CODE("zoom"), fZoomLevel);
        fastZoom(keying);
    }
    if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw"))) {
        dropimage::SetNumberIn(allTools, FOUR_CHAR_CODE("shho"), fShift.h);
        dropimage::SetNumberIn(allTools, FOUR_CHAR_CODE("shve"), fShift.v);
        dropimage::SetNumberIn(allTools, FOUR_CHAR_CODE("zoom"), fZoomLevel);
        fastZoom(allTools);
    }
}

void TDropPreviewImage::SetDragging(bool dragging) {
    fDragging = dragging;
    if (dragging) {
        PrepareOverlayOffscreen(true);
        return;
    }
    // A plain frame's lay-over is made anew for each move: the frames above it may show other pictures by then.
    if (!fComposite)
        dropimage::DisposeWorld(fOverlayOffscreen);
    StoreChangedSettings();
    AnnounceStoredSettings();
    Prepare4Drawing(true);
}

void TDropPreviewImage::OffsetRect(CPoint_AC delta) {
    const Rect extent = Extent();
    auto factor = [](double crop, double view) {
        if (view <= 0)
            return 1.0;
        return std::round(std::clamp(crop / view, 0.5, 2.0));
    };
    const double fh = fResizeMode == 1 ? factor(dropimage::Width(fCropSource), dropimage::Width(extent)) : 1.0;
    const double fv = fResizeMode == 1 ? factor(dropimage::Height(fCropSource), dropimage::Height(extent)) : 1.0;
    fShift = Point{SInt16(fShift.v + delta.v * fv), SInt16(fShift.h + delta.h * fh)};
    if (fShift.v != 0 || fShift.h != 0) {
        Prepare4Drawing(true);
        UpdateToolWindowSettings();
    }
}

void TDropPreviewImage::DoShiftZoom(unsigned char key) {
    // The settings are stored with each key, as a drag stores them when it ends.
    const struct StoreAfter {
        TDropPreviewImage* frame;
        ~StoreAfter() { frame->StoreChangedSettings(); }
    } store{this};
    switch (key) {
    case 28:
        Offset(-3, 0);
        break;
    case 29:
        Offset(3, 0);
        break;
    case 30:
        Offset(0, -3);
        break;
    case 31:
        Offset(0, 3);
        break;
    case '+':
        ZoomIn();
        break;
    case '-':
        ZoomOut();
        break;
    default:
        break;
    }
}

void TDropPreviewImage::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char key = event->GetCharacter();
    if (key == 3) {
        GoToZoomChromaKeyMode();
        return;
    }
    if ((key >= 28 && key <= 31) || key == '+' || key == '-') {
        if (fSelected) {
            // The keys move the picture like a drag: cheap preparations until the key comes up.
            fDragging = true;
            DoShiftZoom(key);
        }
        return;
    }
    // Delete, and the clear key: the frame is emptied once the operator agrees; the delete key also puts the
    // all-tools window away. While the chroma-key tool window shows, the keys are its own.
    const bool deleteKey = key == 8;
    if (deleteKey || (key == 27 && event->GetKeyCode() == 71)) {
        if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto")); keying != nullptr && keying->IsShown())
            return;
        if (fSelected && fHasFile && MacAppAlert(kRemovePictureAlertID) == 1) {
            ResetView();
            Redraw();
            if (deleteKey)
                if (TWindow* allTools = FindWindowWithIdentifier(FOUR_CHAR_CODE("natw")))
                    allTools->Show(false, true);
        }
        return;
    }
    TPreviewImage::DoKeyEvent(event);
}

void TDropPreviewImage::DoKeyUp(TToolboxEvent* event) {
    const unsigned char key = event->GetCharacter();
    if ((key >= 28 && key <= 31) || key == '+' || key == '-')
        SetDragging(false);
    TPreviewImage::DoKeyUp(event);
}

void TDropPreviewImage::DoCommandKeyEvent(TToolboxEvent* event) {
    if (event->GetCharacter() == 8 && event->GetKeyCode() == 51) {
        // The trash keeps the file, so the operator is not asked.
        if (TNELVFileHandler* handler = getCurrentInputHandler(); handler != nullptr && ImageFile() != nullptr)
            handler->MoveImageToTrash(fImageNumber, false);
        SetSelected(true);
        return;
    }
    TPreviewImage::DoCommandKeyEvent(event);
}

void TDropPreviewImage::DoSetupMenus() {
    TPreviewImage::DoSetupMenus();
    for (CommandNumber command = 1150; command <= 1153; ++command)
        Enable(command, fSelected);
}

void TDropPreviewImage::DoMenuCommand(CommandNumber command) {
    if (command == kRotate90CWCommand || command == kRotate180Command || command == kRotate90CCWCommand) {
        Rotate(command);
        return;
    }
    TPreviewImage::DoMenuCommand(command);
}

bool TDropPreviewImage::WillingToResignTarget() {
    TWindow* window = GetWindow();
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv"))
        return RefuseToResignTarget(kKeepsTargetInLargePreview);
    SetSelected(false);
    for (IDType tools : {FOUR_CHAR_CODE("ddtw"), FOUR_CHAR_CODE("ckto"), FOUR_CHAR_CODE("natw")})
        if (TWindow* palette = FindWindowWithIdentifier(tools))
            palette->Show(false, true);
    return TPreviewImage::WillingToResignTarget();
}

void TDropPreviewImage::TargetValidationFailed(long) {
    SetTarget();
}

void TDropPreviewImage::Activate(bool activating) {
    if (activating)
        Focus();
    TPreviewImage::Activate(activating);
}

SInt16 TDropPreviewImage::GetCursorID() {
    if (!fSelected)
        return -1;
    const UInt32 modifiers = GetCurrentKeyModifiers();
    if ((modifiers & cmdKey) != 0)
        return (modifiers & optionKey) != 0 ? 513 : 512;
    TDropView* canvas = Canvas();
    const OSType tool = canvas != nullptr ? canvas->GetCurrentTool() : kToolPointer;
    if (tool == kToolShift || tool == kToolZoomShift)
        return 500;
    if (tool == kToolZoom)
        return (modifiers & optionKey) != 0 ? 2001 : 2002;
    return -1;
}

bool TDropPreviewImage::CheckForIntersection() const {
    TView* canvas = GetSuperView();
    if (canvas == nullptr)
        return false;
    CLongRect_AC mine;
    GetFrame(mine);
    for (TView* view : canvas->GetSubViews()) {
        if (view == this || view->GetIdentifier() != FOUR_CHAR_CODE("pict"))
            continue;
        CLongRect_AC theirs;
        view->GetFrame(theirs);
        if (mine.left < theirs.right && theirs.left < mine.right && mine.top < theirs.bottom &&
            theirs.top < mine.bottom)
            return true;
    }
    return false;
}

bool TDropPreviewImage::DoNotUseDragAndDropToolWindow() const {
    const SInt16 appMode = getAppMode();
    if (appMode == kPreviewModeTemplateOneUp || appMode == kPreviewModeChromaKeyTemplate)
        return true;
    const bool shiftAndZoom = dropimage::IsShownWindow(FOUR_CHAR_CODE("shzo"));
    auto* preview = dynamic_cast<TPreviewImageWindow*>(GetWindow());
    if (preview != nullptr && preview->GetMode() == kPreviewModeDragAndDrop)
        return shiftAndZoom;
    const TDropView* canvas = Canvas();
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    const bool onlyFrame = canvas != nullptr && canvas->GetNumberOfCertainObject(kImageObjectType) == 1;
    return (onlyFrame && prefs != nullptr && prefs->kioskWindow != 0) || shiftAndZoom;
}

bool TDropPreviewImage::EditPictureAgain() {
    if (!HasPicture())
        return false;
    SelectAgain();
    StartEdit();
    return true;
}

void TDropPreviewImage::StartEdit() {
    TWindow* window = GetWindow();
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv"))
        return;
    const SInt16 appMode = getAppMode();
    if (appMode != kPreviewModeTemplateOneUp && appMode != kPreviewModeChromaKeyTemplate) {
        TPreviewImage::StartEdit();
        return;
    }
    if (fOffscreen == nullptr) {
        DisplayNormalMessage("Please select an image to edit first");
        return;
    }
    const bool allTools = appMode == kPreviewModeChromaKeyTemplate;
    const IDType identifier = allTools ? FOUR_CHAR_CODE("natw") : FOUR_CHAR_CODE("ckto");
    TWindow* tools = FindWindowWithIdentifier(identifier);
    if (tools == nullptr && gViewServer != nullptr) {
        // A tool window the program cannot make is left out.
        try {
            tools = gViewServer->NewTemplateWindow(allTools ? 2139 : 2135, nullptr);
        } catch (const CException_AC&) {
            tools = nullptr;
        }
    }
    if (tools == nullptr)
        return;
    for (IDType button : {FOUR_CHAR_CODE("capa"), FOUR_CHAR_CODE("cmpa"), FOUR_CHAR_CODE("zspa")})
        if (TView* control = tools->FindSubView(button))
            control->DimState(true, false);
    // The palette works on this picture: its values, its colour sliders, its page with the key's tab for a
    // chroma-key frame, and its keying view.
    if (GetDropPreviewKeyingCalls().setOwnerView)
        GetDropPreviewKeyingCalls().setOwnerView(tools, this);
    if (auto* file = dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("file")))) {
        CStr255_AC name;
        if (fHasFile)
            name = CStr255_AC(fFileSpec.name);
        file->SetText(name, false);
    }
    if (TView* angle = tools->FindSubView(FOUR_CHAR_CODE("anvw")))
        angle->DimState(!fAngleOn, false);
    dropimage::SetControlIn(tools, FOUR_CHAR_CODE("fstz"), fZoomLevel);
    // The shrink runs from 0 to 1, shown with two decimals.
    if (auto* shrink = dynamic_cast<TStaticText*>(tools->FindSubView(FOUR_CHAR_CODE("shri")))) {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", double(std::clamp(fShrink, 0.0f, 1.0f)));
        shrink->SetText(CStr255_AC(text), false);
    }
    dropimage::SetControlIn(tools, FOUR_CHAR_CODE("inwa"), fInward);
    dropimage::SetControlIn(tools, FOUR_CHAR_CODE("defo"), fDefocus);
    tools->Open();
    tools->Select();
    fEditing = true;
    if (appMode == kPreviewModeTemplateOneUp && window != nullptr)
        if (TView* modes = window->FindSubView(FOUR_CHAR_CODE("pmod")))
            modes->Show(false, true);
}

void TDropPreviewImage::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TDropView* canvas = Canvas();
    TWindow* window = GetWindow();
    // The large preview: a selected picture moves at once, an unselected one is selected first.
    if (window != nullptr && window->GetIdentifier() == FOUR_CHAR_CODE("mdpv")) {
        if (fSelected) {
            if (gApplication != nullptr)
                gApplication->PostCommand(new TFrameDragger(this, theMouse));
        } else {
            SetSelected(true);
            SetTarget();
            Redraw();
        }
        return;
    }
    // An option-click on an overlay lying over the picture is the overlay's.
    if (event->IsOptionKeyPressed() && canvas != nullptr) {
        CLongRect_AC mine;
        GetFrame(mine);
        const CLongPoint_AC onPage(theMouse.h + mine.left, theMouse.v + mine.top);
        for (TView* view : canvas->GetSubViews()) {
            if (view->GetIdentifier() != FOUR_CHAR_CODE("ovly"))
                continue;
            CLongRect_AC theirs;
            view->GetFrame(theirs);
            if (onPage.h >= theirs.left && onPage.h < theirs.right && onPage.v >= theirs.top &&
                onPage.v < theirs.bottom) {
                view->SetTarget();
                return;
            }
        }
    }
    // Mode 6: the first click on a picture starts its editing in the all-tools window; the contextual click opens
    // the picture's pop-up.
    auto* preview = dynamic_cast<TPreviewImageWindow*>(window);
    if (preview != nullptr && preview->GetMode() == kPreviewModeChromaKeyTemplate && fHasFile) {
        const bool contextual = IsContextualClick(*event);
        if (!dropimage::IsShownWindow(FOUR_CHAR_CODE("natw"))) {
            fSelected = false;
            SetSelected(true);
            SetTarget();
            StartEdit();
            if (contextual && gApplication != nullptr)
                gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
            return;
        }
        if (contextual) {
            if (gApplication != nullptr)
                gApplication->PostCommand(new TPopupCommand(this, FOUR_CHAR_CODE("cpic")));
            return;
        }
    }
    const OSType tool = canvas != nullptr ? canvas->GetCurrentTool() : kToolPointer;
    if (fComposite && tool == kToolKeying && KeyingToolsShown())
        KeyingToolClick(theMouse, event->GetClickCount() <= 1);
    // A command-drag of a selected picture carries it to another frame once the button is held a moment.
    if (fSelected && event->IsCommandKeyPressed() && event->GetClickCount() <= 1 && StillDownAfter(*event, 15)) {
        if (TImageFileObject* file = dropimage::FileOfImage(fImageNumber); file != nullptr && fOffscreen != nullptr) {
            CLongRect_AC extent;
            GetExtent(extent);
            if (canvas != nullptr)
                for (TView* view : canvas->GetSubViews())
                    if (auto* frame = dynamic_cast<TDropPreviewImage*>(view))
                        frame->EnsureDropTarget();

            auto* package = new TPIPackage;
            package->IPIPackage(this, theMouse, FOUR_CHAR_CODE("drim"), extent, file);
            // The framework tracks the mouse with the dragger and hands the package to the frame it is let go on.
            if (gApplication != nullptr)
                gApplication->PostCommand(NewDataDragger(package));
            else
                delete package;
            return;
        }
    }
    const bool doubleClick = event->GetClickCount() >= 2;
    if (fSelected && ((tool == kToolPointer && !event->IsShiftKeyPressed()) || doubleClick)) {
        if (dropimage::IsShownWindow(FOUR_CHAR_CODE("cotu")))
            return;
        if (doubleClick) {
            if (TWindow* keying = FindWindowWithIdentifier(FOUR_CHAR_CODE("ckto"));
                keying != nullptr && keying->IsShown())
                if (auto* tabs = dynamic_cast<TCtlMgr*>(keying->FindSubView(FOUR_CHAR_CODE("stab")));
                    tabs != nullptr && tabs->GetValue() == 1)
                    return;
            const SInt16 appMode = getAppMode();
            if (appMode == kPreviewModeTemplateOneUp || appMode == kPreviewModeChromaKeyTemplate) {
                const tNewOneUpPrefStruct* oneUp = getMyNewOneUpPrefs();
                DoZoomImage2(oneUp != nullptr ? oneUp->ckZoomKind : SInt16(0));
                return;
            }
        }
        TPreviewImage::DoMouseCommand(theMouse, event, hysteresis);
        return;
    }
    if (fSelected && event->IsShiftKeyPressed()) {
        SetSelected(false);
        if (TWindow* palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw")))
            palette->Show(false, true);
        Redraw();
        return;
    }
    const bool newlySelected = !fSelected;
    if (tool != kToolColour && canvas != nullptr)
        for (TView* view : canvas->GetSubViews())
            if (auto* frame = dynamic_cast<TDropPreviewImage*>(view); frame != nullptr && frame != this)
                frame->SetSelected(false);
    SetSelected(true);
    // The keys that shift and zoom come to the selected picture.
    SetTarget();
    if (canvas != nullptr && window != nullptr && window->IsActive() && !DoNotUseDragAndDropToolWindow()) {
        canvas->ShowToolWindow();
        if (TWindow* palette = FindWindowWithIdentifier(FOUR_CHAR_CODE("ddtw"))) {
            // The palette shows zoom and shift for a picture, the information for an empty frame.
            if (auto* options = dynamic_cast<TCtlMgr*>(palette->FindSubView(FOUR_CHAR_CODE("opti")))) {
                options->SetValue(fOffscreen != nullptr ? 2 : 1, true);
                palette->DoEvent(mPopupHit, options, nullptr);
            }
            palette->ForceRedraw();
        }
    }
    if (newlySelected)
        return;
    if (tool == kToolZoom) {
        if (event->IsOptionKeyPressed())
            ZoomOut();
        else
            ZoomIn();
        return;
    }
    if ((tool == kToolShift || tool == kToolZoomShift) && StillDownAfter(*event, 10)) {
        // The picture follows the mouse until the release; what the drag left in the queue is not a click.
        if (gApplication != nullptr)
            gApplication->PerformCommand(new TFrameDragger(this, theMouse));
        FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    }
}
