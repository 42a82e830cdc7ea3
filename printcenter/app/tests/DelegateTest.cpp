// The application delegate: launch, folders and the jobs left from the last run, activation, and shutdown.
#include "printcenter/app/MyApplicationDelegate.h"

#include "platform/carbon/DateTime.h"
#include "platform/cocoa/SystemInfo.h"
#include "platform/posix/FileLock.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace fs = std::filesystem;
using pctest::Names;
using pctest::ReadFile;
using pctest::WaitFor;

// Thrown by the exit handlers that the tests install, in place of ending the process. It unwinds
// out of applicationDidFinishLaunching, so nothing after the exit call runs, and it carries the
// status for checking.
struct ExitCalled {
    int status;
};

// Runs a delegate through its life in the order the application would: launch() takes it from the
// first notification to activation, quit() through both termination calls. The delegate is made on
// first use, so a test can prepare folders, settings and the window before it exists.
class DelegateTest : public pctest::AppWorld {
protected:
    void TearDown() override {
        // The delegate goes first, while the folders and application objects of the base fixture
        // are still there for its destructor.
        fDelegate.reset();
        // The version set by AnOldSystemIsRefused must not carry over into the next test.
        cocoa::SetSystemVersionCodeForTesting(-1);
        AppWorld::TearDown();
    }

    // Makes the delegate on the first call and returns the same one after that. After
    // fDelegate.reset() the next call makes a new one, which is how the table tests start a fresh
    // program for each case. fWindow has to be in place before that call, since it is handed to
    // the constructor.
    MyApplicationDelegate& delegate() {
        if (!fDelegate)
            fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        return *fDelegate;
    }
    // The order is that of a real launch. A printer discovery or a setting that the launch should
    // see has to be set before this is called.
    void launch() {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        // The scan thread asks the main thread whether it may scan.
        EXPECT_TRUE(WaitFor([&] { return delegate().backgroundThreadCount() == 0; }));
        delegate().applicationWillBecomeActive();
    }
    // The delegate must agree to terminate at once; any other answer would mean that the shutdown
    // was put off. The object itself stays alive, so tests can still read its queues and its error
    // log afterwards.
    void quit() {
        EXPECT_EQ(delegate().applicationShouldTerminate(), cocoa::NSTerminateNow);
        delegate().applicationWillTerminate();
    }
    // Reads the file anew with each call, so a copy taken earlier does not show lines logged
    // later.
    std::string logFile() const { return ReadFile(applicationFolder() / "Nelv-PrintCenterLog.txt"); }

