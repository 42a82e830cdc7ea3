// The application delegate's launch: the log and the window's title first, then the single-copy and spool-folder
// locks (a second copy refuses to start), the printers, the two timers and the spool folder's recovery; and the
// preferences log line when the program becomes active.
#include "platform/appkit/NSAlert.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"

namespace {

constexpr const char* kBuiltInCopyright = "Copyright \xA9 Nelv. All rights reserved.";

// A missing key comes back as an empty string, so callers test empty() to choose a fallback.
std::string InfoText(const char* key) {
    const std::optional<std::string> value = cocoa::InfoString(key);
    return value ? UTF8ToMacRoman(*value) : std::string();
}

} // namespace

// Launch

void MyApplicationDelegate::applicationWillFinishLaunching() {
    // doIdle dispatches only while this is false; startPause sets it after a pass and the pause
    // thread clears it.
    fRunningWaitThread = false;
    // Lets queueWaitingJobs write its trace line on its first call only; that call clears the
    // flag.
    fDoLogMessage1 = true;
    gApplicationDelegate = this;
    MessageLog::InitLog();
    MessageLog::LogMessage("applicationWillFinishLaunching\n");
    if (Preferences::getEnableNSLog() == 0) {
        MessageLog::LogMessage("NOTE - Log All Messages is OFF !!!\n");
        cocoa::NSLog("NOTE - Log All Messages is OFF !!!");
    }
    if (myWindow) {
        // A name "X" and version "1.2" give "X - v1.2"; a missing key leaves its part empty but
        // the " - v" stays.
        const std::string title = InfoText("CFBundleDisplayName") + " - v" + InfoText("CFBundleShortVersionString");
        myWindow->setTitle(title);
        cocoa::NSLog(title);
        myWindow->makeKeyAndOrderFront();
    } else {
        cocoa::NSLog("myWindow is NIL?????");
    }
}

// The checks that can end the program come before anything that moves jobs or starts timers, so a
// refused copy leaves the spool folder's jobs untouched.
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
    // Failure has two meanings. With heldElsewhere set, another copy runs and this one ends;
    // otherwise the check itself failed, which is only logged, and the spool folder's lock remains
    // as the guard.
    if (!cocoa::NSApplication::sharedApplication().claimSingleCopy(&reason, &heldElsewhere)) {
        if (heldElsewhere)
            refuseToStart("Another version of Nelv-PrintCenter is already running\xC9");
        MessageLog::LogMessage("Could not check for another running copy (" + EscapedForLog(reason) + ")");
    } else {
        serveReopen();
    }
    // Must precede spoolFolderChanged, which moves jobs out of "Jobs In Spool". The outcome
    // kWorkUnguarded passes both tests below, so launch goes on without a lock.
    const SpoolLockOutcome lock = lockSpoolFolder(Preferences::getSpoolFolder(), &reason);
    if (lock == SpoolLockOutcome::kHeldElsewhere)
        refuseToStart("Another copy of Nelv-PrintCenter is using the spool folder \"" +
                      EscapedForLog(Preferences::getSpoolFolder()) + "\"");
    if (lock == SpoolLockOutcome::kLeaveAlone)
        refuseToStart("Could not lock the spool folder \"" + EscapedForLog(Preferences::getSpoolFolder()) + "\" (" +
                          EscapedForLog(reason) + ")",
                      "Another copy could be using it; this copy ends.");
    MessageLog::LogMessage("initializing");
    // Emptied before discovery starts, so that no printer it adds can be dropped here.
    printerQueueList.clear();
    if (fPrinterDiscovery)
        fPrinterDiscovery();
    startThread([this] { scanNoritsuPrinterInThread(); });
    cocoa::NSRunLoop& loop = cocoa::NSRunLoop::mainRunLoop();
    // The timer fires from the main run loop, so the first pass waits until this method has
    // returned and the recovery below is done. The callbacks hold a bare this: the delegate must
    // outlive both timers.
    fDoIdleTimer = loop.scheduledTimer(0.5, true, [this](cocoa::NSTimer&) { doIdle(); });
    fDoLogMessageTimer = loop.scheduledTimer(30.0, true, [this](cocoa::NSTimer&) { doLogMessageIdle(); });
    setupToolbar();
    // The lock taken above is found again by folder name, so this call does not lock twice; in the
    // unguarded case none was stored and it tries once more.
    spoolFolderChanged();
    MessageLog::LogMessage("initialized");
    doSetupForStatusMenu();
    if (myWindow)
        myWindow->hideToolbarButton();
    SetErrorMessage(nullptr, printcenter::IsRunningOnIntel() ? "Running on INTEL..."
                                                             : "Running Under Rosetta or PPC Natively...");
    MessageLog::LogMessage("applicationDidFinishLaunching - Done\n");
}

// Callers have no return after this call and rely on the process ending here. The log line comes
// first, so the reason is on record while the alert waits for an answer.
void MyApplicationDelegate::refuseToStart(const std::string& text, const std::string& information) {
    MessageLog::LogMessage(text);
    cocoa::NSRunAlertPanel(text, information);
    cocoa::NSApplication::sharedApplication().exitProcess(1);
}

void MyApplicationDelegate::applicationWillBecomeActive() {
    MessageLog::LogMessage("\napplicationWillBecomeActive");
    if (myWindow)
        myWindow->setDisclosureToolTip("Click to OPEN...");
    // doIdle sets the icon again at its next pass, so waiting jobs show within about half a
    // second.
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
    // Shortens only this local copy for the log line; a path of 450 bytes is logged whole, one of
    // 460 loses its last 10.
    if (spool.size() > 450)
        spool.resize(450);
    MessageLog::LogMessage("\n\nCurrent Nelv-PrintCenter Preferences...");
    MessageLog::LogMessage("sPrefs_SpoolFolder: [" + spool + "]");
    MessageLog::LogMessage(std::string("sPrefs_DoLockThread1: ") +
                           (Preferences::getDoLockThread1() != 0 ? "kUseThreadLockDontUse" : "kThreadLockUse") + " ");
    MessageLog::LogMessage(std::string("sPrefs_DualBufferMode: ") +
                           (Preferences::supportDualBuffers() ? "true" : "false") + " ");
    // Every nonzero mode gets the same label, whereas doIdle and dispatch compare with kOneAtATime
    // itself.
    MessageLog::LogMessage(std::string("sPrefs_SpoolJobMode: ") +
                           (Preferences::getSpoolJobMode() != 0 ? "kOneAtATime/kOnePerBus" : "kOnePerPrinter") + " ");
    MessageLog::LogMessage(std::string("sPrefs_DeleteJobMode: ") + DeleteJobModeName(Preferences::getDeleteJobMode()));
    // When true, queueWaitingFiles returns before it reaches "Jobs Not Printed", so only "Jobs In
    // Spool" goes back to the inbox.
    MessageLog::LogMessage(std::string("ignoreFailedJobsAtStartup: ") +
                           (Preferences::boolForKey("ignoreFailedJobsAtStartup") ? "true" : "false") + " ");
    MessageLog::LogMessage("applicationWillBecomeActive Done...\n");
}
