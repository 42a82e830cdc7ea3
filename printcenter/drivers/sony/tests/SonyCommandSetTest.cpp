// The Sony command set of both transports and the status and sense decoders, against bytes written out here from
// the printers' command, readiness and sense tables.
#include "printcenter/drivers/sony/SonyCommandSet.h"
#include "printcenter/drivers/sony/SonyStatus.h"

#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<UInt8>;
using sony::Command;
using sony::Transport;

// Takes just the first length bytes of the block's array. A block of length 0 therefore becomes an
// empty vector, which is how the case table writes a command the transport does not have.
Bytes BlockBytes(const sony::CommandBlock& block) {
    return Bytes(block.bytes.begin(), block.bytes.begin() + block.length);
}
// Copies the record's memory as it lies. That equals the wire bytes because the wire records are
// packed and built from single bytes; a type with padding or wider integers would give bytes that
// depend on the compiler and the host.
template <class T> Bytes Of(const T& record) {
    const auto* p = reinterpret_cast<const UInt8*>(&record);
    return Bytes(p, p + sizeof record);
}

// Builds each command twice from the same arguments, once per transport, so a row shows both the
// operation code and the place of the length. The length is the caller's: the status row asks for
// 15 on SCSI too, and the block carries it unchanged.
TEST(SonyCommandSet, BlocksOfBothTransports) {
    struct Case {
        Command command;
        UInt32 length;
        UInt8 byte1, byte2;
        Bytes usb, scsi; // empty: no such command on the transport
    };
    // Six-byte blocks hold the length in byte 4; ten-byte blocks hold it big-endian, ending at
    // byte 8. So 1000000, which is 0x0F4240, gives 0F 42 40 in bytes 6 to 8. The two inquiries
    // share code 0x12 and differ in byte 1.
    const std::vector<Case> cases = {
        {Command::TestUnitReady, 0, 0, 0, {}, {0x00, 0, 0, 0, 0, 0}},
        {Command::RequestSense, 19, 0, 0, {0x03, 0, 0, 0, 19, 0}, {0x03, 0, 0, 0, 19, 0}},
        {Command::Inquiry, 36, 0, 0, {0x12, 0, 0, 0, 36, 0}, {0x12, 0, 0, 0, 36, 0}},
        {Command::InquiryPrinterSpecific, 25, 1, 0, {0x12, 1, 0, 0, 25, 0}, {}},
        {Command::StatusSense, 15, 0, 0, {0xE0, 0, 0, 0, 15, 0}, {0x01, 0, 0, 0, 15, 0}},
        {Command::PrintModeSelect, 11, 0, 0, {0xE1, 0, 0, 0, 11, 0}, {0x11, 0, 0, 0, 11, 0}},
        {Command::PrintModeSense, 11, 0, 0, {0xE2, 0, 0, 0, 11, 0}, {0x02, 0, 0, 0, 11, 0}},
        {Command::ColorAdjustSet, 9, 0, 0, {0xE5, 0, 0, 0, 9, 0}, {0x05, 0, 0, 0, 9, 0}},
        {Command::ColorAdjustSense, 8, 0, 0, {0xE6, 0, 0, 0, 8, 0}, {0x06, 0, 0, 0, 8, 0}},
        {Command::SendImageData,
         1000000,
         0,
         0,
         {0xEA, 0, 0, 0, 0, 0x00, 0x0F, 0x42, 0x40, 0},
         {0x2A, 0, 0, 0, 0, 0x00, 0x0F, 0x42, 0x40, 0}},
        {Command::PrintQuantity, 2, 0, 0, {0xEE, 0, 0, 0, 2, 0}, {0x0D, 0, 0, 0, 2, 0}},
        {Command::RemainingSense, 6, 0, 0, {0xEF, 0, 0, 0, 6, 0}, {0x0E, 0, 0, 0, 6, 0}},
        {Command::Print, 0, 0, 0, {0x0A, 0, 0, 0, 0, 0}, {0x0A, 0, 0, 0, 0, 0}},
        {Command::QuitTransferData, 0, 0, 0, {}, {0x09, 0, 0, 0, 0, 0}},
        {Command::AnalogModeSelect, 5, 0, 0, {}, {0x0F, 0, 0, 0, 5, 0}},
        {Command::ModeSelect, 13, 0, 0, {0x15, 0, 0, 0, 13, 0}, {0x15, 0, 0, 0, 13, 0}},
        {Command::ModeSense, 13, 0, 0, {}, {0x1A, 0, 0, 0, 13, 0}},
        {Command::ReserveUnit, 0, 0, 0, {0x16, 0, 0, 0, 0, 0}, {0x16, 0, 0, 0, 0, 0}},
        {Command::ReleaseUnit, 0, 0, 0, {0x17, 0, 0, 0, 0, 0}, {0x17, 0, 0, 0, 0, 0}},
        {Command::ProductUniqueModeSelect, 5, 0, 3, {0xC0, 0, 3, 0, 5, 0}, {0xC0, 0, 3, 0, 5, 0}},
        {Command::ProductUniqueModeSense, 7, 0, 2, {0xC1, 0, 2, 0, 7, 0}, {}},
        {Command::ServiceInformation, 7, 0, 9, {0xF3, 0, 9, 0, 7, 0}, {}},
        {Command::PatternPrint, 2, 0, 0, {0xF5, 0, 0, 0, 2, 0}, {}},
        {Command::VersionUploadInfo, 128, 0, 0, {0xF8, 0, 0, 0, 128, 0}, {0xF8, 0, 0, 0, 128, 0}},
        {Command::VersionUploadData,
         0x123456,
         0,
         0,
         {0xF9, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0},
         {0xF9, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0}},
    };
    for (const Case& c : cases) {
        // The rows run in one loop, so the command's number is what tells a failing row from the
        // others.
        SCOPED_TRACE(int(c.command));
        EXPECT_EQ(BlockBytes(sony::MakeBlock(Transport::USB, c.command, c.length, c.byte1, c.byte2)), c.usb);
        EXPECT_EQ(BlockBytes(sony::MakeBlock(Transport::SCSI, c.command, c.length, c.byte1, c.byte2)), c.scsi);
    }
}

