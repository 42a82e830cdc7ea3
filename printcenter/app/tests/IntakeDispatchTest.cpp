// The half-second pass: intake from the inbox, the order of the waiting jobs, and dispatch to the printers.
#include "printcenter/app/MyApplicationDelegate.h"

#include "platform/carbon/Events.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/devices/Exception.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using pctest::JobSpec;
using pctest::Names;
using pctest::WaitFor;

// Drives a real MyApplicationDelegate, with a headless window and simulated printers, through its
// intake and dispatch passes, and checks what ends up in the job folders, the waiting queue, the
// log and on the printed pages. A typical test drops files into "Jobs To Be Printed", calls pass()
// so that doIdle() moves them to "Jobs In Spool" and hands them to queues, waits on allIdle() for
// the printing, then compares names and labels. Intake can be checked alone by running passes
// before a printer is added. The network scan tests at the end reuse the same fixture with a
// queued keystroke.
class IntakeDispatchTest : public pctest::AppWorld {
protected:
    // The folders and settings of the base world must exist before the delegate starts. The delete
    // mode is set before the delegate is built, so it holds from the first moment a job could
    // finish; otherwise the checks on "Jobs Printed" would depend on the default.
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1); // keep printed jobs in "Jobs Printed"
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
    }
    // Reverse order of SetUp: the delegate goes first, while the folders and settings it works
    // with are still there.
    void TearDown() override {
        fDelegate.reset();
        AppWorld::TearDown();
    }

    MyApplicationDelegate& delegate() { return *fDelegate; }

    // The unit is shared between the driver and the test, so a test can change its readiness or
    // read its pages after the delegate has taken the driver over. Queues are listed in the order
    // of these calls; tests rely on that when they take entry 0.
    std::shared_ptr<SimulatedPrinterDevice> addPrinter(const std::string& name, short type) {
        auto unit = makeUnit(name);
        delegate().printerAdded(std::make_unique<SimulatedPrinter>(unit, type));
        return unit;
    }
    // The spec's own jobName is overwritten, so one string serves as file name, queue entry and
    // page label. Dropping a name again rewrites the file still in the inbox, which is how tests
    // make a file complete or let it grow.
    void drop(const std::string& name, JobSpec spec = {}) {
        spec.jobName = name;
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name, spec);
    }
    // One pass, half a second after the last (the timer's interval) and after its pause has ended.
    void pass() {
        // The pause left by the previous pass has to be over first, or doIdle() would do intake
        // only and dispatch nothing. A failed ASSERT here leaves pass() alone, not the test that
        // called it.
        ASSERT_TRUE(WaitFor([&] { return !delegate().isRunningWaitThread(); }));
        cocoa::SleepForTimeInterval(0.5);
        delegate().doIdle();
    }
    // Looks at running jobs only: it is also true with no printers at all, or while jobs still
    // wait for dispatch. Loops that need everything printed therefore check the waiting queue or
    // the labels as well.
    bool allIdle() {
        for (const auto& queue : delegate().getPrinterQueueList())
            if (queue->hasJobsRunning())
                return false;
        return true;
    }
    // Takes the names from the jobs' current paths, in queue order, so a job renamed on its way
    // into the spool shows its new name, such as "dup_0001".
    std::vector<std::string> waitingNames() {
        std::vector<std::string> names;
        for (const auto& job : delegate().getWaitingJobQueue())
            names.push_back(fs::path(job->GetJobPath()).filename().string());
        return names;
    }
    static std::vector<std::string> labels(const SimulatedPrinterDevice& unit) {
        std::vector<std::string> result;
        for (const auto& page : unit.printedPages())
            result.push_back(page.label);
        return result;
    }
    std::string logFile() const { return pctest::ReadFile(applicationFolder() / "Nelv-PrintCenterLog.txt"); }
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa". The log lines looked for here do not overlap themselves, so the result
    // is the number of times a line was told.
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Held by the fixture as well as passed to the delegate, so tests can read its counters. Being
    // declared before the delegate, it is also destroyed after it.
    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(IntakeDispatchTest, TakesInCompleteFilesOnly) {
    // This file and the hidden one use the default, complete spec, so it is their names alone that
    // keep them out. "growing" has an ordinary name but holds just 10 bytes past the image offset.
    drop("Tempfile_0001");
    drop(".hidden");
    drop("growing", JobSpec{.fileLength = kPrinterDataImageOffset + 10});
    pass();
    EXPECT_TRUE(delegate().getWaitingJobQueue().empty());
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")),
              (std::vector<std::string>{".hidden", "Tempfile_0001", "growing"}));
    // The single destructor line belongs to "growing", which had to be opened to see that it is
    // incomplete. The two files refused by name add no line of their own.
    EXPECT_EQ(count(delegate().getErrorLog(), "PrintJob::~PrintJob\r"), 1) << "only the discarded test object";
    EXPECT_FALSE(delegate().isRunningWaitThread()) << "no printer: no pause";

    drop("growing");
    pass();
    // The icon follows the queue one pass late: it is still the plain one after the pass that took
    // the job in, and changes on the next.
    EXPECT_EQ(cocoa::NSApplication::sharedApplication().applicationIconImageName(), "printer.icns");
    EXPECT_EQ(waitingNames(), std::vector<std::string>{"growing"});
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), std::vector<std::string>{"growing"});
    EXPECT_NE(logFile().find("Queuing new file \"growing\" - file appended to list\n"), std::string::npos);
    EXPECT_EQ(fWindow->waitingListReloads, 1);
    pass();
    EXPECT_EQ(cocoa::NSApplication::sharedApplication().applicationIconImageName(), "printerHasJob.icns")
        << "while jobs wait";
}

