// The application delegate's decisions (MyApplicationDelegateDecisions.h): plain functions, no state.
#include "printcenter/app/MyApplicationDelegateDecisions.h"

#include "platform/appkit/NSAlert.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include <algorithm>
#include <cerrno>

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    // Searching backwards from position 0 can match only at the very start, so "Tempfile12" passes
    // for "Tempfile" and "MyTempfile" does not. Case counts.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

// Spool folder entries

std::string LastPathComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A path that ends in "/" gives an empty string.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Whether any component of a relative path begins with ".".
bool HasHiddenComponent(const std::string& relativePath) {
    std::size_t start = 0;
    for (;;) {
        // After a trailing "/", or for an empty path, start equals the length; compare allows that
        // and finds nothing, where a larger start would throw.
        if (relativePath.compare(start, 1, ".") == 0)
            return true;
        const std::size_t slash = relativePath.find('/', start);
        if (slash == std::string::npos)
            return false;
        start = slash + 1;
    }
}

} // namespace

bool IsInboxJobCandidate(const std::string& relativePath) {
    return relativePath.find('/') == std::string::npos && !StartsWith(relativePath, "Tempfile") &&
           !HasHiddenComponent(relativePath);
}

bool IsRecoveredJobCandidate(const std::string& relativePath) {
    return relativePath.find('/') == std::string::npos && !StartsWith(relativePath, ".");
}

const char* KindOfEntry(const cocoa::NSFileAttributes& attributes) {
    // The caller must have ruled out regular files, since one would fall through to the last text.
    if (attributes.isDirectory)
        return "a folder";
    if (attributes.isSymbolicLink)
        return "a symbolic link";
    return "not a regular file";
}

SpoolLockOutcome SpoolLockFailureFor(int errorCode, bool heldElsewhere) {
    // A known holder decides before the error code is looked at, so a code such as ENOLCK can't
    // turn a held folder into one worked on unguarded.
    if (heldElsewhere)
        return SpoolLockOutcome::kHeldElsewhere;
    if (errorCode == ENOLCK || errorCode == EOPNOTSUPP || errorCode == EROFS)
        return SpoolLockOutcome::kWorkUnguarded;
    return SpoolLockOutcome::kLeaveAlone;
}

// Launch

const char* DeleteJobModeName(short mode) {
    return mode == kKeepJobs        ? "kKeepJobs"
           : mode == kDeleteOnPrint ? "kDeleteOnPrint"
           : mode == kDeleteOnExit  ? "kDeleteOnExit"
                                    : "Unknown???";
}

// Dispatch

std::optional<DispatchChoice> ChooseDispatch(const std::vector<short>& jobTypes,
                                             const std::vector<DispatchQueue>& queues, int startOffset,
                                             const DispatchSteps& steps) {
    const int n = int(queues.size());
    for (std::size_t j = 0; j < jobTypes.size(); ++j) {
        const short type = jobTypes[j];
        if (steps.tryingJob)
            steps.tryingJob(j);
        for (int i = 0; i < n; ++i) {
            if (steps.checkingQueue)
                steps.checkingQueue(i, n);
            // With 3 queues and startOffset 2 the order is 2, 0, 1. The body never runs for an
            // empty list, so n is not zero here; startOffset must not be negative, or the index
            // would fall outside the list.
            const std::size_t k = std::size_t((startOffset + i) % n);
            // Type and driver are compared first, so ready, which may talk to the printer, is not
            // asked of a queue that could not take the job.
            if (queues[k].type != type || !queues[k].hasPrinter)
                continue;
            // Unlike the tellers, ready is called without a test and must be set.
            if (!steps.ready(k, j)) {
                if (steps.notReady)
                    steps.notReady(k);
                continue;
            }
            // The queue is ready for this job; an earlier job of the same type it is ready for goes first.
            std::size_t chosen = j;
            // Jobs before j of this type were refused by every matching queue earlier in this
            // pass, so one wins here only if ready now answers differently. The loop does not stop
            // at j: it asks about j again and, if refused, goes on to later jobs. When all are
            // refused, j stays chosen.
            for (std::size_t e = 0; e < jobTypes.size(); ++e) {
                if (jobTypes[e] != type)
                    continue;
                if (steps.checkingEarlierJob)
                    steps.checkingEarlierJob(e);
                if (steps.ready(k, e)) {
                    chosen = e;
                    break;
                }
                if (steps.earlierJobNotReady)
                    steps.earlierJobNotReady(e);
            }
            return DispatchChoice{chosen, k};
        }
    }
    return std::nullopt;
}

