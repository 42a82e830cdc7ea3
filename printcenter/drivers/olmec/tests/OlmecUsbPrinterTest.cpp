// The OP800 driver against a simulated OP800 that answers each command from its state: the job on the wire compared
// with bytes written out here from the protocol's tables, the status decoding, and each failure ending the job as
// not ready (left queued) or not printed, with the driver's line naming why.
#include "printcenter/drivers/olmec/OlmecUsbPrinter.h"

#include "platform/appkit/NSThread.h"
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

// Pixels of one colour plane on the 8x10 canvas, 7439536. A job sends three such planes whatever
// the size of the page, so the image data header announces 22318608 bytes even for a 4 x 2 page.
constexpr unsigned kCanvas = 2444u * 3044u;

// The device name decides the type and display name the driver takes on. High speed is the default
// because the page then leaves in one write, which the test that refuses one write after another
// relies on when it counts.
struct OP800Rig : ScriptedRig<OlmecUsbPrinter> {
    explicit OP800Rig(UInt8 speed = kUSBDeviceSpeedHigh) : ScriptedRig("ICI USB Printer", speed) {}
};

// The commands of an OP800 job on an 8x10 ribbon, up to the image data header.
Bytes JobCommands(int copies, int printMode) {
    // A status sense precedes each of the other commands, and the job opens with two. That makes
    // 13 commands and 121 bytes: seven senses of 7 bytes, then 9 for the quantity, 18 and 7 for
    // the print mode and its sense, 20 and 7 for the data mode and its sense, and 11 for the
    // header. Other tests use this length as the offset of the page data, so a change in the
    // sequence moves them too.
    return kStatus + kStatus + Quantity(copies) + kStatus + PrintMode(printMode, 2444, 3044) + kStatus +
           kPrintModeSense + kStatus + DataMode(2444, 3044) + kStatus + kDataModeSense + kStatus +
           ImageHeader(3ul * kCanvas);
}

class OP800 : public usbrig::USBDriverWorld {
protected:
    void SetUp() override {
        USBDriverWorld::SetUp();
        // The table has to be on disk before a test builds its rig, since a driver without tone
        // curves refuses to print any page.
        WriteTableFile();
    }
};

TEST_F(OP800, AJobOnTheWire) {
    struct Case {
        int cut, mode;
    };
    // The cut mode changes only the mode byte of the print mode page. Cut 3 has no code of its own
    // and yields the same 0x04 as cut 0.
    for (Case c : {Case{0, 0x04}, Case{1, 0xA4}, Case{2, 0xC4}, Case{3, 0x04}}) {
        SCOPED_TRACE(c.cut);
        OP800Rig rig;
        EXPECT_EQ(rig.driver->GetPrinterType(), 80);
        EXPECT_EQ(rig.driver->fDisplayName, "Olmec OP800");
        EXPECT_TRUE(rig.driver->GetSupportsFirmwareOption());
        tPrintInfoStruct header = Header(4, 2, 0, 3);
        header.media.cutMode = SInt16(c.cut);
        Bytes page = ConstantPage(4, 2);
        // The expected planes are worked out before the job runs, because print takes the page by
        // non-const reference and its contents need not survive the driver's work.
        const Bytes planes = OP800Planes(page, 4, 2, 2444, 3044);
        ASSERT_EQ(OutcomeName(rig.print(header, page)), std::string("printed"));
        // The print command may follow only when all the planes have gone out, and one more status
        // sense closes the job.
        const Bytes expected = JobCommands(3, c.mode) + planes + kPrint + kStatus;
        const Bytes written = rig.unit->written();
        ASSERT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected) << usbrig::Hex(written, 200);
        // The simulated printer stops counting at the announced size, so this check finds a page
        // that is too short. Surplus bytes would show in the size comparison above.
        EXPECT_EQ(rig.state->dataReceived, 3ul * kCanvas) << "bytes sent = bytes announced";
        EXPECT_TRUE(rig.logged("Total Size of ALL 3 Planar Data is: [22318608] bytes = [0x1548e10] bytes"));
    }
}

