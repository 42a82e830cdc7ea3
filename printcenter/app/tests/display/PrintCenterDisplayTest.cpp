// The print center's main window on a real X display (Xvfb), worked with real input from xdotool: two simulated
// printers, one printing, and jobs waiting for a printer; a screenshot of the window goes to the test's output
// folder for a person to look at; a click on a printer row and on the toolbar's Stop stops that queue, and its row
// says so. Skips where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "printcenter/app/MyApplicationDelegate.h"

#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/tests/AppTestSupport.h"

#include "platform/qt/testsupport/DisplayFixture.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <chrono>

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process.
// Weak: the drawing layer says the same in the sanitizer builds, and where it is linked in its word is taken.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::JobSpec;
using pctest::WaitFor;

// The run loop (and with it the display) served while xdotool runs, as WaitFor serves it.
const displaytest::Driver kDriver(
    [] {
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        CurrentClock().sleepTicks(1);
    },
    std::chrono::steady_clock::duration::zero());

class PrintCenterDisplayTest : public displaytest::DisplayTestOn<pctest::AppWorld> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        cocoa::ConnectRunLoopToDisplay();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        if (fWindow)
            fWindow->setDelegate(nullptr);
        if (fDelegate)
            WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        fDelegate.reset();
        fWindow.reset();
        DisplayTest::TearDown();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    }

    bool ClickAt(QPoint p) { return kDriver.RunXdotool(displaytest::ClickAt(p)); }
    bool Screenshot(const char* name) { return displaytest::SaveScreenshot(kOutput / name); }
    PrinterQueue& queue(int row) { return *fDelegate->getPrinterQueueList()[std::size_t(row)]; }

    std::shared_ptr<PrintCenterMainWindow> fWindow;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(PrintCenterDisplayTest, TheWindowShowsThePrintersAndTheToolbarStopsAQueue) {
    setDefault("deleteJobMode", 1);
    fWindow = std::make_shared<PrintCenterMainWindow>();
    fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
    fWindow->setDelegate(fDelegate.get());
    fDelegate->applicationWillFinishLaunching();
    fDelegate->applicationDidFinishLaunching();
    fDelegate->applicationWillBecomeActive();
    auto busy = makeUnit("DS40 Busy");
    busy->hangNextPages(1); // its page takes until the queue is stopped
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(busy, 1));
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("DS40 Spare"), 1));
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "Sitting 0412 - 8x10", JobSpec{.jobName = "Sitting 0412"});
    ASSERT_TRUE(WaitFor([&] { return queue(0).hasJobsRunning() || queue(1).hasJobsRunning(); }, 60));
    // Job files named for their customers, shown as their names are on disk.
    const char* waiting[] = {"Sitting 0413 - M\xC3\xBCller 5x7", "Sitting 0414 - H\xC3\xA9l\xC3\xA8ne 4x6",
                             "Sitting 0415 - \xC5\x81\xC3\xB3\x64\xC5\xBA Wallets"};
    for (const char* name : waiting)
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name,
                         JobSpec{.printerIndex = 99, .jobName = std::string(name, 12)});
    cocoa::NSTableView printers = fWindow->printerTable();
    const int printing = queue(0).hasJobsRunning() ? 0 : 1;
    const int spare = 1 - printing;
    ASSERT_TRUE(WaitFor(
        [&] {
            return fWindow->waitingJobTable().numberOfRows() == 3 &&
                   printers.textAt(printing, JobNameColumnIdentifier) == "Sitting 0412 - 8x10" &&
                   printers.textAt(spare, StatusColumnIdentifier) == "Idle";
        },
        60))
        << printers.textAt(printing, StatusColumnIdentifier);
    ASSERT_TRUE(WaitFor([&] { return cocoa::QtWidget(fWindow->window().object())->isVisible(); }, 60));
    WaitFor([] { return false; }, 1.0); // let the window be drawn
    EXPECT_TRUE(Screenshot("print-center-window.png"));
    const QAbstractItemModel* jobs = cocoa::QtObjectAs<QTableView>(fWindow->waitingJobTable().object())->model();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(jobs->data(jobs->index(row, 0)).toString().startsWith(QString::fromUtf8(waiting[row])))
            << jobs->data(jobs->index(row, 0)).toString().toStdString();

    // The operator clicks the spare printer's row, then Stop.
    QTableView* table = cocoa::QtObjectAs<QTableView>(printers.object());
    const QRect row = table->visualRect(table->model()->index(spare, 0));
    ASSERT_TRUE(ClickAt(table->viewport()->mapToGlobal(row.center())));
    ASSERT_TRUE(WaitFor([&] { return printers.selectedRow() == spare; }, 60));
    QWidget* stop = cocoa::QtWidget(fWindow->toolbar()->widgetForItem(StopToolbarItemIdentifier));
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stop->isEnabled(); }, 60)) << "validation enables Stop for a running queue";
    ASSERT_TRUE(ClickAt(stop->mapToGlobal(stop->rect().center())));
    ASSERT_TRUE(WaitFor([&] { return queue(spare).isThreadHalting(); }, 60));
    ASSERT_TRUE(WaitFor([&] { return printers.textAt(spare, StatusColumnIdentifier) == "Halted"; }, 60))
        << printers.textAt(spare, StatusColumnIdentifier);
    EXPECT_TRUE(queue(printing).isThreadRunning() && !queue(printing).isThreadHalting()) << "the other goes on";
    QWidget* run = cocoa::QtWidget(fWindow->toolbar()->widgetForItem(RunToolbarItemIdentifier));
    EXPECT_TRUE(WaitFor([&] { return run->isEnabled() && !stop->isEnabled(); }, 60));
    EXPECT_TRUE(Screenshot("print-center-stopped.png"));
}

