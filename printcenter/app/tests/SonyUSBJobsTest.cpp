// Sony UP-DR150 jobs through the whole print center: a printer-data file dropped into "Jobs To Be Printed", the
// simulated printer plugged in and given its Sony driver by the printer list, and the job ending in the folder its
// outcome names, with what the printer received checked against the command tables.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/sony/tests/SonyPrinterModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using pctest::WaitFor;
using namespace usbrig;

class SonyUSBJobs : public pctest::USBJobWorld {
protected:
    void prepareSettings() override { setDefault("deviceTimeOut", 2); }

    // A UP-DR150 with a 5x7 roll; `adjust` changes its state under the printer's lock.
    std::shared_ptr<SimulatedUSBPrinter> plugIn() {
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
        return unit;
    }
    void drop(const std::string& name, SInt16 width, SInt16 height) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = 9; // the UP-DR150's kind
        spec.width = width;
        spec.height = height;
        std::string file = pctest::MakeJobFile(spec);
        std::fill(file.begin() + kPrinterDataImageOffset, file.end(), char(0x80));
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
    }

    std::mutex fStateLock;
    std::shared_ptr<sonytest::SonyState> fState = std::make_shared<sonytest::SonyState>();
};

TEST_F(SonyUSBJobs, AUPDR150JobIsPrintedFromTheJobFolder) {
    auto unit = plugIn();
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 6);
    drop("sony-job", 4, 2);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "sony-job") || has("Jobs Not Printed", "sony-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "sony-job"));
    // The page after its mode select and image command, then the print mode (lamination on with the printer's
    // pattern 1; bit 0: a job without a resolution counts as 150 dpi or less), one copy and the print command.
    const Bytes page(4 * 2 * 3, 0x80);
    const Bytes expected = B({0x1B, 0x15, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0x07, 0, 0, 0, 0, 0, 4, 0, 2}) +
                           B({0x1B, 0xEA, 0, 0, 0, 0, 0, 0, 0, 24, 0}) + page + B({0x1B, 0xE2, 0, 0, 0, 11, 0}) +
                           B({0x1B, 0xE1, 0, 0, 0, 11, 0, 0, 0x80, 0x05, 0, 0, 0, 0, 0, 4, 0, 2}) +
                           B({0x1B, 0xEE, 0, 0, 0, 2, 0, 0, 1}) + B({0x1B, 0x0A, 0, 0, 0, 0, 0});
    const Bytes written = unit->written();
    EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
}

TEST_F(SonyUSBJobs, APageThePrinterRefusesLeavesTheJobNotPrinted) {
    auto unit = plugIn();
    // The printer stalls its pipe for the page (the only write of 24 bytes); nothing after it goes out.
    unit->stallWritesWhere([](const Bytes& w) { return w.size() == 24; });
    drop("refused", 4, 2);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "refused") || has("Jobs Printed", "refused"); }));
    EXPECT_TRUE(has("Jobs Not Printed", "refused"));
    EXPECT_FALSE(has("Jobs Printed", "refused"));
    const Bytes written = unit->written();
    const Bytes print = B({0x1B, 0x0A, 0, 0, 0, 0, 0});
    EXPECT_EQ(std::search(written.begin(), written.end(), print.begin(), print.end()), written.end());
}

TEST_F(SonyUSBJobs, AJobTheMediaCannotFinishWaitsForAMediaChange) {
    {
        std::lock_guard lock(fStateLock);
        fState->remaining = 0;
    }
    plugIn();
    drop("waits", 4, 2);
    // The job is taken in and waits: the printer answers not ready while the media is spent.
    ASSERT_TRUE(passUntil([&] { return has("Jobs In Spool", "waits"); }));
    EXPECT_FALSE(passUntil([&] { return has("Jobs Printed", "waits") || has("Jobs Not Printed", "waits"); }, 2.0));
    {
        std::lock_guard lock(fStateLock);
        fState->remaining = 50;
    }
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "waits"); }));
}

} // namespace
