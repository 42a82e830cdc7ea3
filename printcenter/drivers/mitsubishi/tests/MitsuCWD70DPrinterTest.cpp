// The CW-D70D driver against the simulated USB printer: a job's byte stream against one written out here from the
// request and header tables and the plane conversion, and each failure ending printed, not printed or not ready
// with its log line. Jobs run on a thread of their own, as on a queue's printing thread.
#include "printcenter/drivers/mitsubishi/MitsuCWD70DPrinter.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/mitsubishi/tests/MitsubishiTestPrinters.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using namespace mitsutest;
using usbrig::OnPrintingThread;
using usbrig::Outcome;
using usbrig::OutcomeName;
using usbrig::Rig;

// One of the page sizes the printer takes. A plane of two bytes per pixel is 3374336 bytes here,
// 256 past a multiple of 512, so this size also exercises the padding.
constexpr int kWidth = 1568, kHeight = 1076;

// Describes a page of three 8-bit colour planes, hence three bytes per pixel in dataSize. Type and
// size must agree with the page handed over, or the driver refuses the job; the HeaderLies case
// below breaks the type on purpose.
tPrintInfoStruct JobHeader(int width, int height, int lamination = 2) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = 47;
    header.resolution = 300;
    header.printQuantity = 1;
    header.dataType = kDataTypeRGBPlanes;
    header.dataSize = UInt32(width * height * 3);
    header.mitsubishiPrinterPrefs.lamination = SInt16(lamination);
    return header;
}

class CWD70DTest : public usbrig::USBDriverWorld {};

TEST_F(CWD70DTest, AJobSendsTheHeaderAndThreeInvertedSixteenBitPlanesPadded) {
    // Setting 2 puts 0 into the transfer header and setting 1 puts 1; the rest of the stream is
    // the same for both.
    for (const int lamination : {2, 1}) {
        Rig<MitsuCWD70DPrinter> rig("Mitsubishi CW-D70D");
        EXPECT_EQ(rig.driver->GetPrinterType(), 57);
        rig.unit->setResponder(CWD70DResponder(std::make_shared<CWD70DScript>()));
        tPrintInfoStruct header = JobHeader(kWidth, kHeight, lamination);
        Bytes page = PlanarPage(kWidth, kHeight);
        // The expected planes are worked out from this copy, so they do not depend on what the job
        // does to its own page buffer.
        const Bytes original = page;
        const Job job = RunJob(rig, header, page);
        ASSERT_EQ(job.outcome, Outcome::Printed);
        const std::size_t pixels = std::size_t(kWidth) * kHeight;
        // The order is part of the protocol checked here: wake-up, status and memory questions
        // come first, then a second wake-up, and after it the transfer header with the three
        // planes directly behind.
        const Bytes expected = WakeUp() + StatusRequest() + MemoryRequest(kWidth, kHeight) + WakeUp() +
                               TransferHeader(kWidth, kHeight, lamination == 1 ? 1 : 0) +
                               ConvertedPlanes(original, pixels);
        // The sizes are compared separately, so that a missing or surplus piece shows as two plain
        // numbers before the contents are judged.
        EXPECT_EQ(job.written.size(), expected.size());
        EXPECT_TRUE(job.written == expected) << usbrig::Hex(job.written, 64);
        // A normal job leaves no copy of the customer's page outside the program's folders.
        EXPECT_FALSE(std::filesystem::exists("/ConvertedFile.raw"));
    }
}

TEST_F(CWD70DTest, PadBytesAndTransferHeaderFollowThePageSize) {
    struct Case {
        short width, height;
        unsigned long pad;
    };
    // The padding fills a plane of 2 x width x height bytes up to a multiple of 512. For 1568 x
    // 2128 that is 6673408 bytes, exactly 13034 units, so nothing is added.
    for (const Case& c : {Case{1864, 1228, 320}, Case{1568, 2128, 0}, Case{1568, 1076, 256}, Case{1864, 2422, 416}})
        EXPECT_EQ(cwd70d::GetPadBytes(c.width, c.height), c.pad) << c.width << " x " << c.height;
    // 4577984 bytes of samples and 320 of padding make 8942 units of 512.
    EXPECT_EQ(2ul * 1864 * 1228 + cwd70d::GetPadBytes(1864, 1228), 4578304ul);
    const auto header = cwd70d::MakeTransferHeader(0, 1864, 1228, 3);
    EXPECT_EQ(Bytes(header.begin(), header.end()), TransferHeader(1864, 1228, 1));
    // Width and height stand high byte first: 1864 is 0x0748 and 1228 is 0x04CC.
    EXPECT_EQ(header[16], 0x07);
    EXPECT_EQ(header[17], 0x48);
    EXPECT_EQ(header[18], 0x04);
    EXPECT_EQ(header[19], 0xCC);
}

