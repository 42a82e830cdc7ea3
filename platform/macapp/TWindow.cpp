/*
 * Keeps a window as the root of a view tree that draws into an offscreen image, which a presenter
 * then puts on the screen. Invalid areas collect until UpdateWindow redraws and presents them;
 * areas already drawn collect separately and need presenting only. Open registers the window with
 * the application, and Select and SendBehind do nothing before that. Showing, hiding and
 * reordering also move the keyboard target, so that it does not stay in a window that gave up the
 * keys. PoseModally polls events until Dismiss sets a flag, the application is done or the window
 * is freed.
 */
#include "platform/macapp/TWindow.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TDocument.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"

#include <algorithm>
#include <functional>

namespace {

// Whether the handler is the window or lies inside it.
bool IsInWindow(TEventHandler* handler, const TWindow* window) {
    // Handlers that are not views, such as a document or the application, count as outside.
    if (handler == nullptr)
        return false;
    if (handler == window)
        return true;
    auto* view = dynamic_cast<TView*>(handler);
    return view != nullptr && view->GetWindow() == window;
}

void CollectTargets(TView* view, std::vector<TView*>& out) {
    // Nothing inside a disabled or dimmed view is tabbed to.
    if (!view->IsShown() || !view->IsViewEnabled() || view->IsDimmed())
        return;
    // A view that does not want the target still has its subviews searched. Each view comes before
    // its subviews, and this order becomes the tab order.
    if (view->WantsToBeTarget())
        out.push_back(view);
    for (TView* sub : view->GetSubViews())
        CollectTargets(sub, out);
}

} // namespace

TWindow::TWindow() {
    fRecord.owner = this;
    // The base version is called on purpose: TWindow::Show could report a half-built window to the
    // presenter.
    TView::Show(false, false);
}

// Only settings are copied here. The offscreen image, open state and proxy are not taken from the
// other window, so the two do not share an image, and the record's owner must be set to the new
// window.
TWindow::TWindow(const TWindow& other)
    : TView(other), fTitle(other.fTitle), fFreeOnClosing(other.fFreeOnClosing), fFloating(other.fFloating),
      fHasTitleBar(other.fHasTitleBar), fResizable(other.fResizable), fDefaultItem(other.fDefaultItem),
      fCancelItem(other.fCancelItem) {
    fDragBounds = other.fDragBounds;
    fRecord.owner = this;
    TView::Show(false, false);
}

// This body runs before the TView destructor, so the subviews still exist while the target is
// tested and cleared. The presenter is told while the offscreen image is still there.
TWindow::~TWindow() {
    InvalidateHandles();
    CurrentWindowPresenter()->WindowFreed(*this);
    // The target must not stay on a handler of this window while its views are freed.
    if (IsInWindow(GetTarget(), this))
        ForceTarget(nullptr);
    if (gApplication != nullptr)
        gApplication->RemoveWindow(this);
    InvalidateFocus();
    FreeOffscreen();
}

// Each present value is passed as the default, so a key missing from the description leaves that
// setting as it was.
void TWindow::ReadFields(CViewFields_AC& fields) {
    TView::ReadFields(fields);
    fTitle = fields.GetString("title", fTitle);
    fFloating = fields.GetBoolean("floating", fFloating);
    fHasTitleBar = fields.GetBoolean("titleBar", fHasTitleBar);
    fResizable = fields.GetBoolean("resizable", fResizable);
    fFreeOnClosing = fields.GetBoolean("freeOnClosing", fFreeOnClosing);
    fDefaultItem = fields.GetIdentifier("defaultItem", fDefaultItem);
    fCancelItem = fields.GetIdentifier("cancelItem", fCancelItem);
}

TEventHandler* TWindow::GetContext(CommandNumber commandNumber) {
    return fDocument != nullptr ? fDocument->GetContext(commandNumber) : this;
}

// The handler chain follows the document: what the window does not handle goes to the document, or
// to the application when there is none.
void TWindow::SetDocument(TDocument* document) {
    fDocument = document;
    SetNextHandler(document != nullptr ? static_cast<TEventHandler*>(document) : gApplication);
}

// Opening and closing