TEST_F(IntakeDispatchTest, InvalidFilesGoToJobsNotValidOrStayInTheInbox) {
    drop("old version", JobSpec{.version = 49944});
    drop("no data", JobSpec{.dataSize = 0u});
    drop("too little", JobSpec{.dataSize = 10u});
    drop("wrong header", JobSpec{.headerLength = 12939});
    // The stated size is 16 short of 2^32. Added to the image offset in 32 bits it would wrap to
    // offset - 16, less than the file's offset + 24, and the file would pass for complete. Staying
    // in the inbox shows that the sum does not wrap.
    drop("huge", JobSpec{.dataSize = 0xFFFFFFF0u, .fileLength = kPrinterDataImageOffset + 24});
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_EQ(Names(jobFolder("Jobs Not Valid")), (std::vector<std::string>{"no data", "old version", "too little"}));
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")), (std::vector<std::string>{"huge", "wrong header"}));
    EXPECT_TRUE(delegate().getWaitingJobQueue().empty());
    EXPECT_EQ(count(delegate().getErrorLog(), "JOB May Be INVALID...\r"), 3) << "reported at every pass";
}

// A file that can never be complete (a wrong header length, more image stated than held) goes to "Jobs Not Valid"
// once it has not changed for the setting's time, with its reason told once; a file still growing stays, however
// long it takes. The time is the process clock's.
TEST_F(IntakeDispatchTest, AFileThatCanNeverBeCompleteGoesToJobsNotValidOnceItStopsChanging) {
    MessageLog::InitLog();
    setDefault("incompleteJobTimeOut", 30);
    drop("wrong header", JobSpec{.headerLength = 12939});
    drop("huge", JobSpec{.dataSize = 0xFFFFFFF0u, .fileLength = kPrinterDataImageOffset + 24});
    // Incremented before each write, so the file is offset + 1 bytes long at first and offset + 5
    // after the loop. It changes before every pass and its unchanged time starts again.
    std::size_t growth = kPrinterDataImageOffset;
    const auto grow = [&] { drop("growing", JobSpec{.fileLength = ++growth}); };
    grow();
    pass();
    // Each step takes about 10.5 seconds including the half second in pass(), so the two files
    // left untouched cross the 30 second limit at about the third step (31.5), while "growing" is
    // never more than one step old.
    for (int step = 0; step < 4; ++step) { // 40 seconds in all
        cocoa::SleepForTimeInterval(10);
        grow();
        pass();
    }
    EXPECT_EQ(Names(jobFolder("Jobs Not Valid")), (std::vector<std::string>{"huge", "wrong header"}));
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")), std::vector<std::string>{"growing"}) << "still being written";
    // Nothing rewrites "growing" from here on, so this single sleep exceeds the limit. The log is
    // read after a further pass, so a reason repeated once the file has moved would show in the
    // counts.
    cocoa::SleepForTimeInterval(40);
    pass();
    pass();
    const std::string log = logFile();
    EXPECT_EQ(count(log, "Job \"wrong header\" can never be complete (its header length is 12939, not 12940) and has "
                         "not changed for 30 seconds\n"),
              1);
    EXPECT_EQ(count(log, "Job \"huge\" can never be complete (it states 4294967280 bytes of image but holds 24) and "
                         "has not changed for 30 seconds\n"),
              1);
    EXPECT_EQ(Names(jobFolder("Jobs Not Valid")), (std::vector<std::string>{"growing", "huge", "wrong header"}))
        << "once it stopped growing";
    EXPECT_TRUE(delegate().getWaitingJobQueue().empty());
}

