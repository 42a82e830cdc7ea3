// A progress panel that can sit in any window, driven by the cooperative tasks: a bar 'pbar' and chasing arrows
// 'arrw' that turn while work goes on. Unlike the window's, its Continue(value) sets the bar to an absolute value.
// Every operation leaves the bar alone when the panel has no 'pbar'.
#pragma once

#include "platform/macapp/TView.h"

class TChasingArrows;
class TProgressIndicator;

class TProgressView2 : public TView {
public:
    TProgressView2() = default;
    // The copy looks its own subviews up again.
    TProgressView2(const TProgressView2& other);
    ~TProgressView2() override;
    TProgressView2* Clone() const override { return new TProgressView2(*this); }

    // Looks up the bar and the arrows; hides and stops the arrows.
    void DoPostCreate(TDocument* itsDocument) override;
    // A button hit from 'paus' sets the paused flag; every event then goes on.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;

    virtual void Reset();
    virtual void Start(long max);
    virtual void Continue(long value);
    virtual void Continue();
    virtual void Pause();
    virtual void Stop();
    virtual void SetText(IDType identifier, const CStr255_AC& text, bool redraw);

    bool WasPaused() const { return fPaused; }
    // The task driving the panel has taken the pause request.
    void ClearPauseRequest() { fPaused = false; }
    bool IsDeterminate() const { return fDeterminate; }
    TProgressIndicator* GetProgressBar();
    TChasingArrows* GetArrows();

private:
    void ShowArrows();
    void HideArrows();

    TProgressIndicator* fProgressBar = nullptr; // a subview, looked up on first use
    bool fDeterminate = false;
    TChasingArrows* fArrows = nullptr; // a subview, looked up on first use
    bool fPaused = false;
};