TEST_F(OP800, APageThatFitsOnlyTurnedIsTurnedOntoTheCanvas) {
    OP800Rig rig;
    // 3044 pixels are wider than the 2444 of the canvas, so the page fits only as 2 x 3044. With a
    // single colour the direction of the turn makes no difference to the result.
    tPrintInfoStruct header = Header(3044, 2);
    // One colour, which sharpening leaves alone: turned, it fills the first two columns of the canvas.
    Bytes page = ConstantPage(3044, 2);
    const Bytes planes = OP800Planes(ConstantPage(2, 3044), 2, 3044, 2444, 3044);
    EXPECT_EQ(OutcomeName(rig.print(header, page)), std::string("printed"));
    const Bytes written = rig.unit->written();
    const std::size_t start = JobCommands(1, 4).size();
    // std::equal reads as many bytes as there are planes, so a job that ended early must stop the
    // test here or the comparison would run past the end of the written bytes.
    ASSERT_GE(written.size(), start + planes.size());
    EXPECT_TRUE(std::equal(planes.begin(), planes.end(), written.begin() + long(start)));
}

TEST_F(OP800, PageWritesByBusSpeed) {
    // On a USB 1 port the 3044 lines of three planes leave in blocks of 1000 lines.
    OP800Rig rig(kUSBDeviceSpeedFull);
    tPrintInfoStruct header = Header(4, 2);
    Bytes page = ConstantPage(4, 2);
    EXPECT_EQ(OutcomeName(rig.print(header, page)), std::string("printed"));
    EXPECT_TRUE(rig.logged("OlmecUsbPrinter::TransferDataInOneShot => NOT Connected to USB 2.x Port..."));
    // 3044 lines make three blocks of 1000 and a last one of 44, that is 3 x 7332000 + 322608 =
    // 22318608 bytes. The log line pads each size to eight digits.
    for (int bytes : {1000 * 2444 * 3, 44 * 2444 * 3})
        EXPECT_TRUE(rig.logged(FormatMessage("OlmecUsbPrinter::TransferDataInOneShot => SendOutputData -> blockSize "
                                             "of [%08i] bytes",
                                             bytes)));
}

