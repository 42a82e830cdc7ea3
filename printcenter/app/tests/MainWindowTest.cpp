// The main window's side of the application delegate: toolbar validation, the tables' data, deleting waiting jobs,
// the utility alert (answered for the queue it was opened for), the status and log texts, revealing the spool
// folder; and the window itself on Qt's offscreen platform: loaded from the bundle and checked against the code,
// its tables, toolbar, sheet and status item, and a printer pulled out in the middle of a job while it shows it.
#include "printcenter/app/MyApplicationDelegate.h"

#include "platform/appkit/NSLocalizedString.h"
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtPanels.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/testing/ScriptedAlerts.h"
#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

// Qt's fonts come through fontconfig, which loses a few hundred bytes parsing its configuration, once per process.
// Weak: the drawing layer says the same in the sanitizer builds, and where it is linked in its word is taken.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // LeakSanitizer takes one pattern per line and matches it against the frames of a leak's
    // stack, so leaks that do not pass through this library are still reported.
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::JobSpec;
using pctest::WaitFor;
using Table = MyApplicationDelegate::Table;
// A printer type with no settings or utility sheet: its Utility item shows the utility alert.
constexpr short kNoSheetType = 40;

// Fixture for the delegate with either window: most tests pass launch() the headless fWindow and
// read its plain fields, while the offscreen ones pass a PrintCenterMainWindow. Tests that need no
// delegate skip launch(), and fDelegate then stays null.
class MainWindowTest : public pctest::AppWorld {
protected:
    static void SetUpTestSuite() {
        // Has to come before the QApplication is built, since Qt chooses its platform plugin at
        // that moment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication holds on to argc and argv, so they need static storage; the instance check
        // below keeps a second suite in the same process from building another application.
        static int argc = 1;
        static char name[] = "printcenter_app_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv); // lives to the end of the process, as a program's does
    }
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1);
    }
    void TearDown() override {
        // Threads still at work may use the delegate, so their count has to reach zero before it
        // is destroyed. The result is not checked: after a timeout the teardown goes on. The null
        // check is for tests that never launched.
        if (fDelegate)
            WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        // Destroyed here rather than with the fixture's members, so that the delegate is gone
        // before the base class takes its world down.
        fDelegate.reset();
        AppWorld::TearDown();
    }
    // Must run before delegate(), addPrinter() or queue() is used, as they dereference fDelegate
    // unchecked. A real window still needs setDelegate() afterwards, because the delegate takes
    // the window in its constructor and so has to be made second.
    void launch(std::shared_ptr<PrintCenterWindow> window) {
        fDelegate = std::make_unique<MyApplicationDelegate>(window);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
    }
    MyApplicationDelegate& delegate() { return *fDelegate; }
    // The delegate takes ownership of the printer, while the returned unit stays with the test so
    // it can steer the simulated hardware, as hangNextPages() does. The name shows up in the
    // tables behind a prefix: "Two" becomes "Simulated Two".
    std::shared_ptr<SimulatedPrinterDevice> addPrinter(const std::string& name, short type = 1) {
        auto unit = makeUnit(name);
        delegate().printerAdded(std::make_unique<SimulatedPrinter>(unit, type));
        return unit;
    }
    // The spec is a copy whose jobName is overwritten, so the name inside the file and the file's
    // own name agree whatever the caller passed.
    void drop(const std::string& name, JobSpec spec = {}) {
        spec.jobName = name;
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name, spec);
    }
    // A waiting job's name from its row (the jobs here have no printer: the row says which they wait for after it).
    static std::string FirstWord(const std::string& row) { return row.substr(0, row.find(' ')); }
    // Reads the names through the table's data methods, in row order, so it checks what the
    // operator would see and not the folder. The column name is arbitrary because waiting jobs
    // show the same text in every column. Names used with it must hold no space, or FirstWord
    // would cut them short.
    std::vector<std::string> waitingNames() {
        std::vector<std::string> names;
        for (int row = 0; row < delegate().numberOfRowsInTableView(Table::kWaitingJobs); ++row)
            names.push_back(FirstWord(delegate().tableObjectValue(Table::kWaitingJobs, "anything", row)));
        return names;
    }
    // Looks the row up afresh on each call and does not check its range. Once a printer is removed
    // the rows after it move up, so queue(0) can then be a different queue; keep a pointer of your
    // own to follow one across a removal.
    PrinterQueue& queue(int row) { return *delegate().getPrinterQueueList()[std::size_t(row)]; }
    // A stop request returns before the printing thread has finished, so this is meant to be
    // polled through WaitFor.
    bool threadEnded(int row) { return !queue(row).isThreadRunning(); }

    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
};

