// The 3020D driver against the simulated USB printer: a job's packets against ones written out here from the 8x10
// command table (every packet behind the lead byte 0x03), the planes as cyan, magenta and yellow padded to 64-byte
// units, and each failure ending printed, not printed or not ready with its log line.
#include "printcenter/drivers/mitsubishi/Mitsubishi3020Printer.h"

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
using usbrig::Rig;

constexpr int kWidth = 64, kHeight = 70; // upright; a plane of 4480 bytes, sent as 4544

// A packet of the 3020D: 0x03, the command, and zeros up to 65 bytes for a block command.
Bytes Packet(const Bytes& command, bool block) {
    // The lead byte counts towards the 65, so a block holds 64 bytes of command and zeros.
    Bytes packet = Bytes{0x03} + command;
    if (block)
        packet.resize(65, 0);
    return packet;
}
Bytes Status(UInt8 statusClass = 0, UInt8 code = 0, UInt8 detail = 0) {
    return {0xE4, 0x72, 0x00, 0x00, 0x03, statusClass, code, detail};
}
// A status request is not a block command: it goes out as 5 bytes, without padding.
Bytes StatusRequest() {
    return Packet({0x1B, 0x72, 0x00, 0x00}, false);
}
// The letter names the plane, four zero bytes follow, and then width and height with the high byte
// first.
Bytes PlaneHeader(char letter, unsigned width, unsigned height) {
    return Packet(Bytes{0x1B, 0x5A, UInt8(letter), 0, 0, 0, 0} + Be16(width) + Be16(height), true);
}

// The printer: status requests and the setting commands get the 8-byte reply; the status after the planes comes from
// the queue `afterPlanes` while it lasts.
struct Script {
    // Guards the fields below, because the responder runs on the job's thread.
    std::mutex lock;
    Bytes status = Status();
    std::deque<Bytes> afterPlanes;
    bool planeSeen = false;
};
std::function<Bytes(const Bytes&)> Responder(std::shared_ptr<Script> s) {
    return [s](const Bytes& w) -> Bytes {
        std::lock_guard guard(s->lock);
        // Blocks have exactly 65 bytes, so a longer write must be plane data. It must return here,
        // since plane bytes could otherwise be taken for a command.
        if (w.size() > 65) {
            s->planeSeen = true;
            return {};
        }
        // The status asked at discovery comes without the lead byte.
        if (w == Bytes{0x1B, 0x72, 0x00, 0x00})
            return s->status;
        // The length test must come before the bytes are read. It also catches the print command,
        // which has just 3 bytes with its lead byte and gets no reply.
        if (w.size() < 4 || w[0] != 0x03 || w[1] != 0x1B)
            return {};
        const bool status = w[2] == 0x72;
        // Copies, lamination, transfer format, print size and gamma are answered. Plane headers
        // also start with 0x5A but carry '1' to '3' next, so they match neither form and stay
        // without a reply.
        const bool setting = w[2] == 0x4E || w[2] == 0x59 || (w[2] == 0x5A && (w[3] == 0x46 || w[3] == 0x53)) ||
                             (w[2] == 0x46 && w[3] == 0x43);
        // Limited to status requests, so that another command cannot use up a reply meant for the
        // check after a plane.
        if (status && s->planeSeen && !s->afterPlanes.empty()) {
            Bytes reply = s->afterPlanes.front();
            s->afterPlanes.pop_front();
            return reply;
        }
        return status || setting ? s->status : Bytes{};
    };
}

// The defaults are those of the first row in the job test below: no translation falls back to a
// default value, and media 3 is the 8x12 paper.
tPrintInfoStruct JobHeader(int width, int height, int lamination = 2, int gamma = 1, int media = 3, int copies = 2) {
    tPrintInfoStruct header{};
    header.width = SInt16(width);
    header.height = SInt16(height);
    header.printerIndex = 32;
    header.printQuantity = SInt16(copies);
    header.dataType = kDataTypeRGBPlanes;
    header.dataSize = UInt32(width * height * 3);
    header.media.mediaType = SInt16(media);
    header.mitsubishiPrinterPrefs.lamination = SInt16(lamination);
    header.mitsubishiPrinterPrefs.gamma = SInt16(gamma);
    return header;
}

class Mitsubishi3020Test : public usbrig::USBDriverWorld {};

struct Unit : ScriptedRig<Mitsubishi3020Printer, Script> {
    Unit() : ScriptedRig("USB PRNT", Responder) {}
};

