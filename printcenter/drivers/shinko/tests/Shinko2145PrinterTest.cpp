// The Shinko CHC-S2145 driver against the simulated USB printer: commands and the print command on the wire from
// the command tables (little-endian), the two banks, the media walk, and each job's outcome.
#include "printcenter/drivers/shinko/Shinko2145Printer.h"

#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

namespace {

using namespace usbrig;

// The 10-byte answer header: answer code, a byte, major and minor error codes, three bytes, status, data length.
Bytes AnswerHeader(int answer, int status, unsigned returnSize, int major = 0, int minor = 0) {
    // Eight single bytes and a two-byte length make the 10 bytes. LE16 puts the low byte first, so
    // a data length of 41 goes out as 29 00.
    return B({answer, 0, major, minor, 0, 0, 0, status}) + LE16(returnSize);
}
// The defaults make a printer that takes a job: answer code 1, status 0 and both banks 0. A case
// changes just the argument it is about.
Bytes Status(int status = 0, int bank1 = 0, int bank2 = 0, unsigned returnSize = 41, int answer = 1) {
    // The data part is 32 + 1 + 6 + 2 = 41 bytes, which is the default returnSize. The whole
    // answer is 51 bytes, with the first bank at byte 42 and the second at byte 49.
    return AnswerHeader(answer, status, returnSize) + Zeros(32) + B({bank1}) + Zeros(6) + B({bank2, 0});
}
struct Entry {
    int size;
    unsigned width, height;
};
Bytes Media(std::initializer_list<Entry> entries, int answer = 1) {
    // The data length counts the entry count byte and 10 bytes an entry, so two entries give 21.
    Bytes bytes = AnswerHeader(answer, 0, 1 + 10 * unsigned(entries.size())) + B({int(entries.size())});
    for (const Entry& e : entries)
        bytes = bytes + B({e.size}) + LE16(e.width) + LE16(e.height) + B({1, 1}) + Zeros(3);
    // 111 bytes are the 10-byte header, the count byte and room for ten entries. The padding is
    // not part of the length given in the header.
    return Padded(bytes, 111);
}
const Bytes kStatusCommand = B({0x01, 0x00, 0x00, 0x00});
const Bytes kMediaCommand = B({0x02, 0x00, 0x00, 0x00});
Bytes PrintCommand(int job, unsigned copies, unsigned width, unsigned height, int media, int mode, int combo) {
    // Five fixed bytes, three 16-bit numbers and three single bytes make 14 bytes. The width and
    // height are those of the image, not of the medium.
    return B({0x01, 0x40, 0x0A, 0x00, job}) + LE16(copies) + LE16(width) + LE16(height) + B({media, mode, combo});
}

class Shinko2145Jobs : public pctest::PrintCenterWorld {
protected:
    ScopedVirtualClock fClock;
};

TEST_F(Shinko2145Jobs, TheWireOfAJob) {
    setDefault("deviceTimeOut", 1);
    struct Case {
        const char* what;
        // An answer left empty is not queued at all, so the driver gets nothing when it asks for
        // it.
        Bytes status;
        Bytes media;
        Bytes printReply;
        int mediaType, printMode;
        bool stallPrint;
        // expected
        int size, mode, combo;
        // These flags say which writes must be on the wire. A stalled print command counts as not
        // sent, because none of its bytes arrive, while a refused one was sent and only the page
        // is held back.
        bool mediaAsked, printSent, pageSent;
        Outcome outcome;
    };
    const Bytes page = ConstantPage(4, 3);
    // Acceptance takes the whole 10-byte header with answer code 1. The "short print reply" row
    // also begins with 1 but ends after three bytes, and its job is not printed.
    const Bytes accepted = AnswerHeader(1, 0, 0);
    // The readiness rows mark the limits: status 99 with one bank taken goes on, status 100 does
    // not, and a data length of 40 instead of 41 is refused before the media are asked for. Print
    // mode 9 is sent as 3, while 6 is sent as it is.
    const std::vector<Case> cases = {
        {"printed", Status(), Media({{0, 1844, 1240}}), accepted, 4, 3, false, 0, 3, 0, true, true, true,
         Outcome::Printed},
        // entries 3 and 5, media type 7 (needed 5): the second entry matches, combination 2
        {"second entry", Status(), Media({{3, 1548, 2140}, {5, 1844, 2740}}), accepted, 7, 9, false, 5, 3, 2, true,
         true, true, Outcome::Printed},
        {"colour pass, one bank free", Status(99, 1, 0), Media({{0, 1844, 1240}}), accepted, 8, 6, false, 0, 6, 4, true,
         true, true, Outcome::Printed},
        {"back feeding", Status(100), {}, {}, 4, 3, false, 0, 0, 0, false, false, false, Outcome::NotReady},
        {"both banks busy", Status(0, 1, 1), {}, {}, 4, 3, false, 0, 0, 0, false, false, false, Outcome::NotReady},
        {"no matching medium",
         Status(),
         Media({{3, 1548, 2140}}),
         {},
         4,
         3,
         false,
         0,
         0,
         0,
         true,
         false,
         false,
         Outcome::NotReady},
        {"status data 40 long",
         Status(0, 0, 0, 40),
         {},
         {},
         4,
         3,
         false,
         0,
         0,
         0,
         false,
         false,
         false,
         Outcome::NotReady},
        {"status header only",
         AnswerHeader(1, 0, 41),
         {},
         {},
         4,
         3,
         false,
         0,
         0,
         0,
         false,
         false,
         false,
         Outcome::NotReady},
        {"status refused",
         Status(0, 0, 0, 41, 2),
         {},
         {},
         4,
         3,
         false,
         0,
         0,
         0,
         false,
         false,
         false,
         Outcome::NotReady},
        {"silent", {}, {}, {}, 4, 3, false, 0, 0, 0, false, false, false, Outcome::NotReady},
        {"refused print command", Status(), Media({{0, 1844, 1240}}), AnswerHeader(2, 17, 0, 6, 4), 4, 3, false, 0, 3,
         0, true, true, false, Outcome::NotPrinted},
        {"short print reply", Status(), Media({{0, 1844, 1240}}), B({1, 0, 0}), 4, 3, false, 0, 3, 0, true, true, false,
         Outcome::NotPrinted},
        {"stalled print command", Status(), Media({{0, 1844, 1240}}), accepted, 4, 3, true, 0, 3, 0, true, false, false,
         Outcome::NotPrinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own unit and driver, so unread answers and the raised job number do
        // not reach the next case.
        Rig<Shinko2145Printer> rig("CHC-S2145    ");
        ASSERT_EQ(rig.driver->GetPrinterType(), 63);
        // The answers are queued in the order the driver asks: status, media, print command.
        if (!c.status.empty())
            rig.unit->queueReply(c.status);
        if (!c.media.empty())
            rig.unit->queueReply(c.media);
        if (!c.printReply.empty())
            rig.unit->queueReply(c.printReply);
        tPrintInfoStruct header = Header(4, 3, c.mediaType);
        header.media.printMode = SInt16(c.printMode);
        Bytes image = page;
        rig.driver->fPrintJobID = 2; // the next InitializePrinter keeps it
        // The job must be set before the readiness check, which compares the media with what this
        // job needs.
        rig.driver->fPrintInfo = &header;
        Outcome outcome = Outcome::NotReady;
        if (rig.driver->CheckIfPrinterFreeAndReady()) {
            rig.driver->InitializePrinter(&header);
            // The stall is set after the readiness check, so it strikes the print command and not
            // the status or media question.
            if (c.stallPrint)
                rig.unit->stallNextWrite();
            outcome = rig.driver->SendJobToPrinter(image.data(), &header) == 0 ? Outcome::Printed : Outcome::NotPrinted;
        }
        // The header belongs to this turn of the loop and goes before the rig does, so the driver
        // must not keep its address.
        rig.driver->fPrintInfo = nullptr;
        EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(c.outcome)));
        // The expected stream grows in wire order, and comparing it whole also catches an extra or
        // misplaced command.
        Bytes expected = kStatusCommand;
        if (c.mediaAsked)
            expected = expected + kMediaCommand;
        if (c.printSent)
            expected = expected + PrintCommand(2, 1, 4, 3, c.size, c.mode, c.combo);
        if (c.pageSent)
            expected = expected + page;
        EXPECT_EQ(rig.unit->written(), expected) << Hex(rig.unit->written());
        // A printed job moves the number from 2, which the print command carried, to 3.
        if (c.outcome == Outcome::Printed) {
            EXPECT_EQ(rig.driver->fPrintJobID, 3);
        }
    }
}

