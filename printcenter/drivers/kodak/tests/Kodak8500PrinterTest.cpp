// The Kodak 8500 driver against the simulated USB printer: its 65-byte command packets, each answered by a status
// record, the page reordered to green, red, blue in one transfer, and each job's outcome.
#include "printcenter/drivers/kodak/Kodak8500Printer.h"
#include "platform/appkit/NSThread.h"

#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

namespace {

using namespace usbrig;

// The defaults make the record that the driver takes as ready and without error. The last three
// bytes are what the tests vary.
Bytes Record(int statusClass = 0, int code = 0, int detail = 0) {
    return B({0xE4, 0x72, 0x00, 0x00, 0x03, statusClass, code, detail});
}
Bytes Packet(std::initializer_list<int> command) {
    return Padded(B(command), 65);
}

// A page whose pixels differ, so the reordering shows.
Bytes PatternPage(int width, int height) {
    // The first pixel is 1, 8, 15, so a swap of two components changes the bytes. The values wrap
    // at 256.
    Bytes page;
    for (int i = 0; i < width * height * 3; ++i)
        page.push_back(UInt8(i * 7 + 1));
    return page;
}

class Kodak8500Jobs : public pctest::PrintCenterWorld {
protected:
    ScopedVirtualClock fClock;
};

// Each case gets a fresh rig, has its replies queued before the run, and then compares the whole
// written byte stream with one built from the table. A missing, extra or misplaced packet
// therefore fails the case.
TEST_F(Kodak8500Jobs, TheWireOfAJob) {
    setDefault("deviceTimeOut", 1);
    enum class Reply { Good, Invalid, Short, PaperError, Silent };
    struct Case {
        const char* what;
        int width, height, quantity, media, lamination, matte, sharpness;
        int failAt; // the command (0 reset … 8 print) whose reply is `reply`; -1 none
        Reply reply;
        bool silentStatus;
        // expected
        int quantitySent, py, typeSent, levelSent;
        Outcome outcome;
    };
    // The expected columns show the driver's mapping. Quantities 75 and 0 are sent as 50 and 1.
    // Media 2 and 3 give py 3134, media 0 and 1 give 2954. Laminations 1, 2 and 3 are sent as
    // types 2, 0 and 1. The matte level counts only with lamination 3, where 9 becomes 5 and -8
    // becomes -5.
    const std::vector<Case> cases = {
        {"printed", 3, 4, 2, 2, 3, 9, -2, -1, Reply::Good, false, 2, 3134, 1, 5, Outcome::Printed},
        {"letter, glossy", 3, 4, 75, 0, 2, 4, 1, -1, Reply::Good, false, 50, 2954, 0, 0, Outcome::Printed},
        {"no lamination", 3, 4, 0, 3, 1, -8, 0, -1, Reply::Good, false, 1, 3134, 2, 0, Outcome::Printed},
        {"matte low", 3, 4, 1, 1, 3, -8, 0, -1, Reply::Good, false, 1, 2954, 1, -5, Outcome::Printed},
        {"landscape refused", 4, 3, 1, 1, 1, 0, 0, -1, Reply::Good, false, 0, 0, 0, 0, Outcome::NotPrinted},
        {"silent printer", 3, 4, 1, 1, 1, 0, 0, -1, Reply::Good, true, 0, 0, 0, 0, Outcome::NotReady},
        {"refused command", 3, 4, 1, 1, 1, 0, 0, 2, Reply::Invalid, false, 1, 2954, 2, 0, Outcome::NotPrinted},
        {"short reply", 3, 4, 1, 1, 1, 0, 0, 4, Reply::Short, false, 1, 2954, 2, 0, Outcome::NotPrinted},
        {"paper error at the print size", 3, 4, 1, 1, 1, 0, 0, 6, Reply::PaperError, false, 1, 2954, 2, 0,
         Outcome::NotPrinted},
        {"no answer to the print command", 3, 4, 1, 1, 1, 0, 0, 8, Reply::Silent, false, 1, 2954, 2, 0,
         Outcome::NotPrinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig<Kodak8500Printer> rig("USB PRNT");
        ASSERT_EQ(rig.driver->GetPrinterType(), 32);
        // This reply answers the readiness question that comes before the first command; the loop
        // below queues one more for each command.
        if (!c.silentStatus)
            rig.unit->queueReply(Record());
        // A fault ends the queue, since the driver is expected to stop there. With failAt 4, four
        // good replies precede the faulty one; Silent queues nothing in its place.
        for (int i = 0; i <= 8 && !c.silentStatus; ++i) {
            if (i != c.failAt) {
                rig.unit->queueReply(Record());
                continue;
            }
            if (c.reply == Reply::Invalid)
                rig.unit->queueReply(B({0, 0, 0, 0, 0, 0, 0, 0}));
            else if (c.reply == Reply::Short)
                rig.unit->queueReply(B({0xE4, 0x72}));
            else if (c.reply == Reply::PaperError)
                rig.unit->queueReply(Record(2, 0x92, 0x02));
            break;
        }
        tPrintInfoStruct header = Header(c.width, c.height, c.media, c.quantity);
        header.colorAdjustInfo2.slots[5].value = c.sharpness;
        header.colorAdjustInfo2.slots[7].value = c.lamination;
        header.colorAdjustInfo2.slots[8].value = c.matte;
        Bytes page = PatternPage(c.width, c.height);
        // Taken before the run, which is handed the page itself, so the expected bytes don't
        // depend on what the driver does to that buffer.
        const Bytes original = page;
        const Outcome outcome = rig.run(header, page);
        EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(c.outcome)));
        // A job refused for its shape or for a silent printer must not have sent a single byte, so
        // the expected packets don't apply.
        if (c.silentStatus || c.width > c.height) {
            EXPECT_TRUE(rig.unit->written().empty()) << Hex(rig.unit->written());
            continue;
        }
        // The driver is expected to write the corrected quantity back into the caller's header,
        // not just into the packet.
        EXPECT_EQ(header.printQuantity, c.quantitySent);
        // The order matches the numbers used by failAt, 0 to 7; the print command, 8, comes after
        // the page. Negative values go out as two's complement bytes, so -5 is 0xFB. A py of 3134
        // is split into 0x0C and 0x3E.
        std::vector<Bytes> commands = {
            Packet({0x1B, 0x51}),
            Packet({0x1B, 0x4E, c.quantitySent}),
            Packet({0x1B, 0x5A, 0x46, 0}),
            Packet({0x1B, 0x59, c.typeSent, c.levelSent & 0xFF}),
            Packet({0x1B, 0x46, 0x50, c.sharpness & 0xFF}),
            Packet({0x1B, 0x46, 0x47, 1}),
            Packet({0x1B, 0x5A, 0x53, 0x09, 0xCC, c.py >> 8, c.py & 0xFF}),
            Packet({0x1B, 0x5A, 0x54, 0, 0, 0, 0, 0, c.width, 0, c.height}),
        };
        Bytes grb = original;
        // Swapping the first two bytes of each pixel turns red, green, blue into green, red, blue:
        // 1, 8, 15 becomes 8, 1, 15.
        for (std::size_t i = 0; i + 2 < grb.size(); i += 3)
            std::swap(grb[i], grb[i + 1]);
        Bytes expected;
        // The failing command is itself part of the expected bytes, because its reply is read only
        // after it was written. With failAt 2, packets 0 to 2 are expected and no page.
        const int last = c.failAt < 0 ? 8 : c.failAt;
        for (int i = 0; i <= last && i < 8; ++i)
            expected = expected + commands[std::size_t(i)];
        // Also holds when the print command gets no answer: by then the page and the command have
        // gone out.
        if (last == 8)
            expected = expected + grb + Packet({0x1B, 0x50});
        EXPECT_EQ(rig.unit->written(), expected) << Hex(rig.unit->written());
    }
}