    // Shared with the delegate, so that a test can look at what was done to the window. Setting it
    // to null before the first delegate() call gives a program without a window.
    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(DelegateTest, LaunchOpensTheLogAndSetsUpTheFolders) {
    // With the whole spool folder gone, the launch has to make it and every job folder again,
    // which is checked below.
    fs::remove_all(spoolFolder());
    pctest::CaughtConsole console;
    launch();
    EXPECT_EQ(gApplicationDelegate.load(), fDelegate.get());
    EXPECT_EQ(fWindow->title, "Nelv-PrintCenter - v1.0");
    EXPECT_TRUE(fWindow->inFront);
    EXPECT_TRUE(fWindow->toolbarMade);
    EXPECT_TRUE(fWindow->toolbarButtonHidden);
    EXPECT_TRUE(fWindow->statusMenuMade);
    EXPECT_EQ(fWindow->version, "Version: 1.0");
    EXPECT_EQ(fWindow->copyright, "Copyright \xA9 Nelv. All rights reserved.");
    EXPECT_EQ(fWindow->disclosureToolTip, "Click to OPEN...");
    EXPECT_TRUE(console.contains("NOTE - Log All Messages is OFF !!!"));
    EXPECT_TRUE(console.contains("queueWaitingFiles..."));
    for (const char* folder :
         {"Jobs To Be Printed", "Jobs Printed", "Jobs Not Printed", "Jobs In Spool", "Jobs Not Valid", "Jobs Canceled"})
        EXPECT_TRUE(fs::is_directory(jobFolder(folder))) << folder;
    // The error log kept in memory ends its lines with a carriage return, the log file with a line
    // feed. Searches have to use the right one.
    EXPECT_NE(delegate().getErrorLog().find("Running on INTEL...\r"), std::string::npos);
    EXPECT_EQ(cocoa::NSRunLoop::mainRunLoop().timerCount(), 2u) << "the half-second and 30-second timers";

    const std::string log = logFile();
    // The start of the next search. It moves just one character past the start of the last match,
    // not past its end, so neighbouring lines may share a line break, as where one pattern ends in
    // "\n\n" and the next begins with "\n". A missing line leaves it alone, and the later lines
    // are still checked.
    std::size_t at = 0;
    for (const char* line :
         {"applicationWillFinishLaunching\n\n", "NOTE - Log All Messages is OFF !!!\n\n",
          "\napplicationDidFinishLaunching\n", "CheckIfTigerVersion\n", "initializing\n", "initialized\n",
          "applicationDidFinishLaunching - Done\n\n", "\napplicationWillBecomeActive\n",
          "NELV-PrintCenter Version is [1.0]\n", "\n\nCurrent Nelv-PrintCenter Preferences...\n",
          "sPrefs_DoLockThread1: kThreadLockUse \n", "sPrefs_DualBufferMode: true \n",
          "sPrefs_SpoolJobMode: kOnePerPrinter \n", "sPrefs_DeleteJobMode: kDeleteOnPrint\n",
          "ignoreFailedJobsAtStartup: false \n", "applicationWillBecomeActive Done...\n\n"}) {
        const std::size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line;
        if (found != std::string::npos)
            at = found + 1;
    }
    // Checked apart from the list above because the path is that of this test's own folder.
    EXPECT_NE(log.find("sPrefs_SpoolFolder: [" + spoolFolder().string() + "]"), std::string::npos);

    delegate().applicationWillBecomeActive();
    const std::string again = logFile();
    const std::string dump = "Current Nelv-PrintCenter Preferences...";
    // The inner search finds the first dump and the outer one starts a character later, so it
    // succeeds only if there is a second.
    EXPECT_NE(again.find(dump, again.find(dump) + 1), std::string::npos)
        << "each activation appends the settings again";
    quit();
}

// Started with no printer, the print center says so once, in the log file and in the window's log pane, however
// many passes follow and whether or not every message is logged; with a printer it says nothing of the kind.
TEST_F(DelegateTest, NoPrinterIsToldOnce) {
    // Counts the occurrences by searching again one character after each match. A find() alone
    // could not tell one message from four.
    const auto count = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("No printer found"); at != std::string::npos;
             at = text.find("No printer found", at + 1))
            ++n;
        return n;
    };
    struct Case {
        const char* what;
        bool printer;
        int enableNSLog;
        std::size_t told;
    };
    const Case cases[] = {
        {"no printer", false, 0, 1}, {"every message logged", false, 1, 1}, {"a printer", true, 0, 0}};
    for (const Case& c : cases) {
        setDefault("enableNSLog", c.enableNSLog);
        // A new window for each case, so that the log pane holds only this case's messages. It is
        // made before delegate() is called again and so reaches the new delegate.
        fWindow = std::make_shared<HeadlessPrintCenterWindow>();
        fDelegate.reset();
        auto unit = makeUnit("Unit");
        // The discovery has to be in place before launch(), or the launch would find no printer
        // and the last case would report one as missing.
        if (c.printer)
            delegate().setPrinterDiscovery(
                [&] { delegate().printerAdded(std::make_unique<SimulatedPrinter>(unit, 1)); });
        launch();
        // Several passes, since a message given on each pass would look right after a single one.
        for (int pass = 0; pass < 4; ++pass)
            delegate().doIdle();
        EXPECT_EQ(count(delegate().getErrorLog()), c.told) << c.what;
        EXPECT_EQ(count(fWindow->log), c.told) << c.what << ": the window's log pane";
        // An expected count of 1 for the second case also means that the file does not carry over
        // the message of the first.
        EXPECT_EQ(count(logFile()), c.told) << c.what << ": the log file";
        quit();
    }
}

TEST_F(DelegateTest, WithoutAWindowTheConsoleSaysSo) {
    // Done before the first delegate() call, so the constructor gets a null window. launch() and
    // quit() must then both complete without one.
    fWindow.reset();
    pctest::CaughtConsole console;
    launch();
    EXPECT_TRUE(console.contains("myWindow is NIL?????"));
    quit();
}

