// The application delegate's intake: complete and valid jobs of the inbox move to "Jobs In Spool" and join the
// waiting list in their order. Only regular files are jobs: anything else in the inbox (a folder, a link, a FIFO, a
// socket, a device) is left alone with one log line; a FIFO or a device would otherwise block the main thread in its
// open for ever.
#include "platform/appkit/NSFileManager.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/core/PrintCenterUtils.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/SpoolFolders.h"

#include <algorithm>
#include <set>

// Intake

void MyApplicationDelegate::queueWaitingJobs() {
    if (fDoLogMessage1) {
        cocoa::NSLog("queueWaitingJobs...");
        fDoLogMessage1 = false;
    }
    const std::string spool = Preferences::getSpoolFolder();
    if (!isFolder(spool) || spool == fSpoolHeldElsewhere || !spoolLockStillHeld())
        return;
    const std::string inbox = spool + "/" + sSpoolerJobsToBePrintedFolder;
    const std::string inSpool = spool + "/" + sSpoolerJobsInSpoolFolder;
    std::set<std::string> seen;
    for (const std::string& name : cocoa::NSFileManager::defaultManager().subpathsAtPath(inbox)) {
        if (!IsInboxJobCandidate(name))
            continue;
        const std::string path = inbox + "/" + name;
        seen.insert(path);
        const std::optional<cocoa::NSFileAttributes> attributes =
            cocoa::NSFileManager::defaultManager().attributesOfItemAtPath(path, false);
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
        // The job is read once, from the file opened here (only a regular one opens); the move below renames that
        // same file, and the printing thread reads its page only from it.
        auto job = std::make_unique<PrintJob>(path, this);
        if (!job->IsCompleteFile()) {
            if (gaveUpOnIncompleteFile(path, *attributes, *job))
                continue;
            if (!isFolder(spool)) {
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
        job->MovedTo(inSpool + "/" + target);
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
        tellJobsWithoutAPrinter();
        if (myWindow)
            myWindow->reloadWaitingJobList();
    }
    // Items gone from the inbox are forgotten, so the lists stay as small as the inbox.
    for (auto it = fReported.begin(); it != fReported.end();)
        it = it->first.rfind(inbox + "/", 0) == 0 && seen.count(it->first) == 0 ? fReported.erase(it) : std::next(it);
    for (auto it = fIncompleteSeen.begin(); it != fIncompleteSeen.end();)
        it = seen.count(it->first) == 0 ? fIncompleteSeen.erase(it) : std::next(it);
}

// A file that can never be complete would otherwise stay in the inbox for ever, beeping at every pass. One that has
// not changed for the setting's time goes to "Jobs Not Valid", with one log line; one that still changes (it is
// being written) only starts its time again.
bool MyApplicationDelegate::gaveUpOnIncompleteFile(const std::string& path, const cocoa::NSFileAttributes& attributes,
                                                   PrintJob& job) {
    const UInt64 now = CurrentClock().ticks();
    auto [it, added] = fIncompleteSeen.try_emplace(path, attributes, now);
    if (!added && !(it->second.first == attributes))
        it->second = {attributes, now};
    const double unchangedSeconds = double(now - it->second.second) / 60.0;
    if (job.IncompleteReason().empty() || unchangedSeconds < Preferences::getIncompleteJobTimeOut())
        return false;
    fIncompleteSeen.erase(it);
    const std::string text = "Job \"" + EscapedForLog(LastPathComponent(path)) + "\" can never be complete (" +
                             job.IncompleteReason() + ") and has not changed for " +
                             FormatMessage("%.0f", Preferences::getIncompleteJobTimeOut()) + " seconds";
    MessageLog::LogMessage(text);
    SetErrorMessage(this, text);
    job.BadJobFile();
    return true;
}