TEST_F(IntakeDispatchTest, WaitingJobsAreOrderedByDateThenName) {
    drop("b-job");
    drop("A-job");
    drop("old");
    // One clock reading serves both files: two readings would differ slightly, and the date would
    // decide where the name is meant to. The files are dropped in the order b, A, so the expected
    // order is not simply that of arrival.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(jobFolder("Jobs To Be Printed") / "b-job", now);
    fs::last_write_time(jobFolder("Jobs To Be Printed") / "A-job", now);
    fs::last_write_time(jobFolder("Jobs To Be Printed") / "old", now - std::chrono::hours(2));
    pass();
    EXPECT_EQ(waitingNames(), (std::vector<std::string>{"old", "A-job", "b-job"}));
    // "Inserted" rather than "appended" means the job was placed ahead of one already in the list,
    // which its date two hours back calls for.
    EXPECT_NE(logFile().find("Queuing new file \"old\" - file inserted in list\n"), std::string::npos);
}

// A second job of a name already waiting in "Jobs In Spool" gets a free name; both print, once each.
TEST_F(IntakeDispatchTest, TwoJobsOfOneNameBothPrintOnce) {
    // The fill value makes the two pages differ, so the checksums can tell two jobs printed once
    // each from one job printed twice. No printer is attached yet, so the first is still in the
    // spool when the second arrives.
    drop("dup", JobSpec{.fill = 1});
    pass();
    drop("dup", JobSpec{.fill = 2});
    pass();
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), (std::vector<std::string>{"dup", "dup_0001"}));
    auto unit = addPrinter("Unit", 1);
    // The limit of 20 passes turns a stuck dispatch into a failed check instead of an endless
    // loop. The wait inside also follows the last dispatch, so both pages are finished when they
    // are read.
    for (int i = 0; i < 20 && !delegate().getWaitingJobQueue().empty(); ++i) {
        pass();
        WaitFor([&] { return allIdle(); });
    }
    const auto pages = unit->printedPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].checksum, pages[1].checksum) << "two different pages";
    EXPECT_EQ(Names(jobFolder("Jobs Printed")), (std::vector<std::string>{"dup", "dup_0001"}));
}

