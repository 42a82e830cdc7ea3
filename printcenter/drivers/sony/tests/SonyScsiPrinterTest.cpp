// The Sony SCSI driver against a simulated Sony UP-D printer on the simulated SCSI bus that answers from its state:
// the job on the wire (command blocks and bands written out here from the command tables), the model differences,
// the band read-back, the readiness rules, each failure ending the job as not printed, a silent unit and Stop, and
// the firmware upload over SCSI.
#include "printcenter/drivers/sony/SonyScsiPrinter.h"

#include "platform/appkit/NSOpenPanel.h"
#include "platform/testing/SimulatedSCSITarget.h"
#include "printcenter/drivers/sony/tests/SonyPrinterModel.h"
#include "printcenter/drivers/tests/SCSIDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<UInt8>;
using Reply = SimulatedSCSITarget::Reply;
using Command = SimulatedSCSITarget::Command;

// Runs the Sony SCSI driver against a simulated target whose replies come from a Model, and
// compares the recorded commands with blocks written out byte by byte. A test picks a product with
// use(), alters the model or installs its hook, runs a job or calls a driver method, and then
// reads the commands by opcode, the log lines and the alerts. The table tests call use() again for
// their rows and rely on it for a fresh model and an empty command record, because they put
// nothing back themselves. A hook sees a command before the model does, which is how refusals,
// time-outs, a vanishing unit and a stop are placed at an exact point of a job.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// High byte first: 1844 is 0x0734 and becomes 07 34.
Bytes BE16(unsigned v) {
    return {UInt8(v >> 8), UInt8(v)};
}

// What the simulated printer holds.
struct Model {
    // The readiness check accepts a marker of 13 and refuses 12. In the tests 0x80 in state means
    // printing, and 0x80 in queue means that the memory queue is full.
    UInt8 marker = 13, errors = 0, state = 0, queue = 0, ribbon = 1;
    // The roll code sits above the low three bits, so 4 << 3 is 0x20; the readiness test uses 2 <<
    // 3 to get the unknown code 2.
    UInt8 roll = 4 << 3; // a 4x6 roll
    unsigned width = 1844, height = 1240;
    // Length of the status answer: 14 includes the printable size, 6 is the short block of the
    // UP-D7000, and 5 is too short for the driver.
    std::size_t statusBytes = 14;
    int remaining = 100;
    // Unit attentions still pending: test unit ready reports them, but only request sense uses one
    // up.
    int unitAttentions = 0;
    Bytes colors = Bytes(8, 0);
    // Holds the last mode select, which mode sense then gives back.
    Bytes mode = Bytes(13, 0);
    Bytes printMode = {10, 0x80, 0x04, 0, 0, 0, 0, 0, 0, 0, 0};
    std::function<void(Bytes&)> readBack;                     // alters each mode sense answer
    std::function<std::optional<Reply>(const Command&)> hook; // answers first when it gives a reply
    // Ten single bytes and two 16-bit values make 14; the resize then cuts the block, so at 6
    // bytes the width and height are gone.
    Bytes status() const {
        Bytes s = {marker, 0, 0, 0, errors, state, queue, 0, ribbon, roll};
        s = Cat(Cat(s, BE16(width)), BE16(height));
        s.resize(statusBytes);
        return s;
    }
    // The hook comes first and may return nothing to let the model answer, so a test can disturb
    // one command and leave the others working. An opcode without a case of its own succeeds with
    // no data, which is how reserve, print and release pass by default.
    Reply answer(const Command& c) {
        if (hook)
            if (std::optional<Reply> r = hook(c))
                return *r;
        switch (c.cdb[0]) {
        case 0x00:
            return unitAttentions > 0 ? Reply::CheckCondition(Reply::Sense(0x06, 0x29, 0)) : Reply::Good();
        case 0x03: {
            // The sense is built before the count drops, so with one attention pending the first
            // request sense reports it and the next reports none.
            Bytes sense = unitAttentions > 0 ? Reply::Sense(0x06, 0x29, 0) : Reply::Sense(0, 0, 0);
            if (unitAttentions > 0)
                --unitAttentions;
            sense.resize(19, 0);
            return Reply::Good(sense);
        }
        case 0x01:
            return Reply::Good(status());
        case 0x0E: {
            // The count goes into bytes 4-5, high byte first: 100 becomes 00 64.
            Bytes r = Cat({9, 0, 0, 0}, BE16(unsigned(remaining)));
            r.resize(10, 0);
            return Reply::Good(r);
        }
        case 0x06:
            return Reply::Good(colors);
        case 0x05:
            // The vector keeps its eight bytes, so a seven-byte block, as sent to the UP-D50,
            // leaves the last value as it was.
            std::copy(c.written.begin(), c.written.end(), colors.begin());
            return Reply::Good();
        case 0x15:
            mode = c.written;
            return Reply::Good();
        case 0x1A: {
            Bytes a = mode;
            // Bytes 4 to 12 come back as they were selected; only the first four are replaced by
            // the header 0C 00 00 00.
            a.resize(13, 0);
            a[0] = 0x0C, a[1] = a[2] = a[3] = 0;
            // Runs after the header is written, so a test can spoil the header as well as the
            // placement values.
            if (readBack)
                readBack(a);
            return Reply::Good(a);
        }
        case 0x02:
            return Reply::Good(printMode);
        default:
            return Reply::Good();
        }
    }
};

