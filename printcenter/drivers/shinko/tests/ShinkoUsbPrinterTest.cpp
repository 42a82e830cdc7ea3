// The Shinko-protocol drivers (CHC-S1245, CHC-S9045, Kodak 6800/6850) against the simulated USB printer: every
// command, header and row block written is compared with bytes written out here from the command tables, and each
// job ends printed, not printed, or not ready (left queued).
#include "platform/appkit/NSThread.h"
#include "printcenter/drivers/shinko/Shinko2145Printer.h"
#include "printcenter/drivers/shinko/ShinkoModelPrinters.h"
#include "printcenter/drivers/shinko/ShinkoTestImage.h"

#include "printcenter/drivers/tests/USBDriverRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace usbrig;

// The answers, as the printer sends them.
Bytes Status(int answer = 1, int printState = 0, int machine = 1, unsigned long detail = 0, int location = 0,
             unsigned long remaining = 100) {
    // The fields add up to the 51 bytes of ShinkoStatus: 3 + 4 + 1 + 24 + 4 + 15. Numbers are
    // big-endian here, so a detail of 0x110 goes as 00 00 01 10.
    return B({answer, printState, machine}) + BE32(detail) + B({location}) + Zeros(24) + BE32(remaining) + Zeros(15);
}
Bytes Media(int size, unsigned width, unsigned height, std::size_t length = 58, int answer = 1, int count = 1) {
    // The count lands at byte 7 and the size code at byte 8, as in ShinkoMedia. The fields end
    // after 15 bytes and zeros fill the rest up to the length the model reads.
    return Padded(B({answer}) + Zeros(6) + B({count, size}) + BE16(width) + BE16(height) + B({1, 1}), length);
}

// The short commands: 1B 43 48 43, the code, the parameters, zeros to 15 bytes; 03 first on padded models.
Bytes Short(bool pad, int code, int p1 = 0, int p2 = 0) {
    // The zeros are filled in before the pad byte is put in front, so a padded command is 16 bytes
    // long and not 15.
    Bytes command = Padded(B({0x1B, 0x43, 0x48, 0x43, code, p1, p2}), 15);
    return pad ? B({0x03}) + command : command;
}
Bytes HeaderBytes(int job, unsigned copies, unsigned width, unsigned height, int size, int overcoat, int combo) {
    // The leading 03 does not depend on the model: the CHC-S9045 sends it here too, although its
    // short commands go without it. The whole is 17 bytes.
    return B({0x03, 0x1B, 0x43, 0x48, 0x43, 0x0A, 0x00, job}) + BE16(copies) + BE16(width) + BE16(height) +
           B({size, overcoat, combo});
}

enum class Model { S1245, S9045, K6800, K6850 };
// StallHeader, HangHeader and Stop strike the print header, UnplugInRows strikes after ten bytes
// of the page, and Silent gives no answer from the start.
enum class Trouble { None, StallHeader, HangHeader, UnplugInRows, Stop, Silent };
// How far the job went on the wire.
enum class Reached { Readiness, Header, Rows };

struct Case {
    const char* what;
    Model model;
    int mediaType, printMode, matteLevel;
    Bytes status;      // the status answer
    Bytes media;       // the media answer (empty: the printer gives none)
    Bytes headerReply; // the answer to the print header
    Trouble trouble;
    // expected
    int size, overcoat, combo, matteSent; // matteSent: -99 none
    Reached reached;
    Outcome outcome;
};

struct Result {
    // This value stays when the readiness check fails, since no job is then sent.
    Outcome outcome = Outcome::NotReady;
    Bytes written;
};

