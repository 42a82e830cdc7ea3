// Mitsubishi CP-9550D and CW-D70D jobs through the whole print center: a printer-data file dropped into "Jobs To
// Be Printed", the simulated printer plugged in under the generic "USB PRNT" name and given its driver by the
// printer list from its product id, and the job ending in "Jobs Printed" with what the printer received checked
// against the command tables; and a CP-9550D that refuses the print command, whose job ends in "Jobs Not Printed".
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/mitsubishi/tests/MitsubishiTestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace mitsutest;
using pctest::WaitFor;

class MitsubishiUSBJobs : public pctest::USBJobWorld {
protected:
    void prepareSettings() override { setDefault("deviceTimeOut", 2); }

    std::shared_ptr<SimulatedUSBPrinter> plugIn(UInt16 product, std::function<Bytes(const Bytes&)> responder) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = "USB PRNT";
        identity.productID = product;
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        unit->setResponder(std::move(responder));
        fBus->plugIn(unit);
        EXPECT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
        return unit;
    }
    // A page of one grey for the printer kind, interleaved or in planes.
    void drop(const std::string& name, SInt16 index, SInt16 width, SInt16 height, UInt32 dataType) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = index;
        spec.width = width;
        spec.height = height;
        spec.dataType = dataType;
        std::string file = pctest::MakeJobFile(spec);
        std::fill(file.begin() + kPrinterDataImageOffset, file.end(), char(0x80));
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
    }
    void unplug(const std::shared_ptr<SimulatedUSBPrinter>& unit) {
        fDelegate->getPrinterQueueList()[0]->stopPrinterThread();
        fBus->pullOut(unit);
        ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
    }
};

TEST_F(MitsubishiUSBJobs, ACP9550DJobIsPrintedFromTheJobFolder) {
    auto unit = plugIn(0x03A1, CP9000Responder(std::make_shared<CP9000Script>()));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 53);
    const int width = 1812, height = 1240; // the roll of media code 1
    drop("cp9550-job", 31, width, height, kDataTypeRGBInterleaved);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "cp9550-job") || has("Jobs Not Printed", "cp9550-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "cp9550-job"));
    const Bytes written = unit->written();
    // The header and the whole page in one block, then the print command of the CP-9550D and the status reads.
    EXPECT_TRUE(Holds(written, PrintHeader(width, height) + Bytes(std::size_t(width) * height * 3, 0x80) + Print(0x46) +
                                   PageRead(0x30) + PageRead(0x30)));
    // Page 0x22 carries sharpness 1.
    EXPECT_TRUE(Holds(written, PageWrite(Page(0x22, {{3, 0xF0}, {8, 1}, {9, 0}, {10, 0x0A}, {11, 0x0B}}))));
    unplug(unit);
}

TEST_F(MitsubishiUSBJobs, ACP9550DThatRefusesThePrintCommandLeavesTheJobNotPrinted) {
    auto unit = plugIn(0x03A1, CP9000Responder(std::make_shared<CP9000Script>()));
    unit->stallWritesWhere([](const Bytes& w) { return w.size() == 4 && w[0] == 0x1B && w[1] == 0x50; });
    drop("refused", 31, 1812, 1240, kDataTypeRGBInterleaved);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "refused"); }));
    EXPECT_FALSE(has("Jobs Printed", "refused"));
    EXPECT_NE(fDelegate->getPrinterQueueList()[0]->getErrorLog().find("the print command did not go out"),
              std::string::npos);
    unplug(unit);
}

TEST_F(MitsubishiUSBJobs, ACWD70DJobIsPrintedFromTheJobFolder) {
    auto unit = plugIn(0x3B30, CWD70DResponder(std::make_shared<CWD70DScript>()));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 57);
    const int width = 1568, height = 1076;
    drop("cwd70d-job", 47, width, height, kDataTypeRGBPlanes);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "cwd70d-job") || has("Jobs Not Printed", "cwd70d-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "cwd70d-job"));
    const std::size_t pixels = std::size_t(width) * height;
    EXPECT_TRUE(Holds(unit->written(), MemoryRequest(width, height) + WakeUp() + TransferHeader(width, height, 0) +
                                           ConvertedPlanes(Bytes(pixels * 3, 0x80), pixels)));
    unplug(unit);
}

} // namespace
