// The application delegate's decisions as plain functions of what they look at: which inbox entries are jobs, which
// waiting job goes to which printer, when the dispatch waits for a pinned printer, what the window shows and which
// of its actions are open. The delegate's role files gather the inputs and act on the answers, so each rule can be
// tested from a table without a window, printers or a spool folder.
#pragma once

#include "platform/appkit/NSFileManager.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Spool folder entries

// The last component of a path (the whole path when it has no "/").
std::string LastPathComponent(const std::string& path);
// Whether an inbox entry (its path relative to the inbox) is looked at as a job: it lies directly in the inbox (what
// lies inside a sub-folder stays with the folder), is no sender's "Tempfile..." still being written, and no component
// of it is hidden.
bool IsInboxJobCandidate(const std::string& relativePath);
// Whether an entry of "Jobs In Spool" or "Jobs Not Printed" goes back to the inbox at launch: it lies directly in
// the folder and is not hidden.
bool IsRecoveredJobCandidate(const std::string& relativePath);
// What a non-job entry is, for its log line.
const char* KindOfEntry(const cocoa::NSFileAttributes& attributes);

// What a spool folder whose lock could not be taken is to this copy, by the error of the lock (`heldElsewhere`:
// another holder has it). It is worked on without the guard only where the file system cannot lock at all (no
// locks, locks not supported, read-only); any other error could hide a second copy, so the folder is left alone.
enum class SpoolLockOutcome { kLocked, kWorkUnguarded, kHeldElsewhere, kLeaveAlone };
SpoolLockOutcome SpoolLockFailureFor(int errorCode, bool heldElsewhere);
// Whether this copy works on the folder after that outcome.
inline bool MayWorkOnSpool(SpoolLockOutcome outcome) {
    return outcome == SpoolLockOutcome::kLocked || outcome == SpoolLockOutcome::kWorkUnguarded;
}

// Launch

// The name of the delete-job mode as the preferences log line gives it ("Unknown???" for another value).
const char* DeleteJobModeName(short mode);

// Dispatch

// A printer queue as the dispatch sees it: the printer type it prints and whether it has a driver.
struct DispatchQueue {
    short type = 0;
    bool hasPrinter = false;
};

// What the dispatch asks and tells while it looks: `ready` asks whether a queue is free and ready for a job (the
// queue's own check, which may talk to the printer, so it is asked exactly where the dispatch needs it); the others
// are told, in the order the dispatch goes, for its log lines and for a queue found not ready. Any of the tellers
// may be empty.
struct DispatchSteps {
    std::function<bool(std::size_t queue, std::size_t job)> ready;
    std::function<void(std::size_t job)> tryingJob;
    std::function<void(int checked, int queueCount)> checkingQueue;
    std::function<void(std::size_t queue)> notReady;
    std::function<void(std::size_t job)> checkingEarlierJob;
    std::function<void(std::size_t job)> earlierJobNotReady;
};

struct DispatchChoice {
    std::size_t job = 0;   // the waiting job handed over
    std::size_t queue = 0; // the queue it goes to
};

// One dispatch pass over the waiting jobs (their printer types, oldest first) and the queues: for each job in turn,
// the queues of its type from `startOffset` round the list; at the first that is ready, the earliest waiting job of
// the same type that queue is ready for goes to it (the job itself when no earlier one is). At most one job is
// handed over per pass; nothing when no queue is ready for any job.
std::optional<DispatchChoice> ChooseDispatch(const std::vector<short>& jobTypes,
                                             const std::vector<DispatchQueue>& queues, int startOffset,
                                             const DispatchSteps& steps);

// Whether the dispatch runs this pass with respect to the printer pinned by one-at-a-time printing: it waits while
// the pinned printer is still listed, still printing and the mode is still one at a time. The pin is kept exactly
// while the dispatch waits for it.
bool DispatchGateOpen(bool pinned, bool pinnedListed, bool pinnedPrinting, bool oneAtATime);

// The printer types among `jobTypes` that no queue with a printer prints (each once, in the order met): their jobs
// wait until such a printer is attached.
std::vector<short> TypesWithoutAPrinter(const std::vector<short>& jobTypes, const std::vector<DispatchQueue>& queues);

// The window

// A waiting job's row: its name, and the printer it waits for when none of its type is attached.
std::string WaitingJobRowText(const std::string& name, const std::optional<std::string>& waitsFor);
// The status an idle queue shows: its driver's status text when there is one, else "Idle"; nothing when the queue
// is printing or already shows what it should.
std::optional<std::string> IdleQueueStatus(bool printing, const std::string& driverStatus,
                                           const std::string& shownStatus);
// The log's title: the selected printer's log, or the general log when no printer row is selected.
std::string LogTitle(const std::optional<std::string>& selectedPrinterName);
// The disclosure button's tool tip by its state (0 off, 1 on, -1 mixed).
const char* DisclosureToolTip(int state);

// The window's actions

// The selected printer row's queue as the toolbar sees it.
struct SelectedQueueState {
    bool threadRunning = false;
    bool threadHalting = false;
};
// Whether the toolbar item that sends `action` is enabled: Run and the printer's utility for a stopped queue, Stop
// for a running one, Delete while waiting jobs are selected, and the items that need no selection always.
bool ToolbarItemEnabled(const std::string& action, const std::optional<SelectedQueueState>& selected,
                        bool waitingJobsSelected);
// Which utility the selected printer opens: the printer settings sheet (Kodak 8800), its family's utility sheet,
// or the utility alert.
enum class PrinterUtility { kSettingsSheet, kUtilitySheet, kAlert };
PrinterUtility UtilityForPrinter(long printerType, bool typeHasUtilitySheet);
// What the utility alert's or sheet's answer asks of its queue.
enum class UtilityAnswer { kNothing, kUpdateFirmware, kUtility };
UtilityAnswer UtilityAnswerFor(long returnCode);
// The selected waiting-job rows that are deleted, in the order they are taken out of the list of `jobCount`: from
// the highest row down, each once, rows outside the list left out.
std::vector<int> WaitingJobRowsToDelete(std::vector<int> selectedRows, std::size_t jobCount);
