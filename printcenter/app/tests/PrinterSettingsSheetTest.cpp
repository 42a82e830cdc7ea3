// The Kodak 9810 settings sheet on Qt's offscreen platform: opened from the main window's Utility item for a
// Kodak 9810 found on the simulated USB bus, it shows what the printer reports through its bound fields, refuses
// the tabs it does not offer, applies offsets after confirming them, refuses an empty firmware file before sending
// anything, and keeps away from the driver while the printing thread holds a job. A type-33 queue that is not a
// Kodak 9810 gets the sheet without a driver.
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/kodak/tests/Kodak8800PrinterModel.h"

#include "platform/carbon/Events.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedUSBPrinter.h"

#include <QPlainTextEdit>
#include <QTabBar>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

// LeakSanitizer looks this function up by its C name, so it must stay outside the namespace. Leaks
// that pass through libfontconfig are then not reported. Being weak, it gives way to an ordinary
// definition elsewhere in the program.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using namespace rtpmodel;
using pctest::WaitFor;

// The first write after the gate is armed waits until the test opens it (generously bounded), as a printer that
// takes its time over a command.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    // All three are guarded by lock. None is ever set back to false, so a gate holds up a printer
    // once in its life.
    bool armed = false, entered = false, open = false;
    // Runs on whichever thread writes to the unit. An unarmed or already opened gate lets the
    // write through at once; otherwise the caller is held until release, or for 120 seconds at
    // most, so a failed test cannot hold it for good.
    void pass() {
        std::unique_lock hold(lock);
        if (!armed || open)
            return;
        entered = true;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(120), [this] { return open; });
    }
    void arm() {
        std::lock_guard hold(lock);
        armed = true;
    }
    // Stays true after the release, so it tells that a write has reached the gate, not that one is
    // still waiting there.
    bool hasEntered() {
        std::lock_guard hold(lock);
        return entered;
    }
    void release() {
        std::lock_guard hold(lock);
        open = true;
        changed.notify_all();
    }
};

class PrinterSettingsSheet : public pctest::SheetWorld {
protected:
    static void SetUpTestSuite() { pctest::UseOffscreenQt(); }
    // The gate is opened first: a thread still held in it, perhaps because a test ended early,
    // could otherwise not finish while the world is taken down.
    void TearDown() override {
        fGate->release();
        SheetWorld::TearDown();
    }

    // Puts a modelled Kodak on the bus and waits until the application has made a queue for it.
    // The wait expects exactly one queue, so any other printer must be added after this call.
    std::shared_ptr<RtpPrinter> plugIn() {
        auto printer = std::make_shared<RtpPrinter>();
        SimulatedUSBPrinter::Identity identity;
        identity.product = "KODAK Photo Printer 8800";
        identity.vendor = 0x040A;
        fUnit = std::make_shared<SimulatedUSBPrinter>(identity);
        // The gate comes before the model, so a held write has not reached the model yet. The
        // lambda shares ownership of both, which keeps them alive as long as the unit may call it.
        fUnit->setResponder([printer, gate = fGate](const Bytes& w) {
            gate->pass();
            return printer->respond(w);
        });
        fBus->plugIn(fUnit);
        EXPECT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
        return printer;
    }
    static QTabWidget* tabs(QWidget* sheet) { return sheet->findChild<QTabWidget*>("tabView"); }
    static void setPath(QWidget* sheet, const fs::path& file) {
        auto* path = sheet->findChild<QLineEdit*>("ibUpdateFirmwarePath");
        path->setReadOnly(false);
        path->setText(QString::fromStdString(file.string()));
        // Qt sends editingFinished for the operator's typing, not for setText, so the test sends
        // it by hand to have the new value taken over.
        Q_EMIT path->editingFinished();
    }
    // Every status text the sheet shows from now on, in order.
    static std::shared_ptr<std::vector<std::string>> recordStatus(QWidget* sheet) {
        // The list is shared with the connected lambda, so it can still be read after the sheet is
        // gone. Setting the same text twice in a row adds one entry only, as textChanged reports
        // real changes.
        auto seen = std::make_shared<std::vector<std::string>>();
        QObject::connect(sheet->findChild<QLineEdit*>("ibStatusMessage"), &QLineEdit::textChanged,
                         [seen](const QString& text) { seen->push_back(text.toStdString()); });
        return seen;
    }