// An interleaved page whose bytes differ from pixel to pixel.
Bytes Page(int width, int height) {
    Bytes page(std::size_t(width) * std::size_t(height) * 3);
    // i * 7 alone would repeat after 256 bytes; the slow second term shifts the pattern, so byte 0
    // is 0 and byte 256 is 1. A band cut from the wrong offset therefore does not compare equal.
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = UInt8(i * 7 + i / 251);
    return page;
}

tPrintInfoStruct Job(int width, int height, int copies = 1) {
    // Everything starts at zero, so colour settings, dual buffers and the media test are off until
    // a test turns them on.
    tPrintInfoStruct h{};
    h.width = SInt16(width);
    h.height = SInt16(height);
    h.resolution = 300;
    h.printQuantity = SInt16(copies);
    h.dataType = kDataTypeRGBInterleaved;
    // Must equal three bytes for each pixel, 39600 for 120 x 110; the driver refuses a job whose
    // header is off by one.
    h.dataSize = UInt32(width * height * 3);
    return h;
}

// The command blocks of the tables.
Bytes Six(UInt8 op, UInt8 length, UInt8 byte2 = 0) {
    // The length stands in byte 4 and a selector may stand in byte 2: Six(0xC0, 5, 3) is C0 00 03
    // 00 05 00.
    return {op, 0, byte2, 0, length, 0};
}
Bytes Ten(UInt8 op, UInt32 length) {
    // The length fills bytes 5 to 8, high byte first: a band of 120 x 50 pixels is 18000 bytes,
    // stored as 00 00 46 50.
    return {op, 0, 0, 0, 0, UInt8(length >> 24), UInt8(length >> 16), UInt8(length >> 8), UInt8(length), 0};
}
Bytes ModeBlock(UInt8 mode, unsigned h, unsigned v, unsigned width, unsigned lines) {
    // Five bytes and four 16-bit values make the 13 bytes of a mode select. The second band of a
    // page 120 wide ends in 07, 00 00, 00 32, 00 78, 00 32: mode, horizontal start, vertical
    // start, width, lines.
    return Cat(Cat(Cat(Cat(Bytes{0, 0, 0, 0, mode}, BE16(h)), BE16(v)), BE16(width)), BE16(lines));
}

// Starts each test with a UP-DR100, and use() exchanges it for another product with the same
// vendor and version. The release in afterJob() is why the last opcode after run() is 0x17 and the
// driver's own last command is the one before it.
class SonyScsi : public scsirig::SCSIDriverTest<SonyScsiPrinter, Model> {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        use("UP-DR100");
    }
    void use(const std::string& product) { SCSIDriverTest::use({"SONY", product, "2.26", 2}); }
    // The unit is let go after each job.
    void afterJob() override { fPrinter->ReleaseUnit(); }
    bool sent(UInt8 op) const { return !withOpcode(op).empty(); }
    static Bytes Block(const Command& c) { return c.cdb; }
    // Finds the first failure line for the message of a failed expectation; n appears only in the
    // text given when there is no such line.
    std::string position(int n) const {
        for (const std::string& line : fOwner->errors())
            if (line.find("BooBoo from SonyScsiPrinter::SendJobToPrinter") == 0 ||
                line.find("Sense Error from SonyScsiPrinter::InitializePrinter") == 0)
                return line;
        return "no failure line (" + std::to_string(n) + ")";
    }
};

// UP-D70 gets type 0 although UP-D70A is type 1, so a name that is only the beginning of a known
// one must not match. Type 0 also goes with no firmware option.
TEST_F(SonyScsi, TheModelTable) {
    const struct {
        const char* product;
        short type;
        bool firmware;
    } rows[] = {
        {"UP-D7000", 3, false},     {"UP-D8800", 1, true},       {"UP-D70A", 1, true},    {"PLD8800", 1, true},
        {"UP-5500SERIES", 2, true}, {"UP-D5500SERIES", 2, true}, {"UP-D2600S", 7, false}, {"UP-D50", 8, true},
        {"UP-DR100", 24, true},     {"UP-D70", 0, false},        {"XLS-8600", 0, false},
    };
    for (const auto& row : rows) {
        use(row.product);
        EXPECT_EQ(fPrinter->GetPrinterType(), row.type) << row.product;
        EXPECT_EQ(fPrinter->GetSupportsFirmwareOption(), row.firmware) << row.product;
    }
    use("UP-DR100");
    // The vendor is padded to 8 characters and the product to 16, the widths of the SCSI inquiry
    // fields.
    EXPECT_EQ(fPrinter->GetPrinterInfo(), "Vendor : SONY    \rModel  : UP-DR100        \rVersion: [2.26]");
}

