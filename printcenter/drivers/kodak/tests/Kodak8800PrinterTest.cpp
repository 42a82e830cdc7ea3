// The Kodak 8800/9810 driver against a simulated printer that speaks its block protocol: every block answered by a
// header that echoes it, status and media records, page commands carried as write data. The expected bytes are
// written out here from the printer's command tables, not from the driver's encoders.
#include "printcenter/drivers/kodak/Kodak8800Printer.h"

#include "printcenter/drivers/kodak/Rosetta.h"
#include "printcenter/drivers/kodak/tests/Kodak8800PrinterModel.h"
#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSThread.h"

#include <cstring>
#include <optional>
#include <thread>

namespace {

using namespace usbrig;
using namespace rtpmodel;

// Drives the Kodak driver through whole print jobs and single exchanges, and checks the bytes on
// the wire, the results and the log lines. The rig joins three parts: what the driver writes to
// the USB unit reaches the printer model's respond(), and its answer goes back to the driver.
// Scripts set on the model spoil one chosen answer. GoldenJob() builds the byte stream of a good
// job, so a change in the driver's packet order must be matched there. The stop flag is shared
// with the model, which lets a script raise it in the middle of a job. Defaults are set before the
// rig is built.
struct KodakRig : Rig<Kodak8800Printer> {
    std::shared_ptr<RtpPrinter> printer = std::make_shared<RtpPrinter>();
    explicit KodakRig(const std::string& name = "Kodak 9810") : Rig<Kodak8800Printer>(name) {
        printer->stop = &stop;
        std::shared_ptr<RtpPrinter> p = printer;
        unit->setResponder([p](const Bytes& w) { return p->respond(w); });
    }
};

// A header for a page of three planes, with the Kodak settings of the job.
tPrintInfoStruct KodakHeader(int width, int height, int quantity, int sharpen, int laminate, bool cut, int paper = 2,
                             int ribbon = 3) {
    tPrintInfoStruct header = Header(width, height, paper, quantity);
    header.media.ribbonType = SInt16(ribbon);
    header.media.cutMode = cut ? 1 : 0;
    // Slot 5 carries the sharpen value, which the driver turns into a level: 2, 3 and 4 become 0,
    // 18 and 25. Slot 7 carries the lamination: 0 goes out as "Off" and the other values used here
    // (1, 2 and 5) as "On".
    header.colorAdjustInfo2.slots[5].value = sharpen;
    header.colorAdjustInfo2.slots[7].value = laminate;
    return header;
}

// The step of 11 is odd, so the values run through all 256 bytes before they repeat, and a shifted
// or swapped plane shows up in a comparison. For 4 x 2 pixels the three planes start with 3, 91
// and 179 (0, 8 and 16 times 11, plus 3).
Bytes Planes(int width, int height) {
    Bytes page;
    for (int i = 0; i < width * height * 3; ++i)
        page.push_back(UInt8(i * 11 + 3));
    return page;
}

// What a check that passes asks, in this order: status 0x80, whose answer can bring sensor errors,
// status 0, the free buffer, and status 0x40 for the media. A check that fails early sends less,
// so this constant fits only a printer found ready.
const Bytes kReadyCheck = Status(0x80) + Status(0) + Block(1, 0, 4, 0) + Status(0x40);

// The values as they must appear on the wire, not as the job header holds them: sharpLevel is the
// level sent, and lamination is the command's field already padded to 8 characters.
struct JobShape {
    int width, height, copies;
    const char* lamination;
    int sharpLevel;
    bool cut;
};

// Every byte of a job whose printer has room for each whole plane, from the packet order of a print.
Bytes GoldenJob(const JobShape& s, const Bytes& page, unsigned long job) {
    // The page is 3024 lines high unless the image is taller, then 3624. The cut list below is
    // worked out from the same value.
    const unsigned long pageHeight = s.height > 3024 ? 3624 : 3024;
    // A job opens with a buffer query, a command check and the open request, and the job number
    // from that answer is used in each later job check. The number has to be known before this
    // stream can be built.
    Bytes out = Block(1, 0, 4, 0) + Status(4) + Block(0x10, 0, 4, 0) + Status(3, job);
    out = out + Paged(kLangID, job);
    out = out + Paged(Command("Mnd", "BgnJob  ", "Print   ", Text("V001.000")), job);
    out = out + Paged(Command("Fls", "SrtJbDef", "Setup   ", {}), job);
    out = out + Paged(Command("Skp", "JbLam   ", s.lamination, {}), job);
    out = out + Paged(Command("Fls", "StpJbDef", "        ", {}), job);
    out = out + Paged(Command("Mnd", "SetLPage", "        ", BE32(2464) + BE32(pageHeight)), job);
    out = out + Paged(Command("Mnd", "BgnLPage", "Normal  ", BE32(1)), job);
    out = out +
          Paged(Command("Fls", "ImSpec  ", "Size    ", BE32(s.width) + BE32(s.height) + BE32(s.width) + BE32(0)), job);
    // Centres a narrow image on the 2464 pixel page, rounding down: a width of 4 and a width of 3
    // both give 1230. An image of 2464 pixels or more gets no position command at all, so the
    // count of packets in a job depends on its width.
    if (s.width < 2464)
        out = out + Paged(Command("Fls", "ImPositn", "Specify ", BE32((2464 - s.width) / 2) + BE32(0)), job);
    out = out + Paged(Command("Fls", "ImSharp ", "SetLevel", B({32, s.sharpLevel})), job);
    out = out + Paged(Command("Fls", "PgCopies", "        ", BE32(s.copies)), job);
    // Cutting in half takes three positions: 12 lines from the top, 12 lines past the middle, and
    // the page's end. For the 3024 page that is 12, 1524 and 3024. Without a cut the command is
    // left out, which again changes the packet count.
    if (s.cut)
        out =
            out +
            Paged(Command("Fls", "CutList ", "        ", BE16(12) + BE16(pageHeight / 2 + 12) + BE16(pageHeight)), job);
    const std::size_t plane = std::size_t(s.width) * s.height;
    // Each plane asks for the free buffer anew, then sends one block whose length covers the
    // 36-byte data command and the plane: 36 + 8 = 44 for 4 x 2 pixels. The job is checked after
    // each plane, before the next one starts.
    for (int p = 0; p < 3; ++p) {
        const Bytes data(page.begin() + long(p * plane), page.begin() + long((p + 1) * plane));
        const Bytes command = Command("Fls", "Data    ", "Block   ", Text("Image   "), plane);
        out = out + Block(1, 0, 4, 0) + Block(0, 0, 0, command.size() + plane) + command + data + Status(3, job);
    }
    out = out + Paged(Command("Mnd", "EndLPage", "        ", {}), job);
    out = out + Paged(Command("Mnd", "EndJob  ", "        ", {}), job);
    // Closing the job is an exchange of its own after the EndJob page command, and one last job
    // check follows it.
    return out + Block(0x11, 0, 0, 0) + Status(3, job);
}

class Kodak8800Test : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        // The base class sets up the world first, since the default below is written into it. One
        // second is the time-out for tests that don't set their own; it also appears in the log
        // line about a printer that made no room.
        PrintCenterWorld::SetUp();
        setDefault("deviceTimeOut", 1);
    }
    // Time moves only as the tests or the driver's waits advance this clock. It counts ticks, 60
    // to the second, so long time-outs cost no real time.
    ScopedVirtualClock fClock;
};