// The four models run through the same steps, and only the driver class and the device name
// differ. The name matters for the Kodak driver, which serves both the 6800 and the 6850.
template <class D> Result RunCase(const Case& c, const char* name) {
    Rig<D> rig(name);
    if (c.trouble != Trouble::Silent) {
        rig.unit->queueReply(c.status);
        if (!c.media.empty())
            rig.unit->queueReply(c.media);
        // The matte command is answered before the print header, so its seven bytes must be queued
        // between the media and header answers. Without them the matte command would take the
        // header's answer. Zeros will do, as nothing reads the content.
        if (c.matteSent != -99)
            rig.unit->queueReply(Zeros(7));
        // This is queued even when empty, which is how the "short header reply" case gives the
        // header an answer without bytes.
        rig.unit->queueReply(c.headerReply);
    }
    tPrintInfoStruct header = Header(4, 3, c.mediaType);
    header.media.printMode = SInt16(c.printMode);
    header.shinkoPrinterSettings.matteLevel = SInt16(c.matteLevel);
    Bytes page = ConstantPage(4, 3);
    Result result;
    // With no job set, a ready status would be enough and the media question would never be asked.
    rig.driver->fPrintInfo = &header;
    if (rig.driver->CheckIfPrinterFreeAndReady()) {
        rig.driver->InitializePrinter(&header);
        // Trouble is set up only now, after the status and media questions, so the next transfer
        // it meets belongs to the job.
        switch (c.trouble) {
        case Trouble::StallHeader:
            rig.unit->stallNextWrite();
            break;
        case Trouble::HangHeader:
            rig.unit->hangTransfers(1);
            break;
        case Trouble::UnplugInRows:
            // The count starts here: 17 bytes let the whole print header through and 10 more cut
            // the page off inside its first row.
            rig.unit->vanishAfterBytes(17 + 10);
            break;
        case Trouble::Stop:
            // The hanging transfer keeps the header from finishing while the stop flag is up, so
            // the job ends as cancelled with no header on the wire.
            rig.unit->hangTransfers(1);
            rig.stop = true;
            break;
        default:
            break;
        }
        result.outcome =
            rig.driver->SendJobToPrinter(page.data(), &header) == 0 ? Outcome::Printed : Outcome::NotPrinted;
    }
    // The header is destroyed before the rig, so the driver lets go of it first.
    rig.driver->fPrintInfo = nullptr;
    result.written = rig.unit->written();
    return result;
}

class ShinkoJobs : public pctest::PrintCenterWorld {
protected:
    ScopedVirtualClock fClock; // the drivers' pauses pass at once
};