TEST_F(IntakeDispatchTest, JobsAlternateBetweenTwoPrintersOfOneType) {
    auto first = addPrinter("First", 1);
    auto second = addPrinter("Second", 1);
    drop("j1");
    drop("j2");
    drop("j3");
    const auto now = fs::file_time_type::clock::now();
    // Dates one second apart fix the order j1, j2, j3.
    for (int i = 1; i <= 3; ++i)
        fs::last_write_time(jobFolder("Jobs To Be Printed") / ("j" + std::to_string(i)), now + std::chrono::seconds(i));
    for (int i = 0; i < 3; ++i) {
        pass();
        // Both printers are idle again before the next pass, so j2 going to Second is the result
        // of taking turns, not of First being busy.
        EXPECT_TRUE(WaitFor([&] { return allIdle(); }));
    }
    EXPECT_EQ(labels(*first), (std::vector<std::string>{"j1", "j3"}));
    EXPECT_EQ(labels(*second), (std::vector<std::string>{"j2"}));
    EXPECT_NE(logFile().find("\xA5\xA5 doIdle - Found A Ready Printer = First\n"), std::string::npos);
    EXPECT_NE(logFile().find("Sending front job to printer\n"), std::string::npos);
}

TEST_F(IntakeDispatchTest, OneAtATimeHoldsDispatchWhileThePinnedPrinterWorks) {
    setDefault("spoolJobMode", 2); // kOneAtATime
    auto a = addPrinter("A", 1);
    auto b = addPrinter("B", 2);
    // At half a second a pass, two seconds of printing keep A busy over several passes, long
    // enough to see whether B is given work meanwhile.
    a->setPrintSeconds(2);
    drop("for-a", JobSpec{.printerIndex = 1});
    drop("for-b", JobSpec{.printerIndex = 2});
    pass();
    // B is idle and has a job of its own type waiting, so it is the spool mode alone that holds
    // "for-b" back.
    ASSERT_EQ(delegate().getWaitingJobQueue().size(), 1u) << "one job dispatched";
    std::shared_ptr<PrinterQueue> queueA = delegate().getPrinterQueueList()[0];
    ASSERT_TRUE(queueA->hasJobsRunning());
    while (queueA->hasJobsRunning()) {
        pass();
        // Asked again because A may finish during pass(), and then B may rightly have its job. If
        // A is still working after the pass, it was working during the dispatch too, and "for-b"
        // must still be waiting.
        if (queueA->hasJobsRunning()) {
            EXPECT_TRUE(labels(*b).empty() && delegate().getWaitingJobQueue().size() == 1u) << "B waits for A";
        }
    }
    for (int i = 0; i < 5 && labels(*b).empty(); ++i) {
        pass();
        WaitFor([&] { return allIdle(); });
    }
    EXPECT_EQ(labels(*a), std::vector<std::string>{"for-a"});
    EXPECT_EQ(labels(*b), std::vector<std::string>{"for-b"});
}

TEST_F(IntakeDispatchTest, AJobWithoutAPrinterWaitsAndBlocksNoOther) {
    auto unit = addPrinter("Unit", 2);
    drop("nobody", JobSpec{.printerIndex = 3});
    drop("somebody", JobSpec{.printerIndex = 2});
    // An hour older than the other, the job without a printer stands at the front of the queue, so
    // dispatch has to go past it to reach "somebody".
    fs::last_write_time(jobFolder("Jobs To Be Printed") / "nobody",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (int i = 0; i < 3; ++i) {
        pass();
        WaitFor([&] { return allIdle(); });
    }
    EXPECT_EQ(labels(*unit), std::vector<std::string>{"somebody"});
    EXPECT_EQ(waitingNames(), std::vector<std::string>{"nobody"});
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), std::vector<std::string>{"nobody"});
}

// A job for a printer type that is not attached says once which printer it waits for, and its row shows it until
// such a printer is there.
TEST_F(IntakeDispatchTest, AJobWithoutAPrinterSaysOnceWhichPrinterItWaitsFor) {
    MessageLog::InitLog();
    // A printer of another type is attached, so the job waits for want of the right type, not for
    // want of any printer.
    addPrinter("Unit", 1);
    // The job's printer index and the driver type are different numbers: index 41 is served by
    // type 81, the type named in the log line and added below.
    drop("for the GR700", JobSpec{.printerIndex = 41});
    for (int i = 0; i < 4; ++i)
        pass();
    const std::string line = "Job \"for the GR700\" waits for printer type 81, Sony GR700: none is attached\n";
    EXPECT_EQ(count(logFile(), line), 1);
    using Table = MyApplicationDelegate::Table;
    EXPECT_EQ(delegate().tableObjectValue(Table::kWaitingJobs, "anything", 0),
              "for the GR700 (waiting for: Sony GR700)");
    auto unit = addPrinter("GR700", 81);
    EXPECT_TRUE(WaitFor([&] {
        // Passes are run from inside the wait, and only once the pause is over, so that they can
        // dispatch; the loop ends as soon as the page is out.
        if (!delegate().isRunningWaitThread())
            delegate().doIdle();
        return unit->printedPages().size() == 1u;
    }));
    EXPECT_EQ(count(logFile(), line), 1);
}