// The name is matched by a part of it: "Photo Printer 9810" and "Kodak 9810 rev B" both give type
// 33, while "Kodak 981" and the bare "Kodak 8800" give 0. The display name is "Kodak 8800" in each
// case, so it can't be used to tell whether a printer matched.
TEST_F(Kodak8800Test, NamesThatMatchAndTheDisplayName) {
    for (const auto& [name, type] : std::vector<std::pair<std::string, short>>{{"KODAK Photo Printer 8800 X", 33},
                                                                               {"Photo Printer 9810", 33},
                                                                               {"Kodak 9810 rev B", 33},
                                                                               {"Kodak 8800", 0},
                                                                               {"Kodak 981", 0}}) {
        KodakRig rig(name);
        EXPECT_EQ(rig.driver->GetPrinterType(), type) << name;
        EXPECT_EQ(rig.driver->fDisplayName, "Kodak 8800");
        EXPECT_FALSE(rig.driver->GetSupportsFirmwareOption());
        EXPECT_FALSE(rig.driver->fPadWithHeaderByte);
    }
}

// Each data type goes as the three planes lie in the buffer; the job's settings choose the page commands.
TEST_F(Kodak8800Test, AJobOfEachDataTypeGoesOutAsTheTablesSay) {
    // The first fields are what the job header asks for, and shape is what must go out for them.
    // Where the two differ the driver has translated: a sharpen value of 4 is expected as level
    // 25, and a laminate value of 5 as "On".
    struct Case {
        const char* what;
        UInt32 dataType;
        int width, height, quantity, sharpen, laminate;
        bool cut;
        JobShape shape;
    };
    const std::vector<Case> cases = {
        {"interleaved, cut in half", 2, 4, 2, 2, 4, 2, true, {4, 2, 2, "On      ", 25, true}},
        {"RGB planes, no lamination", 4, 3, 2, 1, 2, 0, false, {3, 2, 1, "Off     ", 0, false}},
        {"CMY planes, medium", 8, 2, 3, 3, 3, 1, true, {2, 3, 3, "On      ", 18, true}},
        {"YMC planes, unknown sharpen", 16, 5, 1, 1, 7, 5, false, {5, 1, 1, "On      ", 18, false}},
        // 0 and 1 are no item of the station's pop-up (item n is stored as n + 1): reported, medium.
        {"YMC planes, sharpen 1", 16, 5, 1, 1, 1, 5, false, {5, 1, 1, "On      ", 18, false}},
        {"RGB planes, sharpen 0", 4, 3, 2, 1, 0, 0, false, {3, 2, 1, "Off     ", 18, false}},
        {"BGR planes, 2464 wide", 32, 2464, 1, 1, 2, 1, false, {2464, 1, 1, "On      ", 0, false}},
        {"2500 wide", 32, 2500, 1, 1, 2, 1, true, {2500, 1, 1, "On      ", 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KodakRig rig;
        tPrintInfoStruct header = KodakHeader(c.width, c.height, c.quantity, c.sharpen, c.laminate, c.cut);
        header.dataType = c.dataType;
        // The driver keeps 128 bytes of the printer's free buffer back, so this leaves room for
        // exactly one plane: 8 + 128 = 136 for 4 x 2 pixels. With one byte less each plane would
        // be split, and the stream would no longer match GoldenJob().
        rig.printer->freeBuffer = UInt32(c.width * c.height + 128);
        Bytes page = Planes(c.width, c.height);
        // The expected bytes come from a copy taken before the run, so the comparison doesn't
        // depend on the run leaving the page buffer as it was.
        const Bytes original = page;
        EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
        // The job number is read from the model after the run, so the expected stream names the
        // number the printer handed out.
        const Bytes expected = kReadyCheck + GoldenJob(c.shape, original, rig.printer->jobNumber);
        const Bytes written = rig.unit->written();
        EXPECT_TRUE(written == expected) << "wrote " << written.size() << " of " << expected.size() << ": "
                                         << Hex(written, 200);
        EXPECT_TRUE(rig.logged("   ===========  PRINTER IS READY  =========="));
        // Values 2 to 4 pass without a word. Anything else is reported in the log, goes out as
        // level 18 and doesn't stop the job.
        const bool expected2to4 = c.sharpen >= 2 && c.sharpen <= 4;
        EXPECT_EQ(rig.logged("sharpenIndex = [" + std::to_string(c.sharpen) + "] is unexpected"), !expected2to4);
    }
}

TEST_F(Kodak8800Test, APlaneGoesInChunksTheBufferAllows) {
    KodakRig rig;
    tPrintInfoStruct header = KodakHeader(10, 10, 1, 3, 1, false);
    Bytes page = Planes(10, 10);
    // 60 bytes of room at a time: each plane of 100 bytes in a data block of 60 and a plain write of 40.
    rig.printer->freeBuffer = 60 + 128;
    EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("printed"));
    Bytes expectedStream;
    for (int p = 0; p < 3; ++p) {
        // The data command announces the plane's full 100 bytes even though only 60 go with it.
        // The length in the command belongs to the plane, the length in the block to the transfer,
        // and the two must not be mixed up.
        const Bytes command = Command("Fls", "Data    ", "Block   ", Text("Image   "), 100);
        expectedStream = expectedStream + command + Bytes(page.begin() + p * 100, page.begin() + p * 100 + 100);
    }
    // The page-command stream carries each plane whole behind its one data block command.
    const Bytes& stream = rig.printer->stream;
    // The search is for all three planes in one run, so it also shows that no other page command
    // gets in between one plane and the next.
    EXPECT_NE(std::search(stream.begin(), stream.end(), expectedStream.begin(), expectedStream.end()), stream.end());
    // 96 is the 36-byte data command plus the first 60 bytes of the plane; 40 is the rest of it,
    // sent without a command of its own.
    const Bytes chunk1 = Block(0, 0, 0, 36 + 60), chunk2 = Block(0, 0, 0, 40);
    int first = 0, later = 0;
    for (const Bytes& b : rig.printer->blocks) {
        // A first chunk is recognised by its 16-byte block alone, since more bytes may follow it
        // in the same record. A later chunk's record must equal its block exactly, so its 40 data
        // bytes are not part of that record.
        first += Bytes(b.begin(), b.begin() + 16) == chunk1;
        later += b == chunk2;
    }
    EXPECT_EQ(first, 3);
    EXPECT_EQ(later, 3);
    EXPECT_TRUE(rig.logged("maxSendBufferSize ===> 0x0000003c"));
}

// Every failure the job can meet ends it as not printed; once the job is open the printer is told to cancel it.
TEST_F(Kodak8800Test, EachFailureEndsTheJobNotPrinted) {
    using Fault = RtpPrinter::Fault;
    using Script = RtpPrinter::Script;
    // The cancel request without a job number. It can be sent even when the open request failed
    // and no number ever arrived.
    const Bytes cancel = Block(0x12, 2, 0, 0);
    struct Case {
        const char* what;
        // A script names the command byte, the byte after it (-1 for any), which occurrence to
        // spoil and the fault, followed for error faults by the error's group and code. {0x06, 4,
        // 5, ...} thus spoils the fifth status request of kind 4.
        std::vector<Script> scripts;
        const char* line;
        // False for failures that come before the open request, because there is no job to cancel
        // yet. From the open request on, a failure that ends the job must be followed by a cancel.
        bool cancelled;
        Outcome outcome = Outcome::NotPrinted;
    };
    const std::vector<Case> cases = {
        {"refused page command (no echo)",
         {{0x00, -1, 1, Fault::WrongEcho}},
         "\r========== TRYING TO CANCEL THIS Job ============\r",
         true},
        {"short answer header to the open job",
         {{0x10, -1, 1, Fault::ShortHeader}},
         "Kodak8800Printer::ProcessCommandAndGetData => answer header of 10 bytes",
         true},
        {"job number cut short",
         {{0x10, -1, 1, Fault::ShortData}},
         "Kodak8800Printer::OpenJob => not enough bytes read back!",
         true},
        {"command error in the job definition",
         {{0x06, 4, 5, Fault::CmdError, 0x03, 0x0C}},
         "\r========== Failed to Setup Job Info Inside SrtJbDef Block ============\r",
         true},
        {"job error after the copies",
         {{0x06, 3, 12, Fault::JobError, 0x04, 0x22}},
         "\r========== Failed to Setup Job Info Inside BgnLPage Block ============\r",
         true},
        {"job error at the end of plane 2",
         {{0x06, 3, 15, Fault::JobError, 0x20, 0x01}},
         "========== CheckRTPJob at end of plane status != kUsbSenseError_NoError============\r",
         true},
        // Error information in an answer is logged; the job's status decides, and here it has none.
        {"error in the answer to a chunk",
         {{0x00, -1, 14, Fault::HeaderError, 0x04, 0x02}},
         "A corrupt data block was detected!",
         false,
         Outcome::Printed},
        {"printer refuses to close",
         {{0x11, -1, 1, Fault::WrongEcho}},
         "\r========== TRYING TO CANCEL THIS Job ============\r",
         true},
        {"no answer to the end of the page (time-out)",
         {{0x00, -1, 16, Fault::Silent}},
         "\r========== TRYING TO CANCEL THIS Job ============\r",
         true},
        {"buffer query refused before the job",
         {{0x01, -1, 2, Fault::WrongEcho}},
         "Kodak8800Printer::TransferDataInOneShot => the printer is not ready for a job",
         false},
        {"printer never makes room",
         {{0x01, -1, 3, Fault::NoRoom}},
         "Kodak8800Printer => the printer made no room for 1 seconds",
         true},
        {"stop while a plane goes",
         {{0x00, -1, 14, Fault::Stop}},
         "\r========== Need to Cancel This Job ============\r",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KodakRig rig;
        rig.printer->scripts = c.scripts;
        // The occurrence counts in the table rest on this shape. A width below 2464 adds the
        // position command and the cut adds the cut list, so 12 write blocks go before the planes:
        // plane 2 is the 14th and the end of the page the 16th. Changing the width or the cut
        // moves the faults to other steps.
        tPrintInfoStruct header = KodakHeader(4, 2, 1, 3, 1, true);
        Bytes page = Planes(4, 2);
        EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string(OutcomeName(c.outcome)));
        EXPECT_TRUE(rig.logged(c.line)) << c.line;
        const Bytes written = rig.unit->written();
        const bool cancelSent =
            std::search(written.begin(), written.end(), cancel.begin(), cancel.end()) != written.end();
        EXPECT_EQ(cancelSent, c.cancelled) << Hex(written, 64);
        // Nothing is sent after the cancel but its command check.
        if (c.cancelled && cancelSent) {
            // The rest of the stream is compared from the cancel to its end, so a closing
            // EndLPage, EndJob or close request after a cancel fails the test.
            const auto at = std::search(written.begin(), written.end(), cancel.begin(), cancel.end());
            EXPECT_EQ(Bytes(at, written.end()), cancel + Status(4));
        }
    }
}

TEST_F(Kodak8800Test, TransportFailuresEndTheJobNotPrinted) {
    tPrintInfoStruct header = KodakHeader(4, 2, 1, 3, 1, false);
    {
        SCOPED_TRACE("unplugged while plane 2 goes");
        KodakRig rig;
        Bytes page = Planes(4, 2);
        // The byte count for the unplugging starts at the first byte of the rig, so the ready
        // check, which run() sends ahead of the job, has to be added to the offset found in the
        // job's stream.
        const std::size_t beforeJob = kReadyCheck.size();
        const Bytes golden = GoldenJob({4, 2, 1, "On      ", 18, false}, page, rig.printer->jobNumber);
        const Bytes plane2 = Bytes(page.begin() + 8, page.begin() + 16);
        const auto at = std::search(golden.begin(), golden.end(), plane2.begin(), plane2.end());
        // The search gives the start of plane 2 and the 3 puts the break inside it, after 3 of its
        // 8 bytes.
        rig.unit->vanishAfterBytes(beforeJob + std::size_t(at - golden.begin()) + 3);
        EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("not printed"));
        EXPECT_TRUE(rig.unit->gone());
    }
    {
        SCOPED_TRACE("stalled pipe at the job's first transfer");
        KodakRig rig;
        // run() is not used here, so the test has to set the print info itself; the ready check
        // compares the loaded media with it.
        rig.driver->fPrintInfo = &header;
        ASSERT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
        // Set after the ready check has passed, so that the stall hits the first write of the job
        // and not the check.
        rig.unit->stallNextWrite();
        Bytes page = Planes(4, 2);
        EXPECT_EQ(rig.driver->SendJobToPrinter(page.data(), &header), -5);
        EXPECT_TRUE(rig.logged("Error Found in GenericUSBPrinter::SendOutputData"));
        // The stall was cleared: the printer answers the next check.
        EXPECT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
        rig.driver->fPrintInfo = nullptr;
    }
}