TEST_F(ShinkoJobs, EveryModelsJobOnTheWire) {
    setDefault("deviceTimeOut", 1);
    const Bytes ready = Status();
    // The printer answers the print header with a status record too, so the same bytes serve both
    // questions. Answer code 1 accepts the header, and the refused case sends Status(2).
    const Bytes accepted = Status();
    // The CHC-S1245 rows show the matte rule: level 30 is sent as 0, level -7 is sent as it is,
    // and the overcoat takes the print mode, 4 or 5. The CHC-S9045 row with print mode 4 sends no
    // matte command and keeps overcoat 1.
    const std::vector<Case> cases = {
        // media type 4 on the CHC-S1245: combination 2, paper 2446 × 2468, size code 16
        {"1245 printed", Model::S1245, 4, 0, 0, ready, Media(16, 2446, 3036), accepted, Trouble::None, 16, 1, 2, -99,
         Reached::Rows, Outcome::Printed},
        // print mode 4 (matte) with matte level 30: the matte command goes first with level 0, overcoat 4
        {"1245 matte", Model::S1245, 10, 4, 30, ready, Media(16, 2446, 3672), accepted, Trouble::None, 16, 4, 7, 0,
         Reached::Rows, Outcome::Printed},
        {"1245 matte -7", Model::S1245, 2, 5, -7, ready, Media(16, 2446, 3036), accepted, Trouble::None, 16, 5, 0, -7,
         Reached::Rows, Outcome::Printed},
        // media type 6 on the CHC-S9045: size code 0, combination 3; 15-byte commands
        {"9045 printed", Model::S9045, 6, 4, 0, ready, Media(0, 1844, 1240), accepted, Trouble::None, 0, 1, 3, -99,
         Reached::Rows, Outcome::Printed},
        {"6800 printed", Model::K6800, 3, 0, 0, ready, Media(6, 1844, 2490), accepted, Trouble::None, 6, 1, 2, -99,
         Reached::Rows, Outcome::Printed},
        // the 6850 reads a media answer of 98 bytes
        {"6850 printed", Model::K6850, 9, 0, 0, ready, Media(6, 1844, 2434, 98), accepted, Trouble::None, 6, 1, 0, -99,
         Reached::Rows, Outcome::Printed},
        // a printing buffer that is ready takes the job
        {"printing but ready", Model::S9045, 3, 0, 0, Status(1, 1, 1), Media(1, 1548, 1088), accepted, Trouble::None, 1,
         1, 0, -99, Reached::Rows, Outcome::Printed},
        // a refused or empty media answer: the job goes on with the medium as it is
        {"media refused", Model::S9045, 3, 0, 0, ready, Media(1, 1548, 1088, 58, 2), accepted, Trouble::None, 6, 1, 0,
         -99, Reached::Rows, Outcome::Printed},
        {"media mismatch",
         Model::S9045,
         6,
         0,
         0,
         ready,
         Media(3, 1548, 2140),
         {},
         Trouble::None,
         0,
         0,
         0,
         -99,
         Reached::Readiness,
         Outcome::NotReady},
        {"error status",
         Model::S1245,
         4,
         0,
         0,
         Status(1, 0, 2, 0x110, 7),
         {},
         {},
         Trouble::None,
         0,
         0,
         0,
         -99,
         Reached::Readiness,
         Outcome::NotReady},
        {"buffer full",
         Model::S1245,
         4,
         0,
         0,
         Status(2, 1, 1),
         {},
         {},
         Trouble::None,
         0,
         0,
         0,
         -99,
         Reached::Readiness,
         Outcome::NotReady},
        {"silent printer",
         Model::S1245,
         4,
         0,
         0,
         {},
         {},
         {},
         Trouble::Silent,
         0,
         0,
         0,
         -99,
         Reached::Readiness,
         Outcome::NotReady},
        {"refused header", Model::S1245, 4, 0, 0, ready, Media(16, 2446, 3036), Status(2), Trouble::None, 16, 1, 2, -99,
         Reached::Header, Outcome::NotPrinted},
        {"short header reply", Model::S9045, 6, 0, 0, ready, Media(0, 1844, 1240), Bytes{}, Trouble::None, 0, 1, 3, -99,
         Reached::Header, Outcome::NotPrinted},
        {"stall", Model::S9045, 6, 0, 0, ready, Media(0, 1844, 1240), accepted, Trouble::StallHeader, 0, 1, 3, -99,
         Reached::Readiness, Outcome::NotPrinted},
        {"time-out", Model::S9045, 6, 0, 0, ready, Media(0, 1844, 1240), accepted, Trouble::HangHeader, 0, 1, 3, -99,
         Reached::Readiness, Outcome::NotPrinted},
        {"unplugged", Model::K6800, 3, 0, 0, ready, Media(6, 1844, 2490), accepted, Trouble::UnplugInRows, 6, 1, 2, -99,
         Reached::Rows, Outcome::NotPrinted},
        {"cancelled", Model::K6800, 3, 0, 0, ready, Media(6, 1844, 2490), accepted, Trouble::Stop, 6, 1, 2, -99,
         Reached::Readiness, Outcome::NotPrinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool pad = true;
        Result result;
        switch (c.model) {
        case Model::S1245:
            result = RunCase<Shinko1245Printer>(c, "CHC-S1245");
            break;
        case Model::S9045:
            // The CHC-S9045 takes its short commands without the 03 in front, so the expected
            // bytes must leave it out as well.
            pad = false;
            result = RunCase<Shinko9045Printer>(c, "CHC-S9045");
            break;
        case Model::K6800:
            result = RunCase<Kodak6800PrinterNew>(c, "Photo Printer 6800");
            break;
        case Model::K6850:
            result = RunCase<Kodak6800PrinterNew>(c, "Photo Printer 6850");
            break;
        }
        const Outcome outcome = result.outcome;
        const Bytes& written = result.written;
        EXPECT_EQ(OutcomeName(outcome), std::string(OutcomeName(c.outcome)));
        // What the printer must have received, from the tables.
        Bytes expected = Short(pad, 0x03);
        // The media are asked for only after a status with answer code 1 and a machine state other
        // than 2. The test for Silent must come first, because that case has an empty status and
        // c.status[0] would read beyond it.
        const bool readyStatus = c.trouble != Trouble::Silent && c.status[0] == 1 && c.status[2] != 2;
        if (readyStatus)
            expected = expected + Short(pad, 0x1A);
        // The level is the second parameter and goes as one byte, so -7 becomes 0xF9.
        if (c.reached != Reached::Readiness && c.matteSent != -99)
            expected = expected + Short(pad, 0x21, 0, c.matteSent & 0xFF);
        // A new driver holds job number 0, and by the time the header goes out it has become 1.
        // The copies are 1, and 4 by 3 is the size of the image, not of the paper.
        if (c.reached != Reached::Readiness)
            expected = expected + HeaderBytes(1, 1, 4, 3, c.size, c.overcoat, c.combo);
        // The rows follow the header directly. An unplugged printer has received just the first
        // ten bytes of them.
        if (c.reached == Reached::Rows) {
            const Bytes page = ConstantPage(4, 3);
            expected = expected + (c.trouble == Trouble::UnplugInRows ? Bytes(page.begin(), page.begin() + 10) : page);
        }
        EXPECT_EQ(written, expected) << "written:  " << Hex(written) << "\nexpected: " << Hex(expected);
    }
}

// The test picture's grey ramp: one level a row, 255 down to 64, then 255 again; every byte of a row the same.
TEST(ShinkoTestImage, TheGreyRampCyclesFrom255DownTo64) {
    constexpr std::size_t kH = 3, kV = 200;
    std::vector<unsigned char> buffer(kH * kV * 3, 0x11);
    FillShinkoGreyRamp(buffer.data(), kH, kV);
    // The ramp repeats after 192 rows, the number of levels from 255 down to 64. Row 191 is
    // therefore 64, row 192 starts again at 255, and row 199 is seven levels further down at 248.
    const std::pair<std::size_t, int> rows[] = {{0, 255}, {1, 254}, {190, 65}, {191, 64}, {192, 255}, {199, 248}};
    for (const auto& [row, level] : rows)
        for (std::size_t i = 0; i < kH * 3; ++i)
            EXPECT_EQ(buffer[row * kH * 3 + i], level) << "row " << row << " byte " << i;
    // The buffer was filled with 0x11, which is 17 and lies below the lowest level, so a byte the
    // ramp missed would show here.
    for (const unsigned char value : buffer)
        EXPECT_GE(value, 64) << "every byte is filled";
}

TEST_F(ShinkoJobs, StatusLinesAndRowSlices) {
    {
        Rig<Shinko1245Printer> rig("CHC-S1245");
        rig.unit->queueReply(Status(1, 0, 2, 0x110, 7));
        EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
        const auto lines = rig.owner.errors();
        // Gives the position of a line in the log, so that two lines can be compared by order. The
        // log keeps each line with its closing carriage return, which is added here.
        const auto at = [&](const std::string& text) {
            return std::find(lines.begin(), lines.end(), text + "\r") - lines.begin();
        };
        const std::string prefix = "ShinkoUsbPrinter::CheckIfPrinterFreeAndReady => ";
        // The detail 0x110 holds two flags, 0x10 for the ribbon and 0x100 for the jam, and their
        // lines come in the order of kErrorFlags. The jam is followed by its location, 7, written
        // with three digits.
        EXPECT_LT(at(prefix + "NO Ribbon"), at(prefix + "Paper Jam"));
        EXPECT_LT(at(prefix + "Paper Jam"), at("=======> Paper Jam in Location [007]"));
        EXPECT_TRUE(rig.logged(prefix + "NOT READY"));
    }
    {
        Rig<Shinko1245Printer> rig("CHC-S1245");
        rig.unit->queueReply(Status(1, 1, 3, 2));
        // The print state 1 and the machine state 3 are judged separately: the first is only
        // logged, the second makes the printer not ready. The detail 2 picks the third text of
        // kWaitReasons.
        EXPECT_FALSE(rig.driver->CheckIfPrinterFreeAndReady());
        EXPECT_TRUE(rig.logged("ShinkoUsbPrinter::CheckIfPrinterFreeAndReady => Buffer is Printing But Ready"));
        EXPECT_TRUE(rig.logged("ShinkoUsbPrinter::CheckIfPrinterFreeAndReady => Wait: Thermal Protection Mode\xC9"));
    }
    {
        // Without a job header a ready status is enough; no media answer is asked for.
        Rig<Shinko9045Printer> rig("CHC-S9045");
        rig.unit->queueReply(Status());
        EXPECT_TRUE(rig.driver->CheckIfPrinterFreeAndReady());
        EXPECT_EQ(rig.unit->written(), Short(false, 0x03));
    }
    {
        // 600 rows go in slices of 250, 250 and 100; the job number grows by 3.
        Rig<Shinko9045Printer> rig("CHC-S9045");
        Bytes page = ConstantPage(1, 600);
        onePlaneStruct plane{page.data(), 1, 600, 1800, 0, 0x3E400};
        rig.driver->fPrintJobID = 1;
        EXPECT_EQ(rig.driver->TransferDataInOneShot(&plane), 0);
        // The number rises once for each slice sent, not once for the page, so three slices take
        // it from 1 to 4.
        EXPECT_EQ(rig.driver->fPrintJobID, 4);
        // This call sends the rows alone, without a print header, and the slices join up to the
        // page with nothing between them.
        EXPECT_EQ(rig.unit->written(), page);
        EXPECT_TRUE(rig.logged("ShinkoUsbPrinter::SendOutputData => Total Lines Sent = 500"));
        EXPECT_TRUE(rig.logged("ShinkoUsbPrinter::SendOutputData => Total Lines Sent = 600"));
    }
}

TEST_F(ShinkoJobs, MatchingMediaTablesAndClamps) {
    struct Name {
        Model model;
        const char* name;
        short type;
    };
    // Trailing spaces in the device name do not matter, but a name one character short matches
    // nothing and leaves the type 0. Both Kodak models have the type 31.
    for (const Name& n : {Name{Model::S1245, "CHC-S1245", 62}, Name{Model::S1245, "CHC-S1245       ", 62},
                          Name{Model::S1245, "CHC-S124", 0}, Name{Model::S9045, "CHC-S9045   ", 61},
                          Name{Model::S9045, "CHC-S904", 0}, Name{Model::K6800, "Photo Printer 6800", 31},
                          Name{Model::K6800, "Photo Printer 6850", 31}, Name{Model::K6800, "Photo Printer", 0}}) {
        SCOPED_TRACE(n.name);
        short type = 0;
        if (n.model == Model::S1245)
            type = Rig<Shinko1245Printer>(n.name).driver->GetPrinterType();
        else if (n.model == Model::S9045)
            type = Rig<Shinko9045Printer>(n.name).driver->GetPrinterType();
        else
            type = Rig<Kodak6800PrinterNew>(n.name).driver->GetPrinterType();
        EXPECT_EQ(type, n.type);
    }
    {
        Rig<Kodak6800PrinterNew> k6850("Photo Printer 6850");
        EXPECT_EQ(k6850.driver->fDisplayName, "Kodak 6850");
        EXPECT_EQ(k6850.driver->fMediaInfoRespLen, 98u);
        Rig<Kodak6800PrinterNew> other("Photo Printer");
        // A name that is neither Kodak model leaves the driver without the pad byte and with the
        // usual media answer of 58 bytes.
        EXPECT_FALSE(other.driver->fPadWithHeaderByte);
        EXPECT_EQ(other.driver->fMediaInfoRespLen, 58u);
    }
    // The media tables: canvas media type → needed size code, combination, paper pixels.
    struct MediaCase {
        Model model;
        int mediaType, size, combo;
        unsigned hPix, vPix;
    };
    for (const MediaCase& m :
         {MediaCase{Model::S1245, 10, 16, 7, 2446, 3672}, MediaCase{Model::S1245, 4, 16, 2, 2446, 2468},
          MediaCase{Model::S1245, 1, 16, 0, 2446, 3036}, MediaCase{Model::S1245, 9, 16, 0, 2446, 3636},
          MediaCase{Model::S9045, 6, 0, 3, 1844, 1240}, MediaCase{Model::S9045, 4, 5, 0, 1844, 2740},
          MediaCase{Model::S9045, 1, 3, 0, 1548, 2140}, MediaCase{Model::K6800, 3, 6, 2, 1844, 2490},
          MediaCase{Model::K6800, 5, 7, 0, 1548, 2140}, MediaCase{Model::K6800, 9, 6, 0, 1844, 2434},
          MediaCase{Model::K6800, 4, 6, 1, 1844, 1240}}) {
        SCOPED_TRACE(m.mediaType);
        tPrintInfoStruct header = Header(4, 3, m.mediaType);
        // The media record stays all zero in every row, so the size code, the combination and the
        // paper size that come back follow from the job's media type.
        shinko::ShinkoMedia media{};
        unsigned char needed = 0;
        // The reference is to the common base class, so the virtual call reaches the table of
        // whichever model is passed in.
        auto check = [&](ShinkoUsbPrinter& driver) {
            driver.fPrintInfo = &header;
            driver.FillInMediaInfo(media, needed);
            EXPECT_EQ(needed, m.size);
            EXPECT_EQ(driver.fComboMode, m.combo);
            EXPECT_EQ(driver.fHPix, m.hPix);
            EXPECT_EQ(driver.fVPix, m.vPix);
            driver.fPrintInfo = nullptr;
        };
        // The temporary rig lives until the end of the whole statement, so its driver is still
        // there while check runs.
        if (m.model == Model::S1245)
            check(*Rig<Shinko1245Printer>("CHC-S1245").driver);
        else if (m.model == Model::S9045)
            check(*Rig<Shinko9045Printer>("CHC-S9045").driver);
        else
            check(*Rig<Kodak6800PrinterNew>("Photo Printer 6800").driver);
    }
    // The job number and the copies.
    Rig<Shinko9045Printer> rig("CHC-S9045");
    rig.driver->fPrintJobID = 21;
    // A null header is accepted here. The number 21 goes back to 1, while 20 is kept.
    rig.driver->InitializePrinter(nullptr);
    EXPECT_EQ(rig.driver->fPrintJobID, 1);
    rig.driver->fPrintJobID = 20;
    rig.driver->InitializePrinter(nullptr);
    EXPECT_EQ(rig.driver->fPrintJobID, 20);
    // Counts below 1 become 1 and counts above 255 become 255; 7 passes unchanged.
    for (const auto& [given, sent] : {std::pair{0, 1}, std::pair{300, 255}, std::pair{-4, 1}, std::pair{7, 7}}) {
        tPrintInfoStruct header = Header(4, 3, 6, given);
        Bytes page = ConstantPage(4, 3);
        onePlaneStruct plane{page.data(), 4, 3, 12, 0, 12};
        rig.unit->queueReply(Status());
        rig.driver->fPrintInfo = &header;
        EXPECT_TRUE(rig.driver->SetupDataTransfer(&plane));
        // The limited count is written back into the job header, so later readers of the header
        // see the count that was sent.
        EXPECT_EQ(header.printQuantity, sent);
        rig.driver->fPrintInfo = nullptr;
    }
}

// The copies of the print header (bytes 8 and 9): packed BCD on the CHC-S1245 and the Kodak 6800/6850, a binary
// count on the CHC-S9045. A count above 255 is sent as 255, below 1 as 1.
TEST_F(ShinkoJobs, TheCopiesOfThePrintHeaderAsEachModelReadsThem) {
    struct Row {
        Model model;
        int copies;
        Bytes field;
    };
    // The limit is applied before the coding: 300 becomes 255 and then the BCD bytes 02 55. The
    // same 12 copies are 00 12 in BCD and 00 0C as a binary count, and 99 copies are 00 99 and 00
    // 63.
    const std::vector<Row> rows = {
        {Model::S1245, 1, {0x00, 0x01}},   {Model::S1245, 9, {0x00, 0x09}},   {Model::S1245, 10, {0x00, 0x10}},
        {Model::S1245, 12, {0x00, 0x12}},  {Model::S1245, 99, {0x00, 0x99}},  {Model::S1245, 100, {0x01, 0x00}},
        {Model::S1245, 255, {0x02, 0x55}}, {Model::S1245, 300, {0x02, 0x55}}, {Model::S1245, 0, {0x00, 0x01}},
        {Model::K6800, 1, {0x00, 0x01}},   {Model::K6800, 9, {0x00, 0x09}},   {Model::K6800, 10, {0x00, 0x10}},
        {Model::K6800, 12, {0x00, 0x12}},  {Model::K6800, 99, {0x00, 0x99}},  {Model::K6850, 12, {0x00, 0x12}},
        {Model::K6850, 300, {0x02, 0x55}}, {Model::S9045, 12, {0x00, 0x0C}},  {Model::S9045, 99, {0x00, 0x63}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.model) << " " << row.copies);
        tPrintInfoStruct header = Header(4, 3, 6, row.copies);
        Bytes page = ConstantPage(4, 3);
        onePlaneStruct plane{page.data(), 4, 3, 12, 0, 12};
        Bytes written;
        // The parameter is auto because each model has its own rig type. The written bytes are
        // copied out, since the rig ends with its block.
        auto send = [&](auto& rig) {
            rig.unit->queueReply(Status());
            rig.driver->fPrintInfo = &header;
            EXPECT_TRUE(rig.driver->SetupDataTransfer(&plane));
            rig.driver->fPrintInfo = nullptr;
            written = rig.unit->written();
        };
        if (row.model == Model::S1245) {
            Rig<Shinko1245Printer> rig("CHC-S1245");
            send(rig);
        } else if (row.model == Model::S9045) {
            Rig<Shinko9045Printer> rig("CHC-S9045");
            send(rig);
        } else {
            Rig<Kodak6800PrinterNew> rig(row.model == Model::K6800 ? "Photo Printer 6800" : "Photo Printer 6850");
            send(rig);
        }
        // SetupDataTransfer sends the header and no rows. The length must hold before the slices
        // below are taken, as they would otherwise run past the end.
        ASSERT_EQ(written.size(), 17u);
        // The last of these bytes is the job number, still 0 because InitializePrinter was not
        // called.
        EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), B({0x03, 0x1B, 0x43, 0x48, 0x43, 0x0A, 0x00, 0x00}));
        EXPECT_EQ(Bytes(written.begin() + 8, written.begin() + 10), row.field);
    }
}

