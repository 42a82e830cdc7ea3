// A colour swatch: a control that paints its whole extent in its colour (the crop marks' colour of the preview
// settings, the colours of the chroma-key tuning window). A click reports the control's choice as for any control;
// the view it lies in opens the colour picker.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TControl.h"
#include "platform/quickdraw/QuickDraw.h"

class TColorControl : public TControl {
public:
    TColorControl() = default;
    TColorControl(const TColorControl&) = default;
    ~TColorControl() override = default;
    TColorControl* Clone() const override { return new TColorControl(*this); }

    // Paints the extent in the colour and leaves the drawing colour black.
    void Draw(const CLongRect_AC& area) override;

    // Stores the colour and redraws the swatch.
    void SetColor(const RGBColor& color);
    RGBColor GetColor() const { return fColor; }

private:
    RGBColor fColor{0, 0, 0};
};

MA_DECLARE_CLASS(TColorControl)