TEST_F(Kodak8800Test, APageThatIsNotWhatTheHeaderSaysIsNotSent) {
    struct Case {
        const char* what;
        // A 4 x 2 page needs 4 * 2 * 3 = 24 bytes. The size in the header is compared with that,
        // so 23 is refused as well as 5000, although the buffer passed below always holds the full
        // 24.
        UInt32 dataType, dataSize;
        bool dropBuilder;
        const char* line;
    };
    for (const Case& c : {Case{"a JPEG file", 1, 5000, false,
                               "Kodak8800Printer::TransferDataInOneShot => the page of 4 x 2 pixels does not hold "
                               "three planes (24 bytes, header 5000)"},
                          Case{"a short image", 2, 23, false,
                               "Kodak8800Printer::TransferDataInOneShot => the page of 4 x 2 pixels does not hold "
                               "three planes (24 bytes, header 23)"},
                          Case{"no page-command builder", 2, 24, true,
                               "Kodak8800Printer::TransferDataInOneShot => no page-command builder"}}) {
        SCOPED_TRACE(c.what);
        KodakRig rig;
        if (c.dropBuilder)
            rig.driver->DropRosetta();
        tPrintInfoStruct header = KodakHeader(4, 2, 1, 3, 1, false);
        header.dataType = c.dataType;
        header.dataSize = c.dataSize;
        Bytes page = Planes(4, 2);
        EXPECT_EQ(OutcomeName(rig.run(header, page)), std::string("not printed"));
        EXPECT_TRUE(rig.logged(c.line)) << c.line;
        const Bytes written = rig.unit->written();
        const Bytes afterReady(written.begin() + long(kReadyCheck.size()), written.end());
        // A wrong size is found before anything is sent. Without the builder the driver still
        // sends a close request and a job check, with job number 0 because no job was opened.
        EXPECT_EQ(afterReady, c.dropBuilder ? Block(0x11, 0, 0, 0) + Status(3, 0) : Bytes{});
    }
    KodakRig rig;
    // A null page is refused with -1 and a log line, before any of its fields are read.
    EXPECT_EQ(rig.driver->TransferDataInOneShot(nullptr), -1);
    EXPECT_TRUE(rig.logged("Kodak8800Printer::TransferDataInOneShot => dummyImage is nil!"));
}