TEST_F(DelegateTest, AnOldSystemIsRefused) {
    // The code holds the version in hexadecimal digits: 0x1039 is 10.3.9, below the 10.4.3 that
    // the alert asks for.
    cocoa::SetSystemVersionCodeForTesting(0x1039);
    cocoa::NSApplication::sharedApplication().setExitHandler([](int status) { throw ExitCalled{status}; });
    delegate().applicationWillFinishLaunching();
    try {
        delegate().applicationDidFinishLaunching();
        FAIL() << "the program went on";
    } catch (const ExitCalled& exit) {
        // Status 0 here, whereas a copy refused because of a lock exits with 1.
        EXPECT_EQ(exit.status, 0);
    }
    ASSERT_EQ(fAlerts->count(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message,
              "ALERT: This App Requires Tiger OS (10.4.3) or Higher!!\nPlease Update your system or try on another "
              "machine!");
    EXPECT_EQ(fAlerts->requests()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_NE(logFile().find("Your Current Mac-OS is NOT Tiger!!!\n"), std::string::npos);
    EXPECT_EQ(cocoa::NSRunLoop::mainRunLoop().timerCount(), 0u) << "nothing else is started";
}

// A second copy, of the program or of anything holding the spool folder, must not take the first one's jobs in
// "Jobs In Spool" back to the inbox: it refuses to start, with a message and a log line. The other holder is
// played here by a lock the test takes, as another process would.
TEST_F(DelegateTest, ASecondCopyRefusesToStart) {
    struct Case {
        const char* what;
        // A function and not a path, so that the path is worked out inside the loop, after the
        // application object has been reset.
        std::function<fs::path()> lockFile;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"the program runs already", [] { return cocoa::NSApplication::SingleCopyLockPath(); },
         "Another version of Nelv-PrintCenter is already running\xC9"},
        {"the spool folder is in use", [&] { return spoolFolder() / ".Nelv-PrintCenter.lock"; },
         "Another copy of Nelv-PrintCenter is using the spool folder \"" + spoolFolder().string() + "\""},
    };
    // Each case needs a program that has not started yet: the old delegate goes first, then the
    // timers and the application state. The exit handler is set after the application's reset, so
    // that the reset cannot undo it.
    for (const Case& c : cases) {
        fDelegate.reset();
        cocoa::NSRunLoop::mainRunLoop().reset();
        cocoa::NSApplication::sharedApplication().reset();
        fAlerts->clear();
        cocoa::NSApplication::sharedApplication().setExitHandler([](int status) { throw ExitCalled{status}; });
        // A launch that went ahead would move this file to the inbox, as
        // JobsLeftFromTheLastRunGoBackToTheInbox shows. Its staying put proves that the refusal
        // came before the recovery.
        pctest::WriteFile(jobFolder("Jobs In Spool") / "printing elsewhere", "a");
        fs::create_directories(c.lockFile().parent_path());
        // Held until the end of this pass of the loop, so it is in force for the whole launch. A
        // null result would mean that the test holds nothing and that the launch would rightly go
        // on.
        std::unique_ptr<posix::FileLock> other = posix::FileLock::TryLock(c.lockFile());
        ASSERT_NE(other, nullptr) << c.what;
        delegate().applicationWillFinishLaunching();
        try {
            delegate().applicationDidFinishLaunching();
            ADD_FAILURE() << c.what << ": the second copy went on";
        } catch (const ExitCalled& exit) {
            EXPECT_EQ(exit.status, 1) << c.what;
        }
        ASSERT_EQ(fAlerts->count(), 1u) << c.what;
        // Only the part before the byte 0xC9 is compared, as that character has other bytes in the
        // alert. The second message has no such byte: find() then gives npos and the whole text is
        // kept.
        const std::string shown = c.message.substr(0, c.message.find('\xC9')); // the alert shows UTF-8
        EXPECT_EQ(fAlerts->requests()[0].message.substr(0, shown.size()), shown) << c.what;
        // The log file keeps the message byte for byte, so here the full text is searched for,
        // 0xC9 included.
        EXPECT_NE(logFile().find(c.message + "\n"), std::string::npos) << c.what;
        EXPECT_EQ(Names(jobFolder("Jobs In Spool")), std::vector<std::string>{"printing elsewhere"})
            << c.what << ": the other copy's job stays";
        EXPECT_EQ(cocoa::NSRunLoop::mainRunLoop().timerCount(), 0u) << c.what << ": nothing else is started";
        // Closes this case's log, so that the next launch opens its own.
        MessageLog::CloseLog();
    }
}

// A spool folder whose lock file cannot be opened (here a folder of its name) may hide another copy: the program
// refuses to start, with the reason, and the folder's jobs stay where they are.
TEST_F(DelegateTest, ASpoolFolderThatCannotBeLockedIsRefused) {
    cocoa::NSApplication::sharedApplication().setExitHandler([](int status) { throw ExitCalled{status}; });
    pctest::WriteFile(jobFolder("Jobs In Spool") / "printing elsewhere", "a");
    // A folder in the place of the lock file makes opening it fail with EISDIR, which the decision
    // table in DelegateDecisionsTest.cpp maps to leaving the spool folder alone.
    fs::create_directories(spoolFolder() / ".Nelv-PrintCenter.lock");
    delegate().applicationWillFinishLaunching();
    try {
        delegate().applicationDidFinishLaunching();
        ADD_FAILURE() << "the copy went on";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    const std::string log = logFile();
    EXPECT_NE(log.find("Could not lock the spool folder \"" + spoolFolder().string() + "\" ("), std::string::npos)
        << log;
    // The system's text for EISDIR closes the line, so a user can tell this refusal from a folder
    // held by another copy.
    EXPECT_NE(log.find("Is a directory)\n"), std::string::npos) << "with the reason";
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), std::vector<std::string>{"printing elsewhere"});
    // The refused copy must not believe that it holds the folder, since intake depends on that.
    EXPECT_FALSE(delegate().holdsSpoolFolderLock());
}

