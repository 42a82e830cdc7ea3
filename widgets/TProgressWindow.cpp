/*
 * Connects a progress window to the indicator that runs the work: bar changes come in through
 * Start, Continue and Stop, and the user's cancel or pause goes out through the indicator. Start
 * has to precede Continue, since the bar's own determinate state decides whether counts are added.
 * The bar pointer is set at creation and used unchecked afterwards.
 */
#include "widgets/TProgressWindow.h"

#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TToolboxEvent.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TMyProgressIndicator.h"

// The bar is looked up among the new window's own subviews, while the indicator pointer is shared
// with the original.
TProgressWindow::TProgressWindow(const TProgressWindow& other)
    : TWindow(other), fProgressBar(dynamic_cast<TProgressIndicator*>(FindSubView(ID("pbar")))),
      fIndicator(other.fIndicator) {}

TProgressWindow::~TProgressWindow() = default;

void TProgressWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fProgressBar = dynamic_cast<TProgressIndicator*>(FindSubView(ID("pbar")));
    // Reset, Start, Continue and Stop use the bar without a null test, so a window without one
    // must fail here.
    if (fProgressBar == nullptr)
        FailMissingResource("the progress window has no progress bar 'pbar'");
    if (auto* arrows = dynamic_cast<TChasingArrows*>(FindSubView(ID("carw"))))
        arrows->StartAnimation();
}

TMyProgressIndicator* TProgressWindow::Indicator() const {
    return fIndicator != nullptr ? fIndicator : gProgressIndicator;
}

void TProgressWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // An event without a source gets kNoIdentifier and so falls through to the framework.
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    if (id == ID("stop")) {
        // The posted key may come back through DoKeyEvent, which then sets the cancelled state a
        // second time.
        PostEvent(keyDown, chEscape);
        if (TMyProgressIndicator* indicator = Indicator())
            indicator->SetCancelled();
    } else if (id == ID("paus")) {
        if (TMyProgressIndicator* indicator = Indicator())
            indicator->SetPaused();
        SetText(ID("txt6"), CStr255_AC(kOneMomentPlease), true);
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TProgressWindow::DoKeyEvent(TToolboxEvent* event) {
    if (event->GetCharacter() == chEscape)
        if (TMyProgressIndicator* indicator = Indicator())
            indicator->SetCancelled();
    TWindow::DoKeyEvent(event);
}

void TProgressWindow::Reset() {
    fProgressBar->SetMaxValue(0, true);
}

void TProgressWindow::Start(long max) {
    if (max == -1) {
        fProgressBar->SetDeterminate(false, true);
        return;
    }
    // The mode and the maximum are set without redrawing; setting the value to 0 then draws the
    // bar once in its new state.
    fProgressBar->SetDeterminate(true, false);
    fProgressBar->SetMaxValue(max, false);
    fProgressBar->SetValue(0, true);
    Continue(0);
}

void TProgressWindow::Continue(long count) {
    if (!fProgressBar->IsDeterminate()) {
        myApplicationPollEvent();
        return;
    }
    // Counts accumulate: after Start(50), two calls of Continue(10) leave the bar at 20. A
    // negative count adds nothing but still updates the bar.
    if (count >= 0)
        fProgressBar->SetValue(fProgressBar->GetValue() + count, true);
    fProgressBar->Update();
}

void TProgressWindow::Stop() {
    fProgressBar->SetValue(fProgressBar->GetMaxValue(), true);
}

void TProgressWindow::SetText(IDType identifier, const CStr255_AC& text, bool redraw) {
    if (auto* view = dynamic_cast<TStaticText*>(FindSubView(identifier)))
        view->SetText(text, redraw);
}

MA_DEFINE_CLASS(TProgressWindow)
