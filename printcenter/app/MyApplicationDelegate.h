// The print center's application delegate: its folders, the two timers, the job intake and dispatch of every
// half second, the printer queues, the general log, and the orderly start and end of a run. Its roles are in
// MyApplicationDelegate<Role>.cpp; its rules are plain functions in MyApplicationDelegateDecisions.h.
#pragma once

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PreferencesSheet.h"
#include "printcenter/app/PrinterQueue.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ipc {
class CommandServer;
}
namespace posix {
class FileLock;
}

class AbstractPrinter;
class Kodak9810PreferenceController;
class PrintCenterWindow;
class PrintJob;

class MyApplicationDelegate : public cocoa::NSApplicationDelegate, public MessageOwner, public PreferencesApplication {
public:
    // The window may be null (no window: its outlets are missing).
    explicit MyApplicationDelegate(std::shared_ptr<PrintCenterWindow> window);
    ~MyApplicationDelegate() override;
    MyApplicationDelegate(const MyApplicationDelegate&) = delete;
    MyApplicationDelegate& operator=(const MyApplicationDelegate&) = delete;

    // How printers are found: launch calls the first to announce the printers attached (through printerAdded),
    // the scan thread the second. The program makes the printer list (PrinterList::GetPrinterList) and searches
    // for the network printer (GenericTCPIP_Device::ScanForDevices); the tests and the demonstration program
    // announce simulated printers.
    void setPrinterDiscovery(std::function<void()> discovery) { fPrinterDiscovery = std::move(discovery); }
    void setNetworkPrinterScan(std::function<void()> scan) { fNetworkPrinterScan = std::move(scan); }
    // Whether this copy serves the reopen channel once it holds the single-copy lock (the program does; tests and
    // the demonstration need not): it brings its window forward when another launch asks.
    void setServesReopen(bool serves) { fServesReopen = serves; }
    // The channel's socket in the user's runtime folder, one per settings domain like the single-copy lock; empty
    // without a runtime folder.
    static std::filesystem::path ReopenSocketPath();
    // A launch asks the copy that runs, if any, to bring its window forward: true when it answered (this launch
    // then ends before it shows anything); false when no copy answers, and the launch goes on (and refuses to start
    // as before should a copy hold the lock after all).
    static bool AskRunningCopyToReopen();

    // Application notifications
    void applicationWillFinishLaunching() override;
    void applicationDidFinishLaunching() override;
    void applicationWillBecomeActive() override;
    cocoa::NSApplicationTerminateReply applicationShouldTerminate() override;
    void applicationWillTerminate() override;

    // Folders
    void spoolFolderChanged() override;
    void queueWaitingFiles();
    void deleteItemsInJobsPrintedFolder(int mode) override;
    // Whether this copy holds the lock of the spool folder it works on; another copy that holds it keeps this
    // one away from the folder's jobs.
    bool holdsSpoolFolderLock() const;

    // The pass of every half second: intake, dispatch, window refresh
    void doIdle();
    void queueWaitingJobs();
    void doLogMessageIdle() { fDoLogMessage1 = true; }

    // The network-printer scan at launch
    void scanNoritsuPrinterInThread();
    void allowScanNoritsuPrinters();
    bool isNoritsuScanAllowed() const { return _doAllowNoritsuScan; }

    // The 2-second pause after a dispatch pass
    void setEndOfIdleInThread();
    void waitForTimeOut();
    bool isRunningWaitThread() const { return fRunningWaitThread; }
    // The pause and scan threads still running.
    int backgroundThreadCount() const { return fThreadsRunning; }

    // Printers: a printer found gets its queue, whose thread starts at once.
    void printerAdded(std::unique_ptr<AbstractPrinter> printer);
    // A printer that went away: its queue is stopped and dropped (the queue lives on until its thread has ended,
    // and a job it was printing ends as not printed).
    void printerRemoved(AbstractPrinter* printer);
    const std::vector<std::shared_ptr<PrinterQueue>>& getPrinterQueueList() const { return printerQueueList; }
    const std::vector<std::unique_ptr<PrintJob>>& getWaitingJobQueue() const { return waitingJobQueue; }

    // Messages (MessageOwner)
    void outputError(const std::string& text) override;
    void setStatus(const std::string& text) override;
    std::string getErrorLog();
    std::string getStatus();

    // The window
    void setupToolbar();
    void doSetupForStatusMenu();
    // Queues without jobs show their driver's status text, or "Idle"; then the printer table is redrawn.
    void redrawTableView();
    void forceErrorLogRedraw();

    // The window's actions
    void startSCSIThread();
    void stopSCSIThread();
    // Asks first; then the selected waiting jobs go to the user's trash, from the highest row down.
    void deletePrinterJob();
    // The utility of the selected printer: its sheet, or the utility alert for a type that has none.
    void printerInfo();
    // The utility alert's answer, acted on for the queue the alert was opened for (gone: nothing).
    void printInfoAlertDidEnd(long returnCode, const std::weak_ptr<PrinterQueue>& contextQueue);
    void doOpenPreferencesPanel();
    void doShowNelvPrintCenterFolderInFinder();
    // Opens the spool folder in the desktop's file manager.
    void sendFinderEvent();
    void doActionBringToFront();
    void doActionForStatuMenu2();
    // The disclosure button's tool tip by its state (0 off, 1 on, -1 mixed).
    void ibToggleDisclosureButton1(int state);
    // Whether the toolbar item that sends `action` is enabled now.
    bool validateToolbarItem(const std::string& action);

