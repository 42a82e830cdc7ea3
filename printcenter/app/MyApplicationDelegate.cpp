// The application delegate. Everything here runs on the main thread except the pause thread (which only sets and
// clears fRunningWaitThread) and the network-printer scan thread; the printing threads belong to the queues.
//
// A job is never lost between folders: every step from the inbox to "Jobs In Spool" and on to its outcome folder is
// one move (a rename, which a crash cannot leave half done), a move never replaces a file at its destination, and
// where a name is taken already the job gets a free numbered name instead. Jobs left in "Jobs In Spool" by a crash
// go back to the inbox at the next launch. That recovery is only sound while one copy of the program works on a
// spool folder: the copy holds the lock of a file in the folder for its whole run, and a second copy on the same
// folder (or a second copy of the program at all) refuses to start.
//
// Only regular files are jobs: anything else in the inbox (a folder, a link, a FIFO, a socket, a device) is left
// alone with one log line; a FIFO or a device would otherwise block the main thread in its open for ever.
#include "printcenter/app/MyApplicationDelegate.h"

#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/posix/FileLock.h"
#include "printcenter/app/GenericUtilityController.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterSettingsController.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/SpoolFolders.h"
#include "printcenter/core/TLargeMemoryManager.h"
#include "printcenter/core/devices/AbstractDevice.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/drivers/AbstractPrinter.h"
#include "printcenter/drivers/PrinterTypes.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include "platform/carbon/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

constexpr const char* kBullets = "\xA5\xA5 "; // the two bullets and a blank of the dispatch lines
constexpr const char* kBuiltInCopyright = "Copyright \xA9 Nelv. All rights reserved.";

cocoa::NSFileManager& Files() {
    return cocoa::NSFileManager::defaultManager();
}

bool IsFolder(const std::string& path) {
    bool folder = false;
    return Files().fileExistsAtPath(path, &folder) && folder;
}

std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Whether any component of a relative path begins with ".".
bool IsHidden(const std::string& relativePath) {
    std::size_t start = 0;
    for (;;) {
        if (relativePath.compare(start, 1, ".") == 0)
            return true;
        const std::size_t slash = relativePath.find('/', start);
        if (slash == std::string::npos)
            return false;
        start = slash + 1;
    }
}

// What a non-job entry is, for its log line.
const char* KindOfEntry(const cocoa::NSFileAttributes& attributes) {
    if (attributes.isDirectory)
        return "a folder";
    if (attributes.isSymbolicLink)
        return "a symbolic link";
    return "not a regular file";
}

std::string InfoText(const char* key) {
    const std::optional<std::string> value = cocoa::InfoString(key);
    return value ? UTF8ToMacRoman(*value) : std::string();
}

} // namespace

MyApplicationDelegate::MyApplicationDelegate(std::shared_ptr<PrintCenterWindow> window)
    : myWindow(std::move(window)), ibCurPreferences(this) {}

