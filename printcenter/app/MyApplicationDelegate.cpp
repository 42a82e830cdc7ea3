// The application delegate: its construction and end, the threads it starts, and the messages it keeps. Everything
// of the delegate runs on the main thread except the pause thread (which only sets and clears fRunningWaitThread)
// and the network-printer scan thread; the printing threads belong to the queues. The delegate's other roles have
// their own files: the launch (MyApplicationDelegateLaunch.cpp), the spool folders (...Folders), the intake of new
// jobs (...Intake), the dispatch pass of every half second (...Dispatch), the printers coming and going (...Printers),
// the window (...Window), the window's actions (...Actions), the reopen channel (...Reopen) and the quit (...Quit);
// their rules are plain functions in MyApplicationDelegateDecisions.h.
#include "printcenter/app/MyApplicationDelegate.h"

#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/ipc/CommandInterface.h"
#include "platform/posix/FileLock.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/drivers/AbstractPrinter.h"

MyApplicationDelegate::MyApplicationDelegate(std::shared_ptr<PrintCenterWindow> window)
    : myWindow(std::move(window)), ibCurPreferences(this) {}

MyApplicationDelegate::~MyApplicationDelegate() {
    // No launch is answered from here on: the server's thread ends before anything it could reach.
    fReopenServer.reset();
    // The pause and scan threads use this object; wait for them (the pause lasts 2 seconds, the scan is bounded
    // by the device time-out).
    const UInt32 start = TickCount();
    while (fThreadsRunning > 0 && TickCount() - start < UInt32((AbstractPrinter::DeviceTimeOut() + 10) * 60))
        cocoa::SleepForTimeInterval(0.05);
    // The printing threads send messages without owner here too: stop them and let them end first.
    stopQueuesAndWait(AbstractPrinter::DeviceTimeOut() + 10.0);
    MessageOwner* self = this;
    gApplicationDelegate.compare_exchange_strong(self, nullptr);
}

void MyApplicationDelegate::startThread(std::function<void()> body) {
    ++fThreadsRunning;
    cocoa::DetachNewThread([this, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            --fThreadsRunning;
            throw;
        }
        --fThreadsRunning;
    });
}

// Messages

void MyApplicationDelegate::outputError(const std::string& text) {
    std::lock_guard lock(threadLock);
    AppendToCappedLog(errorLog, text, kMaxLogLength);
}

void MyApplicationDelegate::setStatus(const std::string& text) {
    std::lock_guard lock(threadLock);
    status = text;
}

std::string MyApplicationDelegate::getErrorLog() {
    std::lock_guard lock(threadLock);
    return errorLog;
}

std::string MyApplicationDelegate::getStatus() {
    std::lock_guard lock(threadLock);
    return status;
}
