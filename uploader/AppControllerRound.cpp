// The application controller's start of a round: the pre-flight check of the settings and the login, the
// operator's Synchronize, and the open of a folder (the single entry every trigger goes through), which posts the
// scan request. The follow-up open of each round runs on a thread of the controller's own.
#include "uploader/AppController.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/Events.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/MainWindow.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

namespace {

cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

} // namespace

// Starting a round

bool AppController::validateUserInfoBeforeUploading(const std::optional<std::string>& path) {
    // The problems are counted instead of returning at the first one, so a single attempt logs as
    // much as it can. With no mirror folder and a blank password, for example, the count ends at
    // 2, both lines are logged, and the result is one beep and false.
    int problems = 0;
    auto mirror = Preferences::getLocalMasterMirrorSiteFolder();
    if (!mirror || mirror->empty()) {
        MessageLog::LogMessage("Local Master Mirror Folder Has NOT Been Selected Yet...");
        ++problems;
    } else if (!isExistingFolder(expandTilde(*mirror))) {
        MessageLog::LogMessage("Local Master Mirror Folder is NOT a Valid FOLDER: [" + *mirror + "]");
        ++problems;
    }
    // A path handed in wins over the setting, even when it is empty. The Synchronize button passes
    // nullopt and so checks the source setting, while applicationOpenFile passes the folder it was
    // given.
    auto source = path ? path : Preferences::getLocalSourceUploadFolder();
    if (!source || source->empty()) {
        MessageLog::LogMessage("Local Source Upload Folder Has NOT Been Selected Yet...");
        ++problems;
    } else if (!isExistingFolder(expandTilde(*source))) {
        MessageLog::LogMessage("Local Source Upload Folder is NOT a Valid FOLDER: [" + *source + "]");
        ++problems;
    }
    // No address of the service is built in: until the operator sets one, nothing would reach it.
    if (auto url = Preferences::getPrefQelURL(); !url || url->empty()) {
        MessageLog::LogMessage("Photo Web Service Address Has NOT Been Set Yet...");
        ++problems;
    }
    // The event name is looked at only once both folders and the address have passed, so an
    // unusable name stays unreported until those are put right. The lock is held just for the
    // copy.
    if (problems == 0) {
        getUserEnteredEventName();
        std::string event;
        {
            std::lock_guard lock(fStateLock);
            event = fCurEventName;
        }
        if (!isUsableEventName(event)) {
            cocoa::NSLog(event.empty() ? "fCurEventName is BLANK??????"
                                       : "fCurEventName is turnOnCheckBoxIfUsingThisOption??????");
            ++problems;
        }
    }
    // The login is fetched whatever was found above, so a blank name or password is reported in
    // the same pass as a bad folder.
    getCurrentLoginInfo();
    {
        std::lock_guard lock(fStateLock);
        if (fCurPassword.empty()) {
            cocoa::NSLog("fCurPassword is NOT set or Blank??????");
            ++problems;
        }
        if (fCurUserName.empty()) {
            cocoa::NSLog("fCurUserName is NOT set or Blank??????");
            ++problems;
        }
    }
    if (problems > 0) {
        SysBeep(1);
        return false;
    }
    return true;
}

void AppController::ibUserClickedOnSynchronize() {
    if (fStartedUploadProcess) {
        cocoa::NSLog("ibUserClickedOnSynchronize - an upload process in progress...");
        SysBeep(1);
        SysBeep(1);
        return;
    }
    // This check comes before the panel is closed, so the panel stays open when a setting is
    // refused. applicationOpenFile repeats the check with the actual path.
    if (!validateUserInfoBeforeUploading(std::nullopt))
        return;
    // The login is already stored through the panel's bindings; saving it closes the panel when it is shown.
    if (fMainWindow && fMainWindow->isPanelOnScreen())
        saveLoginInfo();
    applicationOpenFile(Preferences::getLocalSourceUploadFolder().value_or(""));
}

// The result does not tell whether a scan was started: true is also returned for a path that does
// not exist and for a second open during a first. False means an upload in progress or a failed
// check.
bool AppController::applicationOpenFile(const std::string& path) {
    if (!cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, true)) {
        MessageLog::LogMessage("Inside AppController => application:openFile:...  Source Path/Item Does NOT Exist = [" +
                               path + "]....");
        return true;
    }
    // This claims the flag in one step. From here on each return must clear it, or later opens are
    // turned away and openFileOnMainThread keeps waiting. The refusal just below leaves it set,
    // because it belongs to the other caller.
    if (!testAndSet(fInsideOpenFile)) {
        MessageLog::LogMessage("Inside AppController => application:openFile:...  Another Instance is ALREADY "
                               "RUNNING....");
        return true;
    }
    if (fStartedUploadProcess) {
        setIsInsideOpenFile(false);
        MessageLog::LogMessage("Inside AppController => application:openFile:...  An UPLOAD Process Is Still In "
                               "Progress....");
        return false;
    }
    if (!validateUserInfoBeforeUploading(path)) {
        setIsInsideOpenFile(false);
        return false;
    }
    // The pending retrigger is dropped only after the checks have passed, so a refused open leaves
    // it in place to try again later.
    cancelRetriggerTimerOnMainThread();
    getCurrentLoginInfo();
    getUserEnteredEventName();
    cocoa::PlistDictionary request;
    {
        std::lock_guard lock(fStateLock);
        fRootFolder = path;
        request[kLocalRootFolder] = path;
        request[kLocalMirrorFolder] = Preferences::getLocalMasterMirrorSiteFolder().value_or("");
        request[kItemEventName] = fCurEventName;
    }
    // The post is made after the lock is released, because the receivers run on this thread before
    // it returns. The walk itself goes to a round thread, so fInsideOpenFile covers the
    // preparation and not the scan.
    center().postNotificationName(kScanFolderNotification, this, request);
    setIsInsideOpenFile(false);
    return true;
}

// Despite its name this runs on the calling thread, which for startOpenFileThread and
// startDelayedOpen is a round thread. It polls every half second until the open under way is
// finished, and the stop request also ends the wait, since the quit joins these threads.
void AppController::openFileOnMainThread(const std::string& folder) {
    while (fInsideOpenFile && !fRoundThreads.stopRequested())
        cocoa::SleepForTimeInterval(0.5);
    if (fRoundThreads.stopRequested())
        return;
    applicationOpenFile(folder.empty() ? Preferences::getLocalSourceUploadFolder().value_or("") : folder);
}

void AppController::startOpenFileThread(AppController* controller) {
    if (!controller->fRoundThreads.start([controller] { controller->openFileOnMainThread(); }))
        MessageLog::LogMessage("No new round: the uploader quits");
}