TEST_F(CWD70DTest, StatusBytesGiveTheirTexts) {
    struct Case {
        UInt8 b131, b132, b133;
        const char* text;
    };
    // The first byte alone selects a named text. When it has no name, as 20, or is zero while
    // another byte is not, the general text shows the three bytes in hexadecimal.
    for (const Case& c :
         {Case{1, 0, 0, "Missing Scrap Bin [0x01]"}, Case{12, 0, 0, "Lost Power [0x0c]"},
          Case{15, 0, 0, "Ribbon Jam Error [0x0f]"}, Case{0x21, 0, 0, "Paper Jam Error [0x21]"},
          Case{55, 0, 0, "Mechanical Error [0x37]"}, Case{20, 1, 2, "PrinterStatusError [0x14 0x01 0x02]"},
          Case{0, 0, 5, "PrinterStatusError [0x00 0x00 0x05]"}})
        EXPECT_EQ(cwd70d::StatusErrorText(c.b131, c.b132, c.b133), c.text);
}

// Calls the readiness check without a page set, which is why neither a size nor the memory can be
// asked about.
TEST_F(CWD70DTest, AfterAJobAPrinterFreeOfErrorsIsReadyAgain) {
    Rig<MitsuCWD70DPrinter> rig("Mitsubishi CW-D70D");
    auto script = std::make_shared<CWD70DScript>();
    rig.unit->setResponder(CWD70DResponder(script));
    bool ready = false;
    OnPrintingThread([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
    EXPECT_TRUE(ready);
    EXPECT_EQ(rig.unit->written(), WakeUp() + StatusRequest()) << "no memory question without a page";
    // The responder shares this script, so changing it here alters the answer to the next question
    // without a new rig.
    script->status = StatusAnswer(3);
    OnPrintingThread([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
    EXPECT_FALSE(ready);
    EXPECT_EQ(rig.driver->fStatusText, "No Paper [0x03]");
}

TEST_F(CWD70DTest, WithoutADeviceThePrinterIsNotReady) {
    MitsuCWD70DPrinter driver("Mitsubishi CW-D70D", nullptr);
    tPrintInfoStruct header = JobHeader(kWidth, kHeight);
    driver.fPrintInfo = &header;
    EXPECT_FALSE(driver.CheckIfPrinterFreeAndReady());
    // Cleared so that the job below gets its header through the argument alone; it must fail with
    // -1 for want of a device.
    driver.fPrintInfo = nullptr;
    Bytes page = PlanarPage(kWidth, kHeight);
    EXPECT_EQ(driver.SendJobToPrinter(page.data(), &header), -1);
}

// Faults on the sending side or in the job itself. Faults in the printer's answers are made by the
// row's script instead, with None here.
enum class Trouble { None, RefuseHeader, StallSecondPlane, UnplugInPlane, Stop, HeaderLies };

// One row of the failure table. The script edits the printer's answers before the job starts, the
// trouble disturbs the writes, the stop flag or the header, and the line must turn up in the log
// even where the outcome is Printed.
struct FailureCase {
    const char* what;
    std::function<void(CWD70DScript&)> script;
    Trouble trouble;
    int width, height;
    Outcome outcome;
    const char* line;
};

TEST_F(CWD70DTest, EachFailureEndsInTheRightPlaceWithItsLogLine) {
    // The outcome tells how far a job got: NotReady means it ended in the questions before the
    // transfer header, NotPrinted that it ended later. Two rows log a line and still print: error
    // bytes 132/133 without a first error byte, and a memory answer of unknown form. An emptied
    // status stands for a printer that does not answer, and one cut to 100 bytes ends before the
    // error bytes.
    const FailureCase cases[] = {
        {"paper jam", [](CWD70DScript& s) { s.status = StatusAnswer(0x21); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Paper Jam Error [0x21]"},
        {"bytes 132/133 only", [](CWD70DScript& s) { s.status = StatusAnswer(0, 0, 5); }, Trouble::None, kWidth,
         kHeight, Outcome::Printed, "PrinterStatusError [0x00 0x00 0x05]"},
        {"status of another form", [](CWD70DScript& s) { s.status[0] = 0xE5; }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "PrinterStatus Returned UNKNOWN DATA Header????"},
        {"status too short to hold the error bytes", [](CWD70DScript& s) { s.status.resize(100); }, Trouble::None,
         kWidth, kHeight, Outcome::NotReady, "PrinterStatus Returned UNKNOWN DATA Header????"},
        {"status never answered (time-out)", [](CWD70DScript& s) { s.status.clear(); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "MitsuCWD70DPrinter::PrinterStatus"},
        {"memory full", [](CWD70DScript& s) { s.memory = MemoryAnswer(1, 0); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Memory is FULL"},
        {"size refused", [](CWD70DScript& s) { s.memory = MemoryAnswer(0, 1); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "Image Size (1568,1076) NOT Supported"},
        {"memory answer of another form", [](CWD70DScript& s) { s.memory[0] = 0; }, Trouble::None, kWidth, kHeight,
         Outcome::Printed, "MemoryStatus Returned UNKNOWN DATA Header????"},
        {"page size the printer does not take", [](CWD70DScript&) {}, Trouble::None, 1800, 1200, Outcome::NotReady,
         "Invalid width[1800] or height[1200]"},
        {"transfer header refused", [](CWD70DScript&) {}, Trouble::RefuseHeader, kWidth, kHeight, Outcome::NotPrinted,
         "the transfer header did not go out"},
        {"second plane stalls", [](CWD70DScript&) {}, Trouble::StallSecondPlane, kWidth, kHeight, Outcome::NotPrinted,
         "the magenta plane was not sent"},
        {"unplugged in the first plane", [](CWD70DScript&) {}, Trouble::UnplugInPlane, kWidth, kHeight,
         Outcome::NotPrinted, "the yellow plane was not sent"},
        {"stopped", [](CWD70DScript&) {}, Trouble::Stop, kWidth, kHeight, Outcome::NotPrinted,
         "stopped before the yellow plane"},
        {"interleaved page", [](CWD70DScript&) {}, Trouble::HeaderLies, kWidth, kHeight, Outcome::NotPrinted,
         "the page does not match its header"},
    };
    for (const FailureCase& c : cases) {
        Rig<MitsuCWD70DPrinter> rig("Mitsubishi CW-D70D");
        auto script = std::make_shared<CWD70DScript>();
        c.script(*script);
        rig.unit->setResponder(CWD70DResponder(script));
        // Shared and atomic because the predicate keeps its own reference to the count and runs on
        // the job's thread.
        auto planes = std::make_shared<std::atomic<int>>(0);
        switch (c.trouble) {
        case Trouble::RefuseHeader:
            // The transfer header is the one write of 512 bytes; the requests before it have 4 or
            // 10 bytes and the planes are far larger.
            rig.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 512; });
            break;
        case Trouble::StallSecondPlane:
            // The size test comes first, so small writes are not counted. Each plane goes out as
            // one large write, which makes the second one magenta; sending planes in pieces would
            // shift this case.
            rig.unit->stallWritesWhere([planes](const Bytes& w) { return w.size() > 4096 && ++*planes == 2; });
            break;
        case Trouble::UnplugInPlane:
            // Wake-up, status request, memory request, second wake-up and transfer header make 534
            // bytes, so the device disappears 100 bytes into the yellow plane.
            rig.unit->vanishAfterBytes(4 + 4 + 10 + 4 + 512 + 100);
            break;
        default:
            break;
        }
        tPrintInfoStruct header = JobHeader(c.width, c.height);
        // The size stays right and only the type changes, so the refusal must come from the type.
        if (c.trouble == Trouble::HeaderLies)
            header.dataType = kDataTypeRGBInterleaved;
        Bytes page = PlanarPage(c.width, c.height);
        const Job job = RunJob(rig, header, page, [&] {
            if (c.trouble == Trouble::Stop)
                rig.stop = true;
        });
        EXPECT_EQ(job.outcome, c.outcome) << c.what << ": " << OutcomeName(job.outcome);
        EXPECT_TRUE(Logged(rig.owner, c.line)) << c.what << ": no line \"" << c.line << "\"";
        // JobHeader uses lamination 2 by default, which gives 0 in the transfer header, so this
        // looks for exactly the bytes such a job would have sent.
        if (c.outcome == Outcome::NotReady) {
            EXPECT_FALSE(Holds(job.written, TransferHeader(c.width, c.height, 0))) << c.what;
        }
    }
}

} // namespace