    std::shared_ptr<SimulatedUSBPrinter> fUnit;
    // Made together with the fixture, so TearDown can release it even in a test that never plugs
    // the printer in.
    std::shared_ptr<Gate> fGate = std::make_shared<Gate>();
};

TEST_F(PrinterSettingsSheet, OpensFromTheUtilityItemWithWhatThePrinterReports) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Kodak 9810 Utility Window");
    EXPECT_EQ(text(sheet, "ibPrinterName"), "Kodak 9810");
    EXPECT_EQ(text(sheet, "ibSerialNumber"), "PRN-42");
    EXPECT_EQ(text(sheet, "ibHeadSerialNumber"), "HEAD-7");
    EXPECT_EQ(tabs(sheet)->currentIndex(), 2) << "the adjustments tab";
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-3");
    EXPECT_EQ(text(sheet, "ibPageOffset"), "260");
    EXPECT_EQ(text(sheet, "ibStatusMessage"), "");
    // Leaves a picture of the sheet in the temporary folder for a person to look at; no check
    // depends on it.
    sheet->grab().save(
        QString::fromStdString((fs::path(testing::TempDir()) / "kodak9810-settings-sheet.png").string()));

    // History and printing only beep; identification shows the printer's texts.
    input::ResetBeepCount();
    // Each of these two tabs is refused with one beep and the sheet goes back to tab 2, hence the
    // count of 2 and the unchanged index below.
    tabs(sheet)->setCurrentIndex(0);
    tabs(sheet)->setCurrentIndex(3);
    EXPECT_EQ(input::BeepCount(), 2);
    EXPECT_EQ(tabs(sheet)->currentIndex(), 2);
    tabs(sheet)->setCurrentIndex(1);
    const std::string info = sheet->findChild<QPlainTextEdit*>("ibProductInfo")->toPlainText().toStdString();
    EXPECT_NE(info.find("Vendor Name: [Kodak]\nModel Name: [Kodak 9810]\n"), std::string::npos) << info;
    const std::string versions = sheet->findChild<QPlainTextEdit*>("ibProductVersions")->toPlainText().toStdString();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the DSP line.
    EXPECT_EQ(versions.rfind("DSP Version: [dsp1]\n", 0), 0u) << versions;

    // The firmware tab proposes the default file under the spool folder.
    tabs(sheet)->setCurrentIndex(4);
    EXPECT_EQ(text(sheet, "ibUpdateFirmwarePath"), (spoolFolder() / "Firmware Folder" / "9810_Firmware.rom").string());

    // A QPointer turns null when its widget is destroyed, while the plain pointer would be left
    // dangling.
    QPointer<QWidget> ended = sheet;
    click(sheet, "okButton");
    EXPECT_FALSE(ended->isVisible());
    // The click only hides the sheet; it is destroyed in a later turn of the main run loop, so one
    // pass is run before looking.
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    EXPECT_TRUE(ended.isNull()) << "the controller let go once the sheet ended";
    EXPECT_FALSE(fMainWindow->window().attachedSheet().has_value());
}

TEST_F(PrinterSettingsSheet, ApplyConfirmsTheEditedOffsetsThenShowsWhatThePrinterReadsBack) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    auto* cutter = sheet->findChild<QLineEdit*>("ibCutterOffset");
    auto* page = sheet->findChild<QLineEdit*>("ibPageOffset");
    cutter->setText("5");
    Q_EMIT cutter->editingFinished();
    page->setText("-3");
    Q_EMIT page->editingFinished();
    ScopedScriptedAlerts alerts;
    alerts->answer({2, 1}); // Cancel, then Apply
    // Counted after the sheet has opened, because opening it already exchanges data with the
    // printer.
    const std::size_t before = printer->blocks.size();
    click(sheet, "updateButton");
    EXPECT_EQ(printer->blocks.size(), before) << "cancelled: nothing sent";
    click(sheet, "updateButton");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].message,
              "Apply the New Values:\nCutter Offset Value is: [5]\r  Page Offset Value is: [-3]");
    EXPECT_EQ(alerts->requests()[1].buttons, (std::vector<std::string>{"Apply", "Cancel"}));
    EXPECT_GT(printer->blocks.size(), before);
    // The model goes on reporting its own values, so the fields return from the typed 5 and -3 to
    // -3 and 260. This shows that they hold what was read back, not what was entered.
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-3") << "what the printer reports";
    EXPECT_EQ(text(sheet, "ibPageOffset"), "260");
}