// Printer kinds 7, 12 and 19 of the station reach the Kodak DS 8657 and Fuji printers (types 12, 20, 22).
TEST_F(IntakeDispatchTest, PrinterKindsReachTheirDrivers) {
    auto kodak = addPrinter("DS 8657", 12);
    auto fuji = addPrinter("PICTROGRAPHY3000", 20);
    auto nc600 = addPrinter("NC-600", 22);
    // This printer's type equals the index of the first job. If an index were used directly as a
    // type, "kind7" would print here and "kind12" on the type 12 printer; the empty page list
    // rules that out.
    auto sony = addPrinter("UP-D2600S", 7);
    drop("kind7", JobSpec{.printerIndex = 7});
    drop("kind12", JobSpec{.printerIndex = 12});
    drop("kind19", JobSpec{.printerIndex = 19});
    for (int i = 0; i < 6; ++i) {
        pass();
        WaitFor([&] { return allIdle(); });
    }
    EXPECT_EQ(labels(*kodak), std::vector<std::string>{"kind7"});
    EXPECT_EQ(labels(*fuji), std::vector<std::string>{"kind12"});
    EXPECT_EQ(labels(*nc600), std::vector<std::string>{"kind19"});
    EXPECT_TRUE(labels(*sony).empty());
}

TEST_F(IntakeDispatchTest, DispatchPausesAfterEachPass) {
    auto unit = addPrinter("Unit", 1);
    // An unready printer keeps the job waiting, so the pause and the ignore flag can be seen while
    // there is still something to dispatch.
    unit->setReady(false);
    drop("held");
    pass();
    EXPECT_TRUE(delegate().isRunningWaitThread());
    EXPECT_EQ(delegate().getStatus(), "Printer Not Ready OR HALTED...");
    EXPECT_TRUE(delegate().getPrinterQueueList()[0]->getMyPrinter()->IgnorePrinter());
    unit->setReady(true);
    // Called directly because pass() would first wait for the pause to end. The printer is ready
    // by now, so the pause is what keeps the job in the queue.
    delegate().doIdle(); // still within the pause: intake only
    EXPECT_EQ(waitingNames(), std::vector<std::string>{"held"});
    pass();
    EXPECT_TRUE(WaitFor([&] { return labels(*unit).size() == 1u; })) << "the ignore flag does not keep dispatch away";
}

