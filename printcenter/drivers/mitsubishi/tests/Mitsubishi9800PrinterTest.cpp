// The CP-9800D driver against the simulated USB printer: the job's stream against one written out here from the
// page tables and the 16-bit plane layout (each plane behind its own print header), its roll sizes and gamma codes,
// and a plane that fails ending the job unprinted.
#include "printcenter/drivers/mitsubishi/Mitsubishi9800Printer.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/mitsubishi/tests/MitsubishiTestPrinters.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace mitsutest;
using usbrig::Outcome;
using usbrig::Rig;

constexpr int kWidth = 1572, kHeight = 1076; // the roll of media code 1

// dataSize counts the interleaved page as it comes in, one byte per sample: 1572 × 1076 × 3 =
// 5,074,416. The 16-bit planes that leave for the printer take twice that.
tPrintInfoStruct JobHeader(int sharpness, int gamma) {
    tPrintInfoStruct header{};
    header.width = kWidth;
    header.height = kHeight;
    header.printerIndex = 43;
    header.printQuantity = 1;
    header.dataType = kDataTypeRGBInterleaved;
    header.dataSize = UInt32(kWidth * kHeight * 3);
    header.mitsubishiPrinterPrefs.sharpness = SInt16(sharpness);
    header.mitsubishiPrinterPrefs.gamma = SInt16(gamma);
    header.mitsubishiPrinterPrefs.printOption0 = 1; // no conversion table
    return header;
}

class CP9800DTest : public usbrig::USBDriverWorld {};

TEST_F(CP9800DTest, AJobSendsEachSixteenBitPlaneBehindItsOwnHeader) {
    Rig<Mitsubishi9800Printer> rig("CP9800D");
    EXPECT_EQ(rig.driver->GetPrinterType(), 55);
    rig.unit->setResponder(CP9000Responder(std::make_shared<CP9000Script>()));
    tPrintInfoStruct header = JobHeader(8, 2);
    Bytes page = usbrig::ConstantPage(kWidth, kHeight, 10, 200, 77);
    ASSERT_EQ(RunJob(rig, header, page).outcome, Outcome::Printed);
    // Sizes go high byte first: 1572 = 0x0624 gives 06 24 and 1076 = 0x0434 gives 04 34. The
    // script's page 0x20 holds 0x11 in byte 8 and 0x08 in byte 47, and neither is expected here,
    // so the page is built afresh and not patched from the one read.
    const Bytes page20 = Page(0x20, {{3, 0x0A},
                                     {4, 0x10},
                                     {12, kWidth >> 8},
                                     {13, kWidth & 0xFF},
                                     {14, kHeight >> 8},
                                     {15, kHeight & 0xFF},
                                     {19, 0x00}});
    // Bytes 42 to 44 are what the script's page 0x21 holds, carried over from the read, so that
    // read has to come before this write. Byte 7 is read as 0x08 and must go back as 0x0B.
    const Bytes page21 = Page(0x21, {{3, 0x80},
                                     {5, 0x22},
                                     {6, 0x08},
                                     {7, 0x0B},
                                     {8, 0x40},
                                     {27, 1},
                                     {42, 0x85},
                                     {43, 0x66},
                                     {44, 0x9F},
                                     {47, 0x01}});
    // The sharpness setting unchanged (8) and gamma 0.
    const Bytes page22 = Page(0x22, {{3, 0xF0}, {8, 8}, {9, 0}, {10, 0x0A}, {11, 0x0B}});
    // The first two reads belong to the readiness check and the second 0x24 to the initialisation;
    // the rest comes from SendJobToPrinter. The streams are compared byte for byte, so an added,
    // dropped or reordered request fails the test.
    Bytes expected = PageRead(0x30) + PageRead(0x24) + PageRead(0x24) + PageRead(0x20) + PageRead(0x21) +
                     PageRead(0x22) + PageRead(0x26) + PageWrite(page20) + PageRead(0x30) + PageWrite(page21) +
                     PageWrite(page22);
    const std::size_t pixels = std::size_t(kWidth) * kHeight;
    // Planes leave in the order of the page's channels, and three different values make a swapped
    // or repeated plane show. One plane is 1572 × 1076 × 2 = 3,382,944 bytes; the sample 10 widens
    // to 0x0A0A, two equal bytes.
    for (const UInt8 v : {10, 200, 77}) {
        expected = expected + PrintHeader(kWidth, kHeight, 0x10);
        expected.insert(expected.end(), pixels * 2, v); // v × 257, high byte first
    }
    expected = expected + Print(0x4C) + PageRead(0x30) + PageRead(0x30);
    const Bytes written = rig.unit->written();
    // The lengths are compared on their own first, so a missing or extra block shows as two
    // numbers; the byte comparison gives no position.
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << usbrig::Hex(written, 400);
}

