// The GR700 driver against the simulated printer of the OP800 protocol with the GR700's commands: glossy and matte
// jobs on the wire, the ribbon measurement, the sharpening choice, the canvas rule, the status bits, and a failed
// conversion ending the job as not printed.
#include "printcenter/drivers/olmec/SonyGR700UsbPrinter.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/olmec/GR700Convert.h"
#include "printcenter/drivers/olmec/tests/OP800TestPrinter.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace op800test;
using usbrig::ConstantPage;
using usbrig::Header;
using usbrig::Outcome;
using usbrig::OutcomeName;

// Checks the driver by what reaches the simulated device and the log. A GR700Rig joins one driver
// to one scripted printer, and a test changes the printer's answers through rig.state before it
// asks anything. The first test runs the whole print path and compares the complete byte stream;
// the others call single driver steps. Where a test sets fPrintInfo by hand, it points at a local
// header and is set back to null afterwards, so the driver keeps no pointer to a job that has
// gone.
struct GR700Rig : ScriptedRig<SonyGR700UsbPrinter> {
    GR700Rig() : ScriptedRig("SONY USB Printer") {}
};

// The planes of a page on the white canvas, through the conversion.
Bytes GR700Planes(const Bytes& page, unsigned width, unsigned height, unsigned canvasHeight, bool matte) {
    // The 0xFF fill is what remains right of and below a small page. Rows are copied one at a time
    // because the strides differ: a page 4 pixels wide has rows of 12 bytes, the canvas rows of
    // 7332.
    Bytes canvas(std::size_t(2444) * canvasHeight * 3, 0xFF);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(canvas.data() + std::size_t(y) * 2444 * 3, page.data() + std::size_t(y) * width * 3,
                    std::size_t(width) * 3);
    // Room for four planes in either case; a glossy job drops the fourth by the resize below,
    // which works because the planes lie one after another.
    Bytes planes(std::size_t(2444) * canvasHeight * 4);
    EXPECT_EQ(GR700_Convert(canvas.data(), planes.data(), 2444, int(canvasHeight), matte ? 1 : 0), 0);
    planes.resize(std::size_t(2444) * canvasHeight * (matte ? 4 : 3));
    return planes;
}

// Only the fields the tests vary are set here; the rest is what Header gives for the size.
tPrintInfoStruct GR700Job(int width, int height, int lamination, int cut = 0) {
    tPrintInfoStruct header = Header(width, height);
    header.media.finish = SInt16(lamination);
    header.media.cutMode = SInt16(cut);
    return header;
}

class GR700 : public usbrig::USBDriverWorld {};

TEST_F(GR700, GlossyAndMatteJobsOnTheWire) {
    struct Case {
        // mode is the byte expected in the print mode command for this lamination and cut, and
        // canvas the height expected on the wire, whatever the page's own height.
        int lamination, cut, mode;
        UInt8 ribbon;
        unsigned height, canvas;
    };
    // The first two pages are 2 lines high and must still go out as 3044 lines; the third fills
    // its canvas of 3644.
    const Case cases[] = {{1, 0, 0x04, 2, 2, 3044}, {3, 1, 0xA4, 2, 2, 3044}, {3, 2, 0xC4, 3, 3644, 3644}};
    for (const Case& c : cases) {
        // The failing case reads as two digits: lamination 3 with cut 2 shows as 32.
        SCOPED_TRACE(c.lamination * 10 + c.cut);
        GR700Rig rig;
        EXPECT_EQ(rig.driver->GetPrinterType(), 81);
        EXPECT_EQ(rig.driver->fDisplayName, "Sony GR-700");
        EXPECT_FALSE(rig.driver->GetSupportsFirmwareOption());
        rig.state->ribbon = c.ribbon;
        tPrintInfoStruct header = GR700Job(4, int(c.height), c.lamination, c.cut);
        Bytes page = ConstantPage(4, int(c.height));
        const bool matte = c.lamination == 3;
        const Bytes planes = GR700Planes(page, 4, c.height, c.canvas, matte);
        ASSERT_EQ(OutcomeName(rig.print(header, page)), std::string("printed"));
        // One byte per pixel and plane: 3 * 2444 * 3044 = 22318608 for the glossy case, 4 * 2444 *
        // 3644 = 35623744 for the tall matte one.
        const unsigned long announced = (matte ? 4ul : 3ul) * 2444ul * c.canvas;
        // The order is part of the check: the take-up spool is asked before the quantity is set,
        // and the image header with its byte count comes last before the planes.
        const Bytes commands = kStatus + kStatus + kTakeUp1 + kTakeUp2 + Quantity(1) + kStatus +
                               PrintMode(c.mode, 2444, c.canvas) + kStatus + kPrintModeSense + kStatus +
                               DataMode(2444, c.canvas) + kStatus + kDataModeSense + kStatus + ImageHeader(announced);
        const Bytes expected = commands + planes + kPrint + kStatus;
        const Bytes written = rig.unit->written();
        // Stops at a wrong length, so that the comparison below speaks only of differing content.
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << usbrig::Hex(written, 200);
        EXPECT_EQ(rig.state->dataReceived, announced) << "bytes sent = bytes announced";
        if (c.canvas == 3644 && matte) {
            EXPECT_EQ(announced, 35623744ul);
            // 8905936 is 2444 * 3644, so a plane leaves as one block.
            EXPECT_TRUE(rig.logged("OlmecUsbPrinter::TransferOnePlaneOfData => SendOutputData -> blockSize of "
                                   "[08905936] bytes"));
        }
        EXPECT_TRUE(rig.driver->fMattePlane.empty()) << "freed after the transfer";
    }
}