TEST_F(Shinko2145Jobs, DecodingAndMessages) {
    Rig<Shinko2145Printer> rig("Shinko  CHC-S2145");
    EXPECT_EQ(rig.driver->GetPrinterType(), 63);
    // The print command of the table: job 3, one copy, 1844 × 1240, media 0, print mode 3, combination 0.
    rig.unit->queueReply(AnswerHeader(1, 0, 0));
    Shinko2145Printer::ShinkoStatus answer;
    EXPECT_EQ(rig.driver->PrintHeader(answer, 3, 1, 1844, 1240, 0, 3, 0), 0);
    // The numbers are little-endian: 1844 is 0x0734 and goes as 34 07, 1240 is 0x04D8 and goes as
    // D8 04.
    EXPECT_EQ(rig.unit->written(),
              B({0x01, 0x40, 0x0A, 0x00, 0x03, 0x01, 0x00, 0x34, 0x07, 0xD8, 0x04, 0x00, 0x03, 0x00}));

    // A printer error with its major and minor codes.
    rig.unit->queueReply(AnswerHeader(1, 17, 41, 6, 4) + Zeros(41));
    // Both bank bytes are zero in this answer, so it is status 17 that makes the printer not
    // ready.
    EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
    EXPECT_TRUE(rig.logged("ShinkoUsbPrinter::CheckShinkoStatus => Printer Error!"));
    EXPECT_TRUE(rig.logged("    Major Printer Error Code: [0x0006]\r    Minor Printer Error Code: [0x0004]"));
    EXPECT_TRUE(rig.logged("     Ribbon/Paper MisMatch!"));

    // Twelve media entries are walked over their first ten only.
    Bytes twelve = AnswerHeader(1, 0, 121) + B({12});
    for (int i = 0; i < 12; ++i)
        twelve = twelve + B({9}) + LE16(100) + LE16(100) + Zeros(5);
    Shinko2145Printer::ShinkoMediaInfo media;
    // The answer holds 10 + 1 + 120 = 131 bytes, but only 111 are handed over. Those end after the
    // tenth entry, so a walk that trusted the count of 12 would read beyond the length it was
    // given.
    rig.driver->CopyToShinkoMediaInfo(media, twelve.data(), 111);
    EXPECT_EQ(media.mediaCount, 10);

    // Without the byte-order object nothing after the header is read, so the printer is not ready.
    rig.driver->fByteOrderMgr.reset();
    rig.unit->queueReply(Status());
    // The same status answer passes in the job table, so the missing byte-order object alone makes
    // the difference.
    EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());

    // The print modes.
    Rig<Shinko2145Printer> modes("CHC-S2145    ");
    // Modes 1 and 7 are sent unchanged, while 9 and 0 are replaced by 3.
    for (const auto& [mode, sent] : {std::pair{1, 1}, std::pair{7, 7}, std::pair{9, 3}, std::pair{0, 3}}) {
        tPrintInfoStruct header = Header(4, 3, 4, 0);
        header.media.printMode = SInt16(mode);
        Bytes image = ConstantPage(4, 3);
        onePlaneStruct plane{image.data(), 4, 3, 12, 0, 12};
        // SetupDataTransfer sends the print command itself and succeeds only if it is accepted, so
        // every mode needs its own answer.
        modes.unit->queueReply(AnswerHeader(1, 0, 0));
        modes.driver->fPrintInfo = &header;
        EXPECT_TRUE(modes.driver->SetupDataTransfer(&plane));
        // For this model fOverCoat carries the print mode that was sent.
        EXPECT_EQ(modes.driver->fOverCoat, sent);
        // The header asked for 0 copies; the count is raised to 1 in the header itself.
        EXPECT_EQ(header.printQuantity, 1);
        modes.driver->fPrintInfo = nullptr;
    }
    EXPECT_TRUE(modes.logged("Shinko2145Printer::SetupDataTransfer=> Forcing PrintMode kShinko_PrintMode_Fine"));
}

} // namespace
