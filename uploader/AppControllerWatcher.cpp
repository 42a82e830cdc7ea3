// What starts a round without the operator: the folder watcher over the scanned tree, the one-shot re-scan timer
// armed when a round found nothing, and the auto-start timer of the launch. The timers live on the main run loop;
// the watcher's stream runs on a thread of its own and only posts, so it never waits for a scan.
#include "uploader/AppController.h"

#include "platform/appkit/NSKeyValueObserving.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/fsevents/FSEventStream.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/MessageLog.h"
#include "uploader/PictureMetadata.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <ctime>

namespace {

cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

// The stored path was converted into a buffer of 500 bytes in the Mac OS Roman encoding.
constexpr std::size_t kWatchedPathBuffer = 500;

void logEcho(const std::string& line) {
    MessageLog::LogMessage(line.c_str(), true);
}

} // namespace

bool fitsTheFolderWatcher(const std::string& path) {
    if (path.size() >= kWatchedPathBuffer)
        return false;
    return MacRomanToUTF8(UTF8ToMacRoman(path)) == path;
}

// The timers

void AppController::doSetupRetriggerTimerOnMainThread(bool evenWithoutAutoSynchronize) {
    std::weak_ptr<int> alive = fAlive;
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [this, alive, evenWithoutAutoSynchronize] {
            if (alive.lock())
                doSetupRetriggerTimer(evenWithoutAutoSynchronize);
        },
        false);
}

void AppController::cancelRetriggerTimerOnMainThread() {
    std::weak_ptr<int> alive = fAlive;
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
        [this, alive] {
            if (alive.lock())
                cancelRetriggerTimer();
        },
        false);
}

void AppController::cancelRetriggerTimer() {
    if (fRepeatTimer && fRepeatTimer->isValid())
        fRepeatTimer->invalidate();
    fRepeatTimer.reset();
}

std::shared_ptr<cocoa::NSTimer> AppController::getRepeatTimer() const {
    return fRepeatTimer;
}

void AppController::doSetupRetriggerTimer(bool evenWithoutAutoSynchronize) {
    if (!evenWithoutAutoSynchronize && !Preferences::getDoAutoSynchronize()) {
        cocoa::NSLog("Done AppController => doSetupRetriggerTimer... [self getDoAutoSynchronize] = NO...");
        return;
    }
    cancelRetriggerTimer();
    double interval = 120;
    if (auto stored = Preferences::getPrefSecondsBetweenScans())
        interval = *stored;
    else
        cocoa::NSLog("Failed to get NSNumber for intervalInSecs");
    std::weak_ptr<int> alive = fAlive;
    fRepeatTimer = cocoa::NSRunLoop::mainRunLoop().scheduledTimer(
        interval, false, [this, alive, evenWithoutAutoSynchronize](cocoa::NSTimer&) {
            if (alive.lock())
                doAutoResynchronize(evenWithoutAutoSynchronize);
        });
    // The layer's watcher is always there, so the note for systems without one never follows.
    const std::string text =
        "Next Auto-Synchronize Trigger Date = " + FormatLocalDate(double(std::time(nullptr)) + interval) + "...";
    cocoa::NSLog("Setting up Timer => " + text);
    // After an error reply the status line keeps the service's message for the operator to read.
    if (!evenWithoutAutoSynchronize)
        ibUpdateFTPCallbackStatusTextField(text, false);
}

void AppController::doAutoResynchronize(bool evenWithoutAutoSynchronize) {
    if (fStartedUploadProcess) {
        cocoa::NSLog("Inside doAutoResynchronize - a process already in session???");
        return;
    }
    if (!evenWithoutAutoSynchronize && !Preferences::getDoAutoSynchronize()) {
        cocoa::NSLog("Inside AppController => doAutoResynchronize...  NO Need to autoResynchronize");
        return;
    }
    cocoa::NSLog("Inside AppController => doAutoResynchronize...  Okay to start upload process again...");
    ibClickedOnSynchronizeAgain();
}

// The watcher

void AppController::setIsInsideWatchFolderThread(bool value) {
    std::lock_guard lock(fThreadLock);
    fIsInWatchFolderInstaller = value;
}

std::string AppController::watchedFolder() const {
    std::lock_guard lock(fThreadLock);
    return fWatcherStream ? fWatcherStream->path().string() : std::string();
}

