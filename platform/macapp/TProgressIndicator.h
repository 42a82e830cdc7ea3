// The framework's progress bar and chasing arrows. The bar is determinate (a value from 0 to its maximum, drawn
// as the filled part) or indeterminate (an animated stripe pattern, one step per Animate). The arrows turn one step
// per Animate while they are animating. Both animate from their idle calls once started.
#pragma once

#include "platform/macapp/TControl.h"

class TProgressIndicator : public TControl {
public:
    TProgressIndicator();
    TProgressIndicator(const TProgressIndicator&) = default;
    TProgressIndicator* Clone() const override { return new TProgressIndicator(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;
    bool DoIdle(IdlePhase phase) override;

    long GetValue() const { return fValue; }
    long GetMaxValue() const { return fMaxValue; }
    // The value is held within [0, maximum].
    void SetValue(long value, bool redraw);
    void SetMaxValue(long maxValue, bool redraw);
    bool IsDeterminate() const { return fDeterminate; }
    void SetDeterminate(bool determinate, bool redraw);
    // One step of the indeterminate animation.
    void Animate();
    long GetAnimationStep() const { return fStep; }

    static constexpr long kAnimationTicks = 6;

private:
    long fValue = 0;
    long fMaxValue = 100;
    bool fDeterminate = true;
    long fStep = 0;
};

class TChasingArrows : public TControl {
public:
    TChasingArrows() = default;
    TChasingArrows(const TChasingArrows&) = default;
    TChasingArrows* Clone() const override { return new TChasingArrows(*this); }
    void Draw(const CLongRect_AC& area) override;
    bool DoIdle(IdlePhase phase) override;

    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return fAnimating; }
    void Animate();
    long GetAnimationStep() const { return fStep; }

    static constexpr long kAnimationTicks = 5;

private:
    bool fAnimating = false;
    long fStep = 0;
};
