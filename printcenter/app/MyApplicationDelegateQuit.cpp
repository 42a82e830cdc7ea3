// The application delegate's quit: the dispatch timer stops first, then every printing thread is asked to stop and
// waited for together, the devices of the stopped ones are closed, and printed jobs are deleted when the settings
// say so.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/drivers/AbstractPrinter.h"

#include <algorithm>

// Shutdown

cocoa::NSApplicationTerminateReply MyApplicationDelegate::applicationShouldTerminate() {
    MessageLog::LogMessage("applicationShouldTerminate\n");
    SetErrorMessage(this, "*****  PLEASE WAIT - Cleaning Up Processes Before QUITTING  *****");
    if (fDoIdleTimer) {
        MessageLog::LogMessage("applicationShouldTerminate STOP the MAIN IDLE LOOP!\n");
        fDoIdleTimer->invalidate();
    }
    forceErrorLogRedraw();
    return cocoa::NSTerminateNow;
}

void MyApplicationDelegate::applicationWillTerminate() {
    MessageLog::LogMessage("applicationWillTerminate\n");
    cocoa::NSApplication::sharedApplication().setApplicationIconImage("printer.icns");
    // Every driver wait ends on the stop request or its time-out, so a printing thread ends within the device
    // time-out; one that still runs after that (a driver that never looks at the request) is left to the end of
    // the process, with its device open, rather than keeping the shutdown waiting for ever. The queues stop
    // together, so the wait is one time-out however many printers there are.
    stopQueuesAndWait(AbstractPrinter::DeviceTimeOut() + 10.0);
    for (const std::shared_ptr<PrinterQueue>& queue : printerQueueList) {
        if (queue->isThreadRunning()) {
            MessageLog::LogMessage("applicationWillTerminate => The printing thread of " + queue->getPrinterName() +
                                   " did not stop; it is left to end with the program");
            continue;
        }
        try {
            AbstractPrinter* printer = queue->getMyPrinter();
            if (printer != nullptr && printer->fDevice != nullptr && printer->fDevice->IsOpen()) {
                std::lock_guard driver(printer->GetOperationLock());
                printer->fDevice->Close();
            }
        } catch (...) {
            // The queue is removed all the same.
        }
    }
    printerQueueList.clear();
    deleteItemsInJobsPrintedFolder(Preferences::getDeleteJobMode());
    while (fRunningWaitThread) {
        SetErrorMessage(this, "Waiting for Idle Loop Timer to Finish...");
        forceErrorLogRedraw();
        cocoa::SleepForTimeInterval(1.0);
        forceErrorLogRedraw();
    }
    MessageLog::CloseLog();
}

void MyApplicationDelegate::stopQueuesAndWait(double limitSeconds) {
    for (const auto& queue : printerQueueList)
        queue->abortPrinterThread();
    const UInt32 start = TickCount();
    const auto anyRunning = [this] {
        return std::any_of(printerQueueList.begin(), printerQueueList.end(),
                           [](const std::shared_ptr<PrinterQueue>& queue) { return queue->isThreadRunning(); });
    };
    while (anyRunning() && double(UInt32(TickCount() - start)) / 60.0 <= limitSeconds)
        cocoa::SleepForTimeInterval(0.05);
}