MyApplicationDelegate::~MyApplicationDelegate() {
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

// Launch

void MyApplicationDelegate::applicationWillFinishLaunching() {
    fRunningWaitThread = false;
    fDoLogMessage1 = true;
    gApplicationDelegate = this;
    MessageLog::InitLog();
    MessageLog::LogMessage("applicationWillFinishLaunching\n");
    if (Preferences::getEnableNSLog() == 0) {
        MessageLog::LogMessage("NOTE - Log All Messages is OFF !!!\n");
        cocoa::NSLog("NOTE - Log All Messages is OFF !!!");
    }
    if (myWindow) {
        const std::string title = InfoText("CFBundleDisplayName") + " - v" + InfoText("CFBundleShortVersionString");
        myWindow->setTitle(title);
        cocoa::NSLog(title);
        myWindow->makeKeyAndOrderFront();
    } else {
        cocoa::NSLog("myWindow is NIL?????");
    }
}

void MyApplicationDelegate::applicationDidFinishLaunching() {
    MessageLog::LogMessage("\napplicationDidFinishLaunching");
    if (!printcenter::CheckIfTigerVersion(nullptr)) {
        MessageLog::LogMessage("Your Current Mac-OS is NOT Tiger!!!");
        cocoa::NSRunAlertPanel("ALERT: This App Requires Tiger OS (10.4.3) or Higher!!",
                               "Please Update your system or try on another machine!");
        cocoa::NSApplication::sharedApplication().exitProcess(0);
    }
    std::string reason;
    bool heldElsewhere = false;
    if (!cocoa::NSApplication::sharedApplication().claimSingleCopy(&reason, &heldElsewhere)) {
        if (heldElsewhere)
            refuseToStart("Another version of Nelv-PrintCenter is already running\xC9");
        MessageLog::LogMessage("Could not check for another running copy (" + EscapedForLog(reason) + ")");
    }
    if (!lockSpoolFolder(Preferences::getSpoolFolder(), &heldElsewhere) && heldElsewhere)
        refuseToStart("Another copy of Nelv-PrintCenter is using the spool folder \"" +
                      EscapedForLog(Preferences::getSpoolFolder()) + "\"");
    MessageLog::LogMessage("initializing");
    printerQueueList.clear();
    if (fPrinterDiscovery)
        fPrinterDiscovery();
    startThread([this] { scanNoritsuPrinterInThread(); });
    cocoa::NSRunLoop& loop = cocoa::NSRunLoop::mainRunLoop();
    fDoIdleTimer = loop.scheduledTimer(0.5, true, [this](cocoa::NSTimer&) { doIdle(); });
    fDoLogMessageTimer = loop.scheduledTimer(30.0, true, [this](cocoa::NSTimer&) { doLogMessageIdle(); });
    setupToolbar();
    spoolFolderChanged();
    MessageLog::LogMessage("initialized");
    doSetupForStatusMenu();
    if (myWindow)
        myWindow->hideToolbarButton();
    SetErrorMessage(nullptr, printcenter::IsRunningOnIntel() ? "Running on INTEL..."
                                                             : "Running Under Rosetta or PPC Natively...");
    MessageLog::LogMessage("applicationDidFinishLaunching - Done\n");
}

void MyApplicationDelegate::refuseToStart(const std::string& text) {
    MessageLog::LogMessage(text);
    cocoa::NSRunAlertPanel(text, "This copy ends; the one already running goes on.");
    cocoa::NSApplication::sharedApplication().exitProcess(1);
}

void MyApplicationDelegate::applicationWillBecomeActive() {
    MessageLog::LogMessage("\napplicationWillBecomeActive");
    if (myWindow)
        myWindow->setDisclosureToolTip("Click to OPEN...");
    cocoa::NSApplication::sharedApplication().setApplicationIconImage("printer.icns");
    if (myWindow) {
        std::string version = InfoText("CFBundleShortVersionString");
        if (version.empty())
            version = "Unknown???";
        myWindow->setVersionText("Version: " + version);
        cocoa::NSLog("Version: " + version);
        MessageLog::LogMessage("NELV-PrintCenter Version is [" + version + "]");
        std::string copyright = InfoText("NSHumanReadableCopyright");
        if (copyright.empty())
            copyright = kBuiltInCopyright;
        myWindow->setCopyrightText(copyright);
        cocoa::NSLog(copyright);
        MessageLog::LogMessage("Copyright Info is [" + copyright + "]");
    }
    std::string spool = Preferences::getSpoolFolder();
    if (spool.size() > 450)
        spool.resize(450);
    const short deleteMode = Preferences::getDeleteJobMode();
    const char* deleteName = deleteMode == kKeepJobs        ? "kKeepJobs"
                             : deleteMode == kDeleteOnPrint ? "kDeleteOnPrint"
                             : deleteMode == kDeleteOnExit  ? "kDeleteOnExit"
                                                            : "Unknown???";
    MessageLog::LogMessage("\n\nCurrent Nelv-PrintCenter Preferences...");
    MessageLog::LogMessage("sPrefs_SpoolFolder: [" + spool + "]");
    MessageLog::LogMessage(std::string("sPrefs_DoLockThread1: ") +
                           (Preferences::getDoLockThread1() != 0 ? "kUseThreadLockDontUse" : "kThreadLockUse") + " ");
    MessageLog::LogMessage(std::string("sPrefs_DualBufferMode: ") +
                           (Preferences::supportDualBuffers() ? "true" : "false") + " ");
    MessageLog::LogMessage(std::string("sPrefs_SpoolJobMode: ") +
                           (Preferences::getSpoolJobMode() != 0 ? "kOneAtATime/kOnePerBus" : "kOnePerPrinter") + " ");
    MessageLog::LogMessage(std::string("sPrefs_DeleteJobMode: ") + deleteName);
    MessageLog::LogMessage(std::string("ignoreFailedJobsAtStartup: ") +
                           (Preferences::boolForKey("ignoreFailedJobsAtStartup") ? "true" : "false") + " ");
    MessageLog::LogMessage("applicationWillBecomeActive Done...\n");
}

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
        queue->stopPrinterThread();
    const UInt32 start = TickCount();
    const auto anyRunning = [this] {
        return std::any_of(printerQueueList.begin(), printerQueueList.end(),
                           [](const std::shared_ptr<PrinterQueue>& queue) { return queue->isThreadRunning(); });
    };
    while (anyRunning() && double(UInt32(TickCount() - start)) / 60.0 <= limitSeconds)
        cocoa::SleepForTimeInterval(0.05);
}

