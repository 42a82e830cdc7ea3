// The window class of the progress descriptions: a progress bar 'pbar' (required), optional chasing arrows 'carw'
// that turn while the window exists, texts, and Stop and Pause buttons that report to the indicator owning the
// window (the global one when none was set).
#pragma once

#include "platform/macapp/TWindow.h"

class TMyProgressIndicator;
class TProgressIndicator;

class TProgressWindow : public TWindow {
public:
    TProgressWindow() = default;
    TProgressWindow(const TProgressWindow& other);
    ~TProgressWindow() override;
    TProgressWindow* Clone() const override { return new TProgressWindow(*this); }

    // Looks up 'pbar' (the framework's missing-resource failure without it) and starts 'carw'.
    void DoPostCreate(TDocument* itsDocument) override;
    // Stop posts an Escape key-down and cancels; Pause pauses and says so in 'txt6'.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Escape cancels; the key is then handled as usual.
    void DoKeyEvent(TToolboxEvent* event) override;

    // The bar
    virtual void Reset();
    // -1 makes the bar indeterminate; otherwise determinate from 0 to max.
    virtual void Start(long max);
    // Adds `count` (0 or more) to a determinate bar; an indeterminate bar only lets the application poll.
    virtual void Continue(long count);
    // Fills the bar.
    virtual void Stop();
    virtual void SetText(IDType identifier, const CStr255_AC& text, bool redraw);

    TProgressIndicator* GetProgressBar() const { return fProgressBar; }
    void SetIndicator(TMyProgressIndicator* indicator) { fIndicator = indicator; }

private:
    TMyProgressIndicator* Indicator() const;

    TProgressIndicator* fProgressBar = nullptr; // a subview
    TMyProgressIndicator* fIndicator = nullptr;
};

// The text 'txt6' shows after Pause.
inline constexpr const char* kOneMomentPlease = "One moment please\xC9";