TEST_F(MainWindowTest, ToolbarItemsAreEnabledByTheSelectedQueuesState) {
    launch(fWindow);
    addPrinter("One");
    addPrinter("Two");
    struct Expected {
        const char* action;
        bool enabled;
    };
    // Uses EXPECT, so one wrong item does not hide the rest, and the label tells which stage of
    // the test it belongs to.
    const auto check = [&](const char* when, std::initializer_list<Expected> expected) {
        for (const Expected& e : expected)
            EXPECT_EQ(delegate().validateToolbarItem(e.action), e.enabled) << when << ": " << e.action;
    };
    // Items that act on a queue or a job are off without a selection, those that concern the whole
    // program stay on, and an unknown action is refused.
    check("no printer row selected", {{kStartAction, false},
                                      {kStopAction, false},
                                      {kPrinterInfoAction, false},
                                      {kDeleteAction, false},
                                      {kAboutAction, true},
                                      {kPreferencesAction, true},
                                      {kSpoolFolderAction, true},
                                      {"someOtherAction:", false}});
    fWindow->selectedRow = 1;
    check("a running queue", {{kStartAction, false}, {kStopAction, true}, {kPrinterInfoAction, false}});
    delegate().stopSCSIThread();
    // Only Stop is checked here: it goes off as soon as the request is made, whereas Start depends
    // on whether the thread has ended yet, which is a matter of timing until the wait below.
    check("told to stop", {{kStopAction, false}});
    ASSERT_TRUE(WaitFor([&] { return threadEnded(1); }));
    check("its thread ended", {{kStartAction, true}, {kStopAction, false}, {kPrinterInfoAction, true}});
    EXPECT_TRUE(queue(0).isThreadRunning()) << "only the selected queue stopped";
    delegate().startSCSIThread();
    check("running again", {{kStartAction, false}, {kStopAction, true}});
    // No job was dropped in this test, so Delete follows the selected rows alone and not the
    // contents of the waiting list.
    fWindow->selectedJobRows = {0};
    check("a waiting job selected", {{kDeleteAction, true}});
}

TEST_F(MainWindowTest, TheTablesShowTheQueuesAndTheWaitingJobs) {
    launch(fWindow);
    addPrinter("One");
    addPrinter("Two");
    drop("B-job", JobSpec{.printerIndex = 99}); // a type no printer here prints: it waits
    drop("A-job", JobSpec{.printerIndex = 99});
    // Takes the dropped files in directly, so the row checks below do not depend on an idle pass.
    delegate().queueWaitingJobs();
    EXPECT_EQ(delegate().numberOfRowsInTableView(Table::kPrinters), 2);
    EXPECT_EQ(delegate().tableObjectValue(Table::kPrinters, PrinterNameColumnIdentifier, 1), "Simulated Two");
    EXPECT_EQ(delegate().tableObjectValue(Table::kPrinters, JobNameColumnIdentifier, 1), "");
    EXPECT_EQ(delegate().tableObjectValue(Table::kPrinters, "Other", 1), "");
    // With two printers the last valid row is 1; row 2 gives an empty text instead of reading past
    // the list.
    EXPECT_EQ(delegate().tableObjectValue(Table::kPrinters, PrinterNameColumnIdentifier, 2), "") << "no such row";
    EXPECT_EQ(waitingNames().size(), 2u);
    EXPECT_EQ(delegate().tableObjectValue(Table::kWaitingJobs, JobNameColumnIdentifier, 0),
              delegate().tableObjectValue(Table::kWaitingJobs, StatusColumnIdentifier, 0))
        << "every column shows the job's name";

    // Set only to be overwritten: the redraw refreshes the status from the driver's fStatusText,
    // and an empty one on a queue without a job turns into "Idle". The "Ribbon out" step below
    // shows the other case, where the driver's text wins.
    queue(0).setStatus("Something");
    delegate().redrawTableView();
    EXPECT_EQ(delegate().tableObjectValue(Table::kPrinters, StatusColumnIdentifier, 0), "Idle")
        << "an idle queue whose driver has no status text";
    queue(0).getMyPrinter()->fStatusText = "Ribbon out";
    delegate().redrawTableView();
    EXPECT_EQ(queue(0).getStatus(), "Ribbon out");
    EXPECT_GT(fWindow->redraws, 0);

    // Nothing is selected yet, so the idle pass writes the general title. Just its beginning and
    // the closing bracket are checked, which leaves the words between them free to change.
    delegate().doIdle();
    EXPECT_NE(fWindow->logTitle.find("General Info Log (Please click on a printer"), std::string::npos);
    EXPECT_EQ(fWindow->logTitle.back(), ')');
    // With a row selected, the next idle pass switches both the title and the log text to that
    // queue.
    fWindow->selectedRow = 1;
    delegate().doIdle();
    EXPECT_EQ(fWindow->logTitle, "Info Log for the Printer Named: [Simulated Two]...");
    EXPECT_EQ(fWindow->log, queue(1).getErrorLog());

    // The button's states are 0 for closed, 1 for open and -1 for mixed; the tip names what a
    // click would do next, so 0 offers to open.
    for (const auto& [state, tip] : std::vector<std::pair<int, std::string>>{
             {0, "Click to OPEN..."}, {1, "Click to CLOSE..."}, {-1, "MIXED State???..."}}) {
        delegate().ibToggleDisclosureButton1(state);
        EXPECT_EQ(fWindow->disclosureToolTip, tip);
    }
}