void TWindow::Open() {
    if (gApplication == nullptr)
        Failure(paramErr, 0, "a window was opened without an application object");
    // Registration happens once. Close leaves fOpen set when it merely hides the window, so
    // opening it again just shows and selects it.
    if (!fOpen) {
        fOpen = true;
        gApplication->AddWindow(this);
        // SetDocument may never have run, or may have run before there was an application object.
        if (GetNextHandler() == nullptr)
            SetNextHandler(gApplication);
    }
    // Must come before Select, which gives the target only to a shown window.
    Show(true, true);
    Select();
}

void TWindow::Close() {
    // kNoIdentifier passes Dismiss without the validity check, so closing always ends the modal
    // loop.
    if (fModal)
        Dismiss(kNoIdentifier);
    if (fFreeOnClosing) {
        // The object is gone after this line, so callers must not touch a window that frees itself
        // on closing.
        delete this;
        return;
    }
    Show(false, false);
}

void TWindow::Show(bool state, bool redraw) {
    const bool wasShown = IsShown();
    if (state) {
        // Hiding keeps the image, so this often finds one already made; the whole area is
        // therefore marked invalid below when the window reappears.
        MakeOffscreen();
        TView::Show(true, false);
        if (!wasShown || redraw)
            fInvalid = CLongRect_AC(CLongPoint_AC(), GetSize());
    } else {
        // The target is dropped first, so no hidden view keeps receiving keys; the next active
        // window takes it over further down.
        if (wasShown && IsInWindow(GetTarget(), this))
            ForceTarget(nullptr);
        TView::Show(false, false);
    }
    if (state != wasShown) {
        CurrentWindowPresenter()->WindowChanged(*this);
        if (!state && gApplication != nullptr && fOpen) {
            // The window behind takes over the keys.
            if (TWindow* active = gApplication->GetActiveWindow(false); active != nullptr && active != this)
                active->GetWindowTarget()->SetTarget();
        }
    }
}

void TWindow::Select() {
    if (gApplication == nullptr || !fOpen)
        return;
    gApplication->BringToFront(this);
    // A floating window comes to the front without taking the keys. A window that already holds
    // the target keeps it, so selecting it again does not move the user out of the current field.
    if (!fFloating && IsShown() && !IsInWindow(GetTarget(), this))
        GetWindowTarget()->SetTarget();
    CurrentWindowPresenter()->WindowChanged(*this);
}

void TWindow::SetProxyFile(const FSSpec& file) {
    fProxyFile = file;
    fHasProxy = true;
    // A proxy is either a file or a creator and type; setting one switches the other off.
    fHasProxyKind = false;
    CurrentWindowPresenter()->WindowChanged(*this);
}

void TWindow::SetProxyCreatorAndType(OSType creator, OSType type) {
    fProxyCreator = creator;
    fProxyType = type;
    fHasProxyKind = true;
    fHasProxy = false;
    CurrentWindowPresenter()->WindowChanged(*this);
}

bool TWindow::GetProxyCreatorAndType(OSType& creator, OSType& type) const {
    // The caller's variables are left untouched when the answer is false.
    if (fHasProxyKind) {
        creator = fProxyCreator;
        type = fProxyType;
    }
    return fHasProxyKind;
}

void TWindow::RemoveProxy() {
    fHasProxy = false;
    fHasProxyKind = false;
    CurrentWindowPresenter()->WindowChanged(*this);
}

TView* TWindow::DeepestViewAt(const CLongPoint_AC& inWindow) {
    if (!ContainsMouse(inWindow))
        return nullptr;
    // Down the tree, the last subview first.
    TView* view = this;
    // `view` and `local` move together: the point is always in the coordinates of the view being
    // searched. The search does not back up, so once a subview contains the point its earlier
    // siblings are not tried.
    CLongPoint_AC local = inWindow;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const auto& subViews = view->GetSubViews();
        for (auto it = subViews.rbegin(); it != subViews.rend(); ++it) {
            const CLongPoint_AC p = (*it)->SuperToLocal(local);
            if ((*it)->IsShown() && (*it)->ContainsMouse(p)) {
                view = *it;
                local = p;
                deeper = true;
                break;
            }
        }
    }
    return view;
}

