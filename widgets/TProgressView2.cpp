/*
 * Shows the progress of a task in a panel by driving a bar and a pair of arrows, either of which
 * may be absent. Start chooses the mode and keeps it in fDeterminate; Continue, Pause and Stop
 * then work from that flag or from the bar's present state. The arrows are shown and turning after
 * Start or Continue, and hidden after Pause, Stop or Reset. A pause request is only recorded here,
 * for the driving task to read and clear.
 */
#include "widgets/TProgressView2.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TProgressIndicator.h"

// The two subview pointers are left null on purpose: copying them would make the new panel drive
// the subviews of the old one.
TProgressView2::TProgressView2(const TProgressView2& other)
    : TView(other), fDeterminate(other.fDeterminate), fPaused(other.fPaused) {}

TProgressView2::~TProgressView2() = default;

TProgressIndicator* TProgressView2::GetProgressBar() {
    // A failed lookup is not remembered, so a bar added later is still found by the next call.
    if (fProgressBar == nullptr)
        fProgressBar = dynamic_cast<TProgressIndicator*>(FindSubView(ID("pbar")));
    return fProgressBar;
}

TChasingArrows* TProgressView2::GetArrows() {
    if (fArrows == nullptr)
        fArrows = dynamic_cast<TChasingArrows*>(FindSubView(ID("arrw")));
    return fArrows;
}

void TProgressView2::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    GetProgressBar();
    if (TChasingArrows* arrows = GetArrows()) {
        arrows->Show(false, true);
        arrows->StopAnimation();
    }
}

void TProgressView2::ShowArrows() {
    if (TChasingArrows* arrows = GetArrows()) {
        arrows->StartAnimation();
        // Continue comes through here on every step, so the test spares a redraw when the arrows
        // are already visible.
        if (!arrows->IsShown())
            arrows->Show(true, true);
    }
}

void TProgressView2::HideArrows() {
    if (TChasingArrows* arrows = GetArrows()) {
        arrows->StopAnimation();
        if (arrows->IsShown())
            arrows->Show(false, true);
    }
}

void TProgressView2::Start(long max) {
    ShowArrows();
    TProgressIndicator* bar = GetProgressBar();
    // -1 stands for an unknown amount of work; the mode is stored even without a bar.
    if (max == -1) {
        fDeterminate = false;
        if (bar != nullptr)
            bar->SetDeterminate(false, true);
        return;
    }
    fDeterminate = true;
    if (bar != nullptr) {
        bar->SetMaxValue(max, false);
        bar->SetValue(0, true);
        bar->SetDeterminate(true, true);
    }
}

void TProgressView2::Continue(long value) {
    ShowArrows();
    // The value replaces the old one: after Start(200), Continue(50) and Continue(80) leave the
    // bar at 80, not 130.
    if (TProgressIndicator* bar = GetProgressBar(); bar != nullptr && fDeterminate)
        bar->SetValue(value, true);
}

void TProgressView2::Continue() {
    ShowArrows();
    TProgressIndicator* bar = GetProgressBar();
    if (bar == nullptr)
        return;
    // Restores the mode chosen by Start, which Pause may have changed on the bar itself.
    if (fDeterminate) {
        bar->SetDeterminate(true, true);
        bar->SetValue(bar->GetValue(), true);
    } else {
        bar->SetDeterminate(false, true);
    }
}

void TProgressView2::Pause() {
    HideArrows();
    // An indeterminate bar is made determinate for the pause; fDeterminate stays false, so that
    // Continue() can bring the indeterminate state back.
    if (TProgressIndicator* bar = GetProgressBar(); bar != nullptr && !bar->IsDeterminate())
        bar->SetDeterminate(true, true);
}

void TProgressView2::Stop() {
    HideArrows();
    TProgressIndicator* bar = GetProgressBar();
    if (bar == nullptr)
        return;
    if (bar->IsDeterminate())
        bar->SetValue(bar->GetMaxValue(), true);
    else
        bar->SetDeterminate(true, true);
}

void TProgressView2::Reset() {
    HideArrows();
    if (TProgressIndicator* bar = GetProgressBar())
        bar->SetMaxValue(0, true);
}

void TProgressView2::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mButtonHit && source != nullptr && source->GetIdentifier() == ID("paus"))
        fPaused = true;
    TView::DoEvent(eventNumber, source, event);
}

void TProgressView2::DoKeyEvent(TToolboxEvent* event) {
    TView::DoKeyEvent(event);
}

void TProgressView2::SetText(IDType identifier, const CStr255_AC& text, bool redraw) {
    if (auto* view = dynamic_cast<TStaticText*>(FindSubView(identifier)))
        view->SetText(text, redraw);
}

MA_DEFINE_CLASS(TProgressView2)
