// The Sony utility sheet over a UP-DR100 on the simulated SCSI bus with the driver the printer list makes for it:
// the USB-only expert controls are disabled, and a sound firmware file goes to the printer over SCSI with the queue
// stopped meanwhile.
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/SCSITaskDevice.h"
#include "printcenter/drivers/sony/SonyScsiPrinter.h"

#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/SimulatedSCSITarget.h"

#include <QLabel>

#include <gtest/gtest.h>

extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;
using Reply = SimulatedSCSITarget::Reply;

// A Sony firmware file without the signature (checked by its size and checksum alone).
std::string FirmwareFile(std::size_t bodyLength) {
    std::string file(128 + bodyLength, '\0');
    unsigned sum = 0;
    for (std::size_t i = 0; i < bodyLength; ++i) {
        file[128 + i] = char(i * 7 + 3);
        sum += static_cast<unsigned char>(file[128 + i]);
    }
    const unsigned word = (0x10000 - (sum & 0xFFFF)) & 0xFFFF;
    for (int i = 0; i < 4; ++i)
        file[std::size_t(26 + i)] = char((bodyLength >> (24 - 8 * i)) & 0xFF);
    file[30] = char(word >> 8);
    file[31] = char(word & 0xFF);
    return file;
}

class SonyScsiSheet : public pctest::SheetWorld {
protected:
    static void SetUpTestSuite() { pctest::UseOffscreenQt(); }
    void prepareSettings() override { setDefault("deviceTimeOut", 2); }

    QWidget* openScsiSony() {
        fTarget = std::make_shared<SimulatedSCSITarget>(SimulatedSCSITarget::Identity{"SONY", "UP-DR100", "2.26", 2});
        fTarget->setResponder([](const SimulatedSCSITarget::Command& c) {
            if (c.cdb[0] == 0x01) // a ready UP-DR100 with a 4x6 roll
                return Reply::Good({13, 0, 0, 0, 0, 0, 0, 0, 1, 0x20, 0x07, 0x34, 0x04, 0xD8});
            if (c.cdb[0] == 0x03) {
                std::vector<UInt8> sense = Reply::Sense(0, 0, 0);
                sense.resize(19, 0);
                return Reply::Good(sense);
            }
            return Reply::Good();
        });
        std::unique_ptr<AbstractPrinter> driver = MakePrinterDriver(PrinterDriverClass::SonyScsiPrinter, "UP-DR100",
                                                                    new SCSITaskDevice(fTarget->makeService()));
        EXPECT_NE(dynamic_cast<SonyScsiPrinter*>(driver.get()), nullptr) << "the list makes the Sony SCSI driver";
        driver->MatchPrinterDevice();
        fDelegate->printerAdded(std::move(driver));
        return fSheet = openSheet();
    }
    bool sent(UInt8 op) const {
        const std::vector<UInt8> ops = fTarget->opcodes();
        return std::find(ops.begin(), ops.end(), op) != ops.end();
    }
    QTabWidget* tabs() const { return fSheet->findChild<QTabWidget*>("ibTabView"); }

    std::shared_ptr<SimulatedSCSITarget> fTarget;
    QPointer<QWidget> fSheet;
};

TEST_F(SonyScsiSheet, TheExpertControlsAreOffAndFirmwareGoesOutOverScsi) {
    ASSERT_NE(openScsiSony(), nullptr);
    EXPECT_EQ(fSheet->objectName(), "SonyUtilityDialog");
    EXPECT_EQ(queue().getMyPrinter()->GetPrinterType(), 24);
    ScopedScriptedAlerts alerts;
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    for (const char* button : {"sonyUtilButtonA", "sonyUtilButtonB", "sonyUtilButtonC", "sonyUtilButtonD",
                               "sonyUtilButtonE", "sonyUtilButtonF"})
        EXPECT_FALSE(fSheet->findChild<QPushButton*>(button)->isEnabled()) << button;
    EXPECT_EQ(fSheet->findChild<QLabel*>("expertNote")->text().toStdString(),
              "The operation is not available for this printer.");
    // A sound file goes to the driver, the queue stopped meanwhile, and reaches the printer as the two upload
    // commands.
    const fs::path file = spoolFolder() / "VUPDR100_V226";
    pctest::WriteFile(file, FirmwareFile(300));
    auto* path = fSheet->findChild<QLineEdit*>("ibUpdateFirmwarePath");
    path->setText(QString::fromStdString(file.string()));
    Q_EMIT path->editingFinished();
    alerts->clear();
    alerts->answer(2); // "Upload Firmware"
    click(fSheet, "updateFirmwareButton");
    ASSERT_TRUE(WaitFor([&] { return alerts->count() == 2u; }));
    EXPECT_EQ(alerts->requests()[1].message.rfind("Firmware Uploaded Successfully...", 0), 0u)
        << alerts->requests()[1].message;
    EXPECT_TRUE(sent(0xF8));
    EXPECT_TRUE(sent(0xF9));
    EXPECT_TRUE(WaitFor([&] { return queue().isThreadRunning() && !queue().isThreadHalting(); }));
}

} // namespace