// Only the all-clear record counts as ready. A printer that is busy printing has class 0, like the
// all-clear, yet must be reported as not ready, and a record with a wrong first byte is refused
// before its codes are used.
TEST_F(Kodak8500Jobs, StatusRecordsAndNames) {
    struct StatusCase {
        Bytes record;
        bool ready;
        const char* line;
    };
    for (const StatusCase& s :
         {StatusCase{Record(0, 0x50, 0x59), false, "GetPrinterStatus => Printing Yellow"},
          StatusCase{Record(), true, "GetPrinterStatus => NO ERROR"},
          StatusCase{Record(2, 0x95, 0x01), false, "GetPrinterStatus => Door Is Open"},
          StatusCase{B({0xE5, 0x72, 0, 0, 3, 0, 0, 0}), false, "What - invalid status data!!!"}}) {
        Rig<Kodak8500Printer> rig("USB PRNT");
        rig.unit->queueReply(s.record);
        EXPECT_EQ(rig.driver->CheckIfPrinterFreeAndReady(), s.ready) << s.line;
        EXPECT_TRUE(rig.logged(s.line)) << s.line;
        EXPECT_TRUE(rig.unit->written().empty()) << "readiness sends nothing";
    }
    // The printer list gives this driver both names by the product id; both print.
    EXPECT_EQ(Rig<Kodak8500Printer>("USB PRINTER").driver->GetPrinterType(), 32);
    // A name that is merely the beginning of a known one must not match, and gives type 0.
    EXPECT_EQ(Rig<Kodak8500Printer>("USB PRN").driver->GetPrinterType(), 0);
}

// A printer that takes nothing and answers nothing: asked on the main thread (as dispatch asks), the question keeps to
// the half second however long the device time-out.
class Kodak8500Silent : public pctest::PrintCenterWorld {}; // on the real clock

TEST_F(Kodak8500Silent, TheMainThreadsQuestionKeepsToHalfASecond) {
    setDefault("deviceTimeOut", 30);
    // Needed before the question is put, as the short limit applies to the main thread; without it
    // the test thread might not count as that.
    cocoa::SetMainThreadToCurrent();
    // Half a second and the log lines; the margin is for a loaded machine, the device's 30 s would show.
    EXPECT_LE(SilentReadinessSeconds<Kodak8500Printer>("USB PRNT"), 2.0);
}

} // namespace