// A printer named as simulated (the demonstration's "Simulated Printer 1") shows its name once; the operator's Stop
// while it prints lets the page finish: the job goes to "Jobs Printed", not to "Jobs Not Printed".
TEST_F(PrintCenterDisplayTest, StopWhilePrintingFinishesTheJobFirst) {
    setDefault("deleteJobMode", 1);
    fWindow = std::make_shared<PrintCenterMainWindow>();
    fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
    fWindow->setDelegate(fDelegate.get());
    fDelegate->applicationWillFinishLaunching();
    fDelegate->applicationDidFinishLaunching();
    fDelegate->applicationWillBecomeActive();
    auto unit = makeUnit("Simulated Printer 1");
    unit->setPrintSeconds(120); // on the stepped clock: long enough for the clicks to come first
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(unit, 1));
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "Sitting 0420 - 8x10", JobSpec{.jobName = "Sitting 0420"});
    cocoa::NSTableView printers = fWindow->printerTable();
    ASSERT_TRUE(WaitFor(
        [&] { return printers.textAt(0, StatusColumnIdentifier) == "Sending Image to Printer\xE2\x80\xA6"; }, 60))
        << printers.textAt(0, StatusColumnIdentifier);
    EXPECT_EQ(printers.textAt(0, PrinterNameColumnIdentifier), "Simulated Printer 1");
    ASSERT_TRUE(WaitFor([&] { return cocoa::QtWidget(fWindow->window().object())->isVisible(); }, 60));
    WaitFor([] { return false; }, 0.5);
    EXPECT_TRUE(Screenshot("print-center-printing.png"));

    QTableView* table = cocoa::QtObjectAs<QTableView>(printers.object());
    ASSERT_TRUE(ClickAt(table->viewport()->mapToGlobal(table->visualRect(table->model()->index(0, 0)).center())));
    ASSERT_TRUE(WaitFor([&] { return printers.selectedRow() == 0; }, 60));
    QWidget* stop = cocoa::QtWidget(fWindow->toolbar()->widgetForItem(StopToolbarItemIdentifier));
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stop->isEnabled(); }, 60));
    ASSERT_TRUE(ClickAt(stop->mapToGlobal(stop->rect().center())));
    ASSERT_TRUE(WaitFor([&] { return queue(0).isThreadHalting(); }, 60));
    EXPECT_TRUE(unit->printedPages().empty()) << "Stop came while the page was still being sent";
    fClock->step(120 * 60); // the page's time
    ASSERT_TRUE(WaitFor([&] { return !queue(0).isThreadRunning(); }, 60)) << "the thread did not end";
    EXPECT_TRUE(fs::exists(jobFolder("Jobs Printed") / "Sitting 0420 - 8x10")) << "the page being sent is finished";
    EXPECT_FALSE(fs::exists(jobFolder("Jobs Not Printed") / "Sitting 0420 - 8x10"));
    EXPECT_EQ(unit->printedPages().size(), 1u);
    WaitFor([] { return false; }, 0.5);
    EXPECT_TRUE(Screenshot("print-center-stopped-after-the-job.png"));
}

} // namespace
