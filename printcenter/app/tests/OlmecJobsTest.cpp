// An Olmec OP800 job through the whole print center: a printer-data file dropped into "Jobs To Be Printed", the
// simulated printer plugged in and given its driver by the printer list from its product name, the job printed and
// kept in "Jobs Printed" with the planes the printer received checked; and a printer whose tone-curve table is
// missing, whose job ends in "Jobs Not Printed" with the reason in the queue's log.
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/olmec/tests/OP800TestPrinter.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace op800test;
using pctest::WaitFor;

class OlmecJobs : public pctest::USBJobWorld {
protected:
    void prepareSettings() override { setDefault("deviceTimeOut", 5); }

    std::shared_ptr<SimulatedUSBPrinter> plugInOP800(std::shared_ptr<State> state) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = "ICI USB Printer";
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        unit->setResponder(Responder(std::move(state)));
        fBus->plugIn(unit);
        return unit;
    }
    // A printer-data file for the OP800 (printer kind 38): an interleaved page.
    Bytes drop(const std::string& name, SInt16 width, SInt16 height) {
        tPrintInfoStruct header{};
        header.version = kPrintInfoVersion;
        header.width = width;
        header.height = height;
        header.printerIndex = 38;
        header.resolution = 300;
        header.printQuantity = 1;
        header.dataType = kDataTypeRGBInterleaved;
        header.dataSize = UInt32(width * height * 3);
        std::strncpy(header.jobName, name.c_str(), sizeof header.jobName - 1);
        std::string file(kPrinterDataImageOffset, '\0');
        WritePrinterDataFileStart(header, reinterpret_cast<UInt8*>(file.data()));
        // One colour: sharpening leaves it as it is.
        Bytes page;
        for (int i = 0; i < width * height; ++i)
            page.insert(page.end(), {40, 120, 220});
        file.append(page.begin(), page.end());
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
        return page;
    }
};

TEST_F(OlmecJobs, AnOP800JobIsPrintedFromTheJobFolder) {
    WriteTableFile();
    auto state = std::make_shared<State>();
    auto unit = plugInOP800(state);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 80);
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterDisplayName(), "Olmec OP800");
    const Bytes page = drop("op800-job", 8, 4);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "op800-job") || has("Jobs Not Printed", "op800-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "op800-job"));
    // The page data followed the image data header whole, and the print command came after it.
    const Bytes written = unit->written();
    const Bytes header = ImageHeader(3ul * 2444 * 3044);
    const auto at = std::search(written.begin(), written.end(), header.begin(), header.end());
    ASSERT_NE(at, written.end());
    const Bytes planes = OP800Planes(page, 8, 4, 2444, 3044);
    ASSERT_GE(std::size_t(written.end() - at), header.size() + planes.size() + kPrint.size());
    EXPECT_TRUE(std::equal(planes.begin(), planes.end(), at + long(header.size())));
    EXPECT_TRUE(std::equal(kPrint.begin(), kPrint.end(), at + long(header.size() + planes.size())));
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
}

TEST_F(OlmecJobs, WithoutItsToneCurvesTheJobIsNotPrinted) {
    RemoveTableFile();
    auto unit = plugInOP800(std::make_shared<State>());
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("no-curves", 8, 4);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "no-curves"); }));
    EXPECT_FALSE(has("Jobs Printed", "no-curves"));
    std::shared_ptr<PrinterQueue> queue = fDelegate->getPrinterQueueList()[0];
    EXPECT_NE(queue->getErrorLog().find("the tone curve table \"op800lut.bin\" is missing or bad"), std::string::npos);
    const Bytes written = unit->written();
    EXPECT_EQ(std::search(written.begin(), written.end(), kPrint.begin(), kPrint.end()), written.end());
    queue->stopPrinterThread();
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
}

} // namespace