TEST_F(Mitsubishi3020Test, AJobSendsTheSettingsAndThreePaddedPlanesBehindTheirHeaders) {
    struct Case {
        int lamination, gamma, media, copies;
        UInt8 overcoat, gammaCode;
        unsigned height;
    };
    // The two rows differ in all four settings. Lamination 1 is sent as 2 and gamma 3 as 2, while
    // media 3 and 1 give paper heights of 3762 and 3134.
    for (const Case& c : {Case{2, 1, 3, 2, 0, 1, 3762}, Case{1, 3, 1, 1, 2, 2, 3134}}) {
        Unit u;
        EXPECT_EQ(u.driver->GetPrinterType(), 65);
        tPrintInfoStruct header = JobHeader(kWidth, kHeight, c.lamination, c.gamma, c.media, c.copies);
        Bytes page = PlanarPage(kWidth, kHeight);
        const Bytes original = page;
        ASSERT_EQ(u.run(header, page), Outcome::Printed) << c.lamination;
        const std::size_t n = std::size_t(kWidth) * kHeight;
        // The status asked at discovery goes out before the model's lead byte is set.
        Bytes expected = Bytes{0x1B, 0x72, 0x00, 0x00} + StatusRequest() + Packet({0x1B, 0x4E, UInt8(c.copies)}, true) +
                         Packet({0x1B, 0x5A, 0x46, 0x00}, true) + Packet({0x1B, 0x59, c.overcoat}, true) +
                         Packet({0x1B, 0x46, 0x43, c.gammaCode}, true) +
                         Packet(Bytes{0x1B, 0x5A, 0x53} + Be16(2508) + Be16(c.height), true);
        // Cyan, magenta and yellow carry the digits 3, 2 and 1, so the numbers run down while the
        // planes go out in page order.
        const char letters[3] = {'3', '2', '1'};
        for (std::size_t p = 0; p < 3; ++p) {
            // A plane that already fills its last unit still gets another one: 4480 is exactly 70
            // x 64, yet 4544 bytes are sent. Rounding up would give 4480 and break the comparison.
            Bytes plane(n / 64 * 64 + 64, 0);
            for (std::size_t i = 0; i < n; ++i)
                plane[i] = UInt8(255 - original[p * n + i]);
            expected = expected + PlaneHeader(letters[p], kWidth, kHeight) + plane + StatusRequest();
        }
        // Three status requests have followed the planes; the fourth guards the print command and
        // the fifth reads the result.
        expected = expected + StatusRequest() + Packet({0x1B, 0x50}, false) + StatusRequest();
        const Bytes written = u.unit->written();
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << usbrig::Hex(written, 600);
    }
}

TEST_F(Mitsubishi3020Test, ChunksStopAtTheFirstWriteThatFails) {
    Unit u;
    auto writes = std::make_shared<std::atomic<int>>(0);
    // Counts just writes above 65 bytes and fails the second, so the first chunk is accepted.
    u.unit->stallWritesWhere([writes](const Bytes& w) { return w.size() > 65 && ++*writes == 2; });
    // Discovery has already written a status request, so the chunks are measured from here.
    const std::size_t before = u.unit->written().size();
    // Two full chunks and a rest of 64 bytes, so that something remains to be sent after the
    // failure.
    Bytes data(Mitsubishi3020Printer::kChunkSize * 2 + 64, 1);
    EXPECT_NE(u.driver->SendOutputDataInChunks(data.data(), data.size()), 0);
    EXPECT_EQ(u.unit->written().size() - before, Mitsubishi3020Printer::kChunkSize) << "nothing after the failed chunk";
}

// Faults in sending or in the job itself; wrong answers from the printer come from a row's script.
enum class Trouble { None, RefuseQuantity, RefuseMagentaHeader, StallPlane, RefusePrint, Unplug, Stop, HeaderLies };

struct FailureCase {
    const char* what;
    std::function<void(Script&)> script;
    Trouble trouble;
    int width, height;
    Outcome outcome;
    const char* line;
};

