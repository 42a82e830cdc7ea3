// The application delegate's rules from tables: which inbox entries are jobs, which waiting job goes to which
// printer, when the dispatch waits for a pinned printer, and what the window shows and allows.
#include "printcenter/app/MyApplicationDelegateDecisions.h"
#include "printcenter/drivers/PrinterTypes.h"

#include "platform/appkit/NSAlert.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <tuple>

#include <set>
#include <utility>

namespace {

// A leading dot or a slash anywhere rules a name out for both functions, so hidden entries and the
// content of folders are never candidates. A dot further in ("a.b") does no harm, and even the
// empty name counts as a job. The two answers differ in one row only, "Tempfile 1": taking it from
// the inbox would mean reading a job that is still being written.
TEST(DelegateDecisions, InboxAndRecoveredEntriesThatAreLookedAtAsJobs) {
    struct Case {
        const char* name;
        bool inbox;
        bool recovered;
    };
    const Case cases[] = {
        {"Job 1", true, true},
        {"Tempfile 1", false, true}, // a sender still writes it; at launch it is a job left behind
        {"tempfile", true, true},    // the sender's prefix is matched in its own letter case
        {".hidden", false, false},
        {"Folder/Job 1", false, false},
        {"Folder/.hidden", false, false},
        {"a.b", true, true},
        {"", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInboxJobCandidate(c.name), c.inbox) << c.name;
        EXPECT_EQ(IsRecoveredJobCandidate(c.name), c.recovered) << c.name;
    }
}

// The name helpers feed messages, so inputs outside the expected set must still give a text and
// not fail.
TEST(DelegateDecisions, NamesOfEntriesAndModes) {
    // The last component is what follows the last slash. A path that ends in a slash therefore
    // gives the empty string and not the folder's name, and a path without a slash comes back
    // whole.
    const std::pair<const char*, const char*> paths[] = {{"/a/b/Job", "Job"}, {"Job", "Job"}, {"/a/", ""}, {"", ""}};
    for (const auto& [path, last] : paths)
        EXPECT_EQ(LastPathComponent(path), last) << path;

    // "fifo" keeps the default attributes, neither folder nor link. It stands for the remaining
    // kinds of entry, which share one description.
    cocoa::NSFileAttributes folder, link, fifo;
    folder.isDirectory = true;
    link.isSymbolicLink = true;
    EXPECT_STREQ(KindOfEntry(folder), "a folder");
    EXPECT_STREQ(KindOfEntry(link), "a symbolic link");
    EXPECT_STREQ(KindOfEntry(fifo), "not a regular file");

    // These are the values used in memory. The stored default "deleteJobMode" counts differently:
    // there 3 selects delete on exit, as DeleteOnExitEmptiesJobsPrinted in DelegateTest.cpp shows,
    // while here 3 is already out of range and gets the fallback name.
    const std::pair<short, const char*> modes[] = {{kKeepJobs, "kKeepJobs"},
                                                   {kDeleteOnPrint, "kDeleteOnPrint"},
                                                   {kDeleteOnExit, "kDeleteOnExit"},
                                                   {3, "Unknown???"},
                                                   {-1, "Unknown???"}};
    for (const auto& [mode, name] : modes)
        EXPECT_STREQ(DeleteJobModeName(mode), name) << mode;
}

// A spool folder whose lock could not be taken is worked on without it only where the file system cannot lock.
TEST(DelegateDecisions, ASpoolLockFailsOpenOnlyWhereNothingCanLock) {
    // Each row is the errno of the failed attempt, whether the lock is held by someone else, and
    // the outcome. ENOLCK, EOPNOTSUPP and EROFS mean that no copy could lock there, so working
    // unguarded loses nothing. The other errors leave open whether another copy is at work, so the
    // folder has to be left alone.
    const std::tuple<int, bool, SpoolLockOutcome> cases[] = {
        {EWOULDBLOCK, true, SpoolLockOutcome::kHeldElsewhere}, {ENOLCK, false, SpoolLockOutcome::kWorkUnguarded},
        {EOPNOTSUPP, false, SpoolLockOutcome::kWorkUnguarded}, {EROFS, false, SpoolLockOutcome::kWorkUnguarded},
        {EISDIR, false, SpoolLockOutcome::kLeaveAlone},        {EACCES, false, SpoolLockOutcome::kLeaveAlone},
        {ELOOP, false, SpoolLockOutcome::kLeaveAlone},         {ENOENT, false, SpoolLockOutcome::kLeaveAlone},
        {EIO, false, SpoolLockOutcome::kLeaveAlone},
    };
    for (const auto& [code, held, outcome] : cases) {
        EXPECT_EQ(SpoolLockFailureFor(code, held), outcome) << code;
        // Of the failure outcomes, working unguarded is the only one that permits work. A new
        // outcome added to the table is held to the same rule by this comparison.
        EXPECT_EQ(MayWorkOnSpool(outcome), outcome == SpoolLockOutcome::kWorkUnguarded) << code;
    }
    // The successful outcome has no errno and so cannot appear in the table; it is checked by
    // itself.
    EXPECT_TRUE(MayWorkOnSpool(SpoolLockOutcome::kLocked));
}

// A dispatch case: the waiting jobs' printer types, the queues, where the round starts, which (queue, job) pairs
// are ready, and what is handed over (nothing: no job) with the queues found not ready on the way.
struct DispatchCase {
    // Printed with each failed expectation, since all rows run through the same loop.
    const char* what;
    std::vector<short> jobs;
    // Each queue is a printer type and whether its driver is present. A queue without a driver is
    // never asked whether it is ready.
    std::vector<DispatchQueue> queues;
    // May be larger than the number of queues: it is taken modulo that number. With 2 queues an
    // offset of 3 starts at queue 1, as in "the round wraps".
    int startOffset;
    // Mind the order: these pairs are (queue, job), as in the arguments of the ready hook, whereas
    // "handed" below is (job, queue).
    std::set<std::pair<std::size_t, std::size_t>> ready;
    std::optional<std::pair<std::size_t, std::size_t>> handed; // job, queue
    // In the order of telling and with repeats. Two waiting jobs that both meet busy queue 0 give
    // {0, 0}.
    std::vector<std::size_t> notReady;
};

// Jobs are tried from the front, and for each job the queues are gone round from the start offset.
// In "a later job of a free type goes", job 0 finds queue 0 busy, then job 1 of type 2 finds queue
// 1 ready, giving job 1 on queue 1 with {0} told as not ready.
TEST(DelegateDecisions, OneDispatchPassHandsTheEarliestReadyJobToTheNextReadyPrinterOfItsType) {
    const std::vector<DispatchCase> cases = {
        {"no printers", {1, 1}, {}, 0, {}, std::nullopt, {}},
        {"no jobs", {}, {{1, true}}, 0, {{0, 0}}, std::nullopt, {}},
        {"the front job to the only printer", {1}, {{1, true}}, 0, {{0, 0}}, std::pair(0, 0), {}},
        {"a printer of another type is passed by", {2}, {{1, true}, {2, true}}, 0, {{1, 0}}, std::pair(0, 1), {}},
        {"a queue without its driver is passed by", {1}, {{1, false}, {1, true}}, 0, {{1, 0}}, std::pair(0, 1), {}},
        {"the round starts after the printer served last",
         {1},
         {{1, true}, {1, true}},
         1,
         {{0, 0}, {1, 0}},
         std::pair(0, 1),
         {}},
        {"the round wraps", {1}, {{1, true}, {1, true}}, 3, {{0, 0}, {1, 0}}, std::pair(0, 1), {}},
        {"a busy printer is told and passed by", {1}, {{1, true}, {1, true}}, 0, {{1, 0}}, std::pair(0, 1), {0}},
        {"no printer ready: nothing, each busy one told once per job",
         {1, 1},
         {{1, true}},
         0,
         {},
         std::nullopt,
         {0, 0}},
        {"a later job of a free type goes when the front one's printers are busy",
         {1, 2},
         {{1, true}, {2, true}},
         0,
         {{1, 1}},
         std::pair(1, 1),
         {0}},
        {"a front job without a printer of its type waits; the next one goes",
         {2, 1, 1},
         {{1, true}},
         0,
         {{0, 2}, {0, 1}},
         std::pair(1, 0),
         {}},
        {"an earlier job the printer cannot take is passed over",
         {1, 1},
         {{1, true}},
         0,
         {{0, 1}},
         std::pair(1, 0),
         {0}},
    };
    for (const DispatchCase& c : cases) {
        std::vector<std::size_t> notReady;
        // Only two hooks are set here, so the choice has to work with the others left empty. The
        // next test sets them all.
        DispatchSteps steps;
        steps.ready = [&](std::size_t queue, std::size_t job) { return c.ready.count({queue, job}) > 0; };
        steps.notReady = [&](std::size_t queue) { notReady.push_back(queue); };
        const std::optional<DispatchChoice> choice = ChooseDispatch(c.jobs, c.queues, c.startOffset, steps);
        // ASSERT and not EXPECT: past this line a choice implies that c.handed has a value, so the
        // dereferences below are valid.
        ASSERT_EQ(choice.has_value(), c.handed.has_value()) << c.what;
        if (choice) {
            EXPECT_EQ(choice->job, c.handed->first) << c.what;
            EXPECT_EQ(choice->queue, c.handed->second) << c.what;
        }
        // Compared for rows with no choice as well, because a pass that hands over nothing must
        // still have told which printers were busy.
        EXPECT_EQ(notReady, c.notReady) << c.what;
    }
}

TEST(DelegateDecisions, TheDispatchAsksAndTellsInTheOrderItLooks) {
    // Two jobs of one type and two printers of it: the first printer is busy, the second is ready for the second
    // job only, so the first job is asked about again (as an earlier job) before the second goes.
    std::vector<std::string> told;
    // Every hook writes to the same list, so the check covers the order between the hooks and not
    // only the calls each one gets.
    DispatchSteps steps;
    steps.ready = [&](std::size_t queue, std::size_t job) {
        told.push_back("ready " + std::to_string(queue) + "/" + std::to_string(job));
        // The one ready pair is queue 1 with job 1. Job 0 therefore fails on both queues before
        // job 1 is tried at all.
        return queue == 1 && job == 1;
    };
    steps.tryingJob = [&](std::size_t job) { told.push_back("job " + std::to_string(job)); };
    steps.checkingQueue = [&](int i, int n) {
        told.push_back("queue " + std::to_string(i) + " of " + std::to_string(n));
    };
    steps.notReady = [&](std::size_t queue) { told.push_back("busy " + std::to_string(queue)); };
    steps.checkingEarlierJob = [&](std::size_t job) { told.push_back("earlier " + std::to_string(job)); };
    steps.earlierJobNotReady = [&](std::size_t job) { told.push_back("not for " + std::to_string(job)); };
    const std::optional<DispatchChoice> choice = ChooseDispatch({1, 1}, {{1, true}, {1, true}}, 0, steps);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->job, 1u);
    EXPECT_EQ(choice->queue, 1u);
    // Once queue 1 is ready for job 1, the waiting jobs are gone through again from the front for
    // that queue: job 0 is refused, then job 1 is asked a second time and goes. A refusal in this
    // second look is reported through earlierJobNotReady and not as a busy printer.
    const std::vector<std::string> expected = {
        "job 0",     "queue 0 of 2", "ready 0/0",    "busy 0",    "queue 1 of 2", "ready 1/0",
        "busy 1",    "job 1",        "queue 0 of 2", "ready 0/1", "busy 0",       "queue 1 of 2",
        "ready 1/1", "earlier 0",    "ready 1/0",    "not for 0", "earlier 1",    "ready 1/1",
    };
    EXPECT_EQ(told, expected);
}

