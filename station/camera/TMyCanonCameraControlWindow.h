// The Canon camera's control window (view 2153): one pop-up per capture setting (white balance, image quality,
// aperture, shutter speed, ISO, exposure compensation), listing the values the connected camera allows as text.
// Picking an item sets the camera at once; 'defa' stores the six choices as the saved defaults the handler applies
// each time it opens a camera. Posed modally.
#pragma once

#include "platform/camerasdk/EDSDK.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TWindow.h"

class TMyCanonCameraHandler;
class TPopup;

constexpr SInt16 kCanonCameraControlView = 2153;
// What BuildPopup answers for a pop-up that shows "N/A...".
constexpr long kCanonPopupNotAvailable = 222;

class TMyCanonCameraControlWindow : public TWindow {
public:
    TMyCanonCameraControlWindow() = default;
    TMyCanonCameraControlWindow(const TMyCanonCameraControlWindow&) = default;
    ~TMyCanonCameraControlWindow() override = default;
    TMyCanonCameraControlWindow* Clone() const override { return new TMyCanonCameraControlWindow(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    // A pop-up's choice sets its property on the camera; 'defa' stores the defaults; then the window's own handling.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Fills the pop-up's menu with the texts of the values the camera allows (the camera's own name of a value the
    // camera interface has none for) and selects the camera's current value (item 1 when it is none of them): 0;
    // the single dimmed item "N/A..." when the camera describes none: kCanonPopupNotAvailable.
    long BuildPopup(TPopup* popup, MenuHandle& menu, EdsPropertyID property, EdsPropertyDesc* desc,
                    CStr255_AC (*text)(long));
    void SetAsDefault();

    TMyCanonCameraHandler* GetCameraHandler() const { return fHandler; }

private:
    TMyCanonCameraHandler* fHandler = nullptr;
    EdsPropertyDesc fApertureDesc{};
    EdsPropertyDesc fShutterSpeedDesc{};
    EdsPropertyDesc fISODesc{};
    EdsPropertyDesc fImageQualityDesc{};
    EdsPropertyDesc fExposureCompensationDesc{};
    EdsPropertyDesc fWhiteBalanceDesc{};
};

MA_DECLARE_CLASS(TMyCanonCameraControlWindow)

// The classes of the camera windows, for the view descriptions.
void RegisterCameraClasses();
// Poses the control window on the current camera handler (built from view 2153); its dismissing identifier.
IDType OpenCanonCameraControlWindow();