TEST_F(SonyScsi, AJobOnTheWire) {
    tPrintInfoStruct header = Job(120, 110, 2);
    header.media.cutMode = 1;
    header.useColorSettings = 1;
    // Slot n travels in byte n + 1 of the colour block: slot 0 gives the 3 in byte 1, and slot 5
    // gives -2 as 0xFE in byte 6.
    header.colorAdjustInfo.slots[0].value = 3;  // red
    header.colorAdjustInfo.slots[5].value = -2; // sharpness
    header.colorAdjustInfo.laminationType = 3;
    Bytes page = Page(120, 110);
    ASSERT_EQ(run(header, page), 0);
    EXPECT_TRUE(logged("\r======  DONE SENDING IMAGE DATA TO PRINTER  ======\r\r"));
    // Initialisation: reserve, quit transfer, the cutter on, the colour block of eight bytes.
    ASSERT_EQ(withOpcode(0x16).size(), 1u);
    EXPECT_EQ(Block(withOpcode(0x16)[0]), Six(0x16, 0));
    const std::vector<Command> cut = withOpcode(0xC0);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].cdb, Six(0xC0, 5, 3));
    // The cut mode of 1 in the job header goes out as 02 in the last byte.
    EXPECT_EQ(cut[0].written, Bytes({0x02, 0x03, 0x00, 0x01, 0x02}));
    const std::vector<Command> colors = withOpcode(0x05);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].cdb, Six(0x05, 8));
    EXPECT_EQ(colors[0].written, Bytes({0, 3, 0, 0, 0, 0, 0xFE, 0}));
    // Three bands of 50, 50 and 10 lines, each placed, read back and sent.
    const std::vector<Command> modes = withOpcode(0x15), images = withOpcode(0x2A);
    ASSERT_EQ(modes.size(), 3u);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(withOpcode(0x1A).size(), 3u);
    const unsigned lines[] = {50, 50, 10};
    for (unsigned b = 0; b < 3; ++b) {
        EXPECT_EQ(modes[b].cdb, Six(0x15, 13));
        EXPECT_EQ(modes[b].written, ModeBlock(0x07, 0, b * 50, 120, lines[b])) << b;
        EXPECT_EQ(images[b].cdb, Ten(0x2A, 120 * lines[b] * 3)) << b;
        // A row is 120 x 3 = 360 bytes, so the bands begin at bytes 0, 18000 and 36000 of the
        // page.
        const auto from = page.begin() + long(b * 50 * 360);
        EXPECT_TRUE(images[b].written == Bytes(from, from + long(lines[b] * 360))) << b;
    }
    EXPECT_EQ(withOpcode(0x1A)[0].cdb, Six(0x1A, 13));
    // Print mode: lamination pattern 1 (laminationType 3), width and height as sent; two copies; print.
    const std::vector<Command> printMode = withOpcode(0x11);
    ASSERT_EQ(printMode.size(), 1u);
    EXPECT_EQ(printMode[0].cdb, Six(0x11, 11));
    // The 80 04 are the values the model's print mode answer holds, while its leading 10 goes back
    // as 0. The size ends the block as 00 78 00 6E.
    EXPECT_EQ(printMode[0].written, Cat(Cat(Bytes{0, 0x80, 0x04, 0, 0, 0, 0}, BE16(120)), BE16(110)));
    const std::vector<Command> quantity = withOpcode(0x0D);
    ASSERT_EQ(quantity.size(), 1u);
    EXPECT_EQ(quantity[0].cdb, Six(0x0D, 2));
    EXPECT_EQ(quantity[0].written, Bytes({0, 2}));
    const std::vector<UInt8> ops = fTarget->opcodes();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2], 0x0A) << "print, then the release";
    EXPECT_EQ(ops.back(), 0x17);
}

TEST_F(SonyScsi, A1840LinePageGoesOutIn37Bands) {
    // The printable area is made tall like the page; on the default wide area a tall page would be
    // turned before it is sent.
    fModel->width = 1240;
    fModel->height = 1844;
    tPrintInfoStruct header = Job(4, 1840);
    Bytes page = Page(4, 1840);
    ASSERT_EQ(run(header, page), 0);
    const std::vector<Command> images = withOpcode(0x2A);
    ASSERT_EQ(images.size(), 37u);
    for (std::size_t b = 0; b < 36; ++b)
        EXPECT_EQ(images[b].written.size(), 4u * 50 * 3);
    EXPECT_EQ(images[36].written.size(), 4u * 40 * 3);
    EXPECT_EQ(withOpcode(0x15)[36].written, ModeBlock(0x07, 0, 1800, 4, 40));
}

