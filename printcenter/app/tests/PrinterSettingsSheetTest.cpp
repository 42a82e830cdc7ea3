// The Kodak 9810 settings sheet on Qt's offscreen platform: opened from the main window's Utility item for a
// Kodak 9810 found on the simulated USB bus, it shows what the printer reports through its bound fields, refuses
// the tabs it does not offer, applies offsets after confirming them, refuses an empty firmware file before sending
// anything, and keeps away from the driver while the printing thread holds a job. A type-33 queue that is not a
// Kodak 9810 gets the sheet without a driver.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/drivers/USBDevice.h"
#include "printcenter/drivers/tests/Kodak8800PrinterModel.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/QtPanels.h"
#include "platform/carbon/Events.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedUSBPrinter.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <fstream>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using namespace rtpmodel;
using pctest::WaitFor;

class PrinterSettingsSheet : public pctest::AppWorld {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "printcenter_app_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr)
            new QApplication(argc, argv);
    }
    void SetUp() override {
        AppWorld::SetUp();
        cocoa::RestoreHeadlessPanelPresenters(); // alerts answered by the script, whatever ran before
        fWindow = std::make_shared<PrintCenterMainWindow>();
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
        fWindow->setDelegate(fDelegate.get());
        fList = std::make_unique<PrinterList>();
        USBDevice::SetListener(
            {[this](std::unique_ptr<USBDevice> d, unsigned char s) { return fList->DeviceAdded(std::move(d), s); },
             [this](AbstractDevice* d) { fList->DeviceRemoved(d); }});
        USBDevice::SetBus(fBus);
        USBDevice::ScanForDevices();
    }
    void TearDown() override {
        if (QWidget* sheet = sheetWidget())
            if (auto* cancel = sheet->findChild<QPushButton*>("cancelButton"))
                cancel->click();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        USBDevice::SetBus(nullptr);
        USBDevice::SetListener({});
        fWindow->setDelegate(nullptr);
        fDelegate.reset();
        fList.reset();
        fWindow.reset();
        AppWorld::TearDown();
    }

    std::shared_ptr<RtpPrinter> plugIn() {
        auto printer = std::make_shared<RtpPrinter>();
        SimulatedUSBPrinter::Identity identity;
        identity.product = "KODAK Photo Printer 8800";
        identity.vendor = 0x040A;
        fUnit = std::make_shared<SimulatedUSBPrinter>(identity);
        fUnit->setResponder([printer](const Bytes& w) { return printer->respond(w); });
        fBus->plugIn(fUnit);
        EXPECT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
        return printer;
    }
    // The Utility item for the first printer: the sheet shown over the main window.
    QWidget* openSheet() {
        fWindow->printerTable().selectRowIndexes({0}, false);
        fDelegate->printerInfo();
        return sheetWidget();
    }
    QWidget* sheetWidget() const {
        return fWindow ? fWindow->sheetWindow()->findChild<QWidget*>("PrinterSettingsDialog") : nullptr;
    }
    static std::string text(QWidget* sheet, const char* field) {
        return sheet->findChild<QLineEdit*>(field)->text().toStdString();
    }
    static void click(QWidget* sheet, const char* button) { sheet->findChild<QPushButton*>(button)->click(); }
    static QTabWidget* tabs(QWidget* sheet) { return sheet->findChild<QTabWidget*>("tabView"); }

    std::shared_ptr<PrintCenterMainWindow> fWindow;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    std::unique_ptr<PrinterList> fList;
    std::shared_ptr<SimulatedUSBBus> fBus = std::make_shared<SimulatedUSBBus>();
    std::shared_ptr<SimulatedUSBPrinter> fUnit;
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
    sheet->grab().save(
        QString::fromStdString((fs::path(testing::TempDir()) / "kodak9810-settings-sheet.png").string()));

    // History and printing only beep; identification shows the printer's texts.
    input::ResetBeepCount();
    tabs(sheet)->setCurrentIndex(0);
    tabs(sheet)->setCurrentIndex(3);
    EXPECT_EQ(input::BeepCount(), 2);
    EXPECT_EQ(tabs(sheet)->currentIndex(), 2);
    tabs(sheet)->setCurrentIndex(1);
    const std::string info = sheet->findChild<QPlainTextEdit*>("ibProductInfo")->toPlainText().toStdString();
    EXPECT_NE(info.find("Vendor Name: [Kodak]\nModel Name: [Kodak 9810]\n"), std::string::npos) << info;
    const std::string versions = sheet->findChild<QPlainTextEdit*>("ibProductVersions")->toPlainText().toStdString();
    EXPECT_EQ(versions.rfind("DSP Version: [dsp1]\n", 0), 0u) << versions;

    // The firmware tab proposes the default file under the spool folder.
    tabs(sheet)->setCurrentIndex(4);
    EXPECT_EQ(text(sheet, "ibUpdateFirmwarePath"), (spoolFolder() / "Firmware Folder" / "9810_Firmware.rom").string());

    QPointer<QWidget> ended = sheet;
    click(sheet, "okButton");
    EXPECT_FALSE(ended->isVisible());
    cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
    EXPECT_TRUE(ended.isNull()) << "the controller let go once the sheet ended";
    EXPECT_FALSE(fWindow->window().attachedSheet().has_value());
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
    const std::size_t before = printer->blocks.size();
    click(sheet, "updateButton");
    EXPECT_EQ(printer->blocks.size(), before) << "cancelled: nothing sent";
    click(sheet, "updateButton");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].message,
              "Apply the New Values:\nCutter Offset Value is: [5]\r  Page Offset Value is: [-3]");
    EXPECT_EQ(alerts->requests()[1].buttons, (std::vector<std::string>{"Apply", "Cancel"}));
    EXPECT_GT(printer->blocks.size(), before);
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-3") << "what the printer reports";
    EXPECT_EQ(text(sheet, "ibPageOffset"), "260");
}