// Checks the bytes that go around or after a command block: the USB packet, the lengths that
// depend on page, item or transport, and the parameter blocks. Expected bytes are written as
// literals, so a wrong offset or byte order in a builder cannot hide behind the same mistake here.
TEST(SonyCommandSet, USBPacketsAndParameterBlocks) {
    // A print quantity of 3: one write of the escape, the block and the two inline bytes.
    const auto quantity = sony::TwoByteParameter(3);
    // One escape byte, 0x1B, six block bytes and two parameter bytes make nine in all. The
    // quantity is big-endian, so 3 travels as 00 03.
    EXPECT_EQ(sony::USBPacket(true, sony::MakeBlock(Transport::USB, Command::PrintQuantity, 2), quantity.data(), 2),
              (Bytes{0x1B, 0xEE, 0, 0, 0, 0x02, 0, 0, 0x03}));
    // Without parameter data the packet ends with the block: one escape byte and ten block bytes.
    EXPECT_EQ(sony::USBPacket(true, sony::MakeBlock(Transport::USB, Command::SendImageData, 1000000)),
              (Bytes{0x1B, 0xEA, 0, 0, 0, 0, 0, 0x0F, 0x42, 0x40, 0}));
    // With false as first argument the escape is left out and the packet is the bare block.
    EXPECT_EQ(sony::USBPacket(false, sony::MakeBlock(Transport::USB, Command::Print)), (Bytes{0x0A, 0, 0, 0, 0, 0}));
    // Product-unique sense lengths by page; service information lengths by item.
    for (const auto& [page, length] :
         {std::pair{0, 5}, std::pair{1, 7}, std::pair{2, 7}, std::pair{3, 5}, std::pair{4, 5}, std::pair{5, 7}})
        EXPECT_EQ(sony::ProductUniqueSenseLength(UInt8(page)), length) << page;
    // Items 1 and 9 have a fixed length of 7 and item 32 one of 164, whatever the caller asks;
    // item 4 keeps the 50 passed in.
    EXPECT_EQ(sony::ServiceInfoLength(1, 50), 7);
    EXPECT_EQ(sony::ServiceInfoLength(9, 50), 7);
    EXPECT_EQ(sony::ServiceInfoLength(32, 50), 164);
    EXPECT_EQ(sony::ServiceInfoLength(4, 50), 50);
    EXPECT_EQ(sony::StatusSenseLength(Transport::USB), 15);
    EXPECT_EQ(sony::StatusSenseLength(Transport::SCSI), 14);
    // The third argument cuts the SCSI length from 14 to 6.
    EXPECT_EQ(sony::StatusSenseLength(Transport::SCSI, true), 6);
    // Colour: 9 bytes inline on USB; on SCSI 8, or 7 (no gamma) for the UP-D50.
    EXPECT_EQ(sony::ColorAdjustSetLength(Transport::USB, 8), 9);
    EXPECT_EQ(sony::ColorAdjustSetLength(Transport::SCSI, 8), 7);
    EXPECT_EQ(sony::ColorAdjustSetLength(Transport::SCSI, 1), 8);
    // Negative values travel in two's complement, so -2 becomes 0xFE and -7 becomes 0xF9. The
    // first and last bytes stay 0. Decoding the same bytes must give back the seven values, signs
    // included.
    const Bytes colour = Of(sony::MakeColorBlock({1, -2, 3, -4, 5, 6, -7}));
    EXPECT_EQ(colour, (Bytes{0, 1, 0xFE, 3, 0xFC, 5, 6, 0xF9, 0}));
    EXPECT_EQ(sony::ColorValuesOf(colour.data()), (SonyColorAdjustInfo{1, -2, 3, -4, 5, 6, -7}));
    // Mode block: the header's flag bits in byte 3, the mode byte, starts, width, height.
    sonyModeSelectData mode;
    // Multi-byte fields go out high byte first: 1800 is 0x0708 and 1200 is 0x04B0. The flag flag2
    // appears as 2 in byte 3, and horizontalStart, left unset here, as two zero bytes.
    mode.mode = sony::kModePrinterTurns;
    mode.verticalStart = 0x0102;
    mode.width = 1800;
    mode.height = 1200;
    mode.flag2 = true;
    EXPECT_EQ(Of(sony::MakeModeBlock(mode)), (Bytes{0, 0, 0, 2, 0xA7, 0, 0, 1, 2, 0x07, 0x08, 0x04, 0xB0}));
    // The two option bytes pass through unchanged to offsets 1 and 2; width and height follow the
    // four zero bytes, high byte first.
    sonyPrintModeSelectData print;
    print.byte1 = 0x80;
    print.byte2 = 0x0D;
    print.width = 0x0102;
    print.height = 0x0304;
    EXPECT_EQ(Of(sony::MakePrintModeBlock(print)), (Bytes{0, 0x80, 0x0D, 0, 0, 0, 0, 1, 2, 3, 4}));
    // The page has three value bytes but the call takes two values; the third byte is 0.
    EXPECT_EQ(Of(sony::MakeGrayAdjustPage(10, 20)), (Bytes{2, 2, 0, 3, 10, 20, 0}));
    EXPECT_EQ(Of(sony::MakeCutModePage(3)), (Bytes{2, 3, 0, 1, 3}));
    // The four values follow a leading zero byte, which makes the five bytes of the analog mode
    // select.
    EXPECT_EQ(sony::AnalogModeBlock(1, 2, 3, 4), (std::array<UInt8, 5>{0, 1, 2, 3, 4}));
    // The SCSI product-unique select takes its page from byte 1 of the block.
    const Bytes cut = Of(sony::MakeCutModePage(2));
    EXPECT_EQ(BlockBytes(sony::ScsiProductUniqueBlock(cut.data(), 5)), (Bytes{0xC0, 0, 3, 0, 5, 0}));
    // Null data or a length of 0 leaves no page number to read, so the result is a block of length
    // 0 and not a command with a made-up page.
    EXPECT_EQ(sony::ScsiProductUniqueBlock(nullptr, 5).length, 0);
    EXPECT_EQ(sony::ScsiProductUniqueBlock(cut.data(), 0).length, 0);
}