TEST_F(Mitsubishi3020Test, EachFailureEndsInTheRightPlaceWithItsLogLine) {
    // The moment of a status decides its effect. Before the job any state but idle gives NotReady,
    // while between planes a busy printer of class 0 is logged and the job goes on; class 0x02
    // there ends it. The landscape page passes the readiness check and is turned down afterwards,
    // hence NotPrinted.
    const FailureCase cases[] = {
        {"out of paper", [](Script& s) { s.status = Status(0x02, 0x92, 0x02); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "GetPrinterStatus => Out Of Paper"},
        {"unlisted state", [](Script& s) { s.status = Status(0, 0, 1); }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "CheckIfPrinterFreeAndReady => NOT READY"},
        {"reply of another form", [](Script& s) { s.status[1] = 0x73; }, Trouble::None, kWidth, kHeight,
         Outcome::NotReady, "IsValidPrinterStatusHeader returned false"},
        {"short reply", [](Script& s) { s.status.resize(6); }, Trouble::None, kWidth, kHeight, Outcome::NotReady,
         "answered 6 of 8 bytes"},
        {"quantity refused", [](Script&) {}, Trouble::RefuseQuantity, kWidth, kHeight, Outcome::NotPrinted,
         "SetupDataTransfer -> Error Occurred!"},
        {"busy after cyan goes on", [](Script& s) { s.afterPlanes = {Status(0, 0x50, 0x59)}; }, Trouble::None, kWidth,
         kHeight, Outcome::Printed, "GetPrinterStatus => Printing Yellow"},
        {"paper jam after cyan", [](Script& s) { s.afterPlanes = {Status(0x02, 0x90, 0x00)}; }, Trouble::None, kWidth,
         kHeight, Outcome::NotPrinted, "ERROR Occurred during planar transfer CYAN"},
        {"error before the print command",
         [](Script& s) {
             // The first three replies belong to the planes, the fourth to the check before the
             // print command.
             s.afterPlanes = {Status(), Status(), Status(), Status(0x02, 0x95, 0x01)};
         },
         Trouble::None, kWidth, kHeight, Outcome::NotPrinted,
         "Mitsubishi3020Printer => ERROR Occurred during planar transfer"},
        {"status unreadable after the print command",
         [](Script& s) {
             // The fifth reply answers the status request behind the print command. Cut to 3 bytes
             // it cannot confirm the print, so the job counts as not printed although the command
             // went out.
             s.afterPlanes = {Status(), Status(), Status(), Status(), Bytes(3, 0)};
         },
         Trouble::None, kWidth, kHeight, Outcome::NotPrinted, "answered 3 of 8 bytes"},
        {"magenta header refused", [](Script&) {}, Trouble::RefuseMagentaHeader, kWidth, kHeight, Outcome::NotPrinted,
         "the MAGENTA header did not go out"},
        {"plane stalls", [](Script&) {}, Trouble::StallPlane, kWidth, kHeight, Outcome::NotPrinted,
         "the CYAN plane was not sent"},
        {"print command refused", [](Script&) {}, Trouble::RefusePrint, kWidth, kHeight, Outcome::NotPrinted,
         "Mitsubishi8x10BaseUSBPrinter::SendPrintCommand"},
        {"unplugged in the planes", [](Script&) {}, Trouble::Unplug, kWidth, kHeight, Outcome::NotPrinted,
         "the CYAN plane was not sent"},
        {"stopped", [](Script&) {}, Trouble::Stop, kWidth, kHeight, Outcome::NotPrinted,
         "Mitsubishi3020Printer::SetupDataTransfer"},
        {"landscape page", [](Script&) {}, Trouble::None, kHeight, kWidth, Outcome::NotPrinted,
         "Mitsubishi8x10BaseUSBPrinter::CheckIfValidImageOrientation"},
        {"interleaved page", [](Script&) {}, Trouble::HeaderLies, kWidth, kHeight, Outcome::NotPrinted,
         "the page does not match its header"},
    };
    for (const FailureCase& c : cases) {
        Unit u;
        c.script(*u.script);
        switch (c.trouble) {
        case Trouble::RefuseQuantity:
            // Behind the lead byte and 0x1B the command's own code stands at index 2.
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 65 && w[2] == 0x4E; });
            break;
        case Trouble::RefuseMagentaHeader:
            // Choosing the plane by its digit lets cyan go through completely, so the failure
            // falls between two planes.
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 65 && w[2] == 0x5A && w[3] == '2'; });
            break;
        case Trouble::StallPlane:
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() > 65; });
            break;
        case Trouble::RefusePrint:
            // The print command is the only packet of 3 bytes, so the check on its code rules out
            // nothing else that this job sends.
            u.unit->stallWritesWhere([](const Bytes& w) { return w.size() == 3 && w[2] == 0x50; });
            break;
        case Trouble::Unplug:
            // Five setting blocks, a status request of 5 bytes and the cyan header come first; the
            // further 100 bytes put the loss inside the cyan plane.
            u.unit->vanishAfterBytes(5 * 65 + 5 + 65 + 100);
            break;
        default:
            break;
        }
        tPrintInfoStruct header = JobHeader(c.width, c.height);
        // The size still fits, so it is the type alone that contradicts the planar page.
        if (c.trouble == Trouble::HeaderLies)
            header.dataType = kDataTypeRGBInterleaved;
        Bytes page = PlanarPage(c.width, c.height);
        const Outcome outcome = u.run(header, page, [&] {
            if (c.trouble == Trouble::Stop)
                u.stop = true;
        });
        EXPECT_EQ(outcome, c.outcome) << c.what << ": " << OutcomeName(outcome);
        EXPECT_TRUE(Logged(u.owner, c.line)) << c.what << ": no line \"" << c.line << "\"";
        // Two rows are exempt because their jobs do reach the print command. One is found by its
        // description, so renaming that row means changing the text here as well.
        if (c.outcome != Outcome::Printed && c.trouble != Trouble::RefusePrint &&
            std::string(c.what) != "status unreadable after the print command") {
            // The command is looked for together with the status request behind it, because three
            // bytes alone could turn up by chance in plane data.
            EXPECT_FALSE(Holds(u.unit->written(), Packet({0x1B, 0x50}, false) + StatusRequest())) << c.what;
        }
    }
}

} // namespace
