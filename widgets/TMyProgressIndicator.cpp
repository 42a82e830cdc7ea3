/*
 * Drives the progress window of long jobs: builds it from a description, shows it after a delay,
 * passes it counts and texts, and answers whether the job was cancelled. Start clears the flags
 * and sets the show time, the job then calls Continue repeatedly, and Stop hides the window and
 * readies the next Start. The window is held by a reference that can become null, so methods look
 * it up again before using it. The resizing code reaches the same object through hooks.
 */
#include "widgets/TMyProgressIndicator.h"

#include "foundation/HighQualityResize.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TProgressWindow.h"

TMyProgressIndicator* gProgressIndicator = nullptr;

namespace {
constexpr SInt16 kStandardProgressWindow = 9001;
}

// For these windows each Continue also redraws the whole window and polls for events; the others
// are only given the count.
bool ProgressWindowRedrawsAll(SInt16 windowID) {
    switch (windowID) {
    case 9001:
    case 9007:
    case 9008:
    case 9010:
    case 9011:
    case 9012:
    case 9017:
        return true;
    default:
        return false;
    }
}

namespace {

// The resize animates and names the one indicator while it works (and while it exists).
tResizeProgressHooks ResizeHooks() {
    // Makes a hook from a member function. The global is looked up when the hook runs, so hooks
    // can be installed before an indicator exists and do nothing after it is gone.
    const auto each = [](void (TMyProgressIndicator::*call)()) {
        return [call] {
            if (gProgressIndicator != nullptr)
                (gProgressIndicator->*call)();
        };
    };
    // Filled by position, so the entries must follow the field order of tResizeProgressHooks.
    return {each(&TMyProgressIndicator::StopIdling), each(&TMyProgressIndicator::StartIdling),
            each(&TMyProgressIndicator::IdleProgress),
            [] { return gProgressIndicator != nullptr ? gProgressIndicator->GetStatusActionString() : CStr255_AC(); }};
}

} // namespace

TMyProgressIndicator* getTMyProgressIndicator() {
    if (gProgressIndicator == nullptr)
        gProgressIndicator = new TMyProgressIndicator;
    // Runs for an existing indicator too: its present window is closed and a new standard one
    // built, so a caller must not fetch the indicator this way in the middle of another job.
    gProgressIndicator->IProgressIndicator(kStandardProgressWindow);
    return gProgressIndicator;
}

void InstallResizeProgressHooks() {
    SetResizeProgressHooks(ResizeHooks());
}

TMyProgressIndicator::TMyProgressIndicator() = default;

TMyProgressIndicator::~TMyProgressIndicator() {
    FreeWindow();
    // Destroying some other indicator leaves the global one in place.
    if (gProgressIndicator == this)
        gProgressIndicator = nullptr;
}

TProgressWindow* TMyProgressIndicator::GetWindow() const {
    return fWindow.Get();
}

TProgressIndicator* TMyProgressIndicator::GetBar() const {
    TProgressWindow* window = fWindow.Get();
    return window != nullptr ? window->GetProgressBar() : nullptr;
}

void TMyProgressIndicator::FreeWindow() {
    if (TProgressWindow* window = fWindow.Get()) {
        // BuildWindow switched freeing off so that Stop can hide the window; it is switched on
        // again here so that this Close frees it.
        window->SetFreeOnClosing(true);
        window->Close();
    }
    fWindow = CHandlerRef_AC<TProgressWindow>();
}

void TMyProgressIndicator::BuildWindow(SInt16 windowID) {
    TWindow* built = gViewServer->NewTemplateWindow(windowID, nullptr);
    auto* window = dynamic_cast<TProgressWindow*>(built);
    if (window == nullptr) {
        // Nothing else holds the window yet, so it is deleted before the failure is raised; a null
        // pointer is fine for delete.
        delete built;
        Failure(kBadViewDescriptionErr, 0,
                "view description " + std::to_string(windowID) + " is not a progress window");
    }
    // Stop hides the window; only a switch to another description frees it.
    window->SetFreeOnClosing(false);
    window->SetIndicator(this);
    fWindow = CHandlerRef_AC<TProgressWindow>(window);
    fWindowID = windowID;
}