TEST_F(Kodak8800Test, WithoutAJobHeaderTheDefaultsGo) {
    KodakRig rig;
    Bytes page = Planes(3, 3000);
    onePlaneStruct plane{page.data(), 3, 3000, long(page.size()), 0, long(page.size())};
    // Room for one whole plane of 3 * 3000 = 9000 bytes plus the 128 the driver keeps back, so the
    // job goes out in the undivided form GoldenJob() builds.
    rig.printer->freeBuffer = 9000 + 128;
    EXPECT_EQ(rig.driver->TransferDataInOneShot(&plane), 0);
    // With no print info set the job falls back to one copy, lamination on, sharpen level 18 and
    // the cut in half. The stream has no ready check in front, since TransferDataInOneShot()
    // doesn't make one.
    EXPECT_TRUE(rig.unit->written() == GoldenJob({3, 3000, 1, "On      ", 18, true}, page, rig.printer->jobNumber));
}

TEST_F(Kodak8800Test, TallImagesGetTheTallPage) {
    // The three heights lie on each side of the two limits: 3000 fits the 3024 page, 3300 needs
    // the 3624 page, and 3700 is over even that. The last is reported but still sent, on the 3624
    // page, and the transfer returns 0.
    struct Case {
        int lines;
        unsigned long pageHeight;
        bool forced, greater;
    };
    for (const Case& c :
         {Case{3000, 3024, false, false}, Case{3300, 3624, true, false}, Case{3700, 3624, true, true}}) {
        SCOPED_TRACE(c.lines);
        KodakRig rig;
        // One pixel of width keeps the page small; only the number of lines matters for the choice
        // of page.
        Bytes page = Planes(1, c.lines);
        onePlaneStruct plane{page.data(), 1, short(c.lines), long(page.size()), 0, long(page.size())};
        rig.printer->freeBuffer = UInt32(c.lines + 128);
        EXPECT_EQ(rig.driver->TransferDataInOneShot(&plane), 0);
        const Bytes setLPage = Command("Mnd", "SetLPage", "        ", BE32(2464) + BE32(c.pageHeight));
        EXPECT_NE(std::search(rig.printer->stream.begin(), rig.printer->stream.end(), setLPage.begin(), setLPage.end()),
                  rig.printer->stream.end());
        EXPECT_EQ(rig.logged("\r\xA5\xA5 TransferDataInOneShot => Forcing Logical Page Height to 3624!!  \xA5\xA5\r"),
                  c.forced);
        EXPECT_EQ(rig.logged("\r\xA5\xA5 TransferDataInOneShot => ImageHeight is GREATER Than 3624!!  \xA5\xA5\r"),
                  c.greater);
    }
}