// The spool folder moved aside and made again while the program runs: the lock held is no longer the one at the
// folder's path, and another copy may lock the new one, so this copy takes no more jobs and says so once.
TEST_F(DelegateTest, ASpoolFolderMovedAsideStopsTheIntake) {
    MessageLog::InitLog();
    launch();
    // Taken in while the lock is still good. It shows that intake works before the move, so that
    // the later standstill can only come from the move.
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "before", pctest::JobSpec{});
    delegate().queueWaitingJobs();
    ASSERT_EQ(delegate().getWaitingJobQueue().size(), 1u);
    // The held lock belongs to the file and not to its path, so it moves along to "aside". The
    // folder made next at the old path has no lock on it.
    fs::rename(spoolFolder(), fRoot / "aside");
    makeJobFolders();
    // That this succeeds is the point of the case: a lock still held at the path would have made
    // it fail.
    std::unique_ptr<posix::FileLock> other = posix::FileLock::TryLock(spoolFolder() / ".Nelv-PrintCenter.lock");
    ASSERT_NE(other, nullptr) << "a second copy could lock the new folder";
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "after", pctest::JobSpec{});
    // Three passes, so that a warning repeated on each of them would show up in the check for a
    // single line.
    for (int i = 0; i < 3; ++i)
        delegate().doIdle();
    // The 1 is the job "before", still waiting from the time ahead of the move.
    EXPECT_EQ(delegate().getWaitingJobQueue().size(), 1u) << "nothing more taken in";
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")), std::vector<std::string>{"after"});
    const std::string line = "no longer the one this copy holds";
    const std::string log = logFile();
    EXPECT_NE(log.find(line), std::string::npos);
    // The first and the last occurrence are the same one, so the line stands in the log exactly
    // once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "told once";
    quit();
}