TEST_F(MainWindowTest, DeletingAsksFirstThenTrashesTheSelectedJobsFromTheHighestRowDown) {
    launch(fWindow);
    for (const char* name : {"job-1", "job-2", "job-3", "job-4", "job-5"})
        drop(name, JobSpec{.printerIndex = 99});
    delegate().queueWaitingJobs();
    // The expected names are picked from the rows themselves, since the selection below is by row
    // number.
    const std::vector<std::string> all = waitingNames();
    ASSERT_EQ(all.size(), 5u);
    // Scattered rows make the deletion order matter. Going 4, 2, 0 removes all[4], all[2] and
    // all[0]; going upwards, removing row 0 first would shift the list, and row 2 would then be
    // all[3].
    fWindow->selectedJobRows = {0, 2, 4};
    ScopedScriptedAlerts alerts;
    // Answers are button numbers counted from 1 and used in order: the first call gets 2, the
    // refusal, and the second gets 1, the deletion.
    alerts->answer({2, 1});
    delegate().deletePrinterJob(); // "NO - Do NOT Delete"
    EXPECT_EQ(waitingNames(), all);
    delegate().deletePrinterJob();
    ASSERT_EQ(alerts->count(), 2u);
    const AlertRequest asked = alerts->requests()[0];
    EXPECT_EQ(asked.message, "DELETE the Hilited Job(s)???\nDeleted Job(s) Will Need To Be RE-SENT From Nelv-X...");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"OK - Delete", "NO - Do NOT Delete"}));
    EXPECT_EQ(waitingNames(), (std::vector<std::string>{all[1], all[3]}));
    std::vector<std::string> trashed;
    for (const auto& entry : fs::directory_iterator(trashFiles()))
        trashed.push_back(entry.path().filename().string());
    // A directory iterator promises no order, hence the sort. The expected names are in row order,
    // so the match also requires those rows to stand in name order.
    std::sort(trashed.begin(), trashed.end());
    EXPECT_EQ(trashed, (std::vector<std::string>{all[0], all[2], all[4]}));
    // Eight in all; the refused deletion adds none.
    EXPECT_EQ(fWindow->waitingListReloads, 5 + 3) << "one per job taken in and one per job deleted";
}