// Only the inbox's own regular files are jobs. A FIFO would block the main thread in its open for ever; a link
// would print whatever file it names; a sub-folder is left alone. Each is told once in the log, not at every pass.
TEST_F(IntakeDispatchTest, OddEntriesInTheInboxAreSkippedAndToldOnce) {
    MessageLog::InitLog();
    const fs::path inbox = jobFolder("Jobs To Be Printed");
    ASSERT_TRUE(pctest::MakeUnopenableFile(inbox / "socket"));
    ASSERT_EQ(::mkfifo((inbox / "fifo").c_str(), 0600), 0);
    // A complete job outside the inbox: followed through the link it would print, so it is the
    // refusal of the link that keeps it out. "inner" is a valid job for the same reason, to show
    // that sub-folders are not searched.
    pctest::WriteJob(fRoot / "private.raw", JobSpec{});
    fs::create_symlink(fRoot / "private.raw", inbox / "link");
    fs::create_directories(inbox / "sub");
    pctest::WriteJob(inbox / "sub" / "inner", JobSpec{});
    // With a printer ready, anything wrongly taken in would also be dispatched and leave a page.
    auto unit = addPrinter("Unit", 1);
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_TRUE(delegate().getWaitingJobQueue().empty());
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), std::vector<std::string>{});
    EXPECT_EQ(Names(inbox), (std::vector<std::string>{"fifo", "link", "socket", "sub"}));
    EXPECT_TRUE(fs::exists(inbox / "sub" / "inner"));
    EXPECT_TRUE(unit->printedPages().empty());
    EXPECT_EQ(fAlerts->count(), 0u);
    const std::string log = logFile();
    for (const char* line : {"Skipped in the inbox: \"fifo\" is not a regular file, not a job\n",
                             "Skipped in the inbox: \"socket\" is not a regular file, not a job\n",
                             "Skipped in the inbox: \"link\" is a symbolic link, not a job\n",
                             "Skipped in the inbox: \"sub\" is a folder, not a job\n"})
        EXPECT_EQ(count(log, line), 1) << line;
}

// A waiting job is printed only from the file intake took in. When "Jobs In Spool" holds something else under its
// name by the time it prints (a link to another file, a FIFO, which would block the printing thread in its open
// for ever, or another file: another copy's job of the same name), nothing is printed, and the job's outcome does
// not act on what is there: it stays where it is, with the reason told; the job's own file is left alone too.
TEST_F(IntakeDispatchTest, AJobSwappedWhileItWaitsIsNotPrinted) {
    MessageLog::InitLog();
    pctest::WriteJob(fRoot / "private.raw", JobSpec{.jobName = "private"});
    const fs::path inSpool = jobFolder("Jobs In Spool");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> swap;
        const char* reason;
    };
    // Each swap puts something else at the path it is given. The "replaced" job is written from
    // the same spec and name as the original, so its header gives nothing away; it has to be
    // recognised as a different file.
    const std::vector<Case> cases = {
        {"linked", [&](const fs::path& p) { fs::create_symlink(fRoot / "private.raw", p); }, "it is a symbolic link"},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
        {"replaced", [](const fs::path& p) { pctest::WriteJob(p, JobSpec{.jobName = "replaced"}); },
         "it is not the file taken in"},
    };
    for (const Case& c : cases)
        drop(c.name);
    // The jobs are taken in while no printer exists, which leaves them waiting in the spool during
    // the swaps. The printer is added only afterwards.
    pass();
    ASSERT_EQ(waitingNames().size(), cases.size());
    for (const Case& c : cases) {
        // Moving the file away also frees the name: neither the link nor the FIFO can be created
        // over an existing entry.
        fs::rename(inSpool / c.name, fRoot / c.name); // the job's own file lives on elsewhere
        c.swap(inSpool / c.name);
    }
    auto unit = addPrinter("Unit", 1);
    const auto leftAlone = [](const Case& c) {
        return std::string("Job \"") + c.name +
               "\" is no longer at its path (another file has its name): not moved to \"Jobs Not Valid\"\n";
    };
    // Waits for the last line of each job's outcome, not just for idle queues, since allIdle() is
    // also true between two dispatches. Passes run inside the wait whenever the pause has ended,
    // because the jobs need several of them.
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!delegate().isRunningWaitThread())
                delegate().doIdle();
            const std::string log = logFile();
            return std::all_of(cases.begin(), cases.end(), [&](const Case& c) { return count(log, leftAlone(c)); }) &&
                   allIdle();
        },
        60));
    EXPECT_TRUE(unit->printedPages().empty()) << "nothing printed under a job's name";
    EXPECT_EQ(Names(inSpool), (std::vector<std::string>{"fifo", "linked", "replaced"})) << "what is there stays";
    EXPECT_TRUE(Names(jobFolder("Jobs Not Valid")).empty());
    const std::string log = logFile();
    for (const Case& c : cases) {
        EXPECT_EQ(count(log, std::string("Job \"") + c.name + "\" is not valid: " + c.reason + "\n"), 1) << c.name;
        EXPECT_EQ(count(log, leftAlone(c)), 1) << c.name;
        EXPECT_TRUE(fs::exists(fRoot / c.name)) << c.name << ": the job's own file is left alone";
    }
    EXPECT_TRUE(fs::exists(fRoot / "private.raw")) << "the link's target is left alone";
}

