// The utility sheet of the Shinko CHC-S2145 (type 63): the generic sheet whose firmware tab first runs the driver's
// own firmware operation (with its own checks and alerts), on a thread of its own with the queue stopped.
#pragma once

#include "printcenter/app/PrintCenterGenericUtilityController.h"

class Shinko2145UtilityController : public PrintCenterGenericUtilityController {
public:
    static constexpr short kPrinterType = 63;
    // From "Shinko2145UtilityDialog", or the generic layout when that is missing.
    static std::shared_ptr<Shinko2145UtilityController> controller();
    using PrintCenterGenericUtilityController::PrintCenterGenericUtilityController;

protected:
    bool tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) override;
    // The firmware tab's note comes once the driver's firmware operation has ended.
    void configureTabView(int tab) override;

private:
    bool fFirmwareTabPending = false;
};
