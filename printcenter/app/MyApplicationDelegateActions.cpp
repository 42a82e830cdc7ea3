// The application delegate's window actions: running and stopping the selected printer's thread, deleting waiting
// jobs, the printer's utility, the preferences, the spool folder in the file manager, and the toolbar's enabling.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/carbon/Events.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PrintCenterGenericUtilityController.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterSettingsController.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/drivers/AbstractPrinter.h"

// The window's actions

std::shared_ptr<PrinterQueue> MyApplicationDelegate::selectedQueue() const {
    const int row = myWindow ? myWindow->selectedPrinterRow() : -1;
    return row >= 0 && std::size_t(row) < printerQueueList.size() ? printerQueueList[std::size_t(row)] : nullptr;
}

void MyApplicationDelegate::startSCSIThread() {
    std::shared_ptr<PrinterQueue> queue = selectedQueue();
    // Only a queue whose thread has ended may start another (the toolbar allows Run only then).
    if (queue && !queue->isThreadRunning())
        queue->startPrinterThread();
}

void MyApplicationDelegate::stopSCSIThread() {
    if (std::shared_ptr<PrinterQueue> queue = selectedQueue())
        queue->stopPrinterThread();
}

void MyApplicationDelegate::deletePrinterJob() {
    cocoa::NSAlert alert;
    alert.setMessageText("DELETE the Hilited Job(s)???");
    alert.setInformativeText("Deleted Job(s) Will Need To Be RE-SENT From Nelv-X...");
    alert.addButtonWithTitle("OK - Delete");
    alert.addButtonWithTitle("NO - Do NOT Delete");
    if (alert.runModal() != cocoa::NSAlertFirstButtonReturn)
        return;
    const std::vector<int> rows = WaitingJobRowsToDelete(
        myWindow ? myWindow->selectedWaitingJobRows() : std::vector<int>(), waitingJobQueue.size());
    for (const int row : rows) {
        std::unique_ptr<PrintJob> job = std::move(waitingJobQueue[std::size_t(row)]);
        waitingJobQueue.erase(waitingJobQueue.begin() + row);
        job->CanceledJob();
        job.reset();
        if (myWindow)
            myWindow->reloadWaitingJobList();
    }
    redrawTableView();
}

void MyApplicationDelegate::printerInfo() {
    std::shared_ptr<PrinterQueue> queue = selectedQueue();
    if (!queue || !myWindow)
        return;
    AbstractPrinter* printer = queue->getMyPrinter();
    if (printer == nullptr) {
        SysBeep(1);
        cocoa::NSRunAlertPanel("Got Nil Pointer from printerQueue getMyPrinter", "");
        return;
    }
    std::weak_ptr<PrinterQueue> context = queue;
    const PrinterUtility utility = UtilityForPrinter(
        printer->GetPrinterType(), PrintCenterGenericUtilityController::HasUtilitySheet(printer->GetPrinterType()));
    if (utility == PrinterUtility::kSettingsSheet) {
        // The sheet holds itself while it is up; its OK, Cancel and reset buttons end it.
        if (std::shared_ptr<PrinterSettingsController> sheet = PrinterSettingsController::controller())
            sheet->beginSheetModalForWindow(
                myWindow->sheetWindow(),
                [this, context](long returnCode) { printInfoAlertDidEnd(returnCode, context); }, queue.get());
        return;
    }
    if (utility == PrinterUtility::kUtilitySheet) {
        if (std::shared_ptr<PrintCenterGenericUtilityController> sheet =
                PrintCenterGenericUtilityController::controllerForPrinterType(printer->GetPrinterType()))
            sheet->beginSheetModalForWindow(
                myWindow->sheetWindow(),
                [this, context](long returnCode) { printInfoAlertDidEnd(returnCode, context); }, queue.get());
        return;
    }
    // The answer goes to the queue the alert is for, whatever row is selected by then; a queue gone meanwhile
    // (its printer pulled out) gets nothing.
    cocoa::NSAlert alert;
    alert.setAlertStyle(cocoa::NSInformationalAlertStyle);
    alert.setMessageText("Utility for " + queue->getPrinterDisplayName());
    alert.setInformativeText(queue->getPrinterInfo());
    alert.addButtonWithTitle("Close");
    if (queue->needsFirmwareUpdate())
        alert.addButtonWithTitle("Update Firmware");
    alert.beginSheetModalForWindow(myWindow->sheetWindow(), [this, context](cocoa::NSModalResponse returnCode) {
        printInfoAlertDidEnd(returnCode, context);
    });
}