TEST_F(Kodak8800Test, ReadinessFromStatusProgressAndMedia) {
    struct Case {
        const char* what;
        UInt8 deviceStatus, progress;
        int quantity, paper, ribbon;
        std::optional<RtpPrinter::Script> script;
        // Holds for the state and the media only. The case of a full buffer is marked ready here,
        // and the loop below turns the expected result round when the script is Full.
        bool ready;
        const char* line;
    };
    using Fault = RtpPrinter::Fault;
    const std::vector<Case> cases = {
        {"idle", 0, 0, 1, 2, 3, std::nullopt, true, "Minimum Number of Pages Left = 25"},
        {"printing, not printing yet", 2, 0, 1, 2, 3, std::nullopt, true, "         Printing"},
        {"idle, printing magenta", 0, 3, 1, 2, 3, std::nullopt, true, "         PrintingProgress = Printing Magenta"},
        {"idle, staging media", 0, 1, 1, 2, 3, std::nullopt, false, "         PrintingProgress = Staging Media"},
        {"cancelling", 5, 2, 1, 2, 3, std::nullopt, false, "         Cancelling Job(s)"},
        {"ejecting", 0, 6, 1, 2, 3, std::nullopt, false, "         PrintingProgress = Ejecting Media"},
        {"not enough for 30", 0, 0, 30, 2, 3, std::nullopt, false,
         "\r\xA5\xA5\xA5 NOT ENOUGH PAPER/RIBBON In PRINTER for 30 Print Quantity!!!! \xA5\xA5\xA5\r"},
        {"wrong paper", 0, 0, 1, 1, 3, std::nullopt, false, "\r\xA5\xA5\xA5 Media MIsMatch \xA5\xA5\xA5\r"},
        {"wrong ribbon", 0, 0, 1, 2, 4, std::nullopt, false, "Physical RibbonType = [03]\r Desired RibbonType = [04]"},
        {"error in the sensor answer", 0, 0, 1, 2, 3, RtpPrinter::Script{0x06, 0x80, 1, Fault::HeaderError, 0x05, 0x04},
         false, "The printer's door is open!"},
        {"no room at all", 0, 0, 1, 2, 3, RtpPrinter::Script{0x01, -1, 1, Fault::Full}, true, ""},
        {"media status cut short", 0, 0, 1, 2, 3, RtpPrinter::Script{0x06, 0x40, 1, Fault::ShortData}, false,
         "Kodak8800Printer::RTP_ReadStatus => 2 of 16 status bytes"},
        {"status refused", 0, 0, 1, 2, 3, RtpPrinter::Script{0x06, 0, 1, Fault::WrongEcho}, false, ""},
        {"silent printer", 0, 0, 1, 2, 3, RtpPrinter::Script{0x06, 0x80, 1, Fault::Silent}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KodakRig rig;
        rig.printer->deviceStatus = c.deviceStatus;
        rig.printer->progress = c.progress;
        if (c.script)
            rig.printer->scripts = {*c.script};
        tPrintInfoStruct header = KodakHeader(4, 2, c.quantity, 0, 0, false, c.paper, c.ribbon);
        rig.driver->fPrintInfo = &header;
        const bool noRoom = c.script && c.script->fault == Fault::Full;
        EXPECT_EQ(rig.driver->CheckIfPrinterFreeAndReady(), c.ready && !noRoom);
        if (noRoom) {
            EXPECT_TRUE(rig.logged("RTP_GetInputBufferSize returned 0... Cannot accept new image data..."));
        }
        // An empty line means that the case has no log line of its own to look for.
        if (*c.line != 0) {
            EXPECT_TRUE(rig.logged(c.line)) << c.line;
        }
        EXPECT_EQ(rig.logged("   ===========  PRINTER IS READY  =========="), c.ready && !noRoom);
        // The header is destroyed before the rig because it was declared after it. Clearing the
        // pointer keeps the driver from holding the address of a dead object while it is torn
        // down.
        rig.driver->fPrintInfo = nullptr;
    }
}

// A silent printer: on the main thread the check keeps to its half second whatever the device time-out; on a
// printing thread it ends at once on the queue's stop request.
TEST_F(Kodak8800Test, ReadinessWaitsAreBounded) {
    // Over a day of time-out, so a check that ends can't have ended because the device time-out
    // ran out.
    setDefault("deviceTimeOut", 100000);
    cocoa::SetMainThreadToCurrent();
    {
        KodakRig rig;
        rig.printer->scripts = {{0x06, 0x80, 1, RtpPrinter::Fault::Silent}};
        EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
        EXPECT_EQ(rig.unit->written(), Status(0x80)) << "nothing more is asked of a silent printer";
    }
    {
        KodakRig rig;
        rig.printer->scripts = {{0x06, 0x80, 1, RtpPrinter::Fault::Silent}};
        // Starts as true, so the false expected at the end can only come from the check itself.
        bool ready = true;
        std::thread check([&] { ready = rig.driver->CheckIfPrinterFreeAndReady(); });
        // Waits for the first bytes to go out. Raised earlier, the stop could end the check before
        // it was waiting for an answer, and the test would pass without trying that wait.
        while (rig.unit->written().empty())
            std::this_thread::yield();
        rig.stop = true;
        check.join();
        EXPECT_FALSE(ready);
    }
}

// No room (128 bytes free): nothing is sent, and the buffer is asked again after 120 + 15 + 60 ticks (and the 5 + 5
// of the query's own exchange).
TEST_F(Kodak8800Test, ABufferWithoutRoomIsAskedAgainLater) {
    setDefault("deviceTimeOut", 2);
    KodakRig rig;
    rig.printer->freeBuffer = 128;
    Bytes page = Planes(4, 2);
    onePlaneStruct plane{page.data(), 4, 2, long(page.size()), 0, long(page.size())};
    EXPECT_EQ(rig.driver->TransferDataInOneShot(&plane), Kodak8800Printer::kJobCancelled);
    const std::vector<UInt32>& ticks = rig.printer->queryTicks;
    ASSERT_GE(ticks.size(), 3u); // before the job, then the plane's queries
    // The first entry is the query before the job and the second the first query for plane 1.
    // Other packets lie between those two, so the fixed distance of 120 + 15 + 60 + 5 + 5 = 205
    // ticks holds only from the third entry on.
    for (std::size_t i = 2; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], 205u);
    EXPECT_TRUE(rig.logged("\r=============> maxSendBufferSize is NIL\r"));
    const Bytes dataBlock = Text("Data    ");
    // No data command may have gone out: once it is sent, the printer expects the whole plane
    // behind it.
    EXPECT_EQ(std::search(rig.printer->stream.begin(), rig.printer->stream.end(), dataBlock.begin(), dataBlock.end()),
              rig.printer->stream.end());
}

