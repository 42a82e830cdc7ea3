// The application delegate's spool folders: the lock of the folder in use, its sub-folders, the jobs left in
// "Jobs In Spool" (and, unless the settings say otherwise, "Jobs Not Printed") going back to the inbox at launch,
// and the clean-up of "Jobs Printed" at the end.
//
// A job is never lost between folders: every step from the inbox to "Jobs In Spool" and on to its outcome folder is
// one move (a rename, which a crash cannot leave half done), a move never replaces a file at its destination, and
// where a name is taken already the job gets a free numbered name instead. Jobs left in "Jobs In Spool" by a crash
// go back to the inbox at the next launch. That recovery is only sound while one copy of the program works on a
// spool folder: the copy holds the lock of a file in the folder for its whole run, and a second copy on the same
// folder (or a second copy of the program at all) refuses to start.
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/posix/FileLock.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/SpoolFolders.h"

namespace {

cocoa::NSFileManager& Files() {
    return cocoa::NSFileManager::defaultManager();
}

} // namespace

bool MyApplicationDelegate::isFolder(const std::string& path) {
    bool folder = false;
    return Files().fileExistsAtPath(path, &folder) && folder;
}

// Folders

SpoolLockOutcome MyApplicationDelegate::lockSpoolFolder(const std::string& spool, std::string* reason) {
    if (fSpoolLock && fSpoolLockFolder == spool)
        return SpoolLockOutcome::kLocked;
    if (!isFolder(spool))
        Files().createDirectoryAtPath(spool, true);
    posix::FileError error;
    bool heldElsewhere = false;
    std::shared_ptr<posix::FileLock> lock =
        posix::FileLock::TryLock(spool + "/" + sSpoolFolderLockFile, &error, &heldElsewhere);
    if (!lock) {
        const SpoolLockOutcome failure = SpoolLockFailureFor(error.code, heldElsewhere);
        *reason = error.message;
        if (failure == SpoolLockOutcome::kWorkUnguarded) {
            // A file system that cannot lock at all: worked on as before, without the guard.
            MessageLog::LogMessage("Could not lock the spool folder (" + EscapedForLog(error.message) + ")");
            fSpoolHeldElsewhere.clear();
            return failure;
        }
        if (fSpoolHeldElsewhere != spool)
            MessageLog::LogMessage(failure == SpoolLockOutcome::kHeldElsewhere
                                       ? "The spool folder \"" + EscapedForLog(spool) +
                                             "\" is in use by another copy of the program: its jobs are left alone"
                                       : "Could not lock the spool folder \"" + EscapedForLog(spool) + "\" (" +
                                             EscapedForLog(error.message) + "): its jobs are left alone");
        fSpoolHeldElsewhere = spool;
        return failure;
    }
    fSpoolLock = std::move(lock); // the lock of the folder used before goes now
    fSpoolLockFolder = spool;
    fSpoolHeldElsewhere.clear();
    fSpoolLockLost = false;
    return SpoolLockOutcome::kLocked;
}

bool MyApplicationDelegate::spoolLockStillHeld() {
    if (fSpoolLockLost)
        return false;
    if (!fSpoolLock || fSpoolLockFolder != Preferences::getSpoolFolder() || fSpoolLock->IsStillAtPath())
        return true;
    // The folder (or its lock file) was moved aside or replaced: another copy may be working on what is at the
    // path now, so this one takes no more jobs from it.
    fSpoolLockLost = true;
    const std::string text = "The spool folder's lock file \"" + EscapedForLog(fSpoolLock->path().string()) +
                             "\" is no longer the one this copy holds (the folder was moved or replaced): no more "
                             "jobs are taken";
    MessageLog::LogMessage(text);
    SetErrorMessage(this, text);
    return false;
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
    if (!isFolder(spool))
        Files().createDirectoryAtPath(spool, true);
    for (const char* folder : {sSpoolerJobsToBePrintedFolder, sSpoolerJobsPrintedFolder, sSpoolerJobsNotPrintedFolder,
                               sSpoolerJobsInSpoolFolder, sSpoolerJobsNotValidFolder, sSpoolerJobsCanceledFolder})
        Files().createDirectoryAtPath(spool + "/" + folder, false); // one that exists fails harmlessly
    std::string reason;
    if (!MayWorkOnSpool(lockSpoolFolder(spool, &reason)))
        return; // its "Jobs In Spool" may hold another copy's jobs, which must stay where they are
    queueWaitingFiles();
}

// The jobs of the folder (its regular files) go back to the inbox, each under a free name when its own is taken,
// so that intake sees every one of them. Anything else stays where it is, with one log line.
void MyApplicationDelegate::moveEntriesBackToInbox(const std::string& folder) {
    const std::string inbox = SpoolSubfolder(sSpoolerJobsToBePrintedFolder);
    for (const std::string& entry : Files().subpathsAtPath(folder)) {
        if (!IsRecoveredJobCandidate(entry))
            continue;
        const std::string path = folder + "/" + entry;
        const std::optional<cocoa::NSFileAttributes> attributes = Files().attributesOfItemAtPath(path, false);
        if (!attributes)
            continue;
        if (!attributes->isRegularFile) {
            reportOnce(path, *attributes,
                       "Left alone in \"" + LastPathComponent(folder) + "\": \"" + EscapedForLog(entry) + "\" is " +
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
    if (!isFolder(Preferences::getSpoolFolder()) || Preferences::getSpoolFolder() == fSpoolHeldElsewhere)
        return;
    moveEntriesBackToInbox(SpoolSubfolder(sSpoolerJobsInSpoolFolder));
    if (Preferences::boolForKey("ignoreFailedJobsAtStartup"))
        return;
    moveEntriesBackToInbox(SpoolSubfolder(sSpoolerJobsNotPrintedFolder));
}

void MyApplicationDelegate::deleteItemsInJobsPrintedFolder(int mode) {
    if (mode != kDeleteOnExit || !isFolder(Preferences::getSpoolFolder()))
        return;
    const std::string printed = SpoolSubfolder(sSpoolerJobsPrintedFolder);
    for (const std::string& entry : Files().subpathsAtPath(printed))
        Files().removeItemAtPath(printed + "/" + entry); // one inside a removed folder fails harmlessly
}
