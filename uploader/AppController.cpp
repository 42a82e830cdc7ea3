// The application controller's construction and end, its flags (each test and set one step under the lock), the
// status lines and the login it copies at every open. Its roles have their own files: the launch and quit
// (AppControllerLaunch.cpp), starting a round (...Round), the scan (...Scan), the notification chain of one upload
// (...Upload), the high-resolution order check (...HiRes), the command interface (...Commands), the settings
// observations (...Settings), the watcher and the timers (...Watcher) and the main window (...Window); their rules are
// plain functions in AppControllerDecisions.h.
#include "uploader/AppController.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/ipc/CommandInterface.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/HttpController.h"
#include "uploader/MainWindow.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

} // namespace

std::string getBaseIDFromFileName(const std::string& path) {
    std::string name = trimBlanks(fs::path(path).stem().string(), " \t");
    if (auto underscore = name.find('_'); underscore != std::string::npos)
        return name.substr(0, underscore);
    if (auto blank = name.find(' '); blank != std::string::npos)
        return name.substr(0, blank);
    return name;
}

bool isRootVolume(const std::string& path) {
    if (!isExistingFolder(path))
        return false;
    std::vector<std::string> parts;
    for (const auto& part : fs::path(path))
        if (!part.empty())
            parts.push_back(part.string());
    if (parts.empty() || parts[0] != "/")
        return false;
    if (parts.size() == 1)
        return true;
    return equalsIgnoringCase(parts[1], "Volumes") && parts.size() <= 3;
}

AppController::AppController() {
    // The controller registers before the HTTP controller exists, so its handlers run first wherever both
    // observe a name: the upload is marked started before the request, and a halt applies before the outcome.
    auto observe = [this](const char* name, void (AppController::*handler)(const cocoa::NSNotification&)) {
        fObservers.push_back(
            center().addObserver(name, [this, handler](const cocoa::NSNotification& n) { (this->*handler)(n); }));
    };
    observe(kScanFolderNotification, &AppController::handleNotification_ScanFolder);
    observe(kPrepareUploadStartNotification, &AppController::handleNotification_PrepareUploadStart);
    observe(kUploadStartNotification, &AppController::handleNotification_UploadStart);
    observe(kUploadDoneNotification, &AppController::handleNotification_UploadDone);
    observe(kUploadSuccessNotification, &AppController::handleNotification_UploadSuccess);
    observe(kUploadFailNotification, &AppController::handleNotification_UploadFail);
    observe(kCleanUpAfterUploadNotification, &AppController::handleNotification_CleanUpAfterUpload);
    observe(kCleanUpAfterCompleteLoop, &AppController::handleNotification_CleanUpAfterCompleteLoop);
    fObservers.push_back(center().addObserver(kRetriggerNotification, [](const cocoa::NSNotification&) {
        MessageLog::LogMessage("Inside AppController => handleNotification_Retrigger... NOT DOING ANYTHING....");
    }));
    observe(kWatcherStartedNotification, &AppController::handleNotification_WatcherStarted);
    observe(kWatcherItemChangedNotification, &AppController::handleNotification_WatcherItemChanged);
    observe(kUploadProcessPausedNotification, &AppController::handleNotification_UploadProcessPaused);
    fSourceFolderObserver = cocoa::NSUserDefaultsController::sharedUserDefaultsController().addObserver(
        std::string("values.") + kPrefLocalSourceUploadFolder,
        [this](const std::string&, const cocoa::NSKeyValueChange&) { sourceFolderSettingChanged(); });
}

AppController::~AppController() {
    // The threads of the rounds first, then the watcher: both use the controller, and a round that ends installs
    // the watcher.
    fRoundThreads.stopAndJoin();
    stopWatcher();
    fCommandServer.reset();
    fAlive.reset();
    if (fHiResTimer)
        fHiResTimer->invalidate();
    cancelRetriggerTimer();
    if (fAutoStartTimer)
        fAutoStartTimer->invalidate();
    cocoa::NSUserDefaultsController::sharedUserDefaultsController().removeObserver(fSourceFolderObserver);
    fMainWindow.reset();
    for (auto token : fObservers)
        center().removeObserver(token);
    for (auto token : fSettingsObservers)
        cocoa::NSUserDefaultsController::sharedUserDefaultsController().removeObserver(token);
}

// Flags

bool AppController::testAndSet(std::atomic<bool>& flag) {
    std::lock_guard lock(fThreadLock);
    if (flag)
        return false;
    flag = true;
    return true;
}

void AppController::setIsInsideOpenFile(bool value) {
    std::lock_guard lock(fThreadLock);
    fInsideOpenFile = value;
}
void AppController::setIsScanningFolder(bool value) {
    std::lock_guard lock(fThreadLock);
    fIsScanning = value;
}
void AppController::setNeedsToRescan(bool add) {
    std::lock_guard lock(fThreadLock);
    if (add)
        ++fNeedsToRescan;
    else
        fNeedsToRescan = 0;
}
void AppController::setStartedUploadProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fStartedUploadProcess = value;
}
void AppController::setWantsToHaltProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fWantsToHaltProcess = value;
}
void AppController::setDidHaltProcess(bool value) {
    std::lock_guard lock(fThreadLock);
    fDidHaltProcess = value;
}

void AppController::setFailureWaits(double transportError, double refusedStatus) {
    fTransportErrorWait = transportError;
    fRefusedStatusWait = refusedStatus;
}

// Status lines

void AppController::ibUpdateFTPCallbackStatusTextField(const std::string& text, bool isError) {
    {
        std::lock_guard lock(fStateLock);
        fServerStatus = text;
    }
    showInField(2, text, isError);
    if (!text.empty())
        cocoa::NSLog(std::string(isError ? "Server status (error): " : "Server status: ") + text);
}

void AppController::ibUpdateUploadStatusTextField(const std::string& text) {
    {
        std::lock_guard lock(fStateLock);
        fUploadStatus = text;
    }
    showInField(1, text, false);
    if (!text.empty())
        cocoa::NSLog("Upload status: " + text);
}

std::string AppController::serverStatusLine() const {
    std::lock_guard lock(fStateLock);
    return fServerStatus;
}

std::string AppController::uploadStatusLine() const {
    std::lock_guard lock(fStateLock);
    return fUploadStatus;
}

// Login and event name

void AppController::getCurrentLoginInfo() {
    auto name = Preferences::getCurUserLoginName();
    auto password = Preferences::getCurUserLoginPassword();
    std::lock_guard lock(fStateLock);
    if (name)
        fCurUserName = *name;
    if (password)
        fCurPassword = *password;
}

void AppController::getUserEnteredEventName() {
    auto event = cocoa::NSUserDefaults::standardUserDefaults().objectForKey(kUserEnteredEventName);
    std::lock_guard lock(fStateLock);
    if (!event || !event->isString()) {
        fCurEventName.clear();
        return;
    }
    std::string trimmed = trimBlanks(event->string(), " \t\r\n");
    if (trimmed != event->string())
        Preferences::setText(kUserEnteredEventName, trimmed);
    fCurEventName = trimmed;
}
