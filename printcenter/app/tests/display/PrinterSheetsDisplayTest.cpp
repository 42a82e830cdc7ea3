// The printer sheets on a real X display (Xvfb), opened as the operator opens them: a click on the printer's row,
// on the toolbar's Stop, then on its Utility item (xdotool). Each sheet of its printer type shows over the main window,
// and a screenshot of each goes to the test's output folder for a person to look at; its Cancel button ends it. Skips
// where Xvfb or xdotool is missing.
#include "cmake/TestPaths.h"
#include "printcenter/app/PrintCenterToolbar.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/drivers/kodak/tests/Kodak8800PrinterModel.h"

#include "platform/appkit/windows/NSWindow.h"
#include "platform/appkit/windows/QtObjects.h"
#include "platform/cocoa/NSBundle.h"
#include "platform/qt/testsupport/DisplayFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <chrono>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;

// The run loop (and with it the display) served while xdotool runs, as WaitFor serves it.
const displaytest::Driver kDriver(
    [] {
        cocoa::NSRunLoop::mainRunLoop().runOnePass(0);
        CurrentClock().sleepTicks(1);
    },
    std::chrono::steady_clock::duration::zero());

struct SheetCase {
    const char* name;
    short type;            // the simulated printer's type; 33 is the Kodak 9810 on the USB bus
    const char* missing;   // a description removed from the bundle first, or null
    const char* sheet;     // the description the sheet shows
    const char* firstText; // a field of the sheet and what it shows, or null
    const char* expected;
    bool firmwareTab = false; // the firmware tab is offered: its path and its naming instructions are looked at
};

void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class PrinterSheetsDisplayTest : public displaytest::DisplayTestOn<pctest::SheetWorld>,
                                 public testing::WithParamInterface<SheetCase> {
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
        DisplayTest::TearDown();
        cocoa::NSRunLoop::mainRunLoop().setEventPump(nullptr);
    }

    bool ClickOn(QWidget* widget, QPoint local) {
        return kDriver.RunXdotool(displaytest::ClickAt(widget->mapToGlobal(local)));
    }
    static bool Screenshot(const std::string& name) { return displaytest::SaveScreenshot(kOutput / name); }
    void plugInKodak() {
        auto printer = std::make_shared<rtpmodel::RtpPrinter>();
        SimulatedUSBPrinter::Identity identity;
        identity.product = "KODAK Photo Printer 8800";
        identity.vendor = 0x040A;
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        unit->setResponder([printer](const usbrig::Bytes& w) { return printer->respond(w); });
        fBus->plugIn(unit);
        ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    }
};