// Each check gets one good answer and others that break a single condition, so a failure points to
// the header, the length byte, the marker or the size.
TEST(SonyCommandSet, AnswerChecks) {
    const Bytes modeGood = {0x0C, 0, 0, 0, 7, 0, 0, 0, 0, 0, 4, 0, 2};
    // Differs from the good answer in byte 3 alone: all four header bytes must match 0C 00 00 00.
    const Bytes modeBad = {0x0C, 0, 0, 1, 7, 0, 0, 0, 0, 0, 4, 0, 2};
    EXPECT_TRUE(sony::ModeSenseAnswerValid(modeGood.data(), modeGood.size()));
    EXPECT_FALSE(sony::ModeSenseAnswerValid(modeBad.data(), modeBad.size()));
    // The header is right but the answer stops after it, so the size has to be checked as well.
    EXPECT_FALSE(sony::ModeSenseAnswerValid(modeGood.data(), 4));
    // Byte 0 decides: 13 is accepted even in an answer of three bytes.
    const Bytes scsiStatus = {13, 0, 0};
    EXPECT_TRUE(sony::ScsiStatusAnswerValid(scsiStatus.data(), 3));
    EXPECT_FALSE(sony::ScsiStatusAnswerValid(Bytes{14}.data(), 1));
    // Remaining sense: the count only with the transport's length byte.
    EXPECT_EQ(sony::RemainingPrints(Transport::USB, Bytes{5, 0, 0, 0, 0x01, 0x2C}.data(), 6), 300);
    // The length byte 9 belongs to SCSI; on USB it makes the answer invalid and the count -1,
    // which no real count can be.
    EXPECT_EQ(sony::RemainingPrints(Transport::USB, Bytes{9, 0, 0, 0, 0x01, 0x2C}.data(), 6), -1);
    EXPECT_EQ(sony::RemainingPrints(Transport::SCSI, Bytes{9, 0, 0, 0, 0, 7, 0, 0, 0, 0}.data(), 10), 7);
    // The length byte is right, but four bytes end before the count begins.
    EXPECT_EQ(sony::RemainingPrints(Transport::USB, Bytes{5, 0, 0, 0}.data(), 4), -1);
    // The round brackets matter: this is eleven bytes of value 10, while braces would make a
    // vector of the two bytes 11 and 10.
    EXPECT_TRUE(sony::PrintModeAnswerValid(Bytes(11, 10).data(), 11));
    EXPECT_FALSE(sony::PrintModeAnswerValid(Bytes(11, 9).data(), 11));
    EXPECT_FALSE(sony::PrintModeAnswerValid(Bytes(10, 10).data(), 10));
    // The counter is the 24-bit big-endian number in bytes 4 to 6. A wrong item or a wrong marker,
    // as in the next two calls, gives 0 and not a negative value.
    EXPECT_EQ(sony::ServiceCounter(Bytes{2, 9, 0, 0, 0x01, 0x02, 0x03}.data(), 7, 9), 0x010203);
    EXPECT_EQ(sony::ServiceCounter(Bytes{2, 1, 0, 0, 0x01, 0x02, 0x03}.data(), 7, 9), 0);
    EXPECT_EQ(sony::ServiceCounter(Bytes{3, 9, 0, 0, 0x01, 0x02, 0x03}.data(), 7, 9), 0);
}