void TMyProgressIndicator::IProgressIndicator(SInt16 windowID) {
    fContinueEnabled = true;
    // The old window goes first, so if building fails the indicator has no window, and Continue
    // then just returns the cancelled flag.
    FreeWindow();
    BuildWindow(windowID);
}

void TMyProgressIndicator::Reset() {
    if (TProgressWindow* window = fWindow.Get())
        window->Reset();
}

void TMyProgressIndicator::Start(long max, UInt32 delay) {
    fCancelled = false;
    fPaused = false;
    // Zero means that no show time is set. Started at tick 1000 with a delay of 60, one second,
    // the window is due at tick 1060; a further Start before Stop keeps that time.
    if (fShowTime == 0)
        fShowTime = TickCount() + delay;
    if (TProgressWindow* window = fWindow.Get())
        window->Start(max);
    Continue(0);
}

void TMyProgressIndicator::Start(long max, SInt16 windowID, const CStr255_AC& title, UInt32 delay) {
    fCancelled = false;
    fPaused = false;
    if (fShowTime == 0)
        fShowTime = TickCount() + delay;
    // A window of the same description is reused; a missing one is rebuilt even if the number
    // matches.
    if (windowID != fWindowID || fWindow.Get() == nullptr) {
        FreeWindow();
        BuildWindow(windowID);
    }
    TProgressWindow* window = fWindow.Get();
    // A reused window still carries the lines of the job before.
    for (IDType id : {ID("txt1"), ID("txt2"), ID("txt3"), ID("txt4")})
        window->SetText(id, CStr255_AC(), true);
    window->SetText(ID("titl"), title, true);
    window->Select();
    window->Start(max);
    Continue(0);
}

bool TMyProgressIndicator::Continue(long count) {
    if (!fContinueEnabled)
        return fCancelled;
    TProgressWindow* window = fWindow.Get();
    if (window == nullptr)
        return fCancelled;
    // The window is opened here only once it is due, so a short job can end without this call
    // opening it.
    if (!window->IsShown() && TickCount() >= fShowTime)
        window->Open();
    if (ProgressWindowRedrawsAll(fWindowID)) {
        window->ForceRedraw();
        window->UpdateWindow();
        myNewApplicationPollEvent();
    }
    // Polling runs other event handling, which may have freed the window, so the reference is read
    // again instead of trusting the earlier pointer.
    if ((window = fWindow.Get()) != nullptr)
        window->Continue(count);
    // Read last, so a cancel that arrives during the poll is reported by this same call.
    return fCancelled;
}

void TMyProgressIndicator::Stop() {
    // Ends any idling, so that the kept window does not begin its next job with an indeterminate
    // bar.
    if (TProgressIndicator* bar = GetBar())
        bar->SetDeterminate(true, true);
    if (TProgressWindow* window = fWindow.Get()) {
        window->Stop();
        window->Close();
    }
    // Zero lets the next Start set a fresh show time, and the status text returns to entry 1, the
    // first that GetIndString counts.
    fShowTime = 0;
    fStatusAction = 1;
}

void TMyProgressIndicator::SetTitle(const CStr255_AC& title) {
    SetText(ID("titl"), title);
    if (TProgressWindow* window = fWindow.Get()) {
        window->UpdateWindow();
        window->Select();
    }
}

void TMyProgressIndicator::SetProgress(long value, long max, bool redraw) {
    if (TProgressIndicator* bar = GetBar()) {
        // The new maximum is set without drawing, so the bar is drawn once, with value and maximum
        // already matching.
        bar->SetMaxValue(max, false);
        bar->SetValue(value, redraw);
    }
    // The cancelled flag that Continue returns is dropped here; a job that only calls SetProgress
    // does not learn of it.
    Continue(-1);
}

// The numbered setters and SetLabel4 come through here. Without a window the text is lost, not
// kept for a later one.
void TMyProgressIndicator::SetText(IDType identifier, const CStr255_AC& text) {
    if (TProgressWindow* window = fWindow.Get())
        window->SetText(identifier, text, true);
}