TEST_F(PrinterSettingsSheet, AnEmptyFirmwareFileIsRefusedBeforeAnythingIsSent) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const fs::path file = spoolFolder() / "empty.rom";
    // The temporary stream creates the file and closes it at the end of the statement, leaving it
    // with a length of 0.
    std::ofstream{file};
    setPath(sheet, file);
    ScopedScriptedAlerts alerts;
    alerts->answer(2); // "Upload Firmware"
    const std::size_t before = printer->blocks.size();
    click(sheet, "updateFirmwareButton");
    // The first alert is the confirmation answered above, the second the refusal: the length is
    // looked at only after the operator has agreed.
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].message, "Unable to get to end of file:\nfileLength = 0???");
    EXPECT_EQ(printer->blocks.size(), before);

    alerts->clear();
    setPath(sheet, spoolFolder() / "missing.rom");
    click(sheet, "updateFirmwareButton");
    // A missing file is noticed before the confirmation, so there is a single alert here instead
    // of two.
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message.rfind("UNABLE to Find the File:\n[", 0), 0u);
}

TEST_F(PrinterSettingsSheet, TheDriverIsLeftAloneWhileItsQueueHoldsAJob) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    PrinterQueue& queue = this->queue();
    // The thread has to be gone before the job is queued; otherwise it could print the job and
    // empty the queue before the sheet opens.
    queue.stopPrinterThread();
    ASSERT_TRUE(WaitFor([&] { return !queue.isThreadRunning(); }));
    pctest::JobSpec spec;
    spec.printerIndex = 33;
    const fs::path job = jobFolder("Jobs In Spool") / "held";
    pctest::WriteJob(job, spec);
    queue.queueJob(std::make_unique<PrintJob>(job.string(), nullptr));
    ScopedScriptedAlerts alerts;
    // Taken before the sheet opens, since the opening itself is what must not reach the printer
    // here.
    const std::size_t before = printer->blocks.size();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(printer->blocks.size(), before) << "no diagnostic while the queue holds a job";
    ASSERT_GE(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message.rfind("The Printer Is Busy:", 0), 0u);
    EXPECT_EQ(text(sheet, "ibSerialNumber"), "UNKNOWN ???");
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-14");
}

TEST_F(PrinterSettingsSheet, AType33QueueThatIsNoKodak9810GetsTheSheetWithoutADriver) {
    // Added straight to the delegate, not through the USB bus: the type number 33 is what brings
    // up this sheet, while the driver behind it is of another class.
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("One"), 33));
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(sheet, "ibSerialNumber"), "UNKNOWN ???");
    EXPECT_EQ(text(sheet, "ibHeadSerialNumber"), "UNKNOWN ???");
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-14");
    EXPECT_EQ(text(sheet, "ibPageOffset"), "-2");
    ScopedScriptedAlerts alerts;
    // One answer for the test page alert and one for the restore confirmation, used in the order
    // of the two clicks.
    alerts->answer({1, 1});
    click(sheet, "printTestPageButton");
    click(sheet, "restoreButton");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[0].message, "printTestPageButtonHit:(id)sender");
    EXPECT_EQ(alerts->requests()[1].message,
              "Restore To Factory Default Values:\nCutter Offset Value is: [-14]\r  Page Offset Value is: [2]");
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-14") << "nothing read back without a driver";
}