// Each case sets the raw status bytes and expects one code and one log line, which together pin
// the order of precedence. A nonzero error code beats everything else. In status1 0x81 gives 35,
// although bit 0x01 alone is the ribbon and paper mismatch. In status2 the bits 0x40 and 0x20 are
// warnings that leave the code at 0, while 0x80 turns 0xA1 into buffer full, 16, ahead of the 31
// that 0x01 gives in 0x41.
TEST_F(OP800, StatusDecoding) {
    struct Case {
        const char* what;
        UInt8 errorCode, color, status1, status2, comm, ribbon, paper;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"printing yellow", 0, 0x40, 0, 0, 0, 2, 1, 0, "Allow Multi-Buffer Mode while Printing..."},
        {"initialising", 0, 0xE0, 0, 0, 0, 2, 1, 9, "CheckStatusSense_printingColor = [0xe0] = Initializing Printer"},
        {"error code wins", 7, 0xE0, 0x81, 0x01, 3, 0, 0, 7, "CheckStatusSense_errorCode = [0x07] or [07]"},
        {"jam and out of paper", 0, 0, 0x0A, 0, 0, 2, 1, 13,
         "CheckStatusSense_status1 ==> statusResponse.status1 Error: kUsbSenseError_PaperJam"},
        {"mecha error", 0, 0, 0x81, 0, 0, 2, 1, 35,
         "CheckStatusSense_status1 ==> statusResponse.status1 Error: kUsbSenseError_UnitMechaError"},
        // A buffer warning never hides the error beside it.
        {"no ribbon, buffer 1 used", 0, 0, 0, 0x41, 0, 2, 1, 31,
         "CheckStatusSense_status2 ==> statusResponse.status2 Warning: kUsbSenseError_Buffer1Used"},
        {"heating, no data", 0, 0, 0, 0x28, 0, 2, 1, 50,
         "CheckStatusSense_status2 ==> statusResponse.status2 Warning: kUsbSenseError_NoDataInBuffer"},
        {"warnings only", 0, 0, 0, 0x60, 0, 2, 1, 0, "CheckStatusSense_status2 = [0x60]"},
        {"buffer full", 0, 0, 0, 0xA1, 0, 2, 1, 16,
         "CheckStatusSense_status2 ==> statusResponse.status2 Error: kUsbSenseError_BufferFull"},
        {"heating", 0, 0, 0, 0x08, 0, 2, 1, 50, "CheckStatusSense_status2 = [0x08]"},
        {"command error", 0, 0, 0, 0, 0x03, 2, 1, 30, "CheckStatusSense_commStatus ==> kUsbSenseError_CmdError"},
        {"bad parameter", 0, 0, 0, 0, 0x01, 2, 1, 28, "CheckStatusSense_commStatus ==> kUsbSenseError_BadParamValue"},
        {"GR700 bits unknown here", 0, 0, 0, 0, 0x1C, 2, 1, 0,
         "CheckStatusSense_ribbonType ==> Ribbon Size FOUND: 8x10"},
        {"no paper", 0, 0, 0, 0, 0, 2, 0, 32, "CheckStatusSense_paperType ==> Paper Type FOUND: NONE Found!!!"},
        {"unknown paper", 0, 0, 0, 0, 0, 2, 5, 0, "CheckStatusSense_paperType ==> Paper Type FOUND: "},
        {"no ribbon", 0, 0, 0, 0, 0, 0, 1, 31, "CheckStatusSense_ribbonType ==> Ribbon Size FOUND: NONE Found!!!"},
        {"reserved ribbon", 0, 0, 0, 0, 0, 1, 1, 31,
         "CheckStatusSense_ribbonType ==> Ribbon Size FOUND: Reserved!!! Should NOT be here!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP800Rig rig;
        State& s = *rig.state;
        s.errorCode = c.errorCode;
        s.printingColor = c.color;
        s.status1 = c.status1;
        s.status2 = c.status2;
        s.commStatus = c.comm;
        s.ribbon = c.ribbon;
        s.paper = c.paper;
        EXPECT_EQ(rig.driver->CheckForPrinterErrors(), c.code);
        EXPECT_TRUE(rig.logged(c.line));
        // The canvas width is logged in every case, errors included, so decoding does not stop at
        // the first error it finds.
        EXPECT_TRUE(rig.logged("CheckStatusSense ==> Current Maximum Print Pixels Horizontal = 2444"));
    }
    // Without multi-buffer mode a printing printer is busy.
    OP800Rig rig;
    // With multi-buffer mode on, a printing colour such as 0x40 in the table above still counts as
    // ready with code 0. The flag alone turns a printing colour into the busy code 8.
    rig.state->printingColor = 0x80;
    rig.driver->fAllowMultiBuffer = false;
    EXPECT_EQ(rig.driver->CheckForPrinterErrors(), 8);
    EXPECT_TRUE(rig.logged("Multi-Buffer Mode NOT Allowed - Must wait for printing to complete!!!"));
    // An answer of the wrong form decodes as all zero: no paper.
    rig.state->statusCount = 12;
    // The printing colour is still 0x80 and multi-buffer mode still off, so 8 would come back if
    // any field of the malformed answer were used. Ribbon and paper are then both zero, and the
    // paper's code 32 is returned instead of the ribbon's 31.
    EXPECT_EQ(rig.driver->CheckForPrinterErrors(), 32);
}

TEST_F(OP800, TheCanvasFollowsTheRibbon) {
    OP800Rig rig;
    rig.state->ribbon = 3;
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(), 0);
    EXPECT_EQ(rig.driver->fCanvasHeight, 3644);
    rig.state->ribbon = 0;
    // Without a ribbon the code 31 is returned, yet the height still goes back from 3644 to 3044.
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(), 31);
    EXPECT_EQ(rig.driver->fCanvasHeight, 3044);
    // A communication error keeps the canvas as it was.
    rig.state->ribbon = 3;
    rig.state->commStatus = 0x03;
    // The return value is 0 here as well, so it does not tell a caller that the canvas was
    // updated. Had the ribbon been taken over, the height would be 3644.
    EXPECT_EQ(rig.driver->GetCurrentCanvasSize(), 0);
    EXPECT_EQ(rig.driver->fCanvasHeight, 3044);
    EXPECT_TRUE(rig.logged("\rOlmecUsbPrinter::GetCurrentCanvasSize => Unable to Get Status Sense?????"));
}

