// The application controller's part of the notification chain of one upload: the start (marked in one step with
// its test, so two scans at once start one upload), the outcome (the picture filed into the mirror, or into the
// problem uploads folder as the reply decides), and the clean-up that starts the next round unless the process was
// halted.
#include "uploader/AppController.h"

#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/appkit/windows/NSButton.h"
#include "platform/appkit/windows/NSImageView.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/MainWindow.h"
#include "uploader/MessageLog.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Takes one upload from start to clean-up by answering each notification and posting the next. The
// item dictionary travels along as userInfo, so the handlers know the picture without keeping it
// in the controller. fStartedUploadProcess marks the controller busy from the start until the
// clean-up or a stopped round clears it. fWantsToHaltProcess is the request to pause and
// fDidHaltProcess the halt itself; the done handler turns the first into the second, so it has to
// run before the clean-up, which tests only the second. Window work queued from here checks fAlive
// before it touches the controller.
cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

} // namespace

// The notification chain

void AppController::handleNotification_PrepareUploadStart(const cocoa::NSNotification& note) {
    // testAndSet gives false when the flag was already set. The second notification then ends here
    // and posts nothing, so the upload in progress is not disturbed.
    if (!testAndSet(fStartedUploadProcess)) {
        MessageLog::LogMessage("Inside AppController => handleNotification_PrepareUploadStart... => An Upload Process "
                               "Already in Progress...");
        return;
    }
    // The flag is set here, in one step with its test; the start handler sets it again as the chain has it.
    center().postNotificationName(kUploadStartNotification, this, note.userInfo);
}

void AppController::handleNotification_UploadStart(const cocoa::NSNotification& note) {
    setStartedUploadProcess(true);
    // A note without userInfo becomes an empty dictionary: the start still goes through, with a
    // log line and a blank file name.
    auto item = note.userInfo.value_or(cocoa::PlistDictionary{});
    if (auto local = ItemText(item, kLocalItem))
        cocoa::NSLog("Uploading file: " + *local);
    else
        MessageLog::LogMessage("handleNotification_UploadStart got bad itemToMove = nil...");
    ibUpdateUploadStatusTextField("Uploading...");
    ibUpdateFileNameField(ItemText(item, kLocalItem).value_or(""));
    ibUpdateProgressBar("YES");
    if (auto file = ItemText(item, kEdFileName);
        file && fMainWindow && Preferences::getPrefShowPreviewWhenUploading()) {
        // The block runs later on the main thread. It tests the weak pointer before it reads
        // fMainWindow, because the controller may be gone by then, and it holds its own copy of
        // the path because item ends with this method.
        std::weak_ptr<int> alive = fAlive;
        cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
            [this, alive, path = *file] {
                if (alive.lock() && fMainWindow)
                    fMainWindow->imageView().setImageWithContentsOfFile(path);
            },
            false);
    }
}

void AppController::handleNotification_UploadDone(const cocoa::NSNotification&) {
    // A pause asked for during an upload takes effect here, once the picture is finished. Setting
    // fDidHaltProcess now makes the clean-up stop instead of starting another scan.
    if (fWantsToHaltProcess) {
        setDidHaltProcess(true);
        cocoa::NSLog("Pause/Resume: Resume");
        // The Pause pressed during the upload disabled the button; the halt makes it the Resume button.
        if (fMainWindow) {
            std::weak_ptr<int> alive = fAlive;
            cocoa::NSRunLoop::mainRunLoop().performOnMainThread(
                [this, alive] {
                    if (!alive.lock() || !fMainWindow)
                        return;
                    fMainWindow->pauseResumeButton().setTitle("Resume");
                    fMainWindow->pauseResumeButton().setEnabled(true);
                },
                false);
        }
    } else {
        MessageLog::LogMessage("Inside AppController => handleNotification_UploadDone    gDidHaltProcess already set "
                               "to [" +
                               std::to_string(int(fDidHaltProcess)) + "]...");
    }
}

void AppController::handleNotification_UploadSuccess(const cocoa::NSNotification& note) {
    if (note.userInfo) {
        auto local = ItemText(*note.userInfo, kLocalItem);
        auto root = ItemText(*note.userInfo, kLocalRootFolder);
        // Both texts are needed for the move. If either is missing the picture stays where it is,
        // but the clean-up below still follows.
        if (local && root) {
            MessageLog::LogMessage("Preparing to Move [" + *root + "]/[" + *local + "]...");
            HVK_FileManager::moveFileToPath(*local, *root);
        } else {
            if (!root)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadSuccess... PASSED BAD "
                                       "cDictKeyLocalSourceUploadFolder");
            if (!local)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadSuccess... PASSED BAD "
                                       "cDictKeyCurItem");
        }
    } else {
        MessageLog::LogMessage("Uknown Item to handle as success?????");
    }
    // Posted on every path, even without userInfo: until the clean-up clears the busy flag,
    // handleNotification_PrepareUploadStart refuses each new upload.
    center().postNotificationName(kCleanUpAfterUploadNotification, this, note.userInfo);
}