// A printer that never makes room and a device time-out of years: the job waits until the queue asks it to stop.
TEST_F(Kodak8800Test, AStopEndsTheWaitForRoom) {
    // Two billion seconds are 120 billion ticks, more than 32 bits can hold, so a limit worked out
    // in 32 bits would wrap to some other length.
    setDefault("deviceTimeOut", 2000000000);
    KodakRig rig;
    rig.printer->freeBuffer = 128;
    Bytes page = Planes(4, 2);
    onePlaneStruct plane{page.data(), 4, 2, long(page.size()), 0, long(page.size())};
    short result = 0;
    std::thread job([&] { result = rig.driver->TransferDataInOneShot(&plane); });
    // The first query comes before the job, so by the fifth the driver has asked several times for
    // room for plane 1 and is well inside the wait when the stop is raised.
    while (rig.printer->bufferQueries < 5)
        std::this_thread::yield();
    rig.stop = true;
    job.join();
    EXPECT_NE(result, 0);
    EXPECT_TRUE(rig.logged("\r========== Need to Cancel This Job ============\r"));
}

TEST_F(Kodak8800Test, TheIgnorePeriodLastsFiveSeconds) {
    KodakRig rig;
    EXPECT_FALSE(rig.driver->IgnorePrinter());
    rig.driver->SetIgnorePrinter(true);
    EXPECT_TRUE(
        rig.logged("Kodak8800Printer::SetIgnorePrinter => Waiting for 5.0 sec before checking printer again..."));
    EXPECT_TRUE(rig.driver->IgnorePrinter());
    // Exactly 300 ticks, or five seconds, is still inside the period; it is over at 302. The end
    // is noticed by the next call of IgnorePrinter(), which also writes the log line about polling
    // again.
    fClock.clock().advance(5 * 60);
    EXPECT_TRUE(rig.driver->IgnorePrinter());
    fClock.clock().advance(2);
    EXPECT_FALSE(rig.driver->IgnorePrinter());
    EXPECT_TRUE(rig.logged("Kodak8800Printer::SetIgnorePrinter => Okay to Poll Printer Again..."));
    rig.driver->SetIgnorePrinter(true);
    // Switching the flag off ends the period at once, with no need for the clock to move.
    rig.driver->SetIgnorePrinter(false);
    EXPECT_FALSE(rig.driver->IgnorePrinter());
}

TEST_F(Kodak8800Test, ExchangesAndTheirAnswers) {
    KodakRig rig;
    Kodak8800Printer& d = *rig.driver;
    unsigned long job = 99;
    EXPECT_EQ(d.RTP_OpenJob(job), 0);
    EXPECT_EQ(job, 0x0102u);
    unsigned long size = 0;
    EXPECT_EQ(d.RTP_GetInputBufferSize(size), 0);
    // This call returns the printer's figure as it is. The 128 bytes kept back are taken off
    // later, when a plane is sent, so the two sizes must not be used for one another.
    EXPECT_EQ(size, 0x00100000u);
    EXPECT_TRUE(rig.logged("RTP_GetInputBufferSize returned ===> 0x00100000"));
    EXPECT_EQ(d.RTP_CancelJob(2, 0), 0);
    // A job number other than 0 goes along as 4 bytes of data, which the block's last length
    // announces; with 0 the block goes alone.
    EXPECT_EQ(d.RTP_CancelJob(2, 7), 0);
    EXPECT_EQ(d.RTP_ResetDevice(kodak8800::e8800ResetDevice_Type1), 0);
    EXPECT_EQ(d.CheckRTPJob(5), 0);
    // The first two blocks are spelled out so that the test doesn't rest on the Block() helper:
    // the tag, the command and three bytes, then the big-endian length of the wanted answer (4)
    // and of the data sent (0).
    EXPECT_EQ(rig.unit->written(), Text("RTP1") + B({0x10, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0}) + Text("RTP1") +
                                       B({0x01, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0}) + Block(0x12, 2, 0, 0) +
                                       Block(0x12, 2, 0, 4) + BE32(7) + Block(0x14, 1, 0, 0) + Status(3, 5));

    // An answer that echoes another command is refused and the last header stays as it was.
    const kodak8800::sResponseHeader before = d.LastResponseHeader();
    rig.printer->scripts = {{0x11, -1, 1, RtpPrinter::Fault::WrongEcho}};
    // Gives the model's answers a new device status, so a refused header that was stored all the
    // same would be likely to differ from the copy.
    rig.printer->deviceStatus = 2;
    EXPECT_EQ(d.RTP_CloseJob(), -104);
    EXPECT_EQ(std::memcmp(&before, &d.LastResponseHeader(), sizeof before), 0);

    // A job number of the wrong length leaves it as it was.
    rig.printer->scripts = {{0x10, -1, 2, RtpPrinter::Fault::ShortData}};
    job = 77;
    // The result is 0 although no job number arrived. A caller can't go by the result alone and
    // has to give the variable a value it can recognise beforehand.
    EXPECT_EQ(d.RTP_OpenJob(job), 0);
    EXPECT_EQ(job, 77u);
    EXPECT_TRUE(rig.logged("Kodak8800Printer::OpenJob => not enough bytes read back!"));
}

TEST_F(Kodak8800Test, ALongAnswerIsReadStraightIntoTheCallersBuffer) {
    KodakRig rig;
    Bytes block = Block(0x81, 0x55, 1500, 0);
    Bytes answer(1500, 0);
    // On entry the size of the caller's buffer, on return the number of bytes read. The buffer
    // starts as zeros, so any part left unwritten would differ from the 0xAB the model fills in.
    unsigned long count = answer.size();
    EXPECT_EQ(rig.driver->ProcessCommandAndGetData(block.data(), block.size(), answer.data(), count), 0);
    EXPECT_EQ(count, 1500u);
    EXPECT_EQ(answer, Bytes(1500, 0xAB));
}