TEST_F(CP9800DTest, AFailingPlaneEndsTheJobUnprinted) {
    Rig<Mitsubishi9800Printer> rig("CP9800D");
    rig.unit->setResponder(CP9000Responder(std::make_shared<CP9000Script>()));
    auto planes = std::make_shared<std::atomic<int>>(0);
    // The size test comes first, so the 12-byte headers and 50-byte page writes do not advance the
    // counter and the second plane's data is the write that stalls. This relies on a plane going
    // out as one large write. The counter is shared by copies of the lambda, and atomic because
    // the job runs on a thread of its own.
    rig.unit->stallWritesWhere([planes](const Bytes& w) { return w.size() > 1000 && ++*planes == 2; });
    tPrintInfoStruct header = JobHeader(1, 1);
    Bytes page = usbrig::ConstantPage(kWidth, kHeight);
    EXPECT_EQ(RunJob(rig, header, page).outcome, Outcome::NotPrinted);
    const Bytes written = rig.unit->written();
    const Bytes planeHeader = PrintHeader(kWidth, kHeight, 0x10);
    std::size_t headers = 0;
    for (auto at = written.begin();
         (at = std::search(at, written.end(), planeHeader.begin(), planeHeader.end())) != written.end(); ++at)
        ++headers;
    // The second plane's header has gone out before its data fails, hence two; a third would mean
    // that the driver carried on after the failure.
    EXPECT_EQ(headers, 2u) << "nothing after the failed plane";
    EXPECT_FALSE(Holds(written, Print(0x4C)));
    EXPECT_TRUE(Logged(rig.owner, "Unable to Send Image Data!"));
}

TEST_F(CP9800DTest, RollSizesGammaCodesAndNames) {
    Mitsubishi9800Printer driver("CP9800D", nullptr);
    struct Roll {
        short code;
        unsigned short width, height;
    };
    // 0x21 gives the size of code 1 while 0x11 gives none, so the high nibble is not simply masked
    // off. An unknown code must store 0 × 0, which is why w and h start at 9.
    for (const Roll& r : {Roll{1, 1572, 1076}, Roll{0x21, 1572, 1076}, Roll{3, 1868, 1228}, Roll{4, 1572, 2128},
                          Roll{5, 1868, 2730}, Roll{0x11, 0, 0}, Roll{6, 0, 0}}) {
        unsigned short w = 9, h = 9;
        driver.CheckRollPaperDim(r.code, w, h);
        EXPECT_EQ(w, r.width) << r.code;
        EXPECT_EQ(h, r.height) << r.code;
    }
    tPrintInfoStruct header{};
    // Settings without a code of their own, such as 0, get 257, the code of setting 2. This is not
    // the byte the printer gets: the job above runs with setting 2 and sends 0 in byte 9 of page
    // 0x22.
    for (const auto& [setting, code] : {std::pair{1, -1}, std::pair{3, 258}, std::pair{2, 257}, std::pair{0, 257}}) {
        header.mitsubishiPrinterPrefs.gamma = SInt16(setting);
        EXPECT_EQ(Mitsubishi9800Printer::GammaCode(&header), code) << setting;
    }
    EXPECT_EQ(Mitsubishi9800Printer::GammaCode(nullptr), 1);
    EXPECT_EQ(driver.TranslateGammaValue(3), 3);
    EXPECT_EQ(driver.MatchPrinterDevice(), 55);
    Mitsubishi9800Printer other("CP9550D", nullptr);
    EXPECT_EQ(other.MatchPrinterDevice(), 0);
}

} // namespace
