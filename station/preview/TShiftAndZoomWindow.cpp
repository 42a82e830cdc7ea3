/*
 * Turns the palette's button events into calls on the attached one-up view, or on the input
 * handler when settings go to all pictures. The view is held through fView and read from it at
 * each use; while there is none, events go straight to TFloatWindow. Hiding the window ends the
 * view's editing and empties fView, so a view must be attached again before the buttons act once
 * more.
 */
#include "station/preview/TShiftAndZoomWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/TOneUpPreviewImage.h"
#include "widgets/WindowLookup.h"

namespace {

// The palette's own events: a button pressed (and held), the drag of the view begun and ended.
enum : EventNumber { kButtonPressed = 104, kDragEnded = 105, kDragBegun = 106 };
// A value of the palette changed: the attached view's settings are shown again.
constexpr EventNumber kToolWindowChanged = 26;
constexpr SInt16 kStep = 3;

} // namespace

void TShiftAndZoomWindow::DoPostCreate(TDocument* itsDocument) {
    TFloatWindow::DoPostCreate(itsDocument);
    fView = CHandlerRef_AC<TOneUpPreviewImage>();
    // The palette cannot be dragged.
    SetDragBounds(CLongRect_AC(0, 0, 1, 1));
    // Over the thumbnail strip, when it is open, the palette takes the strip's place with its controls centred.
    TWindow* thumbnails = FindWindowWithIdentifier(FOUR_CHAR_CODE("tnwd"));
    // Without the strip the palette keeps the frame it already has.
    if (thumbnails == nullptr)
        return;
    CLongRect_AC frame;
    thumbnails->GetFrame(frame);
    SetFrame(frame, false);
    if (TView* group = FindSubView(FOUR_CHAR_CODE("zmsh"))) {
        // Half of the spare room goes on each side: a group 200 wide in a frame 800 wide is
        // located at 300.
        const CLongPoint_AC size = group->GetSize();
        group->Locate(CLongPoint_AC((frame.right - frame.left - size.h) / 2, (frame.bottom - frame.top - size.v) / 2),
                      false);
    }
}

void TShiftAndZoomWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TOneUpPreviewImage* view = fView.Get();
    // The drag flags are set before the source is looked at, so they reach the view even when the
    // event has no source. The event still goes on through the code below.
    if (view != nullptr && eventNumber == kDragBegun)
        view->SetDragging(true);
    if (view != nullptr && eventNumber == kDragEnded)
        view->SetDragging(false);
    if (view == nullptr || source == nullptr) {
        TFloatWindow::DoEvent(eventNumber, source, event);
        return;
    }
    // A non-null image implies a non-null handler, which is why the cases below test the image
    // alone before they call the handler.
    TNELVFileHandler* handler = getCurrentInputHandler();
    TImageFileObject* image = handler != nullptr ? handler->ImageAt(view->GetImageNumber()) : nullptr;
    // The shift and zoom cases act on the press event only; the other buttons' cases run for
    // whatever event their button sends.
    const bool pressed = eventNumber == kButtonPressed;
    switch (source->GetIdentifier()) {
    case FOUR_CHAR_CODE("apac"):
    case FOUR_CHAR_CODE("apmc"):
        if (image != nullptr)
            handler->ApplyColorAdjustSettingsToAllImages(image, source->GetIdentifier() == FOUR_CHAR_CODE("apmc"));
        break;
    case FOUR_CHAR_CODE("apsz"):
        if (image != nullptr)
            handler->ApplyShiftZoomSettingsToAllImages(image);
        break;
    case FOUR_CHAR_CODE("done"):
        // The settings are saved while the view is still attached. The close is posted instead of
        // done here, so that the window does not go away while it is handling its own event.
        view->SaveAllSettingsToImage();
        if (gApplication != nullptr)
            gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
        break;
    case FOUR_CHAR_CODE("left"):
        // A Point lists its vertical part first: {0, -3} shifts sideways, while 'up' passes {-3,
        // 0}.
        if (pressed)
            view->OffsetRect(Point{0, SInt16(-kStep)});
        break;
    case FOUR_CHAR_CODE("righ"):
        if (pressed)
            view->OffsetRect(Point{0, kStep});
        break;
    case FOUR_CHAR_CODE("up  "):
        if (pressed)
            view->OffsetRect(Point{SInt16(-kStep), 0});
        break;
    case FOUR_CHAR_CODE("down"):
        if (pressed)
            view->OffsetRect(Point{kStep, 0});
        break;
    case FOUR_CHAR_CODE("zmin"):
    case FOUR_CHAR_CODE("zmot"):
        if (pressed)
            view->Zoom(source->GetIdentifier() == FOUR_CHAR_CODE("zmin"));
        break;
    case FOUR_CHAR_CODE("rshz"):
        view->ResetView();
        break;
    case FOUR_CHAR_CODE("defa"):
        view->SetSettingsAsDefault();
        break;
    default:
        TFloatWindow::DoEvent(eventNumber, source, event);
        break;
    }
    // The view is read from fView again, so that the null test covers whatever the calls above did
    // to the reference.
    if (eventNumber == kButtonPressed || eventNumber == kToolWindowChanged ||
        source->GetIdentifier() == FOUR_CHAR_CODE("rshz"))
        if (TOneUpPreviewImage* attached = fView.Get())
            attached->UpdateToolWindowSettings();
}

void TShiftAndZoomWindow::Show(bool show, bool redraw) {
    if (!show) {
        // The view leaves editing and its window's mode pop-up shows again.
        if (TOneUpPreviewImage* view = fView.Get()) {
            view->SetEditing(false);
            if (TWindow* owner = view->GetWindow())
                if (TView* modes = owner->FindSubView(FOUR_CHAR_CODE("pmod")))
                    modes->Show(true, true);
        }
        // Detaching comes after the steps above because they need the view. A second hide finds no
        // view and only reaches the base class.
        fView = CHandlerRef_AC<TOneUpPreviewImage>();
    }
    TFloatWindow::Show(show, redraw);
}

MA_DEFINE_CLASS(TShiftAndZoomWindow)

void RegisterShiftAndZoomWindowClass() {
    RegisterClass_TShiftAndZoomWindow();
}