TEST_F(GR700, ARibbonMeasuredByItsTakeUpSpool) {
    struct Case {
        // An answer is the ten characters %MC0D!RBND, a sign and seven digits. The cases break one
        // part at a time: a diameter without a ribbon count (287), a minus sign, which the log
        // shows as 0x2d, and a wrong prefix. The low-ribbon lines are warnings only, and the
        // printer stays ready.
        const char* answer;
        bool ready;
        const char* line;
    };
    const Case cases[] = {
        {"%MC0D!RBND+0000286", true,
         "SonyGR700UsbPrinter::CheckIfPrinterFreeAndReady => Ribbon Remain = [170] TakeUpDiameter = [286]"},
        {"%MC0D!RBND+0000287", false, "Could NOT Get Info on Ribbon Media OR Ribbon/Paper is Missing OR !!!"},
        {"%MC0D!RBND+0000614", true, "Running Low on Media [605]!!!"},
        {"%MC0D!RBND+0000630", true, "Running Low on Media - MUST RELOAD NEW Media [630] WARNING!!!"},
        {"%MC0D!RBND+0000646", true, "Running Low on Media - MUST RELOAD NEW Media [646] ABSOLUTE FINAL WARNING!!!"},
        {"%MC0D!RBND-0000286", false, "Returned a Negative Value??? = [0x2d]"},
        {"%MC0D!RBNE+0000286", false, " Returned Value Not Equal to [%MC0D!RBND] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        GR700Rig rig;
        rig.state->takeUp = c.answer;
        tPrintInfoStruct header = GR700Job(4, 2, 1);
        EXPECT_EQ(rig.ready(&header), c.ready);
        EXPECT_TRUE(rig.logged(c.line));
    }
    // Neighbouring diameters need not both be known: 286 and 303 each give 170, while 287 was
    // refused above. An unknown diameter gives -1.
    EXPECT_EQ(SonyGR700UsbPrinter::RibbonRemainsForDiameter(581), 5);
    EXPECT_EQ(SonyGR700UsbPrinter::RibbonRemainsForDiameter(303), 170);
    EXPECT_EQ(SonyGR700UsbPrinter::RibbonRemainsForDiameter(0), -1);
    // A take-up command that is refused answers not ready.
    GR700Rig rig;
    // Refuses writes by their second byte; the size test comes first so that a one-byte write is
    // not read past its end.
    rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() >= 2 && w[1] == 0x2B; });
    tPrintInfoStruct header = GR700Job(4, 2, 1);
    EXPECT_FALSE(rig.ready(&header));
    EXPECT_TRUE(rig.logged("SonyGR700UsbPrinter::CheckIfPrinterFreeAndReady => UNABLE to DoComputeRibbonRemains!!!"));
    // Without a job the ribbon is not measured.
    GR700Rig idle;
    EXPECT_TRUE(idle.ready(nullptr));
    // One status question and nothing else, so no take-up command went out.
    EXPECT_EQ(idle.unit->written(), kStatus);
}

TEST_F(GR700, SharpeningIsChosenPerJob) {
    GR700Rig rig;
    // The level before any job has been initialized.
    EXPECT_EQ(rig.driver->fSharpenLevel, 7);
    struct Case {
        int useSettings, choice, level;
    };
    // A job without colour settings after a high one is not sharpened.
    for (Case c : {Case{1, 3, 8}, Case{0, 3, 0}, Case{1, 1, 6}, Case{1, 2, 7}, Case{1, 0, 0}, Case{1, 9, 0}}) {
        // One driver serves the whole list, so a level left over from the case before would show:
        // the first job sets 8, and the second has to bring it down to 0 although its choice is
        // still 3.
        SCOPED_TRACE(c.choice);
        tPrintInfoStruct header = GR700Job(4, 2, 1);
        header.useColorSettings = UInt16(c.useSettings);
        // Slot 5 carries the sharpening choice: 1, 2 and 3 give levels 6, 7 and 8, while 0 and the
        // out-of-range 9 give 0.
        header.colorAdjustInfo.slots[5].value = c.choice;
        rig.driver->fPrintInfo = &header;
        EXPECT_EQ(rig.driver->InitializePrinter(&header), 0);
        rig.driver->fPrintInfo = nullptr;
        rig.state->dataToCome = 0; // no page follows the announcement here
        EXPECT_EQ(rig.driver->fSharpenLevel, c.level);
    }
}