// Folders

bool MyApplicationDelegate::lockSpoolFolder(const std::string& spool, bool* heldElsewhere) {
    *heldElsewhere = false;
    if (fSpoolLock && fSpoolLockFolder == spool)
        return true;
    if (!IsFolder(spool))
        Files().createDirectoryAtPath(spool, true);
    posix::FileError error;
    std::shared_ptr<posix::FileLock> lock =
        posix::FileLock::TryLock(spool + "/" + sSpoolFolderLockFile, &error, heldElsewhere);
    if (!lock) {
        if (*heldElsewhere) {
            if (fSpoolHeldElsewhere != spool)
                MessageLog::LogMessage("The spool folder \"" + EscapedForLog(spool) +
                                       "\" is in use by another copy of the program: its jobs are left alone");
            fSpoolHeldElsewhere = spool;
        } else {
            // A folder whose file system cannot lock: worked on as before, without the guard.
            MessageLog::LogMessage("Could not lock the spool folder (" + EscapedForLog(error.message) + ")");
        }
        return false;
    }
    fSpoolLock = std::move(lock); // the lock of the folder used before goes now
    fSpoolLockFolder = spool;
    fSpoolHeldElsewhere.clear();
    return true;
}

bool MyApplicationDelegate::holdsSpoolFolderLock() const {
    return fSpoolLock != nullptr && fSpoolLockFolder == Preferences::getSpoolFolder();
}

void MyApplicationDelegate::reportOnce(const std::string& path, const cocoa::NSFileAttributes& attributes,
                                       const std::string& text) {
    auto it = fReported.find(path);
    if (it != fReported.end() && it->second == attributes)
        return;
    fReported[path] = attributes;
    MessageLog::LogMessage(text);
    SetErrorMessage(this, text);
}

void MyApplicationDelegate::spoolFolderChanged() {
    const std::string spool = Preferences::getSpoolFolder();
    if (!IsFolder(spool))
        Files().createDirectoryAtPath(spool, true);
    for (const char* folder : {sSpoolerJobsToBePrintedFolder, sSpoolerJobsPrintedFolder, sSpoolerJobsNotPrintedFolder,
                               sSpoolerJobsInSpoolFolder, sSpoolerJobsNotValidFolder, sSpoolerJobsCanceledFolder})
        Files().createDirectoryAtPath(spool + "/" + folder, false); // one that exists fails harmlessly
    bool heldElsewhere = false;
    if (!lockSpoolFolder(spool, &heldElsewhere) && heldElsewhere)
        return; // its "Jobs In Spool" holds the other copy's jobs, which must stay where they are
    queueWaitingFiles();
}

