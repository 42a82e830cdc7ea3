// The stand-alone Core Image colour view: three sliders (saturation, brightness and contrast) set the process-wide
// colour values, and the window's picture 'pict' shows the current picture of the input handler with them applied,
// at a quarter of its size. The quarter-size picture is drawn in place into the view's own offscreen, which is made
// again when a picture of another size comes, so that a portrait after a landscape is not squeezed into the
// landscape's shape.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

// The window that holds the view, its sliders and the picture 'pict'.
constexpr SInt16 kCoreImageColourWindowView = 1239;

class TMyCIFilterColorAdjustView : public TView {
public:
    TMyCIFilterColorAdjustView() = default;
    // A copy starts without an offscreen of its own, as a new view does.
    TMyCIFilterColorAdjustView(const TMyCIFilterColorAdjustView& other);
    TMyCIFilterColorAdjustView& operator=(const TMyCIFilterColorAdjustView&) = delete;
    // The offscreen goes with the view (the picture view that shows it does not free it).
    ~TMyCIFilterColorAdjustView() override;
    TMyCIFilterColorAdjustView* Clone() const override { return new TMyCIFilterColorAdjustView(*this); }

    // The sliders' ranges and start values, the stored values, and the window's picture given the corrected
    // current picture.
    void DoPostCreate(TDocument* itsDocument) override;
    // A slider whose value changed sets its colour value (value / 100) and the picture is made again; nothing is
    // passed on.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The current picture of the input handler with the colour values applied, at a quarter of its size, in the
    // view's offscreen (which the view keeps); null when the picture cannot be read or the offscreen not made.
    GWorldPtr GetAdjustedImage();
    GWorldPtr GetOffscreen() const { return fOffscreen; }

    static constexpr IDType kPictureView = FOUR_CHAR_CODE("pict");

private:
    GWorldPtr fOffscreen = nullptr;
    SInt16 fSaturation = 100;
    SInt16 fContrast = 100;
    SInt16 fBrightness = 0;
};
MA_DECLARE_CLASS(TMyCIFilterColorAdjustView)

void RegisterMyCIFilterColorAdjustViewClass();
