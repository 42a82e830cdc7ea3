// A DNP DS40 job through the whole print center: a printer-data file dropped into "Jobs To Be Printed", the
// simulated printer plugged in and given its driver by the printer list from its IEEE-1284 device id, the job
// printed and kept in "Jobs Printed", and the three planes the printer received checked against the page; and a
// printer that jams after the first plane, whose job ends in "Jobs Not Printed".
#include "printcenter/app/MyApplicationDelegate.h"
#include "printcenter/app/PrintCenterWindow.h"
#include "printcenter/app/PrinterList.h"
#include "printcenter/app/tests/AppTestSupport.h"
#include "printcenter/core/devices/USBDevice.h"
#include "printcenter/drivers/dnp/tests/Vendor1343TestPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace dnptest;
using pctest::WaitFor;

class DnpJobs : public pctest::USBJobWorld {
protected:
    void prepareSettings() override { setDefault("deviceTimeOut", 5); }

    // A DS40 as it announces itself: the shared product name of vendor 0x1343 and its device id.
    std::shared_ptr<SimulatedUSBPrinter> plugInDS40(std::shared_ptr<Script> script) {
        SimulatedUSBPrinter::Identity identity;
        identity.product = "Photo Printer    ";
        identity.vendor = 0x1343;
        identity.productID = 0x0005;
        identity.deviceID = "MFG:Dai Nippon Printing;CMD:DNP;MDL:DS40;CLS:PRINTER;";
        auto unit = std::make_shared<SimulatedUSBPrinter>(identity);
        unit->setResponder(Responder(std::move(script)));
        fBus->plugIn(unit);
        return unit;
    }
    // A printer-data file for the DS40: 4 × 6 media (popup 2), neutral colour settings, an interleaved page.
    Bytes drop(const std::string& name, SInt16 width, SInt16 height) {
        tPrintInfoStruct header{};
        header.version = kPrintInfoVersion;
        header.width = width;
        header.height = height;
        header.printerIndex = 45;
        header.resolution = 300;
        header.printQuantity = 1;
        header.dataType = kDataTypeRGBInterleaved;
        header.dataSize = UInt32(width * height * 3);
        header.media.mediaType = 2;
        myCocoaImageColorAdjustInfo& c = header.cocoaColorAdjustInfo;
        c.values[kCocoaSaturation] = c.values[kCocoaContrast] = c.values[kCocoaRedGain] = c.values[kCocoaGreenGain] =
            c.values[kCocoaBlueGain] = c.values[kCocoaGamma] = 1;
        std::strncpy(header.jobName, name.c_str(), sizeof header.jobName - 1);
        std::string file(kPrinterDataImageOffset, '\0');
        WritePrinterDataFileStart(header, reinterpret_cast<UInt8*>(file.data()));
        Bytes page(header.dataSize);
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i] = UInt8(i * 11 + 3);
        file.append(page.begin(), page.end());
        pctest::WriteFile(jobFolder("Jobs To Be Printed") / name, file);
        return page;
    }
};

TEST_F(DnpJobs, ADS40JobIsPrintedFromTheJobFolder) {
    auto unit = plugInDS40(std::make_shared<Script>());
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterID(), 90);
    EXPECT_EQ(fDelegate->getPrinterQueueList()[0]->getPrinterDisplayName(), "DNP DS40");
    const int width = 8, height = 4;
    const Bytes page = drop("ds40-job", width, height);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Printed", "ds40-job") || has("Jobs Not Printed", "ds40-job"); }));
    EXPECT_TRUE(has("Jobs Printed", "ds40-job"));
    // The planes went out in order, red as C, green as M, blue as Y, each behind its bitmap header, after the
    // cut mode (4 × 6: 2) and the quantity, and the print start after them.
    const std::vector<Request> requests = Requests(unit->written());
    const std::vector<std::string> names = Names(requests);
    const auto multiCut = std::find(names.begin(), names.end(), "IMAGE MULTICUT");
    ASSERT_NE(multiCut, names.end());
    const std::size_t at = std::size_t(multiCut - names.begin());
    const std::vector<std::string> road = JobRoad();
    const std::size_t steps = road.size() - 4; // from the cut mode to the print start
    ASSERT_GE(names.size(), at + steps);
    EXPECT_EQ(std::vector<std::string>(names.begin() + long(at), names.begin() + long(at + steps)),
              std::vector<std::string>(road.begin() + 4, road.end()));
    EXPECT_EQ(requests[at].data, Text("00000002"));
    EXPECT_EQ(requests[at + 2].data, Text("0000001\r"));
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t p = 0; p < 3; ++p) {
        Bytes plane(n);
        for (std::size_t i = 0; i < n; ++i)
            plane[i] = page[3 * i + p];
        EXPECT_EQ(requests[at + 4 + 2 * p].data, BitmapHeader(width, height, false) + plane) << "plane " << p;
    }
    // Before the job the printer was asked for its media, prints left and free buffers.
    const std::vector<std::string> before(names.begin(), names.begin() + long(at));
    for (const char* query : {"INFO MEDIA", "INFO MQTY", "INFO FREE_PBUFFER"})
        EXPECT_NE(std::find(before.begin(), before.end(), query), before.end()) << query;
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
}

TEST_F(DnpJobs, APrinterThatJamsAfterAPlaneLeavesTheJobNotPrinted) {
    auto script = std::make_shared<Script>();
    script->statusAfterPlanes = "01300";
    auto unit = plugInDS40(script);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().size() == 1; }));
    drop("jammed", 8, 4);
    ASSERT_TRUE(passUntil([&] { return has("Jobs Not Printed", "jammed"); }));
    EXPECT_FALSE(has("Jobs Printed", "jammed"));
    const std::vector<std::string> names = Names(Requests(unit->written()));
    EXPECT_NE(std::find(names.begin(), names.end(), "IMAGE CPLANE"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "IMAGE MPLANE"), names.end()) << "nothing after the jam";
    std::shared_ptr<PrinterQueue> queue = fDelegate->getPrinterQueueList()[0];
    EXPECT_NE(queue->getErrorLog().find("Paper Jam..."), std::string::npos);
    queue->stopPrinterThread();
    fBus->pullOut(unit);
    ASSERT_TRUE(WaitFor([&] { return fDelegate->getPrinterQueueList().empty(); }));
}

} // namespace