TEST_F(PrinterSettingsSheet, TheFirmwareUploadCountsDownTenSecondsOffTheMainThread) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const fs::path file = spoolFolder() / "9810.rom";
    pctest::WriteFile(file, std::string(3000, 'F'));
    setPath(sheet, file);
    // Recording starts after the sheet has opened and the path is set, so the first entry is the
    // first status of the upload itself.
    auto status = recordStatus(sheet);
    ScopedScriptedAlerts alerts;
    alerts->answer(2); // "Upload Firmware"
    const std::size_t before = printer->blocks.size();
    click(sheet, "updateFirmwareButton");
    EXPECT_TRUE(queue().isThreadHalting()) << "the queue is stopped while the firmware goes";
    // The end is known by three things together: some status was shown, the latest one is blank
    // again, and the queue is no longer halting. The emptiness of the list is tested first because
    // back() needs an element.
    ASSERT_TRUE(WaitFor([&] { return !status->empty() && status->back().empty() && !queue().isThreadHalting(); }, 60));
    EXPECT_GT(printer->blocks.size(), before);
    // Only the confirmation is expected; a failed upload would add an alert, and its text is then
    // printed with the failure.
    ASSERT_EQ(alerts->count(), 1u) << alerts->requests().back().message;
    std::vector<std::string> countdown;
    for (const std::string& text : *status)
        if (text.rfind("PLEASE BE VERY PATIENT", 0) == 0)
            countdown.push_back(text);
    // Ten entries, from 00:10 down to 00:01; the countdown never shows 00:00.
    ASSERT_EQ(countdown.size(), 10u);
    EXPECT_EQ(countdown.front(), "PLEASE BE VERY PATIENT - Uploading Firmware [Approx Time Left: 00:10]");
    EXPECT_EQ(countdown.back(), "PLEASE BE VERY PATIENT - Uploading Firmware [Approx Time Left: 00:01]");
    EXPECT_EQ(status->front(), "Loading Firmware File...");
    EXPECT_TRUE(queue().isThreadRunning()) << "the queue runs again";
}

// The reset waits on the printer on a thread of its own: meanwhile the main thread goes on with its work, the other
// printer prints a job, and the Kodak's queue stays stopped with the sheet's controls disabled.
TEST_F(PrinterSettingsSheet, TheMainThreadAndTheOtherPrintersGoOnWhileTheResetRuns) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("Two"), 1));
    // The Kodak was plugged in first, so it is queue 0 and the simulated printer added after it is
    // the second one.
    QWidget* sheet = openSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto status = recordStatus(sheet);
    ScopedScriptedAlerts alerts;
    alerts->answer(2); // "Reset Printer"
    // Armed only once the sheet is open, as the writes made while opening it would otherwise be
    // caught by the gate.
    fGate->arm();
    click(sheet, "resetPrinterButton");
    ASSERT_TRUE(WaitFor([&] { return fGate->hasEntered(); }, 60)) << "the reset reached the printer";
    EXPECT_EQ(text(sheet, "ibStatusMessage"), "Please Wait - Resetting the Printer...");
    EXPECT_FALSE(sheet->findChild<QPushButton*>("okButton")->isEnabled());
    EXPECT_FALSE(tabs(sheet)->tabBar()->isEnabled());
    EXPECT_TRUE(queue(0).isThreadHalting());

    bool ran = false;
    // With false the call does not wait for the block, so ran becomes true only if the main run
    // loop really turns while the reset is held.
    cocoa::NSRunLoop::mainRunLoop().performOnMainThread([&ran] { ran = true; }, false);
    EXPECT_TRUE(WaitFor([&] { return ran; })) << "the main run loop goes on";
    pctest::WriteJob(jobFolder("Jobs To Be Printed") / "other-job", pctest::JobSpec{.jobName = "other-job"});
    EXPECT_TRUE(WaitFor(
        [&] {
            // The test drives the dispatch itself, and leaves out a turn while the application's
            // wait thread is running.
            if (!fDelegate->isRunningWaitThread())
                fDelegate->doIdle();
            return fs::exists(jobFolder("Jobs Printed") / "other-job");
        },
        60))
        << "the other printer prints meanwhile";
    // The gate has not been released yet, so the other job was printed during the reset and not
    // after it.
    EXPECT_TRUE(fGate->hasEntered() && queue(0).isThreadHalting()) << "the reset still waits on the printer";

    QPointer<QWidget> ended = sheet;
    fGate->release();
    // isNull comes first, because the sheet may already be destroyed and must then not be asked
    // whether it is visible.
    ASSERT_TRUE(WaitFor([&] { return ended.isNull() || !ended->isVisible(); }, 60)) << "the reset dismisses the sheet";
    EXPECT_NE(std::find(status->begin(), status->end(), "===>  Please Close This Window  <==="), status->end());
    // The queue may start again only after the sheet has closed, so this gets a wait of its own.
    EXPECT_TRUE(WaitFor([&] { return queue(0).isThreadRunning() && !queue(0).isThreadHalting(); }));
}

} // namespace
