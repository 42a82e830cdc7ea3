// The printer utility sheets on Qt's offscreen platform, opened from the main window's Utility item by printer
// type: the printer's information text, the firmware tab refused (Olmec), run through the driver's own firmware
// operation (CHC-S2145) or proposing the firmware folder (Sony); the Sony expert tab on a Sony USB printer and its
// controls disabled on a driver without those operations; a firmware file that fails its checks refused before
// anything is sent; and the generic layout with the Sony behaviour when the Sony description is missing.
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/drivers/sony/tests/SonyPrinterModel.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/testing/ScriptedAlerts.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <mutex>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;
using usbrig::Bytes;

const std::string kSonyInstructions = "\nVUPmmmmm_V???.noExtension\nmmmmm = Printer Model (eg. [DR150] for Sony "
                                      "UP-DR150)\n??? = New Firmware Version (eg. [V114] for Sony UP-DR150)";

// A Sony firmware file: the 128-byte header (image length at 26, checksum word at 30) and the image.
std::string FirmwareFile(std::size_t imageLength, bool goodChecksum) {
    std::string file(128 + imageLength, '\0');
    for (std::size_t i = 0; i < imageLength; ++i)
        file[128 + i] = char(i * 7 + 3);
    unsigned sum = 0;
    for (std::size_t i = 128; i < file.size(); ++i)
        sum += static_cast<unsigned char>(file[i]);
    const unsigned word = (0x10000 - (sum & 0xFFFF) + (goodChecksum ? 0 : 1)) & 0xFFFF;
    for (int i = 0; i < 4; ++i)
        file[std::size_t(26 + i)] = char((imageLength >> (24 - 8 * i)) & 0xFF);
    file[30] = char(word >> 8);
    file[31] = char(word & 0xFF);
    return file;
}

class UtilitySheets : public pctest::SheetWorld {
protected:
    static void SetUpTestSuite() { pctest::UseOffscreenQt(); }
    void prepareSettings() override { setDefault("deviceTimeOut", 2); }

    // A simulated printer of the type (no USB operations), and its sheet opened from the Utility item.
    QWidget* open(short type) {
        fDelegate->printerAdded(std::make_unique<SimulatedPrinter>(makeUnit("One"), type));
        return fSheet = openSheet();
    }
    // A UP-DR150 on the simulated USB bus with its Sony driver, and its sheet.
    QWidget* openUSBSony() {
        SimulatedUSBPrinter::Identity identity;
        identity.product = "UP-DR150";
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        fState->product = identity.product;
        unit->setResponder([this](const Bytes& w) {
            std::lock_guard lock(fStateLock);
            return sonytest::Answer(*fState, w);
        });
        fBus->plugIn(unit);
        EXPECT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
        return fSheet = openSheet();
    }
    std::size_t writes() {
        std::lock_guard lock(fStateLock);
        return fState->writeSizes.size();
    }
    QTabWidget* tabs() const { return fSheet->findChild<QTabWidget*>("ibTabView"); }
    std::string text(const char* field) const { return SheetWorld::text(fSheet, field); }
    std::string instructions() const {
        return fSheet->findChild<QPlainTextEdit*>("ibFirmwareInstructions")->toPlainText().toStdString();
    }
    bool enabled(const char* button) const { return fSheet->findChild<QPushButton*>(button)->isEnabled(); }
    void setPath(const fs::path& file) {
        auto* path = fSheet->findChild<QLineEdit*>("ibUpdateFirmwarePath");
        path->setText(QString::fromStdString(file.string()));
        Q_EMIT path->editingFinished();
    }

    QPointer<QWidget> fSheet;
    std::mutex fStateLock;
    std::shared_ptr<sonytest::SonyState> fState = std::make_shared<sonytest::SonyState>();
};