TEST_F(Kodak8800Test, ErrorInformationIsLoggedFromTheTable) {
    KodakRig rig;
    Kodak8800Printer& d = *rig.driver;
    struct Case {
        UInt8 severity, group, code;
        const char* message;
        const char* values;
    };
    // The first and last cases show that either part is enough to make an error: severity 2 with
    // group and code 0, and group and code 0xFF with severity 0. In the third, 0x31 is cut to
    // severity 1, and a pair with no message of its own is logged as reserved with its numbers.
    for (const Case& c :
         {Case{2, 0x00, 0x00, "Reserved: Group=0x00   Error=0x00   Severity=0x02",
               "Group = 0x00   Error=0x00   Severity=0x02"},
          Case{1, 0x04, 0x21, "Selected Paper NOT available!", "Group = 0x04   Error=0x21   Severity=0x01"},
          Case{0x31, 0x04, 0x08, "Reserved: Group=0x04   Error=0x08   Severity=0x01",
               "Group = 0x04   Error=0x08   Severity=0x01"},
          Case{0, 0xFF, 0xFF, "Other protocol sync error!", "Group = 0xff   Error=0xff   Severity=0x00"}}) {
        EXPECT_EQ(d.CheckSErrorStruct({c.severity, c.group, c.code}), -1);
        EXPECT_TRUE(rig.logged(c.message)) << c.message;
        EXPECT_TRUE(rig.logged(c.values)) << c.values;
    }
    EXPECT_EQ(d.CheckSErrorStruct({0x10, 0, 0}), 0) << "only the low 4 bits of the severity count";
    // An answer header with device type 1 and severity 2 is decoded as such.
    UInt8 header[20] = {'R', 'T', 'P', '1', 6, 0, 0, 0, 0x55, 0x12, 0, 0, 0x21, 0x03, 4, 9, 1, 2, 3, 4};
    kodak8800::sResponseHeader decoded{};
    ASSERT_TRUE(d.TranslateBufferToResponseHeaderStruct(header, &decoded));
    EXPECT_EQ(decoded.deviceType, 1);
    EXPECT_EQ(decoded.errorInfo.severity, 2);
    EXPECT_EQ(decoded.flagBits, 0x55);
    EXPECT_EQ(decoded.status[0], 0x21);
    EXPECT_EQ(decoded.product[0], 4);
    EXPECT_FALSE(d.TranslateBufferToResponseHeaderStruct(nullptr, &decoded));
}