bool TWindow::GetHelpBalloonAt(const CLongPoint_AC& inWindow, CStr255_AC& text, CLongRect_AC& area) {
    // Starts at the deepest view and climbs, so a view without help of its own falls back on the
    // nearest superview that has some.
    for (TView* found = DeepestViewAt(inWindow); found != nullptr; found = found->GetSuperView()) {
        CLongRect_AC inView;
        if (!found->GetHelpAt(found->WindowToLocal(inWindow), text, inView))
            continue;
        // Converted to window coordinates and cut to the visible part, so the area leaves out
        // whatever is scrolled or clipped away.
        area = CLongRect_AC(found->LocalToWindow(inView.GetTopLeft()), found->LocalToWindow(inView.GetBotRight())) &
               found->VisibleInWindow();
        return true;
    }
    return false;
}

bool TWindow::GetProxyFile(FSSpec& file) const {
    if (fHasProxy)
        file = fProxyFile;
    return fHasProxy;
}

void TWindow::RegainControl() {
    ForceRedraw();
}

bool TWindow::HandlePathSelect(TToolboxEvent* event) {
    if (event == nullptr || !IsWindowPathSelectClick(GetMacWindow(), &event->GetEventRecord()))
        return false;
    SInt32 result = 0;
    const OSStatus status = WindowPathSelect(GetMacWindow(), nullptr, &result);
    // A cancelled menu counts as handled too, because the click was already used up by it.
    return status == noErr || status == userCanceledErr;
}

void TWindow::SetActiveState(bool state) {
    fActiveState = state;
    HandleActivate(state);
}

void TWindow::SendBehind(TWindow* behindWindow) {
    if (gApplication == nullptr || !fOpen)
        return;
    // Must be read before the reordering; the keys are passed on only if this window had them and
    // is no longer the active one.
    const bool hadKeys = IsInWindow(GetTarget(), this);
    gApplication->SendBehind(this, behindWindow);
    TWindow* active = gApplication->GetActiveWindow(false);
    if (hadKeys && active != nullptr && active != this)
        active->GetWindowTarget()->SetTarget();
    CurrentWindowPresenter()->WindowChanged(*this);
}

bool TWindow::IsActive() const {
    return gApplication != nullptr && gApplication->GetActiveWindow(false) == this;
}

void TWindow::SetTitle(const CStr255_AC& title) {
    fTitle = title;
    CurrentWindowPresenter()->WindowChanged(*this);
}

// Place on the screen

CLongRect_AC TWindow::GetContentBounds() const {
    return CLongRect_AC(GetLocation(), GetLocation() + GetSize());
}

CLongRect_AC TWindow::GetStructureBounds() const {
    // Only the top edge moves, since the title bar sits above the content; floating windows use
    // their own bar height.
    CLongRect_AC bounds = GetContentBounds();
    if (fHasTitleBar)
        bounds.top -= fFloating ? kFloatingTitleBarHeight : kTitleBarHeight;
    return bounds;
}

GDHandle TWindow::GetMaxIntersectedDevice(Rect& deviceRect) const {
    GDHandle best = nullptr;
    long bestArea = 0;
    const CLongRect_AC bounds = GetStructureBounds();
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device)) {
        CLongRect_AC common = bounds & CLongRect_AC(GetDisplayBounds(device));
        long area = common.GetWidth() * common.GetHeight();
        // Strictly greater, so on a tie the earlier device wins: overlaps of 60000 and 60000 keep
        // the first. If no overlap exceeds zero, the answer is null with an empty rectangle.
        if (area > bestArea) {
            bestArea = area;
            best = device;
        }
    }
    deviceRect = best != nullptr ? GetDisplayBounds(best) : Rect{0, 0, 0, 0};
    return best;
}

// The second argument is ignored. A change of size always invalidates the whole window, while a
// mere move does not, because the image is kept in window coordinates.
void TWindow::SetFrame(const CLongRect_AC& frame, bool) {
    const CLongPoint_AC oldSize = GetSize();
    TView::SetFrame(frame, false);
    if (GetSize() != oldSize) {
        if (fOffscreen != nullptr) {
            FreeOffscreen();
            // A hidden window gets its new image later, in Show.
            if (IsShown())
                MakeOffscreen();
        }
        fInvalid = CLongRect_AC(CLongPoint_AC(), GetSize());
    }
    CurrentWindowPresenter()->WindowChanged(*this);
}

void TWindow::Locate(const CLongPoint_AC& location, bool invalidate) {
    SetFrame(CLongRect_AC(location, location + GetSize()), invalidate);
}

