// The 3020DA driver against the simulated USB printer: its control pages, plane headers and print command against
// bytes written out here from its tables, the texts of its status information page, and each failure ending
// printed, not printed or not ready with its log line.
#include "printcenter/drivers/mitsubishi/Mitsubishi3020DAPrinter.h"

#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/mitsubishi/tests/MitsubishiTestPrinters.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "records/PrintInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using namespace mitsutest;
using usbrig::Outcome;
using usbrig::OutcomeName;

// Small but upright, as the 8x10 drivers require. A plane has 4480 bytes, well above the 50 bytes
// of a control page write, and the responder tells image data from commands by that difference.
constexpr int kWidth = 64, kHeight = 70;

// The 8-byte status reply; with its last three bytes zero it says idle and ready.
Bytes Status(UInt8 statusClass = 0, UInt8 code = 0, UInt8 detail = 0) {
    return {0xE4, 0x72, 0x00, 0x00, 0x03, statusClass, code, detail};
}
const Bytes kStatusRequest{0x1B, 0x72, 0x00, 0x00};
const Bytes kInfoRequest{0x1B, 0x56, 0x30, 0x00};

// What the simulated printer answers. The job's thread reads it through the responder, hence the
// lock. The default information page has 0x80 in byte 16, which yields no trouble text.
struct Script {
    std::mutex lock;
    Bytes status = Status();
    Bytes info = Page(0x30, {{16, 0x80}});
    std::deque<Bytes> afterPlanes;
    bool planeSeen = false;
};
std::function<Bytes(const Bytes&)> Responder(std::shared_ptr<Script> s) {
    return [s](const Bytes& w) -> Bytes {
        std::lock_guard guard(s->lock);
        // No command is longer than 50 bytes, so a larger write is image data. It gets no answer,
        // but from here on status requests draw on the afterPlanes queue.
        if (w.size() > 50)
            s->planeSeen = true;
        if (w == kInfoRequest)
            return s->info;
        if (w != kStatusRequest)
            return {};
        // Each queued reply serves one status request. When the queue is empty the standing status
        // returns, so a row lists replies just up to the one that matters.
        if (s->planeSeen && !s->afterPlanes.empty()) {
            Bytes reply = s->afterPlanes.front();
            s->afterPlanes.pop_front();
            return reply;
        }
        return s->status;
    };
}

// The defaults differ from the neutral settings on purpose: three copies, mirrored, with overcoat
// and natural gamma each leave a mark in the control pages.
tPrintInfoStruct JobHeader(int width, int height, int copies = 3, int mirror = 1, int lamination = 2, int gamma = 3) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = 36;
    header.printQuantity = SInt16(copies);
    header.dataType = kDataTypeRGBPlanes;
    header.dataSize = UInt32(width * height * 3);
    header.media.mediaType = 1; // A4
    header.mitsubishiPrinterPrefs.mirror = SInt16(mirror);
    header.mitsubishiPrinterPrefs.lamination = SInt16(lamination);
    header.mitsubishiPrinterPrefs.gamma = SInt16(gamma);
    return header;
}

class Mitsubishi3020DATest : public usbrig::USBDriverWorld {};

// Joins the simulated device, the driver and a script of its own, so one case's altered answers
// cannot reach the next. The device name leads to printer type 65.
struct Unit : ScriptedRig<Mitsubishi3020DAPrinter, Script> {
    Unit() : ScriptedRig("USB PRNT", Responder) {}
};