// A status block of 15 bytes from its fields.
Bytes Status(int selection, int errors, int state, int queue, int ribbon, int roll, int width, int height) {
    // Width and height are split high byte first, and the casts keep the low eight bits. A width
    // of 0xFFF0 can thus be passed as an int and still reach the decoder as the bytes FF F0.
    return Bytes{14,
                 0,
                 UInt8(selection),
                 0,
                 UInt8(errors),
                 UInt8(state),
                 UInt8(queue),
                 0,
                 UInt8(ribbon),
                 UInt8(roll),
                 UInt8(width >> 8),
                 UInt8(width),
                 UInt8(height >> 8),
                 UInt8(height),
                 0};
}

// Sets the bits of status byte 4 one at a time and then together, and checks the error number and
// both log lines for each.
TEST(SonyStatus, ReadinessRowsTheFirstSetBitDecides) {
    struct Row {
        int errors, number;
        const char* text;
    };
    // Two rows have several bits set: 0x03 reports the paper jam of bit 1 and not the mismatch of
    // bit 0, and 0xFF reports the motor of bit 7. They hold only while the bits are tested from
    // high to low.
    for (const Row& r : {Row{0x80, 9, "Motor Problem."}, Row{0x40, 8, "Paper Tray Out/Missing."},
                         Row{0x20, 7, "Paper Cover Out/Open/Missing."}, Row{0x10, 6, "Ribbon Cartridge Out."},
                         Row{0x08, 5, "Paper End."}, Row{0x04, 4, "Ribbon End."}, Row{0x02, 3, "Paper Jam."},
                         Row{0x03, 3, "Paper Jam."}, Row{0x01, 2, "Media Mismatch."}, Row{0xFF, 9, "Motor Problem."}}) {
        SCOPED_TRACE(r.errors);
        // A new owner for each row keeps hasError from finding a line that an earlier row sent.
        pctest::RecordingOwner owner;
        const Bytes status = Status(0, r.errors, 0, 0, 0, 0, 0, 0);
        EXPECT_FALSE(upd_CheckIfUpdReady(status.data(), 1, &owner));
        char line[96];
        std::snprintf(line, sizeof line, "ERROR Found upd_CheckIfUpdReady => Error Number: %d And status[4]=[0x%02x]\r",
                      r.number, r.errors);
        EXPECT_TRUE(owner.hasError(line));
        EXPECT_TRUE(owner.hasError(std::string("==> ") + r.text + "\r"));
    }
    pctest::RecordingOwner owner;
    EXPECT_TRUE(upd_CheckIfUpdReady(Status(0, 0, 0, 0, 0, 0, 0, 0).data(), 1, &owner));
    // A null status counts as not ready but sends no line, which the check for an empty log below
    // confirms for this call and the ready one.
    EXPECT_FALSE(upd_CheckIfUpdReady(nullptr, 1, &owner));
    EXPECT_TRUE(owner.errors().empty());
}

