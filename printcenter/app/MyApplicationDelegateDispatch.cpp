// The application delegate's pass of every half second: the intake, then at most one waiting job handed to a ready
// printer (ChooseDispatch decides which), the 2-second pause after a pass, and the window's refresh.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSThread.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/TLargeMemoryManager.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/PrinterTypes.h"

#include <algorithm>
#include <map>

namespace {

constexpr const char* kBullets = "\xA5\xA5 "; // the two bullets and a blank of the dispatch lines

} // namespace

// Dispatch

void MyApplicationDelegate::dispatch() {
    const int n = int(printerQueueList.size());
    std::vector<short> jobTypes;
    for (const std::unique_ptr<PrintJob>& job : waitingJobQueue)
        jobTypes.push_back(GetPrinterTypeFromPrinterIndex(job->fHeader.printerIndex));
    std::vector<DispatchQueue> queues;
    for (const std::shared_ptr<PrinterQueue>& queue : printerQueueList)
        queues.push_back({queue->getPrinterID(), queue->getMyPrinter() != nullptr});
    tellJobsWithoutAPrinter(jobTypes, queues, true);
    DispatchSteps steps;
    steps.ready = [this](std::size_t queue, std::size_t job) {
        return printerQueueList[queue]->checkIfPrinterFreeAndReady(&waitingJobQueue[job]->fHeader, false);
    };
    steps.tryingJob = [this, n](std::size_t job) {
        MessageLog::LogMessage(kBullets + FormatMessage("doIdle - Going to Loop Thru %i Printers", n));
        MessageLog::LogMessage(kBullets + std::string("doIdle - Trying to Find Printer for JOB: \"") +
                               EscapedForLog(waitingJobQueue[job]->GetJobPath()));
    };
    steps.checkingQueue = [](int checked, int queueCount) {
        MessageLog::LogMessage(kBullets +
                               FormatMessage("doIdle - Checking Printer [%i] out of [%i]", checked, queueCount));
    };
    steps.notReady = [this](std::size_t queue) {
        SetStatusMessage(this, "Printer Not Ready OR HALTED...");
        printerQueueList[queue]->getMyPrinter()->SetIgnorePrinter(true);
    };
    steps.checkingEarlierJob = [](std::size_t) {
        MessageLog::LogMessage(
            kBullets + std::string("doIdle - checkIfPrinterFreeAndReady:printInfo2 withCheckIgnoreFlag:false]"));
    };
    steps.earlierJobNotReady = [this](std::size_t job) {
        MessageLog::LogMessage(kBullets + std::string("doIdle - Earlier Job Does NOT Match Current Printer: \"") +
                               EscapedForLog(waitingJobQueue[job]->GetJobPath()));
    };
    if (const std::optional<DispatchChoice> choice = ChooseDispatch(jobTypes, queues, startOffset, steps)) {
        std::shared_ptr<PrinterQueue> queue = printerQueueList[choice->queue];
        const bool oneAtATime = Preferences::getSpoolJobMode() == kOneAtATime;
        if (choice->job == 0)
            MessageLog::LogMessage("Sending front job to printer");
        else
            MessageLog::LogMessage(std::string("skipped jobs - sending other than first job to printer") +
                                   (oneAtATime ? " - one at a time printing." : " - not one at a time printing."));
        SetStatusMessage(this, "FOUND a Printer");
        startOffset = int(choice->queue) + 1;
        std::unique_ptr<PrintJob> handed = std::move(waitingJobQueue[choice->job]);
        waitingJobQueue.erase(waitingJobQueue.begin() + std::ptrdiff_t(choice->job));
        if (myWindow)
            myWindow->reloadWaitingJobList();
        queue->queueJob(std::move(handed));
        if (oneAtATime)
            activePrinter = queue;
        MessageLog::LogMessage(kBullets + std::string("doIdle - Found A Ready Printer = ") + queue->getPrinterName());
    }
    if (!fRunningWaitThread && n > 0) {
        MessageLog::LogMessage("doIdle - Went thru all the Jobs in Queue...\n\n");
        startPause();
    }
}

// A job for a printer type that is not attached would wait without a word: its log line names the printer it waits
// for, once, and its row in the window says so until such a printer is there.
void MyApplicationDelegate::tellJobsWithoutAPrinter() {
    std::vector<short> jobTypes;
    for (const std::unique_ptr<PrintJob>& job : waitingJobQueue)
        jobTypes.push_back(GetPrinterTypeFromPrinterIndex(job->fHeader.printerIndex));
    std::vector<DispatchQueue> queues;
    for (const std::shared_ptr<PrinterQueue>& queue : printerQueueList)
        queues.push_back({queue->getPrinterID(), queue->getMyPrinter() != nullptr});
    tellJobsWithoutAPrinter(jobTypes, queues, false);
}

