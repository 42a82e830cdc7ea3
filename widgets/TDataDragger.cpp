/*
 * Tracks a drag across windows and delivers its package to a drop handler. On each movement
 * TrackMouse looks for a handler under the mouse, tells the old and new one about the change and
 * shifts the package, while TrackFeedback shows and hides the outline. Returning null from
 * TrackMouse ends the drag without a drop; otherwise DoIt makes the drop after the release. The
 * remembered handler can vanish during the drag, so it is fetched through GetCurrentHandler, which
 * checks the registry.
 */
#include "widgets/TDataDragger.h"

#include "foundation/CursorCalls.h"
#include "platform/macapp/MacWindows.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QuickDraw.h"
#include "widgets/TDataPackage.h"
#include "widgets/TDragHandler.h"

namespace {
// Called while the base class is being built, before fPackage is set, which is why it takes the
// package as an argument. A null package gives a default point.
CLongPoint_AC ClickPointOf(const TDataPackage* package) {
    CLongPoint_AC point;
    if (package != nullptr)
        package->GetGlobalClickPoint(point);
    return point;
}
} // namespace

TDataDragger::TDataDragger(TDataPackage* package)
    : TTracker(cDataDragger, nullptr, false, false, nullptr, nullptr, nullptr, ClickPointOf(package)),
      fPackage(package) {
    // Every pass, so that Escape is seen while the mouse rests.
    fTrackNonMovement = true;
    mySetCursor(kDragCursorID);
}

TDataDragger::~TDataDragger() {
    fOutline.Hide(); // it draws the package
    delete fPackage;
}

TDragHandler* TDataDragger::GetCurrentHandler() const {
    // A handler freed with its view during the drag is no longer in the registry.
    return TDragHandler::IsRegistered(fCurrentHandler) ? fCurrentHandler : nullptr;
}

TDragHandler* TDataDragger::FindHandler(const CLongPoint_AC& globalPoint) {
    const std::vector<TDragHandler*>* registry = TDragHandler::GetRegistry();
    if (registry == nullptr)
        return nullptr;
    WindowRef ref = nullptr;
    if (FindWindow(globalPoint.ToPoint(), &ref) != inContent)
        return nullptr;
    TWindow* window = GetWindowObject(ref);
    if (window == nullptr)
        return nullptr;
    // Recorded before the handlers are asked, and kept even when none accepts. Over the desktop or
    // a title bar the method has already returned, so the package keeps the window it had.
    if (fPackage != nullptr)
        fPackage->SetCurrentWindow(window);
    // Walks from the newest entry back: if A and then B were registered and both qualify, B is
    // returned.
    for (auto it = registry->rbegin(); it != registry->rend(); ++it) {
        TDragHandler* handler = *it;
        TView* view = handler->GetView();
        if (handler->GetWindow() == window && view != nullptr && view->IsShown() &&
            handler->ContainsMouse(globalPoint) && handler->AcceptsPackage(fPackage))
            return handler;
    }
    return nullptr;
}

// The old handler is left before the new one is entered. Passing the same handler again would
// leave and re-enter it, so TrackMouse compares first.
void TDataDragger::SetCurrentHandler(TDragHandler* handler) {
    if (TDragHandler* old = GetCurrentHandler())
        old->LeaveHandler(fPackage);
    fCurrentHandler = handler;
    if (handler != nullptr)
        handler->EnterHandler(fPackage);
}

TTracker* TDataDragger::TrackMouse(TrackPhase aTrackPhase, CLongPoint_AC&, CLongPoint_AC& previousPoint,
                                   CLongPoint_AC& nextPoint, bool mouseDidMove) {
    switch (aTrackPhase) {
    case trackBegin:
        fMoved = false;
        break;
    case trackContinue:
        if (CancelKeyWaiting()) {
            Cancel();
            return nullptr;
        }
        if (mouseDidMove) {
            TDragHandler* found = FindHandler(nextPoint);
            TDragHandler* current = GetCurrentHandler();
            // A null current handler may mean that the remembered one was freed. Setting it even
            // when nothing was found then replaces the stale pointer with null.
            if (current == nullptr || found != current)
                SetCurrentHandler(found);
            fMoved = true;
            if (fPackage != nullptr)
                fPackage->Offset(nextPoint - previousPoint);
        }
        break;
    case trackEnd:
        // Kept for DoIt, which receives no point. The handler is not looked up again here, so the
        // drop goes to the one found at the last movement.
        fDropPoint = nextPoint;
        if (GetCurrentHandler() == nullptr)
            return nullptr;
        break;
    }
    return this;
}

// The outline and the highlight are both removed before the screen is brought up to date, and the
// wait comes last so that the user sees the cancelled state while the button is still down.
void TDataDragger::Cancel() {
    fOutline.Hide();
    SetCurrentHandler(nullptr);
    PresentDrawnAreas();
    WaitForRelease();
}

void TDataDragger::TrackFeedback(TrackPhase aTrackPhase, const CLongPoint_AC&, const CLongPoint_AC&,
                                 const CLongPoint_AC&, bool, bool turnItOn) {
    if (!turnItOn) {
        fOutline.Hide();
        if (aTrackPhase == trackEnd)
            PresentDrawnAreas();
    } else if (fMoved && fPackage != nullptr) {
        // The outline's pen is the grey pattern; the package frames its outline with it, in global coordinates.
        fOutline.Show([package = fPackage] { package->Draw(); });
    }
}

void TDataDragger::DoIt() {
    if (TDragHandler* handler = GetCurrentHandler()) {
        handler->HandleDrop(fDropPoint, fPackage);
        // The highlight switched off reaches the screen with whatever the drop drew.
        PresentDrawnAreas();
    }
}

TDataDragger* NewDataDragger(TDataPackage* package) {
    return new TDataDragger(package);
}