// Reads single fields out of otherwise empty status blocks. Where a field is only part of a byte,
// the neighbouring bits are set too, to prove that the decoder masks them off.
TEST(SonyStatus, FieldsOfTheStatusBlock) {
    // Bit 7 of the state byte alone means printing: 0x80 is true, while 0x7F, with the other seven
    // bits set, is false.
    EXPECT_TRUE(upd_CheckIfUpdIsPrinting(Status(0, 0, 0x80, 0, 0, 0, 0, 0).data(), 0, nullptr));
    EXPECT_FALSE(upd_CheckIfUpdIsPrinting(Status(0, 0, 0x7F, 0, 0, 0, 0, 0).data(), 0, nullptr));
    // The memory queue only for the types that have one.
    const Bytes full = Status(0, 0, 0, 0x80, 0, 0, 0, 0);
    for (short type : {6, 8, 24, 40, 82})
        EXPECT_TRUE(upd_CheckIfMemoryQueueFull(type, full.data(), 0)) << type;
    for (short type : {1, 34, 75, 76})
        EXPECT_FALSE(upd_CheckIfMemoryQueueFull(type, full.data(), 0)) << type;
    // The same block has only the queue bit set, and that must not count as mechanical trouble.
    EXPECT_FALSE(upd_CheckIfMechaTrouble(full.data(), 0));
    // Ribbon bits.
    for (const auto& [bits, type, valid] :
         {std::tuple{0, 1, true}, std::tuple{1, 1, true}, std::tuple{2, 2, true}, std::tuple{3, 3, false}}) {
        short found = 0;
        // The type is written even when the result is false: bits 3 give type 3 and false. Bits 0
        // and 1 both give type 1. The 0xFC fills the six upper bits, which must not matter.
        EXPECT_EQ(upd_CheckRibbonType(Status(0, 0, 0, 0, bits | 0xFC, 0, 0, 0).data(), &found, 0), valid);
        EXPECT_EQ(found, type);
    }
    // Printable size: zero keeps the caller's values; type 1 at 150 dpi or less halves it.
    short w = 3000, h = 2400;
    // Only the width is 0 here, yet the height of 1800 is not taken either: both of the caller's
    // values stay, and the result is still true.
    EXPECT_TRUE(upd_CheckMaxPrinterSize(Status(0, 0, 0, 0, 0, 0, 0, 1800).data(), &w, &h, 300, 6));
    EXPECT_EQ(w, 3000);
    EXPECT_EQ(h, 2400);
    // The size is signed, so 0xFFF0 is -16 and is treated like zero.
    EXPECT_TRUE(upd_CheckMaxPrinterSize(Status(0, 0, 0, 0, 0, 0, 0xFFF0, 1800).data(), &w, &h, 300, 6));
    EXPECT_EQ(w, 3000);
    // Type 1 at 150 dpi: 2400 by 3000 becomes 1200 by 1500. The same block at 300 dpi, below, is
    // taken whole.
    EXPECT_TRUE(upd_CheckMaxPrinterSize(Status(0, 0, 0, 0, 0, 0, 2400, 3000).data(), &w, &h, 150, 1));
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 1500);
    EXPECT_TRUE(upd_CheckMaxPrinterSize(Status(0, 0, 0, 0, 0, 0, 2400, 3000).data(), &w, &h, 300, 1));
    EXPECT_EQ(w, 2400);
    EXPECT_EQ(h, 3000);
    EXPECT_FALSE(upd_CheckMaxPrinterSize(nullptr, &w, &h, 300, 1));
    // Control mode selection.
    for (int bits : {0, 1, 2}) {
        short selection = -1;
        // With 0xFC added the byte is never equal to the bare selection, so the two low bits must
        // be masked out.
        EXPECT_TRUE(upd_CheckStatusSenseSelectBits(Status(bits | 0xFC, 0, 0, 0, 0, 0, 0, 0).data(), &selection));
        EXPECT_EQ(selection, bits);
    }
    short selection = -1;
    // Selection 3 is refused and the caller's variable is left alone, which the starting value of
    // -1 makes visible.
    EXPECT_FALSE(upd_CheckStatusSenseSelectBits(Status(3, 0, 0, 0, 0, 0, 0, 0).data(), &selection));
    EXPECT_EQ(selection, -1);
}