TEST_F(PrinterSettingsSheet, AnEmptyFirmwareFileIsRefusedBeforeAnythingIsSent) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const fs::path file = spoolFolder() / "empty.rom";
    std::ofstream{file};
    auto* path = sheet->findChild<QLineEdit*>("ibUpdateFirmwarePath");
    path->setReadOnly(false);
    path->setText(QString::fromStdString(file.string()));
    Q_EMIT path->editingFinished();
    ScopedScriptedAlerts alerts;
    alerts->answer(2); // "Upload Firmware"
    const std::size_t before = printer->blocks.size();
    click(sheet, "updateFirmwareButton");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[1].message, "Unable to get to end of file:\nfileLength = 0???");
    EXPECT_EQ(printer->blocks.size(), before);

    alerts->clear();
    path->setText(QString::fromStdString((spoolFolder() / "missing.rom").string()));
    Q_EMIT path->editingFinished();
    click(sheet, "updateFirmwareButton");
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message.rfind("UNABLE to Find the File:\n[", 0), 0u);
}

TEST_F(PrinterSettingsSheet, TheDriverIsLeftAloneWhileItsQueueHoldsAJob) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    PrinterQueue& queue = *fDelegate->getPrinterQueueList()[0];
    queue.stopPrinterThread();
    ASSERT_TRUE(WaitFor([&] { return !queue.isThreadRunning(); }));
    pctest::JobSpec spec;
    spec.printerIndex = 33;
    const fs::path job = jobFolder("Jobs In Spool") / "held";
    pctest::WriteJob(job, spec);
    queue.queueJob(std::make_unique<PrintJob>(job.string(), nullptr));
    ScopedScriptedAlerts alerts;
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
    auto unit = makeUnit("One");
    fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(unit, 33));
    QWidget* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(sheet, "ibSerialNumber"), "UNKNOWN ???");
    EXPECT_EQ(text(sheet, "ibHeadSerialNumber"), "UNKNOWN ???");
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-14");
    EXPECT_EQ(text(sheet, "ibPageOffset"), "-2");
    ScopedScriptedAlerts alerts;
    alerts->answer({1, 1});
    click(sheet, "printTestPageButton");
    click(sheet, "restoreButton");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[0].message, "printTestPageButtonHit:(id)sender");
    EXPECT_EQ(alerts->requests()[1].message,
              "Restore To Factory Default Values:\nCutter Offset Value is: [-14]\r  Page Offset Value is: [2]");
    EXPECT_EQ(text(sheet, "ibCutterOffset"), "-14") << "nothing read back without a driver";
}

} // namespace