// The running copy holds both locks for its whole run; a change of spool folder moves the folder's lock along,
// and a folder another copy holds is left alone.
TEST_F(DelegateTest, TheRunningCopyHoldsItsLocks) {
    launch();
    EXPECT_TRUE(delegate().holdsSpoolFolderLock());
    // A second attempt fails within the same process too, which is why these tests can play the
    // other copy without starting one.
    EXPECT_EQ(posix::FileLock::TryLock(cocoa::NSApplication::SingleCopyLockPath()), nullptr);
    EXPECT_EQ(posix::FileLock::TryLock(spoolFolder() / ".Nelv-PrintCenter.lock"), nullptr);

    const fs::path other = fRoot / "other spool";
    fs::create_directories(other / "Jobs In Spool");
    pctest::WriteFile(other / "Jobs In Spool" / "theirs", "a");
    std::unique_ptr<posix::FileLock> theirs = posix::FileLock::TryLock(other / ".Nelv-PrintCenter.lock");
    ASSERT_NE(theirs, nullptr);
    // The setting alone changes nothing yet; spoolFolderChanged() acts on it, and that is also
    // where the lock is taken.
    setDefault("spool folder", other.string());
    delegate().spoolFolderChanged();
    // Without the new folder's lock the delegate reports holding none. It goes on running, unlike
    // at launch, where the same situation ends the program.
    EXPECT_FALSE(delegate().holdsSpoolFolderLock());
    EXPECT_EQ(Names(other / "Jobs In Spool"), std::vector<std::string>{"theirs"}) << "not taken back to the inbox";
    pctest::WriteJob(other / "Jobs To Be Printed" / "new", pctest::JobSpec{});
    // Called directly, so that the empty queue shows a refusal and not an intake that had yet to
    // run.
    delegate().queueWaitingJobs();
    EXPECT_TRUE(delegate().getWaitingJobQueue().empty()) << "no intake from a folder another copy holds";

    // Once the other holder lets go, the same call tries again and gets the lock; a refused folder
    // is not given up for good.
    theirs.reset();
    delegate().spoolFolderChanged();
    EXPECT_TRUE(delegate().holdsSpoolFolderLock());
    // spoolFolder() is still the fixture's first folder and not the one in the settings. The lock
    // taken here is a temporary and is given back at the end of the statement.
    EXPECT_NE(posix::FileLock::TryLock(spoolFolder() / ".Nelv-PrintCenter.lock"), nullptr)
        << "the folder left behind is free";
    quit();
}

TEST_F(DelegateTest, JobsLeftFromTheLastRunGoBackToTheInbox) {
    // One entry for each rule: a plain job, a hidden file, a folder with a file in it, a failed
    // job, a job whose name is already used in the inbox, and a symbolic link.
    pctest::WriteFile(jobFolder("Jobs In Spool") / "crashed", "a");
    pctest::WriteFile(jobFolder("Jobs In Spool") / ".hidden", "b");
    fs::create_directories(jobFolder("Jobs In Spool") / "sub");
    pctest::WriteFile(jobFolder("Jobs In Spool") / "sub" / "inner", "c");
    pctest::WriteFile(jobFolder("Jobs Not Printed") / "failed", "d");
    pctest::WriteFile(jobFolder("Jobs In Spool") / "taken", "e");
    pctest::WriteFile(jobFolder("Jobs To Be Printed") / "taken", "new");
    fs::create_symlink(jobFolder("Jobs In Spool") / "crashed", jobFolder("Jobs In Spool") / "link");
    // launch() is not used here, so the log has to be opened by hand before its lines can be
    // checked.
    MessageLog::InitLog();
    delegate().spoolFolderChanged();
    // Intake takes only the inbox's own regular files: a folder or a link moved there would never be printed.
    EXPECT_EQ(Names(jobFolder("Jobs In Spool")), (std::vector<std::string>{".hidden", "link", "sub"}));
    // Failed jobs are tried again as well, because "ignoreFailedJobsAtStartup" is off unless it is
    // set. The second half of the test turns it on.
    EXPECT_EQ(Names(jobFolder("Jobs Not Printed")), std::vector<std::string>{});
    EXPECT_EQ(Names(jobFolder("Jobs To Be Printed")),
              (std::vector<std::string>{"crashed", "failed", "taken", "taken_0001"}));
    // The newer job keeps its name and content, and the recovered one gives way. A plain rename
    // would have replaced the file and lost a job.
    EXPECT_EQ(ReadFile(jobFolder("Jobs To Be Printed") / "taken"), "new");
    EXPECT_EQ(ReadFile(jobFolder("Jobs To Be Printed") / "taken_0001"), "e") << "a taken name gets a free one";
    EXPECT_EQ(ReadFile(jobFolder("Jobs In Spool") / "sub" / "inner"), "c");
    EXPECT_NE(logFile().find("Left alone in \"Jobs In Spool\": \"sub\" is a folder, not a job\n"), std::string::npos);
    EXPECT_NE(logFile().find("Left alone in \"Jobs In Spool\": \"link\" is a symbolic link, not a job\n"),
              std::string::npos);

    // With the setting on, the failed job stays where it is and is not printed again.
    setDefault("ignoreFailedJobsAtStartup", true);
    pctest::WriteFile(jobFolder("Jobs Not Printed") / "failed again", "f");
    delegate().spoolFolderChanged();
    EXPECT_EQ(Names(jobFolder("Jobs Not Printed")), std::vector<std::string>{"failed again"});
}