// The result gathers the error bits of two status bytes into one mask, and each bit found sends
// its own line.
TEST(SonyStatus, FurtherUSBErrors) {
    struct Row {
        int state, queue, mask;
        std::vector<std::string> lines;
    };
    // The bits keep their places and do not overlap: 0x18 from the state byte and 0x82 from the
    // queue byte give 0x9A. The last row sets other bits of both bytes, 0x87 and 0x7D, and must
    // give 0.
    for (const Row& r : {Row{0x08, 0, 0x08, {"ErrorCode = Ribbon Error..."}},
                         Row{0x10, 0, 0x10, {"Error/WarningCode = Head In Cooling Cycle..."}},
                         Row{0, 0x02, 0x02, {"ErrorCode = Paper Load Error..."}},
                         Row{0, 0x80, 0x80, {"Error/WarningCode = Buffer is Full..."}},
                         Row{0x18,
                             0x82,
                             0x9A,
                             {"ErrorCode = Ribbon Error...", "Error/WarningCode = Head In Cooling Cycle...",
                              "ErrorCode = Paper Load Error...", "Error/WarningCode = Buffer is Full..."}},
                         Row{0x87, 0x7D, 0, {}}}) {
        SCOPED_TRACE(r.mask);
        pctest::RecordingOwner owner;
        EXPECT_EQ(upd_CheckIfUSBUpdHasMoreErrors(Status(0, 0, r.state, r.queue, 0, 0, 0, 0).data(), &owner), r.mask);
        for (const std::string& line : r.lines)
            EXPECT_TRUE(owner.hasError(line + "\r")) << line;
        // Comparing the count as well catches a line that is sent without its bit being set.
        EXPECT_EQ(owner.errors().size(), r.lines.size() + 2) << "the two summary lines are always sent";
    }
}