TEST_F(Mitsubishi3020DATest, AJobSendsTheControlPagesAndThePlanesAsTheyCome) {
    Unit u;
    EXPECT_EQ(u.driver->GetPrinterType(), 65);
    tPrintInfoStruct header = JobHeader(kWidth, kHeight);
    Bytes page = PlanarPage(kWidth, kHeight);
    const Bytes original = page;
    ASSERT_EQ(u.run(header, page), Outcome::Printed);
    // 3 copies, mirrored, with overcoat; gamma setting 3 (natural) is code 2.
    const Bytes print = Page(0x21, {{3, 0x80}, {5, 0x20}, {7, 0x02}, {8, 0}, {27, 3}, {46, 0x10}});
    const Bytes quality = Page(0x22, {{3, 0x40}, {9, 2}});
    // The paper's size, not the page's: A4 is 2508 x 3134, or 0x09CC and 0x0C3E. The 64 x 70 of
    // the page appears in the plane headers instead.
    const Bytes transfer = Page(0x20, {{3, 0x0A}, {4, 0x10}, {12, 0x09}, {13, 0xCC}, {14, 0x0C}, {15, 0x3E}});
    Bytes expected = kStatusRequest + kStatusRequest + PageWrite(print) + PageWrite(quality) + PageWrite(transfer);
    const std::size_t n = std::size_t(kWidth) * kHeight;
    // Planes go out in page order with their bytes unchanged, neither inverted nor padded, and a
    // status request follows each one.
    for (std::size_t p = 0; p < 3; ++p)
        expected = expected + PrintHeader(kWidth, kHeight) +
                   Bytes(original.begin() + long(p * n), original.begin() + long((p + 1) * n)) + kStatusRequest;
    // A fourth status request guards the print command. After it come another status request and
    // one for the information page.
    expected = expected + kStatusRequest + Bytes{0x1B, 0x50, 0x51, 0x00} + kStatusRequest + kInfoRequest;
    const Bytes written = u.unit->written();
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << usbrig::Hex(written, 400);
    // The information page read after the print holds an image and no trouble: it adds no text.
    EXPECT_FALSE(Logged(u.owner, "==> Memory Status"));
}

TEST_F(Mitsubishi3020DATest, ControlPagesAndStatusInformationTexts) {
    // The page builder has its own rule for the range: 51 gives 1, whereas GetAllJobInfo would
    // have held it at 50.
    EXPECT_EQ(mitsu3020da::PrintControlPage(51, false, false)[27], 1) << "copies beyond 50: 1";
    // Without overcoat byte 8 is 2; the job above, with overcoat, has 0 there.
    EXPECT_EQ(mitsu3020da::PrintControlPage(3, false, false)[8], 2);
    EXPECT_EQ(mitsu3020da::ImageQualityControlPage(2)[9], 2);
    // A gamma code the page does not know is sent as 0.
    EXPECT_EQ(mitsu3020da::ImageQualityControlPage(5)[9], 0);
    mitsu3020da::MitsuPrinterControlPage info{};
    info[10] = 8;
    // With 0x80 in byte 16 the memory adds no text, which leaves the open door as the single
    // entry.
    info[16] = 0x80;
    EXPECT_EQ(mitsu3020da::StatusInfoTexts(info), std::vector<std::string>{"==> Mecha Status: DOOR is OPEN Error..."});
    // Cleared so that the door state does not carry over into the second page.
    info = {};
    info[6] = 'Y';
    info[9] = 2;
    // This one value gives two texts: the buffer is empty, and 0x80, the bit for being able to
    // receive, is missing.
    info[16] = 0x08;
    EXPECT_EQ(mitsu3020da::StatusInfoTexts(info),
              (std::vector<std::string>{"==> Printing Status: Printing Yellow...", "Print Qty REMAINS = 2",
                                        "==> Memory Status: Image Buffer Is EMPTY...",
                                        "==> Memory Status: NOT able to Receive Data..."}));
}

enum class Trouble { None, RefusePrintPage, RefuseHeader, StallChunk, RefusePrint, Stop, HeaderLies };

// One row of the failure table: answers changed by the script, a fault on the sending side, and
// the outcome and log line that must follow.
struct FailureCase {
    const char* what;
    std::function<void(Script&)> script;
    Trouble trouble;
    Outcome outcome;
    const char* line;
};