void AppController::handleNotification_UploadFail(const cocoa::NSNotification& note) {
    ibUpdateUploadStatusTextField("");
    // Without a result there is nothing to show or file, yet the clean-up must still run to clear
    // the busy flag.
    if (!note.userInfo) {
        center().postNotificationName(kCleanUpAfterUploadNotification, this, std::nullopt);
        return;
    }
    const cocoa::PlistDictionary& result = *note.userInfo;
    auto show = [this](const std::string& text) {
        ibUpdateFTPCallbackStatusTextField(text, true);
        ibUpdateUploadStatusTextField(text);
    };
    if (auto error = ItemText(result, kHttpError)) {
        show(*error);
        // The wait holds up the rest of this handler, so the transport error stays readable before
        // a later text replaces it.
        cocoa::SleepForTimeInterval(fTransportErrorWait);
    }
    // The reply is judged once, and the steps below carry the verdict out in order: message,
    // refused status code, wait, move, then stop or clean-up. The code comes after the message, so
    // when both apply the code is the text left standing.
    const UploadFailureHandling handling = uploadFailureHandlingFor(result);
    const std::string message = ItemText(result, kHttpOurCustomMessage).value_or("");
    switch (handling.status) {
    case UploadReplyStatus::kError:
    case UploadReplyStatus::kWarning:
        show(message);
        break;
    case UploadReplyStatus::kOK:
        ibUpdateFTPCallbackStatusTextField(message, false);
        ibUpdateUploadStatusTextField(message);
        break;
    case UploadReplyStatus::kNone:
        MessageLog::LogMessage("NO statusString?????");
        break;
    case UploadReplyStatus::kOther:
        break;
    }
    if (handling.refusedStatusCode)
        show("HTTP Server Returned Status Code: " + std::to_string(*handling.refusedStatusCode));
    if (handling.waitAfterReply)
        cocoa::SleepForTimeInterval(fRefusedStatusWait);
    if (handling.moveToProblems) {
        auto local = ItemText(result, kLocalItem);
        auto root = ItemText(result, kLocalRootFolder);
        if (local && root) {
            moveToProblemFolder(*local, *root);
        } else {
            if (!root)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadFail... PASSED BAD "
                                       "cDictKeyLocalSourceUploadFolder");
            if (!local)
                MessageLog::LogMessage("Inside AppController => handleNotification_UploadFail... PASSED BAD "
                                       "cDictKeyCurItem");
        }
    }
    if (handling.stopRound) {
        // This branch skips the clean-up, which would start the next scan at once. The flag is
        // therefore cleared here; left set, it would make doAutoResynchronize return without doing
        // anything when the timer fires.
        setStartedUploadProcess(false);
        // The service refused the round (a login refused, the service down): it is tried again on the re-scan
        // timer, and a picture that arrives meanwhile starts it sooner.
        if (auto root = ItemText(result, kLocalRootFolder))
            fRoundThreads.start([this, folder = *root] { doWatchFolderInThread(folder); });
        // True arms the timer, and later lets it act, even when automatic synchronizing is
        // switched off.
        doSetupRetriggerTimerOnMainThread(true);
        return;
    }
    center().postNotificationName(kCleanUpAfterUploadNotification, this, result);
}

// Files the picture under the problem folder at the same relative path it had under root. With no
// such folder nothing is moved, and the caller goes on to its stop or clean-up all the same.
void AppController::moveToProblemFolder(const std::string& relative, const std::string& root) {
    auto problems = Preferences::getLocalProblemUploadFolder();
    if (!problems) {
        MessageLog::LogMessage("No problem uploads folder (no mirror folder setting): [" + relative + "] stays");
        return;
    }
    // The target folder has to exist before the move: for relative "trip/a.jpg" the parent path is
    // "trip", so that folder is made under the problem folder first.
    cocoa::NSFileManager::defaultManager().createDirectoryAtPath(
        joinPath(*problems, fs::path(relative).parent_path().string()), true);
    MessageLog::LogMessage("Preparing to Move [" + root + "]/[" + relative + "]...");
    HVK_FileManager::moveFileToPath(relative, root, *problems, false, false);
}

void AppController::handleNotification_CleanUpAfterUpload(const cocoa::NSNotification&) {
    // Cleared before the next scan starts, since a picture found by that scan has to pass the
    // testAndSet in handleNotification_PrepareUploadStart.
    setStartedUploadProcess(false);
    ibUpdateProgressBar("NO");
    // A halt ends the chain here. Resuming clears both halt flags and opens the source folder
    // again, which starts it anew.
    if (fDidHaltProcess) {
        MessageLog::LogMessage("\n\n\n                   Process was HALTED....\n\n\n");
        ibUpdateFTPCallbackStatusTextField("Process Paused...", false);
        return;
    }
    startOpenFileThread(this);
}

// Only the flag is cleared. Unlike the clean-up after one upload, no scan follows, so the
// controller stays idle until something else starts a round.
void AppController::handleNotification_CleanUpAfterCompleteLoop(const cocoa::NSNotification&) {
    setStartedUploadProcess(false);
}