TEST_F(UtilitySheets, TheOlmecSheetShowsThePrinterInfoAndRefusesTheFirmwareTab) {
    ASSERT_NE(open(80), nullptr);
    EXPECT_EQ(fSheet->objectName(), "OlmecUtilityDialog");
    EXPECT_EQ(fSheet->windowTitle().toStdString(), "Simulated One Utility Window");
    EXPECT_EQ(fSheet->findChild<QPlainTextEdit*>("ibProductInfo")->toPlainText().toStdString(),
              QString::fromStdString(queue().getPrinterInfo()).replace('\r', '\n').toStdString());
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "Tab Currently NOT Supported!\n<This Tab Cannot Be Selected!>");
    alerts->clear();
    click(fSheet, "updateFirmwareButton");
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message, "This Action is NOT Available");
}

TEST_F(UtilitySheets, TheShinko2145FirmwareTabRunsTheDriversFirmwareOperationWithTheQueueStopped) {
    ASSERT_NE(open(63), nullptr);
    EXPECT_EQ(fSheet->objectName(), "Shinko2145UtilityDialog");
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(queue().isThreadHalting()) << "the firmware operation runs with the queue stopped";
    ASSERT_TRUE(WaitFor([&] { return alerts->count() >= 1u; }));
    EXPECT_NE(queue().getErrorLog().find("SimulatedPrinter::UploadFirmware"), std::string::npos);
    EXPECT_EQ(alerts->requests().back().message, "This Tab Is NOT Supported by the GenericUtilityController!\n<Must "
                                                 "be implemented by the sub printer class!>");
    EXPECT_TRUE(WaitFor([&] { return queue().isThreadRunning() && !queue().isThreadHalting(); }));
}

// A Sony type whose driver has no USB operations (the SCSI types 1 and 24): the expert controls are disabled, and
// what would reach them says the operation is not available.
TEST_F(UtilitySheets, TheSonySheetOnADriverWithoutUSBOperationsDisablesTheExpertControls) {
    ASSERT_NE(open(1), nullptr);
    EXPECT_EQ(fSheet->objectName(), "SonyUtilityDialog");
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // The folder in the path's field, the instructions for naming the file on lines of their own below it.
    EXPECT_EQ(text("ibUpdateFirmwarePath"), (spoolFolder() / "Firmware Folder").string() + "/");
    EXPECT_EQ(instructions(), kSonyInstructions.substr(1));
    EXPECT_EQ(text("ibNewFirmwareVersion"), "<Unknown or Invalid Firmware File For This Printer>");
    EXPECT_EQ(alerts->count(), 0u);
    for (const char* button : {"sonyUtilButtonA", "sonyUtilButtonB", "sonyUtilButtonC", "sonyUtilButtonD",
                               "sonyUtilButtonE", "sonyUtilButtonF"})
        EXPECT_FALSE(enabled(button)) << button;
    EXPECT_EQ(fSheet->findChild<QLabel*>("expertNote")->text().toStdString(),
              "The operation is not available for this printer.");
    tabs()->setCurrentIndex(2);
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message,
              "This Action is NOT Available\nThe operation is not available for this printer.");
    EXPECT_FALSE(cocoa::NSUserDefaults::standardUserDefaults().objectForKey("sonyGrayA").has_value());
    // Its driver cannot update firmware: the upload says so before asking anything.
    alerts->clear();
    const fs::path file = spoolFolder() / "VUPD70A";
    pctest::WriteFile(file, FirmwareFile(64, true));
    setPath(file);
    click(fSheet, "updateFirmwareButton");
    ASSERT_EQ(alerts->count(), 1u);
    EXPECT_EQ(alerts->requests()[0].message,
              "This Action is NOT Available\nThe operation is not available for this printer.");
}

