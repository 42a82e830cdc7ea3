/*
 * Makes selecting the firmware tab start the driver's UploadFirmware as a long operation and holds
 * back the tab's own setup until that has ended. The selection hook sets fFirmwareTabPending,
 * configureTabView returns early while it is set, and the completion clears it and calls the base
 * setup itself.
 */
#include "printcenter/app/Shinko2145UtilityController.h"

#include "printcenter/drivers/AbstractPrinter.h"

std::shared_ptr<Shinko2145UtilityController> Shinko2145UtilityController::controller() {
    return std::static_pointer_cast<Shinko2145UtilityController>(
        ownOrGeneric("Shinko2145UtilityDialog",
                     [](const std::string& nib) { return std::make_shared<Shinko2145UtilityController>(nib); }));
}

bool Shinko2145UtilityController::tabViewShouldSelectTabViewItem(cocoa::NSTabView&, const cocoa::NSTabViewItem& item) {
    if (item.index == updateFirmwareTab && fPrinterHandler != nullptr) {
        AbstractPrinter* printer = fPrinterHandler;
        fFirmwareTabPending = runLongOperation(
            printerQueue, "Reading Versions/Prodcut Info From Printer...",
            [printer] { return printer->UploadFirmware(); },
            [this](short) {
                fFirmwareTabPending = false;
                PrintCenterGenericUtilityController::configureTabView(updateFirmwareTab);
                stopIndicatorWithMessage("");
            });
    }
    // The tab may be shown at once; only its setup waits for the driver.
    return true;
}

void Shinko2145UtilityController::configureTabView(int tab) {
    if (tab == updateFirmwareTab && fFirmwareTabPending)
        return;
    PrintCenterGenericUtilityController::configureTabView(tab);
}