TEST_F(DelegateTest, MissingJobFoldersAreMadeAndOthersLeftAlone) {
    // Only two of the folders are removed, so the call meets missing and existing ones together
    // and must not empty the latter.
    fs::remove_all(jobFolder("Jobs Not Valid"));
    fs::remove_all(jobFolder("Jobs Canceled"));
    pctest::WriteFile(jobFolder("Jobs Printed") / "old", "x");
    delegate().spoolFolderChanged();
    EXPECT_TRUE(fs::is_directory(jobFolder("Jobs Not Valid")));
    EXPECT_TRUE(fs::is_directory(jobFolder("Jobs Canceled")));
    EXPECT_EQ(Names(jobFolder("Jobs Printed")), std::vector<std::string>{"old"});
}

TEST_F(DelegateTest, DeleteOnExitEmptiesJobsPrinted) {
    // One run of the program for each stored mode. The files are written again each time, so a
    // mode that keeps them is not judged by what an earlier pass left.
    for (int stored : {1, 2, 3}) { // kKeepJobs, kDeleteOnPrint, kDeleteOnExit
        fDelegate.reset();
        cocoa::NSRunLoop::mainRunLoop().reset();
        setDefault("deleteJobMode", stored);
        pctest::WriteFile(jobFolder("Jobs Printed") / "printed", "x");
        // A folder with a file in it, because emptying has to reach below the top level; removing
        // an entry that is not empty would fail otherwise.
        fs::create_directories(jobFolder("Jobs Printed") / "folder");
        pctest::WriteFile(jobFolder("Jobs Printed") / "folder" / "inside", "y");
        launch();
        quit();
        EXPECT_EQ(Names(jobFolder("Jobs Printed")).empty(), stored == 3) << "stored mode " << stored;
        // The wait thread belongs to this delegate, and the next pass destroys the delegate, so it
        // has to have ended first.
        EXPECT_TRUE(WaitFor([&] { return !delegate().isRunningWaitThread(); }));
    }
}

TEST_F(DelegateTest, ShutdownStopsTheQueuesAndClosesTheirDevices) {
    auto unit = makeUnit("Unit");
    delegate().setPrinterDiscovery([&] { delegate().printerAdded(std::make_unique<SimulatedPrinter>(unit, 1)); });
    launch();
    ASSERT_EQ(delegate().getPrinterQueueList().size(), 1u);
    // An owning copy: the shutdown empties the delegate's list, and the queue's final state is
    // read after that.
    std::shared_ptr<PrinterQueue> queue = delegate().getPrinterQueueList().front();
    // Waits until the queue has come up, so that the shutdown stops a running thread and not one
    // that is still starting.
    EXPECT_TRUE(WaitFor([&] { return queue->getStatus() == "Idle"; }));
    quit();
    EXPECT_TRUE(delegate().getPrinterQueueList().empty());
    EXPECT_FALSE(queue->isThreadRunning());
    EXPECT_EQ(queue->getStatus(), "Halted");
    EXPECT_FALSE(unit->isOpen());
    EXPECT_NE(delegate().getErrorLog().find("*****  PLEASE WAIT - Cleaning Up Processes Before QUITTING  *****\r"),
              std::string::npos);
    const std::string log = logFile();
    EXPECT_NE(log.find("applicationShouldTerminate\n\napplicationShouldTerminate STOP the MAIN IDLE LOOP!\n\n"),
              std::string::npos);
    EXPECT_NE(log.find("applicationWillTerminate\n"), std::string::npos);
}