std::vector<short> TypesWithoutAPrinter(const std::vector<short>& jobTypes, const std::vector<DispatchQueue>& queues) {
    std::vector<short> missing;
    for (const short type : jobTypes) {
        const bool printed = std::any_of(queues.begin(), queues.end(), [type](const DispatchQueue& queue) {
            return queue.type == type && queue.hasPrinter;
        });
        // Types 3, 5, 3 with one attached printer of type 5 give just 3. A queue without a driver
        // does not count as printing its type.
        if (!printed && std::find(missing.begin(), missing.end(), type) == missing.end())
            missing.push_back(type);
    }
    return missing;
}

bool DispatchGateOpen(bool pinned, bool pinnedListed, bool pinnedPrinting, bool oneAtATime) {
    // One false condition is enough to open the gate, so a pinned printer that leaves the list
    // cannot block the dispatch.
    return !(pinned && pinnedListed && pinnedPrinting && oneAtATime);
}

// The window

std::optional<std::string> IdleQueueStatus(bool printing, const std::string& driverStatus,
                                           const std::string& shownStatus) {
    if (printing)
        return std::nullopt;
    // Driver text is returned even if it is already shown; only "Idle" is compared with the shown
    // status.
    if (!driverStatus.empty())
        return driverStatus;
    if (shownStatus != "Idle")
        return std::string("Idle");
    return std::nullopt;
}

std::string WaitingJobRowText(const std::string& name, const std::optional<std::string>& waitsFor) {
    return waitsFor ? name + " (waiting for: " + *waitsFor + ")" : name;
}

std::string LogTitle(const std::optional<std::string>& selectedPrinterName) {
    // The \xC9 is a single byte above ASCII, not valid UTF-8 on its own, so the title needs
    // converting before it is used as UTF-8.
    return selectedPrinterName ? "Info Log for the Printer Named: [" + *selectedPrinterName + "]..."
                               : "General Info Log (Please click on a printer in the above Printer List to see more "
                                 "detailed info log\xC9)";
}

const char* DisclosureToolTip(int state) {
    return state == 0 ? "Click to OPEN..." : state == 1 ? "Click to CLOSE..." : "MIXED State???...";
}

// The window's actions

bool ToolbarItemEnabled(const std::string& action, const std::optional<SelectedQueueState>& selected,
                        bool waitingJobsSelected) {
    // Not running is not enough: the halting flag must be set too. A queue with both flags equal
    // gets neither Run nor Stop.
    if (action == kStartAction || action == kPrinterInfoAction)
        return selected && !selected->threadRunning && selected->threadHalting;
    if (action == kStopAction)
        return selected && selected->threadRunning && !selected->threadHalting;
    if (action == kDeleteAction)
        return waitingJobsSelected;
    // An action not known here is disabled.
    return action == kAboutAction || action == kPreferencesAction || action == kSpoolFolderAction;
}

PrinterUtility UtilityForPrinter(long printerType, bool typeHasUtilitySheet) {
    // This type is tested first, so typeHasUtilitySheet has no effect for it.
    if (printerType == Kodak8800Printer::kType)
        return PrinterUtility::kSettingsSheet;
    return typeHasUtilitySheet ? PrinterUtility::kUtilitySheet : PrinterUtility::kAlert;
}

UtilityAnswer UtilityAnswerFor(long returnCode) {
    // The alert in printerInfo adds "Update Firmware" second, and only when an update is needed;
    // its first button, "Close", falls through to kNothing.
    if (returnCode == cocoa::NSAlertSecondButtonReturn)
        return UtilityAnswer::kUpdateFirmware;
    if (returnCode == cocoa::NSAlertThirdButtonReturn)
        return UtilityAnswer::kUtility;
    return UtilityAnswer::kNothing;
}

std::vector<int> WaitingJobRowsToDelete(std::vector<int> selectedRows, std::size_t jobCount) {
    // deletePrinterJob erases by index, and going downwards keeps the remaining row numbers valid.
    // The sort also puts duplicates side by side, which unique needs. Rows 2, 5, 2, -1, 9 with 6
    // jobs become 9, 5, 2, -1 and then 5, 2.
    std::sort(selectedRows.begin(), selectedRows.end(), std::greater<int>());
    selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
    // The negative test comes before the cast, which would turn -1 into a huge number.
    selectedRows.erase(std::remove_if(selectedRows.begin(), selectedRows.end(),
                                      [jobCount](int row) { return row < 0 || std::size_t(row) >= jobCount; }),
                       selectedRows.end());
    return selectedRows;
}