// The printer types waiting jobs have no printer for, and how a waiting job's row says which it waits for.
TEST(DelegateDecisions, JobsWithoutAPrinterAndTheirRows) {
    // Type 2 has a queue but no driver, which counts as having no printer. That is why a waiting
    // job of type 2 is listed as missing below.
    const std::vector<DispatchQueue> queues = {{1, true}, {2, false}, {3, true}};
    // Each missing type appears once, in the order in which the jobs first name it: jobs {4, 1, 2,
    // 4} give {4, 2}, as 1 has a working queue and the second 4 is a repeat.
    const std::pair<std::vector<short>, std::vector<short>> cases[] = {
        {{}, {}},
        {{1, 3}, {}},
        {{2}, {2}},
        {{4, 1, 2, 4}, {4, 2}},
    };
    for (const auto& [jobs, missing] : cases)
        EXPECT_EQ(TypesWithoutAPrinter(jobs, queues), missing);
    EXPECT_EQ(TypesWithoutAPrinter({5}, {}), std::vector<short>{5});
    // Without a type to wait for, the row is the bare job name; with one, the printer's name is
    // added in brackets.
    EXPECT_EQ(WaitingJobRowText("job", std::nullopt), "job");
    EXPECT_EQ(WaitingJobRowText("job", std::string("DNP DS40")), "job (waiting for: DNP DS40)");
    EXPECT_EQ(PrinterTypeName(81), "Sony GR700");
    EXPECT_EQ(PrinterTypeName(61), "Shinko CHC-S9045");
    EXPECT_EQ(PrinterTypeName(99), "unknown printer");
}