// The jobs of the folder (its regular files) go back to the inbox, each under a free name when its own is taken,
// so that intake sees every one of them. Anything else stays where it is, with one log line.
void MyApplicationDelegate::moveEntriesBackToInbox(const std::string& folder) {
    const std::string inbox = SpoolSubfolder(sSpoolerJobsToBePrintedFolder);
    for (const std::string& entry : Files().subpathsAtPath(folder)) {
        if (entry.find('/') != std::string::npos || StartsWith(entry, "."))
            continue;
        const std::string path = folder + "/" + entry;
        const std::optional<cocoa::NSFileAttributes> attributes = Files().attributesOfItemAtPath(path, false);
        if (!attributes)
            continue;
        if (!attributes->isRegularFile) {
            reportOnce(path, *attributes,
                       "Left alone in \"" + LastComponent(folder) + "\": \"" + EscapedForLog(entry) + "\" is " +
                           KindOfEntry(*attributes) + ", not a job");
            continue;
        }
        std::string reason;
        if (!MoveToFreeName(path, inbox, entry, nullptr, &reason))
            reportOnce(path, *attributes,
                       "Could not move job \"" + EscapedForLog(entry) + "\" back to \"" +
                           sSpoolerJobsToBePrintedFolder + "\": " + EscapedForLog(reason));
    }
}

void MyApplicationDelegate::queueWaitingFiles() {
    cocoa::NSLog("queueWaitingFiles...");
    if (!IsFolder(Preferences::getSpoolFolder()) || Preferences::getSpoolFolder() == fSpoolHeldElsewhere)
        return;
    moveEntriesBackToInbox(SpoolSubfolder(sSpoolerJobsInSpoolFolder));
    if (Preferences::boolForKey("ignoreFailedJobsAtStartup"))
        return;
    moveEntriesBackToInbox(SpoolSubfolder(sSpoolerJobsNotPrintedFolder));
}

void MyApplicationDelegate::deleteItemsInJobsPrintedFolder(int mode) {
    if (mode != kDeleteOnExit || !IsFolder(Preferences::getSpoolFolder()))
        return;
    const std::string printed = SpoolSubfolder(sSpoolerJobsPrintedFolder);
    for (const std::string& entry : Files().subpathsAtPath(printed))
        Files().removeItemAtPath(printed + "/" + entry); // one inside a removed folder fails harmlessly
}

// Intake