TEST_P(PrinterSheetsDisplayTest, TheSheetOfThePrinterTypeOpensFromTheUtilityItem) {
    const SheetCase& c = GetParam();
    if (c.missing != nullptr)
        fs::remove(cocoa::BundleResourcesFolder() / (std::string(c.missing) + ".ui"));
    if (c.type == 33)
        plugInKodak();
    else
        fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("Unit"), c.type));
    fMainWindow->setupToolbar();
    fMainWindow->makeKeyAndOrderFront();
    QWidget* main = cocoa::QtWidget(fMainWindow->window().object());
    ASSERT_TRUE(WaitFor([&] { return main->isVisible(); }, 60));
    WaitFor([] { return false; }, 1.0); // let the window be drawn

    // The operator clicks the printer's row, then Utility.
    QTableView* table = cocoa::QtObjectAs<QTableView>(fMainWindow->printerTable().object());
    ASSERT_TRUE(WaitFor([&] { return table->model()->rowCount() == 1; }, 60));
    const QRect row = table->visualRect(table->model()->index(0, 0));
    ASSERT_TRUE(ClickOn(table->viewport(), row.center()));
    ASSERT_TRUE(WaitFor([&] { return fMainWindow->printerTable().selectedRow() == 0; }, 60));
    // Utility is offered for a stopped queue: the operator stops it first.
    QWidget* stop = cocoa::QtWidget(fMainWindow->toolbar()->widgetForItem(StopToolbarItemIdentifier));
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([&] { return stop->isEnabled(); }, 60));
    ASSERT_TRUE(ClickOn(stop, stop->rect().center()));
    ASSERT_TRUE(WaitFor([&] { return !queue().isThreadRunning(); }, 60));
    QWidget* utility = cocoa::QtWidget(fMainWindow->toolbar()->widgetForItem(PrinterInfoToolbarItemIdentifier));
    ASSERT_NE(utility, nullptr);
    ASSERT_TRUE(WaitFor([&] { return utility->isEnabled(); }, 60));
    ASSERT_TRUE(ClickOn(utility, utility->rect().center()));
    ASSERT_TRUE(WaitFor([&] { return shownSheet() != nullptr; }, 60)) << "no sheet for type " << c.type;
    QWidget* sheet = shownSheet();
    EXPECT_EQ(sheet->objectName().toStdString(), c.sheet);
    if (c.firstText != nullptr) {
        EXPECT_EQ(text(sheet, c.firstText), c.expected);
    }
    WaitFor([] { return false; }, 1.0); // let the sheet be drawn
    EXPECT_TRUE(Screenshot(std::string(c.name) + "-sheet.png"));

    if (c.firmwareTab) {
        // The firmware tab, chosen with the mouse: the path's one-line field shows the folder, the instructions
        // for naming the file have lines of their own below it.
        auto* tabs = sheet->findChild<QTabWidget*>("ibTabView");
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        ASSERT_TRUE(ClickOn(bar, bar->tabRect(1).center()));
        ASSERT_TRUE(WaitFor([&] { return tabs->currentIndex() == 1; }, 60));
        auto* path = sheet->findChild<QLineEdit*>("ibUpdateFirmwarePath");
        auto* instructions = sheet->findChild<QPlainTextEdit*>("ibFirmwareInstructions");
        ASSERT_TRUE(path != nullptr && instructions != nullptr);
        ASSERT_TRUE(WaitFor([&] { return !path->text().isEmpty(); }, 60));
        EXPECT_FALSE(path->text().contains(QLatin1Char('\n'))) << path->text().toStdString();
        EXPECT_TRUE(path->text().endsWith(QStringLiteral("Firmware Folder/"))) << path->text().toStdString();
        EXPECT_EQ(instructions->toPlainText().count(QLatin1Char('\n')), 2) << instructions->toPlainText().toStdString();
        EXPECT_TRUE(instructions->isVisible());
        WaitFor([] { return false; }, 0.5);
        EXPECT_TRUE(Screenshot(std::string(c.name) + "-firmware-tab.png"));
    }

    QPointer<QWidget> shown = sheet;
    QWidget* cancel = sheet->findChild<QPushButton*>("cancelButton");
    ASSERT_TRUE(ClickOn(cancel, cancel->rect().center()));
    EXPECT_TRUE(WaitFor([&] { return shown.isNull() || !shown->isVisible(); }, 60)) << "Cancel ends the sheet";
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrinterSheetsDisplayTest,
    testing::Values(SheetCase{"kodak9810-settings", 33, nullptr, "PrinterSettingsDialog", "ibSerialNumber", "PRN-42"},
                    SheetCase{"sony-utility", 6, nullptr, "SonyUtilityDialog", "ibPrinterName", "Simulated Unit", true},
                    SheetCase{"olmec-utility", 80, nullptr, "OlmecUtilityDialog", "ibPrinterName", "Simulated Unit"},
                    SheetCase{"shinko2145-utility", 63, nullptr, "Shinko2145UtilityDialog", "ibPrinterName",
                              "Simulated Unit"},
                    SheetCase{"generic-utility", 81, "OlmecUtilityDialog", "GenericUtilityDialog", "ibPrinterName",
                              "Simulated Unit"}),
    [](const testing::TestParamInfo<SheetCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