void TMyProgressIndicator::SetText1(const CStr255_AC& text) {
    SetText(ID("txt1"), text);
}
void TMyProgressIndicator::SetText2(const CStr255_AC& text) {
    SetText(ID("txt2"), text);
}
void TMyProgressIndicator::SetText3(const CStr255_AC& text) {
    SetText(ID("txt3"), text);
}
void TMyProgressIndicator::SetText4(const CStr255_AC& text) {
    SetText(ID("txt4"), text);
}
void TMyProgressIndicator::SetText5(const CStr255_AC& text) {
    SetText(ID("txt5"), text);
}
void TMyProgressIndicator::SetText6(const CStr255_AC& text) {
    SetText(ID("txt6"), text);
}
void TMyProgressIndicator::SetLabel4(const CStr255_AC& text) {
    SetText(ID("lab4"), text);
}

void TMyProgressIndicator::SetValue1(long value) {
    if (TProgressWindow* window = fWindow.Get())
        if (auto* field = dynamic_cast<TNumberText*>(window->FindSubView(ID("val1"))))
            field->SetValue(value, true);
}

void TMyProgressIndicator::SetValue2(long value) {
    if (TProgressWindow* window = fWindow.Get())
        if (auto* field = dynamic_cast<TNumberText*>(window->FindSubView(ID("val2"))))
            field->SetValue(value, true);
}

void TMyProgressIndicator::SetImage(GWorldPtr image) {
    TProgressWindow* window = fWindow.Get();
    TView* pict = window != nullptr ? window->FindSubView(ID("pict")) : nullptr;
    if (pict == nullptr)
        return;
    pict->Focus();
    KeptGWorld kept;
    CLongRect_AC extent;
    pict->GetExtent(extent);
    const CRect_AC area = pict->ViewToQD(extent);
    Rect source{0, 0, 0, 0};
    if (image != nullptr)
        GetPortBounds(image, &source);
    // Placed in a container at the origin, then moved to the view.
    const Rect container{0, 0, area.GetHeight(), area.GetWidth()};
    // For a view at left 20, top 30, 200 wide and 100 high, the container is 200 by 100 at the
    // origin, and the fitted rectangle is then moved by 20 and 30.
    Rect target = CalculateMaximumRect(container, source, true);
    OffsetRect(&target, area.left, area.top);
    // The view draws itself before the copy, as its own drawing would otherwise cover the image.
    pict->ForceRedraw();
    pict->Update();
    // Updating may have changed the port or origin that the copy relies on.
    pict->Focus();
    copyGWorldToGWorld(image, window->GetOffscreen(), &source, &target);
    window->NoteDrawnArea(CLongRect_AC(target));
}

void TMyProgressIndicator::ResetPause() {
    fPaused = false;
    SetText6(CStr255_AC());
}

CStr255_AC TMyProgressIndicator::GetStatusActionString() const {
    Str255 text;
    // GetIndString gives an empty string when the list has no entry of that number.
    GetIndString(text, kStatusActionStrings, fStatusAction);
    return CStr255_AC(ConstStr255Param(text));
}

void TMyProgressIndicator::StartIdling() {
    // Makes the bar indeterminate; IdleProgress must then be called repeatedly to animate it,
    // until StopIdling.
    if (TProgressIndicator* bar = GetBar())
        bar->SetDeterminate(false, true);
}

void TMyProgressIndicator::StopIdling() {
    if (TProgressIndicator* bar = GetBar())
        bar->SetDeterminate(true, true);
}

void TMyProgressIndicator::SetDeterminate(bool flag) {
    if (TProgressIndicator* bar = GetBar())
        bar->SetDeterminate(flag, true);
}

void TMyProgressIndicator::IdleProgress() {
    if (TProgressIndicator* bar = GetBar())
        bar->Animate();
}

bool TMyProgressIndicator::IsVisible() const {
    TProgressWindow* window = fWindow.Get();
    return window != nullptr && window->IsShown();
}