TEST_F(OP800, AnswersAreAssembledAndBounded) {
    OP800Rig rig;
    // Without the responder the unit answers only from the queue, so the test decides how the
    // answer is split over the reads.
    rig.unit->setResponder(nullptr);
    unsigned char answer[14] = {};
    unsigned long length = 14;
    Bytes command = kStatus;
    const Bytes full = StatusAnswerOf(State{});
    rig.unit->queueReply(Bytes(full.begin(), full.begin() + 5));
    rig.unit->queueReply({});
    rig.unit->queueReply(Bytes(full.begin() + 5, full.end()));
    // The 14 bytes come as 5, none and 9. An empty read in between must not end the answer, and
    // the later piece must land behind the first five bytes.
    EXPECT_EQ(rig.driver->ProcessCommandAndGetData(command.data(), command.size(), answer, length), 0);
    EXPECT_EQ(Bytes(answer, answer + 14), full);
    EXPECT_EQ(length, 14u);
    // An answer that stays short fails after the 51st poll.
    rig.unit->queueReply(Bytes(full.begin(), full.begin() + 5));
    // The five bytes and these 50 empty replies make 51 polls. The remaining nine bytes are queued
    // as the 52nd reply, so the call would succeed if the driver polled once more.
    for (int i = 0; i < 50; ++i)
        rig.unit->queueReply({});
    rig.unit->queueReply(Bytes(full.begin() + 5, full.end()));
    EXPECT_EQ(rig.driver->ProcessCommandAndGetData(command.data(), command.size(), answer, length),
              OlmecUsbPrinter::kIncompleteAnswer);
    EXPECT_TRUE(rig.logged("\r\rOlmecUsbPrinter::ProcessCommandAndGetData => GetInputData:\rExpected [14] "
                           "bytes\rRead Back [5] bytes\r\r"));
}

