// The application delegate's printers: the network-printer scan at launch (which the operator may cancel), and the
// printers the printer list announces as they come and go, each with its queue.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/drivers/AbstractPrinter.h"

#include <algorithm>

// The network-printer scan

void MyApplicationDelegate::scanNoritsuPrinterInThread() {
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread([this] { allowScanNoritsuPrinters(); }, true);
    if (!_doAllowNoritsuScan || !fNetworkPrinterScan)
        return;
    try {
        fNetworkPrinterScan();
    } catch (const Exception& e) {
        SetErrorMessage(nullptr, "IP address failed to open (" + e.GetExceptionText() + ").");
    }
}

// The driver of the network printer reads and writes every multi-byte field through the big-endian helpers, so
// the scan runs on a little-endian processor too: there is no refusal for Intel processors here.
void MyApplicationDelegate::allowScanNoritsuPrinters() {
    _doAllowNoritsuScan = true;
    if (!Preferences::boolForKey("networkPrinter"))
        return;
    const std::optional<cocoa::NSKeyEvent> key = cocoa::NSApplication::sharedApplication().nextKeyDownEvent(3.0);
    if (!key)
        return;
    if (key->characterIgnoringModifiers == 'n') {
        cocoa::NSLog("User Cancelled Scanning for Noritsu Printer...");
        SetErrorMessage(nullptr, "\n");
        SetErrorMessage(nullptr, "User Cancelled Scanning for Noritsu Printer...");
        SetErrorMessage(nullptr, "\n");
        _doAllowNoritsuScan = false;
    } else {
        cocoa::NSLog("User Did NOTHING to stop Scanning of TCPIP Printers...");
    }
}

// Printers

void MyApplicationDelegate::printerAdded(std::unique_ptr<AbstractPrinter> printer) {
    std::shared_ptr<PrinterQueue> queue = PrinterQueue::queueWithPrinter(std::move(printer));
    printerQueueList.push_back(queue);
    queue->startPrinterThread();
    queue->setSuperView(myWindow);
    if (myWindow)
        myWindow->reloadPrinterTable();
    MessageLog::LogMessage("dynamic Printer added");
}

void MyApplicationDelegate::printerRemoved(AbstractPrinter* printer) {
    const auto found = std::find_if(printerQueueList.begin(), printerQueueList.end(),
                                    [printer](const auto& queue) { return queue->getMyPrinter() == printer; });
    if (found != printerQueueList.end()) {
        // Held until the table is reloaded, so the table never shows a queue that is gone.
        std::shared_ptr<PrinterQueue> queue = *found;
        if (queue->hasJobsRunning())
            SetErrorMessage(nullptr, "Printer disconnected while printing.");
        queue->abortPrinterThread();
        printerQueueList.erase(found);
        if (activePrinter.lock() == queue)
            activePrinter.reset();
        if (myWindow)
            myWindow->reloadPrinterTable();
    }
    MessageLog::LogMessage("dynamic Printer removed");
}

bool PrinterAdded(std::unique_ptr<AbstractPrinter> printer) {
    MessageLog::LogMessage("Start with PrinterAdded inside MyApplicationDelegate");
    auto* delegate = dynamic_cast<MyApplicationDelegate*>(gApplicationDelegate.load());
    if (delegate != nullptr)
        delegate->printerAdded(std::move(printer));
    MessageLog::LogMessage("Done with PrinterAdded inside MyApplicationDelegate");
    return delegate != nullptr;
}

void PrinterRemoved(AbstractPrinter* printer) {
    MessageLog::LogMessage("Start with PrinterRemoved inside MyApplicationDelegate");
    if (auto* delegate = dynamic_cast<MyApplicationDelegate*>(gApplicationDelegate.load()))
        delegate->printerRemoved(printer);
    MessageLog::LogMessage("Done with PrinterRemoved inside MyApplicationDelegate");
}
