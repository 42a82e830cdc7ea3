// The application controller's scan: the walk of the opened folder that mirrors its folders and stops at the first
// picture that may be uploaded, and the upload item it fills for the notification chain. Every notification is
// delivered synchronously on the posting thread, so the steps of one picture run one after the other on its scan
// thread, and at most one picture is between its start and its clean-up, guarded by fStartedUploadProcess. The scan
// threads are the controller's own (OwnedThreads): the quit stops the walk at its next entry and joins them.
#include "uploader/AppController.h"

#include "platform/appkit/NSFileHandle.h"
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/appkit/NSThread.h"
#include "platform/carbon/DateTime.h"
#include "uploader/AppControllerDecisions.h"
#include "uploader/HVK_FileManager.h"
#include "uploader/MessageLog.h"
#include "uploader/PictureMetadata.h"
#include "uploader/Preferences.h"
#include "uploader/UploadItem.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

cocoa::NSFileManager& files() {
    return cocoa::NSFileManager::defaultManager();
}
cocoa::NSNotificationCenter& center() {
    return cocoa::NSNotificationCenter::defaultCenter();
}

} // namespace

// The scan

void AppController::handleNotification_ScanFolder(const cocoa::NSNotification& note) {
    if (!fRoundThreads.start([this, note] { scanFolderOnMainThread(note); }))
        MessageLog::LogMessage("No scan: the uploader quits");
}

void AppController::endScan() {
    setIsScanningFolder(false);
    if (fNeedsToRescan > 0)
        startOpenFileThread(this);
}

void AppController::nothingLeft(const cocoa::PlistDictionary& request, const std::string& scannedFolder) {
    MessageLog::LogMessage("Scanning done - NO File found for uploading...");
    ibUpdateUploadStatusTextField("Done With Iteration...");
    ibUpdateFTPCallbackStatusTextField("Waiting For New Images...", false);
    fRoundThreads.start([this, scannedFolder] { doWatchFolderInThread(scannedFolder); });
    center().postNotificationName(kCleanUpAfterCompleteLoop, this, request);
    doSetupRetriggerTimerOnMainThread();
    ++fCompletedLoops;
}

// A picture still being written

WrittenFileCheck AppController::checkWrittenWhole(const std::string& root, const std::string& relative,
                                                  const cocoa::NSFileAttributes& attributes, double unchangedSeconds) {
    const std::string full = joinPath(root, relative);
    const FileLook now{attributes.size, attributes.modificationDate};
    const double nowSeconds = double(CurrentClock().ticks()) / 60.0;
    std::optional<WaitedFile> remembered;
    {
        std::lock_guard lock(fStateLock);
        if (auto found = fWaitedFiles.find(full); found != fWaitedFiles.end())
            remembered = found->second;
    }
    bool endMissing = false;
    const WrittenFileCheck check =
        writtenFileCheckFor(remembered, now, nowSeconds, unchangedSeconds, fIncompletePictureLimit, [&] {
            // A JPEG is read whole (its end is found by walking it from the start), any other picture's end only.
            std::string tail;
            if (auto handle = cocoa::NSFileHandle::fileHandleForReadingAtPath(full)) {
                const UInt64 length = handle->seekToEndOfFile();
                const UInt64 keep = isJPEGName(full) ? kMaxPictureCheckBytes : kPictureEndBytes;
                const UInt64 start = length > keep ? length - keep : 0;
                handle->seekToFileOffset(start);
                tail.resize(std::size_t(length - start));
                tail.resize(handle->readData(tail.data(), tail.size()));
            }
            endMissing = !hasPictureEndMarker(full, tail);
            return !endMissing;
        });
    {
        std::lock_guard lock(fStateLock);
        // A picture taken is remembered too: when its upload fails, the next round takes it again at once.
        if (check == WrittenFileCheck::kGiveUp)
            fWaitedFiles.erase(full);
        else
            fWaitedFiles[full] = *remembered;
    }
    if (check == WrittenFileCheck::kWait) {
        cocoa::NSLog("Waiting for [" + relative + "]: it may still be being written");
    } else if (check == WrittenFileCheck::kGiveUp) {
        const std::string reason = endMissing ? "its end marker is missing" : "it is still changing";
        const double limit = fIncompletePictureLimit;
        const std::string waited =
            limit >= 60 ? std::to_string(int(limit / 60)) + " minutes" : std::to_string(int(limit)) + " seconds";
        const std::string line = "[" + relative + "] stayed incomplete for " + waited + " (" + reason +
                                 "): moved to the Problem Folder, not uploaded";
        MessageLog::LogMessage(line.c_str(), true);
        ibUpdateFTPCallbackStatusTextField(line, true);
        moveToProblemFolder(relative, root);
    }
    return check;
}