void MyApplicationDelegate::printInfoAlertDidEnd(long returnCode, const std::weak_ptr<PrinterQueue>& contextQueue) {
    std::shared_ptr<PrinterQueue> queue = contextQueue.lock();
    if (!queue)
        return;
    switch (UtilityAnswerFor(returnCode)) {
    case UtilityAnswer::kUpdateFirmware:
        queue->updateFirmware();
        break;
    case UtilityAnswer::kUtility:
        queue->doUtility();
        break;
    case UtilityAnswer::kNothing:
        break;
    }
}

// The preferences command (the toolbar's Preferences item, and any menu item of the same command): the settings
// sheet over the main window. Without a window only the controller's values are filled.
void MyApplicationDelegate::doOpenPreferencesPanel() {
    const cocoa::NSWindow* host = myWindow ? myWindow->sheetWindow() : nullptr;
    if (host == nullptr) {
        ibCurPreferences.openPreferences();
        return;
    }
    if (!fPreferencesSheet) {
        try {
            fPreferencesSheet = std::make_unique<PreferencesSheet>(ibCurPreferences);
        } catch (const cocoa::WindowDescriptionError& error) {
            cocoa::NSLog(error.what());
            cocoa::NSRunAlertPanel("Problem With Loading the Default Nib File:", PreferencesSheet::kDescription, "OK",
                                   "", "");
            return;
        }
    }
    if (!fPreferencesSheet->open(*host))
        cocoa::NSBeep(); // another sheet is up over the main window
}

void MyApplicationDelegate::doShowNelvPrintCenterFolderInFinder() {
    sendFinderEvent();
}

void MyApplicationDelegate::sendFinderEvent() {
    const std::string spool = Preferences::getSpoolFolder();
    if (spool.empty()) {
        SetErrorMessage(nullptr, "Inside pathComponents FAILED");
        return;
    }
    std::string reason;
    if (!cocoa::NSWorkspace::sharedWorkspace().openFile(spool, &reason))
        cocoa::NSLog("Could not show the spool folder: " + EscapedForLog(reason));
}

void MyApplicationDelegate::doActionBringToFront() {
    // The request is withdrawn at once: it only marks the program for a moment on its way to the front.
    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    application.cancelUserAttentionRequest(application.requestUserAttention(cocoa::NSInformationalRequest));
    application.activateIgnoringOtherApps(true);
    if (myWindow)
        myWindow->bringToFront();
}

void MyApplicationDelegate::doActionForStatuMenu2() {
    if (!cocoa::NSApplication::sharedApplication().setApplicationIconImage("nelvx.icns"))
        cocoa::NSLog("unable to change icon doSomethingWithTheStatusMenuItem");
}

void MyApplicationDelegate::ibToggleDisclosureButton1(int state) {
    if (myWindow)
        myWindow->setDisclosureToolTip(DisclosureToolTip(state));
}

bool MyApplicationDelegate::validateToolbarItem(const std::string& action) {
    std::optional<SelectedQueueState> selected;
    if (const std::shared_ptr<PrinterQueue> queue = selectedQueue())
        selected = SelectedQueueState{queue->isThreadRunning(), queue->isThreadHalting()};
    return ToolbarItemEnabled(action, selected, myWindow && !myWindow->selectedWaitingJobRows().empty());
}