TEST_F(UtilitySheets, TheSonyExpertTabStoresThePrintersGrayValuesCappedAt88) {
    fState->grayPage = {2, 2, 0, 3, 120, 30, 0};
    ASSERT_NE(openUSBSony(), nullptr);
    EXPECT_TRUE(enabled("sonyUtilButtonA"));
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(2);
    EXPECT_EQ(alerts->count(), 0u);
    cocoa::NSUserDefaults& defaults = cocoa::NSUserDefaults::standardUserDefaults();
    ASSERT_TRUE(defaults.objectForKey("sonyGrayA").has_value());
    EXPECT_EQ(defaults.objectForKey("sonyGrayA")->integer(), 88);
    EXPECT_EQ(defaults.objectForKey("sonyGrayB")->integer(), 30);
}

TEST_F(UtilitySheets, ASonyFirmwareFileFailingItsLengthOrChecksumIsRefusedBeforeAnythingIsSent) {
    ASSERT_NE(openUSBSony(), nullptr);
    tabs()->setCurrentIndex(1);
    ScopedScriptedAlerts alerts;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string shortFile = FirmwareFile(64, true);
    shortFile.pop_back();
    for (const Case& c : {Case{"bad checksum", FirmwareFile(64, false)}, Case{"short", shortFile}}) {
        alerts->clear();
        alerts->answer(2); // "Upload Firmware"
        const fs::path file = spoolFolder() / "VUPDR150_V120";
        pctest::WriteFile(file, c.bytes);
        setPath(file);
        const std::size_t before = writes();
        click(fSheet, "updateFirmwareButton");
        ASSERT_EQ(alerts->count(), 2u) << c.name;
        EXPECT_EQ(alerts->requests()[1].message.rfind("Invalid Firmware File or Transfer Corrupted:\nThe file's "
                                                      "length or checksum does not match its header; nothing was "
                                                      "sent to the printer.",
                                                      0),
                  0u)
            << c.name;
        EXPECT_EQ(writes(), before) << c.name;
        EXPECT_FALSE(queue().isThreadHalting()) << c.name;
    }
    // A sound file goes to the driver on the operation's thread, the queue stopped meanwhile; the driver's answer
    // decides what the operator hears.
    alerts->clear();
    alerts->answer(2);
    pctest::WriteFile(spoolFolder() / "VUPDR150_V120", FirmwareFile(64, true));
    const std::size_t before = writes();
    click(fSheet, "updateFirmwareButton");
    EXPECT_TRUE(queue().isThreadHalting());
    ASSERT_TRUE(WaitFor([&] { return alerts->count() == 2u; }));
    EXPECT_EQ(alerts->requests()[1].message, "Firmware Uploaded Successfully...\nPlease Click on the [Close] Button "
                                             "and\rFollow Instructions on Printer's LCD Panel...");
    EXPECT_GT(writes(), before) << "the firmware went to the printer";
    EXPECT_TRUE(WaitFor([&] { return queue().isThreadRunning() && !queue().isThreadHalting(); }));
}

TEST_F(UtilitySheets, WithoutTheSonyDescriptionASonyGetsTheGenericLayoutWithTheSonyBehaviour) {
    fs::remove(cocoa::BundleResourcesFolder() / "SonyUtilityDialog.ui");
    ScopedScriptedAlerts alerts;
    ASSERT_NE(open(6), nullptr);
    EXPECT_EQ(fSheet->objectName(), "GenericUtilityDialog");
    ASSERT_EQ(alerts->count(), 2u);
    EXPECT_EQ(alerts->requests()[0].message, "Unable to Find The Required Nib File:\nSonyUtilityDialog.nib");
    EXPECT_EQ(alerts->requests()[1].message.rfind("Using the Default GenericUtilityDialog.nib:\n", 0), 0u);
    alerts->clear();
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1) << "the Sony sheet allows its firmware tab";
    // The folder in the path's field, the instructions for naming the file on lines of their own below it.
    EXPECT_EQ(text("ibUpdateFirmwarePath"), (spoolFolder() / "Firmware Folder").string() + "/");
    EXPECT_EQ(instructions(), kSonyInstructions.substr(1));
    EXPECT_EQ(alerts->count(), 0u);
}

} // namespace