TEST_F(Mitsubishi3020DATest, EachFailureEndsInTheRightPlaceWithItsLogLine) {
    const FailureCase cases[] = {
        {"pointer to the information page",
         [](Script& s) {
             // This status carries no reason itself but points to the information page, where 2 in
             // byte 12 means the ribbon. The log must show the text from that page.
             s.status = Status(0x02, 0x90, 0x90);
             s.info = Page(0x30, {{12, 2}, {16, 0x80}});
         },
         Trouble::None, Outcome::NotReady, "==> Ribbon Status: NO Ribbon or Ribbon Ended..."},
        {"short status", [](Script& s) { s.status.resize(5); }, Trouble::None, Outcome::NotReady,
         "answered 5 of 8 bytes"},
        {"print control page refused", [](Script&) {}, Trouble::RefusePrintPage, Outcome::NotPrinted,
         "SetupDataTransfer -> Error Occurred!"},
        {"plane header refused", [](Script&) {}, Trouble::RefuseHeader, Outcome::NotPrinted,
         "Mitsubishi3020DAPrinter::TransferDataInOneShot"},
        {"chunk stalls", [](Script&) {}, Trouble::StallChunk, Outcome::NotPrinted, "a chunk was not sent"},
        {"error after the planes",
         [](Script& s) {
             // Three good replies for the three planes, then the error for the check before the
             // print command.
             s.afterPlanes = {Status(), Status(), Status(), Status(0x02, 0x92, 0x02)};
         },
         Trouble::None, Outcome::NotPrinted, "ERROR Occurred during planar transfer"},
        {"error after a plane", [](Script& s) { s.afterPlanes = {Status(0x02, 0x90, 0x00)}; }, Trouble::None,
         Outcome::NotPrinted, "SendOnePlanarData => ERROR Occurred during planar transfer"},
        {"print command refused", [](Script&) {}, Trouble::RefusePrint, Outcome::NotPrinted,
         "Mitsubishi8x10BaseUSBPrinter::SendPrintCommand"},
        {"stopped", [](Script&) {}, Trouble::Stop, Outcome::NotPrinted, "Mitsubishi3020DAPrinter::SetupDataTransfer"},
        {"interleaved page", [](Script&) {}, Trouble::HeaderLies, Outcome::NotPrinted,
         "the page does not match its header"},
    };
    for (const FailureCase& c : cases) {
        Unit u;
        c.script(*u.script);
        switch (c.trouble) {
        case Trouble::RefusePrintPage:
            // Byte 2 holds the page's number, so just the print control page is refused and not
            // the other two of the same length.
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 50 && w[2] == 0x21; });
            break;
        case Trouble::RefuseHeader:
            // Matches the 12-byte plane header by length and second byte; the first match is that
            // of the first plane, so no image data goes out.
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 12 && w[1] == 0x5A; });
            break;
        case Trouble::StallChunk:
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() > 50; });
            break;
        case Trouble::RefusePrint:
            u.unit->stallWritesWhere([](const Bytes& w) { return w == Bytes{0x1B, 0x50, 0x51, 0x00}; });
            break;
        default:
            break;
        }
        tPrintInfoStruct header = JobHeader(kWidth, kHeight);
        if (c.trouble == Trouble::HeaderLies)
            header.dataType = kDataTypeRGBInterleaved;
        Bytes page = PlanarPage(kWidth, kHeight);
        const Outcome outcome = u.run(header, page, [&] {
            if (c.trouble == Trouble::Stop)
                u.stop = true;
        });
        EXPECT_EQ(outcome, c.outcome) << c.what << ": " << OutcomeName(outcome);
        EXPECT_TRUE(Logged(u.owner, c.line)) << c.what << ": no line \"" << c.line << "\"";
        // Whatever fails before the print command must keep it from going out, or the printer
        // would print an incomplete page. The RefusePrint row is exempt because its job does get
        // as far as that command.
        if (c.outcome != Outcome::Printed && c.trouble != Trouble::RefusePrint) {
            EXPECT_FALSE(Holds(u.unit->written(), Bytes{0x1B, 0x50, 0x51, 0x00})) << c.what;
        }
    }
}

} // namespace