void MyApplicationDelegate::queueWaitingJobs() {
    if (fDoLogMessage1) {
        cocoa::NSLog("queueWaitingJobs...");
        fDoLogMessage1 = false;
    }
    const std::string spool = Preferences::getSpoolFolder();
    if (!IsFolder(spool) || spool == fSpoolHeldElsewhere)
        return;
    const std::string inbox = spool + "/" + sSpoolerJobsToBePrintedFolder;
    const std::string inSpool = spool + "/" + sSpoolerJobsInSpoolFolder;
    std::set<std::string> seen;
    for (const std::string& name : Files().subpathsAtPath(inbox)) {
        // What lies inside a sub-folder is left alone with the folder.
        if (name.find('/') != std::string::npos || StartsWith(name, "Tempfile") || IsHidden(name))
            continue;
        const std::string path = inbox + "/" + name;
        seen.insert(path);
        const std::optional<cocoa::NSFileAttributes> attributes = Files().attributesOfItemAtPath(path, false);
        if (!attributes)
            continue; // gone since the listing
        if (!attributes->isRegularFile) {
            reportOnce(path, *attributes,
                       "Skipped in the inbox: \"" + EscapedForLog(name) + "\" is " + KindOfEntry(*attributes) +
                           ", not a job");
            continue;
        }
        if (PrintJob::IsKnownUnopenable(path))
            continue;
        bool complete = false;
        {
            PrintJob probe(path, this);
            complete = probe.IsCompleteFile();
        }
        if (!complete) {
            if (!IsFolder(spool)) {
                SysBeep(1);
                SysBeep(1);
                const std::string text = "Job Incompatible or Incomplete:  \"" + EscapedForLog(name);
                MessageLog::LogMessage(text);
                SetErrorMessage(nullptr, text);
            }
            continue;
        }
        std::string target;
        std::string reason;
        if (!MoveToFreeName(path, inSpool, name, &target, &reason)) {
            reportOnce(path, *attributes,
                       "Could not move job \"" + EscapedForLog(name) + "\" to \"" + sSpoolerJobsInSpoolFolder +
                           "\": " + EscapedForLog(reason));
            continue;
        }
        auto job = std::make_unique<PrintJob>(inSpool + "/" + target, this);
        if (!job->IsValidJob()) {
            cocoa::NSLog("queueWaitingJobs=> Found an INVALID JOB...");
            job->BadJobFile();
            continue;
        }
        cocoa::NSLog("queueWaitingJobs=> Found a complete and valid job...");
        // After every waiting job that does not come after it: jobs of one date and name keep their order.
        auto place =
            std::find_if(waitingJobQueue.begin(), waitingJobQueue.end(),
                         [&](const std::unique_ptr<PrintJob>& waiting) { return waiting->Compare(job.get()) > 0; });
        const bool appended = place == waitingJobQueue.end();
        waitingJobQueue.insert(place, std::move(job));
        MessageLog::LogMessage("Queuing new file \"" + EscapedForLog(name) + "\" - " +
                               (appended ? "file appended to list" : "file inserted in list"));
        if (myWindow)
            myWindow->reloadWaitingJobList();
    }
    // Items gone from the inbox are forgotten, so the list stays as small as the inbox.
    for (auto it = fReported.begin(); it != fReported.end();)
        it = StartsWith(it->first, (inbox + "/").c_str()) && seen.count(it->first) == 0 ? fReported.erase(it)
                                                                                        : std::next(it);
}

// Dispatch

bool MyApplicationDelegate::readyToDispatch(short type, PrinterQueue& queue, PrintJob& job) {
    return short(GetPrinterTypeFromPrinterIndex(job.fHeader.printerIndex)) == type &&
           queue.checkIfPrinterFreeAndReady(&job.fHeader, false);
}