void TWindow::Resize(const CLongPoint_AC& size, bool invalidate) {
    SetFrame(CLongRect_AC(GetLocation(), GetLocation() + size), invalidate);
}

// Modal posing

IDType TWindow::PoseModally() {
    if (gApplication == nullptr)
        Failure(paramErr, 0, "a window was posed without an application object");
    // The flags are set before Open, so a Dismiss made while the window is opening already counts
    // and the loop does not start.
    fDismissed = false;
    fDismisser = kNoIdentifier;
    fModal = true;
    Open();
    gApplication->PushModal(this);
    CHandlerRef_AC<TWindow> self(this);
    // `self` has to be tested first: an event may free the window, and reading fDismissed would
    // then touch freed memory.
    while (self && !fDismissed && !gApplication->IsDone())
        gApplication->PollEvent(true);
    if (!self)
        return kNoIdentifier; // freed while posed
    // When the application finishes without a Dismiss, the answer is still kNoIdentifier from the
    // start.
    gApplication->PopModal(this);
    fModal = false;
    return fDismisser;
}

void TWindow::Dismiss(IDType dismisser) {
    // Any choice but the cancel item needs the fields to be valid first.
    if (dismisser != fCancelItem && dismisser != kNoIdentifier) {
        TEventHandler* target = GetTarget();
        // A target that refuses to resign, such as a field with bad input, keeps the window posed.
        // The window itself is not asked.
        if (IsInWindow(target, this) && target != this && !target->WillingToResignTarget())
            return;
    }
    // Only flags are set, so the current event runs to its end before PoseModally returns; the
    // window stays open for its caller to read and close.
    fDismissed = true;
    fDismisser = dismisser;
}

// Events

OSStatus TWindow::HandleWindowEvent(EventHandlerCallRef, EventRef event) {
    if (event != nullptr && event->eventClass == kEventClassWindow &&
        event->eventKind == kEventWindowGetClickActivation) {
        // A click in an inactive window only activates it, unless the window floats; then the
        // click also reaches its contents.
        event->clickActivation = (IsActive() || fFloating) ? kActivateAndHandleClick : kActivateAndIgnoreClick;
        return noErr;
    }
    return eventNotHandledErr;
}

void TWindow::DoInitForCarbonEvents() {}

void TWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (fModal && eventNumber == mButtonHit) {
        if (auto* control = dynamic_cast<TControl*>(source); control != nullptr && control->GetWindow() == this) {
            const IDType id = control->GetIdentifier();
            // The event stops here even if Dismiss refuses, so it does not travel on to the next
            // handler.
            if (control->IsDismisser() || id == fDefaultItem || id == fCancelItem) {
                Dismiss(id);
                return;
            }
        }
    }
    TView::DoEvent(eventNumber, source, event);
}

void TWindow::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char ch = event->GetCharacter();
    if (ch == chTab) {
        SelectNextTarget(event->IsShiftKeyPressed());
        return;
    }
    // Stays kNoIdentifier for all other keys; PressItem then answers false and the key goes on to
    // TView.
    IDType item = kNoIdentifier;
    if (ch == chReturn || ch == chEnter)
        item = fDefaultItem;
    else if (ch == chEscape || (ch == '.' && event->IsCommandKeyPressed()))
        item = fCancelItem;
    if (PressItem(item, event))
        return;
    TView::DoKeyEvent(event);
}

bool TWindow::PressItem(IDType item, TToolboxEvent* event) {
    if (item == kNoIdentifier)
        return false;
    auto* control = dynamic_cast<TControl*>(FindSubView(item));
    // A missing, hidden or disabled item answers false, so the key is not swallowed and can still
    // be handled elsewhere.
    if (control == nullptr || !control->IsVisible() || !control->IsEnabledInTree())
        return false;
    control->DoChoice(control->GetDefChoice(), event);
    return true;
}

void TWindow::DoCommandKeyEvent(TToolboxEvent* event) {
    // Command-period is the cancel item's key, not a menu equivalent.
    if (event->GetCharacter() == '.' && PressItem(fCancelItem, event))
        return;
    TView::DoCommandKeyEvent(event);
}

TEventHandler* TWindow::GetWindowTarget() const {
    TEventHandler* target = fWindowTarget.Get();
    // Falls back on the window itself, so callers can use the answer without a null test.
    return target != nullptr ? target : const_cast<TWindow*>(this);
}