// A name at the length limit still gets a free numbered name (its base shortened, never inside a character), and
// a name holding a line break is escaped in the log rather than splitting its line.
TEST_F(IntakeDispatchTest, LongAndOddNamesAreTakenIn) {
    MessageLog::InitLog();
    struct Case {
        std::string name;
        std::string takenAs;
    };
    // One single-byte character and 127 two-byte ones make 255 bytes. The suffix "_0001" needs 5,
    // leaving 250 for the base, and byte 250 is the first half of a character. The cut must
    // therefore fall back to 1 + 124 * 2 = 249 bytes, giving a name of 254. The plain name has no
    // such boundary and keeps exactly 250.
    std::string accented = "x";
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9"; // 255 bytes
    std::string shortened = "x";
    for (int i = 0; i < 124; ++i)
        shortened += "\xC3\xA9";
    const std::vector<Case> cases = {
        {std::string(255, 'a'), std::string(250, 'a') + "_0001"},
        {accented, shortened + "_0001"},
    };
    for (const Case& c : cases) {
        // Occupies the name in the spool, forcing a numbered one. Its text is read back after the
        // pass to show that the move did not overwrite it.
        pctest::WriteFile(jobFolder("Jobs In Spool") / c.name, "a job printing now");
        drop(c.name);
    }
    drop("two\nlines");
    pass();
    for (const Case& c : cases) {
        EXPECT_TRUE(fs::exists(jobFolder("Jobs In Spool") / c.takenAs)) << c.takenAs.size();
        EXPECT_EQ(pctest::ReadFile(jobFolder("Jobs In Spool") / c.name), "a job printing now");
    }
    EXPECT_TRUE(Names(jobFolder("Jobs To Be Printed")).empty());
    EXPECT_EQ(waitingNames().size(), 3u);
    // The log must hold a backslash followed by an n; the check after it makes sure the raw line
    // break appears nowhere.
    EXPECT_NE(logFile().find("Queuing new file \"two\\nlines\" - "), std::string::npos);
    EXPECT_EQ(logFile().find("two\nlines"), std::string::npos);
}

// A job that cannot go on to "Jobs In Spool" stays in the inbox and is told once, with the folder and the reason.
TEST_F(IntakeDispatchTest, AFailedMoveIntoTheSpoolIsToldOnce) {
    MessageLog::InitLog();
    // An ordinary file takes the folder's place, so a move to a path beneath it fails with "Not a
    // directory". The job stays in the inbox and is tried again at later passes, which is why the
    // message is counted over three of them.
    fs::remove_all(jobFolder("Jobs In Spool"));
    pctest::WriteFile(jobFolder("Jobs In Spool"), "in the way");
    drop("waiting");
    for (int i = 0; i < 3; ++i)
        pass();
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")), std::vector<std::string>{"waiting"});
    const std::string log = logFile();
    EXPECT_EQ(count(log, "Could not move job \"waiting\" to \"Jobs In Spool\": "), 1) << log;
    EXPECT_NE(log.find("Not a directory"), std::string::npos);
    EXPECT_EQ(log.find("Queuing new file \"waiting\""), std::string::npos);
}