// The gate closes only when all four conditions hold, and each open row lacks at least one of
// them. The row that is pinned but not listed matters most: waiting for a printer that has gone
// from the list would hold up every other job.
TEST(DelegateDecisions, TheDispatchWaitsOnlyForAPinnedPrinterThatStillPrintsOneJobAtATime) {
    struct Case {
        bool pinned, listed, printing, oneAtATime, open;
    };
    const Case cases[] = {
        {false, false, false, false, true}, {false, true, true, true, true}, {true, false, true, true, true},
        {true, true, false, true, true},    {true, true, true, false, true}, {true, true, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DispatchGateOpen(c.pinned, c.listed, c.printing, c.oneAtATime), c.open)
            << c.pinned << c.listed << c.printing << c.oneAtATime;
}

TEST(DelegateDecisions, WhatTheWindowShows) {
    struct StatusCase {
        bool printing;
        const char* driver;
        const char* shown;
        // No value means that the row is left as it is, which differs from setting it to an empty
        // text.
        std::optional<std::string> set;
    };
    // While the queue prints, the driver's text is ignored. When it is idle, a driver text is set
    // even if it is already shown, whereas an empty one becomes "Idle" only if something else is
    // shown.
    const StatusCase statuses[] = {
        {true, "Out of paper", "Printing", std::nullopt},
        {false, "Out of paper", "Idle", "Out of paper"},
        {false, "Out of paper", "Out of paper", "Out of paper"}, // told again, as every pass does
        {false, "", "Printing", "Idle"},
        {false, "", "Idle", std::nullopt},
    };
    for (const StatusCase& c : statuses)
        EXPECT_EQ(IdleQueueStatus(c.printing, c.driver, c.shown), c.set) << c.driver << "/" << c.shown;

    EXPECT_EQ(LogTitle(std::string("Left")), "Info Log for the Printer Named: [Left]...");
    EXPECT_EQ(LogTitle(std::nullopt), "General Info Log (Please click on a printer in the above Printer List to see "
                                      "more detailed info log\xC9)");

    // The tip names what a click will do, so state 0 (closed) offers to open. Values other than 0
    // and 1 share the mixed-state text.
    const std::pair<int, const char*> tips[] = {
        {0, "Click to OPEN..."}, {1, "Click to CLOSE..."}, {-1, "MIXED State???..."}, {2, "MIXED State???..."}};
    for (const auto& [state, tip] : tips)
        EXPECT_STREQ(DisclosureToolTip(state), tip) << state;
}

TEST(DelegateDecisions, WhichToolbarItemsAreOpen) {
    // The two flags give four states. Start opens at {false, true} and Stop at {true, false}.
    // While a queue is stopping both are closed, so neither request can reach a queue that is
    // halfway between.
    const SelectedQueueState stopped{false, true}, running{true, false}, stopping{true, true}, starting{false, false};
    struct Case {
        const char* action;
        // No value means that no printer is selected, which closes Start and Stop even when jobs
        // are selected.
        std::optional<SelectedQueueState> selected;
        bool jobsSelected;
        bool enabled;
    };
    // Delete depends on the selected jobs and not on a printer, while About, Preferences and the
    // spool folder need no selection. An unknown action stays closed even with a stopped printer
    // and jobs selected.
    const Case cases[] = {
        {kStartAction, stopped, false, true},
        {kStartAction, running, false, false},
        {kStartAction, starting, false, false},
        {kStartAction, std::nullopt, true, false},
        {kPrinterInfoAction, stopped, false, true},
        {kPrinterInfoAction, stopping, false, false},
        {kStopAction, running, false, true},
        {kStopAction, stopping, false, false},
        {kStopAction, stopped, false, false},
        {kStopAction, std::nullopt, false, false},
        {kDeleteAction, std::nullopt, true, true},
        {kDeleteAction, running, false, false},
        {kAboutAction, std::nullopt, false, true},
        {kPreferencesAction, std::nullopt, false, true},
        {kSpoolFolderAction, std::nullopt, false, true},
        {"unknownAction:", stopped, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarItemEnabled(c.action, c.selected, c.jobsSelected), c.enabled)
            << c.action << " selected " << c.selected.has_value() << " jobs " << c.jobsSelected;
}

TEST(DelegateDecisions, ThePrintersUtilityAndWhatItsAnswerAsks) {
    // This printer type gets its settings sheet whatever the second argument says. For type 1 that
    // argument decides between the utility sheet and a plain alert.
    EXPECT_EQ(UtilityForPrinter(Kodak8800Printer::kType, false), PrinterUtility::kSettingsSheet);
    EXPECT_EQ(UtilityForPrinter(Kodak8800Printer::kType, true), PrinterUtility::kSettingsSheet);
    EXPECT_EQ(UtilityForPrinter(1, true), PrinterUtility::kUtilitySheet);
    EXPECT_EQ(UtilityForPrinter(1, false), PrinterUtility::kAlert);

    // The meaning hangs on the order of the alert's buttons: first dismisses, second updates the
    // firmware, third opens the utility. Adding a button in front of these would shift the
    // answers. Codes that belong to no button do nothing.
    const std::pair<long, UtilityAnswer> answers[] = {
        {cocoa::NSAlertFirstButtonReturn, UtilityAnswer::kNothing},
        {cocoa::NSAlertSecondButtonReturn, UtilityAnswer::kUpdateFirmware},
        {cocoa::NSAlertThirdButtonReturn, UtilityAnswer::kUtility},
        {0, UtilityAnswer::kNothing},
        {-1, UtilityAnswer::kNothing}};
    for (const auto& [code, answer] : answers)
        EXPECT_EQ(UtilityAnswerFor(code), answer) << code;
}

// Removing a row shifts those below it up by one, so deleting from the highest index down keeps
// the remaining indexes valid. A repeated index would otherwise remove a second job that had moved
// into the place of the first.
TEST(DelegateDecisions, SelectedWaitingJobsAreTakenOutFromTheHighestRowDownEachOnce) {
    struct Case {
        std::vector<int> selected;
        std::size_t jobs;
        std::vector<int> deleted;
    };
    // With 3 jobs the valid rows are 0 to 2, so {-1, 0, 3, 7} leaves only 0. With no jobs left
    // even row 0 is dropped, which covers a selection older than the list.
    const Case cases[] = {
        {{}, 3, {}}, {{0, 2, 1}, 3, {2, 1, 0}}, {{1, 1, 0, 1}, 3, {1, 0}}, {{-1, 0, 3, 7}, 3, {0}}, {{0}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaitingJobRowsToDelete(c.selected, c.jobs), c.deleted);
}

} // namespace
