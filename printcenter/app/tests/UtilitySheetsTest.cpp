// The printer utility sheets on Qt's offscreen platform, opened from the main window's Utility item by printer
// type: the printer's information text, the firmware tab refused (Olmec), run through the driver's own firmware
// operation (CHC-S2145) or proposing the firmware folder (Sony), and the Sony expert actions refused on a driver
// that has no such operations.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterMainWindow.h"
#include "printcenter/app/tests/AppTestSupport.h"

#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/QtPanels.h"
#include "platform/testing/ScriptedAlerts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

class UtilitySheets : public pctest::AppWorld {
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
    }
    void TearDown() override {
        if (fSheet)
            if (auto* cancel = fSheet->findChild<QPushButton*>("cancelButton"))
                cancel->click();
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        fWindow->setDelegate(nullptr);
        if (fDelegate)
            pctest::WaitFor([&] { return fDelegate->backgroundThreadCount() == 0; });
        fDelegate.reset();
        fWindow.reset();
        AppWorld::TearDown();
    }
    // A printer of the type, and its sheet opened from the Utility item.
    QWidget* open(short type, const char* sheetName) {
        fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("One"), type));
        fWindow->printerTable().selectRowIndexes({0}, false);
        fDelegate->printerInfo();
        fSheet = fWindow->sheetWindow()->findChild<QWidget*>(sheetName);
        return fSheet;
    }
    QTabWidget* tabs() const { return fSheet->findChild<QTabWidget*>("ibTabView"); }
    std::string text(const char* field) const { return fSheet->findChild<QLineEdit*>(field)->text().toStdString(); }
    PrinterQueue& queue() { return *fDelegate->getPrinterQueueList()[0]; }

    std::shared_ptr<PrintCenterMainWindow> fWindow;
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    QPointer<QWidget> fSheet;
};

TEST_F(UtilitySheets, TheOlmecSheetShowsThePrinterInfoAndRefusesTheFirmwareTab) {
    ASSERT_NE(open(80, "OlmecUtilityDialog"), nullptr);
    EXPECT_EQ(fSheet->windowTitle().toStdString(), "Simulated One Utility Window");
    EXPECT_EQ(fSheet->findChild<QPlainTextEdit*>("ibProductInfo")->toPlainText().toStdString(),
              QString::fromStdString(queue().getPrinterInfo()).replace('\r', '\n').toStdString());
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Tab Currently NOT Supported!\n<This Tab Cannot Be Selected!>");
    alerts->clear();
    fSheet->findChild<QPushButton*>("updateFirmwareButton")->click();
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "This Action is NOT Available");
}

TEST_F(UtilitySheets, TheShinko2145FirmwareTabRunsTheDriversFirmwareOperation) {
    ASSERT_NE(open(63, "Shinko2145UtilityDialog"), nullptr);
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(pctest::WaitFor(
        [&] { return queue().getErrorLog().find("SimulatedPrinter::UploadFirmware") != std::string::npos; }));
    ASSERT_GE(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests().back().message, "This Tab Is NOT Supported by the GenericUtilityController!\n<Must "
                                                 "be implemented by the sub printer class!>");
}

TEST_F(UtilitySheets, TheSonySheetProposesTheFirmwareFolderAndRefusesExpertActionsWithoutUSBOperations) {
    ASSERT_NE(open(1, "SonyUtilityDialog"), nullptr);
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(text("ibUpdateFirmwarePath"),
              (spoolFolder() / "Firmware Folder").string() +
                  "/\nVUPmmmmm_V???.noExtension\nmmmmm = Printer Model (eg. [DR150] for Sony UP-DR150)\n??? = New "
                  "Firmware Version (eg. [V114] for Sony UP-DR150)");
    EXPECT_EQ(text("ibNewFirmwareVersion"), "<Unknown or Invalid Firmware File For This Printer>");
    EXPECT_EQ(alerts->count(), 0u);
    // A Sony driver without the USB operations (the SCSI types): the expert tab's read is refused, nothing stored.
    tabs()->setCurrentIndex(2);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message,
              "This Action is NOT Available\nThe operation is not available for this printer.");
    EXPECT_FALSE(cocoa::NSUserDefaults::standardUserDefaults().objectForKey("sonyGrayA").has_value());
}

} // namespace
