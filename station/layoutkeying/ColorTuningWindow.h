// The colour tuning window: in the core-colour mode a click in a keying picture makes the colour under it the
// keyer's core colour, and this floating window moves the keyer's outer (spill), middle (matte) and inner (detail)
// surfaces around it with sliders and step buttons, shown at once in the keying view that opened it. Save keeps the
// changes; Revert, or closing it any other way, puts back the coefficients the keyer had when the window first got
// its colour.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TFloatWindow.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/keyer/KeyerCore.h"

#include <memory>

class TChromaKeyView;
class TPrimatteMgr2;

class TColorTuningWindow : public TFloatWindow {
public:
    TColorTuningWindow() = default;
    // A copy has no keyer, view or coefficients of the original.
    TColorTuningWindow(const TColorTuningWindow& other) : TFloatWindow(other) {}
    TColorTuningWindow& operator=(const TColorTuningWindow&) = delete;
    // Unless saved, the keyer takes the coefficients at start back; either way it is left in the core-colour mode.
    ~TColorTuningWindow() override;
    TColorTuningWindow* Clone() const override { return new TColorTuningWindow(*this); }

    // The sampled colour (bytes in the first three channels), the keyer, the view to refresh and the sample point
    // in image coordinates; again on an open window for a new colour, the coefficients at start kept.
    void SetAttributes(pixeli* colour, TPrimatteMgr2* keyer, TChromaKeyView* view, CLongPoint_AC point);
    // The six sliders and the three value fields to 0; the last step positions stay.
    void ResetSliders();
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    RGBColor GetCoreColour() const { return fColour; }
    bool IsSaved() const { return fSaved; }
    const fixcoef* CoefficientsAtStart() const { return fAtStart.get(); }
    TPrimatteMgr2* GetPreviewKeyer() const { return fPreview.get(); }

private:
    // The keyer still there with its view, or null.
    TPrimatteMgr2* Keyer() const;
    void RefreshView(bool keyedPicture) const;
    void ShowNumber(IDType identifier, long value);
    long NumberShown(IDType identifier) const;
    void StepSlider(IDType field, long value, long& last, void (TPrimatteMgr2::*plus)(),
                    void (TPrimatteMgr2::*minus)());
    void TakeCoreColour(const RGBColor& colour);
    void FreePreviewImages();

    RGBColor fColour{0, 0, 0};
    TPrimatteMgr2* fKeyer = nullptr;
    CHandlerRef_AC<TView> fView;
    std::unique_ptr<fixcoef> fAtStart;
    CLongPoint_AC fPoint;
    std::unique_ptr<TPrimatteMgr2> fPreview;
    bool fSaved = false;
    long fLastSpill = 0;
    long fLastMatte = 0;
    long fLastDetail = 0;
};

MA_DECLARE_CLASS(TColorTuningWindow)
void RegisterColorTuningClasses();