TEST_F(SonyScsi, TurnedPages) {
    // A tall page on a wide printable area is turned a quarter anticlockwise before it is sent.
    tPrintInfoStruct header = Job(3, 4);
    Bytes page = Page(3, 4);
    ASSERT_EQ(run(header, page), 0);
    // Builds the expected page independently of the driver. For the 3 x 4 page the new top left
    // pixel comes from old row 0, column 2, and the new bottom right pixel from old row 3, column
    // 0.
    Bytes turned(page.size());
    for (int y = 0; y < 3; ++y)     // new rows: the old columns from the right
        for (int x = 0; x < 4; ++x) // new columns: the old rows from the top
            for (int c = 0; c < 3; ++c)
                turned[std::size_t((y * 4 + x) * 3 + c)] = page[std::size_t((x * 3 + (2 - y)) * 3 + c)];
    ASSERT_EQ(withOpcode(0x2A).size(), 1u);
    EXPECT_EQ(withOpcode(0x15)[0].written, ModeBlock(0x07, 0, 0, 4, 3));
    EXPECT_TRUE(withOpcode(0x2A)[0].written == turned);
    // A square page still differs after the turn: the printer turns it (A7), the band's line in the horizontal start.
    fTarget->clearCommands();
    header = Job(60, 60);
    page = Page(60, 60);
    ASSERT_EQ(run(header, page), 0);
    const std::vector<Command> modes = withOpcode(0x15);
    // Only the second job counts here: 60 lines make bands of 50 and 10.
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].written, ModeBlock(0xA7, 0, 0, 60, 50));
    // When the printer turns the page, the band's start of 50 moves into the first position value
    // and the second stays 0; width and lines keep their places.
    EXPECT_EQ(modes[1].written, ModeBlock(0xA7, 50, 0, 60, 10));
    EXPECT_TRUE(logged("Printer Will Rotate DATA\xC9"));
}

TEST_F(SonyScsi, ModelDifferences) {
    const struct {
        const char* product;
        UInt8 colourLength;
        UInt8 statusLength;
        bool analog;
    } rows[] = {
        {"UP-D50", 7, 14, false},
        {"UP-D5500SERIES", 8, 14, true},
        {"UP-D7000", 8, 6, false},
        {"UP-D70A", 8, 14, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.product);
        use(row.product);
        // The simulated answer must be as long as the model's status block, or the driver would be
        // tested against the wrong printer.
        fModel->statusBytes = row.statusLength;
        // The printer holds ones while the job asks for zeros, so the expected block shows that
        // the driver sends the job's values and does not return what it read.
        fModel->colors = {0, 1, 1, 1, 1, 1, 1, 1};
        tPrintInfoStruct header = Job(120, 60);
        header.useColorSettings = 1;
        header.colorAdjustInfo.slots[6].value = 5; // gamma
        Bytes page = Page(120, 60);
        if (row.statusLength == 6) {
            // The short status block carries no printable size: the defaults of 3000 x 2400 stand.
            fPrinter->fPrintInfo = &header;
            // The job pointer is set by hand because run() is not used in this branch.
            EXPECT_EQ(fPrinter->InitializePrinter(&header), 0);
            EXPECT_EQ(fPrinter->SendJobToPrinter(page.data(), &header), 0);
            // The header ends with this row, so the driver must not keep a pointer to it.
            fPrinter->fPrintInfo = nullptr;
        } else {
            ASSERT_EQ(run(header, page), 0);
        }
        for (const Command& c : withOpcode(0x01))
            EXPECT_EQ(c.cdb, Six(0x01, row.statusLength));
        const std::vector<Command> colours = withOpcode(0x05);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours[0].cdb, Six(0x05, row.colourLength));
        // Gamma is slot 6 and so belongs in byte 7. The UP-D50 block is cut to seven bytes and
        // loses it, and the UP-D5500SERIES sends 0 there.
        Bytes expected = {0, 0, 0, 0, 0, 0, 0, UInt8(row.analog ? 0 : 5)};
        expected.resize(row.colourLength);
        EXPECT_EQ(colours[0].written, expected);
        const std::vector<Command> analog = withOpcode(0x0F);
        // Only the UP-D5500SERIES row expects this extra command, with five zero bytes.
        EXPECT_EQ(analog.size(), row.analog ? 1u : 0u);
        if (row.analog) {
            EXPECT_EQ(analog[0].cdb, Six(0x0F, 5));
            EXPECT_EQ(analog[0].written, Bytes(5, 0));
        }
    }
}

