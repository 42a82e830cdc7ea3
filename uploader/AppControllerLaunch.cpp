// The application controller's launch and quit. The launch copies the version texts to the log, makes the main
// window on a display, serves the command interface, clears empty folders of the source folder and starts the
// clean-up of old photos and the first order check. The quit asks an upload in progress to halt after its picture,
// ends the watcher and the command interface, joins the threads of the rounds (so no scan runs past it), and then
// removes the empty folders when the settings say so.
#include "uploader/AppController.h"

#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/ipc/CommandInterface.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/HttpController.h"
#include "uploader/MainWindow.h"
#include "uploader/MaintenanceWindowController.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"

// Start-up and quit

void AppController::applicationWillFinishLaunching() {
    MessageLog::InitLog();
    MessageLog::LogMessage("applicationWillFinishLaunching");
    {
        std::lock_guard lock(fStateLock);
        fCurUserName.clear();
        fCurPassword.clear();
    }
    std::string version =
        cocoa::InfoString("CFBundleShortVersionString").value_or("Unknown CFBundleShortVersionString");
    std::string name =
        cocoa::InfoString("CFBundleDisplayName").value_or(cocoa::InfoString("CFBundleName").value_or(""));
    cocoa::NSLog("Version: " + version);
    MessageLog::LogMessage(name + " Version is [" + version + "]");
    std::string copyright = cocoa::InfoString("NSHumanReadableCopyright").value_or("Copyright Nelv.");
    cocoa::NSLog(copyright);
    MessageLog::LogMessage("Copyright Info is [" + copyright + "]");
    // The main window and its settings panel, on a display; their set-up registers the settings observations.
    if (cocoa::WindowsAvailable())
        fMainWindow = MainWindow::Make(*this);
    awakeFromNib();
    setupForAppleEventsForThisApp();
    if (auto source = Preferences::getLocalSourceUploadFolder()) {
        // Each call removes one level of empty folders.
        HVK_FileManager::deleteOLDFolderIfEmpty(*source, false, 3);
        HVK_FileManager::deleteOLDFolderIfEmpty(*source, false, 3);
    }
    cocoa::DetachNewThread([] { doSetupDeleteOldPhotosThread(); });
    cocoa::DetachNewThread([this] { doQueryAndUploadHiResProcess(); });
    fHttpController = std::make_unique<HttpController>();
    fHttpController->setProgressDelegate(this);
}

void AppController::applicationDidFinishLaunching() {
    MessageLog::LogMessage("applicationDidFinishLaunching", true);
    if (Preferences::getAutoStartUploadAtStartup()) {
        cocoa::NSLog("Will autoResynchronizeAtStartup is TRUE...");
        std::weak_ptr<int> alive = fAlive;
        fAutoStartTimer = cocoa::NSRunLoop::mainRunLoop().scheduledTimer(
            Preferences::getPrefShowWindowAtStartup() ? 30.0 : 10.0, false, [this, alive](cocoa::NSTimer&) {
                if (alive.lock())
                    ibUserClickedOnSynchronize();
            });
    } else {
        cocoa::NSLog("Will autoResynchronizeAtStartup is FALSE...");
    }
}

void AppController::ibDeleteLocalFtpFolderIfEmpty() {
    // The confirmation flag is never set, so no alert asks before the removal.
    auto source = Preferences::getLocalSourceUploadFolder();
    if (!source || !isExistingFolder(*source))
        return;
    std::unique_ptr<maintenanceWindowController> window =
        MakeMaintenanceWindow("Deleting Empty Folders in the Source Upload Folder:");
    HVK_FileManager::deleteFolderIfEmpty(*source, true, std::nullopt, window.get());
    if (window)
        window->close();
}

void AppController::applicationWillTerminate() {
    myPrintf("applicationWillTerminate\n");
    if (fStartedUploadProcess) {
        cocoa::NSLog("Telling Thread to Stop - as soon as possible");
        setWantsToHaltProcess(true);
    }
    // No new rounds and no new commands from here on.
    stopWatcher();
    fCommandServer.reset();
    // The round under way ends here: a scan stops at its next entry, an upload after its picture (it was asked to
    // halt above), and nothing the rounds do runs past the quit. A round that ended meanwhile may have installed
    // the watcher again.
    fRoundThreads.stopAndJoin();
    stopWatcher();
    if (Preferences::getPrefDeleteEmptyFtpFolders()) {
        cocoa::NSLog("\n\n SHOULD BE DELETING Empty Folders Here...\n\n");
        ibDeleteLocalFtpFolderIfEmpty();
        cocoa::NSLog("\n\n SHOULD BE DONE DELETING Empty Folders By Now...\n\n");
    }
    MessageLog::LogMessage("applicationWillTerminate - DONE!", true);
    cocoa::NSLog("AppController - DONE!");
    MessageLog::CloseLog();
}
