// The small modal dialogs the click-balance window opens for one group of a Kodak raw picture's settings: the noise
// threshold (views 2126, and 2128 with the radius), the sharpening (2127), the fine colour balance (2129) and the
// tone levels (2157). The noise and sharpening dialogs only edit numbers (with presets from the picture's handler)
// for the click-balance window to read after OK; the colour-balance and tone dialogs change the handler at once and
// render the picture again, and the click-balance window puts the saved values back when they are not confirmed.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"

class TBaseKodakProCameraHandler;
class TClickBalanceView;

// Both noise dialogs; the one with the radius has the window identifier 'nora'.
class TNoiseThresholdWindow : public TWindow {
public:
    TNoiseThresholdWindow() = default;
    TNoiseThresholdWindow(const TNoiseThresholdWindow&) = default;
    TNoiseThresholdWindow* Clone() const override { return new TNoiseThresholdWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetHandler(TBaseKodakProCameraHandler* handler) { fHandler = handler; }

private:
    TBaseKodakProCameraHandler* fHandler = nullptr;
};

class TSharpeningWindow : public TWindow {
public:
    TSharpeningWindow() = default;
    TSharpeningWindow(const TSharpeningWindow&) = default;
    TSharpeningWindow* Clone() const override { return new TSharpeningWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetHandler(TBaseKodakProCameraHandler* handler) { fHandler = handler; }

private:
    TBaseKodakProCameraHandler* fHandler = nullptr;
};

class TFineBalanceWindow : public TWindow {
public:
    TFineBalanceWindow() = default;
    TFineBalanceWindow(const TFineBalanceWindow&) = default;
    TFineBalanceWindow* Clone() const override { return new TFineBalanceWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Keeps both; the sliders take the range -100 to 100 and the handler's colour balance.
    void SetHandler(TBaseKodakProCameraHandler* handler, TClickBalanceView* view);

private:
    TBaseKodakProCameraHandler* fHandler = nullptr;
    TClickBalanceView* fView = nullptr;
};

class TToneSliderWindow : public TWindow {
public:
    TToneSliderWindow() = default;
    TToneSliderWindow(const TToneSliderWindow&) = default;
    TToneSliderWindow* Clone() const override { return new TToneSliderWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetHandler(TBaseKodakProCameraHandler* handler, TClickBalanceView* view);
    // The sliders' limits from the handler's tone limits and levels: no level comes closer than the gap to its
    // neighbours.
    void SetSliders();

private:
    TBaseKodakProCameraHandler* fHandler = nullptr;
    float fGap = 0;
    float fLimits[3] = {};
    TClickBalanceView* fView = nullptr;
};

MA_DECLARE_CLASS(TNoiseThresholdWindow)
MA_DECLARE_CLASS(TSharpeningWindow)
MA_DECLARE_CLASS(TFineBalanceWindow)
MA_DECLARE_CLASS(TToneSliderWindow)

// The number field and the slider of that identifier in a group of the dialog (the dialog itself when it has no
// such group), both set to the value; and the number of a group's field (0 without one).
void SetSliderAndNumber(TView* window, IDType group, IDType number, IDType slider, long value);
long NumberInGroup(TView* window, IDType group, IDType number);

void RegisterKodakFineTuningClasses();