void MyApplicationDelegate::dispatch() {
    const int n = int(printerQueueList.size());
    bool dispatched = false;
    for (std::size_t j = 0; j < waitingJobQueue.size() && !dispatched; ++j) {
        PrintJob& job = *waitingJobQueue[j];
        const short type = GetPrinterTypeFromPrinterIndex(job.fHeader.printerIndex);
        MessageLog::LogMessage(kBullets + FormatMessage("doIdle - Going to Loop Thru %i Printers", n));
        MessageLog::LogMessage(kBullets + std::string("doIdle - Trying to Find Printer for JOB: \"") +
                               EscapedForLog(job.GetJobPath()));
        for (int i = 0; i < n && !dispatched; ++i) {
            MessageLog::LogMessage(kBullets + FormatMessage("doIdle - Checking Printer [%i] out of [%i]", i, n));
            const int k = (startOffset + i) % n;
            std::shared_ptr<PrinterQueue> queue = printerQueueList[std::size_t(k)];
            if (queue->getPrinterID() != type || queue->getMyPrinter() == nullptr)
                continue;
            if (!queue->checkIfPrinterFreeAndReady(&job.fHeader, false)) {
                SetStatusMessage(this, "Printer Not Ready OR HALTED...");
                queue->getMyPrinter()->SetIgnorePrinter(true);
                continue;
            }
            std::size_t chosen = j;
            for (std::size_t e = 0; e < waitingJobQueue.size(); ++e) {
                PrintJob& earlier = *waitingJobQueue[e];
                if (GetPrinterTypeFromPrinterIndex(earlier.fHeader.printerIndex) != type)
                    continue;
                MessageLog::LogMessage(
                    kBullets +
                    std::string("doIdle - checkIfPrinterFreeAndReady:printInfo2 withCheckIgnoreFlag:false]"));
                if (readyToDispatch(type, *queue, earlier)) {
                    chosen = e;
                    break;
                }
                MessageLog::LogMessage(kBullets +
                                       std::string("doIdle - Earlier Job Does NOT Match Current Printer: \"") +
                                       EscapedForLog(earlier.GetJobPath()));
            }
            const bool oneAtATime = Preferences::getSpoolJobMode() == kOneAtATime;
            if (chosen == 0)
                MessageLog::LogMessage("Sending front job to printer");
            else
                MessageLog::LogMessage(std::string("skipped jobs - sending other than first job to printer") +
                                       (oneAtATime ? " - one at a time printing." : " - not one at a time printing."));
            SetStatusMessage(this, "FOUND a Printer");
            startOffset = k + 1;
            std::unique_ptr<PrintJob> handed = std::move(waitingJobQueue[chosen]);
            waitingJobQueue.erase(waitingJobQueue.begin() + std::ptrdiff_t(chosen));
            if (myWindow)
                myWindow->reloadWaitingJobList();
            queue->queueJob(std::move(handed));
            if (oneAtATime)
                activePrinter = queue;
            MessageLog::LogMessage(kBullets + std::string("doIdle - Found A Ready Printer = ") +
                                   queue->getPrinterName());
            dispatched = true;
        }
    }
    if (!fRunningWaitThread && n > 0) {
        MessageLog::LogMessage("doIdle - Went thru all the Jobs in Queue...\n\n");
        startPause();
    }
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
        cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
        if (!waitingJobQueue.empty()) {
            application.setApplicationIconImage("printerHasJob.icns");
        } else {
            application.setApplicationIconImage("printer.icns");
            redrawTableView();
        }
        queueWaitingJobs();
        bool gateOpen = true;
        if (std::shared_ptr<PrinterQueue> pinned = activePrinter.lock()) {
            const bool listed =
                std::find(printerQueueList.begin(), printerQueueList.end(), pinned) != printerQueueList.end();
            if (!listed || !pinned->hasJobsRunning() || Preferences::getSpoolJobMode() != kOneAtATime)
                activePrinter.reset();
            else
                gateOpen = false;
        } else {
            activePrinter.reset();
        }
        if (gateOpen && !fRunningWaitThread)
            dispatch();
        TLargeMemoryManager::ReleaseIdleBlocks(TLargeMemoryManager::kIdleTicks);
        refreshWindow();
    } catch (...) {
        MessageLog::LogMessage("doIdle - Inside Catch");
    }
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
    myWindow->showLogTitle(printerShown ? "Info Log for the Printer Named: [" +
                                              printerQueueList[std::size_t(row)]->getPrinterDisplayName() + "]..."
                                        : "General Info Log (Please click on a printer in the above Printer List to "
                                          "see more detailed info log\xC9)");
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
        queue->stopPrinterThread();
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

// The window

void MyApplicationDelegate::setupToolbar() {
    if (myWindow)
        myWindow->setupToolbar();
}

void MyApplicationDelegate::doSetupForStatusMenu() {
    if (myWindow)
        myWindow->setupStatusMenu();
}