TEST_F(OP800, ReadinessRefusals) {
    struct Case {
        const char* what;
        std::function<void(State&)> printer;
        int width, height;
        const char* line;
    };
    // The 2444 x 3644 page fails both ways round: upright it is longer than 3044, and turned it is
    // wider than 2444. The malformed status decodes as zeros and is therefore refused for its
    // paper.
    const Case cases[] = {
        {"error code", [](State& s) { s.errorCode = 7; }, 4, 2, "CheckStatusSense_errorCode = [0x07] or [07]"},
        {"ribbon and paper mismatch", [](State& s) { s.status1 = 0x01; }, 4, 2,
         "CheckStatusSense_status1 ==> statusResponse.status1 Error: kUsbSenseError_RibbonAndPaperMismatch"},
        {"no ribbon", [](State& s) { s.ribbon = 0; }, 4, 2,
         "CheckStatusSense_ribbonType ==> Ribbon Size FOUND: NONE Found!!!"},
        {"page too long for 8x10", [](State&) {}, 2444, 3644, "Image is Too Large To Print"},
        {"malformed status", [](State& s) { s.statusCount = 0; }, 4, 2,
         "CheckStatusSense_paperType ==> Paper Type FOUND: NONE Found!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP800Rig rig;
        c.printer(*rig.state);
        tPrintInfoStruct header = Header(c.width, c.height);
        EXPECT_FALSE(rig.ready(&header));
        EXPECT_TRUE(rig.logged(c.line));
        EXPECT_FALSE(rig.driver->fStatusText.empty());
    }
    // Fits turned; and without a job only the status counts.
    OP800Rig rig;
    tPrintInfoStruct turned = Header(3044, 2444);
    // Turned, the page is exactly 2444 x 3044, so a page equal to the canvas counts as fitting.
    EXPECT_TRUE(rig.ready(&turned));
    rig.state->ribbon = 3;
    tPrintInfoStruct long8x12 = Header(2444, 3644);
    EXPECT_TRUE(rig.ready(&long8x12));
    EXPECT_TRUE(rig.ready(nullptr));
}

TEST_F(OP800, TheMainThreadsQuestionIsShort) {
    OP800Rig rig;
    tPrintInfoStruct header = Header(4, 2);
    rig.driver->fPrintInfo = &header;
    const UInt64 start = fClock->ticks();
    // The driver is asked directly and not through the rig's ready(), which would move the
    // question to the printing thread, where this time limit is not what is being tested.
    EXPECT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
    EXPECT_LE(fClock->ticks() - start, 30u) << "never more than half a second on the main thread";
    // A printer that does not answer: the question ends with a not-ready answer.
    rig.unit->hangTransfers(100);
    EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
    // The start is the one taken before the first question, so the 60 ticks cover both questions
    // together.
    EXPECT_LE(fClock->ticks() - start, 60u);
    // The header is destroyed before the rig, so the driver must not keep the pointer.
    rig.driver->fPrintInfo = nullptr;
}

TEST_F(OP800, FailuresDuringTheJobLeaveItNotPrinted) {
    // Matches a command by its operation code. The size and ESC checks come first, so short writes
    // are never indexed out of range.
    const auto op = [](int code) {
        return [code](const Bytes& w) { return w.size() >= 7 && w[0] == 0x1B && w[1] == code; };
    };
    struct Case {
        const char* what;
        std::function<void(OP800Rig&)> arrange;
        Outcome outcome;
        const char* line;
    };
    // Refusing writes of more than 1000 bytes hits only page data, since the longest command has
    // 20. The unplugged case lets the 121 command bytes and 5000 bytes of the page through.
    const Case cases[] = {
        {"refused quantity", [&](OP800Rig& r) { r.unit->stallWritesWhere(op(0xEE)); }, Outcome::NotPrinted,
         "Error Found in GenericUSBPrinter::SendOutputData"},
        {"refused print mode", [&](OP800Rig& r) { r.unit->stallWritesWhere(op(0xE1)); }, Outcome::NotPrinted,
         "Error Found in GenericUSBPrinter::SendOutputData"},
        {"refused data mode", [&](OP800Rig& r) { r.unit->stallWritesWhere(op(0x15)); }, Outcome::NotPrinted,
         "Error Found in GenericUSBPrinter::SendOutputData"},
        {"refused image data header", [&](OP800Rig& r) { r.unit->stallWritesWhere(op(0xEA)); }, Outcome::NotPrinted,
         "Error Found in GenericUSBPrinter::SendOutputData"},
        {"short print mode answer",
         [](OP800Rig& r) {
             // The full answer has 11 bytes. The simulated printer never sends the other six, so
             // the driver has to give up on it.
             r.state->shortAnswerOp = 0xE2;
             r.state->shortAnswerBytes = 5;
         },
         Outcome::NotPrinted,
         "OlmecUsbPrinter::ProcessCommandAndGetData=> GetInputData Failed with error code[0xff9a]"},
        {"refused page", [&](OP800Rig& r) { r.unit->stallWritesWhere([](const Bytes& w) { return w.size() > 1000; }); },
         Outcome::NotPrinted, "OlmecUsbPrinter::TransferDataInOneShot\rUnable to Send Image Data!"},
        {"unplugged mid-page", [](OP800Rig& r) { r.unit->vanishAfterBytes(JobCommands(1, 4).size() + 5000); },
         Outcome::NotPrinted, "OlmecUsbPrinter::TransferDataInOneShot\rUnable to Send Image Data!"},
        {"refused print command", [&](OP800Rig& r) { r.unit->stallWritesWhere(op(0x0A)); }, Outcome::NotPrinted,
         "GenericUSBPrinter::SendJobToPrinter => the print command failed"},
        {"no tone curves",
         [](OP800Rig& r) {
             RemoveTableFile();
             // The rig was built while the table still existed, so Init has to run again after the
             // file is gone.
             r.driver->Init();
         },
         Outcome::NotPrinted,
         "OlmecUsbPrinter::ApplyCoreImageAlgorithms => the tone curve table \"op800lut.bin\" is missing or bad: the "
         "page is not printed"},
        {"stalled status", [](OP800Rig& r) { r.unit->hangTransfers(1000); }, Outcome::NotReady,
         "CheckStatusSense ==> Problem with StatusSense which returned: [0xff9a] = [-102]"},
        {"stop",
         [](OP800Rig& r) {
             r.unit->setResponder([&r](const Bytes& w) {
                 // The stop is raised while the header is being answered, so the command itself
                 // succeeds and the job ends before the first line of the page.
                 if (w.size() == 11 && w[1] == 0xEA)
                     r.stop = true;
                 return Answer(*r.state, w);
             });
         },
         Outcome::NotPrinted, "Transferred 0 Lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case without tone curves deletes the file, and SetUp runs only once for the whole
        // loop.
        WriteTableFile();
        OP800Rig rig;
        c.arrange(rig);
        tPrintInfoStruct header = Header(4, 2);
        Bytes page = ConstantPage(4, 2);
        EXPECT_EQ(OutcomeName(rig.print(header, page)), std::string(OutcomeName(c.outcome)));
        EXPECT_TRUE(rig.logged(c.line));
        const Bytes written = rig.unit->written();
        EXPECT_EQ(std::search(written.begin(), written.end(), kPrint.begin(), kPrint.end()), written.end())
            << "no print command reached the printer";
    }
}

TEST_F(OP800, EachCommandFailingInTurnNeverPrints) {
    const Bytes good = JobCommands(1, 4);
    const std::size_t commands = 16; // 13 commands, the page, the print command, the last status
    for (std::size_t k = 0; k < commands; ++k) {
        SCOPED_TRACE(k);
        OP800Rig rig;
        // The counter lives in the lambda and starts at 0 for each rig. Only write k is refused
        // and later ones go through, so a driver that ignored the failure would reach the print
        // command and report the page as printed.
        rig.unit->stallWritesWhere([n = std::size_t(0), k](const Bytes&) mutable { return n++ == k; });
        tPrintInfoStruct header = Header(4, 2);
        Bytes page = ConstantPage(4, 2);
        const Outcome outcome = rig.print(header, page);
        // The last status sense comes after the print command: its failure is only reported.
        if (k == commands - 1)
            EXPECT_EQ(outcome, Outcome::Printed);
        else
            EXPECT_NE(outcome, Outcome::Printed);
    }
}

TEST_F(OP800, AHeaderThatLiesIsAFailedJob) {
    struct Case {
        const char* what;
        std::function<void(tPrintInfoStruct&)> lie;
    };
    const Case cases[] = {
        {"data size too small", [](tPrintInfoStruct& h) { h.dataSize = 23; }},
        {"planar layout", [](tPrintInfoStruct& h) { h.dataType = 4; }},
        {"no pixels", [](tPrintInfoStruct& h) { h.width = 0; }},
        {"larger than the canvas",
         [](tPrintInfoStruct& h) {
             // Neither side fits 2444, so turning does not help. The data size agrees with the
             // dimensions, which leaves the canvas check alone to refuse the page. The buffer
             // holds only 24 bytes, so the refusal must come before any of it is read as an image.
             h.width = 2500;
             h.height = 2500;
             h.dataSize = 2500u * 2500u * 3u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OP800Rig rig;
        tPrintInfoStruct header = Header(4, 2);
        c.lie(header);
        Bytes page = ConstantPage(4, 2);
        // The job is sent without the readiness question, so the send has to check the header
        // itself, and it must do so before the first byte goes out.
        EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), OlmecUsbPrinter::kPageMismatch);
        EXPECT_TRUE(rig.unit->written().empty());
    }
}

TEST_F(OP800, InformationAndMatching) {
    OP800Rig rig;
    // The version is the last five bytes of the 25-byte inquiry answer, behind 20 bytes that the
    // simulated printer leaves at zero.
    EXPECT_EQ(rig.driver->GetPrinterInfo(), "Vendor : [Olmec]\rModel  : [Olmec OP800]\rVersion: [1.02A]");
    EXPECT_EQ(rig.unit->written(), kInquiry);
    rig.unit->stallNextWrite();
    // A failed inquiry costs only the version; vendor and model do not depend on the printer's
    // answer.
    EXPECT_EQ(rig.driver->GetPrinterInfo(), "Vendor : [Olmec]\rModel  : [Olmec OP800]\rVersion: [???]");
    EXPECT_NE(rig.driver->UploadFirmware(), 0) << "nothing was uploaded";
    EXPECT_TRUE(rig.logged("OlmecUsbPrinter::UploadFirmware - NOT Supported!"));

    usbrig::Rig<OlmecUsbPrinter> sony("SONY USB Printer");
    EXPECT_EQ(sony.driver->GetPrinterType(), 80);
    EXPECT_EQ(sony.driver->fDisplayName, "Sony GR-700");
    // One letter short of the known name, so no type is assigned.
    usbrig::Rig<OlmecUsbPrinter> other("ICI USB Printe");
    EXPECT_EQ(other.driver->GetPrinterType(), 0);

    // Without a device: not ready (the job stays queued), and the send fails.
    OlmecUsbPrinter orphan("ICI USB Printer", nullptr);
    tPrintInfoStruct header = Header(4, 2);
    Bytes page = ConstantPage(4, 2);
    orphan.fPrintInfo = &header;
    EXPECT_FALSE(orphan.CheckIfPrinterFreeAndReady());
    EXPECT_EQ(orphan.fStatusText, "... Printer is NOT Ready...");
    EXPECT_EQ(orphan.SendJobToPrinter(page.data(), &header), -1);
    orphan.fPrintInfo = nullptr;
}

} // namespace