void AppController::doWatchFolderInThread(const std::string& folder) {
    cocoa::NSLog("Inside THREAD *********** AppController => doWatchFolderInThread...");
    // The test and the set are one step, so two threads started at once install one watcher.
    if (!testAndSet(fIsInWatchFolderInstaller)) {
        cocoa::NSLog("ALREADY inside doWatchFolderInThread     EXITING THREAD...\n\n");
        return;
    }
    {
        std::lock_guard lock(fThreadLock);
        if (fWatcherStream) {
            cocoa::NSLog("Returning.... fWatcherRunLoop ALREADY Setup....    EXITING THREAD...\n");
            return;
        }
    }
    cocoa::NSLog("Inside AppController => doWatchFolderInThread  Trying to setup fWatcherRunLoop...");
    if (folder.empty()) {
        cocoa::NSLog("Passed NO Info to AppController => doWatchFolderInThread...");
        return;
    }
    if (!fitsTheFolderWatcher(folder)) {
        MessageLog::LogMessage(
            ("The folder watcher refused a path longer than 499 bytes or not in Mac OS Roman: [" + folder + "]")
                .c_str(),
            true);
        return;
    }
    std::weak_ptr<int> alive = fAlive;
    auto stream = std::make_shared<fsevents::FSEventStream>(
        folder, fWatcherLatency.load(), [alive](const std::vector<fsevents::FSEvent>& events) {
            if (!alive.lock())
                return;
            for (const fsevents::FSEvent& event : events) {
                if (event.flags & fsevents::kFSEventStreamEventFlagUserDropped)
                    myPrintf("BAD NEWS! We dropped events.\nForcing a full rescan.\n");
                if (event.flags & fsevents::kFSEventStreamEventFlagKernelDropped)
                    myPrintf("REALLY BAD NEWS! The kernel dropped events.\nForcing a full rescan.\n");
                cocoa::NSLog("=====>>>>  FOUND EVENT Inside fsevents_callback  <<<<<=======");
                center().postNotificationName(kWatcherItemChangedNotification, nullptr, std::nullopt);
            }
        });
    std::string error;
    if (!stream->start(&error)) {
        // No further attempt in this run: the flag stays set.
        logEcho("The folder watcher could not be started: " + error);
        return;
    }
    {
        std::lock_guard lock(fThreadLock);
        fWatcherStream = stream;
    }
    stream->runOnThreadOfItsOwn();
    center().postNotificationName(kWatcherStartedNotification, nullptr,
                                  cocoa::PlistDictionary{{"watchedPath", folder}});
    cocoa::NSLog("doInstallTheWatcher is running over [" + folder + "]\n");
}

void AppController::sourceFolderSettingChanged() {
    // The watcher follows the source folder: the folder of the first empty round stays watched no longer than
    // the setting names it.
    auto source = Preferences::getLocalSourceUploadFolder();
    std::shared_ptr<fsevents::FSEventStream> stream;
    {
        std::lock_guard lock(fThreadLock);
        stream = fWatcherStream;
    }
    if (!stream || !source || source->empty() || stream->path() == *source)
        return;
    if (!fitsTheFolderWatcher(*source)) {
        MessageLog::LogMessage(
            ("The folder watcher refused a path longer than 499 bytes or not in Mac OS Roman: [" + *source + "]")
                .c_str(),
            true);
        return;
    }
    MessageLog::LogMessage("The folder watcher now watches [" + *source + "]");
    stream->setPath(*source);
}

void AppController::stopWatcher() {
    std::shared_ptr<fsevents::FSEventStream> stream;
    {
        std::lock_guard lock(fThreadLock);
        stream.swap(fWatcherStream);
    }
    stream.reset(); // ends and joins the stream's thread
}

void AppController::handleNotification_WatcherStarted(const cocoa::NSNotification& note) {
    if (!note.userInfo) {
        cocoa::NSLog("handleNotification_WatcherStarted got NOTE = NIL?????\n");
        return;
    }
    if (auto path = ItemText(*note.userInfo, "watchedPath"))
        cocoa::NSLog("SET fWatcherRunLoop to: " + *path);
    else
        cocoa::NSLog("Unable to SET fWatcherRunLoop???");
}

void AppController::handleNotification_WatcherItemChanged(const cocoa::NSNotification&) {
    ++fWatcherItemChanged;
    startOpenFileThread(this);
}