// Builds a 19-byte sense block with the fields where the decoder reads them: key in byte 2,
// information in 3, code in 12, qualifier in 13. The defaults make a well-formed block, so a test
// names only what it wants to disturb.
Bytes Sense(int key, int code, int qualifier, int information = 0, int response = 0x70) {
    Bytes sense(19, 0);
    sense[0] = UInt8(response);
    sense[2] = UInt8(key);
    sense[3] = UInt8(information);
    sense[12] = UInt8(code);
    sense[13] = UInt8(qualifier);
    return sense;
}

// Sends each sense block through both transports: ReportSense on USB, which also logs to the
// owner, and DecodeSense on SCSI, which hands back the code and text without one.
TEST(SonyStatus, SenseRowsOnBothTransports) {
    struct Row {
        int key, code, qualifier, usb, scsi;
        const char* text;
    };
    // The numbers agree for keys 0x02 and 0x42, but for keys 0x04 and 0x05 the USB number is 3
    // higher: the thermal head is 19 on USB and 16 on SCSI. A result is therefore meaningful only
    // together with its transport.
    const std::vector<Row> rows = {
        {0x02, 0x04, 0x01, 9, 9, "Unit is in process of becoming ready"},
        {0x02, 0x3A, 0x00, 6, 6, "Check Paper Tray, Cover, or Ribbon"},
        {0x02, 0x3B, 0x05, 5, 5, "Paper Jam"},
        {0x02, 0x48, 0x48, 4, 4, "Initiator Detected Error"},
        {0x02, 0x53, 0x00, 10, 10, "Feed Error. Loading media failed"},
        {0x02, 0x80, 0x80, 7, 7, "Data Not Transferred"},
        {0x02, 0x81, 0x81, 11, 11, "Printer is out of memory"},
        {0x02, 0x85, 0x80, 8, 8, "Printer is Printing"},
        {0x04, 0x86, 0x80, 18, 15, "Motor or Sensor Trouble"},
        {0x04, 0x86, 0x81, 19, 16, "Thermal Head Problem"},
        {0x04, 0x86, 0x82, 20, 17, "Magnetic Error"},
        {0x04, 0x86, 0x83, 21, 18, "IC Encoder Error"},
        {0x04, 0x86, 0x84, 22, 19, "Communication Error"},
        {0x05, 0x20, 0x00, 25, 22, "Invalid command op code"},
        {0x05, 0x24, 0x00, 26, 23, "Invalid field in CDB"},
        {0x05, 0x26, 0x00, 27, 24, "Invalid field in parameter list"},
        {0x05, 0x26, 0x02, 28, 25, "Invalid parameter value"},
        {0x05, 0x3D, 0x00, 24, 21, "Invalid Bits in Identify Message"},
        {0x05, 0x47, 0x00, 23, 20, "Command Not Supported"},
        {0x05, 0x83, 0x80, 29, 26, "Invalid rectangle size to print"},
        {0x05, 0x84, 0x80, 30, 27, "Invalid command under condition"},
        {0x42, 0x36, 0x00, 12, 12, "Ribbon Failure"},
        {0x42, 0x81, 0x80, 13, 13, "Out of Paper"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const Bytes sense = Sense(r.key, r.code, r.qualifier);
        pctest::RecordingOwner owner;
        EXPECT_EQ(sony::ReportSense(Transport::USB, sense.data(), &owner, "SonyUSBPrinter::CheckSenseData"), r.usb);
        // ReportSense puts a heading before the row's text and two carriage returns after it.
        EXPECT_TRUE(owner.hasError(std::string("Sense Error Detected!!\r") + r.text + "\r\r"));
        const sony::SenseVerdict scsi = sony::DecodeSense(Transport::SCSI, sense.data());
        EXPECT_EQ(scsi.code, r.scsi);
        EXPECT_EQ(scsi.text, r.text);
    }
    // The parity row names the transport.
    const Bytes parity = Sense(0x04, 0x47, 0x00);
    EXPECT_EQ(sony::DecodeSense(Transport::USB, parity.data()).code, 17);
    EXPECT_EQ(sony::DecodeSense(Transport::USB, parity.data()).text, "Usb Parity Error");
    EXPECT_EQ(sony::DecodeSense(Transport::SCSI, parity.data()).code, 14);
    EXPECT_EQ(sony::DecodeSense(Transport::SCSI, parity.data()).text, "Scsi Parity Error");
    // The rows only the SCSI models know are unknown on USB.
    for (const auto& [key, code, qualifier, scsi] :
         {std::tuple{0x06, 0x29, 0x00, 1}, std::tuple{0x0B, 0x82, 0x80, 2}, std::tuple{0x0B, 0x4E, 0x00, 3}}) {
        const Bytes sense = Sense(key, code, qualifier);
        EXPECT_EQ(sony::DecodeSense(Transport::SCSI, sense.data()).code, scsi);
        // In the table these rows carry kNoSuchCode, -1000, for USB. That marker must not reach a
        // caller: the decoder turns it into the ordinary unknown result, -99.
        EXPECT_EQ(sony::DecodeSense(Transport::USB, sense.data()).code, -99);
    }
}

// Covers the results that are not table rows: 0 for a clean block, -99 for an unknown one, -100
// for a wrong response code and -1 for no data.
TEST(SonyStatus, CleanUnknownAndMalformedSense) {
    pctest::RecordingOwner owner;
    EXPECT_EQ(sony::ReportSense(Transport::USB, Sense(0, 0, 0).data(), &owner, "X"), 0);
    EXPECT_EQ(sony::ReportSense(Transport::USB, Sense(0, 0, 7).data(), &owner, "X"), 0) << "byte 13 is not looked at";
    // This has to come before the calls below, which log to the same owner.
    EXPECT_TRUE(owner.errors().empty()) << "a clean block sends nothing";
    // Byte 3 not 0: no clean result, and no row: unknown, with bytes 2, 12 and 13 named.
    EXPECT_EQ(sony::ReportSense(Transport::USB, Sense(0, 0, 0, 5).data(), &owner, "X"), -99);
    // The text of an unknown sense ends with a carriage return of its own, and ReportSense adds
    // its two, hence three at the end.
    EXPECT_TRUE(owner.hasError("Sense Error Detected!!\rUnknown Sense Key Error:\rByte02: 0x000\rByte12: "
                               "0x000\rByte13: 0x000\r\r\r"));
    const sony::SenseVerdict other = sony::DecodeSense(Transport::SCSI, Sense(0x03, 0x11, 0x22).data());
    EXPECT_EQ(other.code, -99);
    // Each byte is written with three hexadecimal digits, so 0x22 appears as 0x022.
    EXPECT_EQ(other.text, "Unknown Sense Key Error:\rByte02: 0x003\rByte12: 0x011\rByte13: 0x022\r");
    // Key, code and qualifier would match the "becoming ready" row, but the response code is 0x71
    // and not 0x70. It is tested first, so the result is -100 and the line names the caller passed
    // in.
    EXPECT_EQ(sony::ReportSense(Transport::USB, Sense(0x02, 0x04, 0x01, 0, 0x71).data(), &owner,
                                "SonyUSBPrinter::CheckSenseData"),
              -100);
    EXPECT_TRUE(owner.hasError("Should not be here SonyUSBPrinter::CheckSenseData\r"));
    EXPECT_EQ(sony::DecodeSense(Transport::USB, nullptr).code, -1);
    EXPECT_EQ(sony::MediaSizeText(3), "kRoll_KG_Size = 4x6");
    EXPECT_EQ(sony::MediaSizeText(8), "kRoll_A4Plus_Size = A4+");
    EXPECT_EQ(sony::MediaSizeText(0), "");
    // The text table has nine entries, 0 to 8, so 9 is the first code past its end and must be
    // caught before the lookup.
    EXPECT_EQ(sony::MediaSizeText(9), "");
}

} // namespace