TEST_F(MainWindowTest, TheUtilityAlertActsOnTheQueueItWasOpenedFor) {
    launch(fWindow);
    addPrinter("One", kNoSheetType);
    addPrinter("Two", kNoSheetType);
    // Only the first queue's driver offers a firmware update, which is what gives its alert a
    // second button.
    for (int row : {0, 1})
        queue(row).getMyPrinter()->SetSupportsFirmwareOption(row == 0);
    ScopedScriptedAlerts alerts;
    alerts->answer({2, 2, 2}); // "Update Firmware" where there is one
    fWindow->selectedRow = 0;
    delegate().printerInfo();
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Utility for Simulated One\n" + queue(0).getPrinterInfo());
    EXPECT_EQ(alerts->requests()[0].buttons, (std::vector<std::string>{"Close", "Update Firmware"}));
    EXPECT_EQ(alerts->requests()[0].kind, kNoteAlert) << "an informational alert";

    fWindow->selectedRow = 1; // the operator clicks another printer before the answer arrives
    const std::string update = "SimulatedPrinter::UploadFirmware";
    ASSERT_TRUE(WaitFor([&] { return queue(0).getErrorLog().find(update) != std::string::npos; }))
        << "the queue the alert was for";
    // Checked after the update has shown up in the first queue's log, so the answer has been
    // handled by now and its absence here means something.
    EXPECT_EQ(queue(1).getErrorLog().find(update), std::string::npos);

    delegate().printerInfo();
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].buttons, std::vector<std::string>{"Close"}) << "Two needs no update";
    // Removes the queue while its alert is still unanswered; the run loop pass that follows gives
    // the answer its chance to arrive with no queue left to act on.
    delegate().printerRemoved(queue(1).getMyPrinter()); // pulled out before the answer arrives
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);      // nothing to act on, nothing touched
    fWindow->selectedRow = -1;
    delegate().printerInfo();
    EXPECT_EQ(alerts->count(), 2u) << "no printer selected: no alert";
}

TEST_F(MainWindowTest, TheSpoolFolderOpensInTheFileManager) {
    launch(fWindow);
    const fs::path record = fRoot / "opened";
    const fs::path opener = fRoot / "fake-xdg-open";
    {
        // The block closes the stream, so the script is complete on disk before it is run. It
        // writes its argument to a .tmp file and then renames it, so the wait below cannot see a
        // half-written record; printf adds no newline, which lets the content equal the folder
        // path exactly.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".tmp'\nmv '" << record.string()
               << ".tmp' '" << record.string() << "'\n";
    }
    ::chmod(opener.c_str(), 0755);
    cocoa::NSWorkspace::sharedWorkspace().setOpener(opener.string());
    delegate().doShowNelvPrintCenterFolderInFinder();
    // The workspace object is shared by the whole process, so the usual opener is put back before
    // an assertion can leave the test early.
    cocoa::NSWorkspace::sharedWorkspace().setOpener("xdg-open");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(record); }));
    EXPECT_EQ(pctest::ReadFile(record), Preferences::getSpoolFolder());
}

TEST_F(MainWindowTest, ToolbarTextsComeFromTheStringsTableElseTheirDefaults) {
    // The temporary stream is closed at the end of this statement, so the table is complete before
    // it is looked up. It holds the Stop label but not the Stop tool tip, which gives one key that
    // is found and one that falls back.
    std::ofstream(cocoa::BundleResourcesFolder() / "myLocal.strings")
        << "/* the print center's toolbar */\n\"NelvToolLabel_Stop\" = \"Halt\";\n";
    // Needed after each change to the file, here and after its removal, so that the next lookup
    // goes by what is in the folder now.
    cocoa::ResetLocalizedStringTables();
    EXPECT_EQ(LocalizedToolbarText("NelvToolLabel_Stop", "Stop"), "Halt");
    EXPECT_EQ(LocalizedToolbarText("NelvToolTip_Stop", "Stop Printer Loop"), "Stop Printer Loop") << "not in it";
    fs::remove(cocoa::BundleResourcesFolder() / "myLocal.strings");
    cocoa::ResetLocalizedStringTables();
    EXPECT_EQ(LocalizedToolbarText("NelvToolLabel_Stop", "Stop"), "Stop") << "no table";
}

TEST_F(MainWindowTest, BringingToTheFrontAsksForAttentionAndActivates) {
    launch(fWindow);
    cocoa::NSApplication& application = cocoa::NSApplication::sharedApplication();
    // The application object outlives single tests, so its counters are compared with their values
    // from before the call and not with fixed numbers.
    const int requests = application.userAttentionRequestCount();
    const int activations = application.activationCount();
    delegate().doActionBringToFront();
    EXPECT_EQ(application.userAttentionRequestCount(), requests + 1);
    EXPECT_EQ(application.activationCount(), activations + 1);
    EXPECT_TRUE(fWindow->inFront);
}