// A printer whose device cannot be opened gets its queue like any other: the queue runs, is never handed a job,
// and the others print.
TEST_F(IntakeDispatchTest, ADeviceWhoseOpenThrowsLeavesTheQueueWorking) {
    auto broken = makeUnit("Broken");
    // Must be set before printerAdded(), so this printer is not made with addPrinter(), which
    // would hand the unit over before the failure is armed.
    broken->failNextOpens(1);
    delegate().printerAdded(std::make_unique<SimulatedPrinter>(broken, 1));
    auto good = addPrinter("Good", 1);
    ASSERT_EQ(delegate().getPrinterQueueList().size(), 2u);
    std::shared_ptr<PrinterQueue> brokenQueue = delegate().getPrinterQueueList()[0];
    // Reaching "Idle" shows that the queue's thread got past the failed open, so the jobs below
    // are dropped with both queues running.
    EXPECT_TRUE(WaitFor([&] { return brokenQueue->getStatus() == "Idle"; }));
    drop("first");
    drop("second");
    for (int i = 0; i < 4 && labels(*good).size() < 2; ++i) {
        pass();
        WaitFor([&] { return allIdle(); });
    }
    EXPECT_EQ(labels(*good), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(broken->printedPages().empty());
    EXPECT_TRUE(brokenQueue->isThreadRunning());
    EXPECT_FALSE(broken->isOpen());
}

// Adds the keyboard queue and the network printer setting to the fixture. The setting is made
// after the base SetUp has launched the delegate, so the launch itself runs without it. The input
// queue is emptied before and after each test, as a leftover key would answer the next test's
// question.
class NetworkScanTest : public IntakeDispatchTest {
protected:
    void SetUp() override {
        IntakeDispatchTest::SetUp();
        input::Reset();
        setDefault("networkPrinter", true);
    }
    void TearDown() override {
        input::Reset();
        IntakeDispatchTest::TearDown();
    }
    // The key has to be queued before the scan is asked for: allowScanNoritsuPrinters() looks for
    // it on the calling thread, so the test cannot press it meanwhile. The character goes in the
    // low byte of the message, where a Carbon key event carries it.
    static void pressKey(unsigned char c) {
        EventRecord key{};
        key.what = keyDown;
        key.message = c;
        input::Enqueue(key);
    }
};

TEST_F(NetworkScanTest, TheKeyNCancelsTheScan) {
    pressKey('N');
    delegate().allowScanNoritsuPrinters();
    EXPECT_FALSE(delegate().isNoritsuScanAllowed());
    EXPECT_NE(delegate().getErrorLog().find("\n\rUser Cancelled Scanning for Noritsu Printer...\r\n\r"),
              std::string::npos);
}

TEST_F(NetworkScanTest, AnotherKeyOrNoneLetsItRun) {
    // Has to exist before the call, since the text is looked for in the console output and not in
    // the error log.
    pctest::CaughtConsole console;
    pressKey('x');
    delegate().allowScanNoritsuPrinters();
    EXPECT_TRUE(delegate().isNoritsuScanAllowed());
    EXPECT_TRUE(console.contains("User Did NOTHING to stop Scanning of TCPIP Printers..."));
    delegate().allowScanNoritsuPrinters(); // waits its 3 seconds for a key
    EXPECT_TRUE(delegate().isNoritsuScanAllowed());
    EXPECT_EQ(delegate().getErrorLog().find("Need to Run Under Rosetta"), std::string::npos)
        << "the scan is not refused on this processor";
}

TEST_F(NetworkScanTest, AFailedScanIsReported) {
    // Atomic because the scan sets it on the detached thread while the test reads it on its own.
    std::atomic<bool> scanned{false};
    delegate().setNetworkPrinterScan([&] {
        scanned = true;
        throw Exception(-1, "no route");
    });
    // A key other than N, queued beforehand, lets the scan go ahead without waiting out the time
    // for an answer.
    pressKey('y');
    cocoa::DetachNewThread([this] { delegate().scanNoritsuPrinterInThread(); });
    // The exception is thrown on the other thread, so its text can reach the test only through the
    // error log. The flag is set before the throw, so once the message is there the check below
    // sees it.
    EXPECT_TRUE(WaitFor(
        [&] { return delegate().getErrorLog().find("IP address failed to open (no route).\r") != std::string::npos; }));
    EXPECT_TRUE(scanned);
}

} // namespace