// A unit that never answers while a page is out: quitting still completes, within the device time-out.
TEST_F(DelegateTest, QuittingCompletesWithAHungPrinter) {
    // Far above the 1 used in QueuesStopTogether, so the thread's end is not put down to a short
    // wait running out.
    setDefault("deviceTimeOut", 100000);
    auto unit = makeUnit("Hung");
    unit->hangNextPages(1);
    delegate().setPrinterDiscovery([&] { delegate().printerAdded(std::make_unique<SimulatedPrinter>(unit, 1)); });
    launch();
    std::shared_ptr<PrinterQueue> queue = delegate().getPrinterQueueList().front();
    // The job is put straight into the folder of jobs being printed and handed to the queue,
    // passing by intake and dispatch. This way it is certain which printer gets it.
    pctest::WriteJob(jobFolder("Jobs In Spool") / "stuck", pctest::JobSpec{});
    queue->queueJob(std::make_unique<PrintJob>((jobFolder("Jobs In Spool") / "stuck").string(), queue.get()));
    // The page must be on its way before quitting; otherwise only an idle queue would be stopped
    // and the hang never met.
    EXPECT_TRUE(WaitFor([&] { return queue->getStatus() == "Sending Image to Printer\xC9"; }));
    quit();
    EXPECT_FALSE(queue->isThreadRunning());
    // A page cut short counts as not printed. Its file has to survive the quit in this folder,
    // from which the next launch takes failed jobs back to the inbox.
    EXPECT_TRUE(fs::exists(jobFolder("Jobs Not Printed") / "stuck")) << "not printed, and back at the next launch";
}

// A driver that does not look at the stop request while it sends: its thread ends only when the test lets it go.
class DeafPrinter : public SimulatedPrinter {
public:
    // The flag is held by reference, so it has to outlive the printing thread that reads it.
    DeafPrinter(std::shared_ptr<SimulatedPrinterDevice> unit, std::atomic<bool>& released)
        : SimulatedPrinter(std::move(unit), 1), fReleased(released) {}
    // Sends nothing: it holds the thread until the flag is set, looking every 5 milliseconds, and
    // then reports 0. A stop request has no effect in the meantime.
    short SendJobToPrinter(unsigned char*, tPrintInfoStruct*) override {
        while (!fReleased)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 0;
    }

private:
    std::atomic<bool>& fReleased;
};

// Printing threads that do not stop keep the shutdown waiting for one time-out in all, not one per printer.
TEST_F(DelegateTest, QueuesStopTogether) {
    setDefault("deviceTimeOut", 1); // a wait of 11 seconds on the process clock
    std::atomic<bool> released{false};
    delegate().setPrinterDiscovery([&] {
        for (const char* name : {"Deaf 1", "Deaf 2", "Deaf 3"})
            delegate().printerAdded(std::make_unique<DeafPrinter>(makeUnit(name), released));
    });
    launch();
    // Each printer gets a job file of its own, named after it, so that all three threads are busy
    // at once.
    for (const auto& queue : delegate().getPrinterQueueList()) {
        const fs::path path = jobFolder("Jobs In Spool") / queue->getPrinterName();
        pctest::WriteJob(path, pctest::JobSpec{});
        queue->queueJob(std::make_unique<PrintJob>(path.string(), queue.get()));
    }
    // All three must be inside the send before quitting, since a thread that has not got there
    // would stop when asked and prove nothing.
    for (const auto& queue : delegate().getPrinterQueueList())
        EXPECT_TRUE(WaitFor([&] { return queue->getStatus() == "Sending Image to Printer\xC9"; }));
    // Copied before quit(), which empties the list. The threads are still running after it and
    // have to be waited for below.
    const std::vector<std::shared_ptr<PrinterQueue>> queues = delegate().getPrinterQueueList();
    const UInt32 start = TickCount();
    quit();
    // Ticks are sixtieths of a second, and the unsigned difference stays right even if the counter
    // wraps between the two readings.
    const double seconds = double(UInt32(TickCount() - start)) / 60.0;
    EXPECT_GE(seconds, 11.0) << "it did wait for the threads";
    // One wait after another would take 3 x 11 = 33 seconds, a shared one about 11. The limit of
    // 22 tells them apart and leaves room for the rest of the shutdown.
    EXPECT_LT(seconds, 2 * 11.0) << "one time-out for all three, not one after the other";
    EXPECT_NE(logFile().find("The printing thread of Deaf 3 did not stop"), std::string::npos);
    // The threads read this local variable, so they are let go and waited for before the test
    // returns and it goes out of scope.
    released = true;
    for (const auto& queue : queues)
        EXPECT_TRUE(WaitFor([&] { return !queue->isThreadRunning(); }));
}

} // namespace