// On Qt's offscreen platform

TEST_F(MainWindowTest, TheWindowShowsThePrintersTheJobsAndTheToolbar) {
    auto window = std::make_shared<PrintCenterMainWindow>();
    launch(window);
    // The window and the delegate refer to each other: the delegate shares ownership of the
    // window, and the window gets a plain pointer back. The test clears that pointer at its end,
    // before TearDown destroys the delegate.
    window->setDelegate(&delegate());
    delegate().applicationDidFinishLaunching();
    delegate().applicationWillBecomeActive();
    addPrinter("One", kNoSheetType);
    addPrinter("Two", kNoSheetType);
    drop("waiting-job", JobSpec{.printerIndex = 99});
    // One idle pass takes the dropped job in and brings the tables up to date, so no timer has to
    // fire.
    delegate().doIdle();

    EXPECT_NE(window->window().title().find(" - v"), std::string::npos);
    cocoa::NSTableView printers = window->printerTable();
    EXPECT_EQ(printers.numberOfRows(), 2);
    EXPECT_EQ(printers.textAt(0, PrinterNameColumnIdentifier), "Simulated One");
    EXPECT_EQ(window->waitingJobTable().numberOfRows(), 1);
    EXPECT_NE(window->waitingJobTable().textAt(0, JobNameColumnIdentifier).find("waiting-job"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this tests for a prefix and
    // leaves the version number itself open.
    EXPECT_EQ(window->controller().stringValue("ibVersion").rfind("Version: ", 0), 0u);
    EXPECT_EQ(window->controller().toolTip("ibDisclosureButton1"), "Click to OPEN...");

    cocoa::NSToolbar* toolbar = window->toolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->identifier(), "SCSI Toolbar Identifier v2.0");
    EXPECT_EQ(toolbar->itemIdentifiers(), PrintCenterDefaultToolbarIdentifiers());
    EXPECT_TRUE(toolbar->allowsUserCustomization());
    EXPECT_TRUE(toolbar->autosavesConfiguration());
    EXPECT_FALSE(window->window().showsToolbarButton());
    // Goes through the same item table the application offers, so an item added there is checked
    // here without changing the test.
    for (const PrintCenterToolbarItem& spec : PrintCenterToolbarItems()) {
        cocoa::NSToolbarItem* item = toolbar->itemWithIdentifier(spec.identifier);
        ASSERT_NE(item, nullptr) << spec.identifier;
        EXPECT_EQ(item->label(), spec.label);
        EXPECT_EQ(item->paletteLabel(), spec.paletteLabel);
        EXPECT_EQ(item->toolTip(), spec.toolTip);
        EXPECT_TRUE(item->hasImage()) << spec.image;
    }
    cocoa::NSStatusItem* status = window->statusItem();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->hasImage());
    EXPECT_EQ(status->title(), "") << "the image loaded";
    EXPECT_TRUE(status->highlightMode());

    printers.selectRowIndexes({1}, false);
    // The enabled flags change only when the items are validated, so this is called after the
    // selection and again once the thread has ended.
    toolbar->validateVisibleItems();
    cocoa::NSToolbarItem* stop = toolbar->itemWithIdentifier(StopToolbarItemIdentifier);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(toolbar->itemWithIdentifier(RunToolbarItemIdentifier)->isEnabled());
    // Clicks the real Qt button instead of calling the delegate, which also covers the wiring from
    // the widget through the toolbar item to the action.
    qobject_cast<QToolButton*>(cocoa::QtObject(toolbar->widgetForItem(StopToolbarItemIdentifier)))->click();
    EXPECT_TRUE(queue(1).isThreadHalting());
    ASSERT_TRUE(WaitFor([&] { return threadEnded(1); }));
    toolbar->validateVisibleItems();
    EXPECT_TRUE(toolbar->itemWithIdentifier(RunToolbarItemIdentifier)->isEnabled());

    // The utility alert as a sheet of the window, ended by its button.
    cocoa::InstallQtPanelPresenters();
    // Row 1 is still selected and its thread has ended, the state in which this item is enabled.
    // The click returns with the alert still open, so the test can inspect it and press its
    // button.
    toolbar->itemWithIdentifier(PrinterInfoToolbarItemIdentifier)->performClick();
    auto* sheet = cocoa::QtWidget(window->sheetWindow()->object())->findChild<cocoa::QtAlertPanel*>("NSAlert");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal) << "a sheet of the main window";
    // This label holds just the first line of the alert's text; the scripted alerts of the test
    // above get the same line followed by the printer's info in one message.
    EXPECT_EQ(sheet->findChild<QLabel*>("messageText")->text(), "Utility for Simulated Two");
    ASSERT_NE(sheet->button(0), nullptr);
    EXPECT_EQ(sheet->button(0)->text(), "Close");
    EXPECT_EQ(sheet->button(1), nullptr) << "no firmware update needed";
    sheet->button(0)->click();
    // The presenters are process-wide, so the headless ones return as soon as the sheet has been
    // answered.
    cocoa::RestoreHeadlessPanelPresenters();
    EXPECT_FALSE(sheet->isVisible());

    status->performClick();
    EXPECT_TRUE(window->window().isVisible());
    window->setDelegate(nullptr);
}