TEST_F(ShinkoJobs, TheImageMustFitThePaperOneWayOrTheOther) {
    struct Fit {
        int width, height;
        bool ready;
    };
    // The paper is 1844 by 1240. An image of 1240 by 1844 fits when turned, but 1900 is longer
    // than either side.
    for (const Fit& f : {Fit{1240, 1844, true}, Fit{1844, 1240, true}, Fit{1900, 1300, false}}) {
        Rig<Shinko9045Printer> rig("CHC-S9045");
        rig.unit->queueReply(Status());
        rig.unit->queueReply(Media(0, 1844, 1240));
        tPrintInfoStruct header = Header(f.width, f.height, 5);
        rig.driver->fPrintInfo = &header;
        EXPECT_EQ(rig.driver->CheckIfPrinterFreeAndReady(), f.ready) << f.width << " x " << f.height;
        // The message must appear exactly when the image is refused, so a refusal for another
        // reason would fail here.
        EXPECT_EQ(rig.logged("Image is Too Large To Print"), !f.ready);
        rig.driver->fPrintInfo = nullptr;
    }
}

TEST_F(ShinkoJobs, IdentifyBlinksTheReadyLampOfAReadyPrinter) {
    setDefault("deviceTimeOut", 1);
    Rig<Kodak6800PrinterNew> rig("Photo Printer 6800");
    EXPECT_TRUE(rig.driver->GetSupportsFirmwareOption());
    // Two answers are needed: one for the status question and one for the lamp command, which goes
    // out only when the first says ready.
    rig.unit->queueReply(Status());
    rig.unit->queueReply(Status());
    EXPECT_EQ(rig.driver->UploadFirmware(), 0);
    EXPECT_EQ(rig.unit->written(), Short(true, 0x03) + Short(true, 0x19));
    EXPECT_EQ(fAlerts.presenter().count(), 2u) << "ready, then identify";
    // A busy printer is only reported.
    rig.unit->queueReply(Status(1, 0, 3, 4));
    // Machine state 3 with detail 4 is the busy wait. One answer is enough, and a single alert
    // brings the count from two to three.
    EXPECT_EQ(rig.driver->UploadFirmware(), -1);
    EXPECT_EQ(fAlerts.presenter().count(), 3u);
    EXPECT_EQ(rig.driver->GetPrinterInfo(), "Vendor : [Shinko???]\rModel  : [Photo Printer 6800???]\rVersion: [???]");
}