void MyApplicationDelegate::redrawTableView() {
    for (const std::shared_ptr<PrinterQueue>& queue : printerQueueList) {
        if (queue->hasJobsRunning())
            continue;
        // The driver is the printing thread's only while its queue holds a job; this one holds none.
        const AbstractPrinter* printer = queue->getMyPrinter();
        const std::string driverStatus = printer != nullptr ? printer->fStatusText : std::string();
        if (!driverStatus.empty())
            SetStatusMessage(queue.get(), driverStatus);
        else if (queue->getStatus() != "Idle")
            SetStatusMessage(queue.get(), "Idle");
    }
    if (myWindow)
        myWindow->redraw();
}

void MyApplicationDelegate::forceErrorLogRedraw() {
    if (!myWindow)
        return;
    displayedErrorLog = getErrorLog();
    myWindow->showLog(displayedErrorLog);
}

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
    std::vector<int> rows = myWindow ? myWindow->selectedWaitingJobRows() : std::vector<int>();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || std::size_t(row) >= waitingJobQueue.size())
            continue;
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
    if (printer->GetPrinterType() == Kodak8800Printer::kType) {
        // The sheet holds itself while it is up; its OK, Cancel and reset buttons end it.
        if (std::shared_ptr<PrinterSettingsController> sheet = PrinterSettingsController::controller())
            sheet->beginSheetModalForWindow(
                myWindow->sheetWindow(),
                [this, context](long returnCode) { printInfoAlertDidEnd(returnCode, context); }, queue.get());
        return;
    }
    if (GenericUtilityController::HasUtilitySheet(printer->GetPrinterType())) {
        if (std::shared_ptr<GenericUtilityController> sheet =
                GenericUtilityController::controllerForPrinterType(printer->GetPrinterType()))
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
    if (returnCode == cocoa::NSAlertSecondButtonReturn)
        queue->updateFirmware();
    else if (returnCode == cocoa::NSAlertThirdButtonReturn)
        queue->doUtility();
}

void MyApplicationDelegate::doOpenPreferencesPanel() {
    ibCurPreferences.openPreferences();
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
        myWindow->setDisclosureToolTip(state == 0   ? "Click to OPEN..."
                                       : state == 1 ? "Click to CLOSE..."
                                                    : "MIXED State???...");
}

bool MyApplicationDelegate::validateToolbarItem(const std::string& action) {
    if (action == kStartAction || action == kPrinterInfoAction) {
        const std::shared_ptr<PrinterQueue> queue = selectedQueue();
        return queue && !queue->isThreadRunning() && queue->isThreadHalting();
    }
    if (action == kStopAction) {
        const std::shared_ptr<PrinterQueue> queue = selectedQueue();
        return queue && queue->isThreadRunning() && !queue->isThreadHalting();
    }
    if (action == kDeleteAction)
        return myWindow && !myWindow->selectedWaitingJobRows().empty();
    return action == kAboutAction || action == kPreferencesAction || action == kSpoolFolderAction;
}

// The tables' data source

int MyApplicationDelegate::numberOfRowsInTableView(Table table) {
    return int(table == Table::kWaitingJobs ? waitingJobQueue.size() : printerQueueList.size());
}

std::string MyApplicationDelegate::tableObjectValue(Table table, const std::string& columnIdentifier, int row) {
    if (row < 0)
        return {};
    if (table == Table::kWaitingJobs)
        return std::size_t(row) < waitingJobQueue.size()
                   ? LastComponent(waitingJobQueue[std::size_t(row)]->GetJobPath())
                   : std::string();
    if (std::size_t(row) >= printerQueueList.size())
        return {};
    PrinterQueue& queue = *printerQueueList[std::size_t(row)];
    if (columnIdentifier == PrinterNameColumnIdentifier)
        return queue.getPrinterDisplayName();
    if (columnIdentifier == StatusColumnIdentifier)
        return queue.getStatus();
    if (columnIdentifier == JobNameColumnIdentifier) {
        const std::optional<std::string> job = queue.getPrintJobName();
        return job ? LastComponent(*job) : std::string();
    }
    return {};
}