TEST_F(MainWindowTest, APrinterPulledOutMidJobLeavesNothingBehindTheWindow) {
    auto window = std::make_shared<PrintCenterMainWindow>();
    launch(window);
    window->setDelegate(&delegate());
    auto unit = addPrinter("Leaving");
    addPrinter("Staying");
    unit->hangNextPages(1); // the page never finishes: only the stop ends the wait
    drop("mid-job");
    // Waits until the job is truly under way, with the image being sent, so the removal below cuts
    // into a page. Each poll runs an idle pass, which takes the job in and refreshes the status.
    ASSERT_TRUE(WaitFor([&] {
        delegate().doIdle();
        return queue(0).hasJobsRunning() && queue(0).getStatus() == "Sending Image to Printer\xC9";
    }));
    // Leaves the window showing the very queue that is about to go.
    window->printerTable().selectRowIndexes({0}, false);
    // A weak pointer does not keep the queue alive, so its expiry proves that neither the
    // delegate, the window nor the thread still holds it. It is taken before the removal, after
    // which row 0 is the other printer.
    std::weak_ptr<PrinterQueue> leaving = delegate().getPrinterQueueList()[0];
    delegate().printerRemoved(queue(0).getMyPrinter());
    EXPECT_EQ(window->printerTable().numberOfRows(), 1);
    EXPECT_EQ(window->printerTable().textAt(0, PrinterNameColumnIdentifier), "Simulated Staying");
    ASSERT_TRUE(WaitFor([&] {
        delegate().doIdle();
        return leaving.expired();
    })) << "the queue lives until its printing thread has ended, then goes";
    // The interrupted job is filed exactly once and is not lost with its queue.
    EXPECT_EQ(pctest::Names(jobFolder("Jobs Not Printed")).size(), 1u);
    window->setDelegate(nullptr);
}

TEST_F(MainWindowTest, ADescriptionThatDoesNotFitTheCodeIsRefusedNamingBoth) {
    const fs::path description = cocoa::NSWindowController::DescriptionPath("PrintCenterWindow");
    std::string text = pctest::ReadFile(description);
    const std::size_t at = text.find("name=\"statusView\"");
    ASSERT_NE(at, std::string::npos);
    // Both attribute texts are 17 characters long, so the rest of the description stays as it was
    // and only this one name differs.
    text.replace(at, 17, "name=\"statusLine\"");
    std::ofstream(description, std::ios::trunc) << text;
    try {
        // The constructor itself has to throw; if it returns, the next line fails the test.
        PrintCenterMainWindow window;
        ADD_FAILURE() << "loaded";
    } catch (const cocoa::WindowDescriptionError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("PrintCenterWindow.ui"), std::string::npos) << message;
        // Either name is accepted, as the mismatch can be noticed from the code's side, where
        // statusView is missing, or from the description's, where statusLine is unknown.
        EXPECT_TRUE(message.find("\"statusView\"") != std::string::npos ||
                    message.find("\"statusLine\"") != std::string::npos)
            << message;
    }
}

} // namespace