void MyApplicationDelegate::tellJobsWithoutAPrinter(const std::vector<short>& jobTypes,
                                                    const std::vector<DispatchQueue>& queues, bool reload) {
    const std::vector<short> missing = TypesWithoutAPrinter(jobTypes, queues);
    std::map<std::string, std::string> waiting;
    bool changed = false;
    for (std::size_t j = 0; j < jobTypes.size(); ++j) {
        if (std::find(missing.begin(), missing.end(), jobTypes[j]) == missing.end())
            continue;
        const std::string& path = waitingJobQueue[j]->GetJobPath();
        const std::string name = PrinterTypeName(jobTypes[j]);
        auto told = fWaitsFor.find(path);
        if (told == fWaitsFor.end() || told->second != name) {
            MessageLog::LogMessage("Job \"" + EscapedForLog(LastPathComponent(path)) + "\" waits for printer type " +
                                   std::to_string(jobTypes[j]) + ", " + name + ": none is attached");
            changed = true;
        }
        waiting[path] = name;
    }
    changed = changed || waiting.size() != fWaitsFor.size();
    fWaitsFor = std::move(waiting);
    if (changed && reload && myWindow)
        myWindow->reloadWaitingJobList();
}

void MyApplicationDelegate::startPause() {
    // Set here rather than in the pause thread, so that the next pass, half a second later, cannot find the gate
    // open before that thread has run.
    fRunningWaitThread = true;
    startThread([this] { setEndOfIdleInThread(); });
}

void MyApplicationDelegate::setEndOfIdleInThread() {
    fRunningWaitThread = true;
    waitForTimeOut();
    fRunningWaitThread = false;
}

void MyApplicationDelegate::waitForTimeOut() {
    cocoa::SleepForTimeInterval(2.0);
}

void MyApplicationDelegate::doIdle() {
    try {
        tellWhenNoPrinterCame();
        cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
        if (!waitingJobQueue.empty()) {
            application.setApplicationIconImage("printerHasJob.icns");
        } else {
            application.setApplicationIconImage("printer.icns");
            redrawTableView();
        }
        queueWaitingJobs();
        const std::shared_ptr<PrinterQueue> pinned = activePrinter.lock();
        const bool listed =
            pinned && std::find(printerQueueList.begin(), printerQueueList.end(), pinned) != printerQueueList.end();
        const bool gateOpen = DispatchGateOpen(pinned != nullptr, listed, listed && pinned->hasJobsRunning(),
                                               listed && Preferences::getSpoolJobMode() == kOneAtATime);
        if (gateOpen)
            activePrinter.reset();
        if (gateOpen && !fRunningWaitThread && spoolLockStillHeld())
            dispatch();
        TLargeMemoryManager::ReleaseIdleBlocks(TLargeMemoryManager::kIdleTicks);
        refreshWindow();
    } catch (...) {
        MessageLog::LogMessage("doIdle - Inside Catch");
    }
}

// The printers attached at launch are announced by the time the first pass runs (their arrivals reach the main run
// loop first); when none is there the operator is told once, in the general log (the window's log pane) and the
// log file. A printer that comes later is announced as it comes.
void MyApplicationDelegate::tellWhenNoPrinterCame() {
    if (fLookedForPrinters)
        return;
    fLookedForPrinters = true;
    if (!printerQueueList.empty())
        return;
    constexpr const char* kNoPrinter = "No printer found";
    if (SetErrorMessage(this, kNoPrinter) == 0) // the log file has it already when every message goes there
        MessageLog::LogMessage(kNoPrinter);
}

void MyApplicationDelegate::refreshWindow() {
    bool changed = false;
    for (const auto& queue : printerQueueList)
        changed = queue->getAndClearStatusChangedFlag() || changed;
    if (!myWindow)
        return;
    if (changed)
        myWindow->reloadPrinterTable();
    const int row = myWindow->selectedPrinterRow();
    const bool printerShown = row >= 0 && std::size_t(row) < printerQueueList.size();
    const std::string log = printerShown ? printerQueueList[std::size_t(row)]->getErrorLog() : getErrorLog();
    myWindow->showLogTitle(LogTitle(
        printerShown ? std::optional(printerQueueList[std::size_t(row)]->getPrinterDisplayName()) : std::nullopt));
    if (log != displayedErrorLog) {
        displayedErrorLog = log;
        myWindow->showLog(log);
    }
    const std::string text = getStatus();
    if (text != displayedStatus) {
        displayedStatus = text;
        myWindow->showStatus(text);
    }
}