TEST_F(GR700, AFailedConversionIsNotPrinted) {
    GR700Rig rig;
    tPrintInfoStruct header = GR700Job(4, 2, 3);
    Bytes page = ConstantPage(4, 2);
    rig.driver->fPrintInfo = &header;
    ASSERT_EQ(rig.driver->InitializePrinter(&header), 0);
    // A canvas the conversion does not take.
    rig.driver->fCanvasHeight = 3000;
    // Counted after the initialization commands, which are therefore left out of the comparison.
    const std::size_t before = rig.unit->written().size();
    EXPECT_NE(rig.driver->SendJobToPrinter(page.data(), &header), 0);
    rig.driver->fPrintInfo = nullptr;
    EXPECT_TRUE(rig.logged("OlmecUsbPrinter::ApplyCoreImageAlgorithmsFromSony => GR700_Convert() FAILED!!!"));
    EXPECT_EQ(rig.unit->written().size(), before) << "nothing of the page was sent";
}

TEST_F(GR700, CanvasAndStatusBits) {
    GR700Rig rig;
    unsigned short width = 0, height = 0;
    // Two jobs that differ only in height: with code 3 the job's height picks the canvas, while
    // code 4 reports 3044 even with the tall job set.
    tPrintInfoStruct tall = GR700Job(2444, 3644, 1), short8x10 = GR700Job(2444, 3044, 1);
    rig.driver->fPrintInfo = &short8x10;
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(3, width, height), 0);
    EXPECT_EQ(height, 3044);
    rig.driver->fPrintInfo = &tall;
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(3, width, height), 0);
    EXPECT_EQ(height, 3644);
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(4, width, height), 0);
    EXPECT_TRUE(rig.logged("GetCurrentCanvasSize Found: 8x10 - Sony\r RibbonWidth = [2444]\rRibbonHeight = [3044]"));
    // Code 0 has no canvas and answers error 31.
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(0, width, height), 31);
    rig.driver->fPrintInfo = nullptr;
    struct Case {
        UInt8 bits;
        int code;
    };
    // Combined bits show which one wins: 0x12 is 0x10 with 0x02 and gives 30 instead of 22, and
    // 0x1D holds 0x10, 0x08 and 0x04 too but gives 28 because of 0x01. Bit 0x20 alone is no error.
    for (Case c : {Case{0x10, 22}, Case{0x08, -100}, Case{0x04, 7}, Case{0x12, 30}, Case{0x1D, 28}, Case{0x20, 0}})
        EXPECT_EQ(rig.driver->CheckForPrinterErrors_commStatus(c.bits), c.code) << int(c.bits);
    EXPECT_TRUE(rig.logged("SonyGR700UsbPrinter::CheckForPrinterErrors_commStatus ==> kUsbSenseError Recovery Error"));
}

TEST_F(GR700, InformationAndTheMainThread) {
    GR700Rig rig;
    EXPECT_EQ(rig.driver->GetPrinterInfo(),
              "Vendor : [Sony]\rModel  : [GR700]\rVersion: [1.02A]\r\rTotal Print Count: [1234] = [0x04d2]\rTotal "
              "Ribbon Left is APPROXIMATELY : [170] (TakeUp Diameter is: 286 mm*10)");
    rig.state->ribbon = 0;
    EXPECT_NE(rig.driver->GetPrinterInfo().find("[Media Missing???]"), std::string::npos);
    // The dispatcher's question with a job: the status, the canvas and the ribbon within half a second.
    tPrintInfoStruct header = GR700Job(4, 2, 1);
    // The ribbon must be back before the ready question, since 0 stands for missing media.
    rig.state->ribbon = 2;
    rig.driver->fPrintInfo = &header;
    const UInt64 start = fClock->ticks();
    EXPECT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
    // 30 ticks at 60 to the second are the half second.
    EXPECT_LE(fClock->ticks() - start, 30u);
    rig.driver->fPrintInfo = nullptr;
    usbrig::Rig<SonyGR700UsbPrinter> other("ICI USB Printer");
    // A device name the driver does not recognise leaves the type at 0.
    EXPECT_EQ(other.driver->GetPrinterType(), 0);

    // Without a device: not ready, so the job stays queued.
    SonyGR700UsbPrinter orphan("SONY USB Printer", nullptr);
    orphan.fPrintInfo = &header;
    EXPECT_FALSE(orphan.CheckIfPrinterFreeAndReady());
    EXPECT_EQ(orphan.fStatusText, "... Printer is NOT Ready...");
    orphan.fPrintInfo = nullptr;
}

} // namespace
