// USB printers coming and going while the print center runs: a simulated printer plugged in gets a queue and
// prints; pulled out in the middle of a job, the job ends in "Jobs Not Printed" and its queue goes.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/Exception.h"
#include "printcenter/core/devices/USBDevice.h"

#include "platform/testing/SimulatedUSBPrinter.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;

// A driver that sends the page image over the bulk pipe in small parts: it stands for the real drivers of the
// tests, which are not in this folder.
class BulkPagePrinter : public AbstractPrinter {
public:
    // MatchPrinterDevice passes this to SetPrinterType, and the first test reads the same number
    // back as the queue's getPrinterID().
    static constexpr short kType = 6; // the jobs of printer index 9

    using AbstractPrinter::AbstractPrinter;

    short InitializePrinter(tPrintInfoStruct*) override { return 0; }
    // Sends dataSize bytes of the image in order. The small parts give a removal a place to strike
    // in mid-page; a write that throws ends the loop, so no later part goes out and the job gets
    // -102 instead of 0.
    short SendJobToPrinter(unsigned char* image, tPrintInfoStruct* header) override {
        // The cast is unchecked: it holds because the fixture's list is fed from USBDevice's
        // listener alone.
        auto* device = static_cast<USBDevice*>(fDevice);
        try {
            // The last part is cut to what is left, so nothing past the image is read: 10 bytes
            // would go as 4, 4 and 2.
            for (UInt32 sent = 0; sent < header->dataSize; sent += 4)
                device->WriteBulkOut(image + sent, std::min<UInt32>(4, header->dataSize - sent));
        } catch (const Exception& e) {
            SetErrorMessage(fOwner, "BulkPagePrinter::SendJobToPrinter => " + e.GetExceptionText());
            return -102;
        }
        return 0;
    }
    short ClearUnitAttention() override { return 0; }
    void ReleaseUnit() override {}
    short TestUnitReady() override { return 0; }
    // A missing device is tested first, so IsOpen() is not called through a null pointer.
    bool CheckIfPrinterFreeAndReady() override { return fDevice != nullptr && fDevice->IsOpen(); }
    short MatchPrinterDevice() override { return SetPrinterType(kType); }
    std::string GetPrinterInfo() override { return fPrinterName; }
    short UploadFirmware() override { return 0; }
};

class USBArrivalTest : public pctest::AppWorld {
protected:
    // The order matters: the listener's callbacks use fList, so the list is made first, and the
    // bus is set only once there is a listener to hear its arrivals.
    void SetUp() override {
        AppWorld::SetUp();
        setDefault("deleteJobMode", 1); // keep printed jobs in "Jobs Printed"
        fDelegate = std::make_unique<MyApplicationDelegate>(fWindow);
        fDelegate->applicationWillFinishLaunching();
        fDelegate->spoolFolderChanged();
        // The driver class the list chose is ignored, so whatever product name is plugged in gets
        // a BulkPagePrinter.
        fList = std::make_unique<PrinterList>(
            PrinterList::Announcer{}, [](PrinterDriverClass, std::string name, AbstractDevice* device) {
                return std::unique_ptr<AbstractPrinter>(std::make_unique<BulkPagePrinter>(std::move(name), device));
            });
        USBDevice::SetListener(
            {[this](std::unique_ptr<USBDevice> d, unsigned char s) { return fList->DeviceAdded(std::move(d), s); },
             [this](AbstractDevice* d) { fList->DeviceRemoved(d); }});
        USBDevice::SetBus(fBus);
        USBDevice::ScanForDevices();
    }
    // Bus and listener are detached first, because the callbacks hold this fixture and would reach
    // into fList after it is reset.
    void TearDown() override {
        USBDevice::SetBus(nullptr);
        USBDevice::SetListener({});
        fDelegate.reset();
        fList.reset();
        AppWorld::TearDown();
    }

    std::shared_ptr<SimulatedUSBPrinter> plugIn(const std::string& name) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = name;
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        fBus->plugIn(unit);
        return unit;
    }
    void drop(const std::string& name) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = 9;
        pctest::WriteJob(jobFolder("Jobs To Be Printed") / name, spec);
    }
    // Passes of the half-second loop until `done`.
    bool passUntil(const std::function<bool()>& done) {
        // A pass is skipped while the delegate's wait thread runs, but `done` is asked on every
        // round, so an outcome reached meanwhile is still seen.
        return WaitFor([&] {
            if (!fDelegate->isRunningWaitThread())
                fDelegate->doIdle();
            return done();
        });
    }
    bool has(const char* folder, const std::string& name) const { return fs::exists(jobFolder(folder) / name); }

    std::shared_ptr<HeadlessPrintCenterWindow> fWindow = std::make_shared<HeadlessPrintCenterWindow>();
    std::unique_ptr<MyApplicationDelegate> fDelegate;
    std::unique_ptr<PrinterList> fList;
    std::shared_ptr<SimulatedUSBBus> fBus = std::make_shared<SimulatedUSBBus>();
};

TEST_F(USBArrivalTest, APrinterPluggedInGetsAQueueAndPrints) {
    auto unit = plugIn("UP-DR150");
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), BulkPagePrinter::kType);
    drop("first");
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "first"); }));
    // The job file can be read back only because deleteJobMode is 1. Past its header it must equal
    // the joined 4-byte writes, with nothing else sent on the pipe.
    const std::string file = pctest::ReadFile(jobFolder("Jobs Printed") / "first");
    const std::string image = file.substr(kPrinterDataImageOffset);
    const std::vector<UInt8> written = unit->written();
    EXPECT_EQ(std::string(written.begin(), written.end()), image);
}

TEST_F(USBArrivalTest, APrinterPulledOutMidJobLeavesTheJobNotPrinted) {
    auto unit = plugIn("UP-DR150");
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    // Set before the job is dropped, so the limit falls inside the page; this driver writes
    // nothing but page data, so all 10 bytes counted are image.
    unit->vanishAfterBytes(10);
    drop("cut");
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "cut"); }));
    EXPECT_FALSE(has("Jobs Printed", "cut"));
    // Two whole parts make 8 bytes, and the third gets 2 of its 4 out before the unit is gone.
    EXPECT_EQ(unit->written().size(), 10u);
    // The removal notice drops the queue; the print center goes on with the next printer.
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
    EXPECT_TRUE(fList->Printers().empty());
    auto second = plugIn("UP-DR150");
    // The wait for an empty list above gives this its meaning: otherwise the first unit's queue
    // could satisfy the count of 1.
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("next");
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "next"); }));
}

// With no job under way there is no failing write, so the removal notice through DeviceRemoved has
// to clear both the queue and the list's printer.
TEST_F(USBArrivalTest, APrinterPulledOutWhileIdleLosesItsQueue) {
    auto unit = plugIn("UP-DR150");
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
    EXPECT_TRUE(fList->Printers().empty());
}

} // namespace
