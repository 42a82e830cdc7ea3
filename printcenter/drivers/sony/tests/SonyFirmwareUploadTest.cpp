// The Sony firmware upload through a UP-DR150 on the simulated Sony printer: an image is checked by size, model and
// checksum before anything is sent, the two upload commands carry the header and the body as written out here, only
// a file the operator confirmed is sent, and a failed upload answers failure.
#include "printcenter/drivers/sony/SonyFirmware.h"
#include "printcenter/drivers/sony/SonyUSBModels.h"

#include "platform/appkit/NSOpenPanel.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/drivers/sony/tests/SonyPrinterModel.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

namespace {

using namespace usbrig;
namespace fs = std::filesystem;

// A firmware image of the UP-DR150 (model code 21): the header states the body's length and carries the
// complement of the body's 16-bit sum at bytes 30-31.
Bytes Image(std::size_t bodyLength, int model = 21) {
    return sonytest::FirmwareImage(bodyLength, model, 1, 20);
}

const Bytes kRequestSense = B({0x1B, 0x03, 0, 0, 0, 19, 0});
const Bytes kStatus = B({0x1B, 0xE0, 0, 0, 0, 15, 0});
Bytes Uploaded(const Bytes& image) {
    const std::size_t body = image.size() - 128;
    return kRequestSense + B({0x1B, 0xF8, 0, 0, 0, 128, 0}) + Bytes(image.begin(), image.begin() + 128) +
           B({0x1B, 0xF9, 0, 0, 0, 0}) + BE32(body) + B({0}) + Bytes(image.begin() + 128, image.end());
}

struct ChosenFile : cocoa::NSOpenPanelPresenter {
    std::optional<std::string> path;
    int shown = 0;
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest&) override {
        ++shown;
        return path;
    }
};

class SonyFirmwareUpload : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        setDefault("deviceTimeOut", 1);
        setDefault("spool folder", (fRoot / "spool").string());
        fs::create_directories(fRoot / "spool" / "Firmware Folder");
        fPanel = std::make_shared<ChosenFile>();
        fPrevious = cocoa::SetOpenPanelPresenter(fPanel);
    }
    void TearDown() override {
        cocoa::SetOpenPanelPresenter(fPrevious);
        PrintCenterWorld::TearDown();
    }
    // A UP-DR150 over a simulated printer that answers from its state from the first command on.
    struct DR150 {
        pctest::RecordingOwner owner;
        std::shared_ptr<sonytest::SonyState> state = std::make_shared<sonytest::SonyState>();
        std::shared_ptr<SimulatedUSBPrinter> unit;
        std::unique_ptr<SonyUSB_UPDR150Printer> driver;
        std::size_t mark = 0;
        DR150() {
            state->product = "UP-DR150";
            SimulatedUSBPrinter::Identity identity;
            identity.product = "UP-DR150";
            unit = std::make_shared<SimulatedUSBPrinter>(identity);
            unit->setResponder([s = state](const Bytes& w) { return sonytest::Answer(*s, w); });
            std::unique_ptr<USBDevice> device = USBDevice::USBFindInterfaces(unit->makeDeviceInterface());
            driver = std::make_unique<SonyUSB_UPDR150Printer>("UP-DR150", device.release());
            driver->fUSBSpeed = kUSBDeviceSpeedHigh;
            driver->SetOwner(&owner);
            driver->MatchPrinterDevice();
            mark = unit->written().size();
        }
        ~DR150() { driver.reset(); }
        bool logged(const std::string& text) const { return owner.hasError(text + "\r"); }
        // What was written after construction (which asks the printer's inquiries).
        Bytes written() const {
            const Bytes all = unit->written();
            return Bytes(all.begin() + long(std::min(mark, all.size())), all.end());
        }
    };
    fs::path firmwareFile(const Bytes& image) {
        const fs::path path = fRoot / "spool" / "Firmware Folder" / "VUPDR150_V120";
        pctest::WriteFile(path, std::string(image.begin(), image.end()));
        return path;
    }
    ScopedVirtualClock fClock; // the drivers' pauses pass at once
    std::shared_ptr<ChosenFile> fPanel;
    std::shared_ptr<cocoa::NSOpenPanelPresenter> fPrevious;
};

