// The N-up point-of-sale order window: picture buttons, a large picture, five quantity fields with up and down
// buttons, and buttons to print or clear all orders, make a CD, start a new customer, go to the print processor
// and close. Its order bookkeeping (the total, print all, clear all, the CD) does nothing in this station: the
// orders it shows are not kept, so nothing is printed or counted from it.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TFloatWindow.h"
#include "widgets/TOffscreenPicture.h"

constexpr SInt16 kNUpPOSWindowView = 1408;
constexpr SInt16 kConfirmOrdersAlert = 2200;
constexpr SInt16 kStartProcessorAlert = 1062;
constexpr IDType kNUpPOSWindowIdentifier = FOUR_CHAR_CODE("nupp");

// A picture that reports a click to its window as a button does.
class TOffscreenPictureButton : public TOffscreenPicture {
public:
    TOffscreenPictureButton() = default;
    TOffscreenPictureButton(const TOffscreenPictureButton&) = default;
    TOffscreenPictureButton* Clone() const override { return new TOffscreenPictureButton(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
MA_DECLARE_CLASS(TOffscreenPictureButton)

class T_NUP_POSViewWindow : public TFloatWindow {
public:
    T_NUP_POSViewWindow() = default;
    T_NUP_POSViewWindow(const T_NUP_POSViewWindow&) = default;
    T_NUP_POSViewWindow* Clone() const override { return new T_NUP_POSViewWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void CalculateTotal() {}
    // Whether a quantity field holds more than 0.
    bool WereAnyPackagesSelected();
    void PrintAllOrders() {}
    void ClearAllOrders() {}
    void MakeCD(bool) {}
    // The quantity of field n (0 to 4).
    long Quantity(SInt16 n);
};
MA_DECLARE_CLASS(T_NUP_POSViewWindow)

void RegisterNUpPOSViewClasses();

// Opens the window (made when none is open).
T_NUP_POSViewWindow* OpenNUpPOSViewWindow();