TEST_F(SonyScsi, ABandIsSentOnlyWhenTheReadBackEqualsWhatWasSent) {
    // Each of the first five rows alters one value of the read-back: byte 4 is the mode, and bytes
    // 6, 8, 10 and 12 are the low bytes of the two starts, the width and the lines. The sixth
    // spoils the header, which the driver reports as -104, logged as ffffff98.
    const struct {
        const char* what;
        std::function<void(Bytes&)> change;
        const char* line;
    } rows[] = {
        {"mode byte", [](Bytes& a) { a[4] = 0xA7; }, "Mode Select or Mode Sense Failed!"},
        {"horizontal start", [](Bytes& a) { a[6] = 1; }, "Mode Select or Mode Sense Failed!"},
        {"vertical start", [](Bytes& a) { a[8] ^= 1; }, "Mode Select or Mode Sense Failed!"},
        {"width", [](Bytes& a) { a[10] ^= 1; }, "Mode Select or Mode Sense Failed!"},
        {"height", [](Bytes& a) { a[12] ^= 1; }, "Mode Select or Mode Sense Failed!"},
        {"no mode header", [](Bytes& a) { a[0] = 0x0B; },
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: ffffff98\rErrorPosition is: 21\r\r"},
        {"all equal", {}, "\r======  DONE SENDING IMAGE DATA TO PRINTER  ======\r\r"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        use("UP-DR100");
        fModel->readBack = row.change;
        tPrintInfoStruct header = Job(120, 60);
        Bytes page = Page(120, 60);
        // An empty function leaves the read-back alone, so only the last row is a good job.
        const bool good = !row.change;
        EXPECT_EQ(run(header, page), good ? 0 : 2);
        EXPECT_TRUE(logged(row.line));
        EXPECT_EQ(sent(0x2A), good) << "no band goes out unless it was placed as sent";
        EXPECT_EQ(sent(0x0A), good);
        if (!good) {
            // The last opcode is the release from afterJob(), so the close is the one before it.
            EXPECT_EQ(fTarget->opcodes()[fTarget->opcodes().size() - 2], 0x09) << "the transfer is closed";
            // In a mismatch both commands succeeded, so the logged sense error is 0 and the
            // position 22; a bad header stops one step earlier, at 21.
            if (std::string(row.line).find("Mode Select") == 0) {
                EXPECT_TRUE(logged("BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: 0\rErrorPosition "
                                   "is: 22\r\r"));
            }
        }
    }
}

TEST_F(SonyScsi, FailuresEndTheJobAsNotPrinted) {
    // Makes a hook that answers with the given reply from the nth command of one opcode onwards
    // and leaves the other commands to the model.
    const auto refuse = [](UInt8 op, Reply reply, int nth = 1) {
        // The count is shared because std::function may copy the lambda, and copies must go on
        // counting together; the captured pointer is const, but the number behind it can still
        // change.
        auto count = std::make_shared<int>(0);
        return [=](const Command& c) -> std::optional<Reply> {
            // The opcode is tested first, so other commands do not move the count. With >= a
            // repeated try is refused too, and the job cannot recover by sending the command
            // again.
            if (c.cdb[0] == op && ++*count >= nth)
                return reply;
            return std::nullopt;
        };
    };
    // The log lines show the resulting codes in hexadecimal: this sense appears as 17 and the
    // paper tray sense below as 6.
    const Reply invalidField = Reply::CheckCondition(Reply::Sense(0x05, 0x24, 0x00));
    const Reply paperTray = Reply::CheckCondition(Reply::Sense(0x02, 0x3A, 0x00));
    const struct {
        const char* what;
        UInt8 op;
        Reply reply;
        // With 2 the first band passes and the second fails, so the failure falls in the middle of
        // the three bands of a 110-line page.
        int nth;
        const char* line;
    } rows[] = {
        {"reserve refused", 0x16, invalidField, 1, "Sense Error from SonyScsiPrinter::InitializePrinter is: 17"},
        {"colour sense short", 0x06, Reply::Good({0, 1, 2}), 1,
         "Sense Error from SonyScsiPrinter::InitializePrinter is: ffffff98"},
        {"cutter refused", 0xC0, invalidField, 1, "\r\r\rSetCutMode returned an error\r\r\r"},
        {"mode select refused", 0x15, invalidField, 2,
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: 17\rErrorPosition is: 2\r\r"},
        // Mode sense tolerates no underrun: the short answer fails as the transfer's error.
        {"mode sense short", 0x1A, Reply::Good({0x0C, 0, 0, 0, 7}), 1,
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: ffffff9c\rErrorPosition is: 21\r\r"},
        {"image data refused", 0x2A, paperTray, 1, "Sense Error Detected!!\rCheck Paper Tray, Cover, or Ribbon\r"},
        {"image data timed out", 0x2A, Reply::TimedOut(), 2, "Need To ReTry Job Again!"},
        {"image data taken short", 0x2A,
         [] {
             // The status is good but only 100 of the band's 18000 bytes are taken, so the driver
             // has to judge the transferred length and not the status alone.
             Reply r = Reply::Good();
             r.accept = 100;
             return r;
         }(),
         1, "Need To ReTry Job Again!"},
        {"unknown sense", 0x2A, Reply::CheckCondition(Reply::Sense(0x09, 0x99, 0x01)), 1,
         "Sense Error Detected!!\rUnknown Sense Key Error:\rByte02: 0x009\rByte12: 0x099\rByte13: 0x001\r\r"},
        {"print mode select refused", 0x11, invalidField, 1,
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: 17\rErrorPosition is: 5\r\r"},
        {"quantity refused", 0x0D, invalidField, 1,
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: 17\rErrorPosition is: 6\r\r"},
        {"print refused", 0x0A, paperTray, 1,
         "BooBoo from SonyScsiPrinter::SendJobToPrinter\rSenseError is: 6\rErrorPosition is: 7\r\r"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        use("UP-DR100");
        fModel->hook = refuse(row.op, row.reply, row.nth);
        tPrintInfoStruct header = Job(120, 110);
        // Colour settings are on so that the job reads the colour block; otherwise the short
        // colour sense row would have nothing to answer.
        header.useColorSettings = 1;
        header.colorAdjustInfo.slots[0].value = 1;
        Bytes page = Page(120, 110);
        // The last alert is checked below and has to belong to this row.
        fAlerts->clear();
        EXPECT_EQ(run(header, page), 2);
        EXPECT_TRUE(logged(row.line)) << position(0);
        EXPECT_TRUE(logged("Need To ReTry Job Again!"));
        // In the print row the command itself is what gets refused, so it does appear in the
        // record.
        if (row.op != 0x0A) {
            EXPECT_FALSE(sent(0x0A)) << "never a print command";
        }
        ASSERT_FALSE(fAlerts->requests().empty());
        EXPECT_NE(fAlerts->requests().back().message.find("Job is in \"JOBS NOT PRINTED\" Folder"), std::string::npos);
    }
    // A lying header is refused before any band is read.
    use("UP-DR100");
    tPrintInfoStruct header = Job(120, 110);
    // The header now states 39599 bytes for a page of 39600.
    header.dataSize -= 1;
    Bytes page = Page(120, 110);
    EXPECT_EQ(run(header, page), 2);
    EXPECT_FALSE(sent(0x15));
    EXPECT_FALSE(sent(0x2A));
}

TEST_F(SonyScsi, TheUnitGoneMidJob) {
    auto count = std::make_shared<int>(0);
    // A weak pointer, so that the hook stored in the model does not keep the target alive.
    std::weak_ptr<SimulatedSCSITarget> target = fTarget;
    fModel->hook = [count, target](const Command& c) -> std::optional<Reply> {
        // The unit vanishes while the second band is being answered, so two image commands are on
        // record and the third band is not sent.
        if (c.cdb[0] == 0x2A && ++*count == 2)
            if (auto t = target.lock())
                t->vanish();
        return std::nullopt;
    };
    tPrintInfoStruct header = Job(120, 110);
    Bytes page = Page(120, 110);
    EXPECT_EQ(run(header, page), 2);
    EXPECT_TRUE(logged("Need To ReTry Job Again!"));
    EXPECT_EQ(withOpcode(0x2A).size(), 2u);
    EXPECT_FALSE(sent(0x0A));
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
}

// A row changes the model, the job or both and names the log line that shows which rule decided. A
// printing unit is accepted only when the job allows dual buffers and the memory queue is free.
// Media is compared only when media.rotate is set: a roll of code 2 fails against wanted type 3,
// passes when type 1 accepts any roll, and is not looked at in the row with the test off.
TEST_F(SonyScsi, ReadinessRows) {
    const struct {
        const char* what;
        std::function<void(Model&, tPrintInfoStruct&)> set;
        bool ready;
        const char* line;
    } rows[] = {
        {"ready", {}, true, "Done inside SonyScsiPrinter::CheckIfPrinterFreeAndReady\r"},
        {"paper end", [](Model& m, tPrintInfoStruct&) { m.errors = 0x08; }, false,
         "Printer Status is:0\rPrinterReady 0\rvalidMedia: 1\ralsoOkay 1\rprinterIsPrinting 0"},
        {"printing", [](Model& m, tPrintInfoStruct&) { m.state = 0x80; }, false,
         "Printer Status is:0\rPrinterReady 1\rvalidMedia: 1\ralsoOkay 0\rprinterIsPrinting 1"},
        {"printing, memory queue free", [](Model& m, tPrintInfoStruct& h) { m.state = 0x80, h.useDualBuffers = 1; },
         true, "doCheckForMemoryQueue = true"},
        {"printing, memory queue full",
         [](Model& m, tPrintInfoStruct& h) { m.state = 0x80, m.queue = 0x80, h.useDualBuffers = 1; }, false,
         "Printer Status is:0\rPrinterReady 1\rvalidMedia: 1\ralsoOkay 0\rprinterIsPrinting 1"},
        {"wrong ribbon", [](Model& m, tPrintInfoStruct& h) { m.ribbon = 2, h.printingOption = 1, h.colorFlag = 1; },
         false, "Printer Status is:0\rPrinterReady 1\rvalidMedia: 0\ralsoOkay 1\rprinterIsPrinting 0"},
        {"status short", [](Model& m, tPrintInfoStruct&) { m.statusBytes = 5; }, false,
         "Inside SonyScsiPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense"},
        {"status not 13", [](Model& m, tPrintInfoStruct&) { m.marker = 12; }, false,
         "Inside SonyScsiPrinter::CheckIfPrinterFreeAndReady => Problem with StatusSense"},
        {"too large", [](Model&, tPrintInfoStruct& h) { h.width = 2000; }, false, "Image is Too Large To Print"},
        {"media mismatch", [](Model&, tPrintInfoStruct& h) { h.media.rotate = 1, h.media.mediaType = 2; }, false,
         "Unable to Match media sizes!!\rJob wants media type 2\rFound media type 3"},
        {"media matches", [](Model&, tPrintInfoStruct& h) { h.media.rotate = 1, h.media.mediaType = 3; }, true,
         "upd_CheckRollPaperType Returned: 4x6 media size"},
        {"unknown roll",
         [](Model& m, tPrintInfoStruct& h) { m.roll = 2 << 3, h.media.rotate = 1, h.media.mediaType = 3; }, false,
         "upd_CheckRollPaperType: Unknown Media Code is: 2"},
        {"any media", [](Model& m, tPrintInfoStruct& h) { m.roll = 2 << 3, h.media.rotate = 1, h.media.mediaType = 1; },
         true, "Dont Care What kind of media"},
        {"media test off", [](Model& m, tPrintInfoStruct& h) { m.roll = 2 << 3, h.media.mediaType = 2; }, true,
         "Check printer sizes"},
        {"unknown wanted media", [](Model&, tPrintInfoStruct& h) { h.media.rotate = 1, h.media.mediaType = 9; }, false,
         "Checking for invalid/unknown media"},
        {"1 left for 2 prints", [](Model& m, tPrintInfoStruct& h) { m.remaining = 1, h.printQuantity = 2; }, false,
         "Paper Remains is: 1"},
        {"5 left for 3 prints", [](Model& m, tPrintInfoStruct& h) { m.remaining = 5, h.printQuantity = 3; }, true,
         "Paper Remains is: 5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        use("UP-DR100");
        // 1800 x 1200 fits into the printable 1844 x 1240, so the starting job is ready by itself;
        // the row with a width of 2000 goes over the limit.
        tPrintInfoStruct header = Job(1800, 1200);
        if (row.set)
            row.set(*fModel, header);
        fPrinter->fPrintInfo = &header;
        EXPECT_EQ(fPrinter->CheckIfPrinterFreeAndReady(), row.ready);
        // The header lives for this row only, so the driver lets go of it before the next one.
        fPrinter->fPrintInfo = nullptr;
        EXPECT_TRUE(logged(row.line));
    }
    // A count of 1 for a one-print job is not asked for.
    use("UP-DR100");
    fModel->remaining = 1;
    tPrintInfoStruct header = Job(100, 100);
    fPrinter->fPrintInfo = &header;
    EXPECT_TRUE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_FALSE(sent(0x0E));
    // A unit attention on test unit ready answers false and is cleared, so that the next check passes.
    fModel->unitAttentions = 1;
    // The model keeps the attention until a request sense fetches it, so the second check passes
    // only if the first one sent that command.
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    EXPECT_TRUE(fPrinter->CheckIfPrinterFreeAndReady());
    fPrinter->fPrintInfo = nullptr;
    // Without a job: ready unless printing.
    EXPECT_TRUE(fPrinter->CheckIfPrinterFreeAndReady());
    // Printing refuses here as well, since without a job nothing asks for the memory queue.
    fModel->state = 0x80;
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
}

TEST_F(SonyScsi, ASilentUnitAndStop) {
    // A unit that never answers: the readiness question on this (the main) thread ends within a second.
    fModel->hook = [](const Command&) -> std::optional<Reply> { return Reply::Hang(); };
    UInt64 start = CurrentClock().ticks();
    EXPECT_FALSE(fPrinter->CheckIfPrinterFreeAndReady());
    // Sixty ticks make up that second.
    EXPECT_LE(CurrentClock().ticks() - start, 60u);
    // Stop during the second band: no further band, no print command, no alert; the transfer is closed.
    use("UP-DR100");
    auto count = std::make_shared<int>(0);
    fModel->hook = [this, count](const Command& c) -> std::optional<Reply> {
        // The stop is raised while the second band is being answered, and the model still accepts
        // that band, so exactly two images are on record.
        if (c.cdb[0] == 0x2A && ++*count == 2)
            fStop = true;
        return std::nullopt;
    };
    // 160 lines would need four bands, so two are still unsent when the stop comes.
    tPrintInfoStruct header = Job(120, 160);
    Bytes page = Page(120, 160);
    fAlerts->clear();
    EXPECT_EQ(run(header, page), 2);
    EXPECT_EQ(withOpcode(0x2A).size(), 2u);
    EXPECT_FALSE(sent(0x0A));
    EXPECT_TRUE(sent(0x09));
    EXPECT_TRUE(logged("SonyScsiPrinter::SendJobToPrinter => stopped"));
    EXPECT_TRUE(fAlerts->requests().empty());
    // A unit that hangs while the stop is raised ends the job at once.
    fStop = true;
    fModel->hook = [](const Command&) -> std::optional<Reply> { return Reply::Hang(); };
    start = CurrentClock().ticks();
    // SendJobToPrinter is called directly, without run(), so the orientation is set by hand.
    fPrinter->fOrientation = 1;
    EXPECT_NE(fPrinter->SendJobToPrinter(page.data(), &header), 0);
    // The clock may not move at all: with the stop raised the driver must not wait for any
    // time-out of the hanging unit.
    EXPECT_EQ(CurrentClock().ticks(), start);
}

// A UP-DR100 firmware image (model code 7) whose header states the body's length and carries the complement of the
// body's 16-bit sum at bytes 30-31.
Bytes Image(std::size_t bodyLength, int model = 7) {
    // The header carries version 2.27, while the simulated unit reports 2.26.
    return sonytest::FirmwareImage(bodyLength, model, 2, 27);
}

TEST_F(SonyScsi, FirmwareOverScsi) {
    const Bytes good = Image(6000);
    // A bad image sends nothing.
    Bytes longer = good;
    longer.push_back(0);
    Bytes badSum = good;
    // One bit flipped in the low byte of the stored complement, so that body sum and complement no
    // longer add up to zero in 16 bits.
    badSum[31] ^= 1;
    const struct {
        const char* what;
        Bytes image;
        const char* line;
    } bad[] = {
        {"one byte too many", longer,
         "Inside SonyScsiPrinter::UploadFirmware => Firmware File Size Is Inconsistent!!!"},
        {"bad checksum", badSum, "Inside SonyScsiPrinter::UploadFirmware => Checksum is NOT Zero!!!!"},
        {"another model", Image(6000, 21),
         "Inside SonyScsiPrinter::UploadFirmware => the firmware is not for this printer"},
    };
    for (const auto& row : bad) {
        SCOPED_TRACE(row.what);
        // The rows are const and the upload is handed a plain data pointer, so it works on a copy.
        Bytes image = row.image;
        fTarget->clearCommands();
        EXPECT_EQ(fPrinter->UploadFirmwareNew(image.data(), image.size()), -1);
        // Not even the request sense goes out: the image is judged before the printer is
        // addressed.
        EXPECT_TRUE(fTarget->commands().empty());
        EXPECT_TRUE(logged(row.line));
    }
    // A good image: request sense, the header with F8, the body with F9 and its 120-second time-out.
    Bytes image = good;
    // Empties the record so that the first opcode checked below is the upload's own.
    fTarget->clearCommands();
    EXPECT_EQ(fPrinter->UploadFirmwareNew(image.data(), image.size()), 0);
    const std::vector<Command> info = withOpcode(0xF8), data = withOpcode(0xF9);
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(fTarget->opcodes().front(), 0x03);
    EXPECT_EQ(info[0].cdb, Six(0xF8, 128));
    EXPECT_TRUE(info[0].written == Bytes(good.begin(), good.begin() + 128));
    // The length counts the body alone, 6000 or 00 00 17 70, because the 128 header bytes went
    // with the command before.
    EXPECT_EQ(data[0].cdb, Ten(0xF9, 6000));
    EXPECT_TRUE(data[0].written == Bytes(good.begin() + 128, good.end()));
    EXPECT_EQ(data[0].timeoutMs, 120000u);
    EXPECT_TRUE(logged("SonyScsiPrinter::UploadFirmware ==> SUCCESS - REBOOT PRINTER Please"));
    // A refused command is the upload's failure.
    for (UInt8 op : {UInt8(0xF8), UInt8(0xF9)}) {
        SCOPED_TRACE(int(op));
        use("UP-DR100");
        fModel->hook = [op](const Command& c) -> std::optional<Reply> {
            if (c.cdb[0] == op)
                return Reply::CheckCondition(Reply::Sense(0x05, 0x26, 0x00));
            return std::nullopt;
        };
        image = good;
        // The sense 05/26 comes back as 24 for either command, so the caller gets the refusal's
        // own code; the log line tells which command it was.
        EXPECT_EQ(fPrinter->UploadFirmwareNew(image.data(), image.size()), 24);
        EXPECT_TRUE(logged(op == 0xF8
                               ? "SonyScsiPrinter::UploadFirmware ==> Unable to complete VersionUploadInfo command"
                               : "SonyScsiPrinter::UploadFirmware ==> Unable to complete VersionUploadData command"));
    }
}

TEST_F(SonyScsi, TheFirmwareDialogueAnswersAFailedUpload) {
    setDefault("spool folder", (fRoot / "spool").string());
    fs::create_directories(fRoot / "spool" / "Firmware Folder");
    const Bytes image = Image(500);
    // The name is one the search finds for the UP-DR100, so the dialogue needs no file panel and
    // two answers are enough.
    pctest::WriteFile(fRoot / "spool" / "Firmware Folder" / "VUPDR100_V226", std::string(image.begin(), image.end()));
    fModel->hook = [](const Command& c) -> std::optional<Reply> {
        // Only the body times out; the header command still succeeds, so the failure comes after
        // the upload has begun.
        if (c.cdb[0] == 0xF9)
            return Reply::TimedOut();
        return std::nullopt;
    };
    fAlerts->answer({1, 1}); // "Update...", "Update Now"
    EXPECT_NE(fPrinter->UploadFirmware(), 0);
    const auto requests = fAlerts->requests();
    // The device layer's own time-out alerts come between the confirmation and the outcome.
    ASSERT_GE(requests.size(), 3u);
    // rfind from position 0 matches only at the start of the message. The first alert confirms the
    // versions, the second asks for the start, and the last tells the outcome.
    EXPECT_EQ(requests[1].message.rfind("Firmware Upload Process Takes a Few Minutes!", 0), 0u);
    EXPECT_NE(requests[0].message.find("Current Version: [2.26]"), std::string::npos);
    EXPECT_EQ(requests.back().message.rfind("Firmware Did NOT Upload Successfully...", 0), 0u);
    // A body that timed out is not sent a second time.
    EXPECT_EQ(withOpcode(0xF9).size(), 1u);
    // A printing printer takes no firmware.
    fModel->state = 0x80;
    // Earlier alerts are dropped so that the busy alert is the only one counted.
    fAlerts->clear();
    EXPECT_EQ(fPrinter->UploadFirmware(), -1);
    ASSERT_EQ(fAlerts->requests().size(), 1u);
    EXPECT_EQ(fAlerts->requests()[0].message.rfind("Printer Is Busy Printing, Not Ready, or Offline", 0), 0u);
}

} // namespace