TEST_F(Kodak8800Test, WriteDataLogsAThousandBytesAndSendsThemAll) {
    KodakRig rig;
    Bytes data(2000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = UInt8(i);
    pctest::CaughtConsole console;
    // 2000 bytes are accepted here and follow the block in full, whereas
    // RTP_WriteDataForDataBlock() refuses commands that don't fit behind its block.
    EXPECT_EQ(rig.driver->RTP_WriteData(data.data(), data.size()), 0);
    EXPECT_EQ(rig.unit->written(), Block(0, 0, 0, 2000) + data);
    EXPECT_EQ(rig.printer->stream, data);
}

TEST_F(Kodak8800Test, DiagnosticsGoAsTheirRecordsSay) {
    KodakRig rig;
    Kodak8800Printer& d = *rig.driver;
    // A negative offset goes out as 16-bit two's complement with the high byte first, so -5
    // becomes 0xFF 0xFB.
    short value = -5;
    EXPECT_EQ(d.SetCutterAlignmentValue(value), 0);
    value = 300;
    EXPECT_EQ(d.SetRcvrAlignmentValue(value), 0);
    EXPECT_EQ(rig.unit->written(), Block(0x80, 0x17, 0, 2) + BE16(0xFFFB) + Block(0x80, 0x21, 0, 2) + BE16(300));
    EXPECT_TRUE(rig.logged("Kodak8800Printer::DiagnosticSetCutterRegistration=> Success"));
    EXPECT_TRUE(rig.logged("Kodak8800Printer::DiagnosticSetHeadRcvrAlignment=> Success"));

    short cutter = 11, head = 11;
    d.GetCutterAlignmentValue(cutter);
    d.GetRcvrAlignmentValue(head);
    // The two bytes 0xFFFD must be read back as a signed value, giving -3. The head's 260 is
    // 0x0104, where swapped bytes would give 1025.
    EXPECT_EQ(cutter, -3);
    EXPECT_EQ(head, 260);
    EXPECT_TRUE(rig.logged("DiagnosticGetCutterRegistration = [0xfffd] OR Signed16 = [-3]"));
    // A failed read: the cutter offset stays as the caller set it, the head offset is 0.
    rig.printer->scripts = {{0x81, 0x17, 2, RtpPrinter::Fault::WrongEcho},
                            {0x81, 0x21, 2, RtpPrinter::Fault::WrongEcho}};
    cutter = 11;
    head = 11;
    d.GetCutterAlignmentValue(cutter);
    d.GetRcvrAlignmentValue(head);
    EXPECT_EQ(cutter, 11);
    EXPECT_EQ(head, 0);
    EXPECT_TRUE(rig.logged("Kodak8800Printer::DiagnosticGetHeadRcvrAlignment=> Problem with DiagnosticGet"));

    std::string serial, headSerial;
    d.GetPrinterSerialNumber(serial);
    d.GetPrintHeadSerialNumber(headSerial);
    EXPECT_EQ(serial, "PRN-42");
    EXPECT_EQ(headSerial, "HEAD-7");
    EXPECT_TRUE(rig.logged("\xA5\xA5\xA5 Printer Serial Number is: PRN-42"));
    rig.printer->scripts = {{0x81, 0x01, 3, RtpPrinter::Fault::Silent}};
    // The string still holds the number read before, so the failed read has to overwrite it with
    // the message. This differs from the cutter offset above, which is left alone on failure.
    d.GetPrinterSerialNumber(serial);
    EXPECT_EQ(serial, "Unable to Read Serial Number");

    // 2,000 bytes do not fit behind a short diagnostic's block: refused, nothing sent.
    const std::size_t sentBefore = rig.unit->written().size();
    std::vector<UInt8> big(2000, 1), answer(512);
    kodak8800::sKodakDiagCmdStruct record{0x17, 0, 0, 0, 2000, big.data(), 2000, answer.data(), 512};
    EXPECT_EQ(d.DiagnosticSet(&record), Kodak8800Printer::kTooMuchData);
    EXPECT_EQ(rig.unit->written().size(), sentBefore);
}

TEST_F(Kodak8800Test, ProductIdentificationAndFirmware) {
    {
        KodakRig rig;
        kodak8800::s8800ProductIDStruct id;
        // Fills the struct with a byte that is not zero, so a text the driver left without an end,
        // or a field it didn't write, shows up in the comparisons below.
        std::memset(&id, 0x55, sizeof id);
        EXPECT_EQ(rig.driver->GetProductIDStruct(id), 0);
        EXPECT_STREQ(id.vendorName, "Kodak");
        EXPECT_STREQ(id.modelName, "9810");
        EXPECT_STREQ(id.serialNumber, "SN1");
        EXPECT_STREQ(id.dspVersion, "dsp1");
        // A text that fills its whole field is taken with the field's length and no more.
        EXPECT_STREQ(id.controllerVersion, "controller55");
        EXPECT_EQ(rig.unit->written(), Block(0x13, 0, 256, 0) + Block(0x13, 0x80, 60, 0));
        EXPECT_TRUE(rig.logged("controller version: [controller55]"));
    }
    {
        KodakRig rig;
        rig.printer->scripts = {{0x13, 0, 1, RtpPrinter::Fault::WrongEcho}};
        kodak8800::s8800ProductIDStruct id;
        std::memset(&id, 0x55, sizeof id);
        EXPECT_EQ(rig.driver->GetProductIDStruct(id), -104);
        EXPECT_EQ(rig.unit->written(), Block(0x13, 0, 256, 0)) << "no versions read after a failed identification";
        const kodak8800::s8800ProductIDStruct zero{};
        // After a failed identification the caller gets an all-zero struct, not the bytes it
        // passed in, so each text reads as empty.
        EXPECT_EQ(std::memcmp(&id, &zero, sizeof id), 0);
    }
    {
        KodakRig rig;
        Bytes image(3000);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = UInt8(i * 5);
        kodak8800::sKodakDiagCmdStruct2 record{};
        EXPECT_EQ(rig.driver->DiagnosticSetUpdateFirmware(record, image.data(), image.size()), 0);
        EXPECT_EQ(rig.unit->written(), Block(0x80, 0x14, 0, 3000) + image + Status(4));
        EXPECT_EQ(rig.printer->blocks[0].size(), 16u + 3000u) << "block and image in one transfer";
        EXPECT_TRUE(rig.logged("Kodak8800Printer::DiagnosticSetUpdateFirmware=> Success"));
        // The printer's command status decides.
        rig.printer->scripts = {{0x06, 4, 2, RtpPrinter::Fault::CmdError, 0x42, 0x05}};
        EXPECT_EQ(rig.driver->DiagnosticSetUpdateFirmware(record, image.data(), image.size()), -1);
        EXPECT_TRUE(rig.logged("Incompatible upgrade attempted on flash!"));
        // The driver leaves its work buffer in the record and the caller frees it, with delete[].
        // The record started out zeroed, so the pointer is valid to delete even if nothing was put
        // there.
        delete[] record.workBuffer;
    }
}

// The builder's wire form, checked against the command table.
TEST(RosettaTest, CommandsSerialiseAsTheTableSays) {
    Rosetta r;
    char out[1024];
    unsigned long length = 0;
    // Copies the builder's current command and cuts it to the returned length. The builder holds
    // one command at a time, so each call must come after the command it checks and before the
    // next one.
    const auto serialised = [&](bool text = false) {
        EXPECT_EQ(r.CopyToRosettaBuffer(out, length, text), 0);
        return Bytes(out, out + length);
    };
    r.EndJob();
    EXPECT_EQ(serialised(), B({0x1B}) + Text("MndEndJob          ") + Zeros(8));
    // Null arguments stand for the builder's defaults. This command is read with the text flag
    // set, unlike the others here.
    r.RosettaLangID(nullptr, nullptr, nullptr);
    EXPECT_EQ(serialised(true), kLangID);
    r.PgCopies(2);
    EXPECT_EQ(serialised(), Command("Fls", "PgCopies", "        ", BE32(2)));
    // The first entry is the count and the positions follow it, so three positions need an array
    // of four. The count itself is not sent.
    const unsigned short cuts[] = {3, 12, 1524, 3024};
    r.CutList16(cuts);
    EXPECT_EQ(serialised(), Command("Fls", "CutList ", "        ", B({0x00, 0x0C, 0x05, 0xF4, 0x0B, 0xD0})));
    // Counts of 0 and 37 are both refused and the command built before stays in place, which is
    // why the same bytes are expected again. The array holds only three positions, so the count
    // must be checked before any of them is read.
    const unsigned short none[] = {0, 1, 2, 3}, tooMany[] = {37, 1, 2, 3};
    r.CutList16(none);
    r.CutList16(tooMany);
    EXPECT_EQ(serialised(), Command("Fls", "CutList ", "        ", B({0x00, 0x0C, 0x05, 0xF4, 0x0B, 0xD0})));
    // Level 40 is over the top of the scale and is held at 32 (0x20). The first of the two bytes
    // is 32 whatever the level.
    r.ImSharp(nullptr, 40);
    EXPECT_EQ(serialised(), Command("Fls", "ImSharp ", "SetLevel", B({0x20, 0x20})));
    // The length field counts the 8-byte "Image" argument as well as the data: 7451136 is
    // 0x71B200, and with 8 more it becomes 0x71B208. The data size is that of a full plane, 2464 *
    // 3024.
    r.DataBlock("Image   ", 7451136, nullptr);
    EXPECT_EQ(serialised(),
              B({0x1B}) + Text("FlsData    Block   ") + B({0, 0, 0, 0, 0, 0x71, 0xB2, 0x08}) + Text("Image   "));
    // Names are fitted to 8 characters: a longer one is cut, a shorter one such as "Other" below
    // is filled up with spaces.
    r.JbLam("Matte-long-text");
    EXPECT_EQ(serialised(), Command("Skp", "JbLam   ", "Matte-lo", {}));
    r.BgnJob("Other");
    EXPECT_EQ(serialised(), Command("Mnd", "BgnJob  ", "Other   ", Text("V001.000")));
    EXPECT_EQ(r.CopyToRosettaBuffer(nullptr, length, false), -1);
}

TEST_F(Kodak8800Test, SharpenAndCutListSendersCheckTheirValues) {
    KodakRig rig;
    Kodak8800Printer& d = *rig.driver;
    // This sender takes the level itself, not the value from the job header. A level it doesn't
    // know, such as 7, is reported and replaced by 18, and the result is still 0.
    EXPECT_EQ(d.ImSharp(7), 0);
    EXPECT_TRUE(rig.logged("Unknown Sharpen Value = [7]"));
    EXPECT_EQ(d.ImSharp(25), 0);
    EXPECT_EQ(rig.printer->stream, Command("Fls", "ImSharp ", "SetLevel", B({32, 18})) +
                                       Command("Fls", "ImSharp ", "SetLevel", B({32, 25})));
    unsigned short zero[4] = {0, 1, 2, 3}, many[4] = {37, 1, 2, 3};
    const std::size_t before = rig.unit->written().size();
    // A refused list returns -102 and writes nothing, so the printer never sees the previous
    // command a second time.
    EXPECT_EQ(d.CutList16(zero), -102);
    EXPECT_EQ(d.CutList16(many), -102);
    EXPECT_EQ(rig.unit->written().size(), before);
    // More page-command bytes than fit behind the block are refused before anything goes.
    std::vector<UInt8> commands(1009, 0);
    EXPECT_EQ(d.RTP_WriteDataForDataBlock(commands.data(), commands.size(), nullptr, 0),
              Kodak8800Printer::kTooMuchData);
    EXPECT_EQ(rig.unit->written().size(), before);
}

} // namespace