// A printer that takes nothing and answers nothing: asked on the main thread (as dispatch asks), every Shinko-protocol
// question keeps to the half second however long the device time-out; on another thread it waits the time-out.
class ShinkoSilent : public pctest::PrintCenterWorld {}; // on the real clock

TEST_F(ShinkoSilent, TheMainThreadsQuestionKeepsToHalfASecond) {
    // The device time-out is set far above half a second, so a driver that waited it out could not
    // pass for one that kept to the short limit.
    setDefault("deviceTimeOut", 30);
    // The short limit depends on the thread that asks, so this thread has to be the main one
    // before the questions are timed.
    cocoa::SetMainThreadToCurrent();
    const std::pair<const char*, double> asked[] = {
        {"CHC-S1245", SilentReadinessSeconds<Shinko1245Printer>("CHC-S1245")},
        {"CHC-S9045", SilentReadinessSeconds<Shinko9045Printer>("CHC-S9045")},
        {"Photo Printer 6800", SilentReadinessSeconds<Kodak6800PrinterNew>("Photo Printer 6800")},
        {"CHC-S2145", SilentReadinessSeconds<Shinko2145Printer>("CHC-S2145    ")},
    };
    for (const auto& [name, seconds] : asked)
        // Half a second and the log lines; the margin is for a loaded machine, the device's 30 s would show.
        EXPECT_LE(seconds, 2.0) << name;
    // One second is clearly longer than the half second of the main thread and still keeps the
    // test short.
    setDefault("deviceTimeOut", 1);
    double elsewhere = 0;
    // The new thread is not the main one. It writes its result through the reference, which is
    // read only after the join.
    std::thread other([&] { elsewhere = SilentReadinessSeconds<Shinko1245Printer>("CHC-S1245"); });
    other.join();
    EXPECT_GE(elsewhere, 0.9) << "the printing thread keeps the device time-out";
}

} // namespace
