// A Kodak 9810 job through the whole print center: a printer-data file in "Jobs To Be Printed", the simulated printer
// plugged in under its USB name and given its driver by the printer list, the job printed into "Jobs Printed"; and a
// job the printer abandons, which ends in "Jobs Not Printed".
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/kodak/tests/Kodak8800PrinterModel.h"

#include "platform/testing/SimulatedUSBPrinter.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace rtpmodel;
using pctest::WaitFor;

class Kodak8800Job : public pctest::USBJobWorld {
protected:
    // A job for printer index 33: two copies, cut in half, the page grey.
    void drop(const std::string& name, SInt16 width, SInt16 height) {
        pctest::JobSpec spec;
        spec.jobName = name;
        spec.printerIndex = 33;
        spec.width = width;
        spec.height = height;
        std::string file = pctest::MakeJobFile(spec);
        file[4 + 19] = 2;  // printQuantity
        file[4 + 703] = 1; // media word 2: cut in half
        std::fill(file.begin() + kPrinterDataImageOffset, file.end(), char(0x80));
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
    }

    std::shared_ptr<RtpPrinter> plugIn() {
        auto printer = std::make_shared<RtpPrinter>();
        printer->media = BE16(0) + BE16(0) + BE16(0) + BE16(0) + BE32(400) + BE32(100); // what the job asks for
        SimulatedUSBPrinter::Identity identity;
        identity.product = "KODAK Photo Printer 8800";
        identity.vendor = 0x040A;
        fUnit = std::make_shared<SimulatedUSBPrinter>(identity);
        fUnit->setResponder([printer](const Bytes& w) { return printer->respond(w); });
        fBus->plugIn(fUnit);
        return printer;
    }

    std::shared_ptr<SimulatedUSBPrinter> fUnit;
};

TEST_F(Kodak8800Job, AJobFromTheJobFolderIsPrinted) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 33);
    drop("kodak-job", 4, 2);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "kodak-job") || has("Jobs Not Printed", "kodak-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "kodak-job"));
    // The page commands of the job, and each plane whole behind its data block.
    Bytes expected = Command("Fls", "PgCopies", "        ", BE32(2)) +
                     Command("Fls", "CutList ", "        ", BE16(12) + BE16(1524) + BE16(3024));
    for (int p = 0; p < 3; ++p)
        expected = expected + Command("Fls", "Data    ", "Block   ", Text("Image   "), 8) + Bytes(8, 0x80);
    expected = expected + Command("Mnd", "EndLPage", "        ", {}) + Command("Mnd", "EndJob  ", "        ", {});
    const Bytes& stream = printer->stream;
    EXPECT_NE(std::search(stream.begin(), stream.end(), expected.begin(), expected.end()), stream.end());
    const Bytes close = Block(0x11, 0, 0, 0);
    const Bytes written = fUnit->written();
    EXPECT_NE(std::search(written.begin(), written.end(), close.begin(), close.end()), written.end());
}

TEST_F(Kodak8800Job, AJobThePrinterAbandonsIsNotPrinted) {
    std::shared_ptr<RtpPrinter> printer = plugIn();
    // The job's status after the first plane reports a ribbon fault.
    printer->scripts = {{0x06, 3, 14, RtpPrinter::Fault::JobError, 0x20, 0x01}};
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("abandoned", 4, 2);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "abandoned") || has("Jobs Not Printed", "abandoned"); }));
    EXPECT_TRUE(has("Jobs Not Printed", "abandoned"));
    EXPECT_FALSE(has("Jobs Printed", "abandoned"));
    const Bytes cancel = Block(0x12, 2, 0, 0);
    const Bytes written = fUnit->written();
    EXPECT_NE(std::search(written.begin(), written.end(), cancel.begin(), cancel.end()), written.end());
}

} // namespace