TEST_F(SonyFirmwareUpload, AnImageIsCheckedBeforeAnythingIsSent) {
    const Bytes good = Image(40);
    struct Case {
        const char* what;
        Bytes image;
        const char* line;
    };
    Bytes longer = good;
    longer.push_back(0);
    Bytes badSum = good;
    badSum[130] ^= 1;
    const Case cases[] = {
        {"one byte longer", longer, "Inside SonyUSBPrinter::UploadFirmware => Firmware File Size Is Inconsistent!!!"},
        {"shorter than a header", Bytes(100, 0),
         "Inside SonyUSBPrinter::UploadFirmware => Firmware File Size Is Inconsistent!!!"},
        {"checksum", badSum, "Inside SonyUSBPrinter::UploadFirmware => Firmware file data may be corrupted!!!!"},
        {"another model", Image(40, 3),
         "Inside SonyUSBPrinter::UploadFirmware => the firmware is not for this printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DR150 rig;
        Bytes image = c.image;
        EXPECT_EQ(rig.driver->UploadFirmwareNew(image.data(), image.size()), -1);
        EXPECT_TRUE(rig.logged(c.line));
        EXPECT_TRUE(rig.written().empty());
    }
    DR150 rig;
    EXPECT_EQ(rig.driver->UploadFirmwareNew(nullptr, 0), -1);
}

TEST_F(SonyFirmwareUpload, TheChecksumComplement) {
    // A body summing to 0x1234 needs 0xEDCC.
    Bytes image(128 + 19, 0xFF);
    std::fill(image.begin(), image.begin() + 128, 0);
    image[29] = 19;
    image[128 + 18] = 0x46; // 18 × 0xFF + 0x46 = 0x1234
    image[30] = 0xED;
    image[31] = 0xCC;
    EXPECT_EQ(sony::CheckFirmwareImage(image.data(), image.size()), sony::FirmwareImage::Good);
    image[31] = 0xCD;
    EXPECT_EQ(sony::CheckFirmwareImage(image.data(), image.size()), sony::FirmwareImage::ChecksumNotZero);
}

TEST_F(SonyFirmwareUpload, ACheckedImageGoesOutInTwoCommands) {
    DR150 rig;
    Bytes image = Image(300);
    EXPECT_EQ(rig.driver->UploadFirmwareNew(image.data(), image.size()), 0);
    EXPECT_EQ(rig.written(), Uploaded(image));
    EXPECT_TRUE(rig.logged("SonyUSBPrinter::UploadFirmware ==> SUCCESS - REBOOT PRINTER Please"));
    // A refused command stops the upload and is its result.
    for (int op : {0xF8, 0xF9}) {
        SCOPED_TRACE(op);
        DR150 refusing;
        refusing.unit->stallWritesWhere([op](const Bytes& w) { return w.size() >= 2 && w[1] == op; });
        EXPECT_NE(refusing.driver->UploadFirmwareNew(image.data(), image.size()), 0);
        EXPECT_TRUE(refusing.logged(
            op == 0xF8 ? "SonyUSBPrinter::UploadFirmware ==> Unable to complete VersionUploadInfo command"
                       : "SonyUSBPrinter::UploadFirmware ==> FAILED - NEED TO TRY AGAIN"));
    }
}

TEST_F(SonyFirmwareUpload, TheOperatorsDialogue) {
    const Bytes image = Image(64);
    const fs::path file = firmwareFile(image);
    {
        // The file found is confirmed, then the upload: sent, and the success told.
        DR150 rig;
        fAlerts->answer({1, 1, 1});
        EXPECT_EQ(rig.driver->UploadFirmware(), 0);
        EXPECT_EQ(rig.written(), kStatus + Uploaded(image));
        ASSERT_EQ(fAlerts->count(), 3u);
        EXPECT_NE(fAlerts->requests()[0].message.find("Please Confirm Firmware Versions!"), std::string::npos);
        EXPECT_NE(fAlerts->requests()[0].message.find("NEW Version: [1.20] <== After Update..."), std::string::npos);
        EXPECT_NE(fAlerts->requests()[2].message.find("Firmware Uploaded Successfully..."), std::string::npos);
        fAlerts->clear();
    }
    {
        // "Change...", then the panel cancelled: nothing sent, -3.
        DR150 rig;
        fAlerts->answer({2});
        EXPECT_EQ(rig.driver->UploadFirmware(), -3);
        EXPECT_EQ(fPanel->shown, 1);
        EXPECT_EQ(rig.written(), kStatus);
        fAlerts->clear();
    }
    {
        // "Not Now" at the last question: nothing sent.
        DR150 rig;
        fAlerts->answer({1, 2});
        EXPECT_EQ(rig.driver->UploadFirmware(), -3);
        EXPECT_EQ(rig.written(), kStatus);
        fAlerts->clear();
    }
    {
        // A failed upload answers failure and tells the operator.
        DR150 rig;
        rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() >= 2 && w[1] == 0xF9; });
        fAlerts->answer({1, 1, 1});
        EXPECT_NE(rig.driver->UploadFirmware(), 0);
        ASSERT_EQ(fAlerts->count(), 3u);
        EXPECT_NE(fAlerts->requests()[2].message.find("Firmware Did NOT Upload Successfully..."), std::string::npos);
        fAlerts->clear();
    }
    {
        // A printer that is printing refuses with the busy alert and -1.
        DR150 rig;
        rig.state->state = 0x80;
        EXPECT_EQ(rig.driver->UploadFirmware(), -1);
        ASSERT_EQ(fAlerts->count(), 1u);
        EXPECT_NE(fAlerts->requests()[0].message.find("Printer Is Busy Printing, Not Ready, or Offline"),
                  std::string::npos);
        EXPECT_EQ(rig.written(), kStatus);
        fAlerts->clear();
    }
    {
        // A chosen file that is not for this printer is never sent.
        fs::remove(file);
        const fs::path other = fRoot / "spool" / "Firmware Folder" / "other";
        const Bytes wrong = Image(64, 3);
        pctest::WriteFile(other, std::string(wrong.begin(), wrong.end()));
        fPanel->path = other.string();
        DR150 rig;
        fAlerts->answer({1});
        EXPECT_EQ(rig.driver->UploadFirmware(), -3);
        ASSERT_EQ(fAlerts->count(), 1u);
        EXPECT_NE(fAlerts->requests()[0].message.find("Selected Firmware File is Not Valid!"), std::string::npos);
        EXPECT_EQ(rig.written(), kStatus);
    }
}

} // namespace
