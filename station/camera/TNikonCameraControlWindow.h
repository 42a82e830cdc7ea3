// The Nikon camera's control window (view 2144) and its white-balance fine-tune window (view 2146). The control
// window's pop-ups show the connected camera's lists (file type, image size, shutter speed, aperture, sensitivity)
// and fixed menus (white balance, exposure mode), its slider the exposure compensation in thirds of a stop from -5 to
// +5 EV; every change goes to the camera at once, 'defa' stores the current choices as the settings applied at each
// connection and 'fine' opens the fine-tune window, whose six sliders (-3 to +3) go to the camera as they move.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"

class TNikonBaseCameraHandler;

constexpr SInt16 kNikonCameraControlView = 2144;
constexpr SInt16 kNikonFineTuneView = 2146;
// The slider position of an EV the table does not hold.
constexpr SInt16 kNikonExposureOutsideTable = 31;

// Slider position (0 to 30) → EV, and the reverse (exact comparison; 31 for an EV the table does not hold). The
// positive side of the reverse compares with .33 and .66 where the forward table gives .34 and .67.
double getExposureFloatValue(short position);
short getExposureShortValue2(double ev);
// "0.00 EV" for the position's EV.
CStr255_AC ExposureText(short position);

class TNikonCameraControlWindow : public TWindow {
public:
    TNikonCameraControlWindow() = default;
    TNikonCameraControlWindow(const TNikonCameraControlWindow&) = default;
    TNikonCameraControlWindow* Clone() const override { return new TNikonCameraControlWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetSettings();
    void SetAsDefault();
    void GoToFineTuneWindow();

private:
    TNikonBaseCameraHandler* fModel = nullptr;
};

class TFineTuneWindow : public TWindow {
public:
    TFineTuneWindow() = default;
    TFineTuneWindow(const TFineTuneWindow&) = default;
    TFineTuneWindow* Clone() const override { return new TFineTuneWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void SetSettings();

private:
    TNikonBaseCameraHandler* fModel = nullptr;
};

MA_DECLARE_CLASS(TNikonCameraControlWindow)
MA_DECLARE_CLASS(TFineTuneWindow)

void RegisterNikonCameraClasses();
// Poses the control window on the current Nikon handler's camera; its dismissing identifier.
IDType OpenNikonCameraControlWindow();