void AppController::startDelayedOpen(double seconds, const std::string& folder) {
    const bool started = fRoundThreads.start([this, seconds, folder] {
        if (!cocoa::SleepForTimeIntervalUnless(seconds, [this] { return fRoundThreads.stopRequested(); }))
            openFileOnMainThread(folder);
    });
    if (!started)
        MessageLog::LogMessage("No new round: the uploader quits");
}

// The scan

void AppController::scanFolderOnMainThread(const cocoa::NSNotification& note) {
    {
        std::lock_guard lock(fThreadLock);
        if (fIsScanning) {
            ++fNeedsToRescan;
            MessageLog::LogMessage("\n ******** Already Started a scanning process  [" +
                                   std::to_string(fNeedsToRescan) + "] *******\n\n");
            return;
        }
        fNeedsToRescan = 0;
        fIsScanning = true;
    }
    if (fStartedUploadProcess) {
        MessageLog::LogMessage(
            "Cannot Scan Folder Yet - while an upload is still in progress!!!!!!!!!!!!!!!!!!!!!!!!!!!"
            "\n\n");
        setIsScanningFolder(false);
        return;
    }
    if (fDidHaltProcess) {
        ibUpdateFTPCallbackStatusTextField("Process Halted... Click Resume If You Wish To Continue...", false);
        setIsScanningFolder(false);
        return;
    }
    if (!note.userInfo) {
        ibUpdateFTPCallbackStatusTextField("BAD Internal ERROR!!!!! No Info To Start Scan of Folder...", true);
        setIsScanningFolder(false);
        return;
    }
    cocoa::PlistDictionary request = *note.userInfo;
    request.erase(kHttpError);
    auto root = ItemText(request, kLocalRootFolder);
    auto mirror = ItemText(request, kLocalMirrorFolder);
    auto event = ItemText(request, kItemEventName);
    if (!root || !mirror || !event) {
        MessageLog::LogMessage("Passed Note:\n" + DescribeItem(request) + "\n\n");
        MessageLog::LogMessage(!root     ? "Unable to determine root folder to start the enumeration process..."
                               : !mirror ? "Unable to determine dest folder to start the enumeration process..."
                                         : "Unable to determine userEnteredEventName to start the enumeration "
                                           "process...");
        setIsScanningFolder(false);
        return;
    }

    // The walk: mirror each folder, stop at the first file that may be uploaded and carries metadata.
    bool baseIdFromName = Preferences::getPrefFormBaseIdFromFileName();
    const double unchangedSeconds = Preferences::getPrefSecondsUnchangedBeforeUpload();
    std::optional<std::string> chosen;
    bool waiting = false; // a picture is still being written
    for (const std::string& relative : files().subpathsAtPath(*root)) {
        if (fRoundThreads.stopRequested()) {
            // The quit waits for this thread: the walk ends here, and no upload or watcher follows.
            MessageLog::LogMessage("The scan stops: the uploader quits", true);
            setIsScanningFolder(false);
            return;
        }
        std::string full = joinPath(*root, relative);
        auto attributes = files().attributesOfItemAtPath(full, false);
        if (!attributes)
            continue;
        if (attributes->isDirectory) {
            std::string made = joinPath(*mirror, relative);
            if (!files().attributesOfItemAtPath(made, false) && files().createDirectoryAtPath(made, false))
                files().setPosixPermissionsOfItemAtPath(made, attributes->posixPermissions);
            continue;
        }
        std::string name = fs::path(relative).filename().string();
        if (!isScanCandidateName(name) || !attributes->isRegularFile)
            continue;
        const bool candidate = mayBeUploaded(relative, baseIdFromName, baseIdFromName && IsValidImageObject(full));
        if (!candidate && !baseIdFromName)
            cocoa::NSLog("Root Item [" + relative + "] May NOT be Uploaded!!!!!");
        if (!getNelvMetaData(full)) {
            cocoa::NSLog("Skipping [" + relative + "]: no upload metadata");
            continue;
        }
        if (!candidate)
            continue;
        const WrittenFileCheck written = checkWrittenWhole(*root, relative, *attributes, unchangedSeconds);
        if (written == WrittenFileCheck::kTake) {
            chosen = relative;
            break;
        }
        waiting = waiting || written == WrittenFileCheck::kWait;
    }
    ibUpdateFTPCallbackStatusTextField("", false);
    if (!chosen && waiting) {
        // Nothing to take yet: the next round looks again once the pictures could have settled.
        ibUpdateFTPCallbackStatusTextField("Waiting For Pictures Still Being Written...", false);
        fRoundThreads.start([this, scannedFolder = *root] { doWatchFolderInThread(scannedFolder); });
        startDelayedOpen(unchangedSeconds, *root);
        endScan();
        return;
    }
    if (!chosen) {
        // The whole tree was walked: what is remembered of files gone from it is forgotten.
        {
            std::lock_guard lock(fStateLock);
            std::erase_if(fWaitedFiles, [](const auto& entry) { return !files().fileExistsAtPath(entry.first); });
        }
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    std::string full = joinPath(*root, *chosen);
    std::string login = Preferences::getCurUserLoginName().value_or("");
    auto metadata = getNelvMetaData(full);
    if (!metadata && !isCustomerLogin(login)) {
        // The picture is being rewritten; a later scan takes it.
        cocoa::SleepForTimeInterval(1);
        setIsScanningFolder(false);
        setNeedsToRescan(true);
        return;
    }

    // The item
    auto fuseSetting = Preferences::getQelFuseAction();
    if (fuseSetting)
        fDoClientFromBaseFileName = isEditionFuseAction(*fuseSetting);
    const std::string clientName = clientNameFor(
        *chosen, baseIdFromName, fDoClientFromBaseFileName && isEditionFuseAction(fuseSetting.value_or("")));
    request[kItemClientName] = clientName;
    if (!files().attributesOfItemAtPath(full, true)) {
        cocoa::NSLog("WHAT???? FILE is LOST or Missing????? [" + full + "]\n\n");
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    auto date = GetAndUpdateFileCreationDate(full, true);
    if (!date) {
        nothingLeft(*note.userInfo, *root);
        endScan();
        return;
    }
    std::string captureTime = FormatLocalDate(*date);
    std::string fuseAction = fuseSetting.value_or("upload.upload");
    const std::string description = uploadDescriptionFor(Preferences::getPrefMetaData(), fuseAction);

    cocoa::PlistDictionary item = request;
    if (isEditionFuseAction(fuseAction) && metadata) {
        if (auto emails = metadata->find("HV_emailsForUpload"); emails != metadata->end()) {
            if (std::optional<std::string> joined = uploadEmailsFrom(emails->second))
                item[kEdEmails] = *joined;
        }
    }
    cocoa::PlistDictionary entries = metadata.value_or(cocoa::PlistDictionary{});
    if (auto original = entries.find("OriginalPath"); original != entries.end() && original->second.isString())
        item[kEdOriginalPath] = original->second.string();
    if (auto sitting = entries.find("SittingInfoDictionary");
        sitting != entries.end() && sitting->second.isDictionary()) {
        item[kEdSittingInfoDictionary] = sitting->second;
        if (auto capture = sitting->second.find("capturetime"); capture && capture->isString())
            captureTime = capture->string();
    } else {
        cocoa::NSLog("No SittingInfoDictionary in the metadata of [" + *chosen + "]");
        if (isCustomerLogin(login))
            item[kEdSittingInfoDictionary] = cocoa::PlistDictionary{{"sittingid", getBaseIDFromFileName(full)}};
    }
    {
        std::lock_guard lock(fStateLock);
        item[kEdUser] = fCurUserName;
        item[kEdPasswd] = fCurPassword;
    }
    item[kLocalMirrorFolder] = Preferences::getLocalMasterMirrorSiteFolder().value_or(*mirror);
    // The picture is filed relative to the folder it was found in: for the source upload folder that is the
    // setting, and for a folder opened from outside the folder itself, so the moves find the picture.
    item[kLocalRootFolder] = *root;
    item[kLocalItem] = *chosen;
    item[kEdFileName] = full;
    item[kEdClientName] = clientName;
    item[kEdEventName] = *event;
    item[kEdMetaData] = description;
    item[kEdCaptureTime] = captureTime;
    item[kEdQelFuseAction] = fuseAction;
    center().postNotificationName(kPrepareUploadStartNotification, this, item);
    endScan();
}