bool TWindow::SelectNextTarget(bool backwards) {
    std::vector<TView*> candidates;
    for (TView* sub : GetSubViews())
        CollectTargets(sub, candidates);
    if (candidates.empty())
        return false;
    // With three candidates, going forward from index 2 gives (2 + 1) % 3 = 0, and backwards from
    // 0 gives (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned index from going below
    // zero. If the target is not among them, the search starts at the first, or at the last when
    // going backwards.
    auto it = std::find(candidates.begin(), candidates.end(), GetTarget());
    size_t index;
    if (it == candidates.end())
        index = backwards ? candidates.size() - 1 : 0;
    else if (backwards)
        index = (size_t(it - candidates.begin()) + candidates.size() - 1) % candidates.size();
    else
        index = (size_t(it - candidates.begin()) + 1) % candidates.size();
    return candidates[index]->SetTarget();
}

// Drawing

void TWindow::Draw(const CLongRect_AC& area) {
    CRect_AC r = ViewToQD(area);
    // EraseRect fills with the port's current background colour, so the colour must be set first.
    BackColor(whiteColor);
    EraseRect(&r);
}

void TWindow::MakeOffscreen() {
    if (fOffscreen != nullptr || GetSize().h <= 0 || GetSize().v <= 0)
        return;
    // Rect lists top, left, bottom, right, so the height comes before the width: a window 300 wide
    // and 200 high gives {0, 0, 200, 300}.
    Rect bounds{0, 0, CLongPoint_AC::Pin16(GetSize().v), CLongPoint_AC::Pin16(GetSize().h)};
    GWorldPtr world = nullptr;
    // Fails before the members are set, so neither the window nor its record holds a world that
    // was not made.
    FailOSErr(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), "the offscreen image of a window");
    fOffscreen = world;
    fRecord.port = world;
    // A new image holds nothing of the window yet, so all of it has to be drawn.
    fInvalid = CLongRect_AC(CLongPoint_AC(), GetSize());
}

void TWindow::FreeOffscreen() {
    if (fOffscreen == nullptr)
        return;
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    // The image must not be the current port when it is disposed of, or later drawing would go to
    // freed memory.
    if (port == fOffscreen)
        SetGWorld(nullptr, nullptr);
    DisposeGWorld(fOffscreen);
    fOffscreen = nullptr;
    fRecord.port = nullptr;
}

void TWindow::InvalidateWindowArea(const CLongRect_AC& areaInWindow) {
    // Cut to the window's size, so areas outside it cause no drawing.
    fInvalid = fInvalid | (areaInWindow & CLongRect_AC(CLongPoint_AC(), GetSize()));
}

void TWindow::NoteDrawnArea(const CLongRect_AC& areaInWindow) {
    // Kept apart from fInvalid because these pixels are already in the image and need no redraw.
    fDrawnPending = fDrawnPending | areaInWindow;
}

void TWindow::PresentDrawnArea() {
    if (!IsShown() || fOffscreen == nullptr || fDrawnPending.IsEmpty())
        return;
    const CLongRect_AC presented = fDrawnPending;
    // Cleared before the presenter is called, so an area noted during that call is kept for the
    // next time.
    fDrawnPending = CLongRect_AC();
    CurrentWindowPresenter()->PresentWindow(*this, presented.ToRect());
}

void TWindow::UpdateWindow() {
    if (!IsShown() || fOffscreen == nullptr)
        return;
    CLongRect_AC area = fInvalid;
    // Cleared before drawing, so anything invalidated while the tree draws waits for the next
    // update instead of being lost.
    fInvalid = CLongRect_AC();
    if (!area.IsEmpty()) {
        CGrafPtr savedPort;
        GDHandle savedDevice;
        GetGWorld(&savedPort, &savedDevice);
        DrawTree(area);
        // The caller's port comes back, and the focus is then invalidated because it was set up
        // for the drawing just finished.
        SetGWorld(savedPort, savedDevice);
        InvalidateFocus();
    }
    // Both areas go out in one call, and nothing is presented when both are empty.
    CLongRect_AC presented = area | fDrawnPending;
    fDrawnPending = CLongRect_AC();
    if (!presented.IsEmpty())
        CurrentWindowPresenter()->PresentWindow(*this, presented.ToRect());
}

MA_DEFINE_CLASS(TWindow)