    // The data source of both tables; the texts are UTF-8 (job names as their files are named on disk, the
    // statuses and printer names converted from Mac OS Roman).
    enum class Table { kPrinters, kWaitingJobs };
    int numberOfRowsInTableView(Table table);
    std::string tableObjectValue(Table table, const std::string& columnIdentifier, int row);

    Preferences& preferences() { return ibCurPreferences; }
    // The settings sheet, once the preferences command has made it; null before and without a window.
    PreferencesSheet* preferencesSheet() const { return fPreferencesSheet.get(); }

    static constexpr std::size_t kMaxLogLength = 51200;

private:
    static bool isFolder(const std::string& path);
    // The queue of the selected printer row, or null.
    std::shared_ptr<PrinterQueue> selectedQueue() const;
    void dispatch();
    // Logs once which printer each waiting job without an attached printer of its type waits for, and keeps it for
    // the job's row; `reload` reloads the job list when a row changed (the intake reloads it itself). The first
    // form looks at the waiting jobs and the queues as they are.
    void tellJobsWithoutAPrinter();
    void tellJobsWithoutAPrinter(const std::vector<short>& jobTypes, const std::vector<DispatchQueue>& queues,
                                 bool reload);
    void refreshWindow();
    void tellWhenNoPrinterCame();
    void startPause();
    void moveEntriesBackToInbox(const std::string& folder);
    // Takes the lock of the spool folder (kept while it is the one in use). kWorkUnguarded when this copy may work
    // on the folder (locked, or on a file system that cannot lock); otherwise the folder is left alone, and
    // `reason` says why the lock could not be taken.
    SpoolLockOutcome lockSpoolFolder(const std::string& spool, std::string* reason);
    // Whether the lock taken is still the lock file at the spool folder's path; once it is not, this copy takes
    // no more jobs (told once).
    bool spoolLockStillHeld();
    [[noreturn]] void
    refuseToStart(const std::string& text,
                  const std::string& information = "This copy ends; the one already running goes on.");
    // Logs the text unless it was logged for this item, as it is now, already: an odd entry or a failed move is
    // told once, not at every pass.
    void reportOnce(const std::string& path, const cocoa::NSFileAttributes& attributes, const std::string& text);
    // Whether the incomplete inbox file at the path, unchanged for the setting's time and never to be complete, was
    // moved to "Jobs Not Valid" now (told once).
    bool gaveUpOnIncompleteFile(const std::string& path, const cocoa::NSFileAttributes& attributes, PrintJob& job);
    // Asks every printing thread to stop and waits for them together, at most `limitSeconds` in all.
    void stopQueuesAndWait(double limitSeconds);
    void startThread(std::function<void()> body);
    // Serves the reopen channel.
    void serveReopen();

    std::shared_ptr<PrintCenterWindow> myWindow;
    // The Kodak 9810 preference sheet's outlet; nothing in the print center makes or shows that sheet.
    std::shared_ptr<Kodak9810PreferenceController> fKodak9810PreferenceController;
    Preferences ibCurPreferences;
    // The settings sheet over the main window, made the first time it is opened (never without a window).
    std::unique_ptr<PreferencesSheet> fPreferencesSheet;
    std::atomic<bool> fRunningWaitThread{false};
    std::shared_ptr<cocoa::NSTimer> fDoIdleTimer;
    std::shared_ptr<cocoa::NSTimer> fDoLogMessageTimer;
    std::atomic<bool> fDoLogMessage1{false};
    std::atomic<bool> _doAllowNoritsuScan{false};
    std::vector<std::shared_ptr<PrinterQueue>> printerQueueList;
    std::vector<std::unique_ptr<PrintJob>> waitingJobQueue;
    cocoa::NSLock threadLock; // errorLog and status
    std::string status;
    std::string errorLog;
    std::string displayedErrorLog;
    std::string displayedStatus;

    // Kept from pass to pass of doIdle
    int startOffset = 0;
    std::weak_ptr<PrinterQueue> activePrinter;

    std::function<void()> fPrinterDiscovery;
    std::function<void()> fNetworkPrinterScan;
    std::atomic<int> fThreadsRunning{0};
    bool fServesReopen = false;
    std::unique_ptr<ipc::CommandServer> fReopenServer;
    std::shared_ptr<int> fAlive = std::make_shared<int>(0); // the reopen server's commands check it is still there

    std::shared_ptr<posix::FileLock> fSpoolLock;
    std::string fSpoolLockFolder; // the folder fSpoolLock is for
    std::string
        fSpoolHeldElsewhere;     // a folder another copy holds, or that could not be locked: its jobs are left alone
    bool fSpoolLockLost = false; // the lock file held is no longer the one at the spool folder's path
    std::map<std::string, cocoa::NSFileAttributes> fReported; // items told about, as they were then
    // Waiting jobs (by path) for a printer type not attached, with the printer they wait for, as last told.
    std::map<std::string, std::string> fWaitsFor;
    // Incomplete inbox files, as they were when last seen to change and the tick count then.
    std::map<std::string, std::pair<cocoa::NSFileAttributes, UInt64>> fIncompleteSeen;
    // The first pass after launch has looked whether any printer came (and said so when none did).
    bool fLookedForPrinters = false;
};

// The printer list's announcements to the application delegate. PrinterAdded answers false, and the driver is
// deleted, when no delegate runs.
bool PrinterAdded(std::unique_ptr<AbstractPrinter> printer);
void PrinterRemoved(AbstractPrinter* printer);
